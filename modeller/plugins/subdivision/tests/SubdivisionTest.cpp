// SmoothDivide, SmoothDivideSix, Divide and DivideSix through the host, the
// host's view of all eight smoothing and subdivision plug-ins, and the
// options dialogs of the subdivision plug-ins.
#include <plugsmoothing/testing/SmoothingTestSupport.h>

#include <dialogs/frmProgress.h>
#include <plugframe/LongRun.h>
#include <plugmesh/modDivide.h>
#include <plugmesh/modSmoothDivide.h>
#include <plugsubdivision/SubdivisionOptions.h>
#include <util/modProgress.h>
#include <win/Modal.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

using namespace smoothtest;
using ZintraSG::ZGXSelectEdge;
using ZintraSG::ZGXSelectFace;
using ZintraSG::ZGXSelectObject;
using ZintraSG::ZGXSelectPoint;

// The initialiser runs before main, which registers the Qt environment ahead of the first test.
// GoogleTest owns the object from then on; the pointer is kept only so that the call has somewhere
// to stand.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// Adds the reference result to the smoothing fixture: a test smooths one mesh directly and another
// through the plug-in, then compares the points.
class SubdivisionTest : public SmoothingTest {
protected:
    // The positions after Smooth and the rebuild, as a plug-in should leave them.
    std::vector<ZGXVector> Smoothed(com::Ref<meshedit::Mesh> mesh, int32_t level,
                                    ZintraSG::ZGXCondition condition, float angle, float tension) {
        // Works on the mesh it is given, not on a copy. A caller that still needs the unsmoothed
        // mesh passes a Copy or a fresh Strip.
        mesh->Smooth(level, condition, angle, tension);
        mesh->BuildRMData({}, 0);
        return Points(*mesh);
    }
};

// One table row holds everything the host can ask of a plug-in, so a changed bit, version or text
// in an operation row has to be changed here too.
TEST_F(SubdivisionTest, TheHostFindsAndCreatesAllEight) {
    struct Row {
        const char* name;
        const char* description;
        const char* toolTip;
        int32_t cls;
        std::vector<int32_t> selections;  // types answered True among 0..4
        std::vector<int32_t> operations;  // kinds answered True among 0..6
        bool destructive;
        int32_t version;
        bool parameters;  // GetParameters fills records for an edge selection
    };
    // The numbers are the enum values behind the Bits of each operation row: SmoothDivide with
    // re-apply and update answers to 1 and 2, SmoothDivideSix with create and re-apply to 0 and 1.
    const Row rows[] = {
        {"Soften", "Soften", "Soften Selection", 4, {0, 1, 2, 3}, {1, 2}, false, 100, false},
        {"SoftenSix", "Soften", "Soften Selection", 4, {0, 1, 2, 3}, {0, 1}, false, 100, true},
        {"Crease", "Crease", "Crease Object", 6, {0, 1, 2, 3}, {1, 2, 4}, false, 100, false},
        {"CreaseSix", "Crease", "Crease Object", 6, {0, 1, 2, 3}, {0, 1}, false, 100, true},
        {"SmoothDivide", "Smooth", "Smooth Object", 3, {0}, {1, 2}, true, 400, false},
        {"SmoothDivideSix", "Smooth", "Smooth Object", 3, {0}, {0, 1}, true, 100, true},
        {"Divide", "Divide", "Divide Selection", 3, {0, 1, 3}, {1, 2}, true, 100, false},
        {"DivideSix", "Divide", "Divide Selection", 3, {0, 1, 3}, {0, 1}, true, 200, true},
    };
    for (const auto& r : rows) {
        auto op = Create(r.name);
        ASSERT_TRUE(op) << r.name;
        EXPECT_EQ(op->GetDescription(), r.description) << r.name;
        EXPECT_EQ(op->GetToolTipText(), r.toolTip) << r.name;
        EXPECT_EQ(op->GetOperationClass(), r.cls) << r.name;
        EXPECT_EQ(op->GetAuthor(), "Korvane Software") << r.name;
        EXPECT_TRUE(op->IsStandardFeature()) << r.name;
        EXPECT_EQ(op->IsDestructive(), r.destructive) << r.name;
        EXPECT_EQ(op->GetVersion(), r.version) << r.name;
        const QImage picture = op->GetButtonPicture();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << r.name;
        // Starts at -1 so that a kind below the range must be answered False as well. The count
        // turns the list into the expected yes or no.
        for (int32_t t = -1; t <= 4; ++t)
            EXPECT_EQ(op->SupportSelectionType(t),
                      std::count(r.selections.begin(), r.selections.end(), t) == 1)
                << r.name << " selection " << t;
        for (int32_t k = -1; k <= 6; ++k)
            EXPECT_EQ(op->SupportOperation(k, 0),
                      std::count(r.operations.begin(), r.operations.end(), k) == 1)
                << r.name << " operation " << k;
        std::vector<ZintraSG::ZGXParameter> parameters;
        // Asked for an edge selection even where the plug-in does not support edges:
        // SmoothDivideSix fills its records whatever the type.
        op->GetParameters(ZGXSelectEdge, parameters);
        EXPECT_EQ(!parameters.empty(), r.parameters) << r.name;
    }
    // The Crease picture: a one-pixel peak.
    const QImage peak = Create("CreaseSix")->GetButtonPicture();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Integer division pairs the rows: y = 3 and 4 give k = 1, columns 6 and 8; y = 11 and
            // 12 give k = 5, columns 2 and 12. Rows 1 and 2 give k = 0, where both columns fall on
            // 7.
            const int k = (y + 1) / 2 - 1;  // rows 2k+1, 2k+2 hold columns 7 -/+ k
            const bool black = (y == 1 || y == 2)    ? x == 7
                               : (y >= 3 && y <= 12) ? (x == 7 - k || x == 7 + k)
                                                     : false;
            // The mask drops the alpha byte, so only the colour is compared: black on the peak,
            // light grey elsewhere.
            EXPECT_EQ(peak.pixel(x, y) & 0xFFFFFF, black ? 0u : 0xC0C0C0u) << x << "," << y;
        }
    // The palette must offer each Six plug-in exactly once and none of the plain ones, although
    // the host can create all eight.
    std::vector<std::string> palette;
    for (const auto& b : Host().ScanPalette().Buttons) palette.push_back(b.Name);
    for (const char* six : {"SoftenSix", "CreaseSix", "SmoothDivideSix", "DivideSix"})
        EXPECT_EQ(std::count(palette.begin(), palette.end(), six), 1) << six;
    for (const char* plain : {"Soften", "Crease", "SmoothDivide", "Divide"})
        EXPECT_EQ(std::count(palette.begin(), palette.end(), plain), 0) << plain;
}

