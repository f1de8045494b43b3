// VRML 97: a Transform per object, a Shape per material it uses, the
// object's points and texture coordinates shared between its shapes.
#include "Names.h"
#include "Output.h"
#include "convert/Writers.h"

#include <set>

namespace convert {

namespace {

std::string Colour(const Vec3& c) {
    return Num(c[0]) + " " + Num(c[1]) + " " + Num(c[2]);
}

}  // namespace

bool WriteVrml(const Model& model, const std::string& path, std::string* error) {
    std::string s = "#VRML V2.0 utf8\n";
    UniqueNames names(VrmlName);
    for (const Object& o : model.objects) {
        const std::string name = names.Make(o.name.empty() ? "Object" : o.name);
        s += "DEF " + name + " Transform {\n  children [\n";
        std::set<int32_t> materials;
        for (const Face& f : o.faces) materials.insert(f.material);
        bool first = true, uvsDefined = false;
        for (const int32_t material : materials) {
            s += "    Shape {\n";
            if (material >= 0) {
                const Material& m = model.materials[material];
                s += "      appearance Appearance {\n";
                s += "        material Material { diffuseColor " + Colour(m.diffuse) +
                     " specularColor " + Colour(m.specular) + " transparency " +
                     Num(m.transparency) + " }\n";
                if (!m.texture.empty())
                    s +=
                        "        texture ImageTexture { url \"" + TextureName(m.texture) + "\" }\n";
                s += "      }\n";
            }
            bool uvs = !o.uvs.empty();
            for (const Face& f : o.faces)
                if (f.material == material && f.uvs.empty()) uvs = false;
            s += "      geometry IndexedFaceSet {\n";
            if (o.twoSided) s += "        solid FALSE\n";
            if (first) {
                s += "        coord DEF " + name + "_points Coordinate { point [\n";
                for (const Vec3& p : o.points)
                    s += "          " + Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]) + ",\n";
                s += "        ] }\n";
            } else {
                s += "        coord USE " + name + "_points\n";
            }
            s += "        coordIndex [\n";
            for (const Face& f : o.faces) {
                if (f.material != material) continue;
                s += "         ";
                for (const int32_t p : f.points) s += " " + std::to_string(p) + ",";
                s += " -1,\n";
            }
            s += "        ]\n";
            if (uvs) {
                if (!uvsDefined) {
                    uvsDefined = true;
                    s += "        texCoord DEF " + name + "_uvs TextureCoordinate { point [\n";
                    for (const Vec2& t : o.uvs)
                        s += "          " + Num(t[0]) + " " + Num(t[1]) + ",\n";
                    s += "        ] }\n";
                } else {
                    s += "        texCoord USE " + name + "_uvs\n";
                }
                s += "        texCoordIndex [\n";
                for (const Face& f : o.faces) {
                    if (f.material != material) continue;
                    s += "         ";
                    for (const int32_t t : f.uvs) s += " " + std::to_string(t) + ",";
                    s += " -1,\n";
                }
                s += "        ]\n";
            }
            s += "      }\n    }\n";
            first = false;
        }
        s += "  ]\n}\n";
    }
    return Emit(model, path, s, error);
}

}  // namespace convert
