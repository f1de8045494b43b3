/*
 * Builds the main window's toolbars, edit tools, animation strip and status strip, and keeps the
 * actions so other code can find them by toolbar and key. Build must run before the lookups and
 * PlaceStatusCells are of use, as it creates the widgets they work on. The button tables drive the
 * main band, while the tool and operation tables from modes drive the edit band. Clicks and layout
 * changes leave through the callbacks in steps_, and the key frame controls and timeline are
 * filled in by AnimationBands.
 */
#include "shell/WindowBands.h"

#include "ButtonPictures.h"
#include "DialogPlacement.h"
#include "NamedTable.h"
#include "shell/AnimationBands.h"
#include "shell/PanelLayout.h"

#include <modes/Modes.h>
#include <platformui/CoolBar.h>
#include <platformui/RangeSlider.h>
#include <util/ErrorTrap.h>
#include <ztrcommon/Twips.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace shell {

namespace {

// Divides a design size in twips to give pixels, so 255 becomes 17.
constexpr double kTwips = 15.0;

// A toolbar's buttons by key with their tool tips; a key "|" is a separator.
struct ToolbarButton {
    // One key does three jobs: it names the picture, becomes the action's object name and forms
    // the second half of the lookup key in buttons_.
    const char* key;
    const char* tip;
};
struct ToolbarSpec {
    const char* name;
    std::vector<ToolbarButton> buttons;
};

// Other code finds these buttons by key. BuildMainBand disables Save, Cut, Copy, Paste and Delete
// through pointers it does not test, so a key renamed here must be renamed there too.
// ViewsShellAnswers enables Cut, Copy and Delete by the same names.
const ToolbarSpec kFileEdit{"tbFileEdit",
                            {{"New", "New"},
                             {"Open", "Open"},
                             {"Save", "Save"},
                             {"|", ""},
                             {"Cut", "Cut"},
                             {"Copy", "Copy"},
                             {"Paste", "Paste"},
                             {"Delete", "Delete"},
                             {"|", ""},
                             {"Undo", "Undo"},
                             {"Redo", "Redo"}}};
// ViewsShellAnswers::AxisConstraints reads the three Constrain buttons by these keys, and a key it
// cannot find counts as unpressed.
const ToolbarSpec kModelling{
    "tbModelling",
    {{"ConstrainX", "Constrain X Axis Movement"},
     {"ConstrainY", "Constrain Y Axis Movement"},
     {"ConstrainZ", "Constrain Z Axis Movement"},
     {"|", ""},
     {"CoordinatesStandard", "Edit using standard coordinate mode"},
     {"CoordinatesScreen", "Edit using Screen Coordinates"},
     {"CoordinatesWorld", "Edit using World Coordinates"},
     {"CoordinatesObject", "Edit using Object Coordinates"},
     {"CoordinatesFace", "Edit using Face Coordinates"},
     {"|", ""},
     {"Highlight", "Highlight selection"},
     {"HighlightDirection", "Highlight selection showing operation direction"},
     {"HighlightWrap", "Highlight selection showing preview texture wrap"},
     {"|", ""},
     {"SnapTo", "Snap To Grid"}}};
// Each key here except the separators is also the argument steps_.miscellaneousClick receives when
// its button is clicked.
const ToolbarSpec kMiscellaneous{"tbMiscellaneous",
                                 {{"Raytrace", "Raytrace"},
                                  {"Object", "Visible Objects"},
                                  {"Skeletal", "Visible Skeleton Bones"},
                                  {"Camera", "Visible Camera"},
                                  {"Light", "Visible Lights"},
                                  {"Path", "Visible Animation Paths"},
                                  {"Axis", "Visible Axis"},
                                  {"|", ""},
                                  {"Grid", "Visible Grid"},
                                  {"GridSideView", "Side View Image"},
                                  {"GridTopView", "Top View Image"},
                                  {"GridFrontView", "Front View Image"},
                                  {"|", ""},
                                  {"Fog", "Render Atmosphere"},
                                  {"Image", "Render Background Image"},
                                  {"Shadow", "Render Shadows"},
                                  {"|", ""},
                                  {"Snapshot", "Take a snapshot of the scene"}}};
const ToolbarSpec kCompatibility{"tbCompatibility", {{"Compatibility", "Compatibility Mode"}}};

// Looks at the first character only, so no real button's key may begin with "|". The key must not
// be null.
bool IsSeparator(const ToolbarButton& b) {
    return b.key[0] == '|';
}

// Toolbars show pictures only, at the size the bands' design heights hold.
void ShowPictures(QToolBar* bar) {
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
}

// A button with its picture; the caption is its tool tip.
QAction* PictureButton(QToolBar* bar, const char* picture, const QString& caption,
                       const QString& tip) {
    QAction* a = bar->addAction(ButtonPicture(picture), caption);
    a->setToolTip(tip);
    return a;
}

}  // namespace

