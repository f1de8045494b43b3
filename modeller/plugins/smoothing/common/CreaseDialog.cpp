/*
 * Runs a modal dialog that tries a crease angle on a preview mesh and, on OK, applies it to the
 * source mesh itself. The caller sets the source mesh and frame, the version, the angle and the
 * selection lists before Show, which places the slider, builds the preview scene and then blocks.
 * Slider changes and OK share one crease routine, given a different mesh. Closing drops the scene
 * and mesh references, so what the caller reads back is the angle and the OK flag.
 */
#include "plugsmoothing/CreaseDialog.h"

#include "plugsmoothing/SmoothingKit.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraViewport/Viewport.h>
#include <meshedit/modLight.h>
#include <plugframe/OptionKit.h>
#include <win/Modal.h>
#include <ztrcommon/PropertyBag.h>

#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>

namespace crease {

using namespace smoothkit;

namespace {
constexpr const char* kCaption = "Crease Operation";
constexpr int kPreviewSide = 6090;
}  // namespace

frmMain::frmMain(QWidget* parent)
    : QDialog(parent),
      plexvObjectPreview(new ZintraViewport::ViewportWidget(this)),
      sldCreaseThreshold(
          WholeSlider(this, Twips(90, 6270, 3525, 300), 0, 20, 1, 5, 1, "Crease Threshold")),
      cmdOK(Button(this, Twips(3720, 6270, 1215, 315), "OK")),
      cmdCancel(Button(this, Twips(4980, 6270, 1155, 315), "Cancel")) {
    FixDialog(*this, kCaption, 6180, 6660);
    plexvObjectPreview->setGeometry(Twips(60, 60, kPreviewSide, kPreviewSide));
    cmdOK->setDefault(true);
    cmdOK->setToolTip("OK");
    cmdCancel->setToolTip("Cancel");
    connect(cmdOK, &QPushButton::clicked, this, [this] { OK(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The preview pointer is null before the scene is built and after Release, and slider changes
    // then do nothing.
    connect(sldCreaseThreshold, &QSlider::valueChanged, this, [this] {
        if (rmmbPreviewMeshBuilder) ApplySliderCrease(*rmmbPreviewMeshBuilder);
    });
    plugframe::InstallHelpKey(*this, 0);
}

frmMain::~frmMain() {
    Release();
}

void frmMain::SetActiveSelection(const std::vector<int32_t>& faces,
                                 const std::vector<int32_t>& vertices) {
    // Has to be set before Show, because building the preview already creases with these lists.
    lists_.Faces = faces;
    lists_.Points = vertices;
}

void frmMain::Show() {
    DialogStep(kCaption, [&] {
        // Signals are held back so that placing the slider starts no crease of its own. The slider
        // comes before the preview scene because the first crease takes its angle from it.
        sldCreaseThreshold->blockSignals(true);
        sldCreaseThreshold->setValue(SliderPosition(sngCreaseAngle));
        sldCreaseThreshold->blockSignals(false);
    });
    DialogStep(kCaption, [&] { BuildPreviewScene(); });
    DialogStep(kCaption, [&] { plexvObjectPreview->Core().RenderScene(); });
    if (!plugframe::RestoreWindowPosition(*this, kSection)) {
        // Without a stored position the window goes a twentieth of the screen in from the top
        // left: 96, 54 on a 1920 x 1080 screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.left() + screen.width() / 20, screen.top() + screen.height() / 20);
    }
    win::RunModal(*this);
}

void frmMain::BuildPreviewScene() {
    auto& view = plexvObjectPreview->Core();
    if (!view.Scene()) {
        view.SetAmbientUserMode(true);
        view.SetClientSize(Px(kPreviewSide), Px(kPreviewSide));
        QJsonObject stored{{"NavControlPrimary", true}, {"NavControlGlide", true},
                           {"NavControlAdvance", true}, {"BackgroundTexture", ""},
                           {"BorderStyle", 1},          {"Enabled", true}};
        view.ReadProperties(ztrcommon::PropertyBag(stored));
    }
    if (!sgPreview) sgPreview = com::New<meshedit::SceneGraph>();
    const auto scene = view.Scene();
    modLight::AddStandardLights(scene, *sgPreview, 1.0f, false);
    view.SetCameraPosition(5, 5, -15);
    rmfPreviewFrame = sgPreview->CreateGroup(scene);
    rmmbPreviewMeshBuilder = sgPreview->CreateObject();
    // The preview takes the source frame's orientation relative to its scene, so the object is
    // seen turned as in the model. Without a source frame it keeps the new group's own
    // orientation.
    if (rmfSourceFrame) {
        meshedit::ZGXVector dir, up;
        rmfSourceFrame->GetOrientation(rmfSourceFrame->GetScene(), dir, up);
        rmfPreviewFrame->SetOrientation(scene, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
    }
    FitPreviewObject();
    rmfPreviewFrame->AddObject(rmmbPreviewMeshBuilder);
    view.LookAt(rmfPreviewFrame, 0);
}

// Centres the preview mesh on the origin and scales its longest side to 8, so that one camera
// position suits objects of different sizes. A box of 2 x 4 x 1 gets the scale 8 / 4 = 2. It ends
// with a crease so that the first picture matches the slider.
void frmMain::FitPreviewObject() {
    auto& mesh = *rmmbPreviewMeshBuilder;
    if (mesh.GetPointCount() == 0 && rmmbSourceMeshBuilder) mesh.AddObject(rmmbSourceMeshBuilder);
    ZintraSG::ZGXBox box;
    mesh.GetBox(box);
    // Moves the middle of the box to the origin: x from -1 to 3 is moved by -1. This precedes
    // Resize so that the scaling leaves the centre in place.
    mesh.Translate(-(box.Min.x + box.Max.x) / 2, -(box.Min.Y + box.Max.Y) / 2,
                   -(box.Min.Z + box.Max.Z) / 2);
    mesh.GetBox(box);
    float largest = box.Max.x - box.Min.x;
    if (box.Max.Y - box.Min.Y > largest) largest = box.Max.Y - box.Min.Y;
    if (box.Max.Z - box.Min.Z > largest) largest = box.Max.Z - box.Min.Z;
    // A point or an empty mesh has no extent to fit.
    const float scale = largest > 0 ? 8 / largest : 1;
    mesh.Resize(scale, scale, scale);
    ApplySliderCrease(mesh);
}

// Returns the slider's angle even when the crease failed, so a caller that keeps the angle must
// look at creased first.
float frmMain::ApplySliderCrease(meshedit::Mesh& mesh, bool* creased) {
    const float angle = SliderAngle(sldCreaseThreshold->value());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = DialogStep(kCaption, [&] {
        // Made at the first crease and used again for later ones, until Release.
        if (!sgCrease) sgCrease = com::New<meshedit::SceneGraph>();
        ApplyCrease(*sgCrease, mesh, angle, lngVersion, lists_);
    });
    QGuiApplication::restoreOverrideCursor();
    DialogStep(kCaption, [&] { plexvObjectPreview->Core().RenderScene(); });
    if (creased) *creased = done;
    return angle;
}

void frmMain::OK() {
    if (!rmmbSourceMeshBuilder) return;
    bool creased = false;
    const float angle = ApplySliderCrease(*rmmbSourceMeshBuilder, &creased);
    // A crease that failed leaves the dialog open: nothing was applied.
    if (!creased) return;
    // The result is stored before accept, which ends in done and drops the mesh references.
    sngCreaseAngle = angle;
    blnOKClicked = true;
    accept();
}

// Runs from done and again from the destructor; clearing references that are already null does
// nothing.
void frmMain::Release() {
    rmmbSourceMeshBuilder = nullptr;
    rmfSourceFrame = nullptr;
    rmfPreviewFrame = nullptr;
    rmmbPreviewMeshBuilder = nullptr;
    sgPreview = nullptr;
    sgCrease = nullptr;
}

// Accept, reject and the close box all end here, so the references are dropped and the window
// position saved whichever way the dialog closes.
void frmMain::done(int result) {
    Release();
    plugframe::SaveWindowPosition(*this, kSection);
    QDialog::done(result);
}

}  // namespace crease
