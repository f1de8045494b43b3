// The dialog's controls, its opening and closing, its keys and the boxes'
// rules wired to their events.
#include "properties/frmObjectProperties.h"

#include <ZintraViewport/Viewport.h>
#include <dialogs/OptionsDialog.h>
#include <program/SettingValues.h>
#include <rm/Math.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/WindowPlace.h>
#include <ztrcommon/PropertyBag.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include <cmath>

using properties::Box;

namespace {

constexpr const char* kCaption = "Component Properties";
constexpr int kFormWidth = 8145;
constexpr int kPreviewSide = 4000;

// Rounds to the nearest pixel at 15 twips each: 157 gives 10 and 158 gives 11.
int Px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

}  // namespace

// Only builds the controls; the item is not read until Load. Both references are kept, so the host
// and the results must outlive the dialog.
frmObjectProperties::frmObjectProperties(properties::PropertiesHost& host,
                                         editviews::ObjectPropertiesDialog& results, QWidget* owner)
    : QDialog(owner), host_(host), results_(results) {
    setObjectName("frmObjectProperties");
    BuildControls();
}

// Covers a dialog that was loaded but never run, where done() had no chance to let the preview go.
// After done() the references are already null and this changes nothing.
frmObjectProperties::~frmObjectProperties() {
    Release();
}

// Event handlers and load steps run through here, so that an error raised in one is dealt with
// under the dialog's title and does not travel on into Qt's event loop.
void frmObjectProperties::Trapped(const std::function<void()>& step) {
    util::TrappedEvent(windowTitle().toStdString(), step);
}

