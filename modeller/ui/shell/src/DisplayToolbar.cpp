/*
 * Turns clicks on the display toolbar's buttons and drop-down items into application settings,
 * saves them, and applies them to the open scene's meshes and to the views. The settings record in
 * memory is the shared state: a click handler changes it first and the Apply methods then read it,
 * so the order matters and they can also be run alone once the settings are loaded. Buttons are
 * found by key, and the same keys choose the action in the click handlers. The Apply methods for
 * the grid, axis, items and display mode end by redrawing the views or setting check marks.
 */
#include "shell/DisplayToolbar.h"

#include "ButtonPictures.h"

#include <ZintraEditport/Editport.h>
#include <documents/DocumentSession.h>
#include <documents/TexturePicker.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <program/ApplicationSettings.h>
#include <program/DisplayMode.h>
#include <program/SettingValues.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Prompt.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <iterator>

using ZintraEditport::Editport;

namespace shell {

namespace {

struct MenuItem {
    const char* caption;
    // Serves as the action's object name and as the string MiscellaneousMenuClick chooses by, so
    // it has to match the names tested there.
    const char* key;
};

// The picture's interval: half the grid size made whole, halves to even.
float PictureInterval(float gridSize) {
    // Size 5 gives 2.5 and so 2, size 7 gives 3.5 and so 4, size 1 gives 0.5 and so 0.
    return static_cast<float>(vb::CLng(static_cast<double>(gridSize) / 2.0));
}

// Shows or hides every display mesh of one of the open scene's collections,
// the items' own hidden flags with them: an item hidden alone before is
// shown with the others, and stays shown when it is selected and released.
template <class Collection>
void ShowAll(scene::clsSceneDataBase* scene, Collection& (scene::clsSceneDataBase::*items)(),
             bool shown) {
    if (!scene) return;
    Collection& collection = (scene->*items)();
    // Item counts from 1, so the last index is Count itself.
    for (int32_t i = 1; i <= collection.Count(); ++i) {
        auto item = collection.Item(i);
        item->blnHidden = !shown;
        // An item without a display mesh still takes the flag above; there is just nothing to
        // switch.
        if (item->rmmbMeshBuilder) item->rmmbMeshBuilder->Enable(shown ? 3 : 0);
    }
}

}  // namespace

DisplayToolbar::DisplayToolbar(QWidget& window, std::vector<Editport*>& views,
                               editviews::ViewsState& state, documents::DocumentSession& documents,
                               Window hooks)
    : window_(window),
      views_(views),
      state_(state),
      documents_(documents),
      hooks_(std::move(hooks)) {}

scene::clsSceneDataBase* DisplayToolbar::Scene() const {
    return documents_.Scene();
}

void DisplayToolbar::RenderViews() {
    state_.RenderViews(true);
}

// Gives three buttons their menus. The items pass their keys to one handler,
// MiscellaneousMenuClick, so the menus need no code of their own. The window is the menus' parent
// and deletes them with itself.
void DisplayToolbar::BuildDropDowns(const std::function<QToolButton*(QAction*)>& toolButton) {
    // Wraps a handler so that an error raised in it is dealt with at the event and does not travel
    // through Qt, whose event loop does not support exceptions leaving a slot. The title is read
    // when the event comes, so it is the current one.
    auto trapped = [this](auto step) {
        return [this, step] { util::TrappedEvent(window_.windowTitle().toStdString(), step); };
    };
    // The three drop-downs choose by key; Raytrace and Snapshot are push
    // buttons that never stay pressed.
    Button("Raytrace")->setCheckable(false);
    Button("Snapshot")->setCheckable(false);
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
        auto* menu = new QMenu(&window_);
        menu->setObjectName(QString("mnu%1Modes").arg(key));
        for (size_t i = 0; i < count; ++i) {
            QAction* item = menu->addAction(items[i].caption);
            item->setObjectName(items[i].key);
            QObject::connect(
                item, &QAction::triggered, &window_,
                trapped([this, k = std::string(items[i].key)] { MiscellaneousMenuClick(k); }));
        }
        QAction* button = Button(key);
        button->setMenu(menu);
        // This mode splits the button: its face still triggers the button's own action and only
        // the arrow opens the menu. An action without a tool button simply keeps its menu.
        if (QToolButton* b = toolButton(button)) b->setPopupMode(QToolButton::MenuButtonPopup);
    };
    dropDown("Raytrace", kRenderers, std::size(kRenderers));
    dropDown("Object", kObjectModes, std::size(kObjectModes));
    dropDown("Grid", kGridModes, std::size(kGridModes));
}

