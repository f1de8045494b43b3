// The properties request with a fake dialog, and the shadow target pick.
#include "ItemDialogsFixture.h"

#include <scene/clsCamera.h>

namespace editviews::testing {
namespace {

constexpr float kHalfPi = 1.5707964f;

// The tests drive one request through a fake dialog. Its user callback plays the person at the
// controls, and its answer is OK when true and Cancel when false.
class PropertiesTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        dialogs.dialog = &dialog;
    }
    // Group records are keyed by ID x 100 + 10, so group 2 is "210". The group has to be made with
    // Group(id) before this is called, as the result of the lookup is dereferenced at once.
    scene::clsFrame& Frame(int32_t id) {
        return *scene->colFrames().Item(std::to_string(id * 100 + 10));
    }
    void Request() { emit View(1).evtreqShowObjectProperties(); }

    FakePropertiesDialog dialog;
};

// Reading the setting with the default "unset" shows that it was never written: a request without
// a dialog must return before it lowers the flag or takes an undo snapshot.
TEST_F(PropertiesTest, WithoutTheDialogTheRequestDoesNothing) {
    dialogs.dialog = nullptr;
    Select(AddMesh(1, 2), Group(2));
    Request();
    EXPECT_TRUE(host.undo.empty());
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesComplete", "unset"), "unset");
    EXPECT_TRUE(errors.empty());
}

