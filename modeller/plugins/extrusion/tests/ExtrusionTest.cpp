// Extrude, ExtrudeTwo, ExtrudeSix and Inset through the host.
#include "ExtrusionSupport.h"

#include <algorithm>

namespace {

using namespace extrusiontest;
using ZintraSG::ZGXSelectEdge;
using ZintraSG::ZGXSelectFace;

// The corner positions of the marked (cap) faces.
std::vector<ZGXVector> CapPoints(meshedit::Mesh& mesh) {
    // A corner shared by two marked faces is listed once for each of them.
    std::vector<ZGXVector> out;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f)
        if (plugtest::ColorOf(mesh, f) == kMarker)
            for (const auto& p : Positions(mesh, f)) out.push_back(p);
    return out;
}

struct Box2 {
    float minX, minY, maxX, maxY;
};
Box2 Extent(const std::vector<ZGXVector>& points) {
    // The box starts inside out, so the first point sets all four sides. Z is ignored, and an
    // empty list returns the inside-out box.
    Box2 b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& p : points) {
        b.minX = std::min(b.minX, p.x), b.minY = std::min(b.minY, p.Y);
        b.maxX = std::max(b.maxX, p.x), b.maxY = std::max(b.maxY, p.Y);
    }
    return b;
}

class ExtrudeTest : public ExtrusionTest {};

TEST_F(ExtrudeTest, CreateTakesTheStoredOptionsAndWritesBackWhatItUsed) {
    for (const char* name : {"Extrude", "ExtrudeTwo"}) {
        auto mesh = Rectangle(2, 2);
        ModifyArgs a = Args(mesh, ZGXSelectFace, {0});
        a.Operation = ZintraSG::ZGXModifyCreate;
        // Stale values of the wrong length: Create must ignore them and replace both arrays with
        // the stored options, here the defaults 0.5, 0 and 1.
        a.DataSingles = {9, 9, 9};
        a.DataLongs = {0, 0};
        ASSERT_FALSE(Run(name, a)) << name;
        EXPECT_EQ(a.DataSingles, (std::vector<float>{0.5f, 0})) << name;
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{1}) << name;
        EXPECT_EQ(a.SelectionDataLongs, std::vector<int32_t>{0}) << name;
        // The absolute value checks the height of the cap and leaves its direction open.
        for (const auto& p : CapPoints(*mesh)) EXPECT_FLOAT_EQ(std::fabs(p.Z), 0.5f) << name;
        // One quad becomes its cap and four side faces.
        EXPECT_EQ(mesh->GetFaceCount(), 5) << name;
    }
    // Options stored by one do not reach the other.
    win::SaveSetting("Zintra", "Extrude", "FaceExtrudeAmount", "2");
    auto mesh = Rectangle(2, 2);
    ModifyArgs a = Args(mesh, ZGXSelectFace, {0});
    a.Operation = ZintraSG::ZGXModifyCreate;
    ASSERT_FALSE(Run("ExtrudeTwo", a));
    EXPECT_EQ(a.DataSingles[0], 0.5f);
    // This runs on the mesh and arguments that ExtrudeTwo has just used. The 0.5 left in
    // DataSingles does not matter, because Create loads the options again and finds the 2 stored
    // for Extrude.
    ASSERT_FALSE(Run("Extrude", a));
    EXPECT_EQ(a.DataSingles[0], 2.0f);
}

