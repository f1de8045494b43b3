#include "editviews/ViewsState.h"

#include "ViewsHost.h"

#include "editviews/ViewEvents.h"
#include "editviews/ViewsShell.h"
#include "editviews/frmHierarchy.h"
#include "editviews/frmViewMulti.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <meshedit/modTransform.h>
#include <program/ApplicationSettings.h>
#include <program/DisplayMode.h>
#include <program/ProgramState.h>
#include <scene/ItemKinds.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>

#include <algorithm>

namespace editviews {
namespace {
constexpr int32_t kSubscriptOutOfRange = 9, kObjectVariableNotSet = 91;
}

// Each write of the three members with side effects goes through the state;
// the Store calls keep a value without them.
class ViewsState::Shared final : public ZintraEditport::EditSelectionState {
public:
    explicit Shared(ViewsState& owner) : owner_(owner) {}
    void SetActiveFrame(const GroupRef& v) override { owner_.OnActiveFrameSet(v); }
    void SetActiveMeshBuilder(const ObjectRef& v) override { owner_.OnActiveMeshBuilderSet(v); }
    void SetDynamicHighlightMeshBuilder(const ObjectRef& v) override {
        owner_.OnDynamicHighlightMeshBuilderSet(v);
    }
    void StoreActiveFrame(const GroupRef& v) { EditSelectionState::SetActiveFrame(v); }
    void StoreActiveMeshBuilder(const ObjectRef& v) { EditSelectionState::SetActiveMeshBuilder(v); }
    void StoreDynamicHighlight(const ObjectRef& v) {
        EditSelectionState::SetDynamicHighlightMeshBuilder(v);
    }

private:
    ViewsState& owner_;
};

ViewsState::ViewsState(ViewsWindow& window)
    : window_(window),
      shared_(std::make_unique<Shared>(*this)),
      host_(std::make_unique<Host>(window, *shared_, multi_)) {}

ViewsState::~ViewsState() = default;

void ViewsState::AttachViews(frmViewMulti& views) {
    multi_ = &views;
    views_.clear();
    for (int v = 0; v < frmViewMulti::kViewCount; ++v) views_.push_back(&views.plexeView(v));
}

void ViewsState::UseSoftwareDevice() {
    for (ZintraEditport::Editport* v : views_) {
        if (!v->Enabled() || !program::IsHardwareDevice(v->Direct3DDeviceGUID())) continue;
        v->SetDirect3DDeviceGUID("IID_IDirect3DRGBDevice");
        v->RenderSceneCorrectTranslucency();
    }
}

void ViewsState::RestoreViewDevices() {
    const std::string& configured = program::ApplicationSettings().Direct3DDeviceGUID;
    for (ZintraEditport::Editport* v : views_) {
        if (!v->Enabled() || v->Direct3DDeviceGUID() == configured) continue;
        v->SetDirect3DDeviceGUID(configured);
        v->RenderSceneCorrectTranslucency();
    }
}

void ViewsState::RefreshEditControls() {
    for (ZintraEditport::Editport* v : views_) {
        if (!v->Enabled()) continue;
        v->SetEditControl(false);
        v->SetEditControl(true);
    }
}

ZintraEditport::EditSelectionState& ViewsState::Selection() {
    return *shared_;
}

ZintraEditport::EditportHost& ViewsState::ViewHost() {
    return *host_;
}

void ViewsState::SetItemTypeResolver(std::function<int32_t(const ObjectRef&)> resolver) {
    itemType_ = std::move(resolver);
}

void ViewsState::ReleaseBranchMesh() {
    if (!branchMesh_) return;
    // The mode of the moment decides which groups show their items again.
    if (scene::clsSceneDataBase* scene = window_.Scene())
        window_.SetHierarchyHidden(*scene, branchGroup_, true, false, modes_.alternate);
    branchGroup_->DeleteObject(branchMesh_);
    branchGroup_ = nullptr;
    branchMesh_ = nullptr;
}

void ViewsState::Clear() {
    shared_->StoreActiveFrame(nullptr);
    shared_->StoreActiveMeshBuilder(nullptr);
    shared_->StoreDynamicHighlight(nullptr);
}

void ViewsState::ReleaseActiveItem() {
    shared_->StoreActiveFrame(nullptr);
    OnActiveMeshBuilderSet(nullptr);
}

void ViewsState::ApplyItemVisibility(const ObjectRef& mesh, bool render) {
    // An item that stops being active or highlighted gets its own display
    // back: the highlights lower it, or draw it as a wireframe.
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!mesh || !scene) return;
    int32_t kind = 0;
    try {
        kind = itemType_ ? itemType_(mesh) : scene::modMain::GetItemType(scene, mesh);
    } catch (const com::Error&) {
        return;  // no longer an item of the scene
    }
    const std::string key = std::to_string(mesh->GetAppData());
    auto show = [](const auto& item) {
        if (item && item->rmmbMeshBuilder) item->rmmbMeshBuilder->Enable(item->blnHidden ? 0 : 3);
    };
    if (kind == 11 || kind == 17 || kind == 18) {
        auto item = scene->colMeshBuilders().Find(key);
        if (!item || !item->rmmbMeshBuilder) return;
        const auto& st = program::ApplicationSettings();
        if (item->udtSubType() != 3)
            item->rmmbMeshBuilder->SetQuality(
                program::RenderQuality(st.ShadeMode, st.FillMode, st.LightingMode));
        show(item);
        if (render) RenderViews(true);
    } else if (kind == 80) {
        show(scene->colCameras().Find(key));
    } else if (kind == 16) {
        show(scene->colSkeletal().Find(key));
    } else if (kind >= 60 && kind <= 69) {
        show(scene->colLights().Find(key));
    }
}

