/*
 * Builds the side column of tabs and panels, tracks which sections are open and places everything
 * in the client area. A tab click or a section change ends in the window's arrange callback, and
 * Arrange then measures the panels, asks ComputePanelLayout for positions, applies them and
 * returns the rectangle left for the views. Layout figures are in twips and widget geometry in
 * pixels, with Px and Tw converting between them. Build has to run before sections are switched or
 * panels enabled. The busy_ flag keeps section changes made during a layout from starting another
 * one.
 */
#include "shell/PanelColumn.h"

#include "ButtonPictures.h"
#include "NamedTable.h"

#include <components/frmComponent.h>
#include <material_editor/frmMaterial.h>
#include <operations/frmOperations.h>
#include <util/ErrorTrap.h>

#include <QCheckBox>
#include <QFrame>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

constexpr double kTwips = 15.0;  // twips per pixel
// Rounds to the nearest pixel: 3270 twips give 218, and 400 give 27 (26.67 rounded up).
int Px(int32_t twips) {
    return static_cast<int>(std::lround(twips / kTwips));
}
// The result is always a multiple of 15, so a trip through pixels can shift a value: 400 twips
// become 27 pixels and come back as 405.
int32_t Tw(int pixels) {
    return static_cast<int32_t>(std::lround(pixels * kTwips));
}

// The position in the table is the section code, so entries must not be reordered. x is the box's
// left edge in twips within its frame.
struct SectionInfo {
    const char* tip;
    int32_t x;
    const char* picture;
};
// The customise tab's check boxes by section code.
constexpr SectionInfo kSectionBoxes[] = {{"Material Palette", 30, "PanelMaterialPalette"},
                                         {"Material Library", 360, "PanelMaterialLibrary"},
                                         {"Primitives Panel", 750, "PanelPrimitives"},
                                         {"Bones Panel", 1080, "PanelBones"},
                                         {"Lights Panel", 1410, "PanelLights"},
                                         {"Object Building Tools", 1740, "PanelBuildingTools"},
                                         {"Object Library", 2070, "PanelObjectLibrary"},
                                         {"Object Operations", 2460, "PanelObjectOperations"},
                                         {"Object Layers", 2790, "PanelObjectLayers"}};
// Graphical check boxes: the picture alone, sunken while checked.
constexpr const char* kSectionBoxStyle =
    "QCheckBox { spacing: 0; padding: 1px; border: 1px solid transparent; }"
    "QCheckBox:checked { border: 1px solid palette(dark); background: palette(midlight); }"
    "QCheckBox::indicator { width: 0; height: 0; }";
constexpr int32_t kPanelWidth = 3270;

}  // namespace

// The arrange, loaded and scene callbacks are called later without a test, so the caller must
// supply them all.
PanelColumn::PanelColumn(Window window) : window_(std::move(window)) {}

