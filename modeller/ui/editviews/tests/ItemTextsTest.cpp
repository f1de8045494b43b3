/*
 * Checks the functions that turn plain input structs into the status bar captions and the two
 * lines describing an object's source. No window, scene or database takes part: a test fills a
 * StatusInputs or a MeshSource and compares the returned strings. The number format depends on two
 * process-wide settings, the user locale and the unit, which the fixture controls around each
 * test.
 */
#include "editviews/ItemTexts.h"

#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using namespace editviews;

class ItemTextsTest : public ::testing::Test {
protected:
    // The C locale fixes the decimal point as a dot; under a system locale with a comma the
    // expected strings would not match.
    void SetUp() override { vb::SetUserLocale(QLocale::c()); }
    void TearDown() override {
        vb::SetUserLocale(QLocale::system());
        // Puts back the unit that the feet and inches test changes, so that tests run later print
        // plain decimals.
        modGenerallyUseful::SetUnitSetting(0);
    }
};

TEST_F(ItemTextsTest, StatusCaptionsFollowTheDrag) {
    StatusInputs in;
    in.hasMesh = true;
    in.tool = "Select";
    in.position = {1, 2, 3};
    // Differs from the position in Y alone, so the distance moved is 2 - 0 = 2 there and zero on
    // the other axes.
    in.moveStart = {1, 0, 3};
    in.scale = {1.0f, 0.5f, 2.0f};
    in.boxSize = {2, 1, 0.5f};
    // Angles come in as radians and are shown in degrees: 3.14159265 becomes 180.0 and -1.5707963
    // becomes -90.0.
    in.rotation = {3.14159265f, 0, -1.5707963f};

    // Each drag works on its own copy with one flag set, so no caption can come from a flag left
    // over from the previous case.
    StatusInputs scaling = in;
    scaling.scaling = true;
    EXPECT_EQ(StatusBarTexts(scaling).lblPosition, " Scaling: 100.0%, 50.0%, 200.0%");
    EXPECT_EQ(StatusBarTexts(scaling).lblMisc, " Dimensions: 2.000, 1.000, 0.500");

    StatusInputs rotating = in;
    rotating.rotating = true;
    EXPECT_EQ(StatusBarTexts(rotating).lblMisc, " Rotating: 180.0, 0.0, -90.0 Degrees");

    StatusInputs moving = in;
    moving.moving = true;
    EXPECT_EQ(StatusBarTexts(moving).lblPosition, " Position: 1.000, 2.000, 3.000");
    EXPECT_EQ(StatusBarTexts(moving).lblMisc, " Moving: 0.000, 2.000, 0.000");

    // One point moved with the face tool: coordinates alone; two points: nothing.
    moving.tool = "SelectFace";
    moving.activePointsCount = 1;
    moving.point = {0.5f, 0, 0};
    EXPECT_EQ(StatusBarTexts(moving).lblPosition, "0.500, 0.000, 0.000");
    moving.activePointsCount = 2;
    EXPECT_EQ(StatusBarTexts(moving).lblPosition, "");

    StatusInputs other = in;
    other.tool = "Navigate";
    EXPECT_EQ(StatusBarTexts(other).lblPosition, "");
    StatusInputs none = in;
    // Without an object the moving flag has no effect, although position and start still differ.
    none.hasMesh = false;
    none.moving = true;
    EXPECT_EQ(StatusBarTexts(none).lblMisc, "");
}

