/*
 * Runs the component palette: pictures that are dragged into a document, and a view of the open
 * object library with its scroll bar and buttons. BuildControls creates the widgets, and
 * ArrangeSections places them from the section states, item count and row count, then sets the
 * camera, which renders the view. Files are left to ObjectLibraryFile, which calls back through
 * Reset and LoadObjects. While blnLoading is set, changes are only recorded and a later
 * ArrangeSections shows them. A library drag runs from mouse down through mouse move to a text
 * tag; the drop comes back through a callback set in the constructor.
 */
#include "components/frmComponent.h"

#include "components/LibraryDrop.h"
#include "components/LibraryViewGeometry.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraViewport/ViewportWidget.h>
#include <com/MessageText.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <documents/ComponentDrop.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modLight.h>
#include <program/BuilderWindows.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <ztrcommon/KeyCodes.h>
#include <ztrcommon/PropertyBag.h>
#include <ztrcommon/Twips.h>

#include <QComboBox>
#include <QDrag>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <type_traits>

namespace components {

namespace {

// Settings keys of the section states, in column order.
constexpr const char* kSectionKeys[kSectionCount] = {
    "PrimitivesPanel", "SkeletalPanel", "LightsPanel", "ObjectBuilderPanel", "ObjectsLibraryPanel"};
constexpr const char* kSectionCaptions[kSectionCount] = {"Primitives", "Bones", "Lights",
                                                         "Object Building Tools", "Object Library"};
constexpr float kSectionDesignTops[kSectionCount] = {90, 1080, 2130, 3150, 4260};
constexpr float kSectionDesignHeights[kSectionCount] = {915, 915, 915, 975, 1935};
constexpr int32_t kLibraryCode = kObjectLibrary + kSectionCodeOffset;
// Light green behind the previews.
constexpr float kBackRed = 0.933f, kBackGreen = 1.0f, kBackBlue = 0.9333f;
// The same colour as the three floats, packed with red in the lowest byte: 238 / 255 is 0.933.
constexpr int32_t kBackColor = 238 | 255 << 8 | 238 << 16;
constexpr int32_t kOrthographic = 1, kMeshSelecting = 2, kLeftButton = 1, kCenterButton = 4;

// A picture that is dragged as it is pressed, carrying its Tag.
struct Component {
    // Index into frames, the group box that holds the picture. The position and size that follow
    // are in twips within that box.
    int32_t section;
    float left, top, width, height;
    const char* tag;
    // Serves as the tooltip and, shortened by ShowCaption, as the text on the picture.
    const char* tip;
    bool hidden;
};
constexpr Component kComponents[] = {
    {kPrimitives, 60, 270, 600, 600, "100cube.x", "Cube Primitive", false},
    {kPrimitives, 660, 270, 600, 600, "100cylinder.x", "Cylinder Primitive", false},
    {kPrimitives, 1260, 270, 600, 600, "100sphere.x", "Sphere Primitive", false},
    {kPrimitives, 1860, 270, 600, 600, "100torus.x", "Torus Primitive", false},
    {kPrimitives, 2460, 270, 600, 600, "100cone.x", "Cone Primitive", false},
    {kPrimitives, 2280, 90, 600, 600, "100patch.x", "Patch Primitive", true},
    {kBones, 60, 240, 1005, 600, "1051|1|0|0|1|", "Bone with Cylindrical Range", false},
    {kBones, 1065, 240, 1005, 600, "1050|1|0|0|1|", "Bone with Rounded Cylinder Range", true},
    {kBones, 2070, 240, 1005, 600, "1052|.1|0|0|1|", "Bone with Spherical Range", true},
    {kLights, 60, 270, 750, 600, "1031|-8355712|", "Point", false},
    {kLights, 810, 270, 750, 600, "1032|-8355712|", "Spot", false},
    {kLights, 1560, 270, 750, 600, "1034|-8355712|", "Area", false},
    {kLights, 2310, 270, 750, 600, "1033|-8355712|", "Directional", false},
    {kObjectBuildingTools, 60, 270, 600, 600, "100lathe", "Lathe", false},
    {kObjectBuildingTools, 660, 270, 600, 600, "100extrude", "Extrude", false},
    {kObjectBuildingTools, 1260, 270, 600, 600, "100text", "3D Text", false},
    {kObjectBuildingTools, 1860, 270, 600, 600, "100surface", "Surface", true},
    {kObjectBuildingTools, 2460, 270, 600, 600, "100heightmap", "Terrain", true},
};

// The builders the palette keeps hidden, Surface and Terrain, are offered
// once the program has their windows: a user cannot reach them otherwise.
bool Offered(const Component& c) {
    if (!c.hidden) return true;
    const std::string tag = c.tag;
    // Zero stands for a hidden picture without a builder, such as the patch, which stays hidden.
    const int32_t kind = tag == "100surface" ? 4 : tag == "100heightmap" ? 16 : 0;
    return kind != 0 && program::FindBuilderWindow(kind) != nullptr;
}

// Starts a drag of the pressed picture with its Tag.
class DragOnPress : public QObject {
public:
    using QObject::QObject;

protected:
    // A single filter serves all the pictures, because it reads the Tag from the widget the event
    // came to. Any mouse button starts the drag.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
        auto* source = static_cast<QWidget*>(watched);
        auto* drag = new QDrag(source);
        // The drag takes ownership of its data, and Qt deletes the drag object itself when it is
        // done.
        auto* data = new QMimeData;
        data->setText(source->property("Tag").toString());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        // The press has been used up by the drag, so the label does not get it.
        return true;
    }
};

// The pointer's moves over the library view as they come: the view takes
// one move in 33 ms, so a quick drag could end before it took one that is
// far enough to start the drag. A move that started it is the drag's own.
class LibraryDragMoves : public QObject {
public:
    explicit LibraryDragMoves(frmComponent& panel) : QObject(&panel), panel_(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove) return QObject::eventFilter(watched, event);
        const auto* move = static_cast<QMouseEvent*>(event);
        const Qt::MouseButtons held = move->buttons();
        // Builds the button number from bits: left 1, right 2, middle 4, so left and right
        // together give 3.
        const int32_t button = (held & Qt::LeftButton ? 1 : 0) | (held & Qt::RightButton ? 2 : 0) |
                               (held & Qt::MiddleButton ? 4 : 0);
        // Moves without a button held go on to the view, which needs them for its own work.
        if (button == 0) return false;
        // Qt gives pixels, while the press position and the drag distance are compared in twips.
        const float tpp = float(ztrcommon::kTwips.twipsPerPixel);
        bool started = false;
        util::TrappedEvent(kObjectLibraryCaption, [&] {
            started = panel_.plexeObjectLibrary_MouseMove(
                button, ztrcommon::ShiftStateOf(int(move->modifiers())),
                float(move->position().x()) * tpp, float(move->position().y()) * tpp);
        });
        return started;
    }

private:
    frmComponent& panel_;
};

