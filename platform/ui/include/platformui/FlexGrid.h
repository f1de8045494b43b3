// A flexible grid as forms lay it out: a fixed number of rows and columns
// without headers, column widths and row heights in twips, a text and a
// picture per cell and a Long of data per row. Twips go to pixels at 15 a
// pixel, to the nearest, halves to the even one.
#pragma once

#include <QImage>
#include <QTableWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace platformui {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int32_t kTwipsPerPixel = 15;
    static int ToPixels(int32_t twips);

    explicit FlexGrid(QWidget* parent = nullptr);

    int32_t Rows() const { return rowCount(); }
    void SetRows(int32_t rows);
    int32_t Cols() const { return columnCount(); }
    void SetCols(int32_t cols);
    // The width as set (twips), not the pixel width it became.
    int32_t ColWidth(int32_t col) const;
    void SetColWidth(int32_t col, int32_t twips);
    int32_t RowHeight(int32_t row) const;
    // Row -1 sets every row, present and added later.
    void SetRowHeight(int32_t row, int32_t twips);

    std::string TextMatrix(int32_t row, int32_t col) const;
    void SetTextMatrix(int32_t row, int32_t col, const std::string& text);
    QImage CellPicture(int32_t row, int32_t col) const;
    void SetCellPicture(int32_t row, int32_t col, const QImage& picture);
    int32_t RowData(int32_t row) const;
    void SetRowData(int32_t row, int32_t value);

    int32_t TopRow() const;
    void SetTopRow(int32_t row);

private:
    QTableWidgetItem& Cell(int32_t row, int32_t col);
    std::vector<int32_t> colWidths_;
    std::vector<int32_t> rowHeights_;
    int32_t allRowHeight_ = 0;
};

}  // namespace platformui
