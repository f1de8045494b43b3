/*
 * Checks the window's methods that act on scene items: selecting, shadow and hidden status,
 * joints, the camera, group undo and writing an object to a document of its own. Items are found
 * by code, id * 100 + kind, and the fixture adds rows before the scene is opened so that they are
 * loaded with it. Calls go to the window, and the results are read from the scene's records, its
 * database, the recording shell and the scene host. The counts in shell and host run on within a
 * test, so later checks build on earlier calls.
 */
#include "ViewsTestSupport.h"

#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <win/Files.h>

#include <filesystem>

#include <set>

namespace {

using editviews::ShellCommand;
using editviews_testing::RecordingShell;
using editviews_testing::ViewsSceneTest;

class ViewMethodsTest : public ViewsSceneTest {
protected:
    void SetUp() override {
        ViewsSceneTest::SetUp();
        // A group with two objects and two bones: one free, one that deforms
        // the first object.
        AddFrame(7, 1, 1, 2, 3);
        Exec(
            "INSERT INTO Mesh (ID, Name, FrameID, ShowShadow) VALUES (1, 'Box', 7, 0), (2, "
            "'Plain', 7, 0)");
        // Group 12 with three objects, for the group undo.
        AddFrame(12, 1);
        Exec(
            "INSERT INTO Mesh (ID, Name, FrameID) VALUES (5, 'A', 12), (6, 'B', 12), (8, 'C', 12)");
        const std::string columns =
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, Extent, "
            "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
            "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
            "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES ";
        // Bone 1 has no MeshID and deforms nothing, while bone 2 below names object 1. Their codes
        // are 116 and 216.
        Exec(columns + "(1, 'Free', 7, NULL, 0, 2, 0.5, 1.5, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
        Exec(columns + "(2, 'Bound', 7, 1, 0, 2, 0.5, 1.5, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
        // The scene is opened last, so that the groups, objects and bones inserted above are
        // loaded into its records.
        Open(&tree);
    }
    // Group and object are held in named variables because SelectObject takes them by reference.
    void Select(const std::string& code, int32_t frameID) {
        auto frame = Group(frameID);
        auto mesh = Mesh(code);
        window->SelectObject(frame, mesh);
    }

    scene::HierarchyTree tree;
};

TEST_F(ViewMethodsTest, SelectionEnablesTheCommandsOfTheItemKind) {
    using C = ShellCommand;
    struct Case {
        const char* what;
        const char* code;
        int32_t frame;
        std::set<ShellCommand> enabled;
    };
    // The default document: camera 280 in group 2, ambient 160 in 3,
    // directional 263 in 4, point 461 in 6.
    const Case cases[] = {
        {"ambient light", "160", 3, {}},
        {"camera", "280", 2, {C::TrackObject, C::ResetFrameOrientation, C::GroupObjects}},
        {"point light", "461", 6, {C::Cut, C::Copy, C::Delete, C::GroupObjects}},
        {"directional light",
         "263",
         4,
         {C::Cut, C::Copy, C::Delete, C::TrackObject, C::ResetFrameOrientation}},
        {"object",
         "211",
         7,
         {C::Cut, C::Copy, C::Delete, C::TrackObject, C::ResetFrameOrientation, C::GroupObjects}},
        {"skinned object",
         "111",
         7,
         {C::Cut, C::Copy, C::Delete, C::TrackObject, C::ResetFrameOrientation, C::GroupObjects,
          C::Relax}},
    };
    for (const Case& c : cases) {
        // The shell collects what gets enabled, so the set is emptied for each case. Otherwise
        // commands of the previous item would be counted for this one.
        shell.enabled.clear();
        // A face selection is cleared first: Cut and Copy still apply.
        shell.udtActiveSelection().SelectionType = ZintraSG::ZGXSelectFace;
        Select(c.code, c.frame);
        EXPECT_EQ(shell.enabled, c.enabled) << c.what;
        EXPECT_EQ(window->plexeView(0).ActiveMeshBuilder().Get(), Mesh(c.code).Get()) << c.what;
        EXPECT_EQ(shell.udtActiveSelection().SelectionType, ZintraSG::ZGXSelectObject) << c.what;
    }
    EXPECT_EQ(shell.layerLoads, 1);
    // The field shows the last selection, object 111. Its row was inserted without geometry, so
    // all three sizes are zero.
    EXPECT_EQ(shell.misc, " Dimensions: 0.000 x 0.000 x 0.000");
}

TEST_F(ViewMethodsTest, SelectingABoneShowsWhetherItDeformsASkin) {
    Select("216", 7);
    EXPECT_EQ(shell.skin, std::optional<bool>(true));
    Select("116", 7);
    EXPECT_EQ(shell.skin, std::optional<bool>(false));
}

// An item whose record went missing is skipped by the readers, not a crash.
TEST_F(ViewMethodsTest, ABoneOrLightWithoutItsRecordIsSkipped) {
    // Fetched before the loop takes the light's record away, for the shadow check at the end.
    auto light = Mesh("461");
    for (const char* code : {"216", "461"}) {
        SCOPED_TRACE(code);
        auto mesh = Mesh(code);
        auto frame = Group(7);
        // Only the record goes. The object stays in the scene and can still be selected, which is
        // the state the readers have to cope with.
        if (std::string(code) == "216")
            scene->colSkeletal().Remove(code);
        else
            scene->colLights().Remove(code);
        window->SelectObject(frame, mesh);
        // Without a record an item counts as visible, and trying to hide it does nothing worse
        // than having no effect on this test.
        EXPECT_EQ(window->blnGetHiddenStatus(mesh), std::optional<bool>(false));
        EXPECT_NO_THROW(window->SetHiddenStatus(mesh, frame, true));
    }
    EXPECT_EQ(shell.skin, std::optional<bool>(false));
    // The result is an optional without a value, which is not the same as a status of 0.
    EXPECT_FALSE(window->lngGetShadowStatus(light));
}

TEST_F(ViewMethodsTest, SelectingNothingEmptiesTheSecondField) {
    // Both references are left empty, which stands for a click on nothing. No command may be
    // enabled by it.
    ZintraEditport::GroupRef frame;
    ZintraEditport::ObjectRef mesh;
    window->SelectObject(frame, mesh);
    EXPECT_EQ(shell.misc, "");
    EXPECT_TRUE(shell.enabled.empty());
    EXPECT_EQ(shell.releases, 1);
}

TEST_F(ViewMethodsTest, CameraViewsFollowTheAnimationCamera) {
    com::Ref<scene::clsCamera> camera = scene->colCameras().Item(1);
    camera->sngFieldOfView = 0.75f;
    for (int v = 0; v < frmViewMulti::kViewCount; ++v) {
        // View 4 is orthographic, and views 1 and 2 look through the animation camera. The field
        // of view of 0.3 is a marker that shows which views get a new one.
        window->plexeView(v).SetProjectionType(v == 4 ? 1 : 0);
        window->plexeView(v).SetFieldOfView(0.3f);
        window->plexeView(v).SetUseAnimationCamera(v == 1 || v == 2);
    }
    window->plexeView(2).SetCameraPosition(9, 9, 9);
    // The first argument names the view that moved the camera and is to be skipped. View 1 takes
    // the camera's place and its 0.75, view 0 gets the usual 0.5, and view 4 keeps the marker.
    window->UpdateCameraPositions(2, false);
    float x = 0, y = 0, z = 0;
    window->plexeView(1).GetCameraPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 5);  // the camera group's place in the default document
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FLOAT_EQ(z, 0);
    EXPECT_FLOAT_EQ(window->plexeView(1).FieldOfView(), 0.75f);
    window->plexeView(2).GetCameraPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 9);  // the view that moved the camera is left alone
    EXPECT_FLOAT_EQ(window->plexeView(0).FieldOfView(), 0.5f);
    EXPECT_FLOAT_EQ(window->plexeView(4).FieldOfView(), 0.3f);  // orthographic
    EXPECT_EQ(sceneHost.sceneChanged, 1);