// The picture's component by name: the tip without " Primitive", a bone as
// "Bone", in a font small enough for the whole word to show.
void ShowCaption(QLabel& image, std::string caption) {
    if (const auto at = caption.find(" Primitive"); at != std::string::npos) caption.erase(at);
    if (caption.rfind("Bone", 0) == 0) caption = "Bone";
    const QString text = QString::fromStdString(caption);
    QFont font = image.font();
    const int room = image.width() - 4;
    // Shrinks by half a point at a time and stops at about 6 even if the word is still too wide. A
    // font set in pixels reports -1 here and is left as it is.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    image.setFont(font);
    image.setText(text);
}

std::string Setting(const std::string& key, const std::string& fallback) {
    return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, fallback);
}

// The stored text as a number, or nothing (the value keeps what it had).
std::optional<int32_t> StoredLong(const std::string& key, const std::string& fallback) {
    try {
        if (auto number = vb::ParseDouble(Setting(key, fallback))) return vb::CLng(*number);
    } catch (const com::Error&) {
    }
    return std::nullopt;
}

// A dropped primitive by its code, from its parameters by position.
MeshRef MakeDroppedPrimitive(int32_t code, const std::array<int32_t, 3>& p) {
    // Shapes with fewer than three parameters ignore the rest of p, and an unknown code makes no
    // mesh.
    switch (code) {
        case 9:
            return rmmbCreateCubePrimitive(p[0]);
        case 10:
            return rmmbCreateCylinderPrimitive(p[0], p[1], p[2]);
        case 11:
            return rmmbCreateSpherePrimitive(p[0], p[1]);
        case 12:
            return rmmbCreateTorusPrimitive(p[0], p[1], p[2]);
        case 13:
            return rmmbCreateConePrimitive(p[0], p[1]);
        case 17:
            return rmmbCreatePatchPrimitive();
        default:
            return nullptr;
    }
}

}  // namespace

// Version 1.2.3 gives "ObjectsLibrary123", so each program version remembers a library of its own.
std::string ObjectLibraryKey() {
    std::string version = document::strProgramVersion();
    version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
    return "ObjectsLibrary" + version;
}

