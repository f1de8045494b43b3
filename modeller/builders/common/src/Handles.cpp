#include "buildercommon/Handles.h"

#include <ZintraSG/ResultArrays.h>
#include <meshedit/GeometryTrap.h>

namespace buildercommon {

void ColourHandle(ZintraSG::ZintraObject2& mesh, int32_t index, bool subPath) {
    if (index == 0)
        mesh.SetColorRGB(0, 1, 0);
    else if (subPath)
        mesh.SetColorRGB(0, 0, 1);
    else
        mesh.SetColorRGB(1, 1, 1);
}

void CreateHandle(const com::Ref<ZintraSG::ZintraGroup2>& group,
                  const com::Ref<ZintraSG::ZintraObject2>& shape, int32_t index, float x, float y,
                  float z, bool subPath, float size) {
    auto& sg = meshedit::SharedSceneGraph();
    auto frame = sg.CreateGroup(group);
    frame->SetPosition(group, x, y, z);
    frame->SetAppData(index * 100 + kHandleFrameCode);
    auto mesh = sg.CreateObject();
    if (shape) mesh->AddObject(shape);
    if (size != 1.0f) mesh->Resize(size, size, size);
    mesh->SetQuality(128);
    ColourHandle(*mesh, index, subPath);
    mesh->SetAppData(index * 100 + kHandleMeshCode);
    frame->AddObject(mesh);
}

com::Ref<ZintraSG::ZintraGroup2> RebuildHandles(const com::Ref<ZintraSG::ZintraGroup2>& scene,
                                                const com::Ref<ZintraSG::ZintraGroup2>& old,
                                                const com::Ref<ZintraSG::ZintraObject2>& shape,
                                                std::span<const float> x, std::span<const float> y,
                                                std::span<const float> z,
                                                std::span<const uint8_t> subPath) {
    if (old) scene->DeleteChild(old);
    auto group = meshedit::SharedSceneGraph().CreateGroup(scene);
    for (size_t i = 0; i < x.size(); ++i)
        CreateHandle(group, shape, int32_t(i), x[i], y[i], z[i], subPath[i], kHandleSize);
    return group;
}

com::Ref<ZintraSG::ZintraObject2> HandleMesh(const com::Ref<ZintraSG::ZintraGroup2>& group,
                                             int32_t index) {
    if (!group) return nullptr;
    auto frames = group->GetChildren();
    for (int32_t i = 0; frames && i < frames->GetSize(); ++i) {
        auto frame = frames->GetElement(i);
        if (frame->GetAppData() != index * 100 + kHandleFrameCode) continue;
        auto meshes = frame->GetObjects();
        if (meshes && meshes->GetSize() > 0) return meshes->GetElement(0);
    }
    return nullptr;
}

std::optional<int32_t> HandleIndex(int32_t appData, int32_t count) {
    const int32_t code = appData % 100;
    if (appData < 0 || (code != kHandleFrameCode && code != kHandleMeshCode)) return std::nullopt;
    const int32_t index = appData / 100;
    if (index >= count) return std::nullopt;
    return index;
}

}  // namespace buildercommon
