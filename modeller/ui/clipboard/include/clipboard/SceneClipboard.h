// The program's clipboard for scene items: the clipboard document, the
// record of what was last copied or cut, the kind it holds (which enables
// Paste) and the codes of what the last paste added.
#pragma once

#include <clipboard/ClipboardDocument.h>
#include <clipboard/modClipboard.h>

#include <cstdint>
#include <functional>

namespace modClipboard {

class SceneClipboard {
public:
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
    using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;

    // host: the window's clipboard host, asked at each use; showContents
    // shows whether Paste may run for the kind now held.
    SceneClipboard(std::function<ClipboardHost&()> host,
                   std::function<void(int32_t kind)> showContents);
    SceneClipboard(const SceneClipboard&) = delete;
    SceneClipboard& operator=(const SceneClipboard&) = delete;

    // Made once the window is first drawn; closed by the shutdown.
    ClipboardDocument& Document() { return document_; }
    UndoEntry& Record() { return record_; }
    // The kind held (0 nothing); setting it shows it.
    int32_t Contents() const { return contents_; }
    void SetContents(int32_t kind);

    // copyMode: 0 the selected faces, 1 the item, 2 the selected hierarchy
    // branch. Both show the kind the record then holds.
    void Copy(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh, const GroupRef& group,
              int32_t copyMode);
    void Cut(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh, const GroupRef& group,
             int32_t copyMode);
    // A new copy of the record's item in the group, placed when asked; the
    // codes of the group and item it added are kept.
    void Paste(const GroupRef& group, const ObjectRef& mesh, bool placement);
    int32_t LastAddedFrameCode() const { return lastAddedFrameCode_; }
    int32_t LastAddedItemCode() const { return lastAddedItemCode_; }

private:
    std::function<ClipboardHost&()> host_;
    std::function<void(int32_t)> showContents_;
    ClipboardDocument document_;
    UndoEntry record_;
    int32_t contents_ = 0;
    int32_t lastAddedFrameCode_ = 0, lastAddedItemCode_ = 0;
};

}  // namespace modClipboard