TEST_F(SubdivisionTest, SixParameterRecordsAndUserDefaults) {
    // Saved before the records are asked for, since user defaults come from the settings. The
    // comma in the second one must be read as a decimal sign, giving -2.5.
    win::SaveSetting("Zintra", "DivideSix", "Divisions", "6");
    win::SaveSetting("Zintra", "SmoothDivideSix", "Tension", "-2,5");
    struct Case {
        const char* name;
        std::vector<float> userDefaults;
    };
    for (const Case& c : {Case{"SoftenSix", {3, -5, 0, 0}}, Case{"CreaseSix", {70}},
                          Case{"SmoothDivideSix", {1, -2.5f, 1, 0}}, Case{"DivideSix", {6}}}) {
        // Seven records to begin with, more than any plug-in here returns, so the size check fails
        // if GetParameters appends to the list or leaves old entries in it.
        std::vector<ZintraSG::ZGXParameter> parameters(7);
        Create(c.name)->GetParameters(ZGXSelectEdge, parameters);
        ASSERT_EQ(parameters.size(), c.userDefaults.size()) << c.name;
        for (size_t i = 0; i < parameters.size(); ++i) {
            EXPECT_EQ(parameters[i].UserDefault, c.userDefaults[i]) << c.name << i;
            // Each record must point at the DataSingles entry of its own position, as that is how
            // a value finds its way back to DoModify.
            EXPECT_EQ(parameters[i].DataSinglesEntry, int32_t(i)) << c.name << i;
        }
    }
    std::vector<ZintraSG::ZGXParameter> none;
    // DivideSix gave a record for an edge above; for faces it must leave the list empty.
    Create("DivideSix")->GetParameters(ZGXSelectFace, none);
    EXPECT_TRUE(none.empty());
}

