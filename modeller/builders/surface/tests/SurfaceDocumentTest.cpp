/*
 * Tests how the surface model is stored in a Mesh row and read back. The fixture adds one row,
 * EditRow changes it, and Load passes it to ReadSurfaceRow. Tests of a round trip call Fresh
 * between writing and loading, so that the second model starts without the first one's state.
 * Other tests feed in old, damaged or empty rows, combine surfaces, or save into a scene.
 */
#include "SurfaceTestSupport.h"

#include <buildercommon/BuilderDocument.h>
#include <buildercommon/testing/FakeMainRoles.h>
#include <document/modDataBase.h>
#include <scene/HierarchyTree.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace surface::testing {
namespace {

class SurfaceDocumentTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Source) VALUES (1, 'Surface Object', 1, 4)");
    }
    // Works on the record the table opens at, which is the right one as long as Mesh holds a
    // single row. The change reaches the table only with Update.
    void EditRow(const std::function<void(dao::Recordset&)>& f) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->Edit();
        f(*rs);
        rs->Update();
        rs->Close();
    }
    bool Load() {
        bool loaded = false;
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        loaded = model->ReadSurfaceRow(*rs);
        rs->Close();
        return loaded;
    }
    // Null counts as 0, so an expected size of 0 means that the array was not stored.
    int32_t FieldSize(const char* name) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        const int32_t size = rs->Collect(name).IsNull() ? 0 : rs->Fields(name)->FieldSize();
        rs->Close();
        return size;
    }
    // The database row stays, so whatever Load finds afterwards must have come from it. The window
    // is replaced as well, which puts its quality, size text and image list back to their
    // defaults.
    void Fresh() {
        model.reset();
        window = FakeSurfaceWindow();
        Make();
    }
};