    // No view through the camera: nothing is marked changed.
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        window->plexeView(v).SetUseAnimationCamera(false);
    // With -1 no view is skipped. View 2 has left the animation camera and now gets the 0.5 of an
    // ordinary perspective view, but since no view shows the camera, the scene is not marked
    // changed again.
    window->UpdateCameraPositions(-1, true);
    EXPECT_EQ(sceneHost.sceneChanged, 1);
    EXPECT_FLOAT_EQ(window->plexeView(2).FieldOfView(), 0.5f);
}

TEST_F(ViewMethodsTest, ShadowOfAnObjectIsOneUndoStepAndItsRow) {
    auto mesh = Mesh("111");
    auto frame = Group(7);
    window->SetShadowStatus(mesh, frame, 1);
    ASSERT_EQ(sceneHost.undo.size(), 1u);
    EXPECT_EQ(sceneHost.undo[0].action, 4);
    // The status has to arrive both in the record the scene works with and in the stored row, or
    // the two would differ after the scene is next loaded.
    EXPECT_EQ(scene->colMeshBuilders().Item("111")->lngShadowStatus, 1);
    auto rs = db->OpenRecordset("SELECT ShowShadow FROM Mesh WHERE ID = 1");
    EXPECT_EQ(rs->Collect("ShowShadow").AsLong(), 1);
    rs->Close();
    EXPECT_EQ(*window->lngGetShadowStatus(mesh), 1);
    // No item: an error for the views' readers, which answer their default.
    ZintraEditport::ObjectRef none;
    // An empty reference raises an error, unlike an item whose record is gone, which gives an
    // optional without a value.
    EXPECT_THROW(window->lngGetShadowStatus(none), com::Error);
    EXPECT_THROW(window->blnGetHiddenStatus(none), com::Error);
    // Still 1 from the one change above: neither reading the status nor the failed calls mark the
    // scene.
    EXPECT_EQ(sceneHost.sceneChanged, 1);

    // The properties dialog's variant also takes the index of refraction.
    window->SetShadowStatusEtc(mesh, frame, 0, 1.33f);
    EXPECT_FLOAT_EQ(scene->colMeshBuilders().Item("111")->sngRaytraceIndexofRefraction, 1.33f);

    // With a group selected, the hierarchy routine does the work.
    struct Counting : RecordingShell {
        int32_t hierarchy = 0;
        void SetHierarchyShadowStatus(scene::clsSceneDataBase&, GroupRef&, int32_t,
                                      int32_t) override {
            ++hierarchy;
        }
    } grouped;
    // Mode 2 is what sends the call to the hierarchy routine. The object and group passed are the
    // same as in the first call.
    grouped.SetlngAlternateSelectionMode(2);
    window->SetShell(&grouped);
    window->SetShadowStatus(mesh, frame, 1);
    EXPECT_EQ(grouped.hierarchy, 1);
    EXPECT_EQ(sceneHost.undo.size(), 2u);
    // The window would otherwise keep pointing at a shell that ends with this function.
    window->SetShell(&shell);
}

TEST_F(ViewMethodsTest, BonesAndTheCameraHaveNoShadowToSwitch) {
    for (const char* code : {"116", "280"}) {
        auto mesh = Mesh(code);
        auto frame = Group(7);
        // The call is accepted for these kinds but leaves no trace: no undo entry and no change
        // mark.
        window->SetShadowStatus(mesh, frame, 1);
    }
    EXPECT_TRUE(sceneHost.undo.empty());
    EXPECT_EQ(sceneHost.sceneChanged, 0);
}

TEST_F(ViewMethodsTest, HidingReleasesTheKindsDisplayToggle) {
    struct Case {
        const char* code;
        const char* toggle;
    };
    const Case cases[] = {{"111", "Object"},
                          {"116", "Skeletal"},
                          {"280", "Camera"},
                          {"160", "Light"},
                          {"461", "Light"}};
    for (const Case& c : cases) {
        // Emptied for each case, so that the check finds just the one toggle of this kind. Both
        // lights release the same one.
        shell.released.clear();
        auto mesh = Mesh(c.code);
        auto frame = Group(7);
        window->SetHiddenStatus(mesh, frame, true);
        EXPECT_EQ(shell.released, std::vector<std::string>{c.toggle}) << c.code;
        EXPECT_TRUE(*window->blnGetHiddenStatus(mesh)) << c.code;
        // Starts at -1, a value that neither check expects, so a call that left it untouched would
        // fail.
        int32_t flags = -1;
        mesh->GetEnable(flags);
        EXPECT_EQ(flags, 0) << c.code;
        // Showing the item again sets both enable bits, 3, but adds no release: the list still has
        // the one entry from hiding.
        window->SetHiddenStatus(mesh, frame, false);
        EXPECT_TRUE(shell.released.size() == 1) << c.code;  // showing leaves it off
        mesh->GetEnable(flags);
        EXPECT_EQ(flags, 3) << c.code;
    }
    // Hiding is a matter of display only, so five rounds of it leave the scene unmarked.
    EXPECT_EQ(sceneHost.sceneChanged, 0);
}

TEST_F(ViewMethodsTest, JointStatusIsWrittenAtTheSlotOfTheMode) {
    auto frame = Group(7);
    window->SetIKJointStatus(frame, 1);
    EXPECT_EQ(*window->lngGetIKJointStatus(frame), 1);
    EXPECT_EQ(sceneHost.sceneChanged, 1);
    // Three pairs of lower and upper limits. Reading back the first and the last value shows that
    // the order was kept from end to end.
    window->SetIKJointProperties(frame, -10, 10, -20, 20, -30, 30);
    float v[6] = {};
    ASSERT_TRUE(window->GetIKJointProperties(frame, v[0], v[1], v[2], v[3], v[4], v[5]));
    EXPECT_FLOAT_EQ(v[0], -10);
    EXPECT_FLOAT_EQ(v[5], 30);
    // The status and the limits each mark the scene once.
    EXPECT_EQ(sceneHost.sceneChanged, 2);
}

TEST_F(ViewMethodsTest, CameraAttributesStayInTheCamera) {
    window->plexeView(1).SetProjectionType(0);
    // View 1 has to look through the camera before the attributes are set, because that is how the
    // new field of view reaches it.
    window->plexeView(1).SetUseAnimationCamera(true);
    window->SetCameraAttributes(0.9f, true, 0.5f, 7, 12);
    com::Ref<scene::clsCamera> camera = scene->colCameras().Item(1);
    EXPECT_TRUE(camera->blnRaytraceFocalBlur);
    EXPECT_EQ(camera->lngRaytraceFocalBlurSamples, 12);
    // The value is checked in two places: what the window reports for the camera, and what view 1
    // now uses.
    EXPECT_FLOAT_EQ(window->sngGetCameraFieldOfView(), 0.9f);
    EXPECT_FLOAT_EQ(window->plexeView(1).FieldOfView(), 0.9f);
}

TEST_F(ViewMethodsTest, GroupUndoIsOneEntryPerItemUnderOneID) {
    // The kind digits of 1210 never reach the query: FrameID 12.
    window->StackMeshBuilders(*scene, 1210, 42, 2);
    ASSERT_EQ(sceneHost.undo.size(), 3u);
    // Objects are compared as a set, so the test does not depend on the order in which the query
    // returns the rows.
    std::set<const void*> meshes;
    for (const auto& e : sceneHost.undo) {
        EXPECT_EQ(e.action, 2);
        EXPECT_EQ(e.undoID, 42);
        meshes.insert(e.mesh);
    }
    EXPECT_EQ(meshes,
              (std::set<const void*>{Mesh("511").Get(), Mesh("611").Get(), Mesh("811").Get()}));
    sceneHost.undo.clear();
    // 710 is group 7, with its two bones. The free one gets an entry as well as the one bound to
    // an object.
    window->StackSkeletal(*scene, 710, 7, 4);
    ASSERT_EQ(sceneHost.undo.size(), 2u);
    EXPECT_EQ(sceneHost.undo[0].action, 4);
    // A group without bones pushes nothing.
    window->StackSkeletal(*scene, 1210, 7, 4);
    EXPECT_EQ(sceneHost.undo.size(), 2u);
}

TEST_F(ViewMethodsTest, BuilderDocumentsAreWrittenToTheCallersPath) {
    com::testing::TempDir temp("editviews-temp");
    // The document's scene reads its display meshes beside the program.
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    struct Case {
        int32_t id, source;
        int32_t fileType;
    };
    // The source decides the document's type. It is taken over as it is in the first four cases,
    // while source 9 gives type 5.
    const Case cases[] = {{1, 3, 3}, {2, 2, 2}, {5, 4, 4}, {6, 16, 16}, {8, 9, 5}};
    for (const Case& c : cases) {
        // The source is written to the row first, because the type of the document depends on it.
        Exec("UPDATE Mesh SET Source = " + std::to_string(c.source) +
             " WHERE ID = " + std::to_string(c.id));
        const std::string path = (temp.path() / (std::to_string(c.id) + ".doc")).string();
        // The object is named by its code: id 5 gives 5 * 100 + 11 = 511.
        ASSERT_TRUE(window->CreateObjectBuilderFile(*scene, c.id * 100 + 11, path)) << c.source;
        auto document = dao::DBEngine::OpenDatabase(path);
        auto rs = document->OpenRecordset("SELECT FileType FROM Properties");
        EXPECT_EQ(rs->Collect("FileType").AsLong(), c.fileType) << c.source;
        rs->Close();
        // One Mesh row, the object's, under the document's group "Group".
        rs = document->OpenRecordset(
            "SELECT Mesh.Name AS M, Frame.Name AS F FROM Mesh JOIN Frame ON Mesh.FrameID = "
            "Frame.ID");
        ASSERT_FALSE(rs->Eof()) << c.source;
        EXPECT_EQ(rs->Collect("F").AsText(), "Group");
        // One row has been read, and reaching the end after one step shows that group 7's or 12's
        // other objects were not written along.
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof()) << c.source;
        rs->Close();
        document->Close();
    }
    // No Mesh row: nothing is written.
    util::SetApplicationErrorHandler({});
    const std::string missing = (temp.path() / "missing.doc").string();
    // 9911 stands for object 99, which has no row. The call returns false and leaves no empty file
    // behind.
    EXPECT_FALSE(window->CreateObjectBuilderFile(*scene, 9911, missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The program folder is set for the whole process, so it is cleared again for the tests that
    // follow.
    win::SetProgramFolder({});
}

}  // namespace