// Tries the key against the toggles, then the grid pictures, then the two push buttons; a key
// found in none of them changes nothing. A toggle's row ties its key to the field and the saved
// name, so a new toggle that needs only a redraw takes one more row.
void DisplayToolbar::MiscellaneousButtonClick(const std::string& key) {
    auto& st = program::ApplicationSettings();
    QAction* button = Button(key);
    // Tested before the table, so neither the setting in memory nor the saved one changes. The
    // click may already have pressed the button, so it is released again.
    if (key == "Image" && hooks_.compatibilityMode() == 2) {
        button->setChecked(false);
        win::MsgBox("This feature is disabled because Zintra is running in compatibility mode.",
                    win::vbInformation);
        return;
    }
    struct Toggle {
        const char* key;
        const char* setting;
        // A pointer to member, so one loop can flip whichever field the row names.
        bool program::ApplicationSettingsRecord::*value;
    };
    static const Toggle kToggles[] = {
        {"Fog", "RenderFog", &program::ApplicationSettingsRecord::RenderFog},
        {"Light", "VisibleLight", &program::ApplicationSettingsRecord::VisibleLight},
        {"Skeletal", "VisibleSkeletal", &program::ApplicationSettingsRecord::VisibleSkeletal},
        {"Object", "VisibleObject", &program::ApplicationSettingsRecord::ObjectsVisible},
        {"Camera", "VisibleCamera", &program::ApplicationSettingsRecord::VisibleCamera},
        {"Grid", "VisibleGrid", &program::ApplicationSettingsRecord::VisibleGrid},
        {"Path", "VisiblePath", &program::ApplicationSettingsRecord::VisiblePath},
        {"Axis", "VisibleAxis", &program::ApplicationSettingsRecord::VisibleAxis},
        {"Image", "RenderImage", &program::ApplicationSettingsRecord::RenderImage},
        {"Shadow", "RenderShadow", &program::ApplicationSettingsRecord::RenderShadow}};
    for (const Toggle& t : kToggles) {
        if (key != t.key) continue;
        // The setting in memory decides, not the button's own state.
        const bool on = !(st.*t.value);
        // With VisibleGrid true, on is false: the button is released, the field cleared and
        // "False" saved. The field has to be written before the Apply methods below, which read
        // it.
        button->setChecked(on);
        st.*t.value = on;
        program::SaveAppSetting(t.setting, on ? "True" : "False");
        // Bones and the axis take the selection with them; a path only
        // clears it.
        if (key == "Skeletal" || key == "Axis") state_.ReleaseSelection(true, true);
        if (key == "Path") state_.ReleaseSelection(true, false);
        // Fog, Path and Shadow have no branch of their own and are left to the plain redraw at the
        // end.
        if (key == "Object" || key == "Light" || key == "Skeletal" || key == "Camera")
            ApplyItemVisibility(key);
        else if (key == "Grid")
            ApplyGridSettings();
        else if (key == "Axis")
            ApplyAxisVisibility();
        else if (key == "Image")
            ApplyBackgroundImage();
        else
            RenderViews();
        return;
    }
    // Here the setting is a file path and an empty one means no picture, so there is no separate
    // on or off value to keep.
    struct Plane {
        const char* key;
        std::string program::ApplicationSettingsRecord::*path;
    };
    static const Plane kPlanes[] = {
        {"GridSideView", &program::ApplicationSettingsRecord::GridSideView},
        {"GridTopView", &program::ApplicationSettingsRecord::GridTopView},
        {"GridFrontView", &program::ApplicationSettingsRecord::GridFrontView}};
    for (const Plane& p : kPlanes) {
        if (key != p.key) continue;
        // A reference to the setting itself, so the picker writes the chosen path straight into
        // it. If it is still empty afterwards, ApplyGridSettings leaves the button unchecked.
        std::string& path = st.*p.path;
        if (path.empty())
            SelectGridImageFile(path);
        else
            path.clear();
        ApplyGridSettings();
        program::SaveAppSetting(p.key, path);
        return;
    }
    if (key == "Raytrace")
        RaytraceButtonClick();
    else if (key == "Snapshot")
        hooks_.snapshot();
}