// Each case smooths a copy by the method its version stands for and expects the plug-in to give
// the same points, then checks what was written back to the layer.
TEST_F(SubdivisionTest, SmoothDivideByVersion) {
    win::SaveSetting("Zintra", "SmoothDivide", "Level", "x");  // no number: the default
    struct Case {
        const char* name;
        int32_t operation, version;
        std::vector<int32_t> longs;
        std::vector<float> singles;
        std::function<void(meshedit::SceneGraph&, com::Ref<meshedit::Mesh>)> expected;
        int32_t versionAfter;
        std::vector<int32_t> longsAfter;
        std::vector<float> singlesAfter;
    };
    // The returned function outlives this call, so it captures the four values by copy and only
    // the fixture by pointer.
    auto smooth = [this](int32_t level, ZintraSG::ZGXCondition c, float angle, float tension) {
        return [=, this](meshedit::SceneGraph&, com::Ref<meshedit::Mesh> m) {
            Smoothed(m, level, c, angle, tension);
        };
    };
    // Operation 0 is create, 1 re-apply. Without two singles the plug-in falls back to level 10
    // and tension 0 and stores them, as the v100 case and the last one show; version 400 then
    // smooths at 4, its highest level. In the v400 case the condition 7 counts as Less Than and
    // comes back as 1, and the tension -5 is used as -0.5.
    const Case cases[] = {
        {"create, nothing stored",
         0,
         400,
         {},
         {},
         smooth(1, ZintraSG::ZGXGreaterThan, 0, 0),
         400,
         {0, 0},
         {1, 0}},
        {"v100 centroids",
         1,
         100,
         {1, 30},
         {},
         [](meshedit::SceneGraph& g, com::Ref<meshedit::Mesh> m) {
             // The angle 30 and the condition 1, as text, come from the case's longs. The missing
             // level plays no part in this method.
             modSmoothDivide::CentroidSmoothDivide(g, *m, "Less Than", 30, 100);
         },
         100,
         {1, 30},
         {10, 0}},
        {"v300 library",
         1,
         300,
         {0, 10},
         {2, -5},
         [](meshedit::SceneGraph& g, com::Ref<meshedit::Mesh> m) {
             // The tension is passed undivided, as version 300 does; only version 400 scales it by
             // ten.
             modSmoothDivide::SmoothDivide(g, *m, ZintraSG::ZGXGreaterThan, 10, 2, false, -5, 1);
         },
         300,
         {0, 10},
         {2, -5}},
        {"v400",
         1,
         400,
         {7, 10},
         {2, -5},
         smooth(2, ZintraSG::ZGXLessThan, 10, -0.5f),
         400,
         {1, 10},
         {2, -5}},
        {"v400 without level",
         1,
         400,
         {0, 0},
         {2, -5, 1, 1},
         smooth(4, ZintraSG::ZGXGreaterThan, 0, 0),
         400,
         {0, 0},
         {10, 0}},
    };
    for (const auto& c : cases) {
        auto mesh = Cube();
        // Set before the copy is taken, so both meshes carry the factor, and the check below sees
        // whether the plug-in put it back after smoothing.
        mesh->SetCreasingFactor(30);
        auto expected = Copy(*mesh);
        c.expected(*sg, expected);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, c.version);
        a.Operation = c.operation;
        a.DataLongs = c.longs;
        a.DataSingles = c.singles;
        // Run returns the error, if there was one, so an empty result means the operation went
        // through.
        ASSERT_FALSE(Run("SmoothDivide", a)) << c.name;
        EXPECT_EQ(mesh->GetPointCount(), expected->GetPointCount()) << c.name;
        EXPECT_TRUE(Same(Points(*mesh), Points(*expected), 1e-4f)) << c.name;
        EXPECT_EQ(a.Version, c.versionAfter) << c.name;
        EXPECT_EQ(a.DataLongs, c.longsAfter) << c.name;
        EXPECT_EQ(a.DataSingles, c.singlesAfter) << c.name;
        EXPECT_EQ(mesh->CreasingFactor(), 30) << c.name;
        // Shown with the normals of the creasing factor, as generated over
        // the smoothed faces.
        expected->CreaseApproximate();
        const auto shown = meshedit::ReadMeshGeometry(*mesh);
        const auto made = meshedit::ReadMeshGeometry(*expected);
        EXPECT_EQ(shown.data, made.data) << c.name;
        EXPECT_TRUE(Same(shown.normals, made.normals, 1e-6f)) << c.name;
        ExpectLoadsInModelTool(*mesh, std::string("smoothdivide ") + c.name);
    }
}

// Each layer starts at version 100 with Less Than 30. Whichever button closes the dialog, it must
// end at version 400 and be smoothed by that version's method.
TEST_F(SubdivisionTest, SmoothDivideUpdate) {
    struct Case {
        const char* name;
        bool ok;
        std::vector<float> singles;
        int level, tension;  // what the dialog opens with
        std::vector<int32_t> longsAfter;
        std::vector<float> singlesAfter;
        int32_t smoothLevel;
        ZintraSG::ZGXCondition condition;
        float angle, smoothTension;
    };
    // Cancel keeps the layer's values; with no level stored, the 1 and 0 the dialog opened with
    // are kept and stored, not the fallback of 10. With OK the slider's 10 is stored as 10 and
    // smooths with a tension of 1, and More Than is stored as 0.
    const Case cases[] = {
        {"cancelled", false, {2, 0}, 2, 0, {1, 30}, {2, 0}, 2, ZintraSG::ZGXLessThan, 30, 0},
        {"no level, cancelled", false, {}, 1, 0, {1, 30}, {1, 0}, 1, ZintraSG::ZGXLessThan, 30, 0},
        {"OK", true, {2, 0}, 2, 0, {0, 45}, {3, 10}, 3, ZintraSG::ZGXGreaterThan, 45, 1},
    };
    for (const auto& c : cases) {
        // The runner stands in for the modal loop: it gets the dialog where the user would, works
        // its controls and returns the result. It holds references to the current case, so it must
        // not outlive this pass of the loop.
        auto previous = win::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<plugsubdivision::frmOptionsSmoothDivide&>(d);
            EXPECT_EQ(dialog.sldSmoothingLevel->value(), c.level) << c.name;
            EXPECT_EQ(dialog.sldSmoothingTension->value(), c.tension) << c.name;
            EXPECT_EQ(dialog.angle.txtAngle->text(), "30") << c.name;
            // The opening values are checked before this, so they are covered for both buttons.
            if (!c.ok) {
                dialog.cmdCancel->click();
                return dialog.result();
            }
            dialog.sldSmoothingLevel->setValue(3);
            dialog.sldSmoothingTension->setValue(10);
            dialog.angle.ShowCondition("More Than");
            dialog.angle.txtAngle->setText("45");
            dialog.cmdOK->click();
            return dialog.result();
        });
        auto mesh = Cube();
        // Taken from a copy before the run, because the plug-in changes the mesh in place.
        const auto expected =
            Smoothed(Copy(*mesh), c.smoothLevel, c.condition, c.angle, c.smoothTension);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
        a.Operation = ZintraSG::ZGXModifyUpdate;
        a.DataLongs = {1, 30};
        a.DataSingles = c.singles;
        ASSERT_FALSE(Run("SmoothDivide", a)) << c.name;
        // The earlier runner goes back as soon as the run is over, before the case it refers to is
        // gone.
        win::SetModalRunner(previous);
        EXPECT_EQ(a.Version, 400) << c.name;
        EXPECT_EQ(a.DataLongs, c.longsAfter) << c.name;
        EXPECT_EQ(a.DataSingles, c.singlesAfter) << c.name;
        EXPECT_TRUE(Same(Points(*mesh), expected, 1e-4f)) << c.name;
    }
}

