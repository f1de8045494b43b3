// The boxes' rules of the flat wrap, clone, primitive and texture cropping
// options, one table per dialog, in a "." locale and where it matters in a
// "," one.
#include "tooloptions/CloneRules.h"
#include "tooloptions/FlatWrapRules.h"
#include "tooloptions/PrimitiveRules.h"
#include "tooloptions/TextureCropRules.h"

#include <util/VbNumber.h>

#include <gtest/gtest.h>

using namespace tooloptions;

namespace {

// The rules read and write numbers in the user's locale, which is shared by the whole process. It
// is set before each test and put back after, so the German test leaves nothing behind for the
// next one.
class Rules : public ::testing::Test {
protected:
    void SetUp() override { vb::SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { vb::SetUserLocale(QLocale::system()); }
};

// One press of an arrow: the text before it, the direction, and the text expected after it.
struct Step {
    const char* in;
    bool up;
    const char* out;
};

// Gives a reference into the table itself, so the table must outlive the call. An unknown name
// throws, which fails the test instead of checking some other box.
const PrimitiveBox& BoxNamed(const char* name) {
    for (const PrimitiveBox& b : PrimitiveBoxes())
        if (std::string(b.Name) == name) return b;
    throw std::out_of_range(name);
}

}  // namespace

TEST_F(Rules, FlatWrapTilesRepairAndStep) {
    // Zero and unreadable text become 1.00 and too much becomes 1000.00, but what is accepted
    // stays as typed: "0.001" is not cut to two decimals, and "-3" is left alone.
    const std::pair<const char*, const char*> left[] = {{"0", "1.00"},      {"1500", "1000.00"},
                                                        {"", "1.00"},       {"x", "1.00"},
                                                        {"0.001", "0.001"}, {"-3", "-3"}};
    for (auto [in, out] : left) EXPECT_EQ(RepairTilesPerUnit(in), out) << in;
    // A step rounds to a whole number first, halves to the even one, and then adds or takes 1: 3.5
    // gives 4 and then 5, 2.5 gives 2 and then 3. The limits come last, so 1.00 down would be 0
    // and becomes 0.01, and 999.6 up would be 1001 and becomes 1000.00.
    const Step steps[] = {{"3.5", true, "5.00"},      {"2.5", true, "3.00"},
                          {"1.00", false, "0.01"},    {"0.01", true, "1.00"},
                          {"999.6", true, "1000.00"}, {"7", false, "6.00"}};
    for (const Step& s : steps) EXPECT_EQ(StepTilesPerUnit(s.in, s.up), s.out) << s.in;
    // An empty box has no number to step from, so the result is empty rather than a default.
    EXPECT_FALSE(StepTilesPerUnit("", true));
    EXPECT_EQ(TilesPerUnitText(2.5f), "2.50");
}

TEST_F(Rules, CloneBoxesRepairStepAndRead) {
    struct Left {
        CloneBox kind;
        const char* in;
        const char* out;
    } left[] = {{CloneBox::Shift, "1500", "999.0"},
                {CloneBox::Shift, "-1500", "-999.0"},
                {CloneBox::Shift, "12.345", "12.345"},
                {CloneBox::Shift, "-", "0.0"},
                {CloneBox::Shift, "", "0.0"},
                {CloneBox::Rotate, "400", "360.0"},
                {CloneBox::Rotate, "-720", "-360.0"},
                {CloneBox::Count, "0", "1"},
                {CloneBox::Count, "2000", "1000"},
                {CloneBox::Count, "007", "007"},
                {CloneBox::Count, "", "1"}};
    // Shift is held to 999 either way, Rotate to 360 either way and Count to 1 to 1000. Text
    // within the limits is kept letter for letter, as "12.345" and "007" show, while a replaced
    // value gets the rule's own format.
    for (const Left& l : left) EXPECT_EQ(RepairCloneBox(l.kind, l.in), l.out) << l.in;
    struct Arrow {
        CloneBox kind;
        Step step;
    } arrows[] = {{CloneBox::Shift, {"0.50", true, "1.0"}},
                  {CloneBox::Shift, {"0.50", false, "-1.0"}},
                  {CloneBox::Shift, {"1.50", true, "3.0"}},
                  {CloneBox::Shift, {"998.6", true, "999.0"}},
                  {CloneBox::Shift, {"-999.0", false, "-999.0"}},
                  {CloneBox::Rotate, {"359.5", true, "360.0"}},
                  {CloneBox::Rotate, {"-359.6", false, "-360.0"}},
                  {CloneBox::Count, {"7", true, "8"}},
                  {CloneBox::Count, {"1000", true, "1000"}},
                  {CloneBox::Count, {"1", false, "1"}},
                  {CloneBox::Count, {"3e30", true, "1000"}}};
    // Here too halves round to the even number before the step: 0.50 counts as 0 and goes to 1.0
    // or -1.0, 1.50 counts as 2 and goes to 3.0. "3e30" is far beyond an int, so the limit has to
    // hold for it as well.
    for (const Arrow& a : arrows)
        EXPECT_EQ(StepCloneBox(a.kind, a.step.in, a.step.up), a.step.out) << a.step.in;
    // The repair leaves "007" in the box, so reading it has to cope with leading zeros.
    EXPECT_EQ(CloneCountValue("007"), 7);
    // Shift is written with two decimals here, though its repaired and stepped texts above have
    // one.
    EXPECT_EQ(CloneBoxText(CloneBox::Shift, 2), "2.00");
    EXPECT_EQ(CloneBoxText(CloneBox::Rotate, 45), "45.0");
    const auto comma = CloneBoxRules(CloneBox::Shift);
    // The comma is let through although the locale set here writes a point.
    EXPECT_TRUE(comma.allowed(U'-') && comma.allowed(U','));
    // Count refuses the minus sign, as its range starts at 1.
    EXPECT_FALSE(comma.allowed(U'+') || comma.allowed(22) ||
                 CloneBoxRules(CloneBox::Count).allowed(U'-'));
}

TEST_F(Rules, CloneBoxesSpeakTheUsersLocale) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CloneBoxText(CloneBox::Shift, 0.5f), "0,50");
    // 359,5 rounds to 360, the step makes 361, and the limit brings it back to 360,0.
    EXPECT_EQ(StepCloneBox(CloneBox::Rotate, "359,5", true), "360,0");
    EXPECT_FLOAT_EQ(CloneBoxValue("0,25"), 0.25f);
}

