#include "EditportFixture.h"

#include <ZintraSG/ZintraSG.h>
#include <com/testing/TempDir.h>
#include <meshedit/modBounding.h>

#include <QBuffer>

#include <algorithm>

using namespace eptest;
using com::testing::RaisedError;
using ZintraSG::ZGXRender;
using ZintraSG::ZGXStandard;
using ztrcommon::PropertyBag;

namespace {

class HostContractTest : public EditportTestBase {
protected:
    com::Ref<ZintraSG::ZintraSceneGraph> sg = com::New<ZintraSG::ZintraSceneGraph>();
    ObjectRef Mesh(int32_t appData = 0) {
        ObjectRef m = sg->CreateObject();
        m->SetAppData(appData);
        return m;
    }
    static void Render(const ObjectRef& m) {
        m->SetVisualMode(ZGXRender);
        m->SetUpdateMode(ZGXRender);
    }
    static bool Standard(const ObjectRef& m) {
        return m->VisualMode() == ZGXStandard && m->UpdateMode() == ZGXStandard;
    }
};

TEST_F(HostContractTest, ActiveMeshIsSharedThroughTheHostAndThePreviousOneGoesBackToStandard) {
    EditSelectionState shared;
    TestHost host;
    host.state = &shared;
    Editport a, b;
    a.SetHost(&host);
    b.SetHost(&host);
    ObjectRef first = Mesh(), second = Mesh();
    Render(first);
    Render(second);
    a.SetActiveMeshBuilder(first);
    EXPECT_EQ(b.ActiveMeshBuilder(), first);
    EXPECT_FALSE(Standard(first)) << "the new mesh's modes are not touched";
    b.SetActiveMeshBuilder(first);
    EXPECT_FALSE(Standard(first)) << "handing over the active mesh again changes nothing";
    b.SetActiveMeshBuilder(second);
    EXPECT_EQ(a.ActiveMeshBuilder(), second);
    EXPECT_TRUE(Standard(first));
    EXPECT_FALSE(Standard(second));

    // Without a host each control keeps its own; the own copy follows the
    // same rule.
    Editport c, d;
    c.SetActiveMeshBuilder(second);
    EXPECT_EQ(d.ActiveMeshBuilder(), nullptr);
    c.SetActiveMeshBuilder(com::Nothing);
    EXPECT_TRUE(Standard(second));
    d.SetActiveMeshBuilder(com::Nothing);  // no previous mesh: nothing to reset, nothing fails
}

TEST_F(HostContractTest, AHostWhoseWriteFailsLeavesTheValueInTheOwnCopy) {
    struct ReadOnly : EditSelectionState {
        ObjectRef held;
        int32_t state = 7;
        ObjectRef ActiveMeshBuilder() const override { return held; }
        void SetActiveMeshBuilder(const ObjectRef&) override { com::Raise(438, "host"); }
        int32_t ActiveState() const override { return state; }
        void SetActiveState(const int32_t&) override { com::Raise(5, "host"); }
    } shared;
    shared.held = Mesh();
    Render(shared.held);
    TestHost host;
    host.state = &shared;
    Editport e;
    e.SetHost(&host);
    ObjectRef mine = Mesh();
    e.SetActiveMeshBuilder(mine);
    e.SetActiveState(2);
    EXPECT_EQ(e.ActiveMeshBuilder(), shared.held) << "reads keep returning the host's value";
    EXPECT_EQ(e.ActiveState(), 7);
    EXPECT_TRUE(Standard(shared.held)) << "the host's mesh stopped being active";
    e.SetHost(nullptr);
    EXPECT_EQ(e.ActiveMeshBuilder(), mine);
    EXPECT_EQ(e.ActiveState(), 2);
}

TEST_F(HostContractTest, EditModeClearsTheSelectionButNotItsCoordinatesExceptInFaceModes) {
    struct Case {
        int32_t from, to;
        bool kept;
    } cases[] = {{0, ztrFaceEditing, true},
                 {0, ztrFaceGroupSelecting, true},
                 {0, ztrMeshSelecting, false},
                 {0, ztrToolOperationObjectGroup, false},
                 {ztrMeshEditing, ztrMeshEditing, false},
                 {ztrFaceEditing, 0, false}};
    for (const Case& c : cases) {
        Editport e;
        e.InitProperties();
        e.SetEditMode(c.from);
        ZGXSelection& s = e.udtActiveSelection();
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveMeshID = 12;
        s.ActiveFaces = {1, 2};
        s.ActiveFacesCount = 2;
        s.ActiveEdgesPoints = {3};
        s.AffectedPointsCount = 4;
        s.CoordinateMode = ZintraSG::ZGXCoordinateWorld;
        s.CoordinateData[5] = 2.5f;
        EXPECT_EQ(Notices(e, [&] { e.SetEditMode(c.to); }), std::vector<std::string>{"EditMode"});
        EXPECT_EQ(s.ActiveMeshID == 12, c.kept) << c.from << " -> " << c.to;
        EXPECT_EQ(s.ActiveFacesCount == 2 && s.ActiveFaces.size() == 2, c.kept);
        EXPECT_EQ(s.ActiveEdgesPoints.empty(), !c.kept);
        EXPECT_EQ(s.AffectedPointsCount == 0, !c.kept);
        EXPECT_EQ(s.SelectionType == ZintraSG::ZGXSelectObject, !c.kept);
        EXPECT_EQ(s.CoordinateMode, ZintraSG::ZGXCoordinateWorld);
        EXPECT_EQ(s.CoordinateData[5], 2.5f);
    }
}

TEST_F(HostContractTest, AGizmoSwitchRebuildsTheGizmosOnlyWhenTheyAreShown) {
    struct Case {
        const char* name;
        bool enabled, userMode;
        int32_t mode;
        bool editControl, rebuilt;
    } cases[] = {{"shown", true, true, 0, true, true},
                 {"disabled", false, true, 0, true, false},
                 {"design mode", true, false, 0, true, false},
                 {"mesh selecting", true, true, ztrMeshSelecting, true, false},
                 {"edit control off", true, true, 0, false, false}};
    for (const Case& c : cases) {
        for (bool value : {true, false}) {
            TestHost host;
            Editport e;
            Start(e, host,
                  Bag({{"Enabled", c.enabled},
                       {"EditMode", c.mode},
                       {"EditControl", c.editControl}}));
            host.realUserMode = c.userMode;
            const GroupRef before = Internals(e).EditControlGroup();
            EXPECT_EQ(Notices(e, [&] { e.SetEditControlMove(value); }),
                      std::vector<std::string>{"EditControlMove"});
            EXPECT_EQ(e.EditControlMove(), value);
            EXPECT_EQ(Internals(e).EditControlGroup() != before, c.rebuilt) << c.name;
            if (c.rebuilt) {
                EXPECT_EQ(Internals(e).EditControlGroup()->GetParent(), nullptr) << c.name;
            }
        }
    }
}

TEST_F(HostContractTest, AHostOfNoMemberGetsTheFallbacks) {
    TestHost host;
    Editport e;
    Start(e, host);
    GroupRef frame = Internals(e).rmfOverlayFrame();
    ObjectRef mesh = e.csZGX()->CreateObject();
    EXPECT_EQ(e.GetHostIKJointStatus(frame), 0);
    float limits[6] = {1, 2, 3, 4, 5, 6};
    e.GetHostIKJointProperties(frame, limits[0], limits[1], limits[2], limits[3], limits[4],
                               limits[5]);
    EXPECT_EQ(std::vector<float>(limits, limits + 6),
              (std::vector<float>{-360, 360, -360, 360, -360, 360}));
    EXPECT_FALSE(e.GetHostHiddenStatus(mesh));
    EXPECT_EQ(e.GetHostShadowStatus(mesh), 0);
    EXPECT_EQ(Internals(e).GetHostMeshSubType(mesh), 0);
    EXPECT_EQ(Internals(e).GetHostMode(), 0);
    EXPECT_EQ(frame, Internals(e).rmfOverlayFrame()) << "the caller's frame keeps its object";
}

TEST_F(HostContractTest, TexturesLoadThroughTheHostElseTheControlWithNoSecondAttempt) {
    com::testing::TempDir dir;
    const std::string file = dir.file("checker.png");
    QImage checker(8, 8, QImage::Format_RGB32);
    checker.fill(Qt::gray);
    ASSERT_TRUE(checker.save(QString::fromStdString(file)));
    struct Case {
        const char* name;
        std::optional<TextureRef> hostAnswer;
        bool loaded;
    } cases[] = {{"no host loader", std::nullopt, true},
                 {"host answers none", TextureRef(), false}};
    for (const Case& c : cases) {
        TestHost host;
        Editport e;
        Start(e, host);
        host.texture = c.hostAnswer;
        host.calls.clear();
        EXPECT_EQ(bool(Internals(e).LoadHostTexture(file)), c.loaded) << c.name;
        EXPECT_EQ(host.calls, std::vector<std::string>{"rmtLoadTexture " + file});
        EXPECT_EQ(Internals(e).LoadHostTexture(file + ".missing"), nullptr)
            << "no error, no texture";
    }
}

TEST_F(HostContractTest, HostKeptSettingsFallBackToTheOwnCopy) {
    TestHost host;
    Editport e;
    e.InitProperties();
    e.SetHost(&host);
    e.SetSnapToMode(2);
    EXPECT_EQ(e.SnapToMode(), 2);
    host.snapToMode = 0;
    e.SetSnapToMode(1);
    EXPECT_EQ(host.snapToMode, 1);
    e.SetHost(nullptr);
    EXPECT_EQ(e.SnapToMode(), 2) << "the host took the value; the own copy kept its own";
}

// ---- stored properties ----

class StoredPropertiesTest : public EditportTestBase {};

TEST_F(StoredPropertiesTest, AnEmptyBagGivesTheHostedViewportTheStoredDefaults) {
    Editport e;
    e.SetAmbientUserMode(false);
    e.HostedViewport().SetRenderMode(1);
    e.HostedViewport().SetLightMode(0);
    e.HostedViewport().SetFillMode(64);
    e.HostedViewport().SetDirect3DDevice(1);
    e.HostedViewport().SetCenterNavigation(false);
    e.ReadProperties(PropertyBag());
    EXPECT_EQ(e.RenderMode(), 3);
    EXPECT_EQ(e.LightMode(), 8);
    EXPECT_EQ(e.FillMode(), 128);
    EXPECT_EQ(e.Direct3DDevice(), 2);
    EXPECT_TRUE(e.CenterNavigation());
    EXPECT_TRUE(e.HostedViewport().MouseIcon().isNull());
    EXPECT_EQ(e.csZGX(), nullptr) << "design mode makes no scene-graph object";
    EXPECT_EQ(e.Grid(), nullptr);
    EXPECT_EQ(Internals(e).rmfOverlayFrame(), nullptr);
}

TEST_F(StoredPropertiesTest, AllKeysRoundTripToANewInstance) {
    QImage icon(4, 4, QImage::Format_RGB32);
    icon.fill(Qt::red);
    PropertyBag iconBag;
    iconBag.WriteBytes("MouseIcon", [&] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        return png;
    }());
    // Every key away from its default; orthographic, so that the grid does
    // not move the stored scene origin.
    PropertyBag bag = Bag({
        {"BackColor", 255},
        {"Enabled", true},
        {"ConstrainX", true},
        {"ConstrainY", true},
        {"ConstrainZ", true},
        {"CullMethod", 3},
        {"SceneOriginX", 1.5},
        {"SceneOriginY", 2.5},
        {"SceneOriginZ", 3.5},
        {"BackgroundTextureStretch", false},
        {"ExposeDDSurface", true},
        {"Accumulate", true},
        {"CoolMode", 2},
        {"RenderOverlay", false},
        {"CenterNavigation", false},
        {"BorderStyle", 1},
        {"BackClippingPlane", 500},
        {"FieldOfView", 0.75},
        {"FrontClippingPlane", 2},
        {"MouseIcon", iconBag.Values().value("MouseIcon")},
        {"MousePointer", 2},
        {"NavMouseButton", 4},
        {"MouseNavigationMode", 1},
        {"MouseNavigationMethod", 1},
        {"NavControlPrimary", true},
        {"NavControlGlide", true},
        {"NavControlAdvance", true},
        {"NavControlPrimaryMode", 1},
        {"NavControlGlideMode", 1},
        {"NavControlAdvanceMode", 1},
        {"NavMouseCtrlX", 1},
        {"NavMouseCtrlY", 2},
        {"NavMouseSensitivity", 3},
        {"NavMouseShiftCtrlX", 4},
        {"NavMouseShiftCtrlY", 5},
        {"NavMouseShiftX", 6},
        {"NavMouseShiftY", 7},
        {"NavMouseX", 8},
        {"NavMouseY", 9},
        {"ProjectionType", 1},
        {"RenderMode", 1},
        {"ShadeMode", 0},
        {"TextureQuality", 0},
        {"ViewportID", 42},
        {"LightMode", 0},
        {"FillMode", 64},
        {"Direct3DDevice", 1},
        {"BackgroundTexture", "back.png"},
        {"BackgroundTextureOrthographicEnabled", true},
        {"UseAnimationCamera", true},
        {"GridBottomInterval", 2},
        {"GridBackInterval", 3},
        {"GridLeftInterval", 4},
        {"DeformToolRange", 0.25},
        {"GridSize", 10},
        {"GridOriginX", -1},
        {"GridOriginY", -2},
        {"GridOriginZ", -3},
        {"GridStyle", 2},
        {"GridBottomEnable", true},
        {"GridLeftEnable", true},
        {"GridBackEnable", true},
        {"GridBottomTextureFile", "b.png"},
        {"GridLeftTextureFile", "l.png"},
        {"GridBackTextureFile", "k.png"},
        {"GridEnable", true},
        {"AxisEnable", true},
        {"BoundingBox", false},
        {"Shadows", false},
        {"EditMode", 3},
        {"SnapToInterval", 0.5},
        {"SnapToIntervalVertex", 0.125},
        {"SnapToMode", 2},
        {"EditMouseButton", 1},
        {"Orientation", 4},
        {"EditControl", false},
        {"EditControlScale", false},
        {"EditControlMove", false},
        {"EditControlRotate", false},
        {"PopUpMenus", false},
        {"CoordinateMode", 3},
    });
    ASSERT_EQ(bag.Count(), 81);
    for (bool userMode : {false, true}) {
        TestHost host;
        host.realUserMode = userMode;
        Editport first, second;
        Start(first, host, bag);
        PropertyBag written;
        first.WriteProperties(written);
        Start(second, host, written);
        PropertyBag again;
        second.WriteProperties(again);
        EXPECT_EQ(written.Values(), bag.Values()) << "user mode " << userMode;
        EXPECT_EQ(again.Values(), bag.Values()) << "user mode " << userMode;
    }
}

