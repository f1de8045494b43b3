// The ScaleSix, point-transform and material plug-ins as the host finds
// them: every member's answer, and which of them reach the palette.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <climits>

namespace {

using ZintraSG::ZGXParameter;

class HostTableTest : public sstest::FramedTest {};

// The expected answers of one plug-in. The strings of ones and zeros are read by position:
// character k answers for selection type k or operation kind k, so "010111" means kinds 1, 3, 4
// and 5 are supported.
struct Row {
    const char* name;
    const char* toolTip;
    const char* description;
    int32_t operationClass;
    int32_t version;
    bool destructive;
    const char* selectionTypes;  // SupportSelectionType for 0 to 3
    // SupportOperation for the kinds 0 to 5, with an object and with a face selection.
    const char* objectKinds;
    const char* faceKinds;
    int parameters;  // records GetParameters returns, -1: leaves the array
    bool palette;
};

// The test indexes these strings directly, so selectionTypes needs four characters and both kinds
// strings six; a shorter one would be read past its end.
const Row kRows[] = {
    {"ScaleSix", "Scale Selection", "Scale", 4, 100, false, "1111", "110011", "110010", 4, true},
    {"Equalize", "Equalize Selection", "Equalize", 4, 100, false, "1111", "011000", "011000", -1,
     false},
    {"EqualizeSix", "Equalize Selection", "Equalize", 4, 100, false, "1111", "110000", "110000", 1,
     true},
    {"PointPlacer", "Set Point Position.", "Point Position", 3, 100, false, "0010", "110000",
     "110000", -1, true},
    {"Deform", "Deform", "Deform", 4, 300, false, "1000", "010111", "010111", -1, false},
    {"MaterialTwo", "Apply Material To Selection", "Apply Material", 5, 200, true, "1100", "111111",
     "111111", -1, true},
    {"Material", "Apply Material To Selection", "Apply Material", 5, 100, true, "1100", "011111",
     "011111", -1, false},
    {"MaterialClassic", "Apply Material To Selection", "Apply Material", 5, 100, true, "1100",
     "011111", "011111", -1, false},
};

TEST_F(HostTableTest, EveryMembersAnswer) {
    const auto found = plugintest::Host().ScanPalette();
    for (const auto& r : kRows) {
        // Asks the host directly, because the fixture's Create reports a test failure when a
        // plug-in is not found. A skipped row has its palette flag left unchecked too.
        if (!plugintest::Host().Create(r.name)) continue;  // not built in this tree
        auto op = Create(r.name);
        EXPECT_EQ(op->GetToolTipText(), r.toolTip) << r.name;
        EXPECT_EQ(op->GetDescription(), r.description) << r.name;
        EXPECT_EQ(op->GetOperationClass(), r.operationClass) << r.name;
        EXPECT_EQ(op->GetVersion(), r.version) << r.name;
        EXPECT_EQ(op->GetAuthor(), "Korvane Software") << r.name;
        EXPECT_TRUE(op->IsStandardFeature()) << r.name;
        EXPECT_EQ(op->IsDestructive(), r.destructive) << r.name;
        const QImage picture = op->GetButtonPicture();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << r.name;
        // The range test comes first in the expected value, so the extreme and negative types
        // never index the string and must be answered with false.
        for (int32_t type : {INT_MIN, -1, 0, 1, 2, 3, 4})
            EXPECT_EQ(op->SupportSelectionType(type),
                      type >= 0 && type <= 3 && r.selectionTypes[type] == '1')
                << r.name << " " << type;
        // Runs past both ends of the table: -1, 6 and 7 must be refused whatever the row says.
        for (int32_t kind = -1; kind <= 7; ++kind) {
            const bool inRange = kind >= 0 && kind <= 5;
            EXPECT_EQ(op->SupportOperation(kind, 0), inRange && r.objectKinds[kind] == '1')
                << r.name << " " << kind;
            // The second argument, 1 here and 0 above, is the selection type. ScaleSix shows why
            // both are asked: kind 5 holds for an object and not for faces.
            EXPECT_EQ(op->SupportOperation(kind, 1), inRange && r.faceKinds[kind] == '1')
                << r.name << " " << kind;
        }
        // Two records, the first one titled, tell an array left alone from one that was cleared,
        // resized or refilled. The size is asserted before element 0 is read.
        std::vector<ZGXParameter> parameters(2);
        parameters[0].Title = "kept";
        op->GetParameters(1, parameters);
        if (r.parameters < 0) {
            ASSERT_EQ(parameters.size(), 2u) << r.name;
            EXPECT_EQ(parameters[0].Title, "kept") << r.name;
        } else {
            EXPECT_EQ(parameters.size(), size_t(r.parameters)) << r.name;
        }
        // Compared in both directions: a plug-in marked false, such as Equalize, fails the test if
        // it does appear among the buttons.
        bool onPalette = false;
        for (const auto& button : found.Buttons) onPalette |= button.Name == r.name;
        EXPECT_EQ(onPalette, r.palette) << r.name;
    }
}

}  // namespace