TEST_F(Rules, PrimitiveBoxesRepairPastesAndHugeNumbersAndStepWithinLimits) {
    struct Case {
        const char* box;
        const char* in;
        const char* out;
    } left[] = {{"txtCylinderRatio", "", "50"},      {"txtTorusRadiusInner", "100", "99"},
                {"txtTorusRadiusInner", "0", "1"},   {"txtTorusRadiusInner", "", "25"},
                {"txtCubeResolution", "250", "100"}, {"txtCubeResolution", "007", "007"},
                {"txtCylinderLatitude", "1", "2"},   {"txtSphereLatitude", "2", "3"},
                {"txtConeLongitude", "101", "100"},  {"txtSphereLongitude", "1.5", "16"},
                {"txtCubeResolution", "-4", "1"},    {"txtCubeResolution", "99999999999", "100"}};
    // Text that is no whole number takes the box's default: "1.5" becomes 16 and is not rounded. A
    // whole number outside the limits takes the nearer one, even "99999999999", which does not fit
    // in 32 bits.
    for (const Case& c : left)
        EXPECT_EQ(RepairPrimitiveBox(BoxNamed(c.box), c.in), c.out) << c.box << " " << c.in;
    // At a limit the arrow leaves the value where it is, and a value already past it, such as 250,
    // comes back to 100.
    EXPECT_EQ(StepPrimitiveBox(BoxNamed("txtTorusRadiusInner"), "99", true), "99");
    EXPECT_EQ(StepPrimitiveBox(BoxNamed("txtConeLatitude"), "2", false), "2");
    EXPECT_EQ(StepPrimitiveBox(BoxNamed("txtCubeResolution"), "250", true), "100");
    EXPECT_FALSE(PrimitiveBoxValue("12a"));
    EXPECT_EQ(PrimitiveBoxValue("007"), 7);

    // In each row the left edge is (width - 2415) / 2, which centres buttons 2415 wide: (3060 -
    // 2415) / 2 = 322.5. The halves are why it is a double.
    const std::tuple<int, int, double, const char*> kinds[] = {
        {9, 3060, 322.5, "Cube Primitive Options"},
        {10, 4290, 937.5, "Cylinder Primitive Options"},
        {11, 3060, 322.5, "Sphere Primitive Options"},
        {12, 4785, 1185, "Torus Primitive Options"},
        {13, 3060, 322.5, "Cone Primitive Options"},
        {17, 4785, 1185, "Patch Primitive Options"}};
    for (auto [kind, width, left, caption] : kinds) {
        EXPECT_EQ(PrimitiveClientWidth(kind), width) << kind;
        EXPECT_DOUBLE_EQ(PrimitiveButtonsLeft(kind), left) << kind;
        EXPECT_STREQ(PrimitiveCaption(kind), caption);
    }
}

