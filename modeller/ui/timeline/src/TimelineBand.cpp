#include "timeline/TimelineBand.h"

#include "timeline/KeyEdits.h"

#include <platformui/FlexGrid.h>
#include <scene/clsSceneDataBase.h>
#include <win/Prompt.h>

#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace timeline {
namespace {

const QColor kMark(255, 128, 128), kShade(0, 192, 192), kWhite(255, 255, 255);
constexpr int kColPixels = 20, kRowPixels = 17;
int Twips(int pixels) {
    return pixels * platformui::FlexGrid::kTwipsPerPixel;
}

// Draws one of the timeline's pictures into a 16 x 16 image.
QImage Draw(const std::function<void(QPainter&)>& paint) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

QPolygonF Diamond(double cx, double cy, double r) {
    return QPolygonF(
        {QPointF(cx, cy - r), QPointF(cx + r, cy), QPointF(cx, cy + r), QPointF(cx - r, cy)});
}

}  // namespace

QImage TimelineBand::Picture(const std::string& name) {
    static std::map<std::string, QImage> pictures;
    if (auto it = pictures.find(name); it != pictures.end()) return it->second;
    QImage image;
    if (name == kKeyPicture) {
        image = Draw([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(255, 220, 0));
            p.drawPolygon(Diamond(8, 8, 5));
        });
    } else if (name == kSegmentStartPicture) {
        image = Draw([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(220, 0, 0));
            p.drawPolygon(Diamond(9, 8, 5));
            p.fillRect(QRectF(1, 3, 2, 10), Qt::black);
        });
    } else if (name == "Frame") {
        image = Draw([](QPainter& p) {
            p.setPen(QPen(QColor(0, 90, 0), 1.5));
            p.drawRect(QRectF(2.5, 2.5, 11, 11));
            p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
            p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        });
    } else if (name == "Closed" || name == "Open") {
        const bool closed = name == "Closed";
        image = Draw([closed](QPainter& p) {
            p.setPen(QPen(QColor(0, 0, 160), 1.5));
            p.setBrush(Qt::NoBrush);
            if (closed)
                p.drawEllipse(QRectF(3, 3, 10, 10));
            else
                p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 300 * 16);
        });
    } else if (name == "Light") {
        image = Draw([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(255, 240, 100));
            p.drawEllipse(QRectF(3, 1, 10, 10));
            p.fillRect(QRectF(6, 11, 4, 4), Qt::gray);
        });
    } else if (name == "Camera") {
        image = Draw([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(120, 120, 120));
            p.drawRect(QRectF(1.5, 4.5, 10, 8));
            p.drawPolygon(QPolygonF({QPointF(11.5, 8.5), QPointF(15, 5), QPointF(15, 12)}));
        });
    } else {  // DefaultOperation
        image = Draw([](QPainter& p) {
            p.setPen(QPen(QColor(90, 0, 120), 1));
            p.setBrush(QColor(200, 160, 230));
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        });
    }
    pictures[name] = image;
    return image;
}