// Creates the tabs, then the section boxes, then the four panels, and loads the panels only when
// all of these exist. The column remains unarranged until Arrange is called.
void PanelColumn::Build(QWidget* client, const PanelMakers& makers) {
    client_ = client;
    frmTabs_ = new QWidget(client);
    frmTabs_->setObjectName("frmTabs");
    frmTabs_->setGeometry(0, 0, Px(kPanelWidth), Px(1050));
    tabForm_ = new QTabBar(frmTabs_);
    tabForm_->setObjectName("tabForm");
    tabForm_->setShape(QTabBar::RoundedNorth);
    tabForm_->setExpanding(true);
    tabForm_->setUsesScrollButtons(false);
    // The column is too narrow for five captions: each tab shows its
    // picture, and its name is its tool tip.
    static const char* kTabs[][2] = {{"TabCustomize", "Customize Panels"},
                                     {"TabMaterial", "Material Panel"},
                                     {"TabComponent", "Component Panel"},
                                     {"TabOperation", "Object Operation Panel"},
                                     {"TabHierarchy", "Scene Hierarchy Panel"}};
    tabForm_->setIconSize(QSize(16, 16));
    for (auto& t : kTabs)
        tabForm_->setTabToolTip(tabForm_->addTab(shell::ButtonPicture(t[0]), QString()), t[1]);
    tabForm_->setGeometry(0, 0, Px(3255), Px(400));
    // tabBarClicked also fires for the tab that is already current, so a repeated click still
    // reaches TabClick. It reports -1 for a press beside the tabs.
    QObject::connect(tabForm_, &QTabBar::tabBarClicked, tabForm_, [this](int index) {
        if (index < 0) return;
        // Selected before TabClick runs, because Arrange reads the current tab from the bar. The
        // click handler counts from 1: the first tab, index 0, arrives as 1.
        tabForm_->setCurrentIndex(index);
        util::TrappedEvent("frmTabs", [&] { TabClick(index + 1); });
    });
    auto* fraCustome = new QFrame(frmTabs_);
    fraCustome->setObjectName("fraCustome");
    fraCustome->setGeometry(Px(30), Px(420), Px(3165), Px(555));
    for (int code = 0; code < 9; ++code) {
        auto* box = new QCheckBox(fraCustome);
        box->setObjectName(QString("chkPanel%1").arg(code));
        box->setToolTip(kSectionBoxes[code].tip);
        box->setIcon(shell::ButtonPicture(kSectionBoxes[code].picture));
        box->setIconSize(QSize(16, 16));
        box->setStyleSheet(kSectionBoxStyle);
        box->setGeometry(Px(kSectionBoxes[code].x), Px(180), Px(315), Px(315));
        // clicked comes only from the user, not from setChecked. That lets Build and MirrorSection
        // set the box without calling SetSection again.
        QObject::connect(box, &QCheckBox::clicked, box, [this, code](bool on) {
            util::TrappedEvent("frmTabs", [&] { SetSection(code, on ? 1 : 0); });
        });
        chkPanel_.push_back(box);
    }
    // These three arrays run in parallel: entry i of each belongs to the same panel, so a change
    // of order must be made in all of them.
    static const char* kNames[] = {"frmMaterial", "frmComponent", "frmOperations", "frmHierarchy"};
    QWidget** panels[] = {&frmMaterial_, &frmComponent_, &frmOperations_, &frmHierarchy_};
    const std::function<QWidget*(QWidget*)>* make[] = {&makers.material, &makers.component,
                                                       &makers.operations, &makers.hierarchy};
    for (int i = 0; i < 4; ++i) {
        QWidget* panel = (*make[i])(client);
        panel->setObjectName(kNames[i]);
        if (auto* frame = qobject_cast<QFrame*>(panel)) frame->setFrameShape(QFrame::StyledPanel);
        // Panels wait at the parked position with a provisional height until Arrange places them.
        panel->setGeometry(0, Px(shell::kParkedTop), Px(kPanelWidth), Px(1000));
        *panels[i] = panel;
    }
    // A first start shows a few sections open.
    for (int32_t code : {shell::kMaterialPalette, shell::kPrimitives, shell::kObjectOperations})
        sections_[code] = 1;
    for (int code = 0; code < 9; ++code) chkPanel_[code]->setChecked(sections_[code] != 0);
    if (auto* operations = OperationsPanel()) operations->Form_Load();
    if (auto* panel = ComponentPanel()) panel->Form_Load();
}

// The keys are short names, not the widgets' object names: "Material" finds the panel,
// "frmMaterial" gives null.
QWidget* PanelColumn::Panel(const std::string& name) const {
    return Named<QWidget>({{"Material", frmMaterial_},
                           {"Hierarchy", frmHierarchy_},
                           {"Component", frmComponent_},
                           {"Operations", frmOperations_},
                           {"Tabs", frmTabs_}},
                          name);
}

// The makers return plain widgets, so the cast gives null when the panel is missing or of another
// type. The other two accessors work alike, and their callers test the result.
material_editor::frmMaterial* PanelColumn::MaterialPanel() const {
    return qobject_cast<material_editor::frmMaterial*>(frmMaterial_);
}

::frmOperations* PanelColumn::OperationsPanel() const {
    return qobject_cast<::frmOperations*>(frmOperations_);
}

components::frmComponent* PanelColumn::ComponentPanel() const {
    return qobject_cast<components::frmComponent*>(frmComponent_);
}

