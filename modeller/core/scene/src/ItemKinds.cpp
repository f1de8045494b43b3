#include "scene/ItemKinds.h"

#include "scene/clsSceneDataBase.h"

#include <com/Error.h>
#include <util/ErrorTrap.h>

#include <string>

namespace scene::modMain {
namespace {

constexpr const char* kSource = "modMain";

constexpr int32_t kObjectVariableNotSet = 91;

// The object's sub type from its record; a missing record or scene raises.
int32_t SubTypeOf(scene::clsSceneDataBase* scene, int32_t appData) {
    if (!scene) com::Raise(kObjectVariableNotSet, kSource, "No scene database is open.");
    return scene->colMeshBuilders().Item(std::to_string(appData))->udtSubType();
}

int32_t Kind(scene::clsSceneDataBase* scene, const com::Ref<ZintraSG::ZintraObject2>& mesh,
             bool category) {
    return util::Trapped(kSource, [&]() -> int32_t {
        if (!mesh) return 0;
        const int32_t appData = mesh->GetAppData();
        const int32_t kind = appData % 100;
        if (category && kind / 10 * 10 == 60) return 60;
        if (kind != 11) return kind;
        switch (SubTypeOf(scene, appData)) {
            case 1:
                return 17;
            case 3:
                return 18;
            default:
                return 11;
        }
    });
}

}  // namespace

int32_t GetItemType(scene::clsSceneDataBase* scene, const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return Kind(scene, mesh, false);
}

int32_t GetItemCategory(scene::clsSceneDataBase* scene,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return Kind(scene, mesh, true);
}

}  // namespace scene::modMain