TEST_F(StoredPropertiesTest, StoredFieldsBypassTheirLetsAndTheHost) {
    TestHost host;
    host.snapToMode = 0;
    Editport e;
    e.udtActiveSelection().ActiveMeshID = 5;
    std::vector<std::string> notices = Notices(e, [&] {
        Start(e, host, Bag({{"EditMode", 3}, {"SnapToMode", 2}}));
    });
    EXPECT_EQ(e.EditMode(), 3);
    EXPECT_EQ(e.udtActiveSelection().ActiveMeshID, 5);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "EditMode"), 0);
    EXPECT_EQ(e.SnapToMode(), 0) << "the host keeps its own value";
    EXPECT_EQ(host.snapToMode, 0);
    PropertyBag written;
    e.WriteProperties(written);
    EXPECT_EQ(written.ReadLong("SnapToMode", 1), 2) << "the own copy is what is stored";
}

TEST_F(StoredPropertiesTest, AFailureAtAKeyLeavesTheRestUnappliedAndTheControlHalted) {
    TestHost host;
    Editport e;
    QObject::connect(&e.HostedViewport(), &Viewport::PropertyChanged, [&](const QString& name) {
        if (name == "NavControlAdvanceMode" && e.HostedViewport().NavControlAdvanceMode() == 1)
            com::Raise(5, "test");
    });
    Start(e, host,
          Bag({{"Enabled", true},
               {"NavControlAdvanceMode", 1},
               {"NavMouseCtrlX", 3},
               {"CoordinateMode", 2},
               {"GridSize", 4}}));
    EXPECT_EQ(e.EditportState(), ztrHalted);
    EXPECT_EQ(e.HostedViewport().NavControlAdvanceMode(), 1);
    EXPECT_EQ(e.HostedViewport().NavMouseCtrlX(), 0);
    EXPECT_EQ(e.GridSize(), 0);
    EXPECT_EQ(e.CoordinateMode(), 0);
    EXPECT_EQ(e.csZGX(), nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{"edtPlexionViewport 5"});
    std::string source;
    EXPECT_EQ(com::testing::ErrorOf([&] { e.SetCameraPosition(0, 0, 0); }, &source), kHaltError);
    EXPECT_EQ(source, kHaltSource);
}

