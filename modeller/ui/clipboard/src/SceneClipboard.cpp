#include "clipboard/SceneClipboard.h"

#include <scene/clsSceneDataBase.h>
#include <util/modUndoID.h>

namespace modClipboard {

SceneClipboard::SceneClipboard(std::function<ClipboardHost&()> host,
                               std::function<void(int32_t kind)> showContents)
    : host_(std::move(host)), showContents_(std::move(showContents)) {}

void SceneClipboard::SetContents(int32_t kind) {
    contents_ = kind;
    showContents_(kind);
}

void SceneClipboard::Copy(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                          const GroupRef& group, int32_t copyMode) {
    CopyItemToClipboard(host_(), 0, record_, selection, mesh, group, util::NextUndoID(), copyMode,
                        -1);
    SetContents(record_.lngContentKind);
}

void SceneClipboard::Cut(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                         const GroupRef& group, int32_t copyMode) {
    CutItemToClipboard(host_(), 1, record_, selection, mesh, group, copyMode);
    SetContents(record_.lngContentKind);
}

void SceneClipboard::Paste(const GroupRef& group, const ObjectRef& mesh, bool placement) {
    ClipboardHost& host = host_();
    PasteItemFromClipboard(host, record_, group, mesh, false, false, nullptr, nullptr, placement,
                           util::NextUndoID());
    lastAddedFrameCode_ = host.Scene().lngAddedFrameCode;
    lastAddedItemCode_ = host.Scene().lngAddedItemCode;
}

}  // namespace modClipboard
