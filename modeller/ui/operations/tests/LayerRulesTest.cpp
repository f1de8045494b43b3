/*
 * Checks the rules behind the layers panel as plain functions, with no scene, window or stored
 * document. The first tests take a result computed on a whole branch back to its groups and
 * objects, by scale factors and by running offsets. The next ones fix which grid rows light up,
 * which commands a row allows and how row numbers turn into layer positions. The last ones cover
 * slider steps, control layout and the path of typed text from key filter through stepping to the
 * corrected value.
 */
#include "operations/GroupSplit.h"
#include "operations/LayerGridRules.h"
#include "operations/ParameterEntry.h"

#include <util/VbNumber.h>
#include <util/modEntryValidation.h>

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using namespace operations;
using ZintraSG::ZGXParameter;

TEST(GroupSplit, OriginsFollowTheExtentsAndAFlatAxisKeepsThem) {
    // x doubles; y has no extent before (all objects in one plane); z stays.
    ZGXBox before{{-1, 2, 0}, {3, 2, 4}};
    // The x extent grows from 4 to 8, so its factor is 2, and z stays 4 to 4. The y extent is 0 on
    // both sides, where a plain quotient would be 0/0; the rule gives 1 instead.
    ZGXBox after{{-3, 2, 0}, {5, 2, 4}};
    ZGXVector f = GroupScaleFactors(before, after);
    EXPECT_FLOAT_EQ(f.x, 2);
    EXPECT_FLOAT_EQ(f.Y, 1);
    EXPECT_FLOAT_EQ(f.Z, 1);
    ZGXVector c = BoxCentre(before);
    // The centre is (1, 2, 2). An origin at x = 4 lies 3 from it and ends 6 from it, at 7.
    ZGXVector o = ScaledOrigin({4, 7, -2}, c, f);
    EXPECT_FLOAT_EQ(o.x, 1 + (4 - 1) * 2);
    EXPECT_FLOAT_EQ(o.Y, 7);
    EXPECT_FLOAT_EQ(o.Z, -2);
}

TEST(GroupSplit, ObjectSlicesPassOverBonesAndAWrongSizeIsRefused) {
    // Group 0: two objects and a bone; group 1: one object.
    std::vector<BranchMember> m{
        {true, 8, 6, 6}, {true, 4, 1, 2}, {false, 5, 5, 3}, {true, 3, 1, 1}};
    // The totals must match exactly: 8+4+5+3 = 20 points, 6+1+5+1 = 13 normals, 6+2+3+1 = 12
    // faces. A bone yields no slice, yet its counts still move the offsets of the objects after
    // it.
    auto s = PlanBranchSplit(m, 20, 13, 12);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].firstPoint, 8);
    EXPECT_EQ(s[1].firstNormal, 6);
    EXPECT_EQ(s[1].firstFace, 6);
    EXPECT_EQ(s[2].firstPoint, 17);  // after the bone's 5 points
    EXPECT_EQ(s[2].firstNormal, 12);
    EXPECT_EQ(s[2].firstFace, 11);
    EXPECT_TRUE(PlanBranchSplit(m, 19, 13, 12).empty());  // short
    EXPECT_TRUE(PlanBranchSplit(m, 20, 13, 13).empty());  // long
}

TEST(LayerGrid, HighlightCoversTheRunOfOneOperationOnlyWhileAdjusting) {
    // Row 4 is a Twist too, but the Bend in row 3 ends the run, so it stays dark.
    std::vector<std::string> names{"Bend", "Twist", "Twist", "Bend", "Twist", "Cube Primitive"};
    auto lit = [&](int row, bool adjust) {
        std::string s;
        for (bool b : HighlightedRows(names, row, adjust)) s += b ? '1' : '0';
        return s;
    };
    EXPECT_EQ(lit(1, true), "011000");
    EXPECT_EQ(lit(1, false), "010000");
    EXPECT_EQ(lit(0, true), "100000");
    EXPECT_EQ(lit(5, true), "000001");
    std::vector<std::string> same{"Bend", "Bend"};  // the last row starts no run
    EXPECT_EQ(HighlightedRows(same, 1, true), (std::vector<bool>{false, true}));
}

TEST(LayerGrid, CommandsFollowTheChosenRow) {
    struct Case {
        int rows, row, mode, alt;
        bool supports;
        const char* expect;  // update compact up down delete
    } cases[] = {
        {1, 0, 0, 0, false, "00000"},  // a cube alone
        {1, 0, 1, 0, true, "00000"},   // animating "Base" row
        {3, 0, 0, 0, true, "11011"},   // newest of three
        {2, 0, 0, 0, true, "11001"},   // newest of two: no Down below the source
        {4, 1, 0, 0, false, "01111"},
        {4, 1, 0, 2, true, "00111"},  // alternate selection: no Update, no Compact
        {4, 1, 1, 0, true, "10111"},  // animating: no Compact
        {4, 3, 0, 0, true, "10000"},  // the source: updates its primitive only
    };
    // A false supports takes Update away, as in the case with row 1 of 4, which gives 01111.
    for (const Case& c : cases) {
        LayerCommands l = LayerCommandsFor(c.rows, c.row, c.mode, c.alt, c.supports);
        std::string got{l.update ? '1' : '0', l.compact ? '1' : '0', l.up ? '1' : '0',
                        l.down ? '1' : '0', l.remove ? '1' : '0'};
        EXPECT_EQ(got, c.expect) << c.rows << " rows, row " << c.row;
    }
}