// The twips are kept beside the pixel geometry because rounding to pixels loses them. A control
// moved without going through here would leave Twips reporting its old place.
void frmObjectProperties::Place(QWidget* control, int left, int top, int width, int height) {
    twips_[control] = QRect(left, top, width, height);
    control->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// A control that was never placed gives a null rectangle.
QRect frmObjectProperties::Twips(const QWidget* control) const {
    auto found = twips_.find(control);
    return found == twips_.end() ? QRect() : found->second;
}

// An unknown box gives two null pointers, so callers that loop over the result must pass a box
// made by NumberBox.
std::array<QToolButton*, 2> frmObjectProperties::Arrows(const QLineEdit* box) const {
    auto found = boxes_.find(box);
    return found == boxes_.end() ? std::array<QToolButton*, 2>{} : found->second.arrows;
}

// ---- building ----

QLineEdit* frmObjectProperties::NumberBox(QWidget* parent, const char* name, Box kind, int left,
                                          int top, int width, const char* tip) {
    // The box and its arrows are siblings under the same parent, so one coordinate system serves
    // all three and enabling or disabling the box does not touch its arrows.
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    // Without the line edit's own menu, cut, copy and paste are left to the keyboard, where
    // eventFilter hands the Ctrl keys to Form_KeyDown.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    if (tip) box->setToolTip(tip);
    Place(box, left, top, width, 315);
    // The filter is what applies the key rule and the leave rule; without it the box would take
    // any text.
    box->installEventFilter(this);
    BoxInfo info{kind, {}};
    for (bool up : {true, false}) {
        auto* arrow = new QToolButton(parent);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // A click on an arrow leaves the focus where it is. The box therefore gets no focus-out
        // event, and Arrow_Click has to apply the leave rule itself.
        arrow->setFocusPolicy(Qt::NoFocus);
        // Skips the "txt" of the box's name, so txtAngle gets updAngleUp and updAngleDown. Names
        // passed in need that three-letter prefix.
        arrow->setObjectName(QString("upd") + (name + 3) + (up ? "Up" : "Down"));
        if (kind == Box::Angle) arrow->setToolTip(tip);
        // The two arrows share the box's height of 315 twips: 157 for the upper one, then 157 more
        // from offset 158.
        Place(arrow, left + width, top + (up ? 0 : 158), 240, 157);
        connect(arrow, &QToolButton::clicked, this, [this, box, up] { Arrow_Click(box, up); });
        info.arrows[up ? 0 : 1] = arrow;
    }
    // Entered once both arrows exist. The event filter and the box rules look a box up here, and
    // those that use at() would throw for a box without an entry.
    boxes_[box] = info;
    return box;
}

// Creates each control at its place in twips and connects the events last. Frames with a top of
// 20000 lie below the form's height of 11010 and stay out of sight until they are placed
// elsewhere. Controls inside a frame are placed relative to that frame, so moving the frame
// carries them along.
void frmObjectProperties::BuildControls() {
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The layout in twips was made for a small dialog font.
    QFont small = font();
    // Smaller fonts are kept. A font sized in pixels reports -1 here and is left as it is too.
    if (small.pointSizeF() > 7.5) small.setPointSizeF(7.5);
    setFont(small);
    setFixedSize(Px(kFormWidth), Px(11010));

    auto frame = [this](QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height) {
        auto* f = new QGroupBox(caption, parent);
        f->setObjectName(name);
        // A disabled frame disables its children as well, so nothing in it can be used until the
        // frame is enabled.
        f->setEnabled(false);
        Place(f, left, top, width, height);
        return f;
    };
    auto label = [this](QWidget* parent, const char* text, int left, int top, int width,
                        const char* name = nullptr) {
        auto* l = new QLabel(text, parent);
        if (name) l->setObjectName(name);
        Place(l, left, top, width, 255);
        return l;
    };
    auto slider = [this](QWidget* parent, const char* name, const char* tip, int min, int max,
                         int page, int tick, int left, int top, int width) {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setObjectName(name);
        if (tip) s->setToolTip(tip);
        s->setRange(min, max);
        s->setSingleStep(1);
        s->setPageStep(page);
        s->setTickInterval(tick);
        s->setTickPosition(QSlider::TicksBelow);
        Place(s, left, top, width, 390);
        // Watched for the mouse release, so that Slider_MouseUp runs once at the end of a drag and
        // not for each value passed on the way.
        s->installEventFilter(this);
        return s;
    };
    auto button = [this](QWidget* parent, const char* name, const char* caption, const char* tip,
                         int left, int top) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setToolTip(tip);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press the focused one in place of OK.
        b->setAutoDefault(false);
        Place(b, left, top, 900, 345);
        return b;
    };
    auto check = [this](QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width) {
        auto* c = new QCheckBox(caption, parent);
        c->setObjectName(name);
        Place(c, left, top, width, 315);
        return c;
    };
    auto list = [this](QWidget* parent, const char* name, QStringList items, int left, int top,
                       int width) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        c->addItems(items);
        // Adding items to an empty list selects the first one. Clearing that leaves nothing chosen
        // until the item's values are filled in.
        c->setCurrentIndex(-1);
        Place(c, left, top, width, 315);
        return c;
    };

    plexvObject = new ZintraViewport::ViewportWidget(this);
    plexvObject->setObjectName("plexvObject");
    Place(plexvObject, 30, 60, kPreviewSide, kPreviewSide);

    // Inverse Kinematics
    fraIK = frame(this, "fraIK", "Inverse Kinematics", 30, 4080, 4000, 1860);
    cboIKJoint = list(fraIK, "cboIKJoint", {"Disabled", "Enabled", "Fixed"}, 120, 240, 1800);
    static const char* const limitNames[6] = {"txtIKJointMinX", "txtIKJointMaxX", "txtIKJointMinY",
                                              "txtIKJointMaxY", "txtIKJointMinZ", "txtIKJointMaxZ"};
    static const char* const rowCaptions[3] = {"Rotation Range X:", "Y:", "Z:"};
    for (int axis = 0; axis < 3; ++axis) {
        const int top = 600 + 360 * axis;
        label(fraIK, rowCaptions[axis], 90, top + 30, 1365)->setAlignment(Qt::AlignRight);
        label(fraIK, "To", 2580, top + 30, 405);
        for (int end = 0; end < 2; ++end) {
            // Minimum and maximum alternate, so axis Y's maximum is index 3. TakeRequestValues and
            // GiveResults copy the boxes by this index, and the limit check expects the same
            // pairs.
            QLineEdit* box = NumberBox(fraIK, limitNames[2 * axis + end], Box::JointLimit,
                                       end == 0 ? 1590 : 2970, top, 675);
            box->setText("0.0");
            // Disabled in their own right, so that enabling the frame alone does not open the
            // limits. The arrows are siblings of the box and need the same treatment.
            box->setEnabled(false);
            for (QToolButton* arrow : Arrows(box)) arrow->setEnabled(false);
            txtIKJoint[2 * axis + end] = box;
        }
    }

    // Camera Attributes
    fraCamera = frame(this, "fraCamera", "Camera Attributes", 4110, 20000, 4000, 2445);
    label(fraCamera, "Field of View:", 120, 300, 1400);
    txtFieldofView = NumberBox(fraCamera, "txtFieldofView", Box::FieldOfView, 1590, 270, 900);
    // A starting text only; for an item of kind 80 the request's value replaces it in
    // TakeRequestValues.
    txtFieldofView->setText(".5");
    fraCameraRaytrace = frame(fraCamera, "fraCameraRaytrace", "Raytracing", 60, 720, 3885, 1620);
    // Hidden explicitly, which in Qt keeps it hidden when the frame around it is shown.
    fraCameraRaytrace->hide();
    chkFocalBlur = check(fraCameraRaytrace, "chkFocalBlur", "Focal Blur", 120, 240, 2000);
    label(fraCameraRaytrace, "Focal Point:", 120, 660, 1300)
        ->setToolTip("Distance from camera where focus is most sharp");
    sldFocalPoint =
        slider(fraCameraRaytrace, "sldFocalPoint", nullptr, 1, 10, 5, 1, 1500, 600, 2250);
    label(fraCameraRaytrace, "Aperture:", 120, 1020, 1300);
    sldFocalAperture = slider(fraCameraRaytrace, "sldFocalAperture", "Focal Aperture", 1, 10, 5, 1,
                              1500, 960, 2250);
    label(fraCameraRaytrace, "Quality", 120, 1380, 1300);
    sldFocalQuality = slider(fraCameraRaytrace, "sldFocalQuality", "Focal Quality", 1, 10, 5, 1,
                             1500, 1200, 2250);

    // Object Attributes
    fraAttributes = frame(this, "fraAttributes", "Object Attributes", 4110, 20000, 4000, 4965);
    label(fraAttributes, "Faces:", 120, 300, 1000);
    lblFacesAmount = label(fraAttributes, "0", 1200, 300, 2700, "lblFacesAmount");
    label(fraAttributes, "Points:", 120, 540, 1000);
    lblPointsAmount = label(fraAttributes, "0", 1200, 540, 2700, "lblPointsAmount");
    label(fraAttributes, "Dimensions:", 120, 780, 1000);
    lblDimensionsAmount = label(fraAttributes, "0 x 0 x 0", 1200, 780, 2700, "lblDimensionsAmount");
    label(fraAttributes, "Source:", 120, 1020, 1000);
    lblSourceLine1 = label(fraAttributes, "Source Line 1", 1200, 1020, 2700, "lblSourceLine1");
    lblSourceLine2 = label(fraAttributes, "Source Line 2", 1200, 1260, 2700, "lblSourceLine2");
    label(fraAttributes, "Crease:", 120, 1620, 900);
    sldCreasingFactor = slider(fraAttributes, "sldCreasingFactor",
                               "Default creasing amount to be applied whenever operations can't "
                               "retain creasing information",
                               0, 100, 5, 10, 1000, 1560, 1900);
    cmdCommitCreasing = button(fraAttributes, "cmdCommitCreasing", "Commit",
                               "Commit creasing of object using Crease operation", 3000, 1560);
    chkShowShadow = check(fraAttributes, "chkShowShadow", "Shadow", 120, 1980, 1500);
    chkShowShadow->setToolTip("Show shadow?");
    fraObjectRayTrace =
        frame(fraAttributes, "fraObjectRayTrace", "Raytracing", 60, 2340, 3885, 660);
    fraObjectRayTrace->hide();
    label(fraObjectRayTrace, "Index of Refraction:", 120, 300, 1600);
    sldIndexofRefraction = slider(fraObjectRayTrace, "sldIndexofRefraction", "Index of Refraction",
                                  0, 10, 5, 1, 1800, 220, 1950);
    fraMirror = frame(fraAttributes, "fraMirror", "Mirroring", 60, 3060, 3885, 660);
    fraMirror->hide();
    label(fraMirror, "Mirror Axis:", 120, 300, 1100);
    cboMirror = list(fraMirror, "cboMirror", {"None", "X", "Y", "Z"}, 1300, 270, 1300);
    cboMirror->setToolTip("Mirror Axis");
    cmdCommitMirroring = button(fraMirror, "cmdCommitMirroring", "Commit",
                                "Commit mirroring to object using Mirror operation", 2880, 255);
    fraSmoothing = frame(fraAttributes, "fraSmoothing", "Smoothing", 60, 3780, 3885, 1125);
    fraSmoothing->hide();
    lblSmoothingLevel =
        label(fraSmoothing, "Smoothing Level:", 120, 300, 1300, "lblSmoothingLevel");
    sldSmoothingLevel =
        slider(fraSmoothing, "sldSmoothingLevel", "Smoothing Level", 0, 4, 2, 1, 1400, 220, 1400);
    cmdCommitSmoothing = button(fraSmoothing, "cmdCommitSmoothing", "Commit",
                                "Commit smoothing to object using Smooth operation", 2880, 255);
    lblTension = label(fraSmoothing, "Tension:", 120, 640, 1300, "lblTension");
    lblTension->setEnabled(false);
    sldSmoothingTension =
        slider(fraSmoothing, "sldSmoothingTension", "Tension", -10, 10, 5, 10, 1400, 560, 1400);
    lblAngle = label(fraSmoothing, "Smooth Angles", 120, 780 + 30, 1200, "lblAngle");
    // The tension label, the angle label, the condition list and the angle box with its arrows
    // each carry their own disabled state, so enabling the smoothing frame does not enable them.
    lblAngle->setEnabled(false);
    cboCondition = list(fraSmoothing, "cboCondition", {"More Than", "Less Than"}, 1400, 780, 1200);
    cboCondition->setToolTip("Smoothing condition");
    cboCondition->setEnabled(false);
    txtAngle =
        NumberBox(fraSmoothing, "txtAngle", Box::Angle, 2660, 780, 600, "Maximum Smooth Angle");
    txtAngle->setEnabled(false);
    for (QToolButton* arrow : Arrows(txtAngle)) arrow->setEnabled(false);

    // Spotlight Attributes
    fraLightSpot = frame(this, "fraLightSpot", "Spotlight Attributes", 4110, 20000, 4000, 1095);
    label(fraLightSpot, "Range:", 120, 300, 800);
    txtSpotlightRange = NumberBox(fraLightSpot, "txtSpotlightRange", Box::Range, 900, 270, 800);
    txtSpotlightRange->setText("256");
    label(fraLightSpot, "Umbra:", 120, 690, 800);
    txtSpotlightUmbra = NumberBox(fraLightSpot, "txtSpotlightUmbra", Box::Umbra, 900, 660, 800);
    txtSpotlightUmbra->setText(".4");
    label(fraLightSpot, "Penumbra:", 2000, 690, 900);
    txtSpotlightPenumbra =
        NumberBox(fraLightSpot, "txtSpotlightPenumbra", Box::Penumbra, 2900, 660, 800);
    txtSpotlightPenumbra->setText(".5");

    // General Light Attributes
    fraLightGeneral =
        frame(this, "fraLightGeneral", "General Light Attributes", 4110, 20000, 4000, 1785);
    label(fraLightGeneral, "Color:", 120, 300, 1500);
    picVBColor = new QToolButton(fraLightGeneral);
    picVBColor->setObjectName("picVBColor");
    picVBColor->setAutoRaise(false);
    Place(picVBColor, 1800, 270, 600, 315);
    connect(picVBColor, &QToolButton::clicked, this,
            [this] { Trapped([&] { picVBColor_Click(); }); });
    lblAttenuationType =
        label(fraLightGeneral, "Attenuation Type:", 120, 660, 1600, "lblAttenuationType");
    // The list is created without entries, so there is nothing to select in it until it is filled.
    cboAttenuationType = list(fraLightGeneral, "cboAttenuationType", {}, 1800, 630, 2000);
    label(fraLightGeneral, "Attenuation Factor:", 120, 1020, 1600);
    txtAttenuationFactor =
        NumberBox(fraLightGeneral, "txtAttenuationFactor", Box::Attenuation, 1800, 990, 900);
    txtAttenuationFactor->setText("1.0");
    chkCastShadow = check(fraLightGeneral, "chkCastShadow", "Cast Shadow", 120, 1380, 2000);

    // Group Rotational Velocity, Position and Orientation
    fraVelocity = frame(this, "fraVelocity", "Group Rotational Velocity", 4110, 20000, 4000, 675);
    txtRotationTheta = NumberBox(fraVelocity, "txtRotationTheta", Box::Velocity, 390, 240, 900,
                                 "Revolutions Per Second");
    label(fraVelocity, "Revolutions/Second", 1680, 270, 2000);
    fraPosition = frame(this, "fraPosition", "Group Position", 4110, 20000, 4000, 675);
    fraOrientation = frame(this, "fraOrientation", "Group Orientation", 4110, 20000, 4000, 675);
    static const char* const positionNames[3] = {"txtPositionX", "txtPositionY", "txtPositionZ"};
    static const char* const orientationNames[3] = {"txtOrientationX", "txtOrientationY",
                                                    "txtOrientationZ"};
    static const char* const axisCaptions[3] = {"X:", "Y:", "Z:"};
    // Uneven columns, in twips inside the frame. Position and orientation share them, which keeps
    // the boxes of the two frames aligned.
    static const int labelLefts[3] = {60, 1260, 2670}, boxLefts[3] = {390, 1680, 2970};
    for (int axis = 0; axis < 3; ++axis) {
        label(fraPosition, axisCaptions[axis], labelLefts[axis], 300, 300);
        txtPosition[axis] = NumberBox(fraPosition, positionNames[axis], Box::Position,
                                      boxLefts[axis], 240, 675, "Position Relative To Parent");
        label(fraOrientation, axisCaptions[axis], labelLefts[axis], 300, 300);
        txtOrientation[axis] =
            NumberBox(fraOrientation, orientationNames[axis], Box::Orientation, boxLefts[axis], 240,
                      675, "Orientation Relative To Parent");
    }

    // Below the columns
    chkWireframe = new QCheckBox(this);
    chkWireframe->setObjectName("chkWireframe");
    chkWireframe->setToolTip("Display Wireframe View");
    Place(chkWireframe, 30, 10500, 315, 315);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setToolTip("Accept Changes");
    // Enter presses OK from within a number box, which works because KeyAllowed lets character 13
    // through.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setToolTip("Cancel");
    cmdCancel->setAutoDefault(false);
    // Laid out from the right edge: Cancel starts at 8145 - 1095 - 45 = 7005 and OK at 5880, which
    // leaves a gap of 30 twips between them.
    Place(cmdCancel, kFormWidth - 1095 - 45, 10500, 1095, 375);
    Place(cmdOK, kFormWidth - 1095 - 45 - 1095 - 30, 10500, 1095, 375);

    connect(cmdOK, &QPushButton::clicked, this, [this] { Trapped([&] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The preview has the first focus and takes every key given it.
    win::EscapePresses(*this, *cmdCancel);
    // The check boxes use clicked, which reports the user's clicks and not setChecked. Code that
    // sets a box must call the handler itself, as TakeRequestValues does for the focal blur.
    connect(chkWireframe, &QCheckBox::clicked, this,
            [this] { Trapped([&] { chkWireframe_Click(); }); });
    connect(chkFocalBlur, &QCheckBox::clicked, this, [this] { chkFocalBlur_Click(); });
    // Unlike clicked, currentIndexChanged also fires when code changes the selection. Connecting
    // only now keeps the lists' set-up above from running the handlers before the dialog is
    // complete.
    connect(cboIKJoint, &QComboBox::currentIndexChanged, this,
            [this] { Trapped([&] { cboIKJoint_Click(); }); });
    connect(cboCondition, &QComboBox::currentIndexChanged, this,
            [this] { Trapped([&] { cboCondition_Click(); }); });
    connect(cboMirror, &QComboBox::currentIndexChanged, this,
            [this] { Trapped([&] { cboMirror_Click(); }); });
    // The order must match the numbers cmdCommit_Click takes: 0 smoothing, 1 mirroring, 2
    // creasing.
    QPushButton* commits[3] = {cmdCommitSmoothing, cmdCommitMirroring, cmdCommitCreasing};
    for (int which = 0; which < 3; ++which)
        connect(commits[which], &QPushButton::clicked, this,
                [this, which] { Trapped([&] { cmdCommit_Click(which); }); });
}

// ---- opening and closing ----

bool frmObjectProperties::Show() {
    Load();
    // Cleared before the run, so that closing by the title bar counts as a cancel even if an
    // earlier showing ended with OK.
    accepted_ = false;
    win::RunModal(*this);
    return accepted_;
}

// Fills the dialog without running it. The item's own values go in first and the request's last,
// so where both write the same control the request wins.
void frmObjectProperties::Load() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the fallback is the origin. A width of 1920 pixels gives 7200 twips, hence
    // a default place of 480 pixels from the left and the top.
    const int32_t fallback = properties::DefaultPlaceTwips(screen ? screen->geometry().width() : 0);
    // The two setting names must be those done() stores under, or the dialog would not come back
    // to the place the user left it.
    dialogs::PlaceDialog(*this, "ObjectPropertiesLeft", "ObjectPropertiesTop",
                         QPoint(Px(fallback), Px(fallback)));
    // Each step of the load stops at its first failure; the rest still runs.
    Trapped([&] { ArrangeForItem(); });
    Trapped([&] { LoadItemValues(); });
    Trapped([&] { CreatePreviewScene(); });
    // Set whether or not the three steps succeeded, and before the request's values arrive.
    loaded_ = true;
    TakeRequestValues();
    // Gives each box a text to fall back on, so that a bad entry made before any accepted one
    // returns to what the dialog opened with. This has to follow the last fill.
    for (const auto& [box, info] : boxes_) keptTexts_[box] = box->text().toStdString();
}

// Copies the request's values into the controls. Field of view and focal settings are taken for
// kind 80 only; other items leave those controls as they were built or filled.
void frmObjectProperties::TakeRequestValues() {
    const auto& r = results_;
    chkCastShadow->setChecked(r.chkCastShadow != 0);
    chkShowShadow->setChecked(r.chkShowShadow != 0);
    sldIndexofRefraction->setValue(r.sldIndexofRefraction);
    if (ItemKind() == 80) {
        txtFieldofView->setText(QString::fromStdString(r.txtFieldofView));
        chkFocalBlur->setChecked(r.chkFocalBlur != 0);
        sldFocalAperture->setValue(r.sldFocalAperture);
        sldFocalPoint->setValue(r.sldFocalPoint);
        sldFocalQuality->setValue(r.sldFocalQuality);
        // setChecked does not fire clicked, so the sliders' enabled state is brought in line by
        // hand.
        chkFocalBlur_Click();
    }
    lblSourceLine1->setText(QString::fromStdString(r.lblSourceLine1));
    lblSourceLine2->setText(QString::fromStdString(r.lblSourceLine2));
    lblSourceLine2->setVisible(r.lblSourceLine2Visible);
    // The limits go in before the joint is selected, so the joint's click finds the request's
    // limits in the boxes and not the ones left by the fill.
    for (size_t i = 0; i < txtIKJoint.size(); ++i)
        txtIKJoint[i]->setText(QString::fromStdString(r.txtIKJoint[i]));
    // Selecting the joint runs its click: an enabled joint shows its arcs.
    const QSignalBlocker quiet(cboIKJoint);
    // With the list's signals blocked the change runs no handler, and the call below runs it
    // exactly once. Relying on the signal would skip it when the index is already the wanted one.
    // The block lasts to the end of the method, so it covers the handler as well.
    cboIKJoint->setCurrentIndex(r.cboIKJoint);
    Trapped([&] { cboIKJoint_Click(); });
}

// The way back for TakeRequestValues, with check boxes as 1 or 0. The source lines are display
// only and are not returned, and the camera values in the request stay untouched unless the kind
// is 80.
void frmObjectProperties::GiveResults() {
    auto& r = results_;
    r.chkCastShadow = chkCastShadow->isChecked() ? 1 : 0;
    r.chkShowShadow = chkShowShadow->isChecked() ? 1 : 0;
    r.sldIndexofRefraction = sldIndexofRefraction->value();
    // No selection reads as -1 and is returned as 0, the "Disabled" entry.
    r.cboIKJoint = cboIKJoint->currentIndex() < 0 ? 0 : cboIKJoint->currentIndex();
    for (size_t i = 0; i < txtIKJoint.size(); ++i)
        r.txtIKJoint[i] = txtIKJoint[i]->text().toStdString();
    if (ItemKind() == 80) {
        r.txtFieldofView = txtFieldofView->text().toStdString();
        r.chkFocalBlur = chkFocalBlur->isChecked() ? 1 : 0;
        r.sldFocalAperture = sldFocalAperture->value();
        r.sldFocalPoint = sldFocalPoint->value();
        r.sldFocalQuality = sldFocalQuality->value();
    }
}

// The clean-up is not repeated here, because reject() leads to done().
void frmObjectProperties::cmdCancel_Click() {
    accepted_ = false;
    reject();
}

// OK, Cancel and the title bar's close all end here in a QDialog, which makes it the one place to
// let the preview go and to remember the window's position. Both happen before the base class
// hides the dialog and ends the modal run.
void frmObjectProperties::done(int result) {
    Release();
    dialogs::StorePlace(*this, "ObjectPropertiesLeft", "ObjectPropertiesTop");
    QDialog::done(result);
}

// Drops the dialog's references to the preview, the root last. Events can still arrive afterwards,
// for instance a box losing focus as the dialog closes, so handlers must test the preview objects
// for null before using them.
void frmObjectProperties::Release() {
    rmmbPreviewParent = nullptr;
    rmmbPreviewObject = nullptr;
    rmmbRangeArcX = nullptr;
    rmmbRangeArcY = nullptr;
    rmmbRangeArcZ = nullptr;
    rmfPreviewAxes = nullptr;
    rmfPreviewObject = nullptr;
    rmfPreviewRoot = nullptr;
}

// ---- keys and boxes ----

bool frmObjectProperties::Form_KeyDown(int keyCode, int shift) {
    // The clipboard keys act only with Ctrl: a typed letter is no command.
    if ((shift & 2) == 0 || (keyCode != 67 && keyCode != 86 && keyCode != 88)) return false;
    // The target is whichever box has the focus, not the widget the event was sent to. With the
    // focus elsewhere the key still counts as handled and goes no further.
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!box) return true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (keyCode == 86) {
        // Replaces the selection, if there is one. Pasted text does not pass the key rule, so it
        // is the leave rule that judges it.
        box->insert(clipboard->text());
        return true;
    }
    clipboard->clear();
    clipboard->setText(box->selectedText());
    // Inserting an empty string deletes the selection, which turns the copy into a cut. It has to
    // come after the copy, since the selection is gone afterwards.
    if (keyCode == 88) box->insert(QString());
    return true;
}