TimelineBand::TimelineBand(TimelineHost& host, QObject* parent)
    : QObject(parent),
      host_(host),
      grid_(new platformui::FlexGrid),
      buttons_(new QWidget),
      sequences_(new QComboBox) {
    grid_->setObjectName("msgTimeLine");
    grid_->SetCols(columns_.Cols());
    grid_->SetRows(2);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(columns_.fixedCols);
    grid_->SetHighLight(true);
    grid_->SetHorizontalScrolling(true);
    grid_->SetRowHeight(-1, Twips(kRowPixels));

    buttons_->setObjectName("fraTimelineBand1");
    auto* layout = new QGridLayout(buttons_);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    sequences_->setObjectName("cboSequence");
    sequences_->setEnabled(false);
    layout->addWidget(sequences_, 0, 0, 1, 5);
    struct Command {
        const char* name;
        const char* text;
        const char* tip;
        int row, col;
        void (TimelineBand::*run)();
    };
    const Command kCommands[] = {
        {"cmdSequenceAdd", "New", "Create Sequence from selection", 1, 0,
         &TimelineBand::CreateSequence},
        {"cmdSequenceDelete", "Del", "Delete Sequence", 1, 1, &TimelineBand::DeleteSequence},
        {"cmdSequenceRename", "Ren", "Re-title Sequence", 1, 2, &TimelineBand::RetitleSequence},
        {"cmdSequenceRetrieve", "App", "Append Sequence to Animation", 1, 3,
         &TimelineBand::AppendSequence},
        {"cmdTimelineKeyframeDelete", "X", "Delete selected keyframes", 1, 4,
         &TimelineBand::DeleteSelectedKeys},
        {"cmdAnimationTimelineMore", "+", "More Timeline rows", 2, 0, nullptr},
        {"cmdAnimationTimelineLess", "-", "Less Timline rows", 2, 1, nullptr},
    };
    for (const Command& c : kCommands) {
        auto* button = new QToolButton(buttons_);
        button->setObjectName(c.name);
        button->setText(c.text);
        button->setToolTip(c.tip);
        button->setEnabled(false);
        layout->addWidget(button, c.row, c.col);
        commands_[c.name] = button;
        if (c.run)
            connect(button, &QToolButton::clicked, this,
                    [this, run = c.run] { host_.Run([&] { (this->*run)(); }); });
    }
    layout->setRowStretch(3, 1);
    connect(commands_["cmdAnimationTimelineMore"], &QToolButton::clicked, this,
            [this] { host_.Run([&] { host_.TimelineRowsChanged(timelineRows_ + 1); }); });
    connect(commands_["cmdAnimationTimelineLess"], &QToolButton::clicked, this,
            [this] { host_.Run([&] { host_.TimelineRowsChanged(timelineRows_ - 1); }); });
    connect(sequences_, &QComboBox::activated, this,
            [this](int) { host_.Run([&] { EnableSequenceCommands(); }); });

    connect(grid_, &platformui::FlexGrid::MouseDown, this, [this](int button, int shift, int, int) {
        host_.Run([&] { OnMouseDown(button, shift); });
    });
    connect(grid_, &platformui::FlexGrid::MouseMove, this,
            [this](int, int shift, int, int) { host_.Run([&] { OnMouseMove(shift); }); });
    connect(grid_, &platformui::FlexGrid::MouseUp, this,
            [this](int, int, int, int) { host_.Run([&] { OnMouseUp(); }); });
    connect(grid_, &platformui::FlexGrid::DragOver, this,
            [this](int, int, int state) { host_.Run([&] { OnDragOver(state); }); });
    connect(grid_, &platformui::FlexGrid::DragDrop, this,
            [this](int, int) { host_.Run([&] { OnDragDrop(); }); });
}

TimelineBand::~TimelineBand() = default;

void TimelineBand::SetTimelineRows(int32_t rows) {
    timelineRows_ = rows;
    commands_["cmdAnimationTimelineLess"]->setEnabled(rows >= 5);
    commands_["cmdAnimationTimelineMore"]->setEnabled(rows < 20);
}

// ---- grid and rows ----

void TimelineBand::BuildTimelineGrid() {
    grid_->SetRedraw(false);
    grid_->Clear();
    columns_.keyFrames = std::max(0, host_.KeyFrames());
    columns_.fixedCols = grid_->FixedCols();
    grid_->SetCols(columns_.Cols());
    for (int c = 0; c < columns_.Cols(); ++c) {
        grid_->SetColWidth(c, Twips(kColPixels));
        grid_->SetColAlignment(c, 7);
    }
    grid_->SetColAlignment(0, 1);
    grid_->SetRowHeight(-1, Twips(kRowPixels));
    grid_->SetRow(0);
    for (const auto& [col, text] : HeaderLabels(columns_, host_.KeyFramesPerSecond()))
        grid_->SetTextMatrix(0, col, text);
    grid_->SetColWidth(0, 1500);
    grid_->SetColWidth(1, Twips(kRowPixels));
    grid_->SetColWidth(2, Twips(kRowPixels));
    grid_->SetColWidth(columns_.OverflowColumn(), Twips(kRowPixels));
    grid_->SetCol(columns_.OverflowColumn());
    grid_->SetRedraw(true);
}

