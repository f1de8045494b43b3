// What the parts of the RIB writer share while one file is made.
#pragma once

#include "formats/ExportText.h"
#include "formats/modExportRIB.h"

#include <ZintraSG/ZGXTypes.h>
#include <util/modGenerallyUseful.h>

namespace formats::modExportRIB {

using Numbers = NumberTexts<modGenerallyUseful::FormatExport>;

struct RibWriter {
    ExportText out;
    Numbers number;
    scene::clsSceneDataBase* scene = nullptr;
    const Call* call = nullptr;
    const Context* context = nullptr;
    int32_t* nonTifCount = nullptr;

    // x, y and z, each followed by one blank.
    void Vector(const ZintraSG::ZGXVector& v) {
        out << number(v.x) << " " << number(v.Y) << " " << number(v.Z) << " ";
    }
    void Vector(float x, float y, float z) { Vector(ZintraSG::ZGXVector{x, y, z}); }
    // A quoted string.
    void String(const std::string& text) { out << "\"" << Quote(text) << "\""; }
};

// Writes everything from the first line through the light sources.
void WriteHeader(RibWriter& w);
void WriteLights(RibWriter& w);
void WriteObjectDefinition(RibWriter& w, const modMaterialSort::MaterialGroup& group,
                           int32_t objectIndex);

}  // namespace formats::modExportRIB