std::string DefaultObjectLibrary() {
    return (std::filesystem::path(modFile::ApplicationFolder()) / "Media" / "Objects" /
            "Zintra.zlo")
        .string();
}

// The controls must exist before Reset, which disables buttons and gives the view a scene. The two
// callbacks set here are shared by the whole program, so the last panel made is the one that
// answers drops.
frmComponent::frmComponent(ComponentsHost& host, QWidget* parent)
    : QWidget(parent), host_(host), library_(std::make_unique<ObjectLibraryFile>(*this)) {
    setObjectName("frmComponent");
    setWindowTitle(kObjectLibraryCaption);
    BuildControls();
    // No library open yet: the view shows its preview lights only.
    Reset();
    // Dropped primitives and library items are made here.
    documents::PrimitiveCreators() = MakeDroppedPrimitive;
    documents::ObjectLibraryDrop() = [this](documents::DocumentWindow& w,
                                            const ZintraEditport::GroupRef& target,
                                            int32_t libraryID, float x, float y, float z) {
        // Read at the time of the drop, so a library closed or changed since the drag began is
        // handled by its present state.
        if (!library_->IsOpen()) return;
        DropLibraryItem(w, library_->objScene(), target, libraryID, x, y, z,
                        [this](scene::clsSceneDataBase& scene, const ZintraEditport::GroupRef& g) {
                            return host_.CollectHierarchyMeshes(scene, g,
                                                                host_.AlternateSelectionMode());
                        });
    };
}

// The drop callback holds this panel's address and must not outlive it. The view is a child widget
// that Qt destroys only after this body has run, so it has to forget its host first.
frmComponent::~frmComponent() {
    documents::ObjectLibraryDrop() = nullptr;
    documents::PrimitiveCreators() = nullptr;
    LibraryView().SetHost(nullptr);
}

ZintraEditport::Editport& frmComponent::LibraryView() {
    return plexeObjectLibrary->Core();
}

// Remembers the rectangle in twips and sets it in rounded pixels. Later layouts start from the
// remembered values, so rounding errors do not add up. For the panel itself only the size is set;
// its position is left to whoever contains it.
void frmComponent::Place(QWidget* widget, const TwipRect& rect) {
    twips_[widget] = rect;
    const auto px = [](float t) { return ztrcommon::RoundPixels(ztrcommon::kTwips.ToPixels(t)); };
    if (widget == this)
        resize(px(rect.Width), px(rect.Height));
    else
        widget->setGeometry(px(rect.Left), px(rect.Top), px(rect.Width), px(rect.Height));
}

// A widget that was never placed gives a default rectangle instead of an error.
const TwipRect& frmComponent::Twips(const QWidget* widget) const {
    static const TwipRect none;
    auto it = twips_.find(widget);
    return it == twips_.end() ? none : it->second;
}