void TimelineBand::ReloadTimelineRows() {
    sequences_->clear();
    for (const char* name : {"cmdSequenceDelete", "cmdSequenceRename", "cmdSequenceRetrieve"})
        commands_[name]->setEnabled(false);
    grid_->SetRedraw(false);
    grid_->SetRows(grid_->FixedRows());
    grid_->SetRows(grid_->FixedRows() + 1);
    for (int c = columns_.fixedCols; c < columns_.Cols(); ++c) {
        grid_->SetRow(0);
        grid_->SetCol(c);
        grid_->SetCellPicture(QImage());
        grid_->SetCellBackColor(kWhite);
    }
    rows_.clear();
    scene::clsSceneDataBase* scene = host_.Scene();
    if (host_.ActiveFrame() && scene && !groups_.empty()) {
        LoadedRows loaded = LoadTimelineRows(*scene, groups_, host_.ActiveItemKind(), columns_,
                                             host_.TimelineShown(), host_.Tree());
        rows_ = std::move(loaded.rows);
        for (const std::string& name : loaded.sequences)
            sequences_->addItem(QString::fromStdString(name));
        sequences_->setCurrentIndex(-1);
    }
    if (!rows_.empty()) grid_->SetRows(grid_->FixedRows() + static_cast<int>(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TimelineRow& row = rows_[i];
        const int r = grid_->FixedRows() + static_cast<int>(i);
        grid_->SetRowData(r, row.code);
        grid_->SetTextMatrix(r, 0, row.label);
        grid_->SetRow(r);
        grid_->SetCol(1);
        QImage kind;
        if (row.layer) {
            kind = host_.OperationPicture(row.kindPicture);
            if (kind.isNull()) kind = Picture(kDefaultOperationPicture);
        } else {
            kind = Picture(row.kindPicture);
        }
        grid_->SetCellPicture(kind);
        grid_->SetCellPictureAlignment(row.layer ? 4 : 0);
        grid_->SetCol(2);
        grid_->SetCellPicture(Picture(row.stylePicture));
        grid_->SetCellPictureAlignment(0);
        for (const auto& [col, picture] : row.pictures) {
            grid_->SetCol(col);
            grid_->SetCellPicture(Picture(picture));
            grid_->SetCellPictureAlignment(0);
        }
        grid_->SetTextMatrix(r, columns_.OverflowColumn(), row.overflow);
        if (row.shade)
            for (int c = row.shade->first; c <= row.shade->second; ++c) {
                grid_->SetCol(c);
                grid_->SetCellBackColor(kShade);
            }
    }
    grid_->SetRedraw(true);
}

void TimelineBand::PrepareTimeLine() {
    BuildTimelineGrid();
    ReloadTimelineRows();
    markedCol_ = columns_.ColumnOf(std::clamp(host_.SliderValue(), 0, columns_.keyFrames));
    SelectTimelineCurrentTime();
}

void TimelineBand::SelectTimelineCurrentTime() {
    const int col = columns_.ColumnOf(std::clamp(host_.SliderValue(), 0, columns_.keyFrames));
    grid_->SetRow(0);
    grid_->SetCol(col);
    grid_->SetCellBackColor(kMark);
    markedCol_ = col;
    grid_->SetRow(1);
    grid_->SetCol(col);
}

void TimelineBand::ReloadTimelineKeyFrames() {
    ReloadTimelineRows();
    MarkTimelineCurrentTime();
}

void TimelineBand::MarkTimelineCurrentTime() {
    if (markedCol_ == 0) markedCol_ = columns_.fixedCols;
    const int slot = std::clamp(host_.SliderValue(), 0, columns_.keyFrames);
    int row = grid_->Row(), col = grid_->Col(), rowSel = grid_->RowSel(), colSel = grid_->ColSel();
    grid_->SetRedraw(false);
    if (markedCol_ < grid_->Cols()) {
        grid_->SetRow(0);
        grid_->SetCol(markedCol_);
        grid_->SetCellBackColor(kWhite);
    }
    if (slot != col - columns_.fixedCols) {
        row = rowSel = std::min(1, grid_->Rows() - 1);
        col = colSel = columns_.ColumnOf(slot);
    }
    const int mark = columns_.ColumnOf(slot);
    grid_->SetRow(0);
    grid_->SetCol(mark);
    grid_->SetCellBackColor(kMark);
    markedCol_ = mark;
    grid_->SetRow(std::min(row, grid_->Rows() - 1));
    grid_->SetCol(std::min(col, grid_->Cols() - 1));
    grid_->SetRowSel(std::min(rowSel, grid_->Rows() - 1));
    grid_->SetColSel(std::min(colSel, grid_->Cols() - 1));
    grid_->SetRedraw(true);
}

void TimelineBand::TimelineActiveStateChange() {
    auto active = host_.ActiveFrame();
    const bool any = static_cast<bool>(active);
    groups_ = any ? ListTimelineHierarchy(active, host_.AlternateSelectionMode())
                  : std::vector<ListedGroup>{};
    const int32_t kind = host_.ActiveItemKind().itemType;
    sequences_->setEnabled(any);
    commands_["cmdTimelineKeyframeDelete"]->setEnabled(any);
    // Lights and the camera keep no stored sequences.
    commands_["cmdSequenceAdd"]->setEnabled(any && kind != 80 && kind / 10 * 10 != 60);
    ReloadTimelineRows();
    host_.ShowActiveFramePath(false);
    SelectTimelineCurrentTime();
}

// ---- selection ----

void TimelineBand::SaveTimelineSelection() {
    saved_ = RangeOf(grid_->Row(), grid_->Col(), grid_->RowSel(), grid_->ColSel());
}

void TimelineBand::RestoreTimelineSelection() {
    grid_->SetRow(std::min(saved_.rowFirst, grid_->Rows() - 1));
    grid_->SetCol(std::min(saved_.colFirst, grid_->Cols() - 1));
    grid_->SetRowSel(std::min(saved_.rowLast, grid_->Rows() - 1));
    grid_->SetColSel(std::min(saved_.colLast, grid_->Cols() - 1));
}

bool TimelineBand::HoldSelection() {
    auto held = HoldToKeyCells(saved_, grid_->FixedRows(), grid_->Rows(), columns_);
    if (!held) return false;
    saved_ = *held;
    return true;
}

std::vector<int32_t> TimelineBand::SelectedCodes() const {
    std::vector<int32_t> codes;
    for (int r = saved_.rowFirst; r <= saved_.rowLast; ++r)
        codes.push_back(static_cast<int32_t>(grid_->RowData(r)));
    return codes;
}

void TimelineBand::ClearTimelineSelectedCells() {
    grid_->SetRedraw(false);
    for (int c = saved_.colFirst; c <= saved_.colLast; ++c)
        for (int r = saved_.rowFirst; r <= saved_.rowLast; ++r)
            grid_->SetCellPicture(r, c, QImage());
    RestoreTimelineSelection();
    grid_->SetRedraw(true);
}

int32_t TimelineBand::SelectionHitAtMouse(int shift) const {
    return SelectionHit(saved_, grid_->MouseRow(), grid_->MouseCol(), shift,
                        static_cast<bool>(host_.ActiveFrame()));
}

// ---- mouse protocol ----

void TimelineBand::OnMouseDown(int button, int shift) {
    topRow_ = grid_->TopRow();
    leftCol_ = grid_->LeftCol();
    if (!columns_.IsSlotColumn(grid_->Col())) {
        RestoreTimelineSelection();
        return;
    }
    lngTimelineDragStartCol = grid_->MouseCol();
    const int32_t hit = SelectionHitAtMouse(shift);
    if (hit != 0 && HoldSelection()) {
        if (hit == 1) {
            intTimelineDragCopy = 0;
            lngTimelineDragButton = button;
            lngTimelineDragMode = 0;
        } else {
            lngTimelineDragMode = 1;
        }
        RestoreTimelineSelection();
        ClearTimelineSelectedCells();
        grid_->Drag(1);
        return;
    }
    selecting_ = true;
    SaveTimelineSelection();
}

void TimelineBand::OnMouseMove(int shift) {
    if (selecting_)
        grid_->SetMousePointer(0);
    else
        grid_->SetMousePointer(SelectionHitAtMouse(shift) == 2 ? 9 : 0);
    SaveTimelineSelection();
}

void TimelineBand::OnMouseUp() {
    grid_->SetRedraw(false);
    RestoreTimelineSelection();
    if (saved_.colLast > columns_.LastSlotColumn()) {
        saved_.colLast = columns_.LastSlotColumn();
        grid_->SetColSel(saved_.colLast);
    }
    const int slot = grid_->Col() - columns_.fixedCols;
    if (columns_.IsSlotColumn(grid_->Col()) && slot != host_.SliderValue())
        host_.SetSliderValue(slot);
    RestoreTimelineSelection();
    grid_->SetRedraw(true);
    if (topRow_ < grid_->Rows()) grid_->SetTopRow(std::max(topRow_, grid_->FixedRows()));
    if (leftCol_ < grid_->Cols()) grid_->SetLeftCol(std::max(leftCol_, grid_->FixedCols()));
    selecting_ = false;
}

void TimelineBand::OnDragOver(int state) {
    if (state == 1) {
        // Leaving the grid ends the drag; the keys show again.
        grid_->Drag(2);
        ReloadTimelineKeyFrames();
    } else if (grid_->MouseCol() != dragOverCol_ && grid_->MouseCol() >= 0) {
        grid_->SetRedraw(false);
        const int last = columns_.OverflowColumn();
        const int mouse = std::clamp(grid_->MouseCol(), columns_.fixedCols, last);
        if (lngTimelineDragMode == 0) {
            const int first =
                std::max(columns_.fixedCols, mouse - lngTimelineDragStartCol + saved_.colFirst);
            grid_->SetCol(first);
            grid_->SetRow(saved_.rowFirst);
            grid_->SetColSel(std::min(first + (saved_.colLast - saved_.colFirst), last));
            grid_->SetRowSel(saved_.rowLast);
        } else {
            grid_->SetCol(saved_.colFirst);
            grid_->SetRow(saved_.rowFirst);
            grid_->SetColSel(std::max(mouse, saved_.colFirst));
            grid_->SetRowSel(saved_.rowLast);
        }
        // Switching Redraw on draws the cells the block left and entered.
        grid_->SetRedraw(true);
    }
    dragOverCol_ = grid_->MouseCol();
    grid_->SetTopRow(std::max(topRow_, grid_->FixedRows()));
    grid_->SetLeftCol(std::max(leftCol_, grid_->FixedCols()));
}

void TimelineBand::OnDragDrop() {
    scene::clsSceneDataBase* scene = host_.Scene();
    const CellRange dropped{grid_->Row(), grid_->RowSel(), grid_->Col(), grid_->ColSel()};
    if (!scene || !HoldSelection()) {
        ReloadTimelineKeyFrames();
        return;
    }
    KeyEdits edits(*scene, columns_.keyFrames);
    const int32_t first = columns_.SlotOf(saved_.colFirst), last = columns_.SlotOf(saved_.colLast);
    // Light and camera keys carried past the last slot are lost; the undo
    // step brings them back.
    const std::vector<ItemKeyLists> before = edits.ItemLists(SelectedCodes());
    try {
        if (lngTimelineDragMode == 0) {
            if (lngTimelineDragButton == 2) intTimelineDragCopy = host_.AskCopy(false) ? 1 : 0;
            const int32_t amount = dropped.colFirst - saved_.colFirst;
            if (dropped.colFirst < grid_->LeftCol() || amount == 0 ||
                dropped.rowFirst < grid_->TopRow()) {
                ReloadTimelineKeyFrames();
                return;
            }
            edits.MoveCopy(SelectedCodes(), first, last, amount, intTimelineDragCopy != 0);
        } else {
            const float factor = static_cast<float>(dropped.colLast - saved_.colFirst) /
                                 static_cast<float>(std::max(1, saved_.colLast - saved_.colFirst));
            edits.Stretch(SelectedCodes(), first, last, factor);
        }
    } catch (...) {
        // Nothing of the document's rows stayed: show the keys as they are.
        host_.RecordKeyListsUndo(edits.Changed(before));
        ReloadTimelineKeyFrames();
        throw;
    }
    ReloadTimelineKeyFrames();
    grid_->SetRow(std::min(dropped.rowFirst, grid_->Rows() - 1));
    grid_->SetCol(dropped.colFirst);
    grid_->SetRowSel(std::min(dropped.rowLast, grid_->Rows() - 1));
    grid_->SetColSel(std::min(dropped.colLast, grid_->Cols() - 1));
    SaveTimelineSelection();
    HoldSelection();
    host_.SetSliderValue(grid_->Col() - columns_.fixedCols);
    // After the slider's move, which empties the undo stacks.
    host_.RecordKeyListsUndo(edits.Changed(before));
    RestoreTimelineSelection();
    grid_->SetTopRow(std::max(topRow_, grid_->FixedRows()));
    grid_->SetLeftCol(std::max(leftCol_, grid_->FixedCols()));
    host_.MarkSceneChanged();
}

// ---- deletion and sequences ----

void TimelineBand::DeleteSelectedKeys() {
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene || !HoldSelection()) return;
    bool kept = false;
    try {
        kept = KeyEdits(*scene, columns_.keyFrames)
                   .Delete(SelectedCodes(), columns_.SlotOf(saved_.colFirst),
                           columns_.SlotOf(saved_.colLast));
    } catch (...) {
        ReloadTimelineKeyFrames();
        throw;
    }
    ReloadTimelineKeyFrames();
    host_.MoveToSliderTime();
    host_.MarkSceneChanged();
    if (kept) win::MsgBox(kKeptKeyMessage, win::vbInformation);
}