// Checks how each of the four singles is read, that they are left as they were, and that a missing
// one stops the run before the mesh changes.
TEST_F(SubdivisionTest, SmoothDivideSixReadsItsFourValues) {
    struct Case {
        std::vector<float> singles;
        int32_t level;
        ZintraSG::ZGXCondition condition;
        float tension;
    };
    // 0.99995 is within 0.0001 of 1 and so means greater; 0.5 and 2 mean less. Level 2.5 rounds to
    // the even 2 and 0.4 to 0. Tension -10 and 10 become -1 and 1. The fifth value of the third
    // case must be ignored.
    const Case cases[] = {
        {{2, 0, 0.99995f, 20}, 2, ZintraSG::ZGXGreaterThan, 0},
        {{2, 0, 0.5f, 20}, 2, ZintraSG::ZGXLessThan, 0},
        {{2.5f, -10, 1, 20, 9}, 2, ZintraSG::ZGXGreaterThan, -1},
        {{0.4f, 10, 2, 20}, 0, ZintraSG::ZGXLessThan, 1},
    };
    // The two conditions must smooth the strip differently for the first
    // two cases to tell them apart.
    ASSERT_FALSE(Same(Smoothed(Strip(), 2, ZintraSG::ZGXGreaterThan, 20, 0),
                      Smoothed(Strip(), 2, ZintraSG::ZGXLessThan, 20, 0)));
    for (const auto& c : cases) {
        auto mesh = Strip();
        const auto expected = Smoothed(Strip(), c.level, c.condition, 20, c.tension);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
        a.DataSingles = c.singles;
        // The plug-in has no use for the longs; a value is put there to show that it stays.
        a.DataLongs = {3};
        ASSERT_FALSE(Run("SmoothDivideSix", a));
        EXPECT_TRUE(Same(Points(*mesh), expected)) << c.singles[2];
        EXPECT_EQ(a.DataSingles, c.singles);
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{3});
    }
    auto mesh = Strip();
    const auto before = Points(*mesh);
    ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
    // Only three values, so reading the angle at index 3 raises the subscript error. That happens
    // before the change begins, which is why the points must be unchanged.
    a.DataSingles = {1, 0, 1};
    const auto error = Run("SmoothDivideSix", a);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
    EXPECT_EQ(error->Source(), "SmoothDivideSix");
    EXPECT_TRUE(Same(Points(*mesh), before));
}

