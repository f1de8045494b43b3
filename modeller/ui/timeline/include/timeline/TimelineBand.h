// The timeline band of the main window: the key grid msgTimeLine with its
// time header, rows, selection, drag and drop of keys, and the band beside
// it with the row-count buttons, key deletion and the stored sequences. It
// reaches the program through TimelineHost.
#pragma once

#include "timeline/KeyEdits.h"
#include "timeline/TimelineColumns.h"
#include "timeline/TimelineRowModel.h"

#include <ZintraSG/ZintraGroup2.h>
#include <com/Ref.h>

#include <QImage>
#include <QObject>
#include <QPoint>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QToolButton;
class QWidget;

namespace platformui {
class FlexGrid;
}
namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace timeline {

class TimelineHost {
public:
    virtual ~TimelineHost() = default;
    virtual scene::clsSceneDataBase* Scene() = 0;
    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() = 0;
    virtual ActiveItem ActiveItemKind() = 0;
    virtual int32_t AlternateSelectionMode() = 0;
    virtual int32_t KeyFrames() = 0;
    virtual int32_t KeyFramesPerSecond() = 0;
    virtual scene::HierarchyTree* Tree() = 0;
    // The timeline is shown (its check box ticked).
    virtual bool TimelineShown() = 0;
    virtual int32_t SliderValue() = 0;
    // Sets the time slider, which makes the slot the current time.
    virtual void SetSliderValue(int32_t slot) = 0;
    // The scene applied again at the slider's time.
    virtual void MoveToSliderTime() = 0;
    virtual void ShowActiveFramePath(bool live) = 0;
    virtual void MarkSceneChanged() = 0;
    // The light and camera key lists a drop changed, as one undo step.
    virtual void RecordKeyListsUndo(const std::vector<ItemKeyLists>& before) = 0;
    // The copy-or-move menu at the mouse; answers whether to copy.
    virtual bool AskCopy(bool current) = 0;
    // An operation's picture by its name; null when it has none.
    virtual QImage OperationPicture(const std::string& source) = 0;
    // The rows and buttons changed size ("-", "+").
    virtual void TimelineRowsChanged(int32_t rows) = 0;
    // Runs an event handler's step with the window's error block.
    virtual bool Run(const std::function<void()>& step) = 0;
};

class TimelineBand : public QObject {
    Q_OBJECT
public:
    explicit TimelineBand(TimelineHost& host, QObject* parent = nullptr);
    ~TimelineBand() override;

    platformui::FlexGrid* Grid() const { return grid_; }
    QWidget* ButtonBand() const { return buttons_; }
    QComboBox* SequenceList() const { return sequences_; }

    // ---- what the program calls ----
    void PrepareTimeLine();
    void ReloadTimelineKeyFrames();
    void TimelineActiveStateChange();
    void MarkTimelineCurrentTime();
    void SetTimelineRows(int32_t rows);

    // ---- the commands, as the buttons run them ----
    void DeleteSelectedKeys();
    void CreateSequence();
    void DeleteSequence();
    void RetitleSequence();
    void AppendSequence();

    // ---- state the commands work on ----
    const CellRange& SavedSelection() const { return saved_; }
    void SetSavedSelection(const CellRange& range) { saved_ = range; }
    const TimelineColumns& Columns() const { return columns_; }
    const std::vector<TimelineRow>& Rows() const { return rows_; }
    int32_t intTimelineDragCopy = 0;
    int32_t lngTimelineDragMode = 0, lngTimelineDragButton = 0, lngTimelineDragStartCol = 0;

    // Pictures of the timeline's own image lists, by name.
    static QImage Picture(const std::string& name);

private:
    void BuildTimelineGrid();
    void ReloadTimelineRows();
    void SelectTimelineCurrentTime();
    void SaveTimelineSelection();
    void RestoreTimelineSelection();
    void ClearTimelineSelectedCells();
    int32_t SelectionHitAtMouse(int shift) const;
    // The saved selection held to data rows and slot columns; false when
    // no data row is left.
    bool HoldSelection();
    std::vector<int32_t> SelectedCodes() const;
    void EnableSequenceCommands();

    void OnMouseDown(int button, int shift);
    void OnMouseMove(int shift);
    void OnMouseUp();
    void OnDragOver(int state);
    void OnDragDrop();

    TimelineHost& host_;
    platformui::FlexGrid* grid_;
    QWidget* buttons_;
    QComboBox* sequences_;
    std::map<std::string, QToolButton*> commands_;
    TimelineColumns columns_;
    std::vector<ListedGroup> groups_;
    std::vector<TimelineRow> rows_;
    CellRange saved_;
    bool selecting_ = false;
    int32_t topRow_ = 0, leftCol_ = 0, dragOverCol_ = 0, markedCol_ = 0;
    int32_t timelineRows_ = 4;
};

}  // namespace timeline