TEST_F(ExtrudeTest, RegionModeByVersionAndArrays) {
    struct Case {
        int32_t version;
        std::vector<int32_t> longs;
        int32_t faces;  // two neighbouring faces of the 2 x 2 square
        std::vector<int32_t> longsAfter;
    };
    // The square has four faces. Two extruded singly add four sides each, 4 + 8 = 12; as one
    // region they get no sides along their common edge, 4 + 6 = 10. Any region but 0 counts as one
    // region for faces, and it is written back as given, so 2 stays 2, while {1, 5} is cut to {1}.
    const Case cases[] = {
        {199, {0}, 10, {1}},                       // older layers: always one region
        {199, {}, 10, {1}},  {200, {0}, 12, {0}},  // face by face
        {200, {2}, 10, {2}}, {200, {1, 5}, 10, {1}},
    };
    for (const auto& c : cases) {
        auto mesh = Square2x2();
        ModifyArgs a = Args(mesh, ZGXSelectFace, {0, 1}, c.version);
        a.Operation = ZintraSG::ZGXModifyReapply;
        // The third element is surplus and must be gone afterwards.
        a.DataSingles = {0.5f, 0, 7};
        a.DataLongs = c.longs;
        ASSERT_FALSE(Run("Extrude", a)) << c.version;
        EXPECT_EQ(mesh->GetFaceCount(), c.faces) << c.version;
        EXPECT_EQ(a.DataLongs, c.longsAfter) << c.version;
        EXPECT_EQ(a.DataSingles, (std::vector<float>{0.5f, 0})) << c.version;
        ExpectLoadsInModelTool(*mesh, "extrude " + std::to_string(c.faces));
    }
}

TEST_F(ExtrudeTest, ShortArraysAndEmptySelectionsFailBeforeAnyChange) {
    // The runner does nothing but count, so that the final check on shows proves that no case got
    // as far as the dialog.
    DriveDialogs([](QDialog&) {});
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> selection;
        std::vector<float> singles;
        std::vector<int32_t> longs;
        int32_t operation;
    };
    const int32_t reapply = ZintraSG::ZGXModifyReapply, update = ZintraSG::ZGXModifyUpdate;
    // Each row has an empty selection or an array one element or more too short: two singles and
    // one long for Extrude and ExtrudeTwo, three singles for ExtrudeSix. All are expected to end
    // in the same error number.
    const Case cases[] = {
        {"Extrude", ZGXSelectFace, {}, {0.5f, 0}, {1}, reapply},
        {"ExtrudeTwo", ZGXSelectEdge, {}, {0.5f, 0}, {1}, reapply},
        {"Extrude", ZGXSelectFace, {0}, {0.5f}, {1}, update},  // fails before the dialog
        {"Extrude", ZGXSelectFace, {0}, {0.5f, 0}, {}, update},
        {"ExtrudeSix", ZGXSelectFace, {0}, {0.5f, 0}, {}, reapply},
        {"ExtrudeSix", ZGXSelectEdge, {}, {0.5f, 0, 1}, {}, reapply},
        {"Inset", ZGXSelectFace, {}, {}, {}, reapply},
    };
    for (const auto& c : cases) {
        auto mesh = Rectangle(2, 2);
        ModifyArgs a = Args(mesh, c.type, c.selection);
        a.Operation = c.operation;
        a.DataSingles = c.singles;
        a.DataLongs = c.longs;
        const auto error = Run(c.name, a);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange) << c.name;
        // The error carries the name of the class that ran, although the three extrude classes
        // share one implementation.
        EXPECT_EQ(error->Source(), c.name);
        // One face and four points are the untouched rectangle.
        EXPECT_EQ(mesh->GetFaceCount(), 1) << c.name;
        EXPECT_EQ(mesh->GetPointCount(), 4) << c.name;
    }
    EXPECT_EQ(shows, 0);
}

TEST_F(ExtrudeTest, UpdateAsksTheDialogAndKeepsTheStoreAlone) {
    for (bool confirm : {false, true}) {
        // The lambda holds confirm by reference, which works because the dialog is shown inside
        // Run, within the same pass of the loop.
        DriveDialogs([&](QDialog& d) {
            EXPECT_EQ(Box(d, "txtAmount")->text(), "0.25");
            EXPECT_EQ(Box(d, "txtBevel")->text(), "0.0");
            EXPECT_FALSE(Region(d)->isChecked());
            Box(d, "txtAmount")->setText("1.5");
            Region(d)->setChecked(true);
            // When OK is not clicked, the runner rejects the window that is still open, and the
            // 1.5 typed above is dropped.
            if (confirm) Button(d, "cmdOK")->click();
        });
        auto mesh = Rectangle(2, 2);
        ModifyArgs a = Args(mesh, ZGXSelectFace, {0});
        a.Operation = ZintraSG::ZGXModifyUpdate;
        a.DataSingles = {0.25f, 0, 3};
        a.DataLongs = {0, 4};
        ASSERT_FALSE(Run("Extrude", a)) << confirm;
        // Both passes extrude: the cancelled one with the layer's own 0.25, the confirmed one with
        // 1.5. The surplus elements go either way.
        EXPECT_EQ(a.DataSingles, (std::vector<float>{confirm ? 1.5f : 0.25f, 0})) << confirm;
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{confirm ? 1 : 0}) << confirm;
        for (const auto& p : CapPoints(*mesh))
            EXPECT_FLOAT_EQ(std::fabs(p.Z), confirm ? 1.5f : 0.25f) << confirm;
    }
    EXPECT_EQ(shows, 2);
    // "none" is the fallback for a missing key, so getting it back shows that Update wrote nothing
    // to the store.
    EXPECT_EQ(win::GetSetting("Zintra", "Extrude", "FaceExtrudeAmount", "none"), "none");
}

