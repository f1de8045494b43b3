#include "platformui/FlexGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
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

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), vbar_(new QScrollBar(Qt::Vertical, this)) {
    setFocusPolicy(Qt::StrongFocus);
    vbar_->hide();
    vbar_->setFocusPolicy(Qt::NoFocus);
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == topRow_ || value < 0 || value >= Rows()) return;
        topRow_ = value;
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
    SyncScrollBar();
    if (redraw_) update();
}

void FlexGrid::SyncScrollBar() {
    const int last = std::max(0, Rows() - VisibleRows());
    const QSignalBlocker quiet(vbar_);
    vbar_->setRange(0, last);
    vbar_->setPageStep(VisibleRows());
    vbar_->setValue(topRow_);
    const int w = vbar_->sizeHint().width();
    vbar_->setGeometry(width() - w, 0, w, height());
    vbar_->setVisible(last > 0);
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
    topRow_ = std::min(topRow_, last);
    Changed();
}

void FlexGrid::SetCols(int cols) {
    if (cols < 0) throw std::out_of_range("FlexGrid: negative column count");
    cols_ = cols;
    for (auto& r : cells_) r.resize(cols);
    colWidths_.resize(cols, kDefaultColWidth);
    col_ = std::min(col_, std::max(0, cols - 1));
    Changed();
}

void FlexGrid::SetRow(int row) {
    CheckRow(row);
    row_ = row;
}

void FlexGrid::SetCol(int col) {
    CheckCol(col);
    col_ = col;
}

int FlexGrid::VisibleRows() const {
    // Rows that fit when counted up from the last one.
    int shown = 0, used = 0;
    for (int r = Rows() - 1; r >= 0; --r) {
        used += Px(rowHeights_[r]);
        if (used > height()) break;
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
    topRow_ = std::max(0, std::min(row, Rows() - VisibleRows()));
    Changed();
}

void FlexGrid::SetRedraw(bool on) {
    bool was = redraw_;
    redraw_ = on;
    if (on && !was) update();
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
    for (int r = topRow_, top = 0; r < Rows(); ++r) {
        top += Px(rowHeights_[r]);
        if (y < top) return r;
    }
    return -1;
}

int FlexGrid::ColAt(int x) const {
    if (x < 0) return -1;
    int left = 0;
    for (int c = 0; c < cols_; ++c) {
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

void FlexGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    for (int r = topRow_, y = 0; r < Rows() && y < height(); y += Px(rowHeights_[r]), ++r) {
        const int rh = Px(rowHeights_[r]);
        int x = 0;
        for (int c = 0; c < cols_; ++c) {
            int w = Px(colWidths_[c]);
            if (w == 0) continue;
            const Cell& cell = cells_[r][c];
            QRect box(x, y, w, rh);
            p.fillRect(box, cell.back.isValid() ? cell.back : pal.color(QPalette::Base));
            if (!cell.picture.isNull()) {
                QImage pic = cell.picture;
                if (pic.height() > rh || pic.width() > w)
                    pic = pic.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.drawImage(x + (w - pic.width()) / 2, y + (rh - pic.height()) / 2, pic);
            }
            if (!cell.text.empty()) {
                p.setPen(cell.fore.isValid() ? cell.fore : pal.color(QPalette::Text));
                p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           QString::fromStdString(cell.text));
            }
            p.setPen(pal.color(QPalette::Mid));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            x += w;
        }
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    int r = RowAt(pos.y()), c = ColAt(pos.x());
    if (r >= 0 && c >= 0) {
        row_ = r;
        col_ = c;
    }
    pressed_ = true;
    int button = event->button() == Qt::LeftButton     ? 1
                 : event->button() == Qt::RightButton  ? 2
                 : event->button() == Qt::MiddleButton ? 4
                                                       : 0;
    int shift = (event->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                (event->modifiers() & Qt::ControlModifier ? 2 : 0) |
                (event->modifiers() & Qt::AltModifier ? 4 : 0);
    emit MouseDown(button, shift, pos.x() * 15, pos.y() * 15);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    bool was = pressed_;
    pressed_ = false;
    if (was && rect().contains(event->position().toPoint())) emit Click();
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
