#include "platformui/FlexGrid.h"

#include <QHeaderView>
#include <QPixmap>

#include <cmath>
#include <stdexcept>

namespace platformui {

namespace {
constexpr int kRowDataRole = Qt::UserRole + 1;
}

int FlexGrid::ToPixels(int32_t twips) {
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / kTwipsPerPixel));
}

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(16, 16));
    SetCols(1);
    SetRows(1);
}

void FlexGrid::SetRows(int32_t rows) {
    if (rows < 0) throw std::out_of_range("FlexGrid rows");
    const int32_t old = rowCount();
    setRowCount(rows);
    rowHeights_.resize(size_t(rows), allRowHeight_);
    for (int32_t r = old; r < rows; ++r)
        if (allRowHeight_ > 0) setRowHeight(r, ToPixels(allRowHeight_));
}

void FlexGrid::SetCols(int32_t cols) {
    if (cols < 0) throw std::out_of_range("FlexGrid cols");
    setColumnCount(cols);
    colWidths_.resize(size_t(cols), 0);
}

int32_t FlexGrid::ColWidth(int32_t col) const {
    return colWidths_.at(size_t(col));
}

void FlexGrid::SetColWidth(int32_t col, int32_t twips) {
    colWidths_.at(size_t(col)) = twips;
    setColumnWidth(col, ToPixels(twips));
}

int32_t FlexGrid::RowHeight(int32_t row) const {
    return rowHeights_.at(size_t(row));
}

void FlexGrid::SetRowHeight(int32_t row, int32_t twips) {
    if (row == -1) {
        allRowHeight_ = twips;
        for (int32_t r = 0; r < rowCount(); ++r) SetRowHeight(r, twips);
        return;
    }
    rowHeights_.at(size_t(row)) = twips;
    setRowHeight(row, ToPixels(twips));
}

QTableWidgetItem& FlexGrid::Cell(int32_t row, int32_t col) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("FlexGrid cell");
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, col, cell);
    }
    return *cell;
}

std::string FlexGrid::TextMatrix(int32_t row, int32_t col) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("FlexGrid cell");
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text().toStdString() : std::string();
}

void FlexGrid::SetTextMatrix(int32_t row, int32_t col, const std::string& text) {
    Cell(row, col).setText(QString::fromStdString(text));
}

QImage FlexGrid::CellPicture(int32_t row, int32_t col) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        throw std::out_of_range("FlexGrid cell");
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->data(Qt::DecorationRole).value<QImage>() : QImage();
}

void FlexGrid::SetCellPicture(int32_t row, int32_t col, const QImage& picture) {
    Cell(row, col).setData(Qt::DecorationRole, picture);
}

int32_t FlexGrid::RowData(int32_t row) const {
    const QTableWidgetItem* cell = row >= 0 && row < rowCount() ? item(row, 0) : nullptr;
    if (row < 0 || row >= rowCount()) throw std::out_of_range("FlexGrid row");
    return cell ? cell->data(kRowDataRole).toInt() : 0;
}

void FlexGrid::SetRowData(int32_t row, int32_t value) {
    if (columnCount() == 0) throw std::out_of_range("FlexGrid row");
    Cell(row, 0).setData(kRowDataRole, value);
}

int32_t FlexGrid::TopRow() const {
    return rowAt(0) < 0 ? 0 : rowAt(0);
}

void FlexGrid::SetTopRow(int32_t row) {
    if (row < 0 || row >= rowCount()) return;
    scrollToItem(&const_cast<FlexGrid*>(this)->Cell(row, 0), QAbstractItemView::PositionAtTop);
}

}  // namespace platformui