TEST(LayerGrid, CurrentLayerMovesDownAndRebuildsStartAtTheSource) {
    EXPECT_EQ(NextActiveRowBelow({true, false, true, true}, 0), 2);
    EXPECT_EQ(NextActiveRowBelow({true, false, false}, 1), -1);
    // Positions count from the source at 0 upwards, while grid rows count from the newest layer
    // down; of five layers row 0 is position 4.
    EXPECT_EQ(BaseBelow({true, true, false, true}, 3), 1);
    EXPECT_EQ(BaseBelow({true, false, false, true}, 3), 0);
    EXPECT_EQ(BaseBelow({false, false, true}, 2), 0);  // nothing below switched on
    EXPECT_EQ(PositionOfRow(5, 0), 4);
    EXPECT_EQ(RowOfPosition(5, 0), 4);
}

TEST(ParameterControls, SliderStepsAndLayout) {
    struct Case {
        float lo, hi;
        int tick, large;
    } cases[] = {
        {-10, 10, 10, 2}, {0, 100, 10, 2}, {0, 20, 1, 0}, {0, 30, 3, 1}, {-2.5f, 2.5f, 2, 0}};
    // The ends matter as well as the span: -10..10 and 0..20 both span 20, yet their ticks are 10
    // and 1.
    for (const Case& c : cases) {
        auto s = SliderStepsFor(c.lo, c.hi);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->tickFrequency, c.tick) << c.lo << ".." << c.hi;
        EXPECT_EQ(s->largeChange, c.large) << c.lo << ".." << c.hi;
    }
    EXPECT_FALSE(SliderStepsFor(0, 1e12f));
    EXPECT_EQ(ParametersFrameHeight(4), 1875);
    EXPECT_EQ(ParameterButtonsTop(4), 1500);
    EXPECT_EQ(ParameterLabelTop(2), 900);
    EXPECT_EQ(ParametersFrameHeight(0), 90);
}

TEST(ParameterEntry, StepsCorrectionsKeysAndTags) {
    // The decimal separator comes from this process-wide locale, so the texts below hold only with
    // a point.
    vb::SetUserLocale(QLocale::c());
    // Text that is no number becomes 3, and numbers are held within 0 to 100.
    auto commit = [](const std::string& text, int places) {
        return modEntryValidation::ValidateSingleEntry(text, 3, 0, 100, places);
    };
    EXPECT_EQ(commit("1.5", 2), "1.5");
    EXPECT_EQ(commit("2", 2), "2.0");
    EXPECT_EQ(commit("500", 2), "100.0");
    EXPECT_EQ(commit("abc", 0), "3");
    // Stepping first rounds to whole tenths, then moves by one: 1.26 is 12.6 tenths, becomes 13,
    // and goes to 14 or 12.
    EXPECT_EQ(commit(StepNumberText("1.26", 2, true), 2), "1.4");
    EXPECT_EQ(commit(StepNumberText("1.26", 2, false), 2), "1.2");
    EXPECT_EQ(commit(StepNumberText("1.25", 2, true), 2), "1.3");  // 12.5 tenths become 12
    EXPECT_EQ(commit(StepNumberText("0.75", 1, true), 1), ".9");   // 7.5 tenths become 8
    EXPECT_EQ(commit(StepNumberText("7", 0, true), 0), "8");
    EXPECT_EQ(commit(StepNumberText("x", 0, true), 0), "3");  // no number: the UserDefault
    EXPECT_EQ(StepNumberText("1e30", 0, true), "");           // no whole number either

    ZGXParameter p;
    p.NumberMinimum = 0;
    // A result of 0 swallows the key. The minus sign needs a negative minimum and a separator
    // needs decimal places.
    EXPECT_EQ(FilterParameterKey('-', p), 0);
    EXPECT_EQ(FilterParameterKey('.', p), 0);
    p.NumberMinimum = -1;
    p.NumberDecimalPlaces = 1;
    EXPECT_EQ(FilterParameterKey('-', p), '-');
    EXPECT_EQ(FilterParameterKey(',', p), ',');
    EXPECT_EQ(FilterParameterKey('a', p), 0);

    EXPECT_EQ(PrimitiveTagKind("9"), 9);
    EXPECT_FALSE(PrimitiveTagKind("Bend"));
    EXPECT_FALSE(PrimitiveTagKind(""));
    PrimitiveValues v{12, 16, 25};
    // Slot 5 is r and slot 0 the latitude. Halves go to the even neighbour, so 12.5 gives 12 and
    // 13.5 gives 14.
    v.At(5) = vb::CLng(12.5);
    v.At(0) = vb::CLng(13.5);
    EXPECT_EQ(v.r, 12);
    EXPECT_EQ(v.latitude, 14);
    EXPECT_EQ(v.longitude, 16);
}

}  // namespace