// ---- render, camera and pick ----

class RenderTest : public EditportTestBase {
protected:
    void SetUp() override {
        EditportTestBase::SetUp();
        host.fill = true;
        Start(e, host);
        QObject::connect(&e.HostedViewport(), &Viewport::UpdatePositions, [this] { ++frames; });
    }
    ObjectRef Mesh(int32_t kind) {
        ObjectRef m = e.csZGX()->CreateObject();
        m->SetAppData(700 + kind);
        return m;
    }
    // Renders until the gizmos are built and shown for an active mesh.
    void Settle() {
        e.SetActiveMeshBuilder(Mesh(11));
        for (int i = 0; i < 3; ++i) e.RenderScene();
        ASSERT_EQ(Internals(e).EditControlRefreshCount(), 0);
        ASSERT_TRUE(Hung(Internals(e).EditControlGroup()) &&
                    Hung(Internals(e).EditControlObjectGroup()));
    }
    bool Hung(const GroupRef& g) { return g && g->GetParent() == Internals(e).rmfOverlayFrame(); }

    TestHost host;
    Editport e;
    int frames = 0;
};

TEST_F(RenderTest, TheGizmosHangByModeAndActiveItem) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t kind;  // of the active mesh; -1 none
        bool editControl, first, second;
    } cases[] = {
        {"mesh editing", ztrMeshEditing, 11, true, true, true},
        {"builder point handle", ztrMeshEditing, kBuilderPointHandle, true, true, false},
        {"origin editing", ztrOriginEditing, 11, true, true, true},
        {"no active mesh", ztrMeshEditing, -1, true, false, false},
        {"mesh selecting", ztrMeshSelecting, -1, true, true, true},
        {"deforming", ztrMeshDeforming, -1, true, false, false},
        {"deforming with a mesh", ztrMeshDeforming, 30, true, true, true},
        {"tool operation", ztrToolOperationObjectMerge, 30, true, true, true},
        {"edit control off", ztrMeshEditing, -1, false, true, true},
    };
    for (const Case& c : cases) {
        TestHost h;
        h.fill = true;
        Editport view;
        Start(view, h);
        view.SetActiveMeshBuilder([&] {
            ObjectRef m = view.csZGX()->CreateObject();
            m->SetAppData(711);
            return m;
        }());
        for (int i = 0; i < 3; ++i) view.RenderScene();
        h.realUserMode = false;  // the switches below leave the gizmos as they are
        view.SetEditMode(c.mode);
        view.SetEditControl(c.editControl);
        ObjectRef active;
        if (c.kind >= 0) {
            active = view.csZGX()->CreateObject();
            active->SetAppData(1200 + c.kind);
        }
        view.SetActiveMeshBuilder(active);
        view.RenderScene();
        auto hung = [&](const GroupRef& g) {
            return g->GetParent() == Internals(view).rmfOverlayFrame();
        };
        EXPECT_EQ(hung(Internals(view).EditControlGroup()), c.first) << c.name;
        EXPECT_EQ(hung(Internals(view).EditControlObjectGroup()), c.second) << c.name;
    }
}

