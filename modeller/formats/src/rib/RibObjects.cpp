/*
 * Writes one material group as RIB text: an attribute block with colour, sides and opacity, a
 * surface shader with its parameters, and then the group's polygons. WriteObjectDefinition drives
 * this, and the factor functions reduce the material's colours and highlight power to single
 * numbers from 0 to 1 for the shader. Whether a texture record is found decides both the shader
 * and whether the polygons carry texture coordinates. Maps in other formats than TIF are counted
 * through the pointer in the shared RibWriter, so the caller can tell that some were met.
 */
#include "RibWriter.h"

#include <rm/Math.h>
#include <scene/SceneObjects.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>

#include <algorithm>

namespace formats::modExportRIB {

namespace {

// The map's name without its folder, as its file is called on disk (the
// renderer finds it through the search paths, and names here tell letter
// case apart); every map that is not a TIF counts.
void MapLine(RibWriter& w, const char* parameter, const std::string& file, const char* tail) {
    std::string folder, name, extension;
    modFile::SplitPath(ToForwardSlashes(file), folder, name, extension);
    const std::string onDisk = scene::TextureExportName(file);
    w.out << "    \"string " << parameter << "\" ";
    // A name that comes back without a dot gets the extension of the original path, so "wood" with
    // extension "TIF" is written as "wood.TIF".
    w.String(onDisk.find('.') == std::string::npos ? onDisk + "." + extension : onDisk);
    w.out << tail;
    w.out.EndLine();
    // Only the exact capitals "TIF" pass. The count goes up per use, not per file: a map shared by
    // two material groups counts twice.
    if (extension != "TIF") ++*w.nonTifCount;
}

void Maps(RibWriter& w, const scene::clsTexture& texture) {
    if (!texture.strTexture.empty()) MapLine(w, "Csmapname", texture.strTexture, "");
    if (!texture.strTextureAlpha.empty()) MapLine(w, "Osmapname", texture.strTextureAlpha, "");
    // The bump map has to come last: its Attribute lines are requests of their own and end the
    // surface's parameter list.
    if (!texture.strTextureBumpMap.empty()) {
        MapLine(w, "dispmapname", texture.strTextureBumpMap, " \"float truedisp\" [1]");
        w.out.Line("Attribute \"render\" \"truedisplacement\" [1]");
        w.out.Line(
            "Attribute \"displacementbound\" \"string coordinatesystem\" [\"current\"] \"float "
            "sphere\" [1]");
    }
}

// The renderer expects one normal and one coordinate pair per vertex, so Normals, U and V must be
// as long as Points. The loop is bounded by U alone.
void Polygon(RibWriter& w, const modMaterialSort::MaterialGroupFace& face, bool textured) {
    auto& out = w.out;
    out << "Polygon \"P\" [ ";
    for (const auto& p : face.Points) w.Vector(p);
    out << "] \"N\" [ ";
    for (const auto& n : face.Normals) w.Vector(n);
    out << "]";
    if (textured) {
        out << " \"st\" [ ";
        for (size_t k = 0; k < face.U.size(); ++k)
            out << w.number(face.U[k]) << " " << w.number(face.V[k]) << " ";
        out << "]";
    }
    out.EndLine();
}

}  // namespace

namespace {

// Limits a value to the range 0 to 1. Asking for v > 0 also sends a value that is not a number to
// 0.
float Unit(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;
}

// The shader takes one factor where the material has three channels, so the sums are compared:
// 0.5, 0.25, 0.25 over a colour of 1, 0.5, 0.5 gives 1 / 2 = 0.5. A black colour gives 0 instead
// of a division by zero.
float Share(int32_t color, float red, float green, float blue) {
    const auto c = rm::Color(uint32_t(color));
    const float s = rm::ColorGetRed(c) + rm::ColorGetGreen(c) + rm::ColorGetBlue(c);
    return s > 0 ? (red + green + blue) / s : 0.0f;
}

}  // namespace

float AmbientFactor(int32_t color, float red, float green, float blue) {
    return Unit(Share(color, red, green, blue));
}

// As the material editor reads it: no share at all is the full colour.
float DiffuseFactor(int32_t color, float red, float green, float blue) {
    const float share = Share(color, red, green, blue);
    return share > 0 ? Unit(share) : 1.0f;
}

// Powers beyond the editor's 250 are its smallest highlight.
float SpecularFactor(float power) {
    // Power 1 gives the full 1, 125.5 gives 0.5 and 250 gives 0. Power 0 is tested apart because
    // the formula would turn it into a full highlight, while here it stands for none.
    return power == 0 ? 0.0f : Unit((250 - power) / 249);
}

// The group's colour, shader and other attributes are enclosed between AttributeBegin and
// AttributeEnd, so they do not carry over to the next group.
void WriteObjectDefinition(RibWriter& w, const modMaterialSort::MaterialGroup& g,
                           int32_t objectIndex) {
    auto& out = w.out;
    const std::string rule(76, '#');
    const auto c = rm::Color(uint32_t(g.Color));
    const float alpha = rm::ColorGetAlpha(c);
    out.Line(rule);
    out.Line("# Object Definition");
    out.Line(rule);
    out.Line("AttributeBegin");
    out << "Attribute \"identifier\" \"name\" \"object" << objectIndex << "\"";
    out.EndLine();
    out << "Color [ ";
    w.Vector(rm::ColorGetRed(c), rm::ColorGetGreen(c), rm::ColorGetBlue(c));
    out << "]";
    out.EndLine();
    out.Line("Translate 0 0 0");
    out.Line("# of surface sides");
    out << "Sides " << w.call->sides;
    out.EndLine();
    out << "Opacity [ ";
    // Opacity is given per colour channel, so the single alpha is repeated three times.
    w.Vector(alpha, alpha, alpha);
    out << "]";
    out.EndLine();

    // The group's emissive colour feeds Ka and its ambient colour feeds Kd; mind this pairing when
    // changing either.
    const float ka = AmbientFactor(g.Color, g.EmissiveRed, g.EmissiveGreen, g.EmissiveBlue);
    const float kd = DiffuseFactor(g.Color, g.AmbientRed, g.AmbientGreen, g.AmbientBlue);
    const float ks = SpecularFactor(g.Power);
    // An unset roughness is the editor's middle one, as the POV-Ray writer
    // takes it.
    const float roughness = Unit((g.Raytrace[5] == 0 ? 5 : g.Raytrace[5]) / 50);
    const bool metallic = g.Raytrace[9] != 0;
    // A key without its texture record is written untextured.
    com::Ref<scene::clsTexture> texture;
    if (g.TextureKey != 0) texture = w.scene->colTextures().Find(std::to_string(g.TextureKey));
    const auto parameter = [&](const char* name, float value) {
        out << "    \"" << name << "\" " << w.number(value);
        out.EndLine();
    };
    const auto specular = [&] {
        out << "    \"specularcolor\" [ ";
        // Another program's highlight may be brighter than white.
        w.Vector(Unit(g.SpecularRed), Unit(g.SpecularGreen), Unit(g.SpecularBlue));
        out << "]";
        out.EndLine();
    };
    // The order of the tests is the priority: a texture wins over the metallic setting, and that
    // wins over the choice between plastic and matte. Ks above 0 selects plastic; without a
    // highlight matte is enough and takes no specular parameters.
    if (texture) {
        out.Line("Surface \"supertexmap\"");
        parameter("Ka", ka);
        parameter("Kd", kd);
        parameter("Ks", ks);
        specular();
        parameter("roughness", roughness);
        // Stays the last call for this surface, since a bump map makes Maps write further
        // requests, and a parameter after those would no longer belong to the shader.
        Maps(w, *texture);
    } else if (metallic) {
        out.Line("Surface \"metal\"");
        parameter("Ka", ka);
        parameter("Ks", ks);
        parameter("roughness", roughness);
    } else if (ks > 0) {
        out.Line("Surface \"plastic\"");
        parameter("Ka", ka);
        parameter("Kd", kd);
        parameter("Ks", ks);
        specular();
        parameter("roughness", roughness);
    } else {
        out.Line("Surface \"matte\"");
        parameter("Ka", ka);
        parameter("Kd", kd);
    }
    for (int32_t i = 0; i < g.FaceCount; ++i) Polygon(w, g.Faces[size_t(i)], bool(texture));
    out.Line("AttributeEnd");
}

}  // namespace formats::modExportRIB
