// The five Shift and Scale plug-ins as the host finds them: every member's
// answer, and which of them reaches the operations palette.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <algorithm>
#include <climits>

namespace {

using ZintraSG::ZGXParameter;

class HostTableTest : public sstest::FramedTest {};

// Asks each of the five plug-ins for its fixed answers, inside and outside the valid ranges, and
// compares them with one table row.
TEST_F(HostTableTest, EveryMembersAnswer) {
    struct Row {
        const char* name;
        const char* toolTip;
        const char* description;
        int32_t version;
        // SupportOperation for the kinds 0 to 5, with an object and with a face selection.
        const char* objectKinds;
        // The character at index kind is '1' when that kind is supported. "011010" accepts kinds
        // 1, 2 and 4, while "011011" also accepts 5.
        const char* faceKinds;
    };
    const Row rows[] = {
        {"Shift", "Shift Selection", "Shift", 200, "010101", "010101"},
        {"ShiftTwo", "Shift Selection", "Shift", 100, "010101", "010101"},
        {"ShiftSix", "Shift Selection", "Shift", 100, "110101", "110101"},
        {"ScaleTwo", "Scale Selection", "Scale", 200, "011011", "011010"},
        {"Scale", "Scale Selection", "Scale", 300, "011011", "011010"},
    };
    for (const auto& r : rows) {
        auto op = Create(r.name);
        // Ends the test here when the plug-in can't be created, since the lines below dereference
        // op.
        ASSERT_TRUE(op) << r.name;
        EXPECT_EQ(op->GetToolTipText(), r.toolTip) << r.name;
        EXPECT_EQ(op->GetDescription(), r.description) << r.name;
        EXPECT_EQ(op->GetOperationClass(), ZintraSG::ZGXOperationDeform) << r.name;
        EXPECT_EQ(op->GetVersion(), r.version) << r.name;
        EXPECT_EQ(op->GetAuthor(), "Korvane Software") << r.name;
        EXPECT_TRUE(op->IsStandardFeature()) << r.name;
        EXPECT_FALSE(op->IsDestructive()) << r.name;
        const QImage picture = op->GetButtonPicture();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << r.name;
        EXPECT_EQ(picture.depth(), 24) << r.name;
        // Types 0 to 3 are accepted; the other values probe just outside that range and far beyond
        // it.
        for (int32_t type : {INT_MIN, -1, 0, 1, 2, 3, 4, 99})
            EXPECT_EQ(op->SupportSelectionType(type), type >= 0 && type <= 3) << r.name << type;
        // Runs past both ends on purpose. inRange is tested first in the conditions below, so -1,
        // 6 and 7 never index the six-character strings.
        for (int32_t kind = -1; kind <= 7; ++kind) {
            const bool inRange = kind >= 0 && kind <= 5;
            EXPECT_EQ(op->SupportOperation(kind, 0), inRange && r.objectKinds[kind] == '1')
                << r.name << " " << kind;
            // The three types other than 0 share one answer string.
            for (int32_t type : {1, 2, 3})
                EXPECT_EQ(op->SupportOperation(kind, type), inRange && r.faceKinds[kind] == '1')
                    << r.name << " " << kind << " " << type;
        }
        // Two prefilled entries show whether GetParameters touches the list. ShiftSix is left out
        // of the check after its call because it describes parameters of its own and replaces the
        // list.
        std::vector<ZGXParameter> parameters(2);
        parameters[0].Title = "kept";
        op->GetParameters(1, parameters);
        if (std::string(r.name) == "ShiftSix") continue;
        ASSERT_EQ(parameters.size(), 2u) << r.name;
        EXPECT_EQ(parameters[0].Title, "kept") << r.name;
    }
}

// One amount has a readable saved default, one has text that is no number, and four have nothing
// saved. Only the first differs from 0: Rotate Z reads 45.
TEST_F(HostTableTest, ShiftSixDescribesItsSixAmounts) {
    Save("ShiftSix", "Rotate Z", "45");
    Save("ShiftSix", "Shift Y", "no number");
    auto op = Create("ShiftSix");
    ASSERT_TRUE(op);
    for (int32_t type : {0, 3}) {
        // Starts with more entries than the six expected, so a plug-in that only overwrote the
        // front of the list would fail the size check.
        std::vector<ZGXParameter> parameters(9);
        op->GetParameters(type, parameters);
        ASSERT_EQ(parameters.size(), 6u);
        const char* titles[] = {"Shift X",  "Shift Y",  "Shift Z",
                                "Rotate X", "Rotate Y", "Rotate Z"};
        for (int32_t i = 0; i < 6; ++i) {
            const auto& p = parameters[size_t(i)];
            EXPECT_EQ(p.Title, titles[i]);
            EXPECT_EQ(p.Type, ZintraSG::ZGXNumber);
            EXPECT_EQ(p.NumberMinimum, -9999999);
            EXPECT_EQ(p.NumberMaximum, 9999999);
            EXPECT_EQ(p.NumberDecimalPlaces, 3);
            // Titles and layer entries run in step: Shift X goes to DataSingles(0), Rotate Z to
            // DataSingles(5).
            EXPECT_EQ(p.DataSinglesEntry, i);
            EXPECT_EQ(p.Default, 0);
            EXPECT_EQ(p.UserDefault, i == 5 ? 45 : 0) << p.Title;
        }
    }
}

TEST_F(HostTableTest, OnlyShiftSixReachesThePalette) {
    const auto scan = plugintest::Host().ScanPalette();
    std::vector<std::string> ours;
    for (const auto& button : scan.Buttons)
        for (const char* name : {"Shift", "ShiftTwo", "ShiftSix", "ScaleTwo", "Scale"})
            if (button.Name == name) ours.push_back(button.Name);
    // Comparing the whole list also fails when ShiftSix has two buttons.
    EXPECT_EQ(ours, std::vector<std::string>{"ShiftSix"});
}

}  // namespace