// Places everything at its design position. ArrangeSections later moves the sections and the
// library's controls, while the pictures stay where they are in their boxes.
void frmComponent::BuildControls() {
    Place(this, {0, 0, 3270, 6720});
    picComponent = new QWidget(this);
    picComponent->setObjectName("picComponent");
    Place(picComponent, {0, 0, 3255, 6405});
    static const char* kFrameNames[kSectionCount] = {"fraPrimitive", "fraSkeletal", "fraLight",
                                                     "fraObjectBuilder", "fraObjectLibrary"};
    for (int32_t s = 0; s < kSectionCount; ++s) {
        frames[s] = new QGroupBox(kSectionCaptions[s], picComponent);
        frames[s]->setObjectName(kFrameNames[s]);
        Place(frames[s],
              {kSectionLeft, kSectionDesignTops[s], kSectionWidth, kSectionDesignHeights[s]});
    }
    auto* dragger = new DragOnPress(this);
    for (const Component& c : kComponents) {
        auto* image = new QLabel(frames[c.section]);
        image->setFrameShape(QFrame::Box);
        image->setProperty("Tag", QString::fromUtf8(c.tag));
        image->setToolTip(c.tip);
        image->setAlignment(Qt::AlignCenter);
        image->installEventFilter(dragger);
        Place(image, {c.left, c.top, c.width, c.height});
        ShowCaption(*image, c.tip);
        image->setVisible(Offered(c));
        images.push_back(image);
    }

    QGroupBox* section = frames[kObjectLibrary];
    plexeObjectLibrary = new ZintraEditport::EditportWidget(section);
    plexeObjectLibrary->setObjectName("plexeObjectLibrary");
    Place(plexeObjectLibrary, {kLibraryViewLeft, kLibraryViewTop, 2745, 1095});
    auto& view = LibraryView();
    view.SetHost(this);
    // The view's stored settings, where they differ from the control's.
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    bag.SetRaw("ProjectionType", kOrthographic);
    bag.SetRaw("EditMode", kMeshSelecting);
    bag.SetRaw("EditMouseButton", kLeftButton);
    bag.SetRaw("NavMouseButton", kCenterButton);
    bag.SetRaw("PopUpMenus", false);
    bag.SetRaw("Shadows", false);
    bag.SetRaw("CenterNavigation", false);
    bag.SetRaw("BorderStyle", 1);
    bag.SetRaw("BackColor", kBackColor);
    bag.SetRaw("BackgroundTextureStretch", false);
    bag.SetRaw("BackgroundTextureOrthographicEnabled", true);
    view.ReadProperties(bag);
    // The handlers run inside TrappedEvent, since an exception must not travel out of a slot into
    // Qt's event loop.
    connect(&view, &ZintraEditport::Editport::MouseDown, this,
            [this](int16_t b, int16_t s, float x, float y) {
                util::TrappedEvent(kObjectLibraryCaption,
                                   [&] { plexeObjectLibrary_MouseDown(b, s, x, y); });
            });
    connect(&view, &ZintraEditport::Editport::MouseMove, this,
            [this](int16_t b, int16_t s, float x, float y) {
                util::TrappedEvent(kObjectLibraryCaption,
                                   [&] { plexeObjectLibrary_MouseMove(b, s, x, y); });
            });
    // Moves can now reach plexeObjectLibrary_MouseMove twice, from this filter and from the view's
    // own signal. The first one that starts the drag clears dragArmed_, so the second does
    // nothing.
    plexeObjectLibrary->ViewportView().installEventFilter(new LibraryDragMoves(*this));
    connect(&view, &ZintraEditport::Editport::evtAlternateMouseUp, this, [this] {
        util::TrappedEvent(kObjectLibraryCaption, [&] { plexeObjectLibrary_AlternateMouseUp(); });
    });
    connect(&view, &ZintraEditport::Editport::evtreqRenderViews, this, [this](bool, bool) {
        util::TrappedEvent(kObjectLibraryCaption, [&] { RenderObjectLibrary(); });
    });

    vsbObjectLibrary = new QScrollBar(Qt::Vertical, section);
    vsbObjectLibrary->setObjectName("vsbObjectLibrary");
    vsbObjectLibrary->setSingleStep(1);
    Place(vsbObjectLibrary, {2790, 270, 255, 1095});
    connect(vsbObjectLibrary, &QScrollBar::valueChanged, this, [this] {
        util::TrappedEvent(kObjectLibraryCaption, [&] { vsbObjectLibrary_Change(); });
    });

    // The buttons under the view: pictures and "+" / "-" alike.
    auto button = [&](auto*& made, const char* name, const char* text, const char* tip, float left,
                      void (frmComponent::*click)()) {
        using Button = std::remove_pointer_t<std::remove_reference_t<decltype(made)>>;
        // The button class is taken from the member that is passed in, so one lambda makes each
        // kind of button.
        made = new Button(section);
        made->setObjectName(name);
        made->setText(text);
        made->setToolTip(tip);
        // Only a starting height; ArrangeSections moves the buttons below the last visible row.
        Place(made, {left, 1530, 315, 315});
        connect(made, &Button::clicked, this, [this, click] {
            util::TrappedEvent(kObjectLibraryCaption, [&] { (this->*click)(); });
        });
    };
    button(cmdObjectLibraryFunctions, "cmdObjectLibraryFunctions", "O", "Open Object Library", 60,
           &frmComponent::cmdObjectLibraryFunctions_Click);
    button(cmdObjectLibraryAdd, "cmdObjectLibraryAdd", "A", "Add Object To Library", 1770,
           &frmComponent::cmdObjectLibraryAdd_Click);
    button(cmdObjectLibraryDelete, "cmdObjectLibraryDelete", "D", "Remove Object From Library",
           2085, &frmComponent::cmdObjectLibraryDelete_Click);
    button(cmdObjectLibraryMore, "cmdObjectLibraryMore", "+", "More Library Lines", 2445,
           &frmComponent::cmdObjectLibraryMore_Click);
    button(cmdObjectLibraryLess, "cmdObjectLibraryLess", "-", "Less Library Lines", 2760,
           &frmComponent::cmdObjectLibraryLess_Click);
    cboObjectLibrary = new QComboBox(section);
    cboObjectLibrary->setObjectName("cboObjectLibrary");
    cboObjectLibrary->setToolTip("Select Object Library");
    Place(cboObjectLibrary, {360, 1530, 1365, 315});
    // This signal comes only from a choice of the user, so filling the box from code does not load
    // a library.
    connect(cboObjectLibrary, &QComboBox::activated, this, [this] {
        util::TrappedEvent(kObjectLibraryCaption, [&] { cboObjectLibrary_Click(); });
    });
    // Adding is enabled once a library has loaded, deleting once a stored item is selected.
    cmdObjectLibraryAdd->setEnabled(false);
    cmdObjectLibraryDelete->setEnabled(false);
}

