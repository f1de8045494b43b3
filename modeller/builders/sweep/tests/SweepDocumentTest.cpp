#include <sweep/SweepDocument.h>

#include <buildercommon/BuilderDocument.h>
#include <buildercommon/WriteBack.h>
#include <buildercommon/testing/FakeMainRoles.h>
#include <com/Error.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/testing/SceneFixture.h>
#include <sweep/SweepEvaluation.h>
#include <sweep/frmSweep.h>
#include <util/VbNumber.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace sweep {
namespace {

SweepState ThreeAndTwo() {
    SweepState s;
    s.sweepType = kExtrude;
    s.ResetToDefaults();
    s.source.Append(1, 2, 0, false);
    s.source.Append(3, 4, 0, true);
    s.source.Append(5, 6, 0, false);
    s.path.Append(0, 0, 0, false);
    s.path.Append(0, 0, 10, false);
    s.scaleText = "150";
    s.rotateText = "1";
    return s;
}

class SweepDocumentTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Source) VALUES (1, 'Lathe Object', 1, 2)");
    }
    // The row in Edit, handed to `f`, then stored.
    template <class F>
    void EditRow(F f) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        rs->Edit();
        f(*rs);
        rs->Update();
        rs->Close();
    }
    template <class F>
    void ReadRow(F f) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        f(*rs);
        rs->Close();
    }
};

TEST_F(SweepDocumentTest, TheSourceFieldsStoreThePointsAndLoadBack) {
    const SweepState saved = ThreeAndTwo();
    EditRow([&](dao::Recordset& row) { WriteSweepFields(saved, row); });
    ReadRow([&](dao::Recordset& row) {
        EXPECT_EQ(row.Fields("SourceControlPoints")->FieldSize(), 61);
        EXPECT_EQ(row.Fields("SourceControlPointsSubPath")->FieldSize(), 21);
        EXPECT_EQ(row.Fields("SourceControlPointsType")->FieldSize(), 21);
        EXPECT_EQ(row.Collect("Source").AsLong(), 3);
        EXPECT_EQ(row.Collect("SourceCurveExtrudeScale").AsLong(), 150);
        EXPECT_TRUE(row.Collect("SourceCurveSurfaceTextureSideViewFileName").IsNull());
        SweepState loaded;
        loaded.sweepType = kExtrude;
        loaded.ResetToDefaults();
        const LoadedDocument result = ReadSweepRow(row, loaded);
        EXPECT_TRUE(result.valid);
        EXPECT_FALSE(result.sideView.has_value());
        EXPECT_EQ(loaded.source, saved.source);
        EXPECT_EQ(loaded.path, saved.path);
        EXPECT_EQ(loaded.scaleText, "150");
        EXPECT_EQ(loaded.rotateText, "1.0");
        EXPECT_EQ(loaded.quality, saved.quality);
        EXPECT_EQ(loaded.curveType, saved.curveType);
    });
}

// A German user's rotation is stored as its number and shown back with ",".
TEST_F(SweepDocumentTest, ARotationTypedWithACommaStoresItsNumber) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    for (const char* typed : {"0,5", "0.5"}) {
        SweepState saved = ThreeAndTwo();
        saved.rotateText = typed;
        EditRow([&](dao::Recordset& row) { WriteSweepFields(saved, row); });
        ReadRow([&](dao::Recordset& row) {
            EXPECT_EQ(row.Collect("SourceCurveSweepRotate").AsSingle(), 0.5f) << typed;
            SweepState loaded = ThreeAndTwo();
            ASSERT_TRUE(ReadSweepRow(row, loaded).valid);
            EXPECT_EQ(loaded.rotateText, "0,5");
        });
    }
    vb::SetUserLocale(QLocale::system());
}

TEST_F(SweepDocumentTest, ARowOfTheOtherTypeOrWithBadPointsLoadsNothing) {
    // The row is a lathe's (Source 2).
    SweepState extrude;
    extrude.sweepType = kExtrude;
    extrude.ResetToDefaults();
    extrude.source.Append(7, 7, 0, false);
    const SweepState before = extrude;
    ReadRow([&](dao::Recordset& row) { EXPECT_FALSE(ReadSweepRow(row, extrude).valid); });
    EXPECT_EQ(extrude.source, before.source);
    EXPECT_EQ(extrude.quality, before.quality);
    // A lathe reads it; its Null parameters keep the reset defaults.
    SweepState lathe;
    lathe.ResetToDefaults();
    ReadRow([&](dao::Recordset& row) { EXPECT_TRUE(ReadSweepRow(row, lathe).valid); });
    EXPECT_EQ(lathe.quality, 6);
    EXPECT_EQ(lathe.rotateText, "1");
    EXPECT_EQ(lathe.scaleText, "100");
    EXPECT_EQ(lathe.curveType, 2);
    // Points that do not fit their flags: nothing is read, not even the
    // parameters.
    EditRow([&](dao::Recordset& row) {
        row.SetCollect("SourceCurveQuality", dao::Value(9));
        row.SetCollect("SourceControlPoints", dao::Value(dao::Bytes(25, 0)));
        row.SetCollect("SourceControlPointsType", dao::Value(dao::Bytes(5, 0)));
    });
    ReadRow([&](dao::Recordset& row) { EXPECT_FALSE(ReadSweepRow(row, lathe).valid); });
    EXPECT_EQ(lathe.quality, 6);
}

