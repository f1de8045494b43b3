#include "platformui/FlexGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platformui {

namespace {

int Px(int twips) {
    return FlexGrid::ToPixels(twips);
}

constexpr int kDefaultColWidth = 960;

}  // namespace

int FlexGrid::ToPixels(int32_t twips) {
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / kTwipsPerPixel));
}

FlexGrid::FlexGrid(QWidget* parent)
    : QWidget(parent),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    vbar_->hide();
    vbar_->setFocusPolicy(Qt::NoFocus);
    hbar_->hide();
    hbar_->setFocusPolicy(Qt::NoFocus);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == topRow_ || value < fixedRows_ || value >= Rows()) return;
        topRow_ = value;
        update();
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == leftCol_ || value < fixedCols_ || value >= cols_) return;
        leftCol_ = value;
        update();
    });
    SetCols(2);
    SetRows(2);
}

void FlexGrid::CheckRow(int row) const {
    if (row < 0 || row >= Rows())
        throw std::out_of_range("FlexGrid: row " + std::to_string(row) + " outside the grid");
}

void FlexGrid::CheckCol(int col) const {
    if (col < 0 || col >= cols_)
        throw std::out_of_range("FlexGrid: column " + std::to_string(col) + " outside the grid");
}

const FlexGrid::Cell& FlexGrid::At(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    return cells_[row][col];
}

FlexGrid::Cell& FlexGrid::At(int row, int col) {
    CheckRow(row);
    CheckCol(col);
    return cells_[row][col];
}

void FlexGrid::Changed() {
    // A refill with Redraw off settles the scroll bars once, when it ends.
    if (!redraw_) {
        stale_ = true;
        return;
    }
    stale_ = false;
    shownSel_[0] = row_, shownSel_[1] = rowSel_, shownSel_[2] = col_, shownSel_[3] = colSel_;
    SyncScrollBar();
    update();
}

void FlexGrid::SelectionMoved() {
    if (!redraw_) return;
    const int now[4] = {row_, rowSel_, col_, colSel_};
    if (highLight_ && !std::equal(now, now + 4, shownSel_)) {
        // A drag over a wide grid moves the selection by a column at a time:
        // only the cells that gained or lost the highlight are drawn again.
        auto area = [&](const int* s) {
            return QRegion(RangeRect(std::min(s[0], s[1]), std::max(s[0], s[1]),
                                     std::min(s[2], s[3]), std::max(s[2], s[3])));
        };
        update(area(shownSel_).xored(area(now)));
    }
    std::copy(now, now + 4, shownSel_);
}

QRect FlexGrid::RangeRect(int row1, int row2, int col1, int col2) const {
    // Fixed cells are never highlighted; scrolled ones above or left of the
    // view are not shown.
    row1 = std::max(row1, std::max(topRow_, fixedRows_));
    col1 = std::max(col1, std::max(leftCol_, fixedCols_));
    row2 = std::min(row2, Rows() - 1);
    col2 = std::min(col2, cols_ - 1);
    if (row1 > row2 || col1 > col2) return {};
    int top = FixedHeight() + RowTop(row1), height = 0;
    for (int r = row1; r <= row2 && top + height < this->height(); ++r)
        height += Px(rowHeights_[r]);
    int left = FixedWidth(), width = 0;
    for (int c = std::max(leftCol_, fixedCols_); c < col1 && left < this->width(); ++c)
        left += Px(colWidths_[c]);
    for (int c = col1; c <= col2 && left + width < this->width(); ++c) width += Px(colWidths_[c]);
    return QRect(left, top, width, height);
}