// What each selection shows with the selection tools, still and moving: one
// point its own position, several points, faces or the object alone the
// object's; the group tool nothing.
TEST_F(ItemTextsTest, SelectionsShowTheirPositionByTool) {
    struct Case {
        const char* what;
        bool hasMesh;
        const char* tool;
        int32_t points, faces;
        bool moving;
        const char* position;
    };
    // The point count matters only together with the tool and the face count: one point with
    // SelectFace shows its own position, but adding one face brings back the object's. While
    // moving, the same single point loses its label and two points show nothing.
    const Case cases[] = {
        {"nothing", false, "SelectFace", 0, 0, false, ""},
        {"nothing", false, "Select", 0, 0, false, ""},
        {"the object", true, "Select", 0, 0, false, " Position: 1.000, 2.000, 3.000"},
        {"the object", true, "SelectFace", 0, 0, false, " Position: 1.000, 2.000, 3.000"},
        {"one point", true, "SelectFace", 1, 0, false, " Point Position: 0.500, 0.250, 0.000"},
        {"two points", true, "SelectFace", 2, 0, false, " Position: 1.000, 2.000, 3.000"},
        {"a point and a face", true, "SelectFace", 1, 1, false, " Position: 1.000, 2.000, 3.000"},
        {"one point", true, "SelectFaceGroup", 1, 0, false, ""},
        {"two points", true, "SelectFaceGroup", 2, 0, false, ""},
        {"one point moved", true, "SelectFace", 1, 0, true, "0.500, 0.250, 0.000"},
        {"two points moved", true, "SelectFace", 2, 0, true, ""},
        {"two points moved", true, "SelectFaceGroup", 2, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " with " + c.tool);
        StatusInputs in;
        in.hasMesh = c.hasMesh;
        in.tool = c.tool;
        in.activePointsCount = c.points;
        in.activeFacesCount = c.faces;
        in.moving = c.moving;
        in.position = {1, 2, 3};
        in.moveStart = in.position;
        in.point = {0.5f, 0.25f, 0};
        const StatusTexts texts = StatusBarTexts(in);
        EXPECT_EQ(texts.lblPosition, c.position);
        // The rows that move use the face tools; the Moving caption of the test above belongs to
        // the Select tool, so the second caption stays empty in each row.
        EXPECT_EQ(texts.lblMisc, "");
    }
}

TEST_F(ItemTextsTest, FeetAndInches) {
    // With unit 2 a length splits into feet and inches: 1.5 is 1' 6.0\". For -0.5 the sign has to
    // survive although the whole feet are zero, giving -0' 6.0\".
    modGenerallyUseful::SetUnitSetting(2);
    StatusInputs in;
    in.hasMesh = true;
    in.tool = "Select";
    in.position = {1.5f, -0.5f, 0};
    EXPECT_EQ(StatusBarTexts(in).lblPosition, " Position: 1' 6.0\", -0' 6.0\", 0' 0.0\"");
}

TEST_F(ItemTextsTest, SourceLinesAndNumbers) {
    struct Case {
        int32_t kind;
        std::optional<int32_t> source;
        const char* line1;
        const char* line2;
        int32_t number;
    };
    // Only kind 11 looks at the source. The other kinds have a fixed first line, an empty second
    // one and the number -1, even though their rows carry source 3. For kind 11 a missing source
    // counts as 14, while an unknown one such as 7 is shown in brackets and returned as it is.
    const Case cases[] = {
        {11, 9, "Cube Primitive", "Resolution: 4", 9},
        {11, 10, "Cylinder Primitive", "Latitude: 8   Long: 16   Ratio: 50", 10},
        {11, 12, "Torus Primitive", "Lat: 8   Long: 16   Inner Radius: 50", 12},
        {11, 13, "Cone Primitive", "Latitude: 8   Longitude: 16", 13},
        {11, 8, "Import from /opt/zintra/box.x", "", 8},
        {11, 2, "Lathe Object Builder", "", 2},
        {11, std::nullopt, "Unknown ()", "", 14},
        {11, 7, "Unknown (7)", "", 7},
        {11, 17, "Patch Primitive", "Curve Type: NURBS   Quality: 2.5", 17},
        {63, 3, "Directional Light", "", -1},
        {16, 3, "Skeleton Bone", "", -1},
        {67, 3, "Spot Light", "", -1},
        {80, 3, "Animation Camera", "", -1},
    };
    for (const Case& c : cases) {
        // One row serves each case, with its texts read differently by source: "50" is the ratio
        // of a cylinder but the inner radius of a torus, and the cube gets "4" in the same place
        // as its resolution. The path shows for source 8 alone.
        MeshSource row{c.source, "/opt/zintra/box.x", "8", "16", c.source == 9 ? "4" : "50", 2,
                       2.5f};
        EXPECT_EQ(SourceLine1(c.kind, row), c.line1) << c.kind << " " << c.line1;
        EXPECT_EQ(SourceLine2(c.kind, row), c.line2) << c.line1;
        EXPECT_EQ(SourceNumber(c.kind, row), c.number) << c.line1;
    }
}

}  // namespace