// The dialog shows rounded values, so reading every field back would alter what the user never
// touched. 1.33 is shown as slider step 5, which alone would return 1.25, and 0.1234 radians as
// "7.1" degrees, which would return about 0.1239.
TEST_F(PropertiesTest, AnObjectGetsBackWhatTheUserLeftAlone) {
    auto mesh = AddMesh(1, 2);
    auto& object = *scene->colMeshBuilders().Item("111");
    object.lngShadowStatus = 1;
    Frame(2).SetIKJointRange(0, -kHalfPi, 0.1234f, 1, -1, 2);
    Frame(2).lngIKJointStatus = 1;
    struct Case {
        const char* what;
        std::function<void(FakePropertiesDialog&)> user;
        float refraction;
        std::array<float, 6> limits;
    };
    // Expected values are the originals except where the user acts. Step 6 gives 6 / 4 = 1.5, and
    // "45" gives 45 x 3.141593 / 180. A typed quarter turn comes out as 1.5707965, one float step
    // away from kHalfPi, so the exact comparison tells a converted limit from a restored one.
    const Case cases[] = {
        {"untouched", nullptr, 1.33f, {0, -kHalfPi, 0.1234f, 1, -1, 2}},
        {"slider and one limit moved",
         [](FakePropertiesDialog& d) {
             d.sldIndexofRefraction = 6;
             d.txtIKJoint[1] = "45";
         },
         1.5f,
         {0, 45 * 3.141593f / 180, 0.1234f, 1, -1, 2}},
        {"limits typed at a quarter turn each way",
         [](FakePropertiesDialog& d) {
             d.txtIKJoint[0] = "-90";
             d.txtIKJoint[1] = "90";
         },
         1.33f,
         {-1.5707965f, 1.5707965f, 0.1234f, 1, -1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record outlives each case, so the starting values are put back before the next
        // request; otherwise the 1.5 of the second case would fail the slider check of the third.
        object.sngRaytraceIndexofRefraction = 1.33f;
        Frame(2).SetIKJointRange(0, -kHalfPi, 0.1234f, 1, -1, 2);
        Select(mesh, Group(2));
        // The checks run while the dialog is open and before the case's own edits, so they see
        // what the request filled in.
        dialog.user = [&](FakePropertiesDialog& d) {
            EXPECT_EQ(d.rmmbObjectMeshBuilder, mesh);
            EXPECT_EQ(d.sldIndexofRefraction, 5);  // 1.33 x 4, rounded
            EXPECT_EQ(d.chkShowShadow, 1);
            EXPECT_EQ(d.txtIKJoint,
                      (std::array<std::string, 6>{".0", "-90.0", "7.1", "57.3", "-57.3", "114.6"}));
            EXPECT_EQ(d.cboIKJoint, 1);
            // The untouched case has no edits, and calling an empty std::function would throw.
            if (c.user) c.user(d);
        };
        Request();
        EXPECT_FLOAT_EQ(object.sngRaytraceIndexofRefraction, c.refraction);
        // The value has to reach the database row as well as the record in memory.
        EXPECT_FLOAT_EQ(Value("SELECT RaytraceIndexofRefraction FROM Mesh WHERE ID = 1").AsSingle(),
                        c.refraction);
        std::array<float, 6> limits{};
        Frame(2).GetIKJointRange(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
        // The arrays are compared exactly, so a limit that went through its degree text and back
        // would show up here.
        EXPECT_EQ(limits, c.limits);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PropertiesTest, TheCameraGetsBackWhatTheUserLeftAlone) {
    auto cameraMesh = scene->colCameras().Item(1)->rmmbMeshBuilder;
    com::Ref<scene::clsCamera> camera = scene->colCameras().Item(1);
    struct Case {
        const char* what;
        std::function<void(FakePropertiesDialog&)> user;
        int32_t samples;
        float aperture, fieldOfView;
    };
    // One quality step is 6 samples and one aperture step 0.05: 4 x 6 = 24 and 10 / 20 = 0.5. Read
    // back untouched, the sliders would give 18 for 20 and 0.35 for 0.33, and the text 0.79 for
    // 0.785. Text that is no number counts as left alone.
    const Case cases[] = {
        {"untouched", nullptr, 20, 0.33f, 0.785f},
        {"all moved",
         [](FakePropertiesDialog& d) {
             d.sldFocalQuality = 4;
             d.sldFocalAperture = 10;
             d.txtFieldofView = "0.6";
         },
         24, 0.5f, 0.6f},
        {"a field of view that is no number",
         [](FakePropertiesDialog& d) { d.txtFieldofView = "x"; }, 20, 0.33f, 0.785f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three values are reset for each case, because the second one changes them all.
        camera->lngRaytraceFocalBlurSamples = 20;
        camera->sngRaytraceFocalAperture = 0.33f;
        camera->sngFieldOfView = 0.785f;
        Select(cameraMesh, Group(kCameraFrame));
        dialog.user = [&](FakePropertiesDialog& d) {
            EXPECT_EQ(d.sldFocalQuality, 3);  // 20 / 6, rounded
            EXPECT_EQ(d.sldFocalAperture, 7);
            EXPECT_EQ(d.txtFieldofView, "0.79");
            if (c.user) c.user(d);
        };
        Request();
        EXPECT_EQ(camera->lngRaytraceFocalBlurSamples, c.samples);
        EXPECT_FLOAT_EQ(camera->sngRaytraceFocalAperture, c.aperture);
        EXPECT_FLOAT_EQ(camera->sngFieldOfView, c.fieldOfView);
        EXPECT_EQ(Value("SELECT RaytraceFocalBlurSamples FROM Camera").AsLong(), c.samples);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PropertiesTest, ALightWritesItsShadowAndWholeRow) {
    scene->AddLightObject(Group(6), 4, 1, 0, 0, 1, 0, 0, 0);  // the document's point light
    // Light 4 is found under 4 x 100 + 61, and the same ID picks its database row at the end.
    auto light = scene->colLights().Item("461");
    light->lngShadowStatus = 1;
    Select(light->rmmbMeshBuilder, Group(6));
    dialog.user = [](FakePropertiesDialog& d) {
        EXPECT_EQ(d.chkCastShadow, 1);
        d.chkCastShadow = 0;
    };
    Request();
    EXPECT_EQ(light->lngShadowStatus, 0);
    EXPECT_EQ(Value("SELECT CastShadow FROM Light WHERE ID = 4").AsLong(), 0);
    EXPECT_TRUE(errors.empty());
}

// The undo entry is taken before the dialog opens, so Cancel leaves one entry behind although no
// value changes.
TEST_F(PropertiesTest, CancelWritesNothingButKeepsTheSnapshot) {
    Group(2);
    Frame(2).lngIKJointStatus = 1;
    Frame(2).SetIKJointRange(0, 1, 0, 1, 0, 1);
    Select(nullptr, Group(2));
    dialog.answer = false;
    dialog.user = [](FakePropertiesDialog& d) {
        d.cboIKJoint = 2;
        d.txtIKJoint[0] = "30";
    };
    // The count is taken just before the request, so changes marked during the set-up do not
    // matter.
    const int32_t changed = host.sceneChanged;
    Request();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.flagWhileShown, "0");
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesComplete"), "1");
    ASSERT_EQ(host.undo.size(), 1u);
    EXPECT_EQ(host.undo[0].frame, Group(2));
    // Only a group is selected, so the entry carries the group and no object.
    EXPECT_EQ(host.undo[0].mesh, nullptr);
    EXPECT_EQ(Frame(2).lngIKJointStatus, 1);
    EXPECT_EQ(Frame(2).IKJointRange, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(host.sceneChanged, changed);
    // A group alone shows no item fields.
    EXPECT_EQ(dialog.lblSourceLine1, "");
    EXPECT_TRUE(errors.empty());

    // OK: the flag is down while the values go back, and up after.
    dialog.answer = true;
    // The user callback is still the one set above, so the same edits are now accepted and the
    // joint status becomes 2.
    Request();
    EXPECT_EQ(dialog.flagWhileShown, "0");
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesComplete"), "1");
    EXPECT_EQ(Frame(2).lngIKJointStatus, 2);
}

TEST_F(PropertiesTest, AJointSnapshotsTheChainUpToTheFirstNoneOrTheRoot) {
    // 1 (no joint) > 2 > 3 > 4, all joints; 5 > 6 > 7 under the root, all
    // joints; 8 under the root, no joint. The root is a joint too, which
    // ends no chain.
    scene->rmfScene()->SetAppData(9910);
    // The root gets a record with a joint status of its own, to show that the walk stops below it
    // even so. Its entry would turn up as 99 in the list of frames.
    scene->colFrames().Add(scene->rmfScene(), "9910")->lngIKJointStatus = 1;
    for (auto [id, parent, joint] : {std::tuple{1, 0, 0},
                                     {2, 1, 1},
                                     {3, 2, 1},
                                     {4, 3, 1},
                                     {5, 0, 1},
                                     {6, 5, 1},
                                     {7, 6, 1},
                                     {8, 0, 0}}) {
        // Parents come before their children in the table, and parent 0 puts a group under the
        // root.
        Group(id, parent);
        Frame(id).lngIKJointStatus = joint;
    }
    auto mesh = AddMesh(1, 4);
    struct Case {
        com::Ref<ZintraSG::ZintraObject2> mesh;
        int32_t active;
        std::vector<int32_t> frames;
    };
    // From 4 the walk takes 4, 3 and 2 and stops before 1, which has no joint. From 7 it takes 7,
    // 6 and 5 and stops at the root. The active group is taken even without a joint, as 8 shows,
    // and with an object selected it is the only one taken.
    const Case cases[] = {
        {nullptr, 4, {4, 3, 2}},
        {nullptr, 7, {7, 6, 5}},
        {nullptr, 8, {8}},
        {mesh, 4, {4}},
    };
    // Cancel keeps the groups' joint values unchanged from case to case; the snapshots are made
    // all the same.
    dialog.answer = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        host.undo.clear();
        Select(c.mesh, Group(c.active));
        Request();
        std::vector<int32_t> frames;
        for (const auto& e : host.undo) {
            // The application data is ID x 100 + 10, so the integer division gives the ID back:
            // 410 / 100 = 4.
            frames.push_back(e.frame->GetAppData() / 100);
            EXPECT_EQ(e.mesh, c.mesh);
            EXPECT_EQ(e.undoID, host.undo[0].undoID);  // one undo step
            EXPECT_EQ(e.copyMode, 0);
        }
        EXPECT_EQ(frames, c.frames);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PropertiesTest, TheShadowTargetLiesJustOffThePickedSurface) {
    float px = 1, py = 2, pz = 3, nx = 0, ny = 1, nz = 0;
    emit View(3).evtShadowTargetSelected(px, py, pz, nx, ny, nz);
    ASSERT_EQ(dialogs.shadowTargets.size(), 1u);
    const auto& [point, normal] = dialogs.shadowTargets[0];
    EXPECT_FLOAT_EQ(point.x, 1);
    // The point is moved 0.01 along the normal: 2 + 0.01 x 1 = 2.01, while x and z stay because
    // the normal has no part in them.
    EXPECT_FLOAT_EQ(point.Y, 2.01f);
    EXPECT_FLOAT_EQ(point.Z, 3);
    EXPECT_EQ(normal.x, 0);
    EXPECT_EQ(normal.Y, 1);
    EXPECT_EQ(normal.Z, 0);
}

}  // namespace
}  // namespace editviews::testing