void FlexGrid::SyncScrollBar() {
    const int firstCol = std::min(fixedCols_, std::max(0, cols_ - 1));
    const int lastCol = std::max(firstCol, cols_ - VisibleCols());
    const bool across = hScroll_ && lastCol > firstCol;
    const int barHeight = across ? hbar_->sizeHint().height() : 0;
    const int first = std::min(fixedRows_, std::max(0, Rows() - 1));
    const int last = std::max(first, Rows() - VisibleRows());
    const QSignalBlocker quiet(vbar_);
    vbar_->setRange(first, last);
    vbar_->setPageStep(VisibleRows());
    vbar_->setValue(topRow_);
    const int w = vbar_->sizeHint().width();
    vbar_->setGeometry(width() - w, 0, w, height() - barHeight);
    vbar_->setVisible(last > first);
    const QSignalBlocker quietToo(hbar_);
    hbar_->setRange(firstCol, lastCol);
    hbar_->setPageStep(std::max(1, VisibleCols()));
    hbar_->setValue(leftCol_);
    hbar_->setGeometry(0, height() - barHeight, width() - (last > first ? w : 0), barHeight);
    hbar_->setVisible(across);
}

int FlexGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < std::min(fixedRows_, Rows()); ++r) h += Px(rowHeights_[r]);
    return h;
}

int FlexGrid::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < std::min(fixedCols_, cols_); ++c) w += Px(colWidths_[c]);
    return w;
}

int FlexGrid::VisibleCols() const {
    // Columns that fit when counted back from the last one.
    const int room = width() - FixedWidth();
    int shown = 0, used = 0;
    for (int c = cols_ - 1; c >= fixedCols_; --c) {
        used += Px(colWidths_[c]);
        if (used > room) break;
        ++shown;
    }
    return std::max(1, shown);
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncScrollBar();
}

void FlexGrid::ShowRow(int row) {
    if (row < topRow_)
        SetTopRow(row);
    else if (row >= topRow_ + VisibleRows())
        SetTopRow(row - VisibleRows() + 1);
}

void FlexGrid::SetRows(int rows) {
    if (rows < 0) throw std::out_of_range("FlexGrid: negative row count");
    cells_.resize(rows, std::vector<Cell>(cols_));
    rowData_.resize(rows, 0);
    rowHeights_.resize(rows, allRowHeight_);
    int last = std::max(0, rows - 1);
    row_ = std::min(row_, last);
    rowSel_ = std::min(rowSel_, last);
    topRow_ = std::min(std::max(topRow_, fixedRows_), last);
    Changed();
}

void FlexGrid::SetCols(int cols) {
    if (cols < 0) throw std::out_of_range("FlexGrid: negative column count");
    cols_ = cols;
    for (auto& r : cells_) r.resize(cols);
    colWidths_.resize(cols, kDefaultColWidth);
    colAlignments_.resize(cols, 1);
    const int last = std::max(0, cols - 1);
    col_ = std::min(col_, last);
    colSel_ = std::min(colSel_, last);
    leftCol_ = std::min(std::max(leftCol_, fixedCols_), last);
    Changed();
}

void FlexGrid::SetRow(int row) {
    CheckRow(row);
    row_ = rowSel_ = row;
    SelectionMoved();
}

void FlexGrid::SetCol(int col) {
    CheckCol(col);
    col_ = colSel_ = col;
    SelectionMoved();
}

void FlexGrid::SetRowSel(int row) {
    CheckRow(row);
    rowSel_ = row;
    SelectionMoved();
}

void FlexGrid::SetColSel(int col) {
    CheckCol(col);
    colSel_ = col;
    SelectionMoved();
}

void FlexGrid::SetFixedRows(int rows) {
    if (rows < 0 || rows > Rows()) throw std::out_of_range("FlexGrid: fixed rows outside the grid");
    fixedRows_ = rows;
    topRow_ = std::min(std::max(topRow_, fixedRows_), std::max(0, Rows() - 1));
    Changed();
}

void FlexGrid::SetFixedCols(int cols) {
    if (cols < 0 || cols > cols_)
        throw std::out_of_range("FlexGrid: fixed columns outside the grid");
    fixedCols_ = cols;
    leftCol_ = std::min(std::max(leftCol_, fixedCols_), std::max(0, cols_ - 1));
    Changed();
}

