// What the OBJ, NFF and raw writers share: the object names they write and
// their walk over the scene's plain meshes. The scene is only read: every
// mesh is handed over as a working copy in scene coordinates.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::ExportMeshes {

// The object name of every mesh, indexed by mesh ID (entries of no mesh are
// empty): the hierarchy panel's text, or "mesh" and the ID for a mesh
// without a node, with an empty name, the name "Mesh", a name holding a
// blank or control character (either would split the line), or a name an
// earlier mesh of the collection already has. Without a tree every mesh
// gets "mesh" and its ID.
std::vector<std::string> MeshNameTable(scene::clsSceneDataBase& scene,
                                       const scene::HierarchyTree* tree);

// The scene's plain meshes group by group (in the group collection's
// order), each group's Mesh rows in the order the database returns them:
// for each, its mesh ID and a copy moved into scene coordinates, released
// when `write` returns or throws. Skinned and motion-capture meshes are
// passed over; hidden ones are not. The copies hold no degenerate face, and
// a mesh left without faces is not handed over. A row whose object is not
// loaded raises the collection's error. How many faces were left out.
int32_t ForEachMesh(
    scene::clsSceneDataBase& scene,
    const std::function<void(int32_t meshID, ZintraSG::ZintraObject2& copy)>& write);
// The same for the Mesh rows of one group (its record ID and its group).
int32_t ForEachMeshOf(
    scene::clsSceneDataBase& scene, int32_t groupID, ZintraSG::ZintraGroup2& frame,
    const std::function<void(int32_t meshID, ZintraSG::ZintraObject2& copy)>& write);
// What the user is told of `faces` left out of an export ("" for none), and
// the message showing it.
std::string FacesLeftOutText(int32_t faces);
void SayFacesLeftOut(int32_t faces);

// Takes out of a working copy every face with fewer than three distinct
// corner positions (a zero-width extrude's sides, a flat text's walls):
// other programs refuse a file holding such a face. The points no face
// uses any more go too. How many faces went.
// With keepPoints the points stay, so that what names a point by its index
// (a bone's weights) still finds it.
int32_t DropDegenerateFaces(ZintraSG::ZintraObject2& copy, bool keepPoints = false);
// A copy of the mesh (its application data too) without those faces, its
// points kept; none when the mesh has no such face.
com::Ref<ZintraSG::ZintraObject2> WithoutDegenerateFaces(ZintraSG::ZintraObject2& mesh);
// Whether the points at a, b and c are three different places: the writers
// of triangles pass over the others.
bool DistinctCorners(const std::vector<ZintraSG::ZGXVector>& points, int32_t a, int32_t b,
                     int32_t c);

// Every mesh of the scene shows its render geometry while this lives and
// its standard geometry afterwards, however the export ends.
class RenderGeometry {
public:
    explicit RenderGeometry(scene::clsSceneDataBase* scene);
    ~RenderGeometry();
    RenderGeometry(const RenderGeometry&) = delete;
    RenderGeometry& operator=(const RenderGeometry&) = delete;

private:
    void Set(int mode) noexcept;
    scene::clsSceneDataBase* scene_;
};

}  // namespace formats::ExportMeshes