// ---- sections ----

void frmComponent::SetSection(int32_t section, int32_t value) {
    // An index out of range throws here, before the host has been told anything.
    states_.at(section) = value;
    const int32_t code = section + kSectionCodeOffset;
    host_.MirrorSection(code, value);
    // Only the value 1 counts as opening, even though Primitives and Bones are shown for any value
    // but 0.
    if (value == 1) host_.SetLastPanelOpened(code);
    if (!blnLoading) ArrangeSections();
    if (section == kObjectLibrary) RenderObjectLibrary();
}

// Passes the panel's state to the free function of the same name and applies the result to the
// widgets. The order matters towards the end: the camera depends on the scroll bar, the row count
// and the new size of the view.
void frmComponent::ArrangeSections() {
    SectionLayoutInput in;
    in.states = states_;
    in.items = lngObjectLibraryCount;
    in.rows = lngObjectLibraryRows;
    in.border = 0;  // the panel has no border or caption
    // The namespace is needed, as the plain name would find this method.
    const auto out = components::ArrangeSections(in);

    blnObjectLibraryScrollBar = out.scrollBar;
    {
        // A smaller range can change the bar's value and set off vsbObjectLibrary_Change, which
        // would place the camera in the middle of the layout. It is placed once at the end
        // instead.
        const QSignalBlocker quiet(vsbObjectLibrary);
        if (out.scrollBar) {
            vsbObjectLibrary->setMinimum(0);
            vsbObjectLibrary->setMaximum(out.scrollMax);
            vsbObjectLibrary->setPageStep(out.scrollLargeChange);
        } else {
            // The camera reads this value even while the bar is hidden, so it has to go back to
            // the first row.
            vsbObjectLibrary->setValue(0);
        }
    }
    vsbObjectLibrary->setVisible(out.scrollBar);
    TwipRect bar = Twips(vsbObjectLibrary);
    bar.Height = out.viewHeight;
    Place(vsbObjectLibrary, bar);
    cmdObjectLibraryLess->setEnabled(out.lessEnabled);
    cmdObjectLibraryMore->setEnabled(out.moreEnabled);
    for (QWidget* button : std::initializer_list<QWidget*>{
             cmdObjectLibraryFunctions, cboObjectLibrary, cmdObjectLibraryAdd,
             cmdObjectLibraryDelete, cmdObjectLibraryMore, cmdObjectLibraryLess}) {
        TwipRect r = Twips(button);
        r.Top = out.buttonsTop;
        Place(button, r);
    }
    for (int32_t s = 0; s < kSectionCount; ++s) {
        TwipRect r = Twips(frames[s]);
        r.Top = out.tops[s];
        // A closed section has no height in the result and keeps its former one.
        if (out.shown[s]) r.Height = out.heights[s];
        Place(frames[s], r);
        frames[s]->setVisible(out.shown[s]);
    }
    TwipRect panel = Twips(this);
    panel.Height = out.panelHeight;
    Place(this, panel);
    TwipRect picture = Twips(picComponent);
    picture.Height = out.pictureHeight;
    Place(picComponent, picture);
    // Asked only when the host is not arranging already, so the two do not keep calling each
    // other.
    if (!host_.ArrangingPanels()) host_.ArrangeMainPanels();
    Place(plexeObjectLibrary, {kLibraryViewLeft, kLibraryViewTop, out.viewWidth, out.viewHeight});
    if (auto scene = LibraryView().Scene())
        scene->SetSceneBackgroundRGB(kBackRed, kBackGreen, kBackBlue);
    // Comes last: it reads the size just given to the view, and it renders the picture.
    ObjectLibraryPositionCamera();
}

void frmComponent::LoadSavedStatus() {
    // Makes the SetSection calls below record their states without a layout each time; one layout
    // follows at the end.
    blnLoading = true;
    // A row count below one would leave the library view without a row.
    if (auto rows = StoredLong("ObjectsRows", "1")) lngObjectLibraryRows = std::max(1, *rows);
    // The host is told of every section opened, so the last in this list counts as the last panel
    // opened: Primitives, if it is open. A state that cannot be read leaves the section as it was.
    for (int32_t s : {kLights, kObjectBuildingTools, kBones, kObjectLibrary, kPrimitives})
        if (auto state = StoredLong(kSectionKeys[s], "0")) SetSection(s, *state);
    cmdObjectLibraryLess->show();
    cmdObjectLibraryMore->show();
    blnLoading = false;
    ArrangeSections();
}