void FlexGrid::SetHighLight(bool on) {
    highLight_ = on;
    Changed();
}

void FlexGrid::SetHorizontalScrolling(bool on) {
    hScroll_ = on;
    Changed();
}

void FlexGrid::SetMousePointer(int pointer) {
    if (pointer == mousePointer_) return;
    mousePointer_ = pointer;
    if (pointer == 9)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void FlexGrid::Drag(int action) {
    if (action == 1) {
        dragging_ = true;
        dragInside_ = true;
    } else if (action == 2) {
        dragging_ = false;
    }
}

void FlexGrid::SetLeftCol(int col) {
    CheckCol(col);
    const int left =
        std::max(std::min(fixedCols_, cols_ - 1), std::min(col, cols_ - VisibleCols()));
    if (left == leftCol_) return;
    leftCol_ = left;
    Changed();
}

void FlexGrid::SetCellPictureAlignment(int alignment) {
    At(row_, col_).pictureAlignment = alignment;
    Changed();
}

void FlexGrid::SetColAlignment(int col, int alignment) {
    CheckCol(col);
    colAlignments_[col] = alignment;
    Changed();
}

bool FlexGrid::Selected(int row, int col) const {
    return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) &&
           col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
}

int FlexGrid::VisibleRows() const {
    // Rows that fit when counted up from the last one.
    const int across = hbar_ && hbar_->isVisibleTo(this) ? hbar_->height() : 0;
    const int room = height() - FixedHeight() - across;
    int shown = 0, used = 0;
    for (int r = Rows() - 1; r >= fixedRows_; --r) {
        used += Px(rowHeights_[r]);
        if (used > room) break;
        ++shown;
    }
    return std::max(1, shown);
}

int FlexGrid::RowTop(int row) const {
    int y = 0;
    for (int r = topRow_; r < row; ++r) y += Px(rowHeights_[r]);
    return y;
}

void FlexGrid::SetRowHeight(int row, int twips) {
    if (row == -1) {
        allRowHeight_ = std::max(0, twips);
        std::fill(rowHeights_.begin(), rowHeights_.end(), allRowHeight_);
    } else {
        CheckRow(row);
        rowHeights_[row] = std::max(0, twips);
    }
    Changed();
}

void FlexGrid::SetTopRow(int row) {
    CheckRow(row);
    // As many rows as fit stay in view: the top row stops where the last row
    // is the bottom one shown.
    const int top =
        std::max(std::min(fixedRows_, Rows() - 1), std::min(row, Rows() - VisibleRows()));
    if (top == topRow_) return;
    topRow_ = top;
    Changed();
}

void FlexGrid::SetRedraw(bool on) {
    bool was = redraw_;
    redraw_ = on;
    if (!on || was) return;
    // Where only the selection moved meanwhile, only its cells are drawn.
    if (stale_)
        Changed();
    else
        SelectionMoved();
}

void FlexGrid::Clear() {
    for (auto& r : cells_)
        for (auto& c : r) c = Cell{};
    std::fill(rowData_.begin(), rowData_.end(), 0);
    Changed();
}

void FlexGrid::AddItem(const std::string& text) {
    cells_.emplace_back(cols_);
    rowData_.push_back(0);
    rowHeights_.push_back(allRowHeight_);
    if (cols_ > 0) cells_.back()[0].text = text;
    Changed();
}

void FlexGrid::SetText(const std::string& text) {
    At(row_, col_).text = text;
    Changed();
}

void FlexGrid::SetCellPicture(const QImage& picture) {
    At(row_, col_).picture = picture;
    Changed();
}

void FlexGrid::SetCellBackColor(const QColor& color) {
    At(row_, col_).back = color;
    Changed();
}

void FlexGrid::SetCellForeColor(const QColor& color) {
    At(row_, col_).fore = color;
    Changed();
}

void FlexGrid::SetTextMatrix(int row, int col, const std::string& text) {
    At(row, col).text = text;
    Changed();
}