// The version chooses how a whole object is divided, the selection type what is divided. Both are
// checked against the library or the mesh's own Divide.
TEST_F(SubdivisionTest, DivideByVersionAndSelection) {
    win::SaveSetting("Zintra", "Divide", "Divisions", "7");
    struct Case {
        const char* name;
        int32_t operation, version, type;
        std::vector<int32_t> selection, longs;
        std::function<com::Ref<meshedit::Mesh>(com::Ref<meshedit::Mesh>)> expected;
        int32_t versionAfter;
        std::vector<int32_t> longsAfter;
    };
    // The result is the returned mesh, not necessarily the one passed in, so the cases below
    // compare with what the function returns.
    auto library = [this](com::Ref<meshedit::Mesh> m) { return modDivide::DivideObject(*sg, *m); };
    // The mesh's own Divide works in place and needs the rebuild before its points can be
    // compared.
    auto own = [](com::Ref<meshedit::Mesh> m) {
        m->Divide();
        m->BuildRMData({}, 0);
        return m;
    };
    auto faces = [this](std::vector<int32_t> f) {
        return [=, this](com::Ref<meshedit::Mesh> m) { return modDivide::DivideFaces(*sg, *m, f); };
    };
    // Face 3 and edge 2 are the selection used by the edge cases, so the two must be changed
    // together.
    auto edge = [this](int32_t parts) {
        return [=, this](com::Ref<meshedit::Mesh> m) {
            return modDivide::DivideEdge(*sg, *m, 3, 2, parts);
        };
    };
    // Create ignores the layer's version and longs: it takes the 7 from the settings and stores
    // version 300. Version 100 divides an object by the library and stores 2 whatever the layer
    // held. An edge is cut into ten parts at most, yet the 25 stays in the layer. One part, or a
    // selection of points, divides nothing and is no error.
    const Case cases[] = {
        {"create object", 0, 100, ZGXSelectObject, {}, {}, own, 300, {7}},
        {"v100 object", 1, 100, ZGXSelectObject, {}, {5}, library, 100, {2}},
        {"v300 object", 1, 300, ZGXSelectObject, {}, {5}, own, 300, {5}},
        {"faces", 1, 300, ZGXSelectFace, {4, 9}, {5}, faces({4, 9}), 300, {5}},
        {"edge", 1, 300, ZGXSelectEdge, {3, 2}, {4}, edge(4), 300, {4}},
        {"edge above ten", 1, 300, ZGXSelectEdge, {3, 2}, {25}, edge(10), 300, {25}},
        {"edge of one part",
         1,
         300,
         ZGXSelectEdge,
         {3, 2},
         {1},
         [](com::Ref<meshedit::Mesh> m) { return m; },
         300,
         {1}},
        {"points",
         1,
         300,
         ZGXSelectPoint,
         {1},
         {3},
         [](com::Ref<meshedit::Mesh> m) { return m; },
         300,
         {3}},
    };
    for (const auto& c : cases) {
        auto mesh = Strip();
        mesh->SetCreasingFactor(30);
        auto expected = c.expected(Copy(*mesh));
        ModifyArgs a = Args(mesh, c.type, c.selection, c.version);
        a.Operation = c.operation;
        a.DataLongs = c.longs;
        ASSERT_FALSE(Run("Divide", a)) << c.name;
        // The object must still be there after a division, and after the cases that divide
        // nothing; only a refusal takes it away.
        ASSERT_TRUE(a.Object) << c.name;
        EXPECT_EQ(mesh->GetFaceCount(), expected->GetFaceCount()) << c.name;
        EXPECT_TRUE(Same(Points(*mesh), Points(*expected))) << c.name;
        EXPECT_EQ(a.Version, c.versionAfter) << c.name;
        EXPECT_EQ(a.DataLongs, c.longsAfter) << c.name;
        EXPECT_EQ(mesh->CreasingFactor(), 30) << c.name;
        ExpectLoadsInModelTool(*mesh, std::string("divide ") + c.name);
    }
}

// Update brings both layers to version 300, even when the dialog is cancelled, and the mesh is
// divided in either case.
TEST_F(SubdivisionTest, DivideUpdate) {
    struct Case {
        const char* name;
        int32_t version;
        const char* typed;  // nullptr: Cancel
        const char* shown;
        std::vector<int32_t> longsAfter;
    };
    // A version 100 layer shows 2, although 5 is stored, and Cancel leaves that 5 in place. The 25
    // typed for version 300 is limited to 10 when OK is clicked.
    const Case cases[] = {
        {"v100 cancelled", 100, nullptr, "2", {5}},
        {"v300 OK", 300, "25", "5", {10}},
    };
    for (const auto& c : cases) {
        auto previous = win::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<plugsubdivision::frmOptionsDivide&>(d);
            EXPECT_EQ(dialog.txtDivisions->text(), c.shown) << c.name;
            // The text must be in the box before the button is clicked, since OK reads and limits
            // it at that moment.
            if (c.typed) dialog.txtDivisions->setText(c.typed);
            (c.typed ? dialog.cmdOK : dialog.cmdCancel)->click();
            return dialog.result();
        });
        auto mesh = Cube();
        // Version 300 divides by the mesh's own Divide.
        auto expected = Copy(*mesh);
        // Serves both cases, as the version is already 300 when the division starts. The number of
        // divisions does not enter into dividing a whole object.
        expected->Divide();
        expected->BuildRMData({}, 0);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, c.version);
        a.Operation = ZintraSG::ZGXModifyUpdate;
        a.DataLongs = {5};
        ASSERT_FALSE(Run("Divide", a)) << c.name;
        win::SetModalRunner(previous);
        EXPECT_EQ(a.Version, 300) << c.name;
        EXPECT_EQ(a.DataLongs, c.longsAfter) << c.name;
        EXPECT_TRUE(Same(Points(*mesh), Points(*expected))) << c.name;
    }
}

