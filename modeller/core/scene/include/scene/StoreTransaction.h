// What an import adds to the scene and its document, stored in one
// transaction.
#pragma once

#include <functional>

namespace scene {

class clsSceneDataBase;
class HierarchyTree;

// Runs `store`, which adds to the scene and its document, in one
// transaction committed however `store` ends (the document reaches the disk
// once): what was stored before a failure stays, as the scene's objects do.
// A commit that fails leaves the document as it was, and what `store` added
// to the scene (groups, objects, bones, layers, animations, textures and
// their nodes in `tree`) is taken out again. Raises `store`'s failure, else
// the commit's.
void StoreInOneTransaction(clsSceneDataBase& scene, HierarchyTree* tree,
                           const std::function<void()>& store);

}  // namespace scene