TEST_F(SurfaceDocumentTest, SurfacesSaveByOrderAndLoadIntoTheFirstSlots) {
    model->CreateSurface(3, 4, 0, 0, 0, 0);
    model->CreateSurface(4, 4, 0, 0, 0, 0);
    model->CreateSurface(4, 4, 0, 0, 0, 0);
    // Leaves slots 0 and 2 in use, with a gap the save has to step over.
    model->DeleteSurface(1);
    std::vector<std::pair<ZGXVector, float>> saved;
    int32_t k = 0;
    for (int32_t s : {0, 2}) {
        // k runs on across both surfaces, so each point gets its own position and weight, and a
        // mix-up between surfaces would show. The weights are multiples of 1/8, which a float
        // holds exactly, so they can be compared with EXPECT_EQ later.
        for (int32_t n = 0; n < model->lngSurfaceRows[size_t(s)] * 4; ++n, ++k) {
            model->SetControlPointPlacer(s, n, float(k), float(k) / 3, -float(k));
            model->SetControlPointWeight(s, n, 1.0f + float(k) / 8);
            saved.push_back({At(s, n), 1.0f + float(k) / 8});
        }
    }
    window.sizeText = "2";
    window.quality = 7;
    model->lngCurveType = 0;
    model->strSideViewImage = "side.bmp";
    model->rmfSurfaceFrame->SetPosition(model->rmfBuilderScene, 1, 2, 3);
    EditRow([&](dao::Recordset& row) { model->WriteSurfaceFields(row); });
    // The 3 x 4 and 4 x 4 surfaces have 12 + 16 = 28 points. At 12 bytes a position that is 336,
    // and at 4 bytes a weight 112, each with one byte more. The two row counts take 8 + 1.
    EXPECT_EQ(FieldSize("SourceControlPoints"), 337);
    EXPECT_EQ(FieldSize("SourceControlPointsWeight"), 113);
    EXPECT_EQ(FieldSize("SourceCurveSurfaceRows"), 9);
    EXPECT_EQ(FieldSize("SourceCurveSurfaceColumns"), 9);
    EXPECT_EQ(FieldSize("SourceCurveSurfaceTextureTopViewFileName"), 0);

    Fresh();
    ASSERT_TRUE(Load());
    EXPECT_EQ(model->lngSurfaceCount, 2);
    // The surface from slot 2 now sits in slot 1: loading closes the gap.
    EXPECT_EQ(model->lngSurfaceRows, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(model->lngSurfaceColumns, (std::vector<int32_t>{4, 4}));
    k = 0;
    for (int32_t s : {0, 1}) {
        for (int32_t n = 0; n < model->lngSurfaceRows[size_t(s)] * 4; ++n, ++k) {
            EXPECT_TRUE(Same(At(s, n), saved[size_t(k)].first)) << s << " " << n;
            EXPECT_EQ(model->Point(s, n).sngWeight, saved[size_t(k)].second);
        }
    }
    EXPECT_EQ(window.sizeText, "2");
    EXPECT_EQ(window.quality, 7);
    EXPECT_EQ(window.curveIndex, 0);
    EXPECT_EQ(model->lngCurveType, 0);
    EXPECT_EQ(model->strSideViewImage, "side.bmp");
    // Only the side image was named before saving, so the empty names must not lead to a call.
    ASSERT_EQ(window.images.size(), 1u);
    EXPECT_EQ(window.images[0].first, ViewImage::Side);
    ZGXVector position;
    model->rmfSurfaceFrame->GetPosition(model->rmfBuilderScene, position);
    EXPECT_TRUE(Same(position, {1, 2, 3}));
}

TEST_F(SurfaceDocumentTest, OlderDocumentsAndNullFieldsTakeTheDefaults) {
    std::vector<document::ZGXVector> points(32);
    for (size_t i = 0; i < points.size(); ++i) points[i] = {float(i), 0, 0};
    // Only the points are stored. With no row or column counts, the 32 points have to be read as
    // two 4 x 4 surfaces.
    EditRow([&](dao::Recordset& row) {
        modDataBase::PutVectorsChunk(points, *row.Fields("SourceControlPoints"));
    });
    ASSERT_TRUE(Load());
    EXPECT_EQ(model->lngSurfaceRows, (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(model->lngSurfaceColumns, (std::vector<int32_t>{4, 4}));
    // Surface 1 starts at point 16, so its point 15 is number 31 in the stored array, whose x is
    // its own index.
    EXPECT_EQ(At(1, 15).x, 31.0f);
    for (const auto& p : model->colControlPoints) EXPECT_EQ(p->sngWeight, 1.0f);
    EXPECT_EQ(window.quality, 2);
    EXPECT_EQ(window.sizeText, "1");
    EXPECT_EQ(model->lngCurveType, 2);
    ZGXVector position, direction, up;
    model->rmfSurfaceFrame->GetPosition(model->rmfBuilderScene, position);
    model->rmfSurfaceFrame->GetOrientation(model->rmfBuilderScene, direction, up);
    EXPECT_TRUE(Same(position, {4, 5, 5}));
    EXPECT_NEAR(direction.x, -1, 1e-6);
    EXPECT_NEAR(up.Y, 1, 1e-6);
}

TEST_F(SurfaceDocumentTest, UnsoundDocumentsLoadNothing) {
    auto vectors = [](size_t n) {
        return std::vector<document::ZGXVector>(n, document::ZGXVector{1, 2, 3});
    };
    using Row = dao::Recordset;
    // The element type picks the writer: vectors, singles, or longs for the rest.
    auto put = [](Row& row, const char* name, auto values) {
        using T = typename decltype(values)::value_type;
        if constexpr (std::is_same_v<T, document::ZGXVector>)
            modDataBase::PutVectorsChunk(values, *row.Fields(name));
        else if constexpr (std::is_same_v<T, float>)
            modDataBase::PutSinglesChunk(values, *row.Fields(name));
        else
            modDataBase::PutLongsChunk(values, *row.Fields(name));
    };
    auto grid = [&](Row& row, std::vector<int32_t> r, std::vector<int32_t> c) {
        put(row, "SourceCurveSurfaceRows", r);
        put(row, "SourceCurveSurfaceColumns", c);
    };
    // Each case breaks one rule and keeps the others. The 2 x 4 grid matches its 8 points and 4 x
    // 2501 its 10004, so the sizes add up and the load must fail on the side or the point limit
    // alone.
    const std::vector<std::function<void(Row&)>> cases = {
        // sizes that do not add up to the points
        [&](Row& row) {
            // Two 4 x 4 surfaces need 32 points, and only 16 are stored.
            put(row, "SourceControlPoints", vectors(16)), grid(row, {4, 4}, {4, 4});
        },
        // a side under 3
        [&](Row& row) { put(row, "SourceControlPoints", vectors(8)), grid(row, {2}, {4}); },
        // more than 10000 points in one surface
        [&](Row& row) { put(row, "SourceControlPoints", vectors(10004)), grid(row, {4}, {2501}); },
        // more surfaces than slots
        [&](Row& row) {
            // The point count fits the 2147 surfaces, which leaves their number as the only thing
            // wrong.
            put(row, "SourceControlPoints", vectors(16 * 2147));
            grid(row, std::vector<int32_t>(2147, 4), std::vector<int32_t>(2147, 4));
        },
        // an older document that is not whole 4 x 4 surfaces
        [&](Row& row) { put(row, "SourceControlPoints", vectors(20)); },
        // weights of another count
        [&](Row& row) {
            put(row, "SourceControlPoints", vectors(16)), grid(row, {4}, {4});
            put(row, "SourceControlPointsWeight", std::vector<float>(15, 1.0f));
        },
        // numbers that are not finite
        [&](Row& row) {
            put(row, "SourceControlPoints", vectors(16)), grid(row, {4}, {4});
            put(row, "SourceControlPointsWeight", std::vector<float>(16, NAN));
        },
        [&](Row& row) {
            auto v = vectors(16);
            // One bad coordinate in one point is enough to refuse the whole document.
            v[3].y = INFINITY;
            put(row, "SourceControlPoints", v), grid(row, {4}, {4});
        },
        [&](Row& row) { row.SetCollect("SourceCurveSurfaceFramePositionX", dao::Value(INFINITY)); },
        // a field cut short
        [&](Row& row) { row.SetCollect("SourceControlPoints", dao::Value(dao::Bytes(30, 0))); },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Every case gets a new row, so no field written by an earlier case remains.
        Exec("DELETE FROM Mesh");
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Source) VALUES (1, 'Surface Object', 1, 4)");
        EditRow([&](Row& row) {
            // A valid quality of 9 goes in beside the bad data. The window still showing 2
            // afterwards proves that nothing from a refused row is applied, not even its sound
            // fields.
            row.SetCollect("SourceCurveQuality", dao::Value(9));
            cases[i](row);
        });
        // The answer is queued before Load, which puts up a message when it refuses the row.
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_FALSE(Load()) << i;
        EXPECT_EQ(Messages().back(), buildercommon::kInvalidFile);
        EXPECT_EQ(model->lngSurfaceCount, 0) << i;
        EXPECT_EQ(model->colControlPoints.Count(), 0);
        EXPECT_EQ(window.quality, 2) << i;
    }
}

TEST_F(SurfaceDocumentTest, HiddenSurfacesSaveSolidAndStayHidden) {
    Square(0, 0);
    Square(1, 0);
    window.SetButtonDown("RenderHide", true);
    model->RebuildAllSurfaces();
    // Confirms that hiding really empties the mesh. Otherwise the check on the combined object
    // would prove nothing.
    ASSERT_EQ(model->colSurfaceMeshes.at(0)->GetFaceCount(), 0);
    auto combined = model->CombineSurfaces();
    EXPECT_GT(combined->GetFaceCount(), 0);
    EXPECT_EQ(combined->GetAppData(), 11);
    // Combining must leave the buttons and the hidden meshes as they were, although its own result
    // has faces.
    EXPECT_TRUE(window.buttons["RenderHide"]);
    EXPECT_FALSE(window.buttons["RenderSolid"]);
    EXPECT_EQ(model->colSurfaceMeshes.at(0)->GetFaceCount(), 0);
    // The shared edge's points are one in the combined object.
    const int32_t count = combined->GetPointCount();
    // The surfaces are shown again to get the point count of one visible mesh. Merely putting both
    // side by side would give 2 * each, so a smaller count shows that the points on the shared
    // edge were joined.
    window.SetButtonDown("RenderSolid", true);
    model->RebuildAllSurfaces();
    const int32_t each = model->colSurfaceMeshes.at(0)->GetPointCount();
    EXPECT_LT(count, 2 * each);
}

TEST_F(SurfaceDocumentTest, SavingStoresTheSourceAndReplacesTheObject) {
    auto scene = NewScene();
    scene::testing::TestHost host;
    buildercommon::testing::FakeMainRoles shell;
    scene->SetHost(&host);
    scene::HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    // The saved object takes the place of the active mesh, so the shell is given one from the
    // loaded scene together with its frame.
    shell.views.activeMesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    shell.views.activeFrame = scene->colFrames().Item("110")->rmfFrame;
    Square(0, 0);
    // Set by hand so that the check after saving can see it cleared.
    window.objectChanged = true;
    ASSERT_TRUE(model->SaveSurfaceObject(*scene, &tree, shell.Roles()));
    EXPECT_FALSE(window.objectChanged);
    EXPECT_EQ(shell.UndoEntries(4), 1);
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(),
              model->colSurfaceMeshes.at(0)->GetFaceCount());
    // One surface of 16 points at 12 bytes each, and the one extra byte: 193.
    EXPECT_EQ(FieldSize("SourceControlPoints"), 16 * 12 + 1);
    auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
    EXPECT_EQ(rs->Collect("Source").AsLong(), 4);
    rs->Close();
}

TEST_F(SurfaceDocumentTest, AnEmptyBuilderSavesNullArrays) {
    EditRow([&](dao::Recordset& row) { model->WriteSurfaceFields(row); });
    EXPECT_EQ(FieldSize("SourceControlPoints"), 0);
    EXPECT_EQ(FieldSize("SourceCurveSurfaceRows"), 0);
    // A row without points is valid: Load succeeds and gives no surfaces, unlike the refused rows
    // above, where it returns false.
    ASSERT_TRUE(Load());
    EXPECT_EQ(model->lngSurfaceCount, 0);
}

}  // namespace
}  // namespace surface::testing