// Sees the events of the number boxes and sliders before they do. Returning true swallows a key;
// focus and mouse events are acted on and then passed along, so the widget still does its own
// part.
bool frmObjectProperties::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Builds the mask Form_KeyDown expects: 1 for Shift, 2 for Ctrl, 3 for both. A value below
        // 2 therefore means Ctrl is not held.
        const int shift = (key->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                          (key->modifiers() & Qt::ControlModifier ? 2 : 0);
        // The clipboard keys are tried before the key rule. Swallowing them keeps the line edit
        // from doing the same paste or cut a second time.
        if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && Form_KeyDown(key->key(), shift))
            return true;
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Escape goes on to the dialog's Cancel.
        if (box && boxes_.count(box) && key->key() != Qt::Key_Escape && !key->text().isEmpty() &&
            shift < 2 && !properties::KeyAllowed(boxes_.at(box).kind, key->text().at(0).unicode()))
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        // The look-up guards the at() calls further on, which throw for a box that is not
        // registered.
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && boxes_.count(box))
            Trapped([&] { Box_LostFocus(box); });
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Reached by the mouse alone; moving a slider with the keyboard does not come through
        // here.
        if (auto* slider = qobject_cast<QSlider*>(watched))
            Trapped([&] { Slider_MouseUp(slider); });
    }
    return QDialog::eventFilter(watched, event);
}

