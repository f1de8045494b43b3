/*
 * Adds the meshes or bones of a scene group to a target mesh, and gives a mesh a randomly drawn
 * material. The two Append functions differ only in the table, key suffix and lookup they hand to
 * AppendGroupItems, which finds each item by a composed text key and places it by the group's
 * frame.
 */
#include "meshedit/modSceneUtilities.h"

#include "meshedit/modMaterial.h"
#include "meshedit/modTransform.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <util/modGenerallyUseful.h>

namespace meshedit::modGenerallyUseful {
namespace {

constexpr const char* kSource = "modGenerallyUseful";

// decltype(auto) passes on exactly what the wrapped call returns, so a step can yield a value.
template <class F>
decltype(auto) Step(F&& step) {
    return meshedit::Step(kSource, std::forward<F>(step));
}

// Turns an empty reference into a raised error. The result does not own the object, so the Ref
// must outlive its use.
template <class T>
T& Required(const com::Ref<T>& object) {
    if (!object) com::Raise(com::err::ObjectVariableNotSet, kSource);
    return *object;
}

using Lookup = com::Ref<meshedit::Mesh> (SceneCollections::*)(const std::string&);

void AppendGroupItems(SceneCollections& scene, int32_t groupKey, meshedit::Mesh& target,
                      const std::string& table, int64_t kind, Lookup lookup) {
    // Integer division drops the last two digits: group key 1207 gives 12. The frame itself is
    // looked up by the full key.
    const int32_t frameId = groupKey / 100;
    const auto ids = Step([&] { return scene.RowIdsOfGroup(table, frameId); });
    const std::string groupText = std::to_string(groupKey);
    for (const int32_t id : ids) {
        auto copy = Step([] { return meshedit::SharedSceneGraph().CreateObject(); });
        Step([&] {
            // Id 5 with kind 11 gives the key "511". The 64-bit product cannot overflow for large
            // ids.
            auto source = (scene.*lookup)(std::to_string(int64_t{100} * id + kind));
            Required(source);
            copy->AddObject(source);
        });
        // The transform is called on the new object, not on the source. It has to follow AddObject
        // so that there is content to transform.
        Step([&] { modTransform::TransformObject(*copy, Required(scene.Frame(groupText))); });
        Step([&] { target.AddObject(copy); });
    }
}

}  // namespace

void SetRandomObjectMaterial(meshedit::Mesh& Mesh) {
    // The leading :: is needed, as the bare name would find the enclosing namespace.
    const ::modGenerallyUseful::RandomMaterial m = ::modGenerallyUseful::DrawRandomMaterial();
    Step([&] { Mesh.SetColorRGB(m.color[0], m.color[1], m.color[2]); });
    auto material = Step([] { return meshedit::SharedSceneGraph().CreateMaterial(0.0f); });
    Step([&] { material->SetAmbient(m.ambient[0], m.ambient[1], m.ambient[2]); });
    Step([&] { material->SetEmissive(m.emissive[0], m.emissive[1], m.emissive[2]); });
    Step([&] { Mesh.SetMaterial(material); });
    Step([&] {
        material->SetName(modMaterial::EncodeRaytraceAttributes(
            ::modGenerallyUseful::kRandomMaterialRaytraceValues));
    });
}

void AppendFrameMeshes(SceneCollections& Scene, int32_t GroupKey, meshedit::Mesh& Target) {
    AppendGroupItems(Scene, GroupKey, Target, "Mesh", 11, &SceneCollections::MeshBuilder);
}

void AppendFrameBones(SceneCollections& Scene, int32_t GroupKey, meshedit::Mesh& Target) {
    AppendGroupItems(Scene, GroupKey, Target, "Skeletal", 16, &SceneCollections::SkeletalMesh);
}

}  // namespace meshedit::modGenerallyUseful