TEST_F(ExtrudeTest, CarriedAndComputedNormalsAgreeOnPlanarFaces) {
    std::vector<std::vector<ZGXVector>> results;
    for (const char* name : {"Extrude", "ExtrudeTwo"}) {
        auto mesh = Rectangle(2, 1);
        ModifyArgs a = Args(mesh, ZGXSelectFace, {0});
        a.Operation = ZintraSG::ZGXModifyReapply;
        // A bevel other than 0 makes the comparison cover the sideways shift of the corners as
        // well as their height.
        a.DataSingles = {0.75f, 0.1f};
        a.DataLongs = {0};
        ASSERT_FALSE(Run(name, a));
        results.push_back(CapPoints(*mesh));
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    for (size_t k = 0; k < results[0].size(); ++k)
        EXPECT_TRUE(plugtest::Near(results[0][k], results[1][k]));
}

TEST_F(ExtrudeTest, ExtrudeSixTakesItsTableAndLeavesTheArrays) {
    // Only the first setting may reach the table. The second belongs to another class and key, so
    // the bevel's user default stays 0.
    win::SaveSetting("Zintra", "ExtrudeSix", "Extrusion", "2.5");
    win::SaveSetting("Zintra", "Extrude", "FaceBevelAmount", "3");
    // Five entries to begin with, to show that the table replaces the vector instead of adding to
    // it.
    std::vector<ZintraSG::ZGXParameter> table(5);
    Create("ExtrudeSix")->GetParameters(99, table);
    ASSERT_EQ(table.size(), 3u);
    const char* titles[] = {"Extrusion", "Bevel Amount", "Extrude As Region"};
    // Where nothing is stored the user default equals the default, as in the last two columns.
    const float defaults[] = {0.5f, 0, 1}, users[] = {2.5f, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].Title, titles[i]);
        EXPECT_EQ(table[i].Default, defaults[i]);
        EXPECT_EQ(table[i].UserDefault, users[i]);
        EXPECT_EQ(table[i].DataSinglesEntry, int32_t(i));
        EXPECT_TRUE(table[i].DropDownListEntries.empty());
    }
    EXPECT_EQ(table[0].Type, ZintraSG::ZGXNumber);
    EXPECT_EQ(table[2].Type, ZintraSG::ZGXCheckbox);
    EXPECT_EQ(table[1].NumberMinimum, -100);
    EXPECT_EQ(table[1].NumberMaximum, 100);
    EXPECT_EQ(table[1].NumberDecimalPlaces, 3);

    struct Case {
        float region;
        int32_t type;
        std::vector<int32_t> selection;
        int32_t faces, points;
    };
    // Halves round to the even number, so 0.5 gives 0 and 1.5 gives 2. Faces take any region but 0
    // as one region, edges only 1. Face by face each cap brings four new points, 9 + 8 = 17; in
    // one region the two corners between the caps are shared, 9 + 6 = 15. Two edges add three
    // points when they share one, four when they do not.
    const Case cases[] = {
        {0.5f, ZGXSelectFace, {0, 1}, 12, 17},  // rounds to 0: face by face
        {1.0f, ZGXSelectFace, {0, 1}, 10, 15},  // one region
        {1.5f, ZGXSelectFace, {0, 1}, 10, 15},  // 2: still one region
        // Two border edges meeting at a corner: in one region their flaps
        // share the new point there.
        {1.0f, ZGXSelectEdge, {0, 3, 0, 0}, 6, 12},
        {1.5f, ZGXSelectEdge, {0, 3, 0, 0}, 6, 13},  // 2 is not 1: edge by edge
    };
    for (const auto& c : cases) {
        auto mesh = Square2x2();
        // Version 7 is below 200, yet the first case still extrudes face by face: the parameter
        // table path returns before the rule for old layers.
        ModifyArgs a = Args(mesh, c.type, c.selection, 7);
        // The extra 8 and 9 and the 3 in DataLongs must survive, as this class writes nothing
        // back.
        a.DataSingles = {0.5f, 0, c.region, 8, 9};
        a.DataLongs = {3};
        ASSERT_FALSE(Run("ExtrudeSix", a)) << c.region;
        EXPECT_EQ(mesh->GetFaceCount(), c.faces) << c.region << " " << c.type;
        EXPECT_EQ(mesh->GetPointCount(), c.points) << c.region << " " << c.type;
        EXPECT_EQ(a.DataSingles, (std::vector<float>{0.5f, 0, c.region, 8, 9}));
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{3});
        EXPECT_EQ(a.SelectionDataLongs, c.selection);
        EXPECT_TRUE(mesh->ModelCurrent());  // Crease and BuildRMData ran
        ExpectLoadsInModelTool(*mesh,
                               "six " + std::to_string(c.faces) + "-" + std::to_string(c.points));
    }
    // For a single face the region flag makes no difference: 4 + 4 points and 1 + 4 faces.
    for (float region : {0.0f, 1.0f}) {
        auto square = Rectangle(2, 2);
        ModifyArgs a = Args(square, ZGXSelectFace, {0});
        a.DataSingles = {0.5f, 0, region};
        ASSERT_FALSE(Run("ExtrudeSix", a));
        EXPECT_EQ(square->GetPointCount(), 8) << region;
        EXPECT_EQ(square->GetFaceCount(), 5) << region;
        // Z is checked with its sign: the rectangle is wound counter-clockwise seen from +z, so
        // the normal computed from its corners points up.
        for (const auto& p : CapPoints(*square)) EXPECT_FLOAT_EQ(p.Z, 0.5f) << region;
    }
}