// Applies the leave rule and makes sure the box ends up holding a usable number. A field of view
// of 250 becomes 100.0. A position box left with just a minus sign returns to its last accepted
// text, say 2.0, and the user is told why.
std::optional<std::string> frmObjectProperties::LeftText(QLineEdit* box) {
    const Box kind = boxes_.at(box).kind;
    const std::string text = box->text().toStdString();
    // A reference into the map, so the assignments below update the remembered text itself. A box
    // without an entry starts from an empty text, which the rule turns into its default.
    std::string& last = keptTexts_[box];
    const auto kept = properties::LeaveText(kind, text);
    if (kept) {
        last = *kept;
    } else {
        // A typed value never silently becomes another: the last one stays.
        last = properties::LeaveText(kind, last).value_or(*properties::LeaveText(kind, ""));
    }
    // Unchanged text is not written again, since setText would reset the cursor, the selection and
    // the undo history.
    if (last != text) box->setText(QString::fromStdString(last));
    // Shown after the box has been put right. If the message takes the focus from the box, the
    // leave rule runs again, finds a good text and raises no second message.
    if (!kept) win::MsgBox(vb::NotANumberText(text), win::vbExclamation);
    return kept;
}

// The result of the leave rule is not needed, as the box holds a number either way. What follows
// depends on the kind: placement and joint limits redraw the preview, an angle re-smooths the
// mesh, and the other kinds have no effect on the preview.
void frmObjectProperties::Box_LostFocus(QLineEdit* box) {
    const Box kind = boxes_.at(box).kind;
    LeftText(box);
    switch (kind) {
        case Box::JointLimit:
            // Comes before the redraw, so that the preview is drawn from corrected limits.
            ValidateJointLimits();
            UpdatePreview();
            break;
        case Box::Position:
        case Box::Orientation:
            UpdatePreview();
            break;
        case Box::Angle:
            // Null when the item shows no mesh or the preview has been released.
            if (rmmbPreviewObject) {
                rmmbPreviewObject->SetSmoothingAngle(BoxValue(box));
                RefreshPreviewMesh();
            }
            break;
        default:
            break;
    }
}