void FlexGrid::SetCellPicture(int row, int col, const QImage& picture) {
    At(row, col).picture = picture;
    Changed();
}

void FlexGrid::SetRowData(int row, int64_t value) {
    CheckRow(row);
    rowData_[row] = value;
}

void FlexGrid::SetColWidth(int col, int twips) {
    CheckCol(col);
    colWidths_[col] = std::max(0, twips);
    Changed();
}

int FlexGrid::RowAt(int y) const {
    if (y < 0) return -1;
    int top = 0;
    for (int r = 0; r < std::min(fixedRows_, Rows()); ++r) {
        top += Px(rowHeights_[r]);
        if (y < top) return r;
    }
    for (int r = std::max(topRow_, fixedRows_); r < Rows(); ++r) {
        top += Px(rowHeights_[r]);
        if (y < top) return r;
    }
    return -1;
}

int FlexGrid::ColAt(int x) const {
    if (x < 0) return -1;
    int left = 0;
    for (int c = 0; c < std::min(fixedCols_, cols_); ++c) {
        left += Px(colWidths_[c]);
        if (x < left) return c;
    }
    for (int c = std::max(leftCol_, fixedCols_); c < cols_; ++c) {
        left += Px(colWidths_[c]);
        if (x < left) return c;
    }
    return -1;
}

QSize FlexGrid::sizeHint() const {
    int w = 0;
    for (int cw : colWidths_) w += Px(cw);
    int h = 0;
    for (int rh : rowHeights_) h += Px(rh);
    return {w, h};
}

void FlexGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRegion& dirty = event->region();
    p.fillRect(rect(), pal.color(QPalette::Base));
    // The fixed rows and columns first, then the scrolled part; cells that
    // lie outside the widget or the part to repaint are not visited.
    std::vector<int> rows, cols;
    for (int r = 0; r < std::min(fixedRows_, Rows()); ++r) rows.push_back(r);
    for (int r = std::max(topRow_, fixedRows_); r < Rows(); ++r) rows.push_back(r);
    for (int c = 0; c < std::min(fixedCols_, cols_); ++c) cols.push_back(c);
    for (int c = std::max(leftCol_, fixedCols_); c < cols_; ++c) cols.push_back(c);
    QColor highlight = pal.color(QPalette::Highlight);
    highlight.setAlpha(110);
    const QColor grid = pal.color(QPalette::Mid);
    // Setting the pen costs more than drawing a cell's outline; it changes
    // only around text.
    QColor pen;
    auto setPen = [&](const QColor& color) {
        if (pen.isValid() && pen == color) return;
        p.setPen(color);
        pen = color;
    };
    int y = 0;
    for (int r : rows) {
        if (y >= height()) break;
        const int rh = Px(rowHeights_[r]);
        if (!dirty.intersects(QRect(0, y, width(), rh))) {
            y += rh;
            continue;
        }
        int x = 0;
        for (int c : cols) {
            if (x >= width()) break;
            int w = Px(colWidths_[c]);
            if (w == 0) continue;
            QRect box(x, y, w, rh);
            x += w;
            if (!dirty.intersects(box)) continue;
            const Cell& cell = cells_[r][c];
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            p.fillRect(box, cell.back.isValid() ? cell.back
                            : fixed             ? pal.color(QPalette::Button)
                                                : pal.color(QPalette::Base));
            if (!cell.picture.isNull()) {
                QImage pic = cell.picture;
                if (pic.height() > rh || pic.width() > w)
                    pic = pic.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                if (cell.pictureAlignment == 0)
                    p.drawImage(box.x(), y, pic);
                else
                    p.drawImage(box.x() + (w - pic.width()) / 2, y + (rh - pic.height()) / 2, pic);
            }
            if (!cell.text.empty()) {
                setPen(cell.fore.isValid() ? cell.fore : pal.color(QPalette::Text));
                const int across = colAlignments_[c] >= 6 ? Qt::AlignRight : Qt::AlignLeft;
                p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | across,
                           QString::fromStdString(cell.text));
            }
            if (highLight_ && !fixed && Selected(r, c)) p.fillRect(box, highlight);
            setPen(grid);
            p.drawRect(box.adjusted(0, 0, -1, -1));
        }
        y += rh;
    }
}

