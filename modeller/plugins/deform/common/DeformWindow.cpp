/*
 * Shows the modal dialog in which a five-point curve and an orientation are edited, and previews
 * the deformed mesh. RunDeformDialog sets the inputs on frmMain, and SetDeformControlPoints loads
 * the views once and draws them. A drag of a handle goes through TakeHandle, which updates the
 * control point and redraws the curve; UpdateDeformPreview then deforms a rotated copy of the
 * source with the stored curve samples. Turning the orientation frame renews that copy first.
 * Closing releases the scene objects but keeps the control points and orientation, which
 * RunDeformDialog reads afterwards.
 */
#include "plugdeform/DeformWindow.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/modTexture.h>
#include <ZintraViewport/Viewport.h>
#include <dialogs/Modal.h>
#include <meshedit/modAlignment.h>
#include <meshedit/modDrawLine.h>
#include <meshedit/modLight.h>
#include <meshedit/modPrimitiveCreation.h>
#include <plugframe/OptionKit.h>
#include <util/ErrorTrap.h>
#include <win/Clock.h>
#include <win/WindowPlace.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <filesystem>

namespace plugdeform {

namespace {

using ZintraEditport::Editport;
namespace fs = std::filesystem;

// The number of curve segments; the sample arrays hold one value more, 51, because both ends are
// included.
constexpr int32_t kSamples = 50;
constexpr int32_t kWireframe = 64, kSolid = 137, kUnlitFlat = 128;
// Control point coordinates are kept within -10 to 10 at the end of a drag, in line with the grid,
// which has its origin at -10 and a size of 20.
constexpr float kLimit = 10;

// Flatten has no case of its own: it takes the default, as does any unknown type. HelpContext
// below follows the same pattern, so a new type needs a case in both.
const char* Caption(int32_t type) {
    switch (type) {
        case modMain::Bend:
            return "Deform - Bend";
        case modMain::Taper:
            return "Deform - Taper";
        case modMain::Twist:
            return "Deform - Twist";
        case modMain::Shear:
            return "Deform - Shear";
        default:
            return "Deform - Flatten";
    }
}

int32_t HelpContext(int32_t type) {
    switch (type) {
        case modMain::Bend:
            return 2007;
        case modMain::Taper:
            return 2009;
        case modMain::Twist:
            return 2010;
        case modMain::Shear:
            return 2008;
        default:
            return 2013;
    }
}

// 16 x 16 button pictures drawn in code.
QIcon WireframePicture() {
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it has to be filled before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(2, 5, 8, 8);
    p.drawRect(5, 2, 8, 8);
    p.drawLine(2, 5, 5, 2);
    p.drawLine(10, 5, 13, 2);
    p.drawLine(2, 13, 5, 10);
    p.drawLine(10, 13, 13, 10);
    return QIcon(QPixmap::fromImage(image));
}

QIcon ResetPicture() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at the top and sweeps 270 degrees; the two lines after it form an arrowhead at
    // that starting point.
    p.drawArc(3, 3, 10, 10, 90 * 16, 270 * 16);
    p.drawLine(8, 3, 11, 1);
    p.drawLine(8, 3, 11, 6);
    return QIcon(QPixmap::fromImage(image));
}

float Clamp(float v) {
    return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
}

ZintraSG::ZGXBox BoxOf(meshedit::Mesh& mesh) {
    ZintraSG::ZGXBox box;
    mesh.GetBox(box);
    return box;
}

std::vector<meshedit::ZGXVector> PointsOf(meshedit::Mesh& mesh) {
    int32_t n = mesh.GetPointCount();
    std::vector<meshedit::ZGXVector> points;
    if (n > 0) mesh.GetPoints(0, n, points);
    return points;
}

// A largest extent of 0 (all points in one place, or none) scales by 1.
float Fit(const ZintraSG::ZGXBox& box, float target) {
    // Scales by the largest of the three extents, which keeps the proportions: a box of 2 x 4 x 1
    // with a target of 8 gives 8 / 4 = 2.
    float l = box.Max.x - box.Min.x;
    l = std::max(l, box.Max.Y - box.Min.Y);
    l = std::max(l, box.Max.Z - box.Min.Z);
    return l > 0 ? target / l : 1;
}

}  // namespace

template <class F>
void frmMain::Quiet(F&& step) {
    // The title is read at each call, so errors raised after Load has set the caption are handled
    // under that caption.
    plugframe::QuietHandler(windowTitle().toStdString(), std::forward<F>(step));
}