TEST_F(RenderTest, AfterAResizeExactlyTheNextTwoRendersReplaceTheGizmos) {
    Settle();
    e.SetClientSize(200, 100);
    e.Resize();
    e.Resize();
    std::vector<bool> replaced;
    for (int i = 0; i < 3; ++i) {
        const GroupRef before = Internals(e).EditControlGroup();
        e.RenderScene();
        replaced.push_back(Internals(e).EditControlGroup() != before);
    }
    EXPECT_EQ(replaced, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Hung(Internals(e).EditControlGroup()));
    EXPECT_EQ(frames, 6);
}

TEST_F(RenderTest, AResizeSizesTheViewportAndArmsTheRefreshOnlyWhileGizmosShow) {
    struct Case {
        const char* name;
        std::function<void(TestHost&, Editport&)> set;
        int32_t count;
    } cases[] = {
        {"shown", [](TestHost&, Editport&) {}, 2},
        {"design mode", [](TestHost& h, Editport&) { h.realUserMode = false; }, 0},
        {"disabled", [](TestHost&, Editport& v) { v.SetEnabled(false); }, 0},
        {"edit control off", [](TestHost&, Editport& v) { v.SetEditControl(false); }, 0},
        {"mesh selecting", [](TestHost&, Editport& v) { v.SetEditMode(ztrMeshSelecting); }, 0},
    };
    for (const Case& c : cases) {
        TestHost h;
        h.fill = true;
        Editport view;
        Start(view, h);
        for (int i = 0; i < 2; ++i) view.RenderScene();
        ASSERT_EQ(Internals(view).EditControlRefreshCount(), 0);
        c.set(h, view);
        view.SetClientSize(64, 48);
        view.Resize();
        EXPECT_EQ(Internals(view).EditControlRefreshCount(), c.count) << c.name;
        view.SetEnabled(true);
        h.realUserMode = std::nullopt;
        view.HostedViewport().RenderScene();
        EXPECT_EQ(view.HostedViewport().FrontImage().size(), QSize(64, 48)) << c.name;
    }
}

