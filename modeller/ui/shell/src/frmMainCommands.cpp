// The main window's commands beyond its bands and layout: the compatibility
// button, the display toolbar's drop-downs and hooks, the item visibility
// toggles, View Selection, Tools > Options, the option dialogs' openers and
// the Help menu.
#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include "ButtonPictures.h"
#include "documents/SceneMeshes.h"
#include "shell/OptionsDialogs.h"
#include "shell/ViewRaytrace.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmTip.h"
#include "shell/frmViewSelectionDialog.h"
#include "shell/modMain.h"
#include "shell/modValidateSystem.h"

#include <ZintraEditport/Editport.h>
#include <material_editor/frmMaterial.h>
#include <platformui/CoolBar.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Runs an action when the right mouse button goes down on an enabled widget.
class RightPress : public QObject {
public:
    RightPress(QWidget* target, std::function<void()> action)
        : QObject(target), action_(std::move(action)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
            static_cast<QWidget*>(watched)->isEnabled()) {
            action_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> action_;
};

QToolButton* ToolButtonOf(QWidget* root, QAction* action) {
    for (QToolBar* bar : root->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action))) return b;
    return nullptr;
}

// The forum is a stored address: only an https page with a host is opened.
std::string SupportForumAddress() {
    const std::string stored = program::GetAppSetting(
        "SupportForumAddress", modGenerallyUseful::MakerPageUrl("forums.htm"));
    const QUrl url(QString::fromStdString(stored), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded).toStdString();
}

struct MenuItem {
    const char* caption;
    const char* key;
};

}  // namespace

void frmMain::ConnectCommands() {
    auto trapped = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };

    QAction* compatibility = Button("tbCompatibility", "Compatibility");
    connect(compatibility, &QAction::triggered, this, [this, compatibility] {
        // The button stays pressed: the level of this run does not change.
        compatibility->setChecked(startup_.compatibilityMode != 0);
        util::TrappedEvent(windowTitle().toStdString(),
                           [] { modValidateSystem::RequestRevalidation(); });
    });

    // The three drop-downs choose by key; Raytrace and Snapshot are push
    // buttons that never stay pressed.
    Button("tbMiscellaneous", "Raytrace")->setCheckable(false);
    Button("tbMiscellaneous", "Snapshot")->setCheckable(false);
    static const MenuItem kObjectModes[] = {
        {"Smooth", "ObjectSmooth"},         {"Flat", "ObjectFlat"},
        {"Solid Outline", "ObjectOutline"}, {"Flat Wireframe", "ObjectFlatWireframe"},
        {"Wireframe", "ObjectWireframe"},   {"Points", "ObjectPoints"}};
    static const MenuItem kRenderers[] = {{"POVRay", "RenderPOVRay"},
                                          {"RenderMan/BMRT", "RenderRenderMan"}};
    static const MenuItem kGridModes[] = {{"Solid", "GridSolid"},
                                          {"Translucent", "GridTranslucent"},
                                          {"Wireframe", "GridWireframe"},
                                          {"Points", "GridPoints"}};
    auto dropDown = [&](const char* key, const MenuItem* items, size_t count) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString("mnu%1Modes").arg(key));
        for (size_t i = 0; i < count; ++i) {
            QAction* item = menu->addAction(items[i].caption);
            item->setObjectName(items[i].key);
            connect(item, &QAction::triggered, this,
                    trapped([this, k = std::string(items[i].key)] { MiscellaneousMenuClick(k); }));
        }
        QAction* button = Button("tbMiscellaneous", key);
        button->setMenu(menu);
        if (QToolButton* b = ToolButtonOf(cbMain, button))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    };
    dropDown("Raytrace", kRenderers, std::size(kRenderers));
    dropDown("Object", kObjectModes, std::size(kObjectModes));
    dropDown("Grid", kGridModes, std::size(kGridModes));

    connect(mnuViewSelection, &QAction::triggered, this,
            trapped([this] { mnuViewSelection_Click(); }));
    // The item runs its registered command.
    connect(mnuToolsOptions, &QAction::triggered, this,
            trapped([this] { commands_.Run("Tools.Options"); }));

    if (QToolButton* bridge = ToolButtonOf(cbEdit, optBoolean[4]))
        new RightPress(bridge, trapped([this] { OpenBridgeToolOptions(); }));
    for (size_t i = 0; i < optEditTool.size(); ++i)
        if (QToolButton* tool = ToolButtonOf(cbEdit, optEditTool[i]))
            new RightPress(tool, trapped([this, i] { optEditTool_MouseDown(int(i), 2); }));
    if (QToolButton* ghost =
            ToolButtonOf(cbAnimation, cbAnimation->findChild<QAction*>("cmdPlayGhost")))
        new RightPress(ghost, trapped([this] { OpenGhostOptions(); }));

    BuildHelpMenu();
}

