// What the parts of the .x writer share while one file is made.
#pragma once

#include "formats/ExportText.h"
#include "formats/modExportDirectX.h"

#include <ZintraSG/ZintraFace2.h>
#include <util/modGenerallyUseful.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats::modExportDirectX {

using Numbers = NumberTexts<modGenerallyUseful::FormatScientific>;

// A face look: colour and alpha, power, specular, emissive; and the
// texture's identity, kept whole.
struct Appearance {
    std::array<float, 11> values{};
    int32_t textureKey = 0;
};

struct DirectXWriter {
    ExportText out;
    Numbers number;
    scene::clsSceneDataBase* scene = nullptr;
    std::vector<std::string> frameNames, meshNames;
    std::vector<Appearance> materials;
    bool skin = false;
    int32_t facesLeftOut = 0;  // faces of fewer than three distinct corners

    static std::string Indent(int32_t depth) { return std::string(size_t(4 * depth), ' '); }
    // True for a group the file leaves out with everything below it.
    bool Skipped(ZintraSG::ZintraGroup2& group) const;
    const std::string& FrameName(int32_t id) const;
    const std::string& MeshName(int32_t id) const;
    // Four rows of a matrix at `indent`, "," after the first three, ";;"
    // after the last.
    void MatrixRows(const std::string& indent, const float* m);
};

// The number of the face's Material block; with add, a new look is added
// and its block written.
int32_t MaterialIndex(DirectXWriter& w, ZintraSG::ZintraFace2& face, bool add);
void WriteMeshMaterials(DirectXWriter& w, ZintraSG::ZintraObject2& mesh);
void WriteMesh(DirectXWriter& w, ZintraSG::ZintraObject2& mesh, int32_t depth);
void WriteSkinWeights(DirectXWriter& w, ZintraSG::ZintraObject2& mesh, int32_t depth);
// The placement of a relative to b (identity when b is null or a itself),
// four rows at 4 x depth blanks.
void WriteRelativeTransformMatrix(DirectXWriter& w, ZintraSG::ZintraGroup2& a,
                                  const com::Ref<ZintraSG::ZintraGroup2>& b, int32_t depth);
void WriteAnimationSet(DirectXWriter& w, ZintraSG::ZintraGroup2& root, bool includeRoot);

}  // namespace formats::modExportDirectX
