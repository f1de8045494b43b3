// The general utilities that work on scene-graph objects: the random
// material of new objects and the collecting of one group's meshes or bones
// into a single mesh in scene coordinates.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <ZintraSG/ZintraGroup2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace meshedit::modGenerallyUseful {

// Gives a new object a random light colour (each component 192/255 to
// 254/255) and a material of power 0 with 0.6 times that colour as ambient
// and 0.2 times as emissive, named with the default raytrace attributes.
void SetRandomObjectMaterial(meshedit::Mesh& Mesh);

// What the scene walks read of the open scene document. The scene database
// answers the row queries from its document and the look-ups from its keyed
// collections (key: row ID x 100 + 10 for groups, + 11 for meshes, + 16 for
// bones, as decimal text).
class SceneCollections {
public:
    virtual ~SceneCollections() = default;
    // The "id" of every row of table ("Mesh" or "Skeletal") whose "FrameID"
    // is frameId, in the order the database returns them.
    virtual std::vector<int32_t> RowIdsOfGroup(const std::string& table, int32_t frameId) = 0;
    // Each raises an error when nothing is kept under key.
    virtual com::Ref<meshedit::Mesh> MeshBuilder(const std::string& key) = 0;
    virtual com::Ref<meshedit::Mesh> SkeletalMesh(const std::string& key) = 0;
    virtual com::Ref<ZintraSG::ZintraGroup2> Frame(const std::string& key) = 0;
};

// Appends to Target a copy of every mesh (bone display mesh) that the group
// itself holds, not its child groups, moved into scene coordinates. GroupKey
// is the group's collection key value (row ID x 100 + 10). A walk that fails
// midway leaves Target with the copies appended so far.
void AppendFrameMeshes(SceneCollections& Scene, int32_t GroupKey, meshedit::Mesh& Target);
void AppendFrameBones(SceneCollections& Scene, int32_t GroupKey, meshedit::Mesh& Target);

}  // namespace meshedit::modGenerallyUseful