// Stores the references and callbacks only; the widgets are created later, by Build. The window
// and the animation bands must outlive this object.
WindowBands::WindowBands(QWidget& window, AnimationBands& animation, Window steps)
    : window_(window), animation_(animation), steps_(std::move(steps)) {}

// Joins the two names, as in "tbModelling/SnapTo". Using find rather than the map's [] keeps an
// unknown name from adding an empty entry; it gives null instead.
QAction* WindowBands::Button(const std::string& toolbar, const std::string& key) const {
    auto it = buttons_.find(toolbar + "/" + key);
    return it == buttons_.end() ? nullptr : it->second;
}

// Callers use the short name, "Main", and not the widget's object name, "cbMain".
platformui::CoolBar* WindowBands::Band(const std::string& name) const {
    return Named<platformui::CoolBar>({{"Main", cbMain_},
                                       {"Edit", cbEdit_},
                                       {"Animation", cbAnimation_},
                                       {"Timeline", cbTimeline_}},
                                      name);
}

void WindowBands::Build() {
    BuildMainBand();
    BuildEditBand();
    BuildBottomStrip();
    // The signals are connected last, when all four bars exist, so height changes while the bands
    // are being filled do not reach steps_.heightChanged.
    for (auto* bar : {cbMain_, cbEdit_, cbAnimation_, cbTimeline_})
        QObject::connect(bar, &platformui::CoolBar::HeightChanged, &window_,
                         [this](int) { steps_.heightChanged(); });
}

void WindowBands::BuildMainBand() {
    // Makes a toolbar from its table and records every button in buttons_. The new bar has no
    // parent until AddBand takes it.
    auto makeBar = [this](const ToolbarSpec& spec) {
        auto* tb = new QToolBar(spec.name);
        tb->setObjectName(spec.name);
        ShowPictures(tb);
        for (const ToolbarButton& b : spec.buttons) {
            if (IsSeparator(b)) {
                tb->addSeparator();
                continue;
            }
            QAction* a = PictureButton(tb, b.key, b.key, b.tip);
            a->setObjectName(b.key);
            // The toolbar's name is part of the key, so two bars could use the same button key
            // without one replacing the other.
            buttons_[std::string(spec.name) + "/" + b.key] = a;
        }
        return tb;
    };
    cbMain_ = new platformui::CoolBar(Qt::Horizontal);
    cbMain_->setObjectName("cbMain");
    cbMain_->AddBand(makeBar(kFileEdit), 330, 3390);
    cbMain_->AddBand(makeBar(kModelling), 330, 4680);
    cbMain_->AddBand(makeBar(kMiscellaneous), 330, 6300);
    cbMain_->AddBand(makeBar(kCompatibility), 330, 1005);
    // The tbFileEdit table is left out, so its buttons stay plain push buttons. Button cannot
    // return null here, because makeBar has just entered the same keys.
    for (const ToolbarSpec* spec : {&kModelling, &kMiscellaneous, &kCompatibility})
        for (const ToolbarButton& b : spec->buttons)
            if (!IsSeparator(b)) Button(spec->name, b.key)->setCheckable(true);
    for (const ToolbarButton& b : kMiscellaneous.buttons) {
        if (IsSeparator(b)) continue;
        QAction* a = Button("tbMiscellaneous", b.key);
        // The three drop-downs' pictures follow their modes.
        a->setData(QString(b.key));
        // The key is copied into the slot, which runs long after the loop's variable is gone. The
        // window's title is read at the click, so an error shows the current caption.
        QObject::connect(a, &QAction::triggered, &window_, [this, k = std::string(b.key)] {
            util::TrappedEvent(window_.windowTitle().toStdString(),
                               [&] { steps_.miscellaneousClick(k); });
        });
    }
    // The button is hidden but still exists, so Button can find it to show it later.
    Button("tbCompatibility", "Compatibility")->setVisible(false);
    // These five start disabled and wait for other code to enable them; New, Open, Undo and Redo
    // are left as they were created.
    for (const char* key : {"Save", "Cut", "Copy", "Paste", "Delete"})
        Button("tbFileEdit", key)->setEnabled(false);
}