void frmObjectProperties::Arrow_Click(QLineEdit* box, bool up) {
    Trapped([&] {
        // What the arrows step is what leaving the box would have left.
        const Box kind = boxes_.at(box).kind;
        // An emptied range box first becomes 256 and then steps up to 257. A text that is no
        // number is reported, and the step starts from the last accepted value.
        LeftText(box);
        const auto stepped = properties::StepText(kind, box->text().toStdString(), up);
        // The text is a number by now, so a missing result means the step left the range of a
        // 32-bit integer. Raising here leaves the box at its present value, and the trap around
        // the handler reports it.
        if (!stepped) com::Raise(6, windowTitle().toStdString(), "Overflow");
        box->setText(QString::fromStdString(*stepped));
        // Remembered like a typed value; otherwise a later bad entry would fall back to the number
        // from before the arrow was pressed.
        keptTexts_[box] = *stepped;
        switch (kind) {
            case Box::JointLimit:
                // StepText puts no bound on a joint limit, so a step up from 360.0 gives 361.0 and
                // the range is left to this check.
                ValidateJointLimits();
                UpdatePreview();
                break;
            case Box::Position:
            case Box::Orientation:
                UpdatePreview();
                break;
            case Box::Angle:
                if (rmmbPreviewObject) {
                    rmmbPreviewObject->SetSmoothingAngle(BoxValue(box));
                    RefreshPreviewMesh();
                }
                break;
            default:
                break;
        }
    });
}