// Opens every section and fills the window's height with library rows. This takes two layouts: the
// first gives the panel's height with the present rows, from which the free space follows, and the
// second uses the row count that fits.
void frmComponent::SetMaxStatus() {
    blnLoading = true;
    for (int32_t s : {kLights, kObjectBuildingTools, kBones, kObjectLibrary, kPrimitives})
        SetSection(s, 1);
    // The window decides the number of rows here, so the user cannot change it; LoadSavedStatus
    // brings the two buttons back.
    cmdObjectLibraryLess->hide();
    cmdObjectLibraryMore->hide();
    ArrangeSections();
    // The view's own height is added to the free space, because its rows are counted afresh. At
    // least one row always remains.
    lngObjectLibraryRows =
        FullModeRows(Twips(plexeObjectLibrary).Height, float(host_.MainInnerHeight()),
                     float(host_.TabsHeight()), Twips(this).Height);
    blnLoading = false;
    ArrangeSections();
}

void frmComponent::SaveStatus() {
    for (int32_t s : {kPrimitives, kLights, kObjectBuildingTools, kBones, kObjectLibrary})
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, kSectionKeys[s],
                         std::to_string(states_[s]));
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "ObjectsRows",
                     std::to_string(lngObjectLibraryRows));
}

// ---- lifecycle ----

void frmComponent::Form_Load() {
    blnLoading = true;
    if (host_.CompatibilityMode() != 2)
        LibraryView().SetBackgroundTexture(modFile::SystemFile("background.bmp"));
    std::string file = DefaultObjectLibrary();
    // When the stored path cannot be read or resolved, the default library is used.
    try {
        file = modFile::PathFromStored(Setting(ObjectLibraryKey(), file));
    } catch (const com::Error&) {
    }
    primitives.Load();
    // Comes before the library, so that its previews are laid out with the saved rows and
    // sections.
    LoadSavedStatus();
    LoadObjectLibrary(file);
    blnLoading = false;
    ArrangeSections();
}

void frmComponent::Form_QueryUnload() {
    if (host_.SelectedTab() == 1) SaveStatus();
}

// The path can be stored after closing because Close keeps it. The primitive settings and the path
// are trapped separately, so a failure with one does not lose the other.
void frmComponent::Form_Unload() {
    library_->Close();
    util::TrappedEvent(kObjectLibraryCaption, [&] { primitives.Save(); });
    if (!library_->strObjectLibraryFile().empty())
        util::TrappedEvent(kObjectLibraryCaption, [&] {
            win::SaveSetting(util::kSettingsApp, util::kSectionApplication, ObjectLibraryKey(),
                             modFile::StoredPath(library_->strObjectLibraryFile()));
        });
}

// ---- the object library ----

void frmComponent::Reset() {
    // Called back by ObjectLibraryFile before another library is shown, and by the constructor. It
    // leaves a new scene with lights and no previews.
    cmdObjectLibraryAdd->setEnabled(false);
    cmdObjectLibraryDelete->setEnabled(false);
    auto& view = LibraryView();
    // The selection goes before the scene is replaced, so the view does not hold on to groups of
    // the old one.
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    // Must go together with the empty scene: ObjectLibraryLoadObjects adds to this count what it
    // builds.
    lngObjectLibraryCount = 0;
    auto& sg = meshedit::SharedSceneGraph();
    auto root = sg.CreateGroup(nullptr);
    view.SetScene(root);
    modLight::AddStandardLights(root, sg, 1.0f, false);
}

// When loading fails the box keeps its list. Otherwise it is filled with the libraries beside the
// opened file, and the one asked for is selected.
bool frmComponent::LoadObjectLibrary(const std::string& path) {
    const bool loaded = library_->Load(path);
    if (loaded) {
        const QSignalBlocker quiet(cboObjectLibrary);
        cboObjectLibrary->clear();
        for (const auto& name : library_->Libraries())
            cboObjectLibrary->addItem(QString::fromStdString(name));
        std::string folder, name, extension;
        modFile::SplitPath(path, folder, name, extension);
        cboObjectLibrary->setCurrentText(QString::fromStdString(name));
    }
    return loaded;
}