// Builds just the widgets and connections. DeformType, the source meshes and the version are set
// on the finished object, so whatever depends on them has to wait for Load.
frmMain::frmMain(std::string title, std::string pluginFile,
                 com::Ref<meshedit::SceneGraph> plugInScene)
    : plexvObjectPreview(new ZintraViewport::ViewportWidget(this)),
      plexeDeformOrientation(new ZintraEditport::EditportWidget(this)),
      plexeDeform{new ZintraEditport::EditportWidget(this),
                  new ZintraEditport::EditportWidget(this)},
      chkWireframe(new QCheckBox(this)),
      cmdReset(new QPushButton(this)),
      cmdOK(new QPushButton("OK", this)),
      cmdCancel(new QPushButton("Cancel", this)),
      title_(std::move(title)),
      pluginFile_(std::move(pluginFile)),
      plugInScene_(std::move(plugInScene)) {
    dialogs::MakeFixedDialog(*this, "Deform", 6870, 7725);
    setWindowFlag(Qt::Tool, false);
    plexvObjectPreview->setGeometry(dialogs::TwipsRect(30, 30, 3400, 3400));
    plexeDeformOrientation->setGeometry(dialogs::TwipsRect(30, 3450, 3405, 3405));
    plexeDeform[0]->setGeometry(dialogs::TwipsRect(3450, 30, 3405, 3405));
    plexeDeform[1]->setGeometry(dialogs::TwipsRect(3450, 3450, 3405, 3405));
    chkWireframe->setGeometry(dialogs::TwipsRect(60, 6930, 315, 315));
    cmdReset->setGeometry(dialogs::TwipsRect(6510, 6930, 315, 315));
    cmdOK->setGeometry(dialogs::TwipsRect(4410, 7320, 1215, 375));
    cmdCancel->setGeometry(dialogs::TwipsRect(5670, 7320, 1155, 375));
    chkWireframe->setIcon(WireframePicture());
    chkWireframe->setToolTip("Wireframe Mode");
    cmdReset->setIcon(ResetPicture());
    cmdReset->setToolTip("Reset");
    cmdOK->setDefault(true);
    cmdOK->setToolTip("OK");
    cmdCancel->setToolTip("Cancel");
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel is the dialog's cancel button: Escape presses it wherever the
    // focus is (the views take every key they are given).
    win::EscapePresses(*this, *cmdCancel);
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(chkWireframe, &QCheckBox::clicked, this, [this] { chkWireframe_Click(); });
    auto& ori = Ori();
    connect(&ori, &Editport::evtActiveFrameMoved, this, [this] { OrientationChanged(); });
    connect(&ori, &Editport::evtActiveFrameRotating, this,
            [this](float, float, float) { OrientationChanged(); });
    connect(&ori, &Editport::MouseDown, this,
            [this](int16_t, int16_t, float, float) { OrientationMouseDown(); });
    connect(&ori, &Editport::evtreqRenderViews, this,
            [this](bool, bool) { Quiet([&] { Ori().RenderScene(); }); });
    // The index i, captured by value, tells the shared handlers which view sent the signal: 0 is
    // the front view and 1 the side view. A render request from either one draws both, because
    // they show the same scene.
    for (int i = 0; i < 2; ++i) {
        auto& view = plexeDeform[size_t(i)]->Core();
        connect(&view, &Editport::evtActiveFrameMoved, this, [this, i] { DeformFrameMoved(i); });
        connect(&view, &Editport::evtActiveFrameMoving, this, [this, i] { DeformFrameMoving(i); });
        connect(&view, &Editport::evtreqRenderViews, this, [this](bool, bool) {
            Quiet([&] {
                plexeDeform[0]->Core().RenderScene();
                plexeDeform[1]->Core().RenderScene();
            });
        });
    }
}

frmMain::~frmMain() {
    // Covers a window destroyed without having gone through done; after done the references are
    // already null.
    Release();
    // The child views outlive the window's host part.
    for (auto* w : {plexeDeform[0], plexeDeform[1], plexeDeformOrientation})
        if (w) w->Core().SetHost(nullptr);
}

// The result always holds a value: when there is no scene graph or the texture cannot be created,
// that value is a null texture and not an empty optional.
std::optional<ZintraEditport::TextureRef> frmMain::rmtLoadTexture(const std::string& file) {
    ZintraEditport::TextureRef texture;
    try {
        int32_t w = 0, h = 0;
        auto sg = plugInScene_ ? plugInScene_ : csSceneGraph;
        if (sg)
            texture =
                ZintraSG::modTexture::CreateCompositeTexture(*sg, "", file, "", 0, "", "", w, h);
    } catch (const com::Error&) {
        texture = nullptr;
    }
    return texture;
}