// Sends the change to the panel that owns the section and stops there. Only a section that no
// present panel claims is recorded here, and only that path updates lastOpened_ and requests a
// layout directly. Any nonzero state counts as open.
void PanelColumn::SetSection(int32_t code, int32_t state) {
    if (code < 0 || code >= shell::kSectionCount || code == 9) return;
    // The operations panel's sections are its own properties.
    if (auto* operations = OperationsPanel()) {
        if (code == shell::kObjectOperations)
            return operations->SetlngObjectOperationsPanel(state != 0 ? 1 : 0);
        if (code == shell::kObjectLayers)
            return operations->SetlngObjectLayersPanel(state != 0 ? 1 : 0);
    }
    if (auto* panel = MaterialPanel()) {
        if (code == shell::kMaterialPalette) return panel->SetlngMaterialPanel(state != 0 ? 1 : 0);
        if (code == shell::kMaterialLibrary)
            return panel->SetlngMaterialLibraryPanel(state != 0 ? 1 : 0);
        if (code == shell::kTextureLibrary) return panel->chkTextureLibrary->setChecked(state != 0);
    }
    // The component panel numbers its sections from zero, so the offset is taken off: a code two
    // above the offset is its section 2.
    if (auto* panel = ComponentPanel();
        panel && code >= components::kSectionCodeOffset &&
        code < components::kSectionCodeOffset + components::kSectionCount)
        return panel->SetSection(code - components::kSectionCodeOffset, state);
    MirrorSection(code, state);
    if (state != 0) lastOpened_ = code;
    // During Arrange the flag is set and the running loop measures again by itself, so no new
    // layout is requested.
    if (!busy_) window_.arrange(false, false);
}

// Records the state and shows it in the check box, without telling a panel or asking for a layout.
// Only codes 0 to 8 have a box; higher ones just update the array. The boxes must already have
// been built.
void PanelColumn::MirrorSection(int32_t code, int32_t state) {
    sections_[code] = state != 0 ? 1 : 0;
    if (code < 9) {
        QCheckBox* box = chkPanel_[code];
        box->setEnabled(false);
        box->setChecked(state != 0);
        box->setEnabled(true);
    }
}

void PanelColumn::TabClick(int32_t index) {
    // The tab state decides what the click entails. A tabsHeight of 0 means the strip keeps its
    // height.
    auto step = tabState_.Click(index);
    if (step.tabsHeight != 0) frmTabs_->resize(frmTabs_->width(), Px(step.tabsHeight));
    // Saved before the arrange call, which may set a panel to its maximum status and so lose the
    // state to be restored later.
    if (step.saveStates)
        for (QWidget* panel : {frmMaterial_, frmComponent_, frmOperations_}) SaveStatus(panel);
    window_.arrange(true, false);
}

// Also true until the window has loaded, so callers hold back during start-up as well as during a
// layout.
bool PanelColumn::Arranging() const {
    return !window_.loaded() || busy_;
}

// Picks the typed panel by comparing pointers. A widget that is none of the three, such as the
// hierarchy, is ignored. LoadSavedStatus and SetMaxStatus choose in the same way.
void PanelColumn::SaveStatus(QWidget* panel) {
    if (panel == frmOperations_ && OperationsPanel()) return OperationsPanel()->SaveStatus();
    if (panel == frmComponent_ && ComponentPanel()) return ComponentPanel()->SaveStatus();
    if (panel == frmMaterial_ && MaterialPanel()) return MaterialPanel()->SaveStatus();
}

void PanelColumn::LoadSavedStatus(QWidget* panel) {
    if (panel == frmOperations_ && OperationsPanel()) return OperationsPanel()->LoadSavedStatus();
    if (panel == frmComponent_ && ComponentPanel()) return ComponentPanel()->LoadSavedStatus();
    if (panel == frmMaterial_ && MaterialPanel()) return MaterialPanel()->LoadSavedStatus();
}

void PanelColumn::SetMaxStatus(QWidget* panel) {
    if (panel == frmOperations_ && OperationsPanel()) return OperationsPanel()->SetMaxStatus();
    if (panel == frmComponent_ && ComponentPanel()) return ComponentPanel()->SetMaxStatus();
    if (panel == frmMaterial_ && MaterialPanel()) return MaterialPanel()->SetMaxStatus();
}