void frmComponent::LoadObjects() {
    // A library loaded, the user's copy that stands in for a shipped one too.
    cmdObjectLibraryAdd->setEnabled(true);
    ObjectLibraryLoadObjects();
}

// Null when the library cannot be changed. The pointer should be fetched for each change and not
// kept, since UseOwnCopy and every later load can replace the scene.
scene::clsSceneDataBase* frmComponent::ObjectLibraryToChange() {
    return library_->UseOwnCopy() ? &library_->objScene() : nullptr;
}

void frmComponent::ObjectLibraryChangeFailed(const com::Error& error) {
    ObjectLibraryFile::Say(library_->ChangeFailedMessage(error.Description()));
}

// Brings the previews in line with the library after a load, an addition or a deletion. Without a
// scene in the view or a root group in the library there is nothing to do.
void frmComponent::ObjectLibraryLoadObjects() {
    auto root = LibraryView().Scene();
    if (!root || !library_->objScene().rmfScene()) return;
    // Only new previews are added: with 5 shown and one more in the library this makes 6. A
    // deletion is subtracted where it happens, in cmdObjectLibraryDelete_Click.
    lngObjectLibraryCount += SyncLibraryPreviews(
        root, library_->objScene().rmfScene(), [this](const ZintraEditport::GroupRef& item) {
            return host_.CollectHierarchyMeshes(library_->objScene(), item, 2);
        });
    // The layout places the camera, which renders the view.
    if (!blnLoading)
        ArrangeSections();
    else
        RenderObjectLibrary();
}

void frmComponent::RenderObjectLibrary() {
    LibraryView().RenderSceneCorrectTranslucency();
}

// Fits the camera to the scroll position, the row count and the size of the view, then renders.
// The size is read in twips as remembered by Place, so the view has to be placed first.
void frmComponent::ObjectLibraryPositionCamera() {
    auto& view = LibraryView();
    const TwipRect& r = Twips(plexeObjectLibrary);
    view.SetFieldOfView(LibraryFieldOfView(blnObjectLibraryScrollBar, r.Width, r.Height));
    view.SetCameraPosition(
        0, float(LibraryCameraY(vsbObjectLibrary->value(), lngObjectLibraryRows)), -100);
    // Rows well outside the view are neither drawn nor picked: scroll 1 with 2 rows keeps rows 0
    // to 3 enabled.
    if (auto root = view.Scene())
        ShowLibraryRows(root, vsbObjectLibrary->value(), lngObjectLibraryRows);
    RenderObjectLibrary();
}

void frmComponent::vsbObjectLibrary_Change() {
    // Placing the camera renders the view; a second render would draw the
    // same picture again.
    ObjectLibraryPositionCamera();
}

void frmComponent::cmdObjectLibraryMore_Click() {
    if (states_[kObjectLibrary] == 1) host_.SetLastPanelOpened(kLibraryCode);
    // There is no limit here; ArrangeSections disables the button at kMostCustomRows.
    ++lngObjectLibraryRows;
    // The layout places the camera, which renders the view.
    if (!blnLoading)
        ArrangeSections();
    else
        RenderObjectLibrary();
}

void frmComponent::cmdObjectLibraryLess_Click() {
    // ArrangeSections likewise disables this button at one row, which keeps the count from
    // reaching 0.
    --lngObjectLibraryRows;
    // The layout places the camera, which renders the view.
    if (!blnLoading)
        ArrangeSections();
    else
        RenderObjectLibrary();
}

void frmComponent::cmdObjectLibraryFunctions_Click() {
    modWarn::ShowTip(
        "You can create a new object library by typing a new library name and clicking "
        "\"Open\".",
        "ObjectLibrary", nullptr);
    win::FileDialogRequest request;
    // A typed name that is not there is offered to be created.
    request.flags = win::cdlOFNCreatePrompt | win::cdlOFNHideReadOnly;
    request.filter = "Zintra Object Library (*.ZLO)|*.ZLO";
    request.defaultExt = "ZLO";
    request.initialFolder = modFile::GetFavouriteDocumentFolder();
    const std::string path = modFile::ChooseFileOfType(request, "ZLO");
    if (path.empty()) return;
    modFile::SaveFavouriteDocumentFolder(path);
    // A new name makes a new, empty library there (in the user's folder for
    // a name in the program's).
    if (!std::filesystem::exists(modFile::FileToRead(path))) {
        try {
            // Created where the user may write, while the test above looks where Load will read.
            ObjectLibraryFile::Create(modFile::FileToWrite(path));
        } catch (const com::Error& e) {
            ObjectLibraryFile::Say("The object library '" + com::DisplayPath(path) +
                                   "' could not be created: " + e.Description());
            return;
        }
    }
    // The chosen path is passed on unchanged, because Load finds the user's copy by itself.
    LoadObjectLibrary(path);
    // Rendered even when loading failed, since a missing file leaves the view with a new, empty
    // scene.
    RenderObjectLibrary();
}