TEST_F(RenderTest, TerminateReleasesTheSharedValuesAndHalts) {
    EditSelectionState shared;
    TestHost h;
    h.state = &shared;
    Editport view;
    Start(view, h);
    view.SetActiveFrame(Internals(view).rmfOverlayFrame());
    view.Terminate();
    EXPECT_EQ(shared.ActiveFrame(), nullptr);
    EXPECT_EQ(view.EditportState(), ztrHalted);
    EXPECT_EQ(view.csZGX(), nullptr);
    EXPECT_EQ(view.Grid(), nullptr);
    Editport design;
    design.SetAmbientUserMode(false);
    design.InitProperties();
    EXPECT_EQ(com::testing::ErrorOf([&] { design.Terminate(); }), 0);
    EXPECT_EQ(design.EditportState(), ztrHalted);
    EXPECT_TRUE(reported.empty());
}

TEST_F(RenderTest, OnlyAHostThatSaysFillGetsAFrame) {
    for (std::optional<bool> fill : {std::optional<bool>(), std::optional<bool>(false)}) {
        host.fill = fill;
        e.RenderScene();
    }
    EXPECT_EQ(frames, 0);
    host.fill = true;
    e.RenderSceneCorrectTranslucency();
    EXPECT_EQ(frames, 1);
}

TEST_F(RenderTest, ADisabledControlAppliesThePendingGridOnlyAndRaisesNothing) {
    e.RenderScene();
    const GroupRef built = e.Grid()->GridFrame();
    e.SetGridStyle(3);
    e.SetEnabled(false);
    frames = 0;
    e.RenderScene();
    EXPECT_NE(e.Grid()->GridFrame(), built);
    EXPECT_EQ(frames, 0);
    Internals(e).ResetEditState(0, "");
    EXPECT_EQ(com::testing::ErrorOf([&] { e.RenderScene(); }), 0) << "no halted test";
    e.DisplayPreRenderedImage(QImage(4, 4, QImage::Format_RGB32));  // still forwarded
}

TEST_F(RenderTest, AHaltedControlRaisesWithTheSourceOfEachRoad) {
    Internals(e).ResetEditState(0, "");
    std::string source;
    EXPECT_EQ(com::testing::ErrorOf([&] { e.SetCameraPosition(1, 2, 3); }, &source), kHaltError);
    EXPECT_EQ(source, kHaltSource);
    com::Error raised = RaisedError([&] { e.RenderScene(); });
    EXPECT_EQ(raised.Number(), kHaltError);
    EXPECT_EQ(raised.Source(), kLocation);
    EXPECT_EQ(raised.Description(), kHaltDescription);
    host.fill = false;
    EXPECT_EQ(com::testing::ErrorOf([&] { e.RenderScene(); }), 0);
    EXPECT_EQ(frames, 0);
}

