// VRML 97: a Transform per object, a Shape per material it uses (two where
// some of its faces are seen from both sides), the object's points and
// texture coordinates shared between its shapes.
#include "Names.h"
#include "Output.h"
#include "Polygons.h"
#include "convert/Writers.h"

#include <set>

namespace convert {

namespace {

// Builds a model's complete VRML text in one string and passes it to Emit at the end. For each
// object, a first pass over the faces collects the pairs of material and sidedness in use, and
// each pair then becomes a Shape that filters the same faces again. The first shape to need one of
// the object's lists defines it, and later shapes refer to it by name, so the order of the shapes
// matters. Small helpers format colours and quoted strings.
std::string Colour(const Vec3& c) {
    return Num(c[0]) + " " + Num(c[1]) + " " + Num(c[2]);
}

// A string's text between its double quotes: '"' and '\\' escaped.
std::string Quoted(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

bool WriteVrml(const Model& model, const std::string& path, std::string* error) {
    return Refusing(error, [&] {
        std::string s = "#VRML V2.0 utf8\n";
        // One name maker serves the whole file, because USE finds a node by its DEF name and two
        // objects of the same name would mix up their lists.
        UniqueNames names(VrmlName);
        for (const Object& o : model.objects) {
            const std::string name = names.Make(o.name.empty() ? "Object" : o.name);
            s += "DEF " + name + " Transform {\n  children [\n";
            // The set drops duplicates and fixes the order: faces with (2, false), (0, true), (0,
            // false), (2, false) give the shapes (0, false), (0, true), (2, false). An object
            // without writable faces gets a Transform with no children.
            std::set<std::pair<int32_t, bool>> shapes;
            for (const Face& f : o.faces)
                if (Writable(f)) shapes.insert({f.material, f.twoSided});
            bool pointsDefined = false, uvsDefined = false, normalsDefined = false;
            for (const auto& [material, twoSided] : shapes) {
                // The init captures copy the two values because C++17 lambdas can't capture
                // structured bindings directly.
                const auto inShape = [&, material = material, twoSided = twoSided](const Face& f) {
                    return f.material == material && f.twoSided == twoSided && Writable(f);
                };
                s += "    Shape {\n";
                // A negative material gets no Appearance node; any other is used as an index and
                // must lie within model.materials.
                if (material >= 0) {
                    const Material& m = model.materials[material];
                    s += "      appearance Appearance {\n";
                    s += "        material Material { diffuseColor " + Colour(m.diffuse) +
                         " specularColor " + Colour(m.specular) + " transparency " +
                         Num(m.transparency) + " shininess " + Num(m.shininess) + " }\n";
                    if (!m.texture.empty())
                        s += "        texture ImageTexture { url \"" +
                             Quoted(TextureName(m.texture)) + "\" }\n";
                    s += "      }\n";
                }
                // One face without texture coordinates or normals drops that list for its whole
                // shape, since the index lists must match coordIndex corner by corner. Other
                // shapes of the object are judged by their own faces.
                bool uvs = !o.uvs.empty(), normals = !o.normals.empty(), convex = true;
                for (const Face& f : o.faces)
                    if (inShape(f)) {
                        uvs = uvs && !f.uvs.empty();
                        normals = normals && !f.normals.empty();
                        convex = convex && IsConvex(o, f);
                    }
                s += "      geometry IndexedFaceSet {\n";
                // VRML takes solid as TRUE by default, which lets a viewer skip back faces.
                if (twoSided) s += "        solid FALSE\n";
                // Readers may fill a face they take for convex as its corners' hull.
                if (!convex) s += "        convex FALSE\n";
                // Each list of the object once, under its name, the later
                // shapes using it; then the shape's faces' indices into it.
                auto list = [&](const char* field, const char* node, const char* member,
                                const char* suffix, bool& defined, const auto& values,
                                std::vector<int32_t> Face::*indices, const char* indexField) {
                    // The flag is the object's own, taken by reference, so setting it here makes
                    // the next shape write USE. All the object's values go out even if this shape
                    // needs few of them, which lets the faces keep their indices unchanged.
                    if (!defined) {
                        defined = true;
                        s += std::string("        ") + field + " DEF " + name + suffix + " " +
                             node + " { " + member + " [\n";
                        for (const auto& v : values) {
                            s += "         ";
                            for (const double c : v) s += " " + Num(c);
                            s += ",\n";
                        }
                        s += "        ] }\n";
                    } else {
                        s += std::string("        ") + field + " USE " + name + suffix + "\n";
                    }
                    s += std::string("        ") + indexField + " [\n";
                    for (const Face& f : o.faces) {
                        if (!inShape(f)) continue;
                        s += "         ";
                        // Minus one ends each face, so a quad reads 0, 2, 3, 1, -1.
                        for (const int32_t i : f.*indices) s += " " + std::to_string(i) + ",";
                        s += " -1,\n";
                    }
                    s += "        ]\n";
                };
                list("coord", "Coordinate", "point", "_points", pointsDefined, o.points,
                     &Face::points, "coordIndex");
                if (uvs)
                    list("texCoord", "TextureCoordinate", "point", "_uvs", uvsDefined, o.uvs,
                         &Face::uvs, "texCoordIndex");
                // The normals the model is shaded with: smooth where it is smooth.
                if (normals)
                    list("normal", "Normal", "vector", "_normals", normalsDefined, o.normals,
                         &Face::normals, "normalIndex");
                s += "      }\n    }\n";
            }
            s += "  ]\n}\n";
        }
        return Emit(model, path, s, error);
    });
}

}  // namespace convert