float frmObjectProperties::BoxValue(const QLineEdit* box) const {
    const auto value = properties::ReadBox(box->text().toStdString());
    if (!value) com::Raise(13, windowTitle().toStdString(), "Type mismatch");
    return *value;
}

// Compares texts, not numbers: 1.0 retyped as 1.00 counts as changed, while a value edited and
// then restored does not. A box the fill never wrote counts as changed.
bool frmObjectProperties::Changed(const QLineEdit* box) const {
    auto filled = filledTexts_.find(box);
    return filled == filledTexts_.end() || filled->second != box->text().toStdString();
}

// ---- check boxes ----

void frmObjectProperties::chkWireframe_Click() {
    const bool wire = chkWireframe->isChecked();
    const int32_t quality = wire ? 64 : 137;
    // An item without a mesh, or without a parent to show, has no object here, so each is tested
    // on its own.
    if (rmmbPreviewObject) rmmbPreviewObject->SetQuality(quality);
    if (rmmbPreviewParent) {
        rmmbPreviewParent->SetQuality(quality);
        // The parent is half transparent in the solid view and opaque as a wireframe. The alpha is
        // part of the colour, so the whole colour is set again on each switch.
        rmmbPreviewParent->SetColor(
            static_cast<int32_t>(rm::CreateColorRGBA(1, 1, 1, wire ? 1.0f : 0.5f)));
    }
    // Draws at once, so the switch shows without waiting for another redraw.
    plexvObject->Core().RenderScene();
}

// The focal sliders can be used only while the blur is on. Their values are kept when it is turned
// off, and GiveResults still returns them.
void frmObjectProperties::chkFocalBlur_Click() {
    const bool on = chkFocalBlur->isChecked();
    for (QSlider* s : {sldFocalAperture, sldFocalPoint, sldFocalQuality}) s->setEnabled(on);
}
