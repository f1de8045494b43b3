#include "platformui/FlexGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "platformui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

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

}  // namespace