void DisplayToolbar::SelectGridImageFile(std::string& path) {
    documents::SelectPictureFile(path);
}

// Object modes are looked up first, and a key that names none is passed on to the grid and
// renderer items. An object mode is a combination of four values, so they are changed together
// before ApplyDisplayMode reads them.
void DisplayToolbar::MiscellaneousMenuClick(const std::string& key) {
    auto mode = program::ObjectModeForKey(key);
    if (!mode) return GridOrRendererMenuClick(key);
    auto& st = program::ApplicationSettings();
    st.FillMode = mode->fill;
    st.ShadeMode = mode->shade;
    st.CoolMode = mode->cool;
    st.LightingMode = mode->lighting;
    program::SaveAppSetting("CoolMode", std::to_string(st.CoolMode));
    program::SaveAppSetting("ShadeMode", std::to_string(st.ShadeMode));
    program::SaveAppSetting("FillMode", std::to_string(st.FillMode));
    ApplyDisplayMode(Scene());
    state_.ReleaseSelection(true, true);
    RenderViews();
}

void DisplayToolbar::GridOrRendererMenuClick(const std::string& key) {
    auto& st = program::ApplicationSettings();
    // The position in this list is the stored GridMode: GridWireframe is at 2 and is saved as "2".
    // The order has to agree with the picture table in ApplyGridSettings.
    static const char* kGrid[] = {"GridSolid", "GridTranslucent", "GridWireframe", "GridPoints"};
    for (int32_t mode = 0; mode < 4; ++mode) {
        if (key != kGrid[mode]) continue;
        st.GridMode = mode;
        program::SaveAppSetting("GridMode", std::to_string(mode));
        ApplyGridSettings();
        return;
    }
    // Again the position is the stored value, 0 or 1, which ApplyRaytraceRenderer tests.
    static const char* kRenderers[] = {"RenderPOVRay", "RenderRenderMan"};
    for (int32_t renderer = 0; renderer < 2; ++renderer) {
        if (key != kRenderers[renderer]) continue;
        st.RaytraceRenderer = renderer;
        ApplyRaytraceRenderer();
        ApplyDisplayMode(Scene());
        program::SaveAppSetting("RaytraceRenderer", std::to_string(renderer));
        return;
    }
}

void DisplayToolbar::RaytraceButtonClick() {
    // Busy until the raytrace is over, whatever way it ends.
    hooks_.setBusy(true);
    // Its destructor also runs when an exception leaves the function. The work goes through
    // TrappedEvent because an exception escaping a destructor would end the program.
    struct Unlock {
        DisplayToolbar& d;
        ~Unlock() {
            util::TrappedEvent(d.window_.windowTitle().toStdString(), [this] {
                d.documents_.SetAllMeshesVisualMode(0);
                d.hooks_.setBusy(false);
            });
        }
    } unlock{*this};
    // Comes after the guard, so the visual mode is set back to 0 even if this call fails half way.
    documents_.SetAllMeshesVisualMode(1);
    hooks_.raytrace();
}