TEST_F(RenderTest, TheHostedViewportDrawsOnlyWhenTheHostFills) {
    Viewport& v = e.HostedViewport();
    struct Case {
        const char* name;
        std::optional<bool> fill;
        int frames;  // of the three roads below
    };
    const Case cases[] = {
        {"a host that is not ready", false, 0},
        {"a ready host", true, 3},
        {"a host that does not say", std::nullopt, 3},
    };
    for (const Case& c : cases) {
        host.fill = c.fill;
        frames = 0;
        // Enabling draws at once; so do both render requests.
        v.SetEnabled(false);
        v.SetEnabled(true);
        v.RenderScene();
        v.RenderSceneCorrectTranslucency();
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST_F(RenderTest, PickLooksThroughTheGizmosAndLeavesThemHung) {
    Settle();
    auto box = [&](const GroupRef& parent, float z, int32_t appData) {
        GroupRef g = e.csZGX()->CreateGroup(parent);
        ObjectRef m = modBounding::CreateBoxMesh(*e.csZGX(), {{-5, -5, z}, {5, 5, z + 1}});
        m->SetAppData(appData);
        g->AddObject(m);
        return g;
    };
    const GroupRef target = box(e.Scene(), 10, 711);
    box(Internals(e).EditControlGroup(), 0, 10);
    box(Internals(e).EditControlObjectGroup(), 0, 20);
    GroupRef frame;
    ObjectRef mesh;
    int32_t face = -1;
    float x = 0, y = 0, z = 0;
    e.Pick(60 * 15, 40 * 15, frame, mesh, face, x, y, z);
    EXPECT_EQ(frame, target);
    EXPECT_NEAR(z, 10, 1e-3);
    EXPECT_TRUE(Hung(Internals(e).EditControlGroup()) &&
                Hung(Internals(e).EditControlObjectGroup()));
    // The same pick through the hosted viewport hits the gizmo in front.
    e.HostedViewport().Pick(ztrAll, 60 * 15, 40 * 15, true, false, frame, mesh, face, x, y, z);
    EXPECT_EQ(mesh->GetAppData(), 10);
}

TEST_F(RenderTest, APreRenderedPictureStaysUntilTheViewChanges) {
    struct Case {
        const char* name;
        std::function<void(Editport&)> change;
        bool kept;
    } cases[] = {
        {"redraws only", [](Editport&) {}, true},
        {"camera moved", [](Editport& v) { v.SetCameraPosition(0, 0, -9); }, false},
        {"camera turned", [](Editport& v) { v.SetCameraOrientation(1, 0, 0, 0, 1, 0); }, false},
        {"resized",
         [](Editport& v) {
             v.SetClientSize(100, 70);
             v.Resize();
         },
         false},
        {"drawing changed", [](Editport& v) { v.HostedViewport().SetBackColor(0x00FF00); }, false},
        {"clicked",
         [](Editport& v) {
             int16_t button = 1, shift = 0;
             float x = 5, y = 5;
             Internals(v).HandleMouseDown(button, shift, x, y);
         },
         false},
    };
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 30));
    const QRgb red = picture.pixel(0, 0);
    for (const Case& c : cases) {
        TestHost h;
        h.fill = true;
        Editport view;
        Start(view, h, Bag({{"Enabled", true}, {"ExposeDDSurface", true}}));
        view.SetCameraPosition(0, 0, -5);
        view.RenderScene();
        view.DisplayPreRenderedImage(picture);
        // The window's redraws when it stops being busy change nothing.
        view.RenderScene();
        view.RenderScene();
        ASSERT_EQ(view.HostedViewport().FrontImage().pixel(10, 10), red) << c.name;
        c.change(view);
        view.RenderScene();
        view.RenderScene();
        EXPECT_EQ(view.HostedViewport().FrontImage().pixel(10, 10) == red, c.kept) << c.name;
    }
}

TEST_F(RenderTest, CameraOperationsReachTheHostedViewport) {
    e.SetCameraPosition(1, 2, -3);
    e.SetCameraOrientation(0, 0, -1, 0, 1, 0);
    float x, y, z, d[6];
    e.GetCameraPosition(x, y, z);
    e.GetCameraOrientation(d[0], d[1], d[2], d[3], d[4], d[5]);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 2, -3}));
    EXPECT_NEAR(d[2], -1, 1e-5);
    EXPECT_NEAR(d[4], 1, 1e-5);
}

// ---- grid and display properties ----

class GridTest : public EditportTestBase {};