void TimelineBand::EnableSequenceCommands() {
    const bool chosen = !sequences_->currentText().isEmpty();
    for (const char* name : {"cmdSequenceDelete", "cmdSequenceRename", "cmdSequenceRetrieve"})
        commands_[name]->setEnabled(chosen);
}

void TimelineBand::CreateSequence() {
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene) return;
    const std::string name =
        win::InputBox("Please enter a title for the animation sequence:", "Sequence Title", "");
    const NameCheck check = CheckSequenceName(name);
    if (check == NameCheck::LeadingSpace) win::MsgBox(kLeadingSpaceMessage, win::vbExclamation);
    if (check != NameCheck::Accepted || !HoldSelection()) return;
    KeyEdits(*scene, columns_.keyFrames)
        .CreateSequence(SelectedCodes(), name, columns_.SlotOf(saved_.colFirst),
                        columns_.SlotOf(saved_.colLast));
    const QString text = QString::fromStdString(name);
    if (sequences_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        const int current = sequences_->currentIndex();
        const QString currentText = sequences_->currentText();
        int at = 0;
        while (at < sequences_->count() &&
               QString::compare(sequences_->itemText(at), text, Qt::CaseInsensitive) < 0)
            ++at;
        sequences_->insertItem(at, text);
        sequences_->setCurrentIndex(current < 0 ? -1 : sequences_->findText(currentText));
    }
    host_.MarkSceneChanged();
}

