// What the timeline band asks of the main window.
#pragma once

#include "shell/frmMain.h"

#include <timeline/PathDisplay.h>
#include <timeline/TimelineBand.h>

class frmMain::TimelineWindow final : public timeline::TimelineHost {
public:
    explicit TimelineWindow(frmMain& window) : window_(window) {}
    scene::clsSceneDataBase* Scene() override;
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override;
    timeline::ActiveItem ActiveItemKind() override;
    int32_t AlternateSelectionMode() override;
    int32_t KeyFrames() override;
    int32_t KeyFramesPerSecond() override;
    scene::HierarchyTree* Tree() override;
    bool TimelineShown() override;
    int32_t SliderValue() override;
    void SetSliderValue(int32_t slot) override;
    void MoveToSliderTime() override;
    void ShowActiveFramePath(bool live) override;
    void MarkSceneChanged() override;
    void RecordKeyListsUndo(const std::vector<timeline::ItemKeyLists>& before) override;
    bool AskCopy(bool current) override;
    QImage OperationPicture(const std::string& source) override;
    void TimelineRowsChanged(int32_t rows) override;
    bool Run(const std::function<void()>& step) override;

private:
    frmMain& window_;
};
