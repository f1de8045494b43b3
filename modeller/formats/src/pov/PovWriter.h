// What the parts of the POV-Ray writer share while one file is made: the
// text, the number formatter, the looks declared so far and the inputs.
#pragma once

#include "formats/ExportText.h"
#include "formats/modExportPOV.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraFace2.h>
#include <util/modGenerallyUseful.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace formats::modExportPOV {

using Numbers = NumberTexts<modGenerallyUseful::FormatScientific>;

// One distinct look: the 38 values of its signature and the identity of
// its texture, kept whole (as a float, keys above 2^24 would collide).
struct Look {
    std::array<float, 38> values{};
    int32_t textureKey = 0;
};

struct PovWriter {
    ExportText out;
    Numbers number;
    scene::clsSceneDataBase* scene = nullptr;
    const scene::HierarchyTree* tree = nullptr;
    const Atmosphere* atmosphere = nullptr;
    const Preview* preview = nullptr;
    com::Ref<ZintraSG::ZintraGroup2> reference;
    std::vector<Look> looks;
    // The rows of each texture identity, in row order: the first matching
    // row of the scan is the first matching one among these.
    std::unordered_map<int32_t, std::vector<int32_t>> looksByTexture;
    int32_t facesLeftOut = 0;  // of fewer than three distinct corners

    void Vector(float x, float y, float z) {
        out << "<" << number(x) << ", " << number(y) << ", " << number(z) << ">";
    }
    void Vector(const ZintraSG::ZGXVector& v) { Vector(v.x, v.Y, v.Z); }
};

// The look of one face: its row (declared in the file when new) and
// whether the face shows a texture file.
struct FaceLook {
    int32_t row = 0;
    bool hasTexture = false;
};
FaceLook DeclareFaceTexture(PovWriter& w, ZintraSG::ZintraFace2& face);

// One mesh, already in scene coordinates, as a mesh2 object; meshID 0 for
// the preview object.
void ExportMesh(PovWriter& w, int32_t meshID, ZintraSG::ZintraObject2& mesh);

}  // namespace formats::modExportPOV
