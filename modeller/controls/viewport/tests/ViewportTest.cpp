// Life cycle, stored and runtime properties and the navigation controls.
#include "ViewportFixture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

#include <cmath>

using namespace ZintraViewport;
using vptest::ViewportTestBase;
using ztrcommon::PropertyBag;

namespace {

// Decides which test value a key gets, and whether what is written back can be compared directly.
enum class K { Long, Bool, Single, Text, Picture };
struct Key {
    const char* name;
    K kind;
};

// Every stored key, as the host's bag holds them.
const Key kStoredKeys[] = {{"MouseNavigationMode", K::Long},
                           {"MouseNavigationMethod", K::Long},
                           {"KeyNavigationMethod", K::Long},
                           {"NavControlPrimary", K::Bool},
                           {"NavControlGlide", K::Bool},
                           {"NavControlAdvance", K::Bool},
                           {"NavControlPrimaryMode", K::Long},
                           {"NavControlGlideMode", K::Long},
                           {"NavControlAdvanceMode", K::Long},
                           {"NavMouseSensitivity", K::Long},
                           {"AntiAlias", K::Long},
                           {"NavMouseX", K::Long},
                           {"NavMouseY", K::Long},
                           {"NavMouseShiftX", K::Long},
                           {"NavMouseShiftY", K::Long},
                           {"NavMouseCtrlX", K::Long},
                           {"NavMouseCtrlY", K::Long},
                           {"NavMouseShiftCtrlX", K::Long},
                           {"NavMouseShiftCtrlY", K::Long},
                           {"ProjectionType", K::Long},
                           {"ShadeMode", K::Long},
                           {"FillMode", K::Long},
                           {"LightMode", K::Long},
                           {"RenderMode", K::Long},
                           {"ExposeDDSurface", K::Bool},
                           {"Accumulate", K::Bool},
                           {"CoolMode", K::Long},
                           {"RenderOverlay", K::Bool},
                           {"CenterNavigation", K::Bool},
                           {"TextureQuality", K::Long},
                           {"WaitForVSYNC", K::Bool},
                           {"ConstrainX", K::Bool},
                           {"ConstrainY", K::Bool},
                           {"ConstrainZ", K::Bool},
                           {"BackgroundTexture", K::Text},
                           {"BackgroundTextureStretch", K::Bool},
                           {"BackClippingPlane", K::Single},
                           {"FrontClippingPlane", K::Single},
                           {"FieldOfView", K::Single},
                           {"BackColor", K::Long},
                           {"BorderStyle", K::Long},
                           {"MouseIcon", K::Picture},
                           {"MousePointer", K::Long},
                           {"Enabled", K::Bool},
                           {"Direct3DDevice", K::Long},
                           {"CullMethod", K::Long},
                           {"SceneOriginX", K::Single},
                           {"SceneOriginY", K::Single},
                           {"SceneOriginZ", K::Single},
                           {"CollisionDetection", K::Bool},
                           {"CollisionSamples", K::Long},
                           {"CollisionDistance", K::Single},
                           {"PositionConstraints", K::Long},
                           {"KeyVelocityMove", K::Single},
                           {"KeyVelocityRotate", K::Single},
                           {"KeyVelocityZoom", K::Single},
                           {"CameraMinX", K::Single},
                           {"CameraMinY", K::Single},
                           {"CameraMinZ", K::Single},
                           {"CameraMaxX", K::Single},
                           {"CameraMaxY", K::Single},
                           {"CameraMaxZ", K::Single},
                           {"CameraMaxDistance", K::Single},
                           {"KeyMoveForward", K::Long},
                           {"KeyMoveBack", K::Long},
                           {"KeyMoveLeft", K::Long},
                           {"KeyMoveRight", K::Long},
                           {"KeyMoveUp", K::Long},
                           {"KeyMoveDown", K::Long},
                           {"KeyRotateXCCW", K::Long},
                           {"KeyRotateXCW", K::Long},
                           {"KeyRotateYCCW", K::Long},
                           {"KeyRotateYCW", K::Long},
                           {"KeyRotateZCCW", K::Long},
                           {"KeyRotateZCW", K::Long},
                           {"KeyEncircleXCCW", K::Long},
                           {"KeyEncircleXCW", K::Long},
                           {"KeyEncircleYCCW", K::Long},
                           {"KeyEncircleYCW", K::Long},
                           {"KeyEncircleZCCW", K::Long},
                           {"KeyEncircleZCW", K::Long},
                           {"KeyZoomIn", K::Long},
                           {"KeyZoomOut", K::Long}};

// PNG keeps pixels exactly, so a colour can be compared after the round trip. The format is named
// because a buffer has no file suffix to tell it from.
QByteArray TinyPng() {
    QImage icon(2, 2, QImage::Format_ARGB32);
    icon.fill(QColor(10, 20, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return bytes;
}

class StoredPropertiesTest : public ViewportTestBase {};
class LifeCycleTest : public ViewportTestBase {};
class PropertiesTest : public ViewportTestBase {};
class NavigationControlsTest : public ViewportTestBase {};

}  // namespace

// A property is written only when it differs from its default. The first half therefore gives all
// 83 keys another value and expects 83 back, and the second half expects an untouched control to
// write nothing. A new stored property has to be added to kStoredKeys and to both counts.
TEST_F(StoredPropertiesTest, AllKeysRoundTripAndDefaultsWriteNone) {
    ASSERT_EQ(std::size(kStoredKeys), 83u);
    // A value off its default for every key; a design-time control keeps them.
    PropertyBag stored;
    // Makes the numbers differ from key to key, so that two properties stored under each other's
    // names are noticed: MouseNavigationMode gets 1001, AntiAlias, the eleventh key, gets 1011.
    int i = 0;
    for (const Key& k : kStoredKeys) {
        ++i;
        switch (k.kind) {
            case K::Long:
                stored.SetRaw(k.name, 1000 + i);
                break;
            case K::Single:
                // A quarter is exact in float and in double, so the values can be compared for
                // equality; BackClippingPlane, the 37th key, gets 37.25.
                stored.SetRaw(k.name, double(float(i) + 0.25f));
                break;
            case K::Bool: {
                const std::string n = k.name;
                // These four are true by default and must be stored as false. A flag left at its
                // default would not be written and the count would fall short.
                const bool defaultTrue = n == "RenderOverlay" || n == "CenterNavigation" ||
                                         n == "WaitForVSYNC" || n == "BackgroundTextureStretch";
                stored.SetRaw(k.name, !defaultTrue);
                break;
            }
            case K::Text:
                stored.SetRaw(k.name, QStringLiteral("no-such-picture.png"));
                break;
            case K::Picture:
                stored.SetRaw(k.name, QString::fromLatin1(TinyPng().toBase64()));
                break;
        }
    }
    Viewport v;
    // Has to come before ReadProperties. At design time no device is made, and numbers such as
    // 1011 for AntiAlias are kept as they are.
    v.SetAmbientUserMode(false);
    v.ReadProperties(stored);
    EXPECT_EQ(v.ViewportState(), ztrRunning);
    PropertyBag written;
    v.WriteProperties(written);
    EXPECT_EQ(written.Count(), 83);
    for (const Key& k : kStoredKeys) {
        if (k.kind == K::Picture) continue;  // re-encoded; compared as a picture below
        EXPECT_EQ(written.Values()[k.name], stored.Values()[k.name]) << k.name;
    }
    // The bytes may differ after encoding again, so one pixel of the decoded picture is compared
    // instead.
    EXPECT_EQ(QImage::fromData(written.ReadBytes("MouseIcon")).pixelColor(1, 1),
              QColor(10, 20, 30));

    Viewport fresh;
    fresh.SetAmbientUserMode(false);
    fresh.InitProperties();
    PropertyBag none;
    fresh.WriteProperties(none);
    EXPECT_EQ(none.Count(), 0) << none.ToJson().toStdString();
}

// Neither an empty bag nor text in place of a number stops the control: it runs, and the property
// concerned takes its default. The first half starts at run time and also pins the one device and
// viewport made at 100 x 50, the second half works at design time.
TEST_F(StoredPropertiesTest, MissingAndUnconvertibleValuesTakeTheirDefaults) {
    Viewport v;
    Start(v, PropertyBag());
    EXPECT_EQ(v.ViewportState(), ztrRunning);
    EXPECT_EQ(v.Direct3DDeviceGUID(), "IID_IDirect3DHALDevice");
    EXPECT_EQ(v.AntiAlias(), 1);
    EXPECT_EQ(v.FieldOfView(), 0.5f);
    EXPECT_EQ(v.KeyVelocityRotate(), 1.571f);
    EXPECT_EQ(v.NavMouseButton(), ztrCenter);
    EXPECT_EQ(backend->Since(0, {"window device", "surface device", "viewport"}),
              (std::vector<std::string>{"window device HAL 100x50", "viewport 0,0 100x50"}));

    Viewport odd;
    odd.SetAmbientUserMode(false);
    // Direct3DDevice 7 is a number but no known device, which gives the default device's GUID. The
    // two texts cannot be converted, so CoolMode falls back to 0 and FieldOfView to 0.5.
    Start(odd, Bag({{"Direct3DDevice", 7},
                    {"CoolMode", QStringLiteral("many")},
                    {"FieldOfView", QStringLiteral("wide")},
                    {"KeyZoomIn", 90}}));
    EXPECT_EQ(odd.ViewportState(), ztrRunning);
    EXPECT_EQ(odd.Direct3DDeviceGUID(), "IID_IDirect3DDefaultDevice");
    EXPECT_EQ(odd.CoolMode(), 0);
    EXPECT_EQ(odd.FieldOfView(), 0.5f);
    EXPECT_EQ(odd.KeyZoomIn(), 90);  // keys after the bad ones are read
}

// The host's mode decides, not the Enabled property: in design mode there is no scene graph,
// camera or backend call, and the host's graphic is the picture shown.
TEST_F(LifeCycleTest, HostInDesignModeGetsNoDeviceAndShowsItsGraphic) {
    // Declared before both viewports, so it is destroyed after them and their pointers to it stay
    // valid.
    vptest::Host host;
    host.mode = false;
    host.graphic = QImage(4, 4, QImage::Format_RGB32);
    host.graphic->fill(Qt::red);
    Viewport v;
    // Set ahead of Start, because the mode is needed while the properties are read.
    v.SetHost(&host);
    Start(v, Bag({{"Enabled", true}}));
    EXPECT_FALSE(Internals(v).SceneGraph);
    EXPECT_FALSE(v.Camera());
    EXPECT_TRUE(backend->log.empty());
    EXPECT_EQ(v.Picture().pixelColor(0, 0), QColor(Qt::red));
    // At run time the host's picture goes once the device exists.
    host.mode = true;
    Viewport live;
    live.SetHost(&host);
    Start(live, PropertyBag());
    EXPECT_TRUE(live.Picture().isNull());
    ASSERT_TRUE(live.Camera());
    EXPECT_TRUE(live.Scene());
}

// Setting the defaults is not the same as starting: the control counts as running, but there is no
// scene graph and the backend has not been called. The client size is given first, so a missing
// size is not the reason.
TEST_F(LifeCycleTest, InitPropertiesAtRunTimeMakesNothingAndKeepsRunning) {
    Viewport v;
    v.SetClientSize(100, 50);
    v.InitProperties();
    EXPECT_EQ(v.ViewportState(), ztrRunning);
    // Turns any reported error into a failure that shows its number and text.
    for (const auto& r : reported) ADD_FAILURE() << r.number << " " << r.description;
    EXPECT_FALSE(Internals(v).SceneGraph);
    EXPECT_TRUE(backend->log.empty());
    EXPECT_EQ(v.NavMouseButton(), ztrCenter);
}

// Resize only notes that the device is out of date, and the first frame after it makes the new
// one. Three calls and two frames thus give a single device, at the size set last.
TEST_F(LifeCycleTest, ResizesBeforeAFrameMakeTheDeviceOnce) {
    Viewport v;
    Start(v, Bag({{"Enabled", true}}));
    // Taken after Start so that the first device, at 100 x 50, is not counted.
    const size_t mark = backend->log.size();
    v.SetClientSize(60, 40);
    v.Resize();
    v.Resize();
    v.Resize();
    v.RenderScene();
    v.RenderScene();
    EXPECT_EQ(backend->Since(mark, {"window device"}),
              std::vector<std::string>{"window device HAL 60x40"});
}

// A frame asked for after Terminate raises an error to its caller, while Paint, called by the
// container, swallows it. In both cases the control stays halted.
TEST_F(LifeCycleTest, AfterTerminateFramesFailWithTheHaltError) {
    Viewport v;
    Start(v, Bag({{"Enabled", true}}));
    QSignalSpy updates(&v, &Viewport::UpdatePositions);
    v.Terminate();
    v.Terminate();  // twice: still halted, nothing raised
    EXPECT_EQ(v.ViewportState(), ztrHalted);
    EXPECT_FALSE(Internals(v).SceneGraph);
    com::Error e = com::testing::RaisedError([&] { v.RenderScene(); });
    EXPECT_EQ(e.Number(), -2147221503);
    EXPECT_EQ(e.Source(), "Viewport");
    EXPECT_EQ(e.Description(), kHaltDescription);
    // The failing frame still sends its signal: UpdatePositions goes out before the halt is
    // noticed.
    EXPECT_EQ(updates.count(), 1);
    Internals(v).Paint();  // traps: no error reaches the container
    EXPECT_EQ(v.ViewportState(), ztrHalted);
}

// At run time a property write goes straight through to the device or the scene, while a new
// device type waits until the device is next made.
TEST_F(PropertiesTest, LiveWritesReachDeviceAndScene) {
    Viewport v;
    Start(v, PropertyBag());
    size_t mark = backend->log.size();
    v.SetShadeMode(1);
    v.SetRenderMode(3);
    v.SetRenderMode(2);
    // The render mode is translated on the way: 3 reaches the device as 19, whereas 2 arrives as
    // 2.
    EXPECT_EQ(backend->Since(mark, {"quality", "render mode"}),
              (std::vector<std::string>{"quality 137", "render mode 19", "render mode 2"}));

    // Red is in the low byte, then green, then blue. Divided by 255, 64 gives 0.25098, 128 gives
    // 0.50196 and 255 gives 1.
    v.SetBackColor(64 + 128 * 256 + 255 * 65536);
    rm::Color bg = v.Scene()->RMFrame()->GetSceneBackground();
    EXPECT_NEAR(rm::ColorGetRed(bg), 0.2509804f, 1e-6);
    EXPECT_NEAR(rm::ColorGetGreen(bg), 0.5019608f, 1e-6);
    EXPECT_NEAR(rm::ColorGetBlue(bg), 1.0f, 1e-6);

    QSignalSpy changed(&v, &Viewport::PropertyChanged);
    // 9 names no known device. The write sends no PropertyChanged and raises nothing, but the GUID
    // becomes the default device's and the device is marked to be made again.
    v.SetDirect3DDevice(9);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(v.Direct3DDeviceGUID(), "IID_IDirect3DDefaultDevice");
    EXPECT_TRUE(Internals(v).blnRecreateDevice);

    mark = backend->log.size();
    // Made again at once, by the device type's name, which the list lacks.
    v.SetExposeDDSurface(true);
    EXPECT_EQ(backend->Since(mark, {"window device", "surface device"}),
              std::vector<std::string>{"surface device null 100x50"});
    EXPECT_TRUE(v.ExposeDDSurface());
    // The value is not kept as given: 1 reads back as 4.
    v.SetNavMouseButton(1);
    EXPECT_EQ(v.NavMouseButton(), 4);
}

// While the host is not ready, a request for a surface is remembered but not carried out. Asking
// twice or drawing a frame makes nothing, yet the property answers and stores true. The first
// frame after the host is ready makes the surface, and the second finds it there.
TEST_F(PropertiesTest, ASurfaceAskedForBeforeTheHostFillsIsMadeOnceAtTheFirstFrame) {
    Viewport v;
    vptest::Host host;
    host.fill = false;
    v.SetHost(&host);
    Start(v, Bag({{"Enabled", true}}));
    size_t mark = backend->log.size();
    v.SetExposeDDSurface(true);
    v.SetExposeDDSurface(true);
    v.RenderScene();
    EXPECT_TRUE(backend->Since(mark, {"window device", "surface device"}).empty())
        << "nothing is made or drawn while the host is not ready";
    EXPECT_TRUE(v.ExposeDDSurface()) << "the asked value is answered, and stored";
    ztrcommon::PropertyBag stored;
    v.WriteProperties(stored);
    EXPECT_TRUE(stored.ReadBool("ExposeDDSurface", false));
    host.fill = true;
    v.RenderScene();
    v.RenderScene();
    EXPECT_EQ(backend->Since(mark, {"window device", "surface device"}),
              std::vector<std::string>{"surface device HAL 100x50"});
    // The host is declared after the viewport and so is destroyed before it; the viewport must let
    // go of it first.
    v.SetHost(nullptr);
}

// Without a device, writes change the stored value and call no backend. A scene is not taken at
// all, as there is no view to show it.
TEST_F(PropertiesTest, DesignTimeWritesOnlyStore) {
    Viewport v;
    v.SetAmbientUserMode(false);
    Start(v, PropertyBag());
    QSignalSpy changed(&v, &Viewport::PropertyChanged);
    // The control has no scene graph of its own at design time, so the scene offered to it comes
    // from a separate one.
    auto sg = com::New<ZintraSG::ZintraSceneGraph>();
    v.SetScene(sg->CreateGroup(com::Nothing));
    EXPECT_FALSE(v.Scene());
    EXPECT_EQ(changed.count(), 0);
    v.SetAccumulate(true);  // no view to clear: stored only
    EXPECT_TRUE(v.Accumulate());
    v.SetExposeDDSurface(true);
    EXPECT_TRUE(v.ExposeDDSurface());
    EXPECT_TRUE(backend->log.empty());
    // 70000 does not fit in 16 bits. The range is checked at design time too, and the write raises
    // an overflow instead of storing a cut-off number.
    EXPECT_EQ(com::testing::ErrorOf([&] { v.SetMousePointer(70000); }), com::err::Overflow);
}

namespace {

// The number is the mesh's application data, by which the tests tell the pieces apart; the box
// gives its extent.
struct Piece {
    int32_t number;
    int32_t color;
    ZintraSG::ZGXBox box;
};

// Every mesh of the navigation frame and of its axis frames.
std::vector<Piece> Pieces(Viewport& v) {
    // Goes one level down, to the frame and its direct children; meshes in deeper groups would not
    // be found. The viewport must have been started, since the frame is made then.
    std::vector<Piece> out;
    auto collect = [&](const GroupRef& g) {
        auto objects = g->GetObjects();
        for (int32_t i = 0; i < objects->GetSize(); ++i) {
            auto o = objects->GetElement(i);
            Piece p{o->GetAppData(), 0, {}};
            o->GetBox(p.box);
            out.push_back(p);
        }
    };
    collect(Internals(v).NavControlFrame);
    auto children = Internals(v).NavControlFrame->GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) collect(children->GetElement(i));
    return out;
}

// A multiset ignores the order of the meshes but keeps repeats, so a missing or doubled piece
// shows up even among the many numbered 0.
std::multiset<int32_t> Numbers(const std::vector<Piece>& pieces) {
    std::multiset<int32_t> n;
    for (const Piece& p : pieces) n.insert(p.number);
    return n;
}

}  // namespace

// The set of pieces depends on the projection. The perspective control has nine with different
// numbers; the orthographic one has ten, three numbered 5 and the rest 0. The scale follows the
// view size and projection: 1 for 600 x 400 in perspective, 0.5 for 750 x 500 in orthographic.
TEST_F(NavigationControlsTest, PiecesAreNumberedAndSizedForTheView) {
    Viewport v;
    Start(v, Bag({{"NavControlPrimary", true}}), 600, 400);
    EXPECT_FLOAT_EQ(Internals(v).NavControlScale(), 1.0f);
    // Three shafts, the ball, floor square and wall triangle; heads are 0.
    EXPECT_EQ(Numbers(Pieces(v)), (std::multiset<int32_t>{0, 0, 0, 1, 2, 3, 4, 6, 9}));

    Viewport ortho;
    Start(ortho, Bag({{"NavControlPrimary", true}, {"ProjectionType", 1}}), 750, 500);
    // Marks the device as out of date, so that the frame below makes it and the controls again.
    ortho.Resize();
    ortho.SetEnabled(true);
    ortho.SetScene(ortho.Scene());  // a frame needs a scene; the default one serves
    ortho.RenderScene();            // the re-creation builds with the projection
    EXPECT_FLOAT_EQ(Internals(ortho).NavControlScale(), 0.5f);
    EXPECT_EQ(Numbers(Pieces(ortho)), (std::multiset<int32_t>{0, 0, 0, 0, 0, 0, 0, 5, 5, 5}));
}

// Either other control shifts the strip by its own amount, 0.05 for glide and 0.11 for primary,
// and with both the amounts add up to 0.16. The strip itself stays 0.04 wide.
TEST_F(NavigationControlsTest, AdvanceStripMovesAlongForTheOtherControls) {
    struct Case {
        bool primary, glide;
        float offset;
    } cases[] = {
        {false, false, 0}, {false, true, 0.05f}, {true, false, 0.11f}, {true, true, 0.16f}};
    for (const Case& c : cases) {
        Viewport v;
        Start(v,
              Bag({{"NavControlPrimary", c.primary},
                   {"NavControlGlide", c.glide},
                   {"NavControlAdvance", true}}),
              600, 600);  // k = 1
        // Without this flag a control that built no piece numbered 8 would pass, because the
        // checks inside the loop would never run.
        bool found = false;
        for (const Piece& p : Pieces(v))
            if (p.number == 8) {
                EXPECT_NEAR(p.box.Min.x, c.offset, 1e-6) << c.primary << c.glide;
                EXPECT_NEAR(p.box.Max.x, c.offset + 0.04f, 1e-6);
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(PropertiesTest, SystemBackColorsGoThroughThePalette) {
    Viewport v;
    Start(v, PropertyBag());
    // Read from the palette in use instead of written as a fixed colour, so the test holds under
    // any display scheme.
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    // The literal is too large for a signed 32-bit number, hence the cast; the colour arrives as a
    // negative value and must not be split into red, green and blue bytes like an ordinary one.
    v.SetBackColor(int32_t(0x8000000F));  // the button face of the display scheme
    rm::Color bg = v.Scene()->RMFrame()->GetSceneBackground();
    EXPECT_NEAR(rm::ColorGetRed(bg), face.redF(), 1e-6);
    EXPECT_NEAR(rm::ColorGetGreen(bg), face.greenF(), 1e-6);
    EXPECT_NEAR(rm::ColorGetBlue(bg), face.blueF(), 1e-6);
}