// The box lists names without folder or extension, so both are taken from the open library:
// "Plants" beside Zintra.zlo becomes Plants.zlo in the same folder. With no library known there is
// no folder to start from, and nothing happens.
void frmComponent::cboObjectLibrary_Click() {
    if (!cboObjectLibrary->isEnabled() || library_->strObjectLibraryFile().empty()) return;
    const std::filesystem::path current(library_->strObjectLibraryFile());
    const std::string path =
        (current.parent_path() /
         (cboObjectLibrary->currentText().toStdString() + current.extension().string()))
            .string();
    LoadObjectLibrary(path);
    RenderObjectLibrary();
}

void frmComponent::cmdObjectLibraryAdd_Click() {
    win::FileDialogRequest request;
    request.filter = "Zintra Object (*.zto)|*.zto";
    request.defaultExt = "ZTO";
    request.initialFolder = modFile::GetFavouriteObjectFolder();
    const std::string path = modFile::ChooseFileOfType(request, "ZTO");
    if (path.empty()) return;
    modFile::SaveFavouriteObjectFolder(path);
    // Shows its own messages, and on success calls LoadObjects, which adds the new preview and the
    // count.
    library_->AddObjectDocument(path);
}

// Deletes the selected item by its key. The key is read first, because the selection has to be
// released before the group behind it disappears.
void frmComponent::cmdObjectLibraryDelete_Click() {
    auto& view = LibraryView();
    const auto active = view.ActiveFrame();
    if (!active) return;
    const int32_t key = active->GetAppData();
    view.ReleaseActive();
    view.ReleaseDynamicHighlight();
    // If the user's copy had to be loaded first, Reset and LoadObjects have counted its items anew
    // with this one still among them, so subtracting one is right in that case too.
    if (library_->DeleteItem(key)) --lngObjectLibraryCount;
    // Nothing is selected any more, so there is nothing left to delete.
    cmdObjectLibraryDelete->setEnabled(false);
    // Removes the preview of the deleted item, closes the gap in the grid and renders.
    ObjectLibraryLoadObjects();
}

void frmComponent::plexeObjectLibrary_MouseDown(int32_t button, int32_t shift, float x, float y) {
    auto& view = LibraryView();
    const bool selected = view.ActiveMeshBuilder() != nullptr && view.ActiveFrame() != nullptr;
    bool stored = false;
    // A preview carries its item's key, so key 1210 looks for row 12 of the Frame table. Deleting
    // is offered only if that row is really there.
    if (selected && library_->IsOpen()) {
        auto rs = library_->objScene().dbsScene()->OpenRecordset(
            "SELECT ID FROM Frame WHERE ID = ?",
            {dao::Value(view.ActiveFrame()->GetAppData() / 100)});
        stored = !rs->Eof();
        rs->Close();
    }
    cmdObjectLibraryDelete->setEnabled(stored);
    // The press only notes where it happened. The drag begins in plexeObjectLibrary_MouseMove once
    // the pointer has gone far enough, so a plain click just selects.
    if (ArmsLibraryDrag(button, shift, selected)) {
        dragArmed_ = true;
        downX_ = x;
        downY_ = y;
    }
}

// Returns true only when this move started a drag, which tells the event filter to keep the move
// from the view.
bool frmComponent::plexeObjectLibrary_MouseMove(int32_t button, int32_t, float x, float y) {
    if (!dragArmed_ || !StartsLibraryDrag(downX_, downY_, x, y)) return false;
    auto active = LibraryView().ActiveFrame();
    if (!active) return false;
    // Cleared before exec, which runs an event loop of its own until the drop; a move arriving
    // meanwhile would otherwise start a second drag.
    dragArmed_ = false;
    // The left button and key 1210 give "11112": button 1, then "11", then row id 12.
    const QString tag = QString::fromStdString(LibraryDragTag(button, active->GetAppData() / 100));
    plexeObjectLibrary->setProperty("Tag", tag);
    auto* drag = new QDrag(plexeObjectLibrary);
    auto* data = new QMimeData;
    data->setText(tag);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    return true;
}

// A press released before the pointer went far enough must not let a later move start a drag.
void frmComponent::plexeObjectLibrary_AlternateMouseUp() {
    dragArmed_ = false;
}

}  // namespace components
