// What the parts of the SDF writer share while one scene text is made: the
// group names, the groups that hold meshes, the vertex weights, the checks
// and the number texts.
#pragma once

#include "formats/ExportText.h"
#include "formats/modExportW3D.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <util/modGenerallyUseful.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace formats::modExportW3D {

// One vertex of a skin: the bone groups that pull it and how strongly.
struct VertexWeight {
    std::vector<int32_t> BoneIDs;
    std::vector<float> Weights;
    int32_t Count = 0;
    float TotalWeight = 0;
};

// A group's orientation and position relative to a reference group.
struct Placement {
    ZintraSG::ZGXVector dir, up, at;
    std::array<float, 16> matrix{};
};

struct SdfWriter {
    ExportText out;
    NumberTexts<modGenerallyUseful::FormatExportFixed> fixed;
    NumberTexts<modGenerallyUseful::FormatExportInches> inches;
    scene::clsSceneDataBase* scene = nullptr;
    const scene::HierarchyTree* tree = nullptr;
    const Options* options = nullptr;
    Checks checks;

    std::vector<std::string> GroupNames;
    // By position in colFrames.
    std::vector<bool> GroupHasMeshes;
    std::unordered_map<const ZintraSG::ZintraGroup2*, int32_t> framePosition;
    std::unordered_map<int32_t, bool> frameHoldsMeshes;  // by record ID
    std::unordered_map<int32_t, bool> boneGroups;        // by record ID
    // By position in colMeshBuilders; the position of each mesh object.
    std::vector<std::vector<VertexWeight>> VertexWeights;
    std::unordered_map<const ZintraSG::ZintraObject2*, int32_t> meshPosition;

    void Line(int32_t indent, std::string_view text) {
        out << std::string(size_t(indent), ' ');
        out.Line(text);
    }
    const std::string& Name(int32_t id) const;
    // -1 for a group that is no entry of colFrames.
    int32_t Position(const ZintraSG::ZintraGroup2* group) const;
    bool HasMeshes(const ZintraSG::ZintraGroup2* group) const;
    bool IsBoneGroup(ZintraSG::ZintraGroup2& group) const;
    const com::Ref<ZintraSG::ZintraGroup2>& Root() const;
    // The parent line of lights and the camera: the parent's mesh group at
    // indent 4, else "<NULL>" at indent 1; returns the reference group.
    com::Ref<ZintraSG::ZintraGroup2> ParentLine(ZintraSG::ZintraGroup2& group);
    std::string Vector(const ZintraSG::ZGXVector& v, bool asInches);
};

// The group measured in the scene root's frame and expressed relative to
// reference through a probe group that goes again at once.
Placement Measure(SdfWriter& w, ZintraSG::ZintraGroup2& group,
                  const com::Ref<ZintraSG::ZintraGroup2>& reference);

void BuildVertexWeights(SdfWriter& w);
void WriteNodeTransform(SdfWriter& w, ZintraSG::ZintraGroup2& group,
                        const com::Ref<ZintraSG::ZintraGroup2>& reference, bool identityRotation);
void WriteGroupHierarchy(SdfWriter& w, ZintraSG::ZintraGroup2& group);
void WriteGroupModel(SdfWriter& w, int32_t groupCode);
void WriteMeshResource(SdfWriter& w, ZintraSG::ZintraObject2& mesh, bool boneGroup);
void WriteAnimationKeys(SdfWriter& w, ZintraSG::ZintraGroup2& group,
                        const com::Ref<ZintraSG::ZintraGroup2>& reference, bool firstKey);
void WriteSkeleton(SdfWriter& w, ZintraSG::ZintraGroup2& root, const std::string& parentName);
void WriteLights(SdfWriter& w, ZintraSG::ZintraGroup2& group);
// The time of slot s in seconds.
float SlotTime(const SdfWriter& w, int32_t slot);

}  // namespace formats::modExportW3D