namespace {

int ButtonOf(Qt::MouseButton button) {
    return button == Qt::LeftButton     ? 1
           : button == Qt::RightButton  ? 2
           : button == Qt::MiddleButton ? 4
                                        : 0;
}

int ButtonsOf(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace

void FlexGrid::TrackMouse(const QPoint& pos) {
    mouseRow_ = RowAt(pos.y());
    mouseCol_ = ColAt(pos.x());
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    TrackMouse(pos);
    const int r = mouseRow_, c = mouseCol_;
    if (r >= 0 && c >= 0) {
        // Shift extends the selection from the current cell.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            row_ = r;
            col_ = c;
        }
        rowSel_ = r;
        colSel_ = c;
        SelectionMoved();
    }
    pressed_ = true;
    heldButton_ = ButtonOf(event->button());
    emit MouseDown(heldButton_, ShiftOf(event->modifiers()), pos.x() * 15, pos.y() * 15);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    TrackMouse(pos);
    if (dragging_) {
        const bool inside = rect().contains(pos);
        if (inside || dragInside_)
            emit DragOver(pos.x() * 15, pos.y() * 15, inside ? (dragInside_ ? 2 : 0) : 1);
        dragInside_ = inside;
        return;
    }
    if (pressed_ && Rows() > fixedRows_ && cols_ > fixedCols_) {
        // A held button stretches the selection, scrolling at the edges.
        if (pos.x() >= width() && leftCol_ + 1 < cols_) SetLeftCol(leftCol_ + 1);
        if (pos.x() < FixedWidth() && leftCol_ > fixedCols_) SetLeftCol(leftCol_ - 1);
        if (pos.y() >= height() && topRow_ + 1 < Rows()) SetTopRow(topRow_ + 1);
        if (pos.y() < FixedHeight() && topRow_ > fixedRows_) SetTopRow(topRow_ - 1);
        const int r = RowAt(std::clamp(pos.y(), FixedHeight(), std::max(0, height() - 1)));
        const int c = ColAt(std::clamp(pos.x(), FixedWidth(), std::max(0, width() - 1)));
        if (r >= 0) rowSel_ = r;
        if (c >= 0) colSel_ = c;
        SelectionMoved();
    }
    emit MouseMove(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), pos.x() * 15,
                   pos.y() * 15);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    bool was = pressed_;
    pressed_ = false;
    const QPoint pos = event->position().toPoint();
    TrackMouse(pos);
    if (dragging_) {
        dragging_ = false;
        if (rect().contains(pos)) emit DragDrop(pos.x() * 15, pos.y() * 15);
        return;
    }
    emit MouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers()), pos.x() * 15,
                 pos.y() * 15);
    if (was && rect().contains(pos)) emit Click();
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    int16_t key = 0;
    switch (event->key()) {
        case Qt::Key_Up:
            if (row_ > 0) SetRow(row_ - 1);
            ShowRow(row_);
            break;
        case Qt::Key_Down:
            if (row_ + 1 < Rows()) SetRow(row_ + 1);
            ShowRow(row_);
            break;
        default: {
            QString t = event->text();
            if (t.size() == 1 && t[0].unicode() < 0x8000)
                key = static_cast<int16_t>(t[0].unicode());
        }
    }
    if (key != 0) emit KeyPress(key);
    event->accept();
}

void FlexGrid::wheelEvent(QWheelEvent* event) {
    if (Rows() == 0) return;
    int step = event->angleDelta().y() > 0 ? -1 : 1;
    SetTopRow(std::clamp(topRow_ + step, 0, Rows() - 1));
    event->accept();
}

}  // namespace platformui