std::string frmMain::SystemFile(const char* name) const {
    if (pluginFile_.empty()) return {};
    std::error_code ec;
    // For a plug-in at app/Operations/Bend.so the base is app, and the folders tried are
    // app/System and then System beside app. The calls that take an error code keep a missing
    // folder from throwing.
    fs::path base = fs::absolute(fs::path(pluginFile_), ec).parent_path().parent_path();
    for (int up = 0; up < 2; ++up, base = base.parent_path()) {
        const fs::path file = base / "System" / name;
        if (fs::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

void frmMain::SetDeformAffectedVertices(const std::vector<int32_t>& affected,
                                        const std::vector<int32_t>& previewAffected) {
    // The two lists run in parallel: point i of the source mesh is shown at index
    // previewAffected[i] of the preview mesh.
    lngAffectedVertices = affected;
    lngPreviewAffectedVertices = previewAffected;
}

void frmMain::GetDeformControlPoints(std::vector<float>& values) const {
    // Works after the dialog has closed, because Release leaves the orientation and the control
    // points alone.
    modMain::WriteDeformData(values, udtOrientationDirection.x, udtOrientationDirection.Y,
                             udtOrientationDirection.Z, udtOrientationUp.x, udtOrientationUp.Y,
                             udtOrientationUp.Z, sngControlPointX, sngControlPointY,
                             sngControlPointZ);
}

void frmMain::SetDeformControlPoints(const std::vector<float>& values) {
    auto sg = plugInScene_ ? plugInScene_ : com::New<meshedit::SceneGraph>();
    // A newly made scene graph is kept as the member, since BuildPreviewScenes and the deform step
    // dereference it without a test.
    plugInScene_ = sg;
    // The oriented meshes start as copies of the sources. OrientCopy later overwrites their
    // points, while the sources keep the original ones to rotate from.
    rmmbOrientedSource = sg->CreateObject();
    if (rmmbSourceMeshBuilder) rmmbOrientedSource->AddObject(rmmbSourceMeshBuilder);
    rmmbOrientedPreview = sg->CreateObject();
    if (rmmbSourcePreviewMeshBuilder) rmmbOrientedPreview->AddObject(rmmbSourcePreviewMeshBuilder);
    // Load has to run before the values are used: it creates the orientation frame and the scene
    // graph that the rebuild needs, and it sets the default orientation, which would otherwise
    // replace the one read here. A second call skips it.
    if (!loaded_) Load();
    if (values.empty()) {
        Reset();
        return;
    }
    float d[6] = {0, 0, 0, 0, 0, 0};
    sngControlPointX = sngControlPointY = sngControlPointZ = modMain::Controls{};
    // A short array yields the values before the first missing one.
    try {
        modMain::ReadDeformData(values, d[0], d[1], d[2], d[3], d[4], d[5], sngControlPointX,
                                sngControlPointY, sngControlPointZ);
    } catch (const com::Error&) {
        const size_t n = values.size();
        for (size_t i = 0; i < 6 && i < n; ++i) d[i] = values[i];
        // Index 13 gives k = 7 / 3 = 2 and a remainder of 1, so it is the Y of control point 2.
        // Values beyond kDataCount are ignored, and missing ones stay 0.
        for (size_t i = 6; i < n && i < size_t(modMain::kDataCount); ++i) {
            const size_t k = (i - 6) / 3;
            (i % 3 == 0   ? sngControlPointX
             : i % 3 == 1 ? sngControlPointY
                          : sngControlPointZ)[k] = values[i];
        }
    }
    udtOrientationDirection = {d[0], d[1], d[2]};
    udtOrientationUp = {d[3], d[4], d[5]};
    RebuildDeformViews();
}

void frmMain::Load() {
    loaded_ = true;
    // Flatten uses just the heights of the control points, so the side view is hidden and the
    // front view is stretched down to the lower edge of the orientation view.
    if (DeformType == modMain::Flatten) {
        plexeDeform[1]->setVisible(false);
        plexeDeform[1]->setEnabled(false);
        const QRect front = plexeDeform[0]->geometry();
        const QRect ori = plexeDeformOrientation->geometry();
        plexeDeform[0]->setGeometry(front.x(), front.y(), front.width(),
                                    ori.y() + ori.height() - front.y());
    }
    setWindowTitle(Caption(DeformType));
    HelpContextID = HelpContext(DeformType);
    plugframe::InstallHelpKey(*this, HelpContextID);

    // The views: design settings, then started on this window as host.
    const auto start = [&](Editport& e, QWidget* w) {
        e.SetHost(this);
        e.SetClientSize(w->width(), w->height());
        ztrcommon::PropertyBag bag;
        // Passes on the widget's own state, so the side view that Flatten has disabled stays
        // disabled.
        bag.SetRaw("Enabled", w->isEnabled());
        e.ReadProperties(bag);
        e.SetBorderStyle(1);
        e.SetNavMouseButton(4);
        e.SetBoundingBox(false);
        e.SetEditMouseButton(1);
        e.SetPopUpMenus(false);
    };
    Quiet([&] {
        auto& v = plexvObjectPreview->Core();
        v.SetAmbientUserMode(true);
        v.SetClientSize(plexvObjectPreview->width(), plexvObjectPreview->height());
        ztrcommon::PropertyBag bag;
        for (const char* on : {"NavControlPrimary", "NavControlGlide", "NavControlAdvance"})
            bag.SetRaw(on, true);
        bag.SetRaw("NavMouseX", 8);
        bag.SetRaw("NavMouseY", 7);
        bag.SetRaw("BackgroundTexture", "");
        bag.SetRaw("BorderStyle", 1);
        bag.SetRaw("Enabled", true);
        v.ReadProperties(bag);
    });
    Quiet([&] {
        auto& o = Ori();
        start(o, plexeDeformOrientation);
        o.SetNavControlPrimary(true);
        o.SetEditMode(ZintraEditport::ztrMeshRotating);
        o.SetSnapToInterval(0.02f);
        o.SetEditControlMove(false);
        o.SetEditControlScale(false);
    });
    for (int i = 0; i < 2; ++i)
        Quiet([&] {
            auto& d = plexeDeform[size_t(i)]->Core();
            start(d, plexeDeform[size_t(i)]);
            if (i == 0) d.SetBackColor(8421504);
            d.SetCenterNavigation(false);
            d.SetBackClippingPlane(5000);
            // This angle holds just until RebuildDeformViews, which runs after Load in both
            // branches of SetDeformControlPoints and sets it to 10.
            d.SetFieldOfView(5);
            d.SetProjectionType(1);
            d.SetGridOriginX(-10);
            d.SetGridOriginY(-10);
            if (i == 1) d.SetGridOriginZ(-10);
            if (i == 0) d.SetGridBackEnable(true);
            if (i == 1) d.SetGridLeftEnable(true);
            d.SetGridEnable(true);
            d.SetGridSize(20);
            d.SetSnapToMode(ZintraSG::ZGXSnapToCenters);
            d.SetEditControl(false);
            if (i == 1) {
                d.SetEditControlMove(false);
                d.SetEditControlScale(false);
                d.SetEditControlRotate(false);
            }
        });
    // From here on the side view shows the front view's scene, so curves, axes and handles are
    // added once, to Front().Scene(), and appear in both.
    Quiet([&] { plexeDeform[1]->Core().SetScene(Front().Scene()); });
    Quiet([&] {
        auto& side = plexeDeform[1]->Core();
        side.SetOrientation(ztrcommon::ztr::ztrRightView);
        side.SetNavControlAdvance(false);
        side.SetNavControlGlide(false);
        side.SetNavControlPrimary(false);
    });
    // Grid textures from the System folder (no change of the current folder).
    const std::string scale = SystemFile("scale.bmp");
    // Without the file the grid simply goes untextured. Each texture is set in its own step, apart
    // from the others.
    if (!scale.empty())
        for (auto* w : plexeDeform) {
            auto& d = w->Core();
            Quiet([&] { d.SetGridBackTextureFile(scale); });
            Quiet([&] { d.SetGridLeftTextureFile(scale); });
            Quiet([&] { d.SetGridBottomTextureFile(scale); });
        }
    if (!csSceneGraph) csSceneGraph = com::New<meshedit::SceneGraph>();
    // For a side line the values are Y, Z pairs, for a front line X, Y pairs. So {true, 0, -6, 0,
    // 6} runs along Z at height 0, and {true, -15, 0, 15, 0} is a vertical line.
    struct Axis {
        bool side;
        float a1, b1, a2, b2, width;
        std::optional<std::array<float, 3>> colour;
    };
    const Axis axes[] = {{false, -6, 0, 6, 0, 0.2f, std::array<float, 3>{1, 0, 0}},
                         {true, 0, -6, 0, 6, 0.2f, std::array<float, 3>{0, 0, 1}},
                         {false, 0, -15, 0, 15, 0.15f, std::nullopt},
                         {true, -15, 0, 15, 0, 0.15f, std::nullopt}};
    for (const auto& a : axes)
        Quiet([&] {
            auto line = csSceneGraph->CreateObject();
            if (a.side)
                modDrawLine::AddLineFaceSide(a.a1, a.b1, a.a2, a.b2, a.width, *line);
            else
                modDrawLine::AddLineFaceFront(a.a1, a.b1, a.a2, a.b2, a.width, *line);
            if (a.colour) line->SetColorRGB((*a.colour)[0], (*a.colour)[1], (*a.colour)[2]);
            line->SetQuality(kUnlitFlat);
            Front().Scene()->AddObject(line);
        });
    Quiet([&] {
        auto loaded = csSceneGraph->CreateObject();
        const std::string handle = SystemFile("handle.x");
        if (!handle.empty()) {
            try {
                loaded->Load(handle);
            } catch (const com::Error&) {
                // Drops whatever a failed load left behind. The handle is then an empty mesh, but
                // the frames that carry it are still created.
                loaded->Clear();
            }
        }
        // The file's own material would outshine the colours given here.
        loaded->SetMaterial(nullptr);
        loaded->SetQuality(kUnlitFlat);
        loaded->SetColorRGB(0, 1, 0);
        loaded->Resize(0.75f, 0.75f, 0.75f);
        rmmbPointHandle = csSceneGraph->CreateObject();
        rmmbPointHandle->AddObject(loaded);
        rmmbPointHandle->SetAppData(ZintraEditport::kBuilderPointHandle);
        // One mesh serves for both handles: it is green when it goes into the handle of the inner
        // points and is turned blue before it goes into that of the two end points.
        loaded->SetColorRGB(0, 0, 1);
        rmmbEndHandle = csSceneGraph->CreateObject();
        rmmbEndHandle->AddObject(loaded);
        rmmbEndHandle->SetAppData(ZintraEditport::kBuilderPointHandle);
    });
    BuildPreviewScenes();
    Quiet([&] { Front().Scene()->SetSceneBackgroundRGB(0.3f, 0.3f, 0.3f); });
    if (!plugframe::RestoreWindowPosition(*this, title_)) {
        // With no stored position the window goes 5 percent in from the top left corner: on a 1920
        // x 1080 screen that is 96 and 54.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.left() + screen.width() / 20, screen.top() + screen.height() / 20);
    }
    Quiet([&] {
        ZintraSG::ZGXSelection none;
        Ori().SelectObject(rmfOrientation, rmmbOrientation, none);
        Ori().RefreshBoundingBox(false);
        Ori().RenderSceneCorrectTranslucency();
    });
}

void frmMain::BuildPreviewScenes() {
    auto& preview = plexvObjectPreview->Core();
    Quiet([&] {
        modLight::AddStandardLights(preview.Scene(), *csSceneGraph, 1.0f, false);
        modLight::AddStandardLights(Ori().Scene(), *csSceneGraph, 1.0f, false);
        // One set of lights in the front view's scene is enough for the side view too, as the
        // scene is shared.
        modLight::AddStandardLights(Front().Scene(), *csSceneGraph, 1.0f, false);
    });
    Quiet([&] {
        Ori().SetCameraPosition(0, 0, -15);
        preview.SetCameraPosition(5, 5, -15);
    });
    Quiet([&] {
        rmfPreviewObject = csSceneGraph->CreateGroup(preview.Scene());
        rmfDeformViewObject = csSceneGraph->CreateGroup(Front().Scene());
        preview.LookAt(rmfPreviewObject, 0);
    });
    // These meshes start empty. UpdateDeformPreview takes a result mesh without points as the sign
    // that it runs for the first time.
    for (auto* m : {&rmmbResultObject, &rmmbPreviewObject, &rmmbDeformViewObject, &rmmbCurveFront,
                    &rmmbControlPolygonFront, &rmmbCurveSide, &rmmbControlPolygonSide,
                    &rmmbOrientationObject})
        *m = csSceneGraph->CreateObject();
    Quiet([&] {
        if (rmmbSourceMeshBuilder) rmmbOrientationObject->AddObject(rmmbSourceMeshBuilder);
        // The mesh shown in the orientation view is scaled to a largest extent of 8, which leaves
        // the bars of length 11 sticking out of it.
        const float s = Fit(BoxOf(*rmmbOrientationObject), 8);
        rmmbOrientationObject->Resize(s, s, s);
    });
    Quiet([&] {
        Ori().Scene()->AddObject(rmmbOrientationObject);
        rmfPreviewObject->AddObject(rmmbPreviewObject);
        rmfDeformViewObject->AddObject(rmmbDeformViewObject);
        for (auto* m :
             {&rmmbCurveFront, &rmmbControlPolygonFront, &rmmbCurveSide, &rmmbControlPolygonSide})
            Front().Scene()->AddObject(*m);
    });
    Quiet([&] {
        auto& sg = *plugInScene_;
        rmmbOrientation = modPrimitiveCreation::CreateCube(sg, 1);
        rmmbOrientation->SetColorRGB(0, 1, 0);
        // The green bar along Y, with a cone at its upper end, marks the axis the curve follows;
        // red and blue bars mark X and Z.
        rmmbOrientation->Resize(0.2f, 11, 0.2f);
        rmmbOrientation->SetAppData(11);
        auto cone = modPrimitiveCreation::CreateCylinder(sg, 2, 8, 10);
        cone->Resize(0.4f, 0.4f, 0.4f);
        cone->Translate(0, 5.6f, 0);
        rmmbOrientation->AddObject(cone);
        const float bars[2][6] = {{11, 0.2f, 0.2f, 1, 0, 0}, {0.2f, 0.2f, 11, 0, 0, 1}};
        for (const auto& b : bars) {
            auto cube = modPrimitiveCreation::CreateCube(sg, 1);
            cube->Resize(b[0], b[1], b[2]);
            cube->SetColorRGB(b[3], b[4], b[5]);
            rmmbOrientation->AddObject(cube);
        }
    });
    Quiet([&] {
        // This frame is what the user turns. Its orientation relative to the scene is the rotation
        // OrientCopy applies to the sources.
        rmfOrientation = csSceneGraph->CreateGroup(Ori().Scene());
        rmfOrientation->AddObject(rmmbOrientation);
    });
    Quiet([&] {
        ZintraSG::ZGXSelection none;
        Ori().SelectObject(rmfOrientation, rmmbOrientation, none);
    });
    udtOrientationDirection = {0, 0, 1};
    udtOrientationUp = {0, 1, 0};
}

void frmMain::OrientCopy(const MeshRef& source, const MeshRef& oriented) {
    if (!source || !oriented || !rmfOrientation) return;
    // Starts from the unrotated source each time, so repeated turns neither add up nor gather
    // rounding errors. The points go from the frame's coordinates to those of the scene.
    auto points = PointsOf(*source);
    if (!points.empty())
        rmfOrientation->TransformVectors(Ori().Scene(), int32_t(points.size()), points, points);
    // Limits the write to the points both meshes have, in case their counts differ.
    const int32_t n = std::min(oriented->GetPointCount(), int32_t(points.size()));
    if (n > 0) oriented->SetPoints(0, n, points);
}

void frmMain::RebuildDeformViews() {
    Quiet([&] {
        // The frame must be turned first, because the two OrientCopy steps below read the rotation
        // from it.
        rmfOrientation->SetOrientation(Ori().Scene(), udtOrientationDirection.x,
                                       udtOrientationDirection.Y, udtOrientationDirection.Z,
                                       udtOrientationUp.x, udtOrientationUp.Y, udtOrientationUp.Z);
    });
    Quiet([&] { OrientCopy(rmmbSourceMeshBuilder, rmmbOrientedSource); });
    Quiet([&] { OrientCopy(rmmbSourcePreviewMeshBuilder, rmmbOrientedPreview); });
    Quiet([&] {
        // The active frame can be one of the handles, so both views let go of it before the group
        // that holds the handles is deleted.
        plexeDeform[0]->Core().ReleaseActive();
        plexeDeform[1]->Core().ReleaseActive();
    });
    Quiet([&] {
        if (rmfControlPoints) {
            Front().Scene()->DeleteChild(rmfControlPoints);
            rmfControlPoints = nullptr;
        }
        rmfControlPoints = csSceneGraph->CreateGroup(Front().Scene());
    });
    sngCurveX.assign(kSamples + 1, 0);
    sngCurveY.assign(kSamples + 1, 0);
    sngCurveZ.assign(kSamples + 1, 0);
    for (auto* w : plexeDeform)
        Quiet([&] {
            w->Core().LookAtScene();
            w->Core().SetFieldOfView(10);
        });
    for (int32_t k = 0; k < 5; ++k)
        Quiet([&] {
            AddControlPointHandles(rmfControlPoints, k, sngControlPointX[size_t(k)],
                                   sngControlPointY[size_t(k)], sngControlPointZ[size_t(k)]);
        });
    // Drawing also computes the samples in sngCurveX, Y and Z, which were just reset to 0. The
    // preview at the end of this method deforms with them, so it has to come after.
    DrawFrontCurve();
    DrawSideCurve();
    Quiet([&] {
        // The front camera looks along Z from -2000 and the side camera along X from 2000. The
        // curves and handles lie at 1000 on the same sides, between the camera and the mesh at the
        // origin.
        plexeDeform[0]->Core().SetCameraPosition(0, 0, -2000);
        plexeDeform[1]->Core().SetCameraPosition(2000, 0, 0);
        rmfDeformViewObject->SetOrientation(Front().Scene(), 0, 0, 1, 0, 1, 0);
    });
    Quiet([&] {
        plexeDeform[0]->Core().RenderScene();
        plexeDeform[1]->Core().RenderScene();
        Ori().RenderScene();
    });
    UpdateDeformPreview();
}

void frmMain::AddControlPointHandles(const GroupRef& parent, int32_t k, float x, float y, float z) {
    const auto& look = (k == 0 || k == 4) ? rmmbEndHandle : rmmbPointHandle;
    // Each control point gets two frames, one in front of each camera. The front one carries x and
    // y, the side one y and z; the third coordinate is a fixed depth and not part of the control
    // point.
    const float at[2][3] = {{x, y, -1000}, {1000, y, z}};
    for (const auto& p : at) {
        auto frame = csSceneGraph->CreateGroup(parent);
        frame->SetPosition(parent, p[0], p[1], p[2]);
        // Stores the control point's index: point 3 gets 310, and TakeHandle divides by 100 to get
        // 3 back.
        frame->SetAppData(k * 100 + 10);
        if (look) frame->AddObject(look);
    }
}

void frmMain::DrawFrontCurve() {
    Quiet([&] { DrawDeformCurve(*rmmbCurveFront, *rmmbControlPolygonFront, false, 0.2f); });
}

void frmMain::DrawSideCurve() {
    Quiet([&] { DrawDeformCurve(*rmmbCurveSide, *rmmbControlPolygonSide, true, 0.2f); });
}

void frmMain::DrawDeformCurve(meshedit::Mesh& curve, meshedit::Mesh& polygon, bool side,
                              float width) {
    std::vector<float> x, y, z;
    // Both views draw from the same three control arrays, so a redraw of either one renews the
    // whole curve, not just the part that view shows.
    modMain::BuildDeformCurve(sngControlPointX, sngControlPointY, sngControlPointZ, kSamples, x, y,
                              z, lngVersion);
    sngCurveX = x;
    sngCurveY = y;
    sngCurveZ = z;
    const auto line = [&](meshedit::Mesh& m, float x1, float y1, float z1, float x2, float y2,
                          float z2, float w) {
        // The side view leaves out x and the front view leaves out z, so each shows the projection
        // of the line on its own plane.
        if (side)
            modDrawLine::AddLineFaceSide(y1, z1, y2, z2, w, m);
        else
            modDrawLine::AddLineFaceFront(x1, y1, x2, y2, w, m);
    };
    const auto finish = [side](meshedit::Mesh& m, float depth, float r, float g, float b) {
        if (side)
            m.Translate(depth, 0, 0);
        else
            m.Translate(0, 0, -depth);
        m.SetQuality(kUnlitFlat);
        m.SetColorRGB(r, g, b);
    };
    curve.Clear();
    // Segment i joins samples i and i + 1; the last, i = 49, uses sample 50.
    for (int32_t i = 0; i < kSamples; ++i)
        line(curve, x[size_t(i)], y[size_t(i)], z[size_t(i)], x[size_t(i) + 1], y[size_t(i) + 1],
             z[size_t(i) + 1], width);
    // Toward the camera, where the handles lie.
    finish(curve, 1000, 0, 1, 0);
    polygon.Clear();
    // Five control points are joined by four straight lines, drawn at half the curve's width.
    for (size_t k = 0; k < 4; ++k)
        line(polygon, sngControlPointX[k], sngControlPointY[k], sngControlPointZ[k],
             sngControlPointX[k + 1], sngControlPointY[k + 1], sngControlPointZ[k + 1], width / 2);
    // Just behind the curve.
    finish(polygon, 999, 0.9f, 0.9f, 0.9f);
}

void frmMain::UpdateDeformPreview() {
    // The result mesh exists between Load and Release, so a late event from a view ends here.
    if (!rmmbOrientedSource || !rmmbResultObject) return;
    Quiet([&] {
        ++previewCount_;
        // The first run fills the three meshes with faces and points; later runs replace just the
        // points, so the faces are not added again.
        if (rmmbResultObject->GetPointCount() == 0) {
            rmmbResultObject->AddObject(rmmbOrientedSource);
            rmmbPreviewObject->AddObject(rmmbOrientedPreview);
            rmmbDeformViewObject->AddObject(rmmbOrientedSource);
        }
        if (rmmbSourcePreviewMeshBuilder) {
            // Writes back the undeformed points each time. Otherwise the Resize further down would
            // scale the result of the previous run again, and unaffected points would drift.
            const auto undeformed = PointsOf(*rmmbSourcePreviewMeshBuilder);
            if (!undeformed.empty())
                rmmbPreviewObject->SetPoints(0, int32_t(undeformed.size()), undeformed);
        }
        rmfDeformViewObject->SetOrientation(Front().Scene(), 0, 0, 1, 0, 1, 0);
        // The box is that of the undeformed mesh, so the reference for the curve does not change
        // while the mesh bends.
        const auto box = BoxOf(*rmmbOrientedSource);
        auto points = PointsOf(*rmmbOrientedSource);
        modMain::DeformVertices(*plugInScene_, DeformType, points, lngAffectedVertices, box,
                                sngCurveX, sngCurveY, sngCurveZ, kSamples);
        if (!points.empty()) {
            rmmbResultObject->SetPoints(0, int32_t(points.size()), points);
            rmmbDeformViewObject->SetPoints(0, int32_t(points.size()), points);
            // The reverse of the transformation in OrientCopy: the deformed points go from scene
            // coordinates back to the frame's, so the preview shows the object in its own
            // orientation.
            Ori().Scene()->TransformVectors(rmfOrientation, int32_t(points.size()), points, points);
        }
        // Entry i of the list says where deformed point i belongs in the preview mesh, which may
        // have more points than the source. The second bound guards against a list longer than the
        // points.
        for (size_t i = 0; i < lngPreviewAffectedVertices.size() && i < points.size(); ++i) {
            const auto& p = points[i];
            rmmbPreviewObject->SetPoint(lngPreviewAffectedVertices[i], p.x, p.Y, p.Z);
        }
        const int32_t quality = chkWireframe->isChecked() ? kWireframe : kSolid;
        for (auto* m : {&rmmbPreviewObject, &rmmbDeformViewObject, &rmmbOrientationObject})
            (*m)->SetQuality(quality);
        const float s = Fit(box, 8);
        rmmbPreviewObject->Resize(s, s, s);
        // Centres the mesh and scales it to a height of 10, so that it spans -5 to 5 like the
        // control points after a reset. A box from 0 to 4 in Y is moved by -2 and scaled by 2.5; a
        // flat mesh is not scaled, as the division would be by 0.
        rmmbDeformViewObject->Translate(-(box.Min.x + box.Max.x) / 2, -(box.Min.Y + box.Max.Y) / 2,
                                        -(box.Min.Z + box.Max.Z) / 2);
        const float height = box.Max.Y - box.Min.Y;
        if (height > 0) rmmbDeformViewObject->Resize(10 / height, 10 / height, 10 / height);
        if (chkWireframe->isChecked()) rmmbDeformViewObject->SetQuality(kWireframe);
    });
    Quiet([&] {
        Ori().RenderScene();
        plexvObjectPreview->Core().RenderScene();
        plexeDeform[0]->Core().RenderScene();
        plexeDeform[1]->Core().RenderScene();
    });
}

void frmMain::OrientationMouseDown() {
    Quiet([&] {
        ZintraSG::ZGXSelection none;
        Ori().SelectObject(rmfOrientation, rmmbOrientation, none);
    });
}

void frmMain::OrientationChanged() {
    Quiet([&] {
        // The orientation is read into the members first, since those are what
        // GetDeformControlPoints returns; then both copies are rotated anew for the preview.
        rmfOrientation->GetOrientation(Ori().Scene(), udtOrientationDirection, udtOrientationUp);
        OrientCopy(rmmbSourceMeshBuilder, rmmbOrientedSource);
        OrientCopy(rmmbSourcePreviewMeshBuilder, rmmbOrientedPreview);
    });
    UpdateDeformPreview();
}

// Takes the active handle of view i into its control point: a drag step
// only the coordinate the view moves (Y for Flatten), the end of a drag both
// coordinates of the view's plane, clamped. The handle goes back on its
// track and the view's curve is redrawn. False when no handle is active.
bool frmMain::TakeHandle(int i, bool end) {
    auto frame = plexeDeform[size_t(i)]->Core().ActiveFrame();
    if (!frame || !rmfControlPoints) return false;
    // Integer division drops the 10 added to the stored value. A negative quotient turns into a
    // very large size_t, so the test below catches it as well.
    const size_t k = size_t(frame->GetAppData() / 100);
    if (k > 4) com::Raise(com::err::SubscriptOutOfRange, "");
    meshedit::ZGXVector p;
    frame->GetPosition(rmfControlPoints, p);
    auto& x = sngControlPointX[k];
    auto& y = sngControlPointY[k];
    auto& z = sngControlPointZ[k];
    if (end || DeformType == modMain::Flatten) y = p.Y;
    // In a drag step of the front view just x changes. As SetPosition below uses the stored y, the
    // handle slides sideways and does not follow the mouse up or down until the drag ends.
    if (end || DeformType != modMain::Flatten) (i == 0 ? x : z) = i == 0 ? p.x : p.Z;
    // Also clamps the coordinate this view does not show, so a stored value outside the limits is
    // corrected at the first finished drag.
    if (end) x = Clamp(x), y = Clamp(y), z = Clamp(z);
    if (i == 0) {
        frame->SetPosition(rmfControlPoints, x, y, -1000);
        DrawFrontCurve();
    } else {
        frame->SetPosition(rmfControlPoints, 1000, y, z);
        DrawSideCurve();
    }
    return true;
}

void frmMain::DeformFrameMoving(int i) {
    bool refresh = false;
    Quiet([&] {
        if (!TakeHandle(i, false)) return;
        // The counter wraps after 49.7 days: widen it so the pacing goes on.
        const uint32_t tick = win::TickCount();
        if (tickSeen_ && tick < lastTick_) ++tickHigh_;
        tickSeen_ = true;
        lastTick_ = tick;
        // Each wrap seen adds 2^32, so t keeps growing and the comparison below goes on working.
        const int64_t t = (tickHigh_ << 32) | tick;
        // Refreshes at most once in each tenth of a second: after a preview at 1210, a step at
        // 1290 is skipped (12 against 12) and one at 1300 is drawn.
        if (t / 100 > lngLastPreviewTime / 100) {
            lngLastPreviewTime = t;
            refresh = true;
        }
    });
    if (refresh) UpdateDeformPreview();
}

void frmMain::DeformFrameMoved(int i) {
    Quiet([&] {
        // The end of a drag is not paced: the preview below is updated even if the last step was
        // skipped, so it matches the final, clamped position.
        if (TakeHandle(i, true)) plexeDeform[size_t(i)]->Core().RenderScene();
    });
    UpdateDeformPreview();
}

void frmMain::Reset() {
    sngControlPointX = sngControlPointY = sngControlPointZ = modMain::Controls{};
    // The five points stand on a straight vertical line at -5, -2.5, 0, 2.5 and 5, each snapped to
    // the front view's interval. If that interval does not divide these heights, the spacing
    // becomes uneven.
    float y = -5;
    for (size_t k = 0; k < 5; ++k, y += 2.5f) {
        sngControlPointX[k] = modAlignment::SnapToInterval(0, Front().SnapToInterval());
        sngControlPointY[k] = modAlignment::SnapToInterval(y, Front().SnapToInterval());
        sngControlPointZ[k] = modAlignment::SnapToInterval(0, Front().SnapToInterval());
    }
    udtOrientationDirection = {0, 0, 1};
    udtOrientationUp = {0, 1, 0};
    RebuildDeformViews();
}

void frmMain::cmdReset_Click() {
    Quiet([&] { Reset(); });
}

void frmMain::chkWireframe_Click() {
    UpdateDeformPreview();
}

void frmMain::cmdOK_Click() {
    Quiet([&] {
        if (rmmbSourceMeshBuilder && rmmbResultObject) {
            // The copying has to come before accept, which leads through done to Release and drops
            // both meshes. The caller sees the new points because the source mesh is shared with
            // its request.
            const int32_t n =
                std::min(rmmbSourceMeshBuilder->GetPointCount(), rmmbResultObject->GetPointCount());
            for (int32_t i = 0; i < n; ++i) {
                meshedit::ZGXVector p;
                rmmbResultObject->GetPoint(i, p);
                rmmbSourceMeshBuilder->SetPoint(i, p.x, p.Y, p.Z);
            }
        }
    });
    blnOKClicked = true;
    accept();
}

void frmMain::Release() {
    rmmbOrientedSource = rmmbOrientedPreview = nullptr;
    rmmbSourceMeshBuilder = rmmbSourcePreviewMeshBuilder = nullptr;
    rmfPreviewObject = nullptr;
    // The views let go of the active handle before the frames and meshes they show are dropped
    // below.
    for (auto* w : plexeDeform) Quiet([&] { w->Core().ReleaseActive(); });
    rmmbOrientationObject = rmmbResultObject = rmmbPreviewObject = rmmbDeformViewObject = nullptr;
    rmmbCurveFront = rmmbControlPolygonFront = rmmbCurveSide = rmmbControlPolygonSide = nullptr;
    rmmbPointHandle = rmmbEndHandle = rmmbOrientation = nullptr;
    rmfControlPoints = rmfDeformViewObject = rmfOrientation = nullptr;
    csSceneGraph = nullptr;
}

void frmMain::done(int result) {
    // Accepting and rejecting both end up here in Qt, so the scene objects are released and the
    // position is saved whichever way the dialog closes. The position is stored under title_, the
    // key Load restores it with.
    Release();
    plugframe::SaveWindowPosition(*this, title_);
    QDialog::done(result);
}

bool RunDeformDialog(DialogRequest& r) {
    frmMain dialog(r.Title, r.PluginFile, r.SceneGraph);
    // The meshes, the type and the affected points must be set before SetDeformControlPoints,
    // because that call loads the window and draws the first preview from them.
    dialog.rmmbSourceMeshBuilder = r.Source;
    dialog.blnOKClicked = false;
    dialog.DeformType = r.DeformType;
    dialog.SetDeformAffectedVertices(r.AffectedVertices, r.PreviewAffectedVertices);
    dialog.rmmbSourcePreviewMeshBuilder = r.Preview;
    // Set before the first drawing, so that a version-100 layer shows its
    // Bezier curve from the start.
    dialog.lngVersion = r.Version;
    dialog.SetDeformControlPoints(r.ControlPoints);
    dialogs::RunModal(dialog);
    // On cancel the request's control points stay as they were passed in; they are replaced just
    // after OK.
    if (!dialog.blnOKClicked) return false;
    dialog.GetDeformControlPoints(r.ControlPoints);
    return true;
}

}  // namespace plugdeform
