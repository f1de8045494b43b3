#include "ZintraSG/ZintraObject2.h"

#include "ObjectTrap.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/ZintraTexture2.h"

#include <com/Error.h>

namespace ZintraSG {

namespace {

void EmptyBuilders(const com::Ref<rm::MeshBuilder>& render,
                   const com::Ref<rm::MeshBuilder>& standard,
                   const com::Ref<rm::MeshBuilder>& visual) {
    Deref(render).Empty(0);
    Deref(standard).Empty(0);
    Deref(visual).Empty(0);
}

}  // namespace

ZintraObject2::ZintraObject2() {
    attributes_.CreasingFactor = 70.0f;
    ClearLevel(levels_[0]);
}

ZintraObject2::~ZintraObject2() {
    // Another holder of a builder (a frame showing the visual) finds it
    // empty; the levels go with the object, their tables not made anew.
    com::ResumeNext([&] { EmptyBuilders(render_, standard_, visual_); });
}

const com::Ref<rm::MeshBuilder>& ZintraObject2::CurrentMeshBuilder() const {
    return updateMode_ != ZGXStandard ? render_ : standard_;
}

rm::MeshBuilder& ZintraObject2::Current() const {
    return Deref(CurrentMeshBuilder());
}

void ZintraObject2::SetSceneGraph(const com::Ref<ZintraSceneGraph>& sceneGraph) {
    sceneGraph_ = sceneGraph;
}

void ZintraObject2::ResetBuildFlags() {
    modelCurrent_ = false;
    materialListCurrent_ = false;
}

bool ZintraObject2::ShownMeshDerived() const {
    return attributes_.MirrorAxis != ZGXAxisNone || attributes_.SmoothingLevel > 0 ||
           attributes_.ObjectType == ZGXPatch;
}

void ZintraObject2::Clear() {
    ObjectTrap([&] {
        EmptyBuilders(render_, standard_, visual_);
        for (auto& level : levels_) ClearLevel(level);
        // An emptied object holds on to no lists.
        rooms_ = {};
        DropPositionSync();
        rmDataCurrent_ = true;
        modelCurrent_ = false;
        materialListCurrent_ = false;
    });
}

void ZintraObject2::SetQuality(int32_t Quality) {
    ObjectTrap([&] {
        quality_ = Quality;
        const bool wire = attributes_.ObjectType == ZGXPatch || attributes_.SmoothingLevel > 0;
        Deref(render_).SetQuality(Quality);
        Current().SetQuality(wire ? rm::quality::FillWireframe : Quality);
    });
}

// ---- attributes ----

void ZintraObject2::SetSmoothingLevel(int32_t v) {
    // Only levels 1 to 4 exist: any other count is refused unstored.
    if (v < 0 || v >= kLevelCount) RaiseObjectBadIndex();
    modelCurrent_ = false;
    attributes_.SmoothingLevel = v;
}
void ZintraObject2::SetSmoothingTension(float v) {
    modelCurrent_ = false;
    attributes_.SmoothingTension = v;
}
void ZintraObject2::SetSmoothingCondition(ZGXCondition v) {
    modelCurrent_ = false;
    attributes_.SmoothingCondition = v;
}
void ZintraObject2::SetSmoothingAngle(float v) {
    modelCurrent_ = false;
    attributes_.SmoothingAngle = v;
}
void ZintraObject2::SetCreasingFactor(float v) {
    modelCurrent_ = false;
    attributes_.CreasingFactor = v;
}
void ZintraObject2::SetMirrorAxis(ZGXAxis v) {
    modelCurrent_ = false;
    attributes_.MirrorAxis = v;
}

void ZintraObject2::SetVisualMode(ZGXObjectMode Mode) {
    if (Mode == visualMode_) return;
    rm::MeshBuilder& current = Current();
    rm::MeshBuilder& render = Deref(render_);
    rm::MeshBuilder& visual = Deref(visual_);
    if (visualMode_ == ZGXStandard && Mode == ZGXRender) {
        if (render.GetFaceCount() > 0) {
            visual.AddMeshBuilder(current, rm::kAddMeshDontCopyAppData);
            current.Empty(0);
            current.AddMeshBuilder(render, rm::kAddMeshDontCopyAppData);
            current.SetQuality(quality_);
        }
        render.Enable(0);
    } else if (visualMode_ == ZGXRender && Mode == ZGXStandard) {
        if (visual.GetFaceCount() > 0) {
            current.Empty(0);
            current.AddMeshBuilder(visual, rm::kAddMeshDontCopyAppData);
            current.SetQuality(rm::quality::FillWireframe);
        }
        visual.Empty(0);
        render.Enable(rm::enable::Render);
        render.SetQuality(quality_);
    } else {
        com::Raise(com::err::InvalidProcedureCall, kObjectSource,
                   "Mode Change not supported: " + std::to_string(int32_t(visualMode_)) + " to " +
                       std::to_string(int32_t(Mode)));
    }
    visualMode_ = Mode;
}

void ZintraObject2::SetOperationControlPosition(float x, float Y, float Z) {
    controlPosition_ = {x, Y, Z};
}

void ZintraObject2::GetOperationControlPosition(float& x, float& Y, float& Z) {
    x = controlPosition_.x, Y = controlPosition_.Y, Z = controlPosition_.Z;
}

void ZintraObject2::SetOperationControlOrientation(float DirX, float DirY, float DirZ, float UpX,
                                                   float UpY, float UpZ) {
    controlDirection_ = {DirX, DirY, DirZ};
    controlUp_ = {UpX, UpY, UpZ};
}

void ZintraObject2::GetOperationControlOrientation(float& DirX, float& DirY, float& DirZ,
                                                   float& UpX, float& UpY, float& UpZ) {
    DirX = controlDirection_.x, DirY = controlDirection_.Y, DirZ = controlDirection_.Z;
    UpX = controlUp_.x, UpY = controlUp_.Y, UpZ = controlUp_.Z;
}

// ---- appearance, application data and files ----

void ZintraObject2::SetTextureTopology(int32_t WrapU, int32_t WrapV) {
    ObjectTrap([&] {
        Current().SetTextureTopology(WrapU != 0, WrapV != 0);
        modelCurrent_ = false;
    });
}

void ZintraObject2::SetTexture(const com::Ref<ZintraTexture2>& Texture) {
    ObjectTrap([&] {
        Current().SetTexture(Texture ? Texture->RMTexture().Get() : nullptr);
        ResetBuildFlags();
    });
}

void ZintraObject2::SetPerspective(int32_t Perspective) {
    ObjectTrap([&] {
        Current().SetPerspective(Perspective != 0);
        modelCurrent_ = false;
    });
}

void ZintraObject2::GetName(std::string& Name) {
    ObjectTrap([&] { Name = Current().GetName(); });
}

void ZintraObject2::Load(const std::string& FileName) {
    ObjectTrap([&] { LoadFrom(FileName, nullptr); });
}

void ZintraObject2::Load(const std::string& FileName, const rm::xfile::XFileData& Read) {
    ObjectTrap([&] { LoadFrom(FileName, &Read); });
}

void ZintraObject2::LoadFrom(const std::string& fileName, const rm::xfile::XFileData* read) {
    std::vector<std::string> paths;
    if (sceneGraph_) paths = sceneGraph_->Engine().GetSearchPaths();
    if (read)
        Current().Load(*read, fileName, paths);
    else
        Current().Load(fileName, paths);
    modelCurrent_ = false;
    CaptureFaceMaterials(faceMaterialList_, faceMaterialListCount_);
}

void ZintraObject2::LoadMesh(const rm::MeshBuilder& mesh) {
    ObjectTrap([&] {
        rm::MeshBuilder& mb = Current();
        mb.Empty();
        mb.AddMeshBuilder(mesh);
        modelCurrent_ = false;
    });
}

void ZintraObject2::Save(const std::string& FileName, rm::XFileFormat Format, int32_t SaveFlags) {
    ObjectTrap([&] { Current().Save(FileName, Format, SaveFlags); });
}

void ZintraObject2::Enable(int32_t Flags) {
    ObjectTrap([&] {
        Current().Enable(Flags);
        Deref(render_).Enable(Flags != 0 ? rm::enable::Render : 0);
    });
}

void ZintraObject2::GetEnable(int32_t& Flags) {
    ObjectTrap([&] { Flags = Current().GetEnable(); });
}

void ZintraObject2::SetColor(int32_t Color) {
    ObjectTrap([&] {
        Current().SetColor(rm::Color(Color));
        ResetBuildFlags();
    });
}

void ZintraObject2::SetColorRGB(float Red, float Green, float Blue) {
    ObjectTrap([&] {
        Current().SetColorRGB(Red, Green, Blue);
        ResetBuildFlags();
    });
}

void ZintraObject2::SetMaterial(const com::Ref<ZintraMaterialTwo>& Material) {
    ObjectTrap([&] {
        Current().SetMaterial(Material ? Material->RMMaterial().Get() : nullptr);
        ResetBuildFlags();
    });
}

int32_t ZintraObject2::GetAppData() {
    return ObjectTrap([&] { return Current().GetAppData(); });
}

void ZintraObject2::SetAppData(int32_t Data) {
    ObjectTrap([&] { Deref(standard_).SetAppData(Data); });
}

}  // namespace ZintraSG