int32_t ViewsState::ItemKind(const ObjectRef& mesh) {
    if (itemType_) return itemType_(mesh);
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!scene) return 0;
    const std::string key = std::to_string(mesh->GetAppData());
    int32_t kind = 0;
    try {
        if (scene->MeshBuilder(key) == mesh) kind = 11;
    } catch (const com::Error&) {
    }
    try {
        if (!kind && scene->SkeletalMesh(key) == mesh) kind = 16;
    } catch (const com::Error&) {
    }
    return kind;
}

void ViewsState::OnActiveFrameSet(const GroupRef& group) {
    ReleaseBranchMesh();
    shared_->StoreActiveFrame(group);
}

void ViewsState::OnActiveMeshBuilderSet(const ObjectRef& mesh) {
    ReleaseBranchMesh();
    if (ObjectRef previous = shared_->ActiveMeshBuilder()) ApplyItemVisibility(previous, false);
    shared_->StoreActiveMeshBuilder(nullptr);
    const int32_t kind = mesh ? ItemKind(mesh) : 0;
    const bool qualifies = kind == 11 || kind == 16 || kind == 18;
    GroupRef group = shared_->ActiveFrame();
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!mesh || modes_.alternate == 0 || !qualifies || !group || !scene) {
        shared_->StoreActiveMeshBuilder(mesh);
    } else {
        // The group's items (and with mode 2 those of every group below it)
        // merged into one mesh in the group's coordinates that answers as the
        // picked item; the items it stands for leave the display meanwhile.
        ObjectRef merged = window_.CollectHierarchyMeshes(*scene, group, modes_.alternate);
        modTransform::InverseTransformObject(*merged, *group);
        group->AddObject(merged);
        merged->SetAppData(mesh->GetAppData());
        window_.SetHierarchyHidden(*scene, group, false, false, modes_.alternate);
        branchGroup_ = group;
        branchMesh_ = merged;
        shared_->StoreActiveMeshBuilder(merged);
        const auto& s = program::ApplicationSettings();
        merged->SetQuality(s.ShadeMode | s.LightingMode | s.FillMode);
    }
    if (!shared_->ActiveMeshBuilder()) window_.DisableItemCommands();
    // The tree shows the selected item; a released selection (no group
    // either) leaves no node highlighted.
    if (hierarchy_) {
        if (mesh)
            hierarchy_->ShowSelectedItem(mesh->GetAppData());
        else if (!shared_->ActiveFrame())
            hierarchy_->ShowSelectedItem(0);
    }
}

void ViewsState::OnDynamicHighlightMeshBuilderSet(const ObjectRef& mesh) {
    ObjectRef previous = shared_->DynamicHighlightMeshBuilder();
    if (previous && previous != mesh && modes_.alternate == 0) {
        ObjectRef active = shared_->ActiveMeshBuilder();
        const std::string tool = window_.CurrentEditTool();
        bool keepsHighlight = tool == "RotationAxisTool" || tool == "OriginTool" ||
                              tool == "DeformTool" || modes_.highlight != 0 ||
                              modes_.selectionType != 0;
        if (!active || previous != active || !keepsHighlight) ApplyItemVisibility(previous, false);
    }
    shared_->StoreDynamicHighlight(mesh);
}

ZintraEditport::ObjectRef ViewsState::ActiveObject() {
    ObjectRef mesh = shared_->ActiveMeshBuilder();
    if (!mesh) com::Raise(kObjectVariableNotSet, program::modMain::kSource, "No object is active.");
    return mesh;
}

void ViewsState::HideActiveObject() {
    ObjectRef mesh = ActiveObject();
    if (mesh->GetPointCount() != 0 && !views_.empty()) {
        auto* view = views_[std::clamp<size_t>(size_t(std::max<int16_t>(intActiveView(), 0)), 0,
                                               views_.size() - 1)];
        view->ReleaseActiveHighlight();
        view->ReleaseDynamicHighlight();
    }
    mesh->Enable(0);
}

void ViewsState::ShowActiveObject() {
    ActiveObject()->Enable(3);
}