TEST_F(GridTest, ThePerspectiveSceneOriginFollowsTheBottomPlanesCentre) {
    for (int32_t projection : {0, 1}) {
        TestHost host;
        Editport e;
        Start(e, host, Bag({{"ProjectionType", projection}, {"SceneOriginX", 9}}));
        auto origin = [&] {
            return std::vector<float>{e.SceneOriginX(), e.SceneOriginY(), e.SceneOriginZ()};
        };
        std::vector<std::vector<float>> seen;
        e.SetGridSize(10);
        seen.push_back(origin());
        e.SetGridOriginX(2);
        seen.push_back(origin());
        e.SetGridOriginY(1);
        seen.push_back(origin());
        e.SetGridOriginZ(-4);
        seen.push_back(origin());
        if (projection == 0)
            EXPECT_EQ(seen, (std::vector<std::vector<float>>{
                                {5, 0, 5}, {7, 0, 5}, {7, 1, 5}, {7, 1, 1}}));
        else
            EXPECT_EQ(seen, std::vector<std::vector<float>>(4, {9, 0, 0}));
        ZGXVector corner;
        e.Grid()->GridFrame()->GetPosition(Internals(e).rmfOverlayFrame(), corner);
        EXPECT_EQ((std::vector<float>{corner.x, corner.Y, corner.Z}),
                  (std::vector<float>{2, 1, -4}));
    }
}

