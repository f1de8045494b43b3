// The order of the hierarchy's nodes kept with the document: a load adds
// groups, then lights, then objects, so that without it the lights and the
// objects beside a subgroup would come back in another place than the user
// left them.
#pragma once

namespace scene {

class clsSceneDataBase;
class HierarchyTree;

// Writes the tree's order into the scene document.
void StoreHierarchyOrder(clsSceneDataBase& scene, const HierarchyTree& tree);
// Puts the loaded tree's siblings back in the stored order; a document
// without one keeps the order of the load.
void RestoreHierarchyOrder(clsSceneDataBase& scene, HierarchyTree& tree);

}  // namespace scene