void WindowBands::BuildEditBand() {
    cbEdit_ = new platformui::CoolBar(Qt::Vertical);
    cbEdit_->setObjectName("cbEdit");
    auto* tools = new QToolBar("optEditTool");
    tools->setOrientation(Qt::Vertical);
    ShowPictures(tools);
    // A QActionGroup is exclusive by default, so checking one tool releases the one before it.
    auto* group = new QActionGroup(tools);
    // Sized before the loop because the tools are visited in display order but stored by index. A
    // tool's place in optEditTool_ therefore does not depend on where it stands on the bar.
    optEditTool_.resize(modes::kEditToolCount);
    // A tool's picture is named by its tag.
    for (int index : modes::kEditToolOrder) {
        const modes::EditTool& t = modes::kEditTools[index];
        QAction* a = PictureButton(tools, t.tag, t.tag, t.toolTip);
        a->setObjectName(QString("optEditTool%1").arg(index));
        a->setCheckable(true);
        // The tag is kept as the action's data, and WindowLayout reads it back when it falls back
        // on the Select tool.
        a->setData(QString(t.tag));
        group->addAction(a);
        optEditTool_[size_t(index)] = a;
    }
    cbEdit_->AddBand(tools, 300, 3540);
    auto* objectOps = new QToolBar("optBoolean");
    objectOps->setOrientation(Qt::Vertical);
    ShowPictures(objectOps);
    objectOps->setObjectName("fraEditBand2");
    // The second band from the top, as laid out with the Select tool.
    auto command = [&](const char* key, const char* picture, const char* tip, bool checkable) {
        // The picture's name also serves as the caption. The action is recorded under the band's
        // name, so the Relax button is found with Button("fraEditBand2", "cmdRelax").
        QAction* a = PictureButton(objectOps, picture, picture, tip);
        a->setObjectName(key);
        a->setCheckable(checkable);
        buttons_[std::string("fraEditBand2/") + key] = a;
    };
    command("cmdResetFrameOrientation", "ResetFrameOrientation", "Reset Frame Orientation", false);
    command("cmdRelax", "Relax", "Relax Skeletal Object", false);
    command("chkToggleSkeletal", "ToggleSkeletal", "Enable/disable bones for skin", true);
    command("chkSkin", "Skin", "Attach Skin", true);
    // Option buttons: one chosen at most; disabled until a selection allows.
    auto* operations = new QActionGroup(objectOps);
    // An optional exclusive group lets a click on the pressed button release it, so having no
    // operation chosen is a valid state.
    operations->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The tips are listed by operation index, not in the order shown on the bar, and must stay in
    // step with modes::kObjectOperations.
    static const char* kOperationTips[] = {
        "Object Union",  "Object Intersection", "Object Subtraction", "Object Blend",
        "Object Bridge", "Object Merge",        "Track Object",       "Group Objects"};
    optBoolean_.resize(modes::kObjectOperationCount);
    // This is the order on the bar: Track Object, Group Objects and Object Merge come first, then
    // Union to Bridge. Each action is still stored under its own index, so optBoolean_[6] is Track
    // Object although it is added first.
    for (int k : {6, 7, 5, 0, 1, 2, 3, 4}) {
        const char* t = modes::kObjectOperations[k];
        QAction* a = PictureButton(objectOps, t, t, kOperationTips[k]);
        a->setObjectName(QString("optBoolean") + t);
        a->setData(QString(t));
        a->setCheckable(true);
        a->setEnabled(false);
        operations->addAction(a);
        optBoolean_[size_t(k)] = a;
    }
    command("cmdDuplicate", "Clone", "Object Clone", false);
    // Called when the bar has all its buttons but is not yet in the edit band, so the callback
    // sees the complete bar.
    steps_.editBandBuilt(*objectOps);
    cbEdit_->AddBand(objectOps, 300, 1440);
}