TEST_F(Rules, TextureCropOpensStepsAndFollowsTheMouse) {
    CropTexts crop = OpeningCrop(0.25f, 0, 1, 1);
    EXPECT_EQ(crop.OriginLeft, "0.25");
    EXPECT_EQ(crop.OriginTop, "0.00");
    // The width is what remains to the right of the origin, 1 - 0.25.
    EXPECT_EQ(crop.ScaleWidth, "0.75");
    EXPECT_EQ(crop.ScaleHeight, "1.00");
    EXPECT_EQ(OpeningCrop(-0.1f, 0, 1, 1).OriginLeft, "0");

    const Step steps[] = {{"0.35", true, "0.40"}, {"0.35", false, "0.20"}, {"0.04", false, "0.00"},
                          {"0.25", true, "0.30"}, {"1.00", true, "1.00"},  {"0.04", true, "0.10"}};
    // The step is a tenth, counted from a whole number of tenths. 0.35 counts as 3 tenths for both
    // arrows, giving 0.40 and 0.20, and 0.25 counts as 2. The result stays within 0 and 1.
    for (const Step& s : steps) EXPECT_EQ(StepCropBox(s.in, s.up), s.out) << s.in;
    const std::pair<const char*, const char*> left[] = {
        {"1.5", "1.00"}, {"0.123456", "0.123456"}, {"", "0.00"}, {"a", "0.00"}};
    for (auto [in, out] : left) EXPECT_EQ(RepairCropBox(in), out) << in;

    crop = {"0.60", "0.00", "0.50", "1.00"};
    // Origin and width together may not pass 1, so 0.50 is cut to 1 - 0.60.
    LimitCropScale(crop);
    EXPECT_EQ(crop.ScaleWidth, "0.40");

    const float w = 518, h = 518;
    // A press sets the origin and empties the size; the drags below then measure from this same
    // point.
    PressCrop(crop, w / 2, h / 2, w, h);
    EXPECT_EQ(crop.OriginLeft, "0.50");
    EXPECT_EQ(crop.ScaleWidth, "0.00");
    EXPECT_EQ(crop.ScaleHeight, "0.00");
    // 0.75 * (518 - 2) is 387 pixels, three quarters of the way across, so the width is 0.75 -
    // 0.50.
    DragCrop(crop, 0.75f * (w - 2), h / 4, w / 2, h / 2, w, h);
    EXPECT_EQ(crop.ScaleWidth, "0.25");
    EXPECT_EQ(crop.ScaleHeight, "0.00");  // above the press point
    DragCrop(crop, w + 40, h, w / 2, h / 2, w, h);
    EXPECT_EQ(crop.ScaleWidth, "0.50");  // cut at the edge
    PressCrop(crop, 0.004f * w, 0, w, h);
    // Two pixels of 518 are about 0.004, which two decimals write as 0.00.
    EXPECT_EQ(crop.OriginLeft, "0.00");
}
