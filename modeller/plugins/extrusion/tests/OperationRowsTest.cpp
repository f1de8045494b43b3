// The eight plug-ins as the host finds them: discovery, descriptive answers,
// pictures and errors from inside a library routine.
#include "ExtrusionSupport.h"

#include <climits>

namespace {

using namespace extrusiontest;

// The initializer runs before main, so the environment is registered before any test starts.
// Googletest owns and deletes the object; the pointer only gives the call a place to stand.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// One plug-in's expected answers. A probed number that is missing from its list must be refused.
struct Row {
    const char* name;
    const char* description;
    const char* toolTip;
    std::vector<int32_t> selectionTypes;
    std::vector<int32_t> operations;
    int32_t version;
};

// Extrude and ExtrudeTwo differ in name alone, while ExtrudeSix takes operations 0 and 1 and
// reports version 100.
const Row kRows[] = {
    {"Extrude", "Extrude", "Extrude Selection", {1, 3}, {1, 2}, 200},
    {"ExtrudeTwo", "Extrude", "Extrude Selection", {1, 3}, {1, 2}, 200},
    {"ExtrudeSix", "Extrude", "Extrude Selection", {1, 3}, {0, 1}, 100},
    {"Inset", "Inset", "Inset Selection", {1}, {0, 1}, 200},
    {"Trim", "Trim", "Trim Selection", {1, 2, 3}, {0, 1}, 200},
    {"Delete", "Delete", "Delete Selection", {1, 2}, {1}, 200},
    {"Edge", "Edge", "Create Edge from Selection", {2}, {0, 1}, 200},
    {"Invert", "Invert", "Invert Selection", {0, 1}, {0, 1}, 100},
};

bool Has(const std::vector<int32_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

class OperationRowsTest : public ExtrusionTest {};

TEST_F(OperationRowsTest, EveryPluginIsFoundAndAnswersItsRow) {
    for (const Row& row : kRows) {
        // A missing plug-in ends the whole test here, since the calls below need an object; a
        // wrong answer is only recorded and the loop goes on.
        ASSERT_TRUE(Host().Find(row.name)) << row.name;
        auto op = Create(row.name);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->GetDescription(), row.description) << row.name;
        EXPECT_EQ(op->GetToolTipText(), row.toolTip) << row.name;
        EXPECT_EQ(op->GetOperationClass(), ZintraSG::ZGXOperationDetail) << row.name;
        EXPECT_TRUE(op->IsDestructive()) << row.name;
        EXPECT_EQ(op->GetVersion(), row.version) << row.name;
        EXPECT_EQ(op->GetAuthor(), "Korvane Software") << row.name;
        EXPECT_TRUE(op->IsStandardFeature()) << row.name;
        // The negative numbers and 4 to 7 stand in no row, so every plug-in has to refuse them.
        for (int32_t v : {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7}) {
            EXPECT_EQ(op->SupportSelectionType(v), Has(row.selectionTypes, v))
                << row.name << " type " << v;
            // The second argument must not sway the answer: Extrude accepts operation 2 for all
            // five types, though it selects only types 1 and 3.
            for (int32_t type : {0, 1, 2, 3, -1})
                EXPECT_EQ(op->SupportOperation(v, type), Has(row.operations, v))
                    << row.name << " operation " << v;
        }
        // Starting with one entry tells a list of unchanged size (1) from one that was emptied (0)
        // or resized, as ExtrudeSix does to 3.
        std::vector<ZintraSG::ZGXParameter> parameters(1);
        parameters[0].Title = "kept";
        op->GetParameters(1, parameters);
        if (std::string(row.name) == "ExtrudeSix")
            EXPECT_EQ(parameters.size(), 3u);
        else
            EXPECT_EQ(parameters.size(), 1u) << row.name;
        const QImage first = op->GetButtonPicture(), second = op->GetButtonPicture();
        EXPECT_EQ(first.size(), QSize(16, 16)) << row.name;
        EXPECT_EQ(first.depth(), 24) << row.name;
        EXPECT_EQ(first, second) << row.name;
    }
    // Extrude, ExtrudeTwo and ExtrudeSix share one picture.
    EXPECT_EQ(Create("Extrude")->GetButtonPicture(), Create("ExtrudeSix")->GetButtonPicture());
}

TEST_F(OperationRowsTest, EdgePictureIsTwoPointsJoinedByAnEdge) {
    const QImage picture = Create("Edge")->GetButtonPicture();
    ASSERT_EQ(picture.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Two 3 by 3 squares in rows 6 to 8; the line fills columns 4 to 10 between them in
            // row 7.
            const bool square = y >= 6 && y <= 8 && ((x >= 1 && x <= 3) || (x >= 11 && x <= 13));
            const bool centre = y == 7 && (x == 2 || x == 12);
            const bool line = y == 7 && x >= 4 && x <= 10;
            // The centre is tested first because (2, 7) and (12, 7) also lie in a square and would
            // be expected black. pixel() returns alpha in the top byte, so an opaque pixel starts
            // with ff.
            const QRgb expected = centre ? 0xff008000u : square || line ? 0xff000000u : 0xffc0c0c0u;
            EXPECT_EQ(picture.pixel(x, y), expected) << x << "," << y;
        }
}

TEST_F(OperationRowsTest, LibraryFailuresReachTheHostUnderTheClassName) {
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> selection;
    };
    const Case cases[] = {
        {"Extrude", ZintraSG::ZGXSelectEdge, {0, 9}},  // edge outside the face
        {"ExtrudeSix", ZintraSG::ZGXSelectFace, {7}},  // face outside the mesh
        {"Inset", ZintraSG::ZGXSelectFace, {0, 7}},   {"Invert", ZintraSG::ZGXSelectFace, {7}},
        {"Delete", ZintraSG::ZGXSelectFace, {7}},
    };
    for (const auto& c : cases) {
        auto mesh = Rectangle(2, 2);
        ModifyArgs a = Args(mesh, c.type, c.selection);
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.DataSingles = {0.5f, 0, 1};
        a.DataLongs = {1};
        const auto error = Run(c.name, a);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange) << c.name;
        EXPECT_EQ(error->Source(), c.name);
        // For Inset, face 0 is valid and only 7 is not, so the unchanged count also shows that no
        // inset of face 0 was left behind.
        EXPECT_EQ(mesh->GetFaceCount(), 1) << c.name;
    }
}

}  // namespace