void DisplayToolbar::ApplyRaytraceRenderer() {
    // Any other value keeps the picture the button has.
    const int32_t renderer = program::ApplicationSettings().RaytraceRenderer;
    if (renderer != 0 && renderer != 1) return;
    const char* key = renderer == 1 ? "RenderMan" : "Raytrace";
    // Only the picture changes; the button is still found as Raytrace whichever renderer is
    // chosen.
    SetButtonImage(Button("Raytrace"), key);
    // The material editor's raytraced preview shows the same renderer.
    if (material_editor::frmMaterial* panel = hooks_.materialPanel())
        if (panel->cmdPreview) panel->cmdPreview->setIcon(ButtonPicture(key));
}

// Brings the grid in line with the settings: first the mode and its picture, then the pictures on
// the planes, then whether the grid is shown at all. With no picture set for a plane, only its
// button is changed in the loop.
void DisplayToolbar::ApplyGridSettings() {
    const auto& s = program::ApplicationSettings();
    static const char* kGridImages[] = {"Grid", "GridTranslucent", "GridWireframe"};
    QAction* grid = Button("Grid");
    // Modes 0 to 2 index the table. Mode 3 and any value out of range give GridPoints, so a stray
    // saved number cannot read past its end.
    SetButtonImage(grid,
                   s.GridMode >= 0 && s.GridMode < 3 ? kGridImages[s.GridMode] : "GridPoints");
    for (int v = 0; v < frmViewMulti::kViewCount; ++v) hooks_.viewMulti()->UpdateGrid(v);
    const float interval = PictureInterval(s.GridSize);
    using Setter = void (Editport::*)(const std::string&);
    using IntervalSetter = void (Editport::*)(float);
    // One row per plane: the setters used in a view of projection type 0, and the two orientations
    // in which the other views take the picture.
    struct PlanePicture {
        const std::string* file;
        const char* button;
        Setter perspectiveFile;
        IntervalSetter perspectiveInterval;
        int orientationA, orientationB;
    };
    const PlanePicture pictures[] = {
        {&s.GridSideView, "GridSideView", &Editport::SetGridLeftTextureFile,
         &Editport::SetGridLeftInterval, 4, 5},
        {&s.GridTopView, "GridTopView", &Editport::SetGridBottomTextureFile,
         &Editport::SetGridBottomInterval, 2, 3},
        {&s.GridFrontView, "GridFrontView", &Editport::SetGridBackTextureFile,
         &Editport::SetGridBackInterval, 0, 1},
    };
    for (const PlanePicture& p : pictures) {
        Button(p.button)->setChecked(!p.file->empty());
        if (p.file->empty()) continue;
        for (Editport* v : views_) {
            // With projection type 0 the picture goes on its own plane alone, GridTopView's on the
            // bottom. Other views take it by orientation, 2 or 3 for GridTopView, and get it on
            // back, bottom and left together, so it does not matter which of these the view draws.
            if (v->ProjectionType() == 0) {
                (v->*p.perspectiveFile)(documents_.FindTextureFile(*p.file));
                (v->*p.perspectiveInterval)(interval);
            } else if (v->Orientation() == p.orientationA || v->Orientation() == p.orientationB) {
                v->SetGridBackTextureFile(documents_.FindTextureFile(*p.file));
                v->SetGridBackInterval(interval);
                v->SetGridBottomTextureFile(documents_.FindTextureFile(*p.file));
                v->SetGridBottomInterval(interval);
                v->SetGridLeftTextureFile(documents_.FindTextureFile(*p.file));
                v->SetGridLeftInterval(interval);
            }
        }
    }
    for (Editport* v : views_) v->SetGridEnable(s.VisibleGrid);
    // Set from the setting, so a click or a menu choice cannot leave the button out of step with
    // the grid.
    grid->setChecked(s.VisibleGrid);
    Button("Object")->setChecked(program::ApplicationSettings().ObjectsVisible);
    RenderViews();
    RenderViews();
}

void DisplayToolbar::ApplyAxisVisibility() {
    for (Editport* v : views_) v->SetAxisEnable(program::ApplicationSettings().VisibleAxis);
    RenderViews();
}

void DisplayToolbar::ApplyDeformToolRange() {
    for (Editport* v : views_)
        v->SetDeformToolRange(program::ApplicationSettings().DeformToolRange);
    RenderViews();
}