TEST_F(ExtrudeTest, InsetByAQuarterOfTheFirstFacesMeanEdge) {
    struct Case {
        float w, h;
        Box2 cap;
    };
    // Edges of 2 have a mean of 2, and a quarter is 0.5. For 2 by 1 the mean is (2 + 1 + 2 + 1) /
    // 4 = 1.5, a quarter is 0.375, and the cap runs from 0.375 to 1.625 and from 0.375 to 0.625.
    const Case cases[] = {
        {2, 2, {0.5f, 0.5f, 1.5f, 1.5f}},
        {2, 1, {0.375f, 0.375f, 1.625f, 0.625f}},
    };
    for (const auto& c : cases) {
        for (int32_t version : {200, 100}) {
            auto mesh = Rectangle(c.w, c.h);
            ModifyArgs a = Args(mesh, ZGXSelectFace, {0}, version);
            // Inset takes its distance from the mesh, so this value must neither matter nor
            // change.
            a.DataSingles = {4};
            ASSERT_FALSE(Run("Inset", a));
            EXPECT_EQ(mesh->GetFaceCount(), 5);
            EXPECT_EQ(mesh->GetPointCount(), 8);
            const Box2 cap = Extent(CapPoints(*mesh));
            EXPECT_NEAR(cap.minX, c.cap.minX, 1e-5f);
            EXPECT_NEAR(cap.minY, c.cap.minY, 1e-5f);
            EXPECT_NEAR(cap.maxX, c.cap.maxX, 1e-5f);
            EXPECT_NEAR(cap.maxY, c.cap.maxY, 1e-5f);
            // The version does not alter the shape, only whether the model data is current
            // afterwards.
            EXPECT_EQ(mesh->ModelCurrent(), version == 200);
            EXPECT_EQ(a.DataSingles, std::vector<float>{4});
            ExpectLoadsInModelTool(*mesh, "inset");
        }
    }
}

}  // namespace