TEST_F(GridTest, GridEnableWorksThePlanesOutByProjectionAndOrientation) {
    struct Case {
        bool enable;
        int32_t projection, orientation;
        bool bottom, left, back;
    } cases[] = {
        {false, 0, 0, false, false, false},
        {true, 0, 0, true, false, true},
        {true, 0, 4, true, false, true},
        {true, 1, ztrFrontView, false, false, true},
        {true, 1, ztrRearView, false, false, true},
        {true, 1, ztrRightView, false, true, false},
        {true, 1, ztrLeftView, false, true, false},
        {true, 1, ztrTopView, true, false, false},
        {true, 1, ztrBottomView, true, false, false},
        {false, 1, ztrTopView, false, false, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        Editport e;
        // Plane switches bottom and back for the perspective view.
        Start(e, host,
              Bag({{"ProjectionType", c.projection},
                   {"Orientation", c.orientation},
                   {"GridBottomEnable", true},
                   {"GridBackEnable", true},
                   {"GridEnable", !c.enable}}));
        e.SetGridEnable(c.enable);
        const clsScale& g = *e.Grid();
        EXPECT_EQ((std::vector<bool>{g.GridBottomEnable(), g.GridLeftEnable(), g.GridBackEnable()}),
                  (std::vector<bool>{c.bottom, c.left, c.back}))
            << c.enable << " " << c.projection << " " << c.orientation;
        EXPECT_TRUE(e.GridBottomEnable() && e.GridBackEnable() && !e.GridLeftEnable())
            << "the stored switches are kept";
    }
}

TEST_F(GridTest, ManyChangesBeforeARenderRebuildTheGridOnce) {
    TestHost host;
    host.fill = true;
    Editport e;
    Start(e, host);
    e.RenderScene();
    const GroupRef built = e.Grid()->GridFrame();
    e.SetGridEnable(false);  // no switch changes: no rebuild
    e.RenderScene();
    EXPECT_EQ(e.Grid()->GridFrame(), built);
    const size_t groups = ZintraSG::ZintraSceneGraph::AllGroups().size();
    e.SetGridSize(8);
    e.SetGridStyle(2);
    e.SetGridBottomInterval(0.5f);
    e.SetGridBottomEnable(true);
    e.RenderScene();
    EXPECT_NE(e.Grid()->GridFrame(), built);
    EXPECT_EQ(e.Grid()->GridFrame()->GetParent(), Internals(e).rmfOverlayFrame());
    EXPECT_EQ(built->GetParent(), nullptr);
    EXPECT_EQ(ZintraSG::ZintraSceneGraph::AllGroups().size(), groups + 1) << "one grid frame";
}

TEST_F(GridTest, AxisEnableHangsTheAxisFrameOnce) {
    TestHost host;
    Editport e;
    Start(e, host);
    auto children = [&] { return Internals(e).rmfOverlayFrame()->ChildCount(); };
    const int32_t before = children();
    e.SetAxisEnable(false);
    EXPECT_EQ(children(), before);
    e.SetAxisEnable(true);
    e.SetAxisEnable(true);
    EXPECT_EQ(children(), before + 1);
    EXPECT_EQ(Internals(e).rmfAxisFrame()->GetParent(), Internals(e).rmfOverlayFrame());
    e.SetAxisEnable(false);
    EXPECT_EQ(Internals(e).rmfAxisFrame()->GetParent(), nullptr);
}

TEST_F(GridTest, AMissingTextureFileIsNoErrorAndItsNameIsKept) {
    TestHost host;
    Editport e;
    Start(e, host);
    EXPECT_EQ(Notices(e, [&] { e.SetGridBackTextureFile("no-such-file.png"); }),
              std::vector<std::string>{"GridBackTextureFile"});
    EXPECT_EQ(e.GridBackTextureFile(), "no-such-file.png");
    EXPECT_TRUE(reported.empty());
}

class DisplayTest : public EditportTestBase {};

TEST_F(DisplayTest, OrientationPlacesTheCameraOnlyInRunModeAndAlways) {
    for (bool userMode : {false, true}) {
        TestHost host;
        host.realUserMode = userMode;
        Editport e;
        Start(e, host);
        int moved = 0;
        QObject::connect(
            &e.HostedViewport(), &Viewport::CameraMoved,
            [&](float, float, float, float, float, float, float, float, float) { ++moved; });
        if (userMode) e.SetCameraPosition(9, 9, 9);
        moved = 0;
        EXPECT_EQ(Notices(e, [&] { e.SetOrientation(ztrFrontView); }),
                  std::vector<std::string>{"Orientation"});
        EXPECT_EQ(e.Orientation(), ztrFrontView);
        EXPECT_EQ(moved > 0, userMode) << "the unchanged value places the camera too";
        if (!userMode) continue;
        float x, y, z;
        e.GetCameraPosition(x, y, z);
        EXPECT_FALSE(x == 9 && y == 9 && z == 9);
        e.SetOrientation(ztrTopView);
        float d[6];
        e.GetCameraOrientation(d[0], d[1], d[2], d[3], d[4], d[5]);
        EXPECT_NEAR(d[1], -1, 1e-5) << "the top view looks down";
    }
}

TEST_F(DisplayTest, UseAnimationCameraSwitchesByModeProjectionAndHost) {
    com::Ref<ZintraSG::ZintraSceneGraph> sg = com::New<ZintraSG::ZintraSceneGraph>();
    struct Case {
        const char* name;
        bool userMode;
        int32_t projection;
        int camera;  // 0 none, 1 an empty group reference, 2 a placed group
        bool field;
        float fieldOfView;
        bool placed;
    } cases[] = {
        {"design mode", false, 0, 2, true, 0.6f, false},
        {"orthographic", true, 1, 2, true, 0.6f, false},
        {"host with neither", true, 0, 0, false, 0.6f, false},
        {"host with the field only", true, 0, 0, true, 0.9f, false},
        {"host with an empty camera", true, 0, 1, true, 0.9f, false},
        {"host with both", true, 0, 2, true, 0.9f, true},
    };
    for (const Case& c : cases) {
        TestHost host;
        host.realUserMode = c.userMode;
        Editport e;
        Start(e, host, Bag({{"Enabled", true}, {"ProjectionType", c.projection}}));
        e.SetFieldOfView(0.6f);
        if (c.camera == 1) host.animationCamera = GroupRef();
        if (c.camera == 2) {
            GroupRef camera = sg->CreateGroup(com::Nothing);
            camera->SetPosition(com::Nothing, 4, 5, 6);
            host.animationCamera = camera;
        }
        if (c.field) host.cameraFieldOfView = 0.9f;
        if (c.userMode) e.SetCameraPosition(0, 0, -10);
        e.SetUseAnimationCamera(true);
        EXPECT_TRUE(e.UseAnimationCamera()) << c.name;
        EXPECT_FLOAT_EQ(e.FieldOfView(), c.fieldOfView) << c.name;
        if (c.userMode) {
            float x, y, z;
            e.GetCameraPosition(x, y, z);
            EXPECT_EQ(x == 4 && y == 5 && z == 6, c.placed) << c.name;
        }
        e.SetUseAnimationCamera(false);
        EXPECT_FALSE(e.UseAnimationCamera());
        EXPECT_FLOAT_EQ(e.FieldOfView(), c.userMode && c.projection == 0 ? 0.5f : c.fieldOfView)
            << c.name;
    }
}

TEST_F(DisplayTest, TheBackgroundPictureReachesAnOrthographicViewOnlyWhenAllowed) {
    TestHost host;
    Editport e;
    e.SetAmbientUserMode(false);
    e.ReadProperties(Bag({{"ProjectionType", 1}}));
    e.SetBackgroundTexture("sky.png");
    EXPECT_EQ(e.HostedViewport().BackgroundTexture(), "");
    e.SetBackgroundTextureOrthographicEnabled(true);
    EXPECT_EQ(e.HostedViewport().BackgroundTexture(), "sky.png");
    e.SetBackgroundTextureOrthographicEnabled(false);
    EXPECT_EQ(e.HostedViewport().BackgroundTexture(), "");
    EXPECT_EQ(e.BackgroundTexture(), "sky.png");
}

TEST_F(DisplayTest, TheHostedViewportFollowsTheHostsRunMode) {
    for (bool mode : {false, true}) {
        TestHost host;
        host.realUserMode = mode;
        Editport e;
        e.SetAmbientUserMode(!mode);
        e.SetHost(&host);
        EXPECT_EQ(e.blnRealUserMode(), mode);
        EXPECT_EQ(e.HostedViewport().RealUserMode(), mode);
    }
}

}  // namespace