void DisplayToolbar::ApplyBackgroundImage() {
    for (Editport* v : views_) v->SetBackgroundTexture({});
    RenderViews();
}

// Applies the shading settings to the meshes and the views. The scene is passed in and may be
// null; then the button picture, the check marks and the views are still brought up to date.
void DisplayToolbar::ApplyDisplayMode(scene::clsSceneDataBase* scene) {
    auto& st = program::ApplicationSettings();
    QAction* object = Button("Object");
    SetButtonImage(object, program::ObjectModeImage(st.ShadeMode, st.FillMode, st.CoolMode));
    if (scene) {
        // Depends on the settings alone, so it is worked out once and not for each mesh.
        const int32_t quality = program::RenderQuality(st.ShadeMode, st.FillMode, st.LightingMode);
        // Fetched once before the loop; comparing each mesh with it lets DisplayStepFor tell the
        // active one from the rest.
        ZintraEditport::ObjectRef active = state_.ActiveMeshBuilder();
        // In order, without a walk to each position: a scene may hold 100,000.
        for (const auto& [key, mb] : scene->colMeshBuilders()) {
            if (!mb->rmmbMeshBuilder) continue;
            auto step = program::DisplayStepFor(mb->udtSubType(), mb->rmmbMeshBuilder == active,
                                                mb->blnHidden, quality);
            // Both parts of the step are optional, and an unset one leaves the mesh's quality or
            // visibility as it is.
            if (step.quality) mb->rmmbMeshBuilder->SetQuality(*step.quality);
            if (step.enable) mb->rmmbMeshBuilder->Enable(*step.enable);
        }
    }
    // The cool mode is set on the views, not on meshes, so it applies without a scene too.
    for (Editport* v : views_) v->SetCoolMode(st.CoolMode);
    RenderViews();
    object->setChecked(st.ObjectsVisible);
    Button("Grid")->setChecked(st.VisibleGrid);
}

// Picks the collection by the toolbar key and passes its accessor to ShowAll, so one template
// serves all four. The setting has to hold its new value already, as MiscellaneousButtonClick sees
// to. Any other key only redraws.
void DisplayToolbar::ApplyItemVisibility(const std::string& key) {
    using Database = scene::clsSceneDataBase;
    const auto& st = program::ApplicationSettings();
    Database* scene = Scene();
    if (key == "Object")
        ShowAll(scene, &Database::colMeshBuilders, st.ObjectsVisible);
    else if (key == "Light")
        ShowAll(scene, &Database::colLights, st.VisibleLight);
    else if (key == "Skeletal")
        ShowAll(scene, &Database::colSkeletal, st.VisibleSkeletal);
    else if (key == "Camera")
        ShowAll(scene, &Database::colCameras, st.VisibleCamera);
    RenderViews();
}

// Sets the check marks from the settings and applies nothing to the scene or views. In Qt
// setChecked does not emit triggered, so handlers connected to that signal do not run.
void DisplayToolbar::ShowSettings() {
    const auto& s = program::ApplicationSettings();
    const std::pair<const char*, bool> toggles[] = {{"Fog", s.RenderFog},
                                                    {"Image", s.RenderImage},
                                                    {"Shadow", s.RenderShadow},
                                                    {"Object", s.ObjectsVisible},
                                                    {"Camera", s.VisibleCamera},
                                                    {"Light", s.VisibleLight},
                                                    {"Skeletal", s.VisibleSkeletal},
                                                    {"Grid", s.VisibleGrid},
                                                    {"Axis", s.VisibleAxis},
                                                    {"Path", s.VisiblePath}};
    // The result is used without a test, so a button has to exist for each key listed above.
    for (const auto& [key, on] : toggles) Button(key)->setChecked(on);
    // For the grid pictures a stored path, not a flag, is what keeps a button down.
    Button("GridSideView")->setChecked(!s.GridSideView.empty());
    Button("GridTopView")->setChecked(!s.GridTopView.empty());
    Button("GridFrontView")->setChecked(!s.GridFrontView.empty());
}

}  // namespace shell
