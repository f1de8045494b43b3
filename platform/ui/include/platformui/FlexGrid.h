// A grid of cells addressed through a current cell or by row and column, as
// the forms' lists use it: every cell has a text, a picture and its own
// colours; every row a long of data. Rows and columns count from 0; the first
// FixedRows rows and FixedCols columns (none by default) are headings that
// stay in view while the rest scrolls. A press selects from the current cell
// (Row, Col) to RowSel, ColSel, a held button extends it. While Redraw is off
// the grid does not repaint, so a refill paints once. Sizes are in twips, as layouts are stored;
// they go to pixels at 15 a pixel, to the nearest, halves to the even one.
//
// Setters that take a row or column outside the grid throw std::out_of_range
// and change nothing.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QScrollBar;

#include <cstdint>
#include <string>
#include <vector>

namespace platformui {

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t kTwipsPerPixel = 15;
    static int ToPixels(int32_t twips);

    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const { return static_cast<int>(cells_.size()); }
    // Added rows are empty; the current row and the top row stay inside.
    void SetRows(int rows);
    int Cols() const { return cols_; }
    void SetCols(int cols);

    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    // The first row shown below the fixed rows; held so that as many rows as
    // fit stay in view.
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    // The first column shown right of the fixed columns.
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);
    // The other corner of the selection; setting Row or Col collapses it.
    int RowSel() const { return rowSel_; }
    void SetRowSel(int row);
    int ColSel() const { return colSel_; }
    void SetColSel(int col);
    // Whether the selection is drawn highlighted (off by default).
    void SetHighLight(bool on);
    // A scroll bar along the bottom while columns lie outside the view.
    void SetHorizontalScrolling(bool on);
    // The cell under the mouse at its last press or move, -1 outside.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    // 0 the arrow, 9 the west-east double arrow.
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    // A manual drag: 1 begins, 2 ends it. While it runs, moves raise
    // DragOver (state 0 entering, 2 over, 1 leaving the grid) and the
    // release over the grid raises DragDrop instead of MouseUp.
    void Drag(int action);
    bool Dragging() const { return dragging_; }
    void Refresh() { update(); }

    bool Redraw() const { return redraw_; }
    // Switching it on repaints once.
    void SetRedraw(bool on);

    // Empties every cell (text, picture, colours) and every RowData; keeps
    // the rows, the columns and their widths.
    void Clear();
    // Appends a row whose first cell holds the text.
    void AddItem(const std::string& text);

    // The current cell.
    std::string Text() const { return At(row_, col_).text; }
    void SetText(const std::string& text);
    QImage CellPicture() const { return At(row_, col_).picture; }
    void SetCellPicture(const QImage& picture);
    QColor CellBackColor() const { return At(row_, col_).back; }
    void SetCellBackColor(const QColor& color);
    QColor CellForeColor() const { return At(row_, col_).fore; }
    void SetCellForeColor(const QColor& color);
    // 0 left top; 4 (the default) centred.
    int CellPictureAlignment() const { return At(row_, col_).pictureAlignment; }
    void SetCellPictureAlignment(int alignment);

    // Any cell.
    std::string TextMatrix(int row, int col) const { return At(row, col).text; }
    void SetTextMatrix(int row, int col, const std::string& text);
    QImage CellPicture(int row, int col) const { return At(row, col).picture; }
    void SetCellPicture(int row, int col, const QImage& picture);

    int64_t RowData(int row) const { return rowData_.at(row); }
    void SetRowData(int row, int64_t value);

    int ColWidth(int col) const { return colWidths_.at(col); }
    void SetColWidth(int col, int twips);
    // Text alignment of a column: 1 left (the default), 7 right, both
    // centred vertically.
    int ColAlignment(int col) const { return colAlignments_.at(col); }
    void SetColAlignment(int col, int alignment);
    int RowHeight(int row) const { return rowHeights_.at(row); }
    // Row -1 sets every row, present and added later.
    void SetRowHeight(int row, int twips);

    // The row under a point in pixels, or -1.
    int RowAt(int y) const;
    int ColAt(int x) const;

    QSize sizeHint() const override;

    // The vertical scroll bar at the right edge, shown while rows lie outside
    // the view; its value is the top row.
    const QScrollBar* VerticalScrollBar() const { return vbar_; }

signals:
    // Raised after a press (MouseDown, current cell already moved to the
    // pressed cell) and after its release over the grid (Click). Keys raise
    // KeyPress with the character code; the handler may set it to 0.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void DragOver(int x, int y, int state);
    void DragDrop(int x, int y);
    void Click();
    void KeyPress(int16_t& keyAscii);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell {
        std::string text;
        QImage picture;
        QColor back, fore;  // invalid: the grid's own colours
        int pictureAlignment = 4;
    };
    const Cell& At(int row, int col) const;
    Cell& At(int row, int col);
    void CheckRow(int row) const;
    void CheckCol(int col) const;
    void Changed();
    // Repaints the cells whose highlight the selection's move changed.
    void SelectionMoved();
    // The pixels of the scrolled cells of a range of rows and columns, as far
    // as they are in view.
    QRect RangeRect(int row1, int row2, int col1, int col2) const;
    int VisibleRows() const;
    int RowTop(int row) const;  // pixels, from the top row
    void SyncScrollBar();
    void ShowRow(int row);  // scrolls the least that brings the row into view
    int FixedHeight() const;
    int FixedWidth() const;
    int VisibleCols() const;
    void TrackMouse(const QPoint& pos);
    bool Selected(int row, int col) const;

    std::vector<std::vector<Cell>> cells_;
    std::vector<int64_t> rowData_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int cols_ = 0;
    std::vector<int> colAlignments_;
    int row_ = 0, col_ = 0, topRow_ = 0, leftCol_ = 0;
    int rowSel_ = 0, colSel_ = 0;
    int fixedRows_ = 0, fixedCols_ = 0;
    int mouseRow_ = -1, mouseCol_ = -1, mousePointer_ = 0;
    int heldButton_ = 0;
    bool highLight_ = false, hScroll_ = false, dragging_ = false, dragInside_ = false;
    int allRowHeight_ = 240;
    bool redraw_ = true;
    // Changes made while Redraw was off that only a full repaint shows.
    bool stale_ = false;
    // The selection as last asked to be painted: Row, RowSel, Col, ColSel.
    int shownSel_[4] = {0, 0, 0, 0};
    bool pressed_ = false;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
};

}  // namespace platformui
