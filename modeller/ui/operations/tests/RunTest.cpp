/*
 * Runs operations from palette buttons on real meshes and checks the traces they leave: moved
 * points, a recorded layer, an undo step, progress, the new selection and a completion setting.
 * That setting reads 1 after a finished run, a declined one or one without a result, and 0 when a
 * run breaks off. The later tests cover the material numbers and pictures prepared for a run, and
 * the rebuilding of scene textures afterwards. They work on the same loaded palette, because
 * operations are looked up through its buttons.
 */
#include "OperationsFixture.h"

#include <ZintraSG/ZintraFace2.h>
#include <com/testing/TempDir.h>
#include <scene/LayerStore.h>
#include <scene/OperationQueries.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modOperationApply.h>
#include <util/AppSettings.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QImage>
#include <QToolButton>

#include <array>

namespace operations::testing {
namespace {

class RunTest : public OperationsTest {
protected:
    // Form_Load fills the palette, so without it Button would find no operation by name.
    void SetUp() override {
        OperationsTest::SetUp();
        panel->Form_Load();
    }
    // The points are copied out by value, so a list taken before a run is unaffected by it.
    // Comparisons are exact, with no tolerance.
    static std::vector<std::array<float, 3>> Points(ZintraSG::ZintraObject2& mesh) {
        int32_t count = mesh.GetPointCount();
        std::vector<ZintraSG::ZGXVector> points;
        mesh.GetPoints(0, count, points);
        std::vector<std::array<float, 3>> out;
        for (const auto& p : points) out.push_back({p.x, p.Y, p.Z});
        return out;
    }
    std::string Complete() { return Setting("Application", kOperationCompleteKey); }
};

TEST_F(RunTest, RememberedParametersRunAndAreRecordedUnderOneUndoStep) {
    auto mesh = AddMesh(1, 10);
    const auto before = Points(*mesh);
    host.compatibility = 1;
    panel->RunOperation(Button("Params"));

    const auto recorded = Layers(1);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].source, "Params");
    EXPECT_EQ(recorded[0].layerClass, 4);
    // These are the remembered parameters. The first is the shift in x, which the next check finds
    // again in the mesh as before + 2.5.
    EXPECT_EQ(recorded[0].singles, (std::vector<float>{2.5f, 1}));
    EXPECT_EQ(Points(*mesh)[0][0], before[0][0] + 2.5f);
    ASSERT_EQ(layers->undoIDs.size(), 1u);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.size, 3);
    // All three announced steps are taken. A run without a result must reach three as well, so
    // that the progress display finishes.
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(Complete(), "1");
    // The views are switched to the software device around the run.
    EXPECT_EQ(host.software, 1);
    EXPECT_EQ(host.restored, 1);
    EXPECT_EQ(host.selects, 1);
    EXPECT_EQ(host.active, mesh);
    EXPECT_EQ(tips, (std::vector<std::string>{
                        "Many operations have options that can be adjusted using the Object "
                        "Layers Panel."}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunTest, NoResultLeavesTheMeshAndWritesNothing) {
    // A plug-in that fails in Modify, and one that cannot be created (gone
    // since the palette was built).
    for (const char* name : {"Failing", "Absent"}) {
        // Each name gets a mesh of its own, so a layer written in the first round could not be
        // mistaken for one of the second.
        auto mesh = AddMesh(name[0] == 'F' ? 1 : 2, 10);
        const auto before = Points(*mesh);
        // Progress and undo ids add up over runs, so they are cleared for each round.
        progress = {};
        layers->undoIDs.clear();
        int16_t button = Button(name);
        if (button < 0) {
            // An operation that cannot be created has no button, so the one for Mover is borrowed.
            // The run takes its name from the tag, here "4Absent": the class digit, then the name.
            button = Button("Mover");
            panel->cmdOperation[button]->setProperty("Tag", QString("4") + name);
        }
        panel->RunOperation(button);
        EXPECT_EQ(Points(*mesh), before) << name;
        // The mesh's application data divided by 100 gives the id under which its layers are
        // stored.
        EXPECT_TRUE(Layers(mesh->GetAppData() / 100).empty()) << name;
        EXPECT_TRUE(layers->undoIDs.empty()) << name;
        EXPECT_EQ(progress.steps, 3) << name;
        EXPECT_EQ(progress.ends, 1) << name;
        EXPECT_EQ(Complete(), "1") << name;
        EXPECT_EQ(host.selects, 0) << name;
    }
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(RunTest, ARunCutShortLeavesTheCrashFlag) {
    AddMesh(1, 10);
    host.scene = nullptr;
    panel->RunOperation(Button("Mover"));
    // The flag goes to 0 before the work and back to 1 only at the end, so an interrupted run
    // leaves 0 behind.
    EXPECT_EQ(Complete(), "0");
    EXPECT_EQ(errors.size(), 1u);
    // The failure comes before the progress display opens, so there is nothing to close.
    EXPECT_EQ(progress.starts, 0);
}

TEST_F(RunTest, AStepThatFailsAgainAfterResumeIsReportedAsFatal) {
    AddMesh(1, 10);
    host.scene = nullptr;
    std::vector<bool> fatal;
    util::SetApplicationErrorHandler([&](const com::Error&, const std::string&, bool f, bool) {
        fatal.push_back(f);
        // The handler answers both reports with resume. The first failure is reported as not fatal
        // and the step is tried again; the second is fatal and ends the run despite the same
        // answer.
        return int32_t(util::ZGXResume);
    });
    panel->RunOperation(Button("Mover"));
    EXPECT_EQ(fatal, (std::vector<bool>{false, true}));
    EXPECT_EQ(Complete(), "0");
}

TEST_F(RunTest, NewFacesBecomeTheFaceSelection) {
    auto mesh = AddMesh(1, 10);
    host.tool = "SelectFace";
    panel->RunOperation(Button("Marker"));
    // A reference, so the checks after the second run see the selection as it is then.
    const ZintraSG::ZGXSelection& s = host.selection;
    EXPECT_EQ(s.SelectionType, ZintraSG::ZGXSelectFace);
    EXPECT_EQ(s.ActiveMeshID, mesh->GetAppData());
    EXPECT_EQ(std::vector<int32_t>(s.ActiveFaces.begin(), s.ActiveFaces.end()),
              (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(s.ActiveFacesCount, 2);
    EXPECT_GT(s.AffectedPointsCount, 0);
    // The marker colour has to be gone after the run. If it stayed on faces 0 and 2, a later run
    // could take them for new ones.
    for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(f, face);
        EXPECT_NE(uint32_t(face->GetColor()), kNewFaceMarker) << f;
    }
    EXPECT_EQ(host.viewSelections, 1);

    // Without new faces the selection is the object.
    panel->RunOperation(Button("Mover"));
    EXPECT_EQ(s.SelectionType, ZintraSG::ZGXSelectObject);
    EXPECT_EQ(s.ActiveFacesCount, 0);
    EXPECT_EQ(s.ActiveMeshID, mesh->GetAppData());
}

TEST_F(RunTest, DecliningTheCompactQuestionChangesNothing) {
    auto mesh = AddMesh(1, 10);
    scene::modDataBase::NewLayer compact;
    compact.OperationName = "SysCompact";
    compact.Version = 100;
    compact.Class = 2;
    // The compact layer is added and applied first, so the mesh already has its compacted shape
    // when the points are noted below.
    auto run = scene::modDataBase::SceneRunContext(*scene, nullptr, host.activeFrame);
    scene::modDataBase::AddLayer(*scene, run, *mesh, 0, 0, compact);
    scene::modDataBase::ReapplyLayers(*scene, run, 0, 0, *mesh, 0, false, false, false);
    // Set after the reapply, so that this is the state the run meets and asks about.
    Exec("UPDATE Mesh SET ActiveModellingState = 0 WHERE ID = 1");
    const auto before = Points(*mesh);
    // The answer must be waiting before the run starts, since the question comes up inside
    // RunOperation.
    prompts->AnswerMsgBox(win::vbNo);
    panel->RunOperation(Button("Mover"));
    ASSERT_EQ(Messages(), (std::vector<std::string>{scene::modDataBase::kConfirmReapply}));
    EXPECT_EQ(Layers(1).size(), 1u);
    EXPECT_EQ(Points(*mesh), before);
    EXPECT_EQ(progress.starts, 0);
    // Declining is a proper end, not a crash, so the flag still returns to 1.
    EXPECT_EQ(Complete(), "1");
}

TEST_F(RunTest, TheLayerRecordsTheSelectionAsTheOperationSawIt) {
    struct Case {
        const char* name;
        ZintraSG::ZGXSelectionType type;
        std::vector<int32_t> faces, affected, edgeFaces, edgeCorners, stored;
    };
    // What is stored depends on the type. Faces keep their order. Points store the affected
    // points, not the active ones. Edges alternate face and corner: faces 5, 3 with corners 2, 0
    // become 5, 2, 3, 0.
    const Case cases[] = {
        {"faces", ZintraSG::ZGXSelectFace, {4, 1}, {}, {}, {}, {4, 1}},
        {"points", ZintraSG::ZGXSelectPoint, {}, {1, 9, 17}, {}, {}, {1, 9, 17}},
        {"edges", ZintraSG::ZGXSelectEdge, {}, {}, {5, 3}, {2, 0}, {5, 2, 3, 0}},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        AddMesh(id, 10);
        ZintraSG::ZGXSelection& s = host.selection;
        // The run before this one leaves its own selection behind, so each case starts from an
        // empty one.
        s = {};
        s.SelectionType = c.type;
        s.ActiveFaces = c.faces;
        s.ActiveFacesCount = int32_t(c.faces.size());
        // Active point 1 is present in every case. The points case must still store 1, 9, 17,
        // which shows that the affected list is the one used.
        s.ActivePoints = {1};
        s.ActivePointsCount = 1;
        s.AffectedPoints = c.affected;
        s.AffectedPointsCount = int32_t(c.affected.size());
        s.ActiveEdgesFaces = c.edgeFaces;
        s.ActiveEdgesPoints = c.edgeCorners;
        // An edge is one face plus one corner, so the count is the length of one list, 2 here and
        // not 4.
        s.ActiveEdgesCount = int32_t(c.edgeFaces.size());
        panel->RunOperation(Button("Mover"));
        const auto recorded = Layers(id);
        ASSERT_EQ(recorded.size(), 1u) << c.name;
        EXPECT_EQ(recorded[0].selectionType, c.type) << c.name;
        EXPECT_EQ(recorded[0].selection, c.stored) << c.name;
        ++id;
    }
}

TEST_F(RunTest, ThePanelRunsByOperationName) {
    auto mesh = AddMesh(1, 10);
    modOperationApply::RunPanelOperation("Mover");
    ASSERT_EQ(Layers(1).size(), 1u);
    EXPECT_EQ(Layers(1)[0].source, "Mover");
    // An unknown name is passed over without a new layer.
    modOperationApply::RunPanelOperation("Nothing");
    EXPECT_EQ(Layers(1).size(), 1u);
}

TEST_F(RunTest, RightButtonOpensParametersOrTheOptions) {
    panel->cmdOperation_MouseDown(Button("Params"), 1);
    EXPECT_TRUE(host.parameterDialogs.empty());
    panel->cmdOperation_MouseDown(Button("Params"), 2);
    // Only Params shows up in the dialog list: Mover has no parameters and takes the other route.
    panel->cmdOperation_MouseDown(Button("Mover"), 2);
    EXPECT_EQ(host.parameterDialogs, (std::vector<std::string>{"Params"}));
    EXPECT_TRUE(errors.empty());
}

// ---- material data ----

class MaterialTest : public RunTest {
protected:
    // The picture must exist on disk before a test prepares material data, because a texture is
    // made from it.
    void SetUp() override {
        RunTest::SetUp();
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(0xff8040c0u);
        userTexture = (dir.path() / "Wood.bmp").string();
        ASSERT_TRUE(picture.save(QString::fromStdString(userTexture), "BMP"));
        shell.material.texture = userTexture;
    }
    std::string userTexture;
};

TEST_F(MaterialTest, UnwrapGetsTheContinuityMapUnderTheUsersName) {
    MaterialData data;
    panel->PrepareMaterialData("UnWrapTwo", data);
    ASSERT_EQ(data.DataLongs.size(), 14u);
    EXPECT_EQ(data.DataLongs, (std::vector<int32_t>{1, 2, 3, 60, 20, 0, 0, 1, 0, 5, 0, 7, 8, 0}));
    // The size is settled first, because index 45 is read below.
    ASSERT_EQ(data.DataSingles.size(), 46u);
    EXPECT_EQ(data.DataSingles[5], 0.0f);
    EXPECT_EQ(data.DataSingles[6], 0.5f);
    EXPECT_EQ(data.DataSingles[45], 0.5f);
    // The file recorded is the continuity map, while the texture object still answers with the
    // user's file name. RefreshUnwrappedTextures is later given this texture to find the scene
    // texture to rebuild.
    EXPECT_EQ(data.TextureFile, std::string(ZINTRA_BIN_DIR) + "/System/ContinuityMap.bmp");
    EXPECT_EQ(data.OverlayFile, "");
    EXPECT_EQ(data.BumpMapFile, "");
    EXPECT_EQ(data.AlphaMapFile, "");
    EXPECT_EQ(data.OverlayTransparency, 25);
    ASSERT_TRUE(data.Texture);
    std::string name;
    data.Texture->GetFileName(name);
    EXPECT_EQ(name, userTexture);
}

TEST_F(MaterialTest, OtherMaterialOperationsGetTheEditorsValues) {
    // SetUp wrote only the wood picture, so the other three map names are cleared before textures
    // are made.
    shell.material.overlay = shell.material.bumpMap = shell.material.alphaMap = "";
    MaterialData data;
    panel->PrepareMaterialData("Paint", data);
    EXPECT_EQ(data.DataLongs, shell.material.longs);
    EXPECT_EQ(data.TextureFile, userTexture);
    EXPECT_TRUE(data.Texture);
    // Other classes get no material data at all.
    auto mesh = AddMesh(1, 10);
    panel->RunOperation(Button("Mover"));
    ASSERT_EQ(Layers(1).size(), 1u);
    EXPECT_TRUE(Layers(1)[0].longs.empty());
}

TEST_F(MaterialTest, RefreshRebuildsTheFirstTextureOfTheFileInAnyFolderAndCase) {
    shell.material.overlay = shell.material.bumpMap = shell.material.alphaMap = "";
    auto mesh = AddMesh(1, 10);
    // A scene texture with the user's file as its bump map, under another
    // folder and letter case; a face wears it.
    com::testing::TempDir other{"operations-other"};
    // The copy differs from the user's path in folder and letter case; only the bare file name
    // agrees.
    const std::string copy = (other.path() / "WOOD.BMP").string();
    ASSERT_TRUE(
        QImage(QString::fromStdString(userTexture)).save(QString::fromStdString(copy), "BMP"));
    auto old = scene->GetTexture(userTexture, "", 0, copy, "");
    ASSERT_TRUE(old);
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(3, face);
    face->SetTexture(old);

    MaterialData data;
    // The refresh works from the texture prepared here, so this call has to come first.
    panel->PrepareMaterialData("UnWrapTwo", data);
    EXPECT_TRUE(panel->RefreshUnwrappedTextures(data.Texture));
    EXPECT_EQ(host.materialFiles, (std::vector<std::string>{userTexture}));
    // The collection is keyed by the texture's application data written as text.
    auto record = scene->colTextures().Item(std::to_string(old->GetAppData()));
    ASSERT_TRUE(record);
    EXPECT_NE(record->rmtTexture, old);
    // The texture object is new but keeps the old number, so a lookup by that number still finds
    // it.
    EXPECT_EQ(record->rmtTexture->GetAppData(), old->GetAppData());
    // Faces hand out a new wrapper of the engine's texture each time.
    mesh->GetFace(3, face);
    EXPECT_EQ(face->GetTexture()->RMTexture(), record->rmtTexture->RMTexture());
}

}  // namespace
}  // namespace operations::testing