int16_t ViewsState::intActiveView() const {
    return multi_ ? static_cast<int16_t>(multi_->EventsHost().lngActiveView) : 0;
}

int32_t ViewsState::lngStateChangeView() const {
    return multi_ ? multi_->EventsHost().lngStateChangeView : 0;
}

ZintraEditport::Editport& ViewsState::StateChangeView() {
    const int32_t index = lngStateChangeView();
    if (index < 0 || size_t(index) >= views_.size())
        com::Raise(kSubscriptOutOfRange, program::modMain::kSource, "Subscript out of range");
    return *views_[size_t(index)];
}

void ViewsState::RefreshBoundingBox(bool fast) {
    StateChangeView().RefreshBoundingBox(fast);
}

void ViewsState::UpdateEditCoordinateData() {
    ObjectRef mesh = ActiveMeshBuilder();
    GroupRef frame = ActiveFrame();
    StateChangeView().DetermineEditCoordinateData(selection_, mesh, frame, false);
}

void ViewsState::ReleaseSelection(bool clearSelection, bool disableCommands) {
    util::EventSteps step(window_.Caption());
    ZintraEditport::Editport* active = nullptr;
    if (!step([&] {
            const int16_t index = intActiveView();
            if (index < 0 || size_t(index) >= views_.size())
                com::Raise(kSubscriptOutOfRange, "frmMain", "Subscript out of range");
            active = views_[size_t(index)];
        }))
        return;
    if (!step([&] { active->ReleaseActive(); })) return;
    if (!step([&] { active->ReleaseDynamicHighlight(); })) return;
    if (clearSelection) {
        if (!step([&] { modGenerallyUseful::ClearSelection(selection_); })) return;
        for (ZintraEditport::Editport* view : views_)
            if (!step([&] { view->SetActiveSelection(selection_); })) return;
    }
    // The component commands' enabling answers through the views' shell.
    if (disableCommands) step([&] { multi_->Shell().EnableComponentCommands(false); });
}

void ViewsState::StoreActiveSelection(const ZintraSG::ZGXSelection& selection) {
    util::TrappedEvent(window_.Caption(), [&] { selection_ = selection; });
}

void ViewsState::RenderViews(bool correctTranslucency) {
    // A batch (an operation run) draws once at its end.
    if (renderBatch_ > 0) {
        renderPending_ = true;
        return;
    }
    scene::clsSceneDataBase* scene = window_.Scene();
    if (!window_.ViewsReady() || !scene) return;
    auto step = [](auto&& statement) { util::Trapped(program::modMain::kSource, statement); };
    step([&] { scene->RebuildShadows(hierarchy_ ? &hierarchy_->Tree() : nullptr); });
    for (ZintraEditport::Editport* view : views_)
        step([&] {
            if (correctTranslucency)
                view->RenderSceneCorrectTranslucency();
            else
                view->RenderScene();
        });
    ++renderCount_;
}

void ViewsState::BeginRenderBatch() {
    ++renderBatch_;
}

void ViewsState::EndRenderBatch() {
    if (renderBatch_ > 0 && --renderBatch_ == 0 && renderPending_) {
        renderPending_ = false;
        RenderViews(true);
    }
}

void ViewsState::DropRenderBatch() {
    if (renderBatch_ > 0 && --renderBatch_ == 0) renderPending_ = false;
}
void ViewsState::ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) {
    window_.ApplyDisplayMode(scene, refreshBox);
}
void ViewsState::ApplySnapToMode() {
    util::EventSteps step(window_.Caption());
    const int32_t mode = program::ApplicationSettings().SnapToMode;
    for (ZintraEditport::Editport* view : views_)
        if (!step([&] { view->SetSnapToMode(mode); })) return;
    step([&] { RenderViews(true); });
}
int32_t ViewsState::SnapToMode() {
    return program::ApplicationSettings().SnapToMode;
}
float ViewsState::SnapToInterval() {
    return program::ApplicationSettings().SnapToInterval;
}
float ViewsState::SnapToIntervalVertex() {
    return program::ApplicationSettings().SnapToIntervalVertex;
}
ZintraEditport::ObjectRef ViewsState::ActiveMeshBuilder() {
    return shared_->ActiveMeshBuilder();
}
ZintraEditport::GroupRef ViewsState::ActiveFrame() {
    return shared_->ActiveFrame();
}
void ViewsState::SelectObject(const GroupRef& frame, const ObjectRef& object) {
    GroupRef group = frame;
    ObjectRef mesh = object;
    multi_->SelectObject(group, mesh);
}
void ViewsState::SelectEditTool() {
    window_.SelectEditTool();
}
int32_t ViewsState::ObjectOperation() {
    return window_.ObjectOperation();
}
void ViewsState::ShowStatusText(const std::string& text) {
    window_.ShowStatusText(text);
}
ZintraSG::ZintraSceneGraph& ViewsState::SceneGraph() {
    return window_.SceneGraph();
}

}  // namespace editviews
