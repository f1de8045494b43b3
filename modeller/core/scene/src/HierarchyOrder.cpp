#include "scene/HierarchyOrder.h"

#include "scene/HierarchyTree.h"
#include "scene/clsSceneDataBase.h"

#include <document/modDataBase.h>

#include <sstream>

namespace scene {

namespace {

// Node keys hold no blank: one line of keys split by blanks.
constexpr const char* kKey = "Zintra.HierarchyOrder";

}  // namespace

void StoreHierarchyOrder(clsSceneDataBase& scene, const HierarchyTree& tree) {
    if (!scene.dbsScene()) return;
    std::string line;
    for (const std::string& key : tree.Keys()) line += (line.empty() ? "" : " ") + key;
    modDataBase::SetExtendedAttributes(*scene.dbsScene(), kKey, line, {}, {});
}

void RestoreHierarchyOrder(clsSceneDataBase& scene, HierarchyTree& tree) {
    if (!scene.dbsScene()) return;
    std::string line;
    std::vector<float> singles;
    std::vector<int32_t> longs;
    modDataBase::GetExtendedAttributes(*scene.dbsScene(), kKey, line, singles, longs);
    if (line.empty()) return;
    std::vector<std::string> order;
    std::istringstream in(line);
    for (std::string key; in >> key;) order.push_back(key);
    tree.Arrange(order);
}

}  // namespace scene
