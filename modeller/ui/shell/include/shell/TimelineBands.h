// The timeline band of the main window: its two bands (buttons and key
// grid), the show box, the row count, the active group's path in the edit
// views, and the program's answers to the band.
#pragma once

#include <timeline/PathDisplay.h>
#include <timeline/TimelineBand.h>

#include <functional>
#include <memory>
#include <vector>

namespace documents {
class DocumentWindow;
}
namespace editviews {
class ViewsState;
}
namespace modes {
class ModeHooks;
struct ModesState;
}  // namespace modes
namespace platformui {
class CoolBar;
}

namespace shell {

class TimelineBands final : public timeline::TimelineHost {
public:
    // What only the main window can do.
    struct Window {
        // The hooks the scene's procedures go through (tests replace them).
        std::function<modes::ModeHooks&()> hooks;
        // Lays the client area out again for the bands' new heights.
        std::function<void()> arrangePanels;
        // The copy-or-move menu at the mouse (`current` the choice shown);
        // answers whether to copy.
        std::function<bool(bool current)> askCopy;
        // The key lists a drop changed, as one undo step.
        std::function<void(const std::vector<timeline::ItemKeyLists>&)> recordKeyListsUndo;
    };

    TimelineBands(documents::DocumentWindow& window, editviews::ViewsState& views, Window steps);
    ~TimelineBands() override;

    // The path markers and the two bands, added to `bar`.
    void Build(platformui::CoolBar& bar);
    // The bands disabled, the mode switch's preparation and the show box.
    void Connect(modes::ModesState& modes);

    timeline::TimelineBand* Band() const { return band_.get(); }
    int32_t Rows() const { return rows_; }
    void SetRows(int32_t rows) { rows_ = rows; }
    // Whether the timeline band is shown (its box ticked).
    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // The active group's path in the edit views, drawn afresh; live: the
    // group's present position stands in at the current slot.
    void ShowActiveFramePath(bool live);

    // ---- timeline::TimelineHost ----
    scene::clsSceneDataBase* Scene() override;
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override;
    timeline::ActiveItem ActiveItemKind() override;
    int32_t AlternateSelectionMode() override;
    int32_t KeyFrames() override;
    int32_t KeyFramesPerSecond() override;
    scene::HierarchyTree* Tree() override;
    bool TimelineShown() override { return shown_; }
    int32_t SliderValue() override;
    void SetSliderValue(int32_t slot) override;
    void MoveToSliderTime() override;
    void MarkSceneChanged() override;
    void RecordKeyListsUndo(const std::vector<timeline::ItemKeyLists>& before) override;
    bool AskCopy(bool current) override;
    QImage OperationPicture(const std::string& source) override;
    void TimelineRowsChanged(int32_t rows) override;
    bool Run(const std::function<void()>& step) override;

private:
    documents::DocumentWindow& window_;
    editviews::ViewsState& views_;
    Window steps_;
    std::unique_ptr<timeline::PathDisplay> path_;
    std::unique_ptr<timeline::TimelineBand> band_;
    int32_t rows_ = 0;
    bool shown_ = false;
};

}  // namespace shell