// Edges first, for the rounding and limits of the divisions value, then whole objects for both
// versions.
TEST_F(SubdivisionTest, DivideSixDivisionsAndVersion) {
    struct Case {
        float divisions;
        int32_t parts;  // 0: nothing divided
    };
    // Halves round to even, so 2.5 gives 2 parts and 3.5 gives 4. 9.6 rounds to 10, 40 is limited
    // to 10, and 1 divides nothing.
    for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{9.6f, 10}, Case{1, 0}, Case{40, 10}}) {
        auto mesh = TexturedPair();
        mesh->SetCreasingFactor(30);
        // The same mesh goes to the plug-in afterwards, so this relies on DivideEdge leaving its
        // source as it was and returning the result separately.
        auto expected = c.parts ? modDivide::DivideEdge(*sg, *mesh, 0, 1, c.parts) : Copy(*mesh);
        // Version 200 ends with the crease and the rebuild, which merges points.
        expected->SetCreasingFactor(30);
        expected->Crease();
        expected->BuildRMData({}, 0);
        ModifyArgs a = Args(mesh, ZGXSelectEdge, {0, 1}, 200);
        a.DataSingles = {c.divisions};
        ASSERT_FALSE(Run("DivideSix", a)) << c.divisions;
        EXPECT_EQ(mesh->GetPointCount(), expected->GetPointCount()) << c.divisions;
        EXPECT_TRUE(Same(Points(*mesh), Points(*expected))) << c.divisions;
        // The unrounded value stays in the layer: 2.5 is still 2.5 after a division into 2.
        EXPECT_EQ(a.DataSingles, std::vector<float>{c.divisions});
        EXPECT_EQ(mesh->CreasingFactor(), 30);
        ExpectLoadsInModelTool(*mesh, "dividesix " + std::to_string(c.parts));
    }
    // Run without any singles: dividing a whole object needs no divisions value. A cube's six
    // faces become four each, 24 in all, and neither version is raised.
    for (int32_t version : {200, 100}) {
        auto mesh = Cube();
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, version);
        ASSERT_FALSE(Run("DivideSix", a));
        EXPECT_EQ(mesh->GetFaceCount(), 24);
        EXPECT_EQ(a.Version, version);
    }
}

// Two ways an edge division can come to nothing. A selection that is not one edge gets a message
// and no error; an edge that does not exist gets an error. The mesh keeps its 12 faces in both.
TEST_F(SubdivisionTest, EdgeRefusalsAndFailuresLeaveTheMesh) {
    for (const char* plugin : {"Divide", "DivideSix"}) {
        // One edge takes two numbers, a face and an edge. These are half an edge, two edges, and
        // an empty selection.
        for (const auto& selection : std::vector<std::vector<int32_t>>{{3}, {3, 2, 4, 1}, {}}) {
            // The answer must be waiting before the run, because the message box comes up inside
            // it.
            prompts->AnswerMsgBox(win::vbOK);
            auto mesh = Strip();
            ModifyArgs a = Args(mesh, ZGXSelectEdge, selection, 300);
            // Divide takes its number from the longs and DivideSix from the singles, so both are
            // filled to serve either plug-in.
            a.DataLongs = {4};
            a.DataSingles = {4};
            ASSERT_FALSE(Run(plugin, a)) << plugin;
            // A refusal is told by the emptied object, not by an error, and the layer's values
            // stay as they were.
            EXPECT_FALSE(a.Object) << plugin;
            const auto shown = prompts->Shown().back();
            EXPECT_EQ(shown.text, "Only one Edge may be divided at a time.");
            EXPECT_EQ(shown.title, plugin);
            EXPECT_EQ(shown.style, win::vbExclamation | win::vbOKOnly);
            EXPECT_EQ(a.DataLongs, std::vector<int32_t>{4});
            EXPECT_EQ(mesh->GetFaceCount(), 12);
        }
        // A face outside the mesh: the division fails and nothing is cleared.
        auto mesh = Strip();
        const auto before = Points(*mesh);
        // The selection has the right length, so it passes the check for a single edge and fails
        // only in the division itself.
        ModifyArgs a = Args(mesh, ZGXSelectEdge, {99, 0}, 300);
        a.DataLongs = {4};
        a.DataSingles = {4};
        const auto error = Run(plugin, a);
        ASSERT_TRUE(error) << plugin;
        EXPECT_EQ(error->Source(), plugin);
        EXPECT_EQ(mesh->GetFaceCount(), 12) << plugin;
        EXPECT_TRUE(Same(Points(*mesh), before)) << plugin;
    }
}

// n x n unit quads in z = 0.
com::Ref<meshedit::Mesh> Grid(ZintraSG::ZintraSceneGraph& sg, int n) {
    std::vector<ZGXVector> points;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) points.push_back({float(x), float(y), 0});
    std::vector<std::vector<int32_t>> faces;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // a is the quad's lower left corner and the next row starts n + 1 further on. With n =
            // 32 the first quad is 0, 1, 34, 33, counter-clockwise seen from +z.
            const int32_t a = y * (n + 1) + x;
            faces.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
    return MakeMesh(sg, points, faces);
}

// Finds the window among Qt's top-level widgets, so a test can reach it during a run without being
// handed it. Null means that no such window exists, which is also how the tests see that it was
// taken away.
dialogs::frmProgress* ProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<dialogs::frmProgress*>(w)) return window;
    return nullptr;
}

// Holds what a layer needs for a run long enough to show progress; the plug-in reads its own part
// of singles and longs.
struct LongSmoothing {
    const char* plugin;
    int32_t version;
    std::vector<float> singles;
    std::vector<int32_t> longs;
};

// Both smooth at level 3 with no tension and the condition More Than, with the angle at 0 and 180.
// The first single has to stay the level, as the memory test below overwrites it.
const LongSmoothing kLongSmoothings[] = {{"SmoothDivideSix", 100, {3, 0, 1, 0}, {}},
                                         {"SmoothDivide", 400, {3, 0}, {0, 180}}};