// The panel's own outer height in twips, or 0 for a widget that has none to report, which then
// takes no room in the layout.
int32_t PanelColumn::Height(QWidget* panel) const {
    if (panel == frmOperations_ && OperationsPanel()) return OperationsPanel()->OuterHeight();
    if (panel == frmComponent_ && ComponentPanel())
        return static_cast<int32_t>(ComponentPanel()->OuterHeight());
    if (panel == frmMaterial_ && MaterialPanel())
        return static_cast<int32_t>(MaterialPanel()->OuterHeight());
    return 0;
}

// Holds back layout requests while the step changes sections or panel status. Calls must not nest,
// since the end of the inner one would clear the flag for the outer.
template <class Step>
void PanelColumn::Busy(Step&& step) {
    busy_ = true;
    step();
    busy_ = false;
}

// Returns the space left for the views, or nothing before Build. restoreStatus comes with a tab
// change; refit asks the panel of the current tab to fill its room again.
std::optional<TwipRect> PanelColumn::Arrange(bool restoreStatus, bool refit, bool minimized) {
    if (!client_ || !frmTabs_) return std::nullopt;
    shell::PanelLayoutInput in;
    in.tab = tabForm_->currentIndex() + 1;
    switch (in.tab) {
        // The customise tab brings back the saved status of three panels at once, and only on
        // restoreStatus: a refit leaves the user's open sections alone. Tabs 2 to 4 maximise their
        // single panel in either case.
        case 1:
            if (restoreStatus)
                Busy([&] {
                    for (QWidget* panel : {frmMaterial_, frmComponent_, frmOperations_})
                        LoadSavedStatus(panel);
                });
            break;
        case 2:
            if (restoreStatus || refit) Busy([&] { SetMaxStatus(frmMaterial_); });
            break;
        case 3:
            if (restoreStatus || refit) Busy([&] { SetMaxStatus(frmComponent_); });
            break;
        case 4:
            if (restoreStatus || refit) Busy([&] { SetMaxStatus(frmOperations_); });
            break;
        default:
            break;
    }

    // One pass per section that may have to close for the hierarchy's room.
    shell::PanelLayout out;
    // Everything is measured anew in each pass because closing a section changes the panel
    // heights. A negative closeSection means the layout fits; the pass limit ends the loop in any
    // case.
    for (int pass = 0; pass < shell::kSectionCount; ++pass) {
        in.scaleWidth = Tw(client_->width());
        in.scaleHeight = Tw(client_->height());
        in.minimized = minimized;
        in.tabsHeight = Tw(frmTabs_->height());
        in.materialHeight = Height(frmMaterial_);
        in.componentHeight = Height(frmComponent_);
        in.operationsHeight = Height(frmOperations_);
        in.columnWidth = kPanelWidth;
        in.hierarchyTop = Tw(frmHierarchy_->y());
        in.sections = sections_;
        in.lastOpened = lastOpened_;
        in.constructionPanels = constructionPanels_;
        in.noRoomHeight = static_cast<int32_t>(kTwips);  // one pixel
        out = shell::ComputePanelLayout(in);
        if (out.closeSection < 0) break;
        Busy([&] { SetSection(out.closeSection, 0); });
    }

    // The layout supplies only the tops; each panel keeps the height measured for it in the loop.
    frmTabs_->move(0, Px(out.tabsTop));
    frmMaterial_->setGeometry(0, Px(out.materialTop), Px(kPanelWidth), Px(in.materialHeight));
    frmComponent_->setGeometry(0, Px(out.componentTop), Px(kPanelWidth), Px(in.componentHeight));
    frmOperations_->setGeometry(0, Px(out.operationsTop), Px(kPanelWidth), Px(in.operationsHeight));
    // Only ever raised in this function: a later layout that leaves the hierarchy in place does
    // not clear it.
    if (out.hierarchyMoved) hierarchyMoved_ = true;
    // The hierarchy keeps at least one pixel of height, even when the layout leaves it none.
    frmHierarchy_->setGeometry(0, Px(out.hierarchyTop), Px(kPanelWidth),
                               std::max(1, Px(out.hierarchyHeight)));
    if (auto* tree = frmHierarchy_->findChild<QWidget*>("treHierarchy"))
        tree->setVisible(out.treeVisible);
    // All five follow one switch, whatever the tab. What a tab shows is settled by the positions
    // set above, not by visibility.
    for (QWidget* panel : {frmTabs_, frmMaterial_, frmComponent_, frmOperations_, frmHierarchy_})
        panel->setVisible(constructionPanels_);
    return out.views;
}