void TimelineBand::DeleteSequence() {
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene) return;
    if (win::MsgBox("This function can not be undone. Continue?", win::vbYesNo) != win::vbYes)
        return;
    const std::string name = sequences_->currentText().toStdString();
    if (!name.empty() && HoldSelection())
        KeyEdits(*scene, columns_.keyFrames).DeleteSequence(SelectedCodes(), name);
    if (sequences_->currentIndex() >= 0) sequences_->removeItem(sequences_->currentIndex());
    sequences_->setCurrentIndex(-1);
    for (const char* n : {"cmdSequenceDelete", "cmdSequenceRename", "cmdSequenceRetrieve"})
        commands_[n]->setEnabled(false);
    host_.MarkSceneChanged();
}

void TimelineBand::RetitleSequence() {
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene) return;
    const std::string from = sequences_->currentText().toStdString();
    const std::string to =
        win::InputBox("Please enter a new name for the animation sequence:", "Sequence Name", from);
    const NameCheck check = CheckSequenceName(to);
    if (check == NameCheck::LeadingSpace) win::MsgBox(kLeadingSpaceMessage, win::vbExclamation);
    if (check != NameCheck::Accepted || !HoldSelection()) return;
    KeyEdits(*scene, columns_.keyFrames).RetitleSequence(SelectedCodes(), from, to);
    if (sequences_->currentIndex() >= 0)
        sequences_->setItemText(sequences_->currentIndex(), QString::fromStdString(to));
    host_.MarkSceneChanged();
}

void TimelineBand::AppendSequence() {
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene) return;
    const std::string name = sequences_->currentText().toStdString();
    if (name.empty() || !HoldSelection()) return;
    try {
        KeyEdits(*scene, columns_.keyFrames)
            .AppendSequence(SelectedCodes(), name, columns_.SlotOf(saved_.colFirst));
    } catch (...) {
        ReloadTimelineKeyFrames();
        throw;
    }
    ReloadTimelineKeyFrames();
    host_.MoveToSliderTime();
    host_.MarkSceneChanged();
}

}  // namespace timeline