// The host presses Escape on the progress window once the run has taken
// a number of steps; the run stops at its next step and leaves the mesh.
TEST_F(SubdivisionTest, EscapeStopsALongSmoothing) {
    // Both plug-ins go through SmoothWatched, so the same checks must hold for each, whether
    // stopped at the first step or at a later one.
    for (const auto& c : kLongSmoothings) {
        for (int stopAfter : {1, 5}) {
            SCOPED_TRACE(std::string(c.plugin) + " stopped after " + std::to_string(stopAfter));
            auto mesh = Grid(*sg, 32);
            const auto before = Points(*mesh);
            int steps = 0, stepsAfterEscape = 0;
            // With an interval of 0 the timer fires each time events are processed. Run blocks
            // this function, so the lambda gets its turn only when the run itself lets events
            // through.
            QTimer host;
            QObject::connect(&host, &QTimer::timeout, [&] {
                dialogs::frmProgress* window = ProgressWindow();
                // Ticks before the window appears are not counted as steps.
                if (!window) return;
                // Escape is sent once, at the chosen step. Ticks after it are counted apart, and
                // at most one is allowed: the run has to notice the key at its next step.
                if (++steps == stopAfter) {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    // sendEvent delivers at once and does not take ownership, so the event may
                    // live on the stack.
                    QCoreApplication::sendEvent(window, &escape);
                } else if (steps > stopAfter) {
                    ++stepsAfterEscape;
                }
            });
            // Has to start before Run, which does not return until the smoothing has ended or been
            // stopped.
            host.start(0);
            ModifyArgs a = Args(mesh, ZGXSelectObject, {}, c.version);
            a.Operation = ZintraSG::ZGXModifyReapply;
            a.DataSingles = c.singles;
            a.DataLongs = c.longs;
            const auto error = Run(c.plugin, a);
            host.stop();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Number(), plugframe::kInterrupted);
            EXPECT_EQ(error->Source(), c.plugin);
            EXPECT_LE(stepsAfterEscape, 1);
            EXPECT_EQ(mesh->GetFaceCount(), 32 * 32);
            EXPECT_TRUE(Same(Points(*mesh), before));
            // An interrupted run must clear up after itself: no window left behind and the
            // progress flag down, or the next run would start from a wrong state.
            EXPECT_FALSE(ProgressWindow());
            EXPECT_FALSE(modProgress::blnProgressActive);
        }
        // Left alone, the same run goes to its end and takes its window away.
        auto mesh = Grid(*sg, 32);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, c.version);
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.DataSingles = c.singles;
        a.DataLongs = c.longs;
        ASSERT_FALSE(Run(c.plugin, a)) << c.plugin;
        // Each level turns a quad into four, so level 3 multiplies the 1024 faces by 4 x 4 x 4 =
        // 64.
        EXPECT_EQ(mesh->GetFaceCount(), 32 * 32 * 64) << c.plugin;
        EXPECT_FALSE(ProgressWindow());
    }
}

// A result that would need more memory than is free is refused before
// anything changes, with a message that says what it would take.
TEST_F(SubdivisionTest, SmoothingBeyondTheFreeMemoryIsRefused) {
    // Replaces the free memory the check sees by 64 MB, so the outcome does not depend on the
    // machine. The cast keeps the shift in 64 bits.
    plugframe::SetAvailableMemory(uint64_t(64) << 20);
    struct Case {
        int32_t level;
        const char* refusal;  // nullptr: smoothed
    };
    // The 1024 faces grow fourfold a level: 16384 at level 2, 65536 at 3, 262144 at 4. The
    // messages work out at 2 KB a face, and at that rate level 2 needs 32 MB and fits, while level
    // 3 needs 128 MB and does not.
    const Case cases[] = {
        {2, nullptr},
        {3,
         "Smoothing at level 3 would make 65536 faces and need about 128 MB of memory, more "
         "than the 64 MB free. Choose a lower level."},
        {4,
         "Smoothing at level 4 would make 262144 faces and need about 512 MB of memory, more "
         "than the 64 MB free. Choose a lower level."},
    };
    for (const auto& s : kLongSmoothings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.plugin) + " level " + std::to_string(c.level));
            auto mesh = Grid(*sg, 32);
            const auto before = Points(*mesh);
            ModifyArgs a = Args(mesh, ZGXSelectObject, {}, s.version);
            a.Operation = ZintraSG::ZGXModifyReapply;
            a.DataSingles = s.singles;
            // Only the level differs between the cases; the tension, condition and angle come from
            // the shared table.
            a.DataSingles[0] = float(c.level);
            a.DataLongs = s.longs;
            // An answer is queued only where a message is expected.
            if (c.refusal) prompts->AnswerMsgBox(win::vbOK);
            // Counted before the run, so the checks below can tell a new message from those of
            // earlier cases.
            const size_t shown = prompts->Shown().size();
            const auto error = Run(s.plugin, a);
            if (!c.refusal) {
                EXPECT_FALSE(error);
                EXPECT_EQ(prompts->Shown().size(), shown);
                EXPECT_EQ(mesh->GetFaceCount(), 32 * 32 * 16);
                continue;
            }
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Number(), com::err::OutOfMemory);
            // The error and the message box must carry the same text, so a caller that sees only
            // the error learns as much as the user.
            EXPECT_EQ(error->Description(), c.refusal);
            ASSERT_EQ(prompts->Shown().size(), shown + 1);
            EXPECT_EQ(prompts->Shown().back().text, c.refusal);
            EXPECT_EQ(prompts->Shown().back().title, s.plugin);
            EXPECT_EQ(mesh->GetFaceCount(), 32 * 32);
            EXPECT_TRUE(Same(Points(*mesh), before));
        }
    }
    // Takes the fixed amount away again; it would otherwise hold for the tests that follow.
    plugframe::SetAvailableMemory(std::nullopt);
}