void WindowBands::BuildBottomStrip() {
    // Created without a parent, so the code that takes the strip must place it. The layout below
    // takes over the two bars and the status strip when they are added at the end.
    picBottomTools_ = new QWidget;
    picBottomTools_->setObjectName("picBottomTools");
    auto* bottom = new QVBoxLayout(picBottomTools_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    cbAnimation_ = new platformui::CoolBar(Qt::Horizontal);
    cbAnimation_->setObjectName("cbAnimation");
    chkAnimate_ = new QCheckBox("Animate");
    cbAnimation_->AddBand(chkAnimate_, 345, 1035);
    auto* props = new QToolBar;
    props->setObjectName("fraAnimationBand2");
    ShowPictures(props);
    // A button of a command: the name the mode switch enables, found again by its id.
    auto bandButton = [this](QAction* a, const QString& name, const std::string& id) {
        // Gives the action its object name, binds it to the command id and returns it, so a caller
        // can keep the pointer, as is done for Reset.
        a->setObjectName(name);
        steps_.bindItem(id, a);
        return a;
    };
    bandButton(PictureButton(props, "AnimationProperties", "Properties", "Animation Properties"),
               "cmdAnimationProperties", "Animation.Properties");
    bandButton(PictureButton(props, "AnimationTimeline", "Timeline", "Timeline"),
               "chkAnimationTimeline", "Animation.Timeline");
    cmdReset_ = bandButton(PictureButton(props, "ResetKeys", "Reset", "Reset"), "cmdReset",
                           "Animation.Reset");
    // Reset starts disabled, and cmdReset_ is kept so that it can be reached again without a
    // lookup.
    cmdReset_->setEnabled(false);
    // Toolbars show actions in the order they are added, so the key frame controls follow
    // Properties, Timeline and Reset.
    animation_.BuildKeyFrameControls(props);
    cbAnimation_->AddBand(props, 345, 4320);
    auto* transport = new QToolBar;
    transport->setObjectName("fraAnimationBand3");
    ShowPictures(transport);
    // The picture names the button ("cmd" before it) and its command
    // ("Animation." before it).
    struct Transport {
        // Only the caption is free text; the bar shows pictures, so the user normally sees the
        // picture and the tip.
        const char* caption;
        const char* picture;
        const char* tip;
    };
    static const Transport kTransport[] = {
        {"|<", "Start", "Start"}, {"<", "StepBack", "Step Back"},
        {"Play", "Play", "Play"}, {"Ghost", "PlayGhost", "Play Ghost"},
        {"Stop", "Stop", "Stop"}, {">", "StepForward", "Step Forward"},
        {">|", "End", "End"},     {"Rec", "Record", "Record"}};
    // With the picture "StepBack" the button is named cmdStepBack and bound to Animation.StepBack.
    // Changing a picture name in the table therefore changes the command id as well.
    for (const Transport& t : kTransport)
        bandButton(PictureButton(transport, t.picture, t.caption, t.tip),
                   QString("cmd") + t.picture, std::string("Animation.") + t.picture);
    cbAnimation_->AddBand(transport, 315, 4395);
    cbAnimation_->AddBand(new platformui::RangeSlider(Qt::Horizontal), 330, 795);
    cbTimeline_ = new platformui::CoolBar(Qt::Horizontal);
    cbTimeline_->setObjectName("cbTimeline");
    // The bar must exist before this call, which is handed the bar to fill.
    animation_.BuildTimeline(*cbTimeline_);
    picStatus_ = new QWidget;
    picStatus_->setObjectName("picStatus");
    // The three cells are placed by hand as the strip's width changes.
    auto* lblPosition = new QLabel(picStatus_);
    // PlaceStatusCells finds the three cells by their object names and uses the results untested,
    // so a name changed here must be changed there too.
    lblPosition->setObjectName("lblPosition");
    lblPosition->setFrameShape(QFrame::StyledPanel);
    auto* lblMisc = new QLabel(picStatus_);
    lblMisc->setObjectName("lblMisc");
    lblMisc->setFrameShape(QFrame::StyledPanel);
    auto* progress = new QProgressBar(picStatus_);
    progress->setObjectName("prgProgressBar");
    progress->setTextVisible(false);
    // The window's eventFilter is handed the strip's events, its resizes among them.
    picBottomTools_->installEventFilter(&window_);
    // 255 / 15 is 17 pixels, and 4 more make a fixed height of 21.
    picStatus_->setFixedHeight(255 / kTwips + 4);
    bottom->addWidget(cbAnimation_);
    bottom->addWidget(cbTimeline_);
    bottom->addWidget(picStatus_);
}

void WindowBands::PlaceStatusCells() {
    // The cells are worked out in twips: the strip's width is converted first, and Px turns each
    // left edge and width back into pixels. The edit bar's width is an input too, so the result
    // can change with either. Both must have been built by then.
    const int32_t w = ztrcommon::kTwips.ToTwips(picBottomTools_->width());
    auto cells = StatusStripCells(w, ztrcommon::kTwips.ToTwips(cbEdit_->width()));
    // The height is already in pixels and is used as it is, so all three cells fill the strip from
    // top to bottom.
    const int h = picStatus_->height();
    picStatus_->findChild<QWidget*>("lblPosition")
        ->setGeometry(Px(cells.position.Left), 0, Px(cells.position.Width), h);
    picStatus_->findChild<QWidget*>("lblMisc")->setGeometry(Px(cells.misc.Left), 0,
                                                            Px(cells.misc.Width), h);
    picStatus_->findChild<QWidget*>("prgProgressBar")
        ->setGeometry(Px(cells.progress.Left), 0, Px(cells.progress.Width), h);
}

}  // namespace shell
