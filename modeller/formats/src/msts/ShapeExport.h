// The steps of a shape export and what they share: the walk over the
// exported groups (the same selection for the nodes and the animation), the
// collection into the shape model, and the writers of its text.
#pragma once

#include "formats/ExportText.h"
#include "formats/modExportMSTS.h"

#include <meshedit/GeometryTrap.h>
#include <util/modGenerallyUseful.h>

namespace formats::modExportMSTS::internal {

using Group = ZintraSG::ZintraGroup2;
using Mesh = ZintraSG::ZintraObject2;

ExportState& MutableState();

// One export's reading of the scene.
struct Walk {
    const ShapeSource& source;
    std::string ignore;

    scene::clsSceneDataBase& Scene() const { return *source.scene; }
    // The hierarchy panel's text of the group or mesh with this code;
    // 35601 when it has none.
    std::string NameOf(int32_t code) const;
    // A name that begins with the ignore prefix, in any case.
    bool Ignored(const std::string& name) const;
    // A child group the walks visit: a scene group not left out by name.
    bool Selected(Group& child) const;
};

void ComputeBoundingSphere(const Walk& walk, Group& root, ShapeModel& model);
void CollectGroupHierarchy(const Walk& walk, const com::Ref<Group>& exportGroup, Group& group,
                           ShapeModel& model, int32_t parent);
// What both passes over a joined mesh read of it: its geometry with the
// model index of each point, texture coordinate and normal, its textures'
// files, and each face's look.
struct TextureFile {
    std::string name, extension;
    bool alphaMap = false;
};
struct FaceLook {
    double ambient = 0, specular = 0;  // percentages
    int32_t texture = -1;              // into textures; -1 untextured
    int32_t alphaLevel = 0;
    bool alphaTest = false, powered = false;
};
struct MeshReading {
    meshedit::MeshGeometry g;
    std::vector<int32_t> pointMap, uvMap, normalMap;
    std::vector<TextureFile> textures;
    std::vector<FaceLook> faces;
};
// Adds the mesh's points, texture coordinates and normals to the model.
MeshReading ReadMesh(const Walk& walk, Mesh& mesh, ShapeModel& model);
// One pass: kind 0 opaque faces, kind 1 (translucent) the others.
void AddMeshToShape(const MeshReading& mesh, ShapeModel& model, int32_t node, int32_t level,
                    int32_t kind, bool translucent);

// Number texts of the shape: plain and in metres.
struct ShapeNumbers {
    NumberTexts<modGenerallyUseful::FormatExport> F;
    NumberTexts<modGenerallyUseful::FormatExportMeters> M;
};

std::string Indent(int32_t level);
// A line of `tabs` TABs and the text.
inline void TabLine(ExportText& out, int32_t tabs, std::string_view text) {
    out << Indent(tabs);
    out.Line(text);
}
// A hierarchy name as the matrix and anim_node lines write it.
std::string UpperName(std::string name);
void WriteShapeFile(ExportText& out, const Walk& walk, Group& start, const ShapeModel& model);
// What the shape's writers share: each shader kind's place in the
// shader_names list (-1 unused), whether a node took a specular light
// material, and the running prim_state_idx of a level.
struct WriterState {
    std::array<int32_t, 4> ShaderIndex{-1, -1, -1, -1};
    bool SpecularUsed = false;
    int32_t PrimStateIndex = 0;
};
void WriteSubObjects(ExportText& out, const ShapeModel& model, int32_t level, WriterState& state);
// The animations block when some group below the start has more than one
// distinct key of a kind; nothing otherwise.
void WriteAnimations(ExportText& out, ShapeNumbers& number, const Walk& walk, Group& start,
                     const ShapeModel& model);

}  // namespace formats::modExportMSTS::internal