class SubdivisionDialogTest : public SmoothingTest {};

// Checks the box by itself first, then the whole way from the dialog to the saved setting.
TEST_F(SubdivisionDialogTest, DivideOptionsBox) {
    plugsubdivision::frmOptionsDivide dialog;
    struct Case {
        const char* typed;
        const char* left;
    };
    // Leaving the box brings its number into 2 to 10: 25 becomes 10, 0 and 1 become 2, and so does
    // an empty box. 7 is in range and stays.
    for (const Case& c :
         {Case{"25", "10"}, Case{"0", "2"}, Case{"1", "2"}, Case{"", "2"}, Case{"7", "7"}}) {
        dialog.txtDivisions->setText(c.typed);
        dialog.txtDivisions->ApplyLeaveRule();
        EXPECT_EQ(dialog.txtDivisions->text(), c.left) << c.typed;
    }
    dialog.txtDivisions->setText("");
    // Typed key by key, so each character meets the box's own filter: the letter, the minus and
    // the point are dropped and only the 4 remains.
    QTest::keyClicks(dialog.txtDivisions, "a-.4");
    EXPECT_EQ(dialog.txtDivisions->text(), "4");

    // OK straight from the box: 25 is limited, an empty box keeps the dialog open.
    auto previous = win::SetModalRunner([&](QDialog& d) {
        auto& divide = dynamic_cast<plugsubdivision::frmOptionsDivide&>(d);
        EXPECT_EQ(divide.txtDivisions->text(), "2");
        divide.txtDivisions->setText("");
        // Clicked on an empty box without leaving it first. The click must not count as OK, and
        // the same dialog then goes on to take the 25.
        divide.cmdOK->click();
        EXPECT_FALSE(divide.blnOKClicked);
        EXPECT_TRUE(divide.result() == QDialog::Rejected);
        divide.txtDivisions->setText("25");
        divide.cmdOK->click();
        return divide.result();
    });
    plugsubdivision::ShowDivideOptions();
    EXPECT_EQ(win::GetSetting("Zintra", "Divide", "Divisions", ""), "10");
    // The returned runner is not kept: it is the one set above, and previous already holds the one
    // to restore.
    win::SetModalRunner([&](QDialog& d) {
        auto& divide = dynamic_cast<plugsubdivision::frmOptionsDivide&>(d);
        EXPECT_EQ(divide.txtDivisions->text(), "10");
        // Default changes what the dialog shows, but Cancel follows, so the saved 10 must survive.
        divide.cmdDefault->click();
        divide.cmdCancel->click();
        return divide.result();
    });
    plugsubdivision::ShowDivideOptions();
    win::SetModalRunner(previous);
    EXPECT_EQ(win::GetSetting("Zintra", "Divide", "Divisions", ""), "10");
}

// Settings go into the dialog and come out again through OK, which shows what is rounded or
// limited on the way.
TEST_F(SubdivisionDialogTest, SmoothOptionsRoundTrip) {
    win::SaveSetting("Zintra", "SmoothDivide", "Level", "2.5");
    win::SaveSetting("Zintra", "SmoothDivide", "Tension", "-7");
    auto previous = win::SetModalRunner([&](QDialog& d) {
        auto& smooth = dynamic_cast<plugsubdivision::frmOptionsSmoothDivide&>(d);
        // The slider holds whole numbers, so the saved 2.5 shows as 2, and 2 is what OK saves.
        EXPECT_EQ(smooth.sldSmoothingLevel->value(), 2);
        EXPECT_EQ(smooth.sldSmoothingTension->value(), -7);
        EXPECT_EQ(smooth.angle.cboCondition->currentText(), "More Than");
        // Above the largest angle of 180; OK must limit it before saving.
        smooth.angle.txtAngle->setText("200");
        smooth.cmdOK->click();
        return smooth.result();
    });
    plugsubdivision::ShowSmoothOptions();
    win::SetModalRunner(previous);
    EXPECT_EQ(win::GetSetting("Zintra", "SmoothDivide", "Level", ""), "2");
    EXPECT_EQ(win::GetSetting("Zintra", "SmoothDivide", "Tension", ""), "-7");
    EXPECT_EQ(win::GetSetting("Zintra", "SmoothDivide", "SmoothAngle", ""), "180");
    EXPECT_EQ(win::GetSetting("Zintra", "SmoothDivide", "SmoothCondition", ""), "More Than");
}

}  // namespace