TEST_F(SweepDocumentTest, SavingWritesTheFieldsAndReplacesTheGeometry) {
    auto scene = NewScene();
    scene::testing::TestHost host;
    buildercommon::testing::FakeMainRoles shell;
    scene->SetHost(&host);
    scene::HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    shell.views.activeMesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    shell.views.activeFrame = scene->colFrames().Item("110")->rmfFrame;

    SweepState state;
    state.ResetToDefaults();
    state.source.Append(10, 0, 0, false);
    state.source.Append(10, 10, 0, false);
    state.quality = 1;
    auto built = meshedit::SharedSceneGraph().CreateObject();
    buildercommon::WriteBack request;
    request.tree = &tree;
    request.roles = shell.Roles();
    request.buildForSave = [&] {
        BuildSweepObject(state, *built, true);
        return built;
    };
    request.writeFields = [&](dao::Recordset& row) { WriteSweepFields(state, row); };
    ASSERT_TRUE(buildercommon::SaveBuilderObject(*scene, request));
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(), 3);
    EXPECT_EQ(shell.UndoEntries(4), 1);
    EXPECT_EQ(shell.views.selects, 1);
    EXPECT_GE(shell.document.changesMarked, 1);
    ReadRow([&](dao::Recordset& row) {
        EXPECT_EQ(row.Collect("SourceCurveQuality").AsLong(), 1);
        EXPECT_EQ(row.Fields("SourceControlPoints")->FieldSize(), 25);
    });

    // A window opened without the main window's roles has nothing to write into.
    buildercommon::WriteBack orphan = request;
    orphan.roles = {};
    state.source.Append(20, 20, 0, false);
    EXPECT_THROW(buildercommon::SaveBuilderObject(*scene, orphan), com::Error);
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(), 3);
    EXPECT_EQ(shell.UndoEntries(4), 1);

    // Without its row the object keeps its geometry and nothing is stored.
    Exec("DELETE FROM Mesh WHERE ID = 1");
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(buildercommon::SaveBuilderObject(*scene, request));
    EXPECT_EQ(shell.views.activeMesh->GetFaceCount(), 3);
    EXPECT_EQ(shell.UndoEntries(4), 1);
    EXPECT_EQ(Messages().back(), buildercommon::kObjectRowMissing);
}

TEST_F(SweepDocumentTest, MovingTheObjectsGroupInThePreviewStoresItOthersAreIgnored) {
    static int argc = 1;
    static char name[] = "sweep_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    auto scene = NewScene();
    scene::testing::TestHost host;
    buildercommon::testing::FakeMainRoles shell;
    scene->SetHost(&host);
    scene::HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    shell.views.activeMesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    shell.views.activeFrame = scene->colFrames().Item("110")->rmfFrame;
    buildercommon::BuilderContext context;
    context.scene = scene.Get();
    context.tree = &tree;
    context.roles = shell.Roles();
    frmSweep window(context, kLathe);
    // A frame the scene does not keep as a group (a light's, say).
    auto stray = meshedit::SharedSceneGraph().CreateGroup(scene->rmfScene());
    stray->SetAppData(9960);
    window.Preview().SetActiveFrame(stray);
    emit window.Preview().evtActiveFrameMoved();
    EXPECT_FALSE(window.blnObjectChanged());
    // The object's own group is written at time 0.
    shell.views.activeFrame->SetPosition(scene->rmfScene(), 4, 0, 0);
    window.Preview().SetActiveFrame(shell.views.activeFrame);
    emit window.Preview().evtActiveFrameMoved();
    EXPECT_TRUE(window.blnObjectChanged());
    auto rs = db->OpenRecordset("SELECT PositionX FROM Frame WHERE ID = 1");
    EXPECT_FLOAT_EQ(rs->Collect("PositionX").AsSingle(), 4);
    rs->Close();
    window.SetblnObjectChanged(false);
}

}  // namespace
}  // namespace sweep
