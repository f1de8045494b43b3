#include "platformui/FlexGrid.h"

#include "EnsureApp.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

TEST(FlexGrid, CurrentCellAddressesTextPictureColoursAndRowData) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetCols(5);
    grid.SetRows(1);
    grid.Clear();
    for (int i = 0; i < 2; ++i) grid.AddItem("");
    ASSERT_EQ(grid.Rows(), 3);
    grid.SetRow(2);
    grid.SetCol(1);
    grid.SetText("Cube Primitive");
    grid.SetCellBackColor(Qt::blue);
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    grid.SetCol(0);
    grid.SetCellPicture(pic);
    grid.SetRowData(2, -1);
    EXPECT_EQ(grid.TextMatrix(2, 1), "Cube Primitive");
    EXPECT_FALSE(grid.CellPicture().isNull());
    EXPECT_EQ(grid.RowData(2), -1);
    grid.SetCol(1);
    EXPECT_EQ(grid.CellBackColor(), QColor(Qt::blue));
    EXPECT_FALSE(grid.CellForeColor().isValid());  // the grid's own colour
    // Clear empties every cell and row datum but keeps the shape.
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 1), "");
    EXPECT_EQ(grid.RowData(2), 0);
    EXPECT_TRUE(grid.CellPicture().isNull());
    // Shrinking pulls the current row in; outside addresses throw and change nothing.
    grid.SetRows(1);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_THROW(grid.SetRow(1), std::out_of_range);
    EXPECT_THROW(grid.SetTextMatrix(0, 5, "x"), std::out_of_range);
    EXPECT_THROW(grid.SetRowData(-1, 3), std::out_of_range);
    EXPECT_EQ(grid.Row(), 0);
}

TEST(FlexGrid, TopRowKeepsAFullPageAndPressesMoveTheCellBeforeMouseDown) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetCols(2);
    grid.SetColWidth(0, 300);   // 20 px
    grid.SetColWidth(1, 1500);  // 100 px
    grid.SetRows(10);
    grid.resize(120, 16 * 4);  // four rows of 240 twips
    grid.SetTopRow(3);
    EXPECT_EQ(grid.TopRow(), 3);
    grid.SetTopRow(9);
    EXPECT_EQ(grid.TopRow(), 6);  // the last four rows in view
    int rowAtDown = -1, colAtDown = -1;
    QObject::connect(&grid, &platformui::FlexGrid::MouseDown, [&](int button, int, int, int) {
        EXPECT_EQ(button, 1);
        rowAtDown = grid.Row();
        colAtDown = grid.Col();
    });
    QSignalSpy clicks(&grid, &platformui::FlexGrid::Click);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(30, 16 + 8));
    EXPECT_EQ(rowAtDown, 7);
    EXPECT_EQ(colAtDown, 1);
    EXPECT_EQ(clicks.count(), 1);
    // A key reaches KeyPress with its code; the current cell stays.
    int16_t seen = 0;
    QObject::connect(&grid, &platformui::FlexGrid::KeyPress, [&](int16_t& k) { seen = k; });
    QTest::keyClick(&grid, Qt::Key_A);
    EXPECT_EQ(seen, 'a');
    EXPECT_EQ(grid.Row(), 7);
    // Row heights: -1 sets every row and the rows added later.
    grid.SetRowHeight(-1, 480);  // 32 px
    grid.AddItem("");
    EXPECT_EQ(grid.RowHeight(10), 480);
    grid.SetTopRow(0);
    EXPECT_EQ(grid.RowAt(40), 1);
    EXPECT_EQ(platformui::FlexGrid::ToPixels(255), 17);
    EXPECT_EQ(platformui::FlexGrid::ToPixels(22), 1);  // 1.47
    EXPECT_EQ(platformui::FlexGrid::ToPixels(37), 2);  // 2.47
}