void frmMain::BuildHelpMenu() {
    auto item = [this](const char* id, const char* text, std::function<void()> step) {
        QAction* a = mnuHelp->addAction(text);
        connect(a, &QAction::triggered, this,
                [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); });
        BindCommand(id, a, {});
        return a;
    };
    item("Help.Contents", "&Contents", [] {
        modGenerallyUseful::ShowHelpContents();
    })->setShortcut(QKeySequence("F1"));
    item("Help.Search", "&Search For Help On ...", [] { modGenerallyUseful::ShowHelpSearch(); });
    item("Help.Tutorials", "&Tutorials on the Web",
         [] { modGenerallyUseful::OpenMakerTutorialsPage(); });
    mnuHelp->addSeparator();
    item("Help.TipOfTheDay", "T&ip of the Day", [] {
        shell::frmTip tip(nullptr);
        win::RunModal(tip);
    });
    mnuHelp->addSeparator();
    item("Help.SupportForums", "&Support Forums", [] {
        const std::string url = SupportForumAddress();
        if (!url.empty()) modGenerallyUseful::OpenWebPage(url);
    });
    item("Help.HomePage", "Korvane Software on the &Web",
         [] { modGenerallyUseful::OpenMakerHomePage(); });
    item("Help.Downloads", "&Models and Textures on the Web",
         [] { modGenerallyUseful::OpenMakerDownloadsPage(); });
    mnuHelp->addSeparator();
    item("Help.About", "&About Zintra", [this] {
        shell::frmAbout about(this);
        win::RunModal(about);
    });
}

// ---- View Selection and Tools > Options ----

void frmMain::mnuViewSelection_Click() {
    ReleaseSelection(true, false);
    {
        frmViewSelectionDialog dialog(*this);
        win::RunModal(dialog);
    }
    // Chosen or not, the gizmos fit the views' sizes again.
    RefreshEditControls();
}

void frmMain::mnuToolsOptions_Click() {
    ReleaseSelection(true, false);
    modMain::RenderViews(true);
    if (interactive_.ShowOptionsDialog) interactive_.ShowOptionsDialog();
    ApplyGridSettings();
    ApplyAxisVisibility();
}

// ---- Raytrace, Snapshot and the renderer ----

void frmMain::SetAllMeshesVisualMode(int32_t mode) {
    documents_.SetAllMeshesVisualMode(mode);
}

void frmMain::RaytraceButtonClick() {
    // Busy until the raytrace is over, whatever way it ends.
    SetZintraStatus(false, true);
    struct Unlock {
        frmMain& w;
        ~Unlock() {
            util::TrappedEvent(w.windowTitle().toStdString(), [this] {
                w.SetAllMeshesVisualMode(0);
                w.SetZintraStatus(true, true);
            });
        }
    } unlock{*this};
    SetAllMeshesVisualMode(1);
    raytrace_->RaytraceView();
}

void frmMain::ApplyRaytraceRenderer() {
    // Any other value keeps the picture the button has.
    const int32_t renderer = program::ApplicationSettings().RaytraceRenderer;
    if (renderer != 0 && renderer != 1) return;
    const char* key = renderer == 1 ? "RenderMan" : "Raytrace";
    shell::SetButtonImage(Button("tbMiscellaneous", "Raytrace"), key);
    // The material editor's raytraced preview shows the same renderer.
    if (material_editor::frmMaterial* panel = MaterialPanel())
        if (panel->cmdPreview) panel->cmdPreview->setIcon(shell::ButtonPicture(key));
}

void frmMain::GridOrRendererMenuClick(const std::string& key) {
    auto& st = program::ApplicationSettings();
    static const char* kGrid[] = {"GridSolid", "GridTranslucent", "GridWireframe", "GridPoints"};
    for (int32_t mode = 0; mode < 4; ++mode) {
        if (key != kGrid[mode]) continue;
        st.GridMode = mode;
        program::SaveAppSetting("GridMode", std::to_string(mode));
        ApplyGridSettings();
        return;
    }
    static const char* kRenderers[] = {"RenderPOVRay", "RenderRenderMan"};
    for (int32_t renderer = 0; renderer < 2; ++renderer) {
        if (key != kRenderers[renderer]) continue;
        st.RaytraceRenderer = renderer;
        ApplyRaytraceRenderer();
        ApplyDisplayMode(scene_.Get(), true);
        program::SaveAppSetting("RaytraceRenderer", std::to_string(renderer));
        return;
    }
}

// ---- item visibility ----

namespace {

// Shows or hides every display mesh of a collection; `hidden` is the item's
// own flag where the item keeps one.
template <class Collection, class Hidden>
void ShowAll(Collection& items, bool shown, Hidden hidden) {
    for (int32_t i = 1; i <= items.Count(); ++i) {
        auto item = items.Item(i);
        hidden(*item, !shown);
        if (item->rmmbMeshBuilder) item->rmmbMeshBuilder->Enable(shown ? 3 : 0);
    }
}

}  // namespace

void frmMain::ApplyObjectVisibility() {
    if (scene_)
        ShowAll(scene_->colMeshBuilders(), program::ApplicationSettings().ObjectsVisible,
                [](auto& item, bool hidden) { item.blnHidden = hidden; });
    RenderViews();
}

void frmMain::ApplyLightVisibility() {
    if (scene_)
        ShowAll(scene_->colLights(), program::ApplicationSettings().VisibleLight,
                [](auto&, bool) {});
    RenderViews();
}

void frmMain::ApplySkeletalVisibility() {
    if (scene_)
        ShowAll(scene_->colSkeletal(), program::ApplicationSettings().VisibleSkeletal,
                [](auto& item, bool hidden) { item.blnHidden = hidden; });
    RenderViews();
}

void frmMain::ApplyCameraVisibility() {
    if (scene_)
        ShowAll(scene_->colCameras(), program::ApplicationSettings().VisibleCamera,
                [](auto& item, bool hidden) { item.blnHidden = hidden; });
    RenderViews();
}

// ---- option dialogs ----

void frmMain::OpenBridgeToolOptions() {
    shell::frmOptionsBridgeTool dialog(this, frmTabs);
    win::RunModal(dialog);
}

void frmMain::OpenGhostOptions() {
    shell::frmOptionsGhost dialog(this, frmTabs);
    win::RunModal(dialog);
}