void PanelColumn::SetEnabled(bool enabled) {
    for (QWidget* panel : {frmMaterial_, frmHierarchy_, frmComponent_, frmOperations_, frmTabs_})
        panel->setEnabled(enabled);
}

// Each form is asked with Form_QueryUnload before its Form_Unload. A missing panel is skipped, and
// no widget is deleted.
void PanelColumn::Unload() {
    if (auto* operations = OperationsPanel()) operations->Form_QueryUnload();
    if (auto* panel = ComponentPanel()) {
        panel->Form_QueryUnload();
        panel->Form_Unload();
    }
    if (auto* panel = MaterialPanel()) {
        panel->Form_QueryUnload();
        panel->Form_Unload();
    }
}

int32_t PanelColumn::ClientHeight() const {
    return client_ ? Tw(client_->height()) : 0;
}

int32_t PanelColumn::TabsHeight() const {
    return frmTabs_ ? Tw(frmTabs_->height()) : 0;
}

// Empty before Build, so it cannot be mistaken for a strip at the very top of the screen, where
// the answer is 0.
std::optional<int32_t> PanelColumn::TabsScreenTop() const {
    if (!frmTabs_) return std::nullopt;
    return Tw(frmTabs_->mapToGlobal(QPoint(0, 0)).y());
}

// Counts from 1, as Arrange does, and answers 1, the customise tab, before the bar exists.
int32_t PanelColumn::SelectedTab() const {
    return tabForm_ ? tabForm_->currentIndex() + 1 : 1;
}

std::vector<std::string> PanelColumn::OperationsPaletteTags() const {
    if (auto* panel = OperationsPanel()) return panel->PaletteTags();
    return {};
}

// The panel takes a 16-bit index, so the value must not exceed 32767. Without a panel nothing
// runs.
void PanelColumn::RunPaletteOperation(int32_t index) {
    if (auto* panel = OperationsPanel()) panel->RunOperation(static_cast<int16_t>(index));
}

com::Ref<ZintraSG::ZintraWrap2> PanelColumn::ApplyMeshMaterialSelection(
    const com::Ref<ZintraSG::ZintraObject2>& mesh, const com::Ref<ZintraSG::ZintraGroup2>& group,
    const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t selectionType,
    const std::vector<int32_t>& faces, bool optimizePoints) {
    material_editor::frmMaterial* panel = MaterialPanel();
    if (!panel) return nullptr;
    // The panel fills this handle in as an output argument. The caller gets null if there is no
    // panel.
    com::Ref<ZintraSG::ZintraWrap2> wrap;
    panel->ApplyMeshMaterialSelection(window_.scene(), mesh, wrap, group, cameraGroup,
                                      selectionType, faces, optimizePoints);
    return wrap;
}

scene::MaterialLayerData PanelColumn::EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                                     const ZintraSG::ZGXVector& wrapUp) {
    material_editor::frmMaterial* panel = MaterialPanel();
    // Without a panel the caller still gets arrays of a fixed size, 40 floats and 14 integers, all
    // zero, with empty file names.
    if (!panel) return {std::vector<float>(40), std::vector<int32_t>(14), {}, {}, {}, {}, 0};
    const modMaterial::MaterialSettings s = panel->GetMaterialSettings(wrapDirection, wrapUp);
    // The encoder is given a list that already holds six floats, and those six are cut off again
    // below: if it ends with 46, 40 remain, as in the fallback above. It must therefore never
    // leave fewer than six.
    std::vector<float> singles(6, 0.0f);
    scene::MaterialLayerData data;
    modMaterial::EncodeMaterialLayerData(s, singles, data.longs);
    data.singles.assign(singles.begin() + 6, singles.end());
    data.texture = s.TextureFileName;
    data.overlay = s.OverlayFileName;
    data.bumpMap = s.BumpmapFileName;
    data.alphaMap = s.AlphamapFileName;
    data.overlayTransparency = s.OverlayTranslucency;
    return data;
}

int32_t PanelColumn::MaterialWrapType() {
    material_editor::frmMaterial* panel = MaterialPanel();
    return panel ? panel->WrapType() : 0;
}

}  // namespace shell