// Rows below the view are reachable: the scroll bar shows while rows lie
// outside, moves the top row and follows it, and the arrow keys scroll the
// current row into view.
TEST(FlexGrid, ScrollBarAndKeysReachRowsOutsideTheView) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetRowHeight(-1, 300);  // 20 px
    grid.SetRows(20);
    grid.resize(200, 100);  // five rows fit
    grid.show();
    const QScrollBar* bar = grid.VerticalScrollBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 15);
    EXPECT_EQ(bar->geometry().right(), grid.width() - 1);

    const_cast<QScrollBar*>(bar)->setValue(3);
    EXPECT_EQ(grid.TopRow(), 3);
    grid.SetTopRow(19);  // a full page stays in view
    EXPECT_EQ(grid.TopRow(), 15);
    EXPECT_EQ(bar->value(), 15);

    grid.SetTopRow(0);
    grid.setFocus();
    for (int i = 0; i < 7; ++i) QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 7);
    EXPECT_EQ(grid.TopRow(), 3);  // row 7 is the last one shown
    for (int i = 0; i < 5; ++i) QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.TopRow(), 2);

    grid.SetRows(4);  // all fit: no bar
    EXPECT_TRUE(bar->isHidden());
}

// Fixed headings stay in view while the rest scrolls both ways; a press
// selects from the pressed cell, a held button stretches the selection and
// Shift extends it from the current cell.
TEST(FlexGrid, FixedHeadingsStayWhileCellsScrollAndPressesSelect) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetCols(30);
    grid.SetRows(6);
    for (int c = 0; c < 30; ++c) grid.SetColWidth(c, 300);  // 20 px
    grid.SetRowHeight(-1, 300);                             // 20 px
    grid.SetFixedRows(1);
    grid.SetFixedCols(2);
    grid.SetHighLight(true);
    grid.SetHorizontalScrolling(true);
    grid.resize(200, 120);
    grid.show();
    EXPECT_EQ(grid.LeftCol(), 2);
    EXPECT_EQ(grid.TopRow(), 1);
    grid.SetLeftCol(10);
    EXPECT_EQ(grid.LeftCol(), 10);
    struct Case {
        int x, y, row, col;
    } cases[] = {{5, 5, 0, 0}, {25, 25, 1, 1}, {45, 5, 0, 10}, {65, 45, 2, 11}, {500, 5, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid.RowAt(c.y), c.row) << c.x << "," << c.y;
        EXPECT_EQ(grid.ColAt(c.x), c.col) << c.x << "," << c.y;
    }
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(45, 25));
    EXPECT_EQ(grid.MouseRow(), 1);
    EXPECT_EQ(grid.MouseCol(), 10);
    QMouseEvent move(QEvent::MouseMove, QPointF(85, 65), QPointF(85, 65), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(85, 65));
    EXPECT_EQ(std::vector<int>({grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()}),
              std::vector<int>({1, 10, 3, 12}));
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::ShiftModifier, QPoint(105, 25));
    EXPECT_EQ(std::vector<int>({grid.Row(), grid.Col(), grid.RowSel(), grid.ColSel()}),
              std::vector<int>({1, 10, 1, 13}));
    grid.SetRow(2);  // setting the current cell collapses the selection
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_THROW(grid.SetFixedRows(7), std::out_of_range);
}

// A manual drag reports the moves over the grid and ends in DragDrop where
// the button is released over it; outside, the leave ends the reports.
TEST(FlexGrid, ManualDragRaisesDragOverAndDragDrop) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetCols(5);
    grid.SetRows(3);
    grid.resize(200, 100);
    grid.show();
    std::vector<int> states;
    QObject::connect(&grid, &platformui::FlexGrid::DragOver,
                     [&](int, int, int state) { states.push_back(state); });
    QSignalSpy drops(&grid, &platformui::FlexGrid::DragDrop);
    QSignalSpy ups(&grid, &platformui::FlexGrid::MouseUp);
    auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
    };
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(10, 10));
    grid.Drag(1);
    moveTo({50, 10});
    moveTo({250, 10});
    moveTo({260, 10});
    moveTo({60, 10});
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(states, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(drops.count(), 1);
    EXPECT_EQ(ups.count(), 0);
    EXPECT_FALSE(grid.Dragging());
    // Without a drag the release is a MouseUp.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(drops.count(), 1);
}

// What the screen shows after the selection moved, drawn only where cells
// gained or lost the highlight, is what painting the whole grid shows.
TEST(FlexGrid, TheScreenAfterSelectionMovesMatchesAFullPaint) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetCols(40);
    grid.SetRows(12);
    for (int c = 0; c < 40; ++c) grid.SetColWidth(c, c == 0 ? 900 : 300);  // 60 and 20 px
    grid.SetRowHeight(-1, 255);                                            // 17 px
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetHighLight(true);
    QImage key(12, 12, QImage::Format_ARGB32);
    key.fill(Qt::darkGreen);
    for (int r = 1; r < 12; ++r) {
        grid.SetTextMatrix(r, 0, "Layer " + std::to_string(r));
        for (int c = 1 + r % 3; c < 40; c += 4) grid.SetCellPicture(r, c, key);
    }
    grid.resize(420, 150);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetLeftCol(5);
    grid.SetTopRow(3);
    auto shown = [&] {
        QApplication::processEvents();
        return grid.screen()
            ->grabWindow(grid.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    auto painted = [&] { return grid.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    auto block = [&](int row, int col, int rowSel, int colSel) {
        grid.SetRedraw(false);
        grid.SetCol(col);
        grid.SetRow(row);
        grid.SetColSel(colSel);
        grid.SetRowSel(rowSel);
        grid.SetRedraw(true);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a block", [&] { block(2, 6, 9, 10); }},
        {"the block a column on", [&] { block(2, 7, 9, 11); }},
        {"the block back and down", [&] { block(4, 5, 11, 9); }},
        {"a block reaching above and left of the view", [&] { block(1, 2, 5, 8); }},
        {"a block reaching past the view's right edge", [&] { block(3, 20, 8, 39); }},
        {"the selection's far corner alone", [&] { grid.SetColSel(12); }},
        {"a press", [&] { QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(150, 60)); }},
        {"a text changed while Redraw was off",
         [&] {
             grid.SetRedraw(false);
             grid.SetTextMatrix(4, 0, "Renamed");
             grid.SetColSel(15);
             grid.SetRedraw(true);
         }},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_TRUE(shown() == painted()) << step.what;
    }
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(150, 60));
}

}  // namespace

// The selection's highlight covers exactly its cells, across a column of no
// width and beside the fixed ones, and every border is drawn over it.
TEST(FlexGrid, PaintHighlightsTheSelectedCellsAndBordersEveryCell) {
    EnsureApp();
    platformui::FlexGrid grid;
    grid.SetCols(7);
    grid.SetRows(5);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    constexpr int kPx = 20;
    for (int c = 0; c < 7; ++c) grid.SetColWidth(c, c == 3 ? 0 : kPx * 15);
    grid.SetRowHeight(-1, kPx * 15);
    grid.resize(7 * kPx, 5 * kPx);
    grid.SetHighLight(true);
    grid.SetRow(1);
    grid.SetCol(2);
    grid.SetRowSel(3);
    grid.SetColSel(4);
    const QImage image = grid.grab().toImage();
    const QRgb base = grid.palette().color(QPalette::Base).rgb();
    const QRgb mid = grid.palette().color(QPalette::Mid).rgb();
    auto at = [&](int x, int y) { return image.pixel(x, y) | 0xff000000u; };
    for (int r = 0; r < 5; ++r) {
        int x = 0;
        for (int c = 0; c < 7; ++c) {
            if (c == 3) continue;  // no width: not drawn
            const bool selected = r >= 1 && r <= 3 && c >= 2 && c <= 4;
            const int y = r * kPx;
            const QRgb inside = at(x + kPx / 2, y + kPx / 2);
            if (r > 0 && c > 0) EXPECT_EQ(inside != base, selected) << "row " << r << " col " << c;
            EXPECT_EQ(at(x, y), mid) << "row " << r << " col " << c;
            EXPECT_EQ(at(x + kPx - 1, y + kPx - 1), mid) << "row " << r << " col " << c;
            x += kPx;
        }
    }
}
