// RenderWare script: a clump per object with its vertices (and their UVs),
// the material state before each run of faces, and the faces.
#include "Names.h"
#include "Output.h"
#include "convert/Writers.h"

namespace convert {

namespace {

// Scripts name textures without the extension; the reader adds it.
std::string ScriptTextureName(const std::string& texture) {
    std::string name = TextureName(texture);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

bool WriteRwx(const Model& model, const std::string& path, std::string* error) {
    return Refusing(error, [&] {
        std::string s = "ModelBegin\n";
        for (const Object& o : model.objects) {
            s += "  ClumpBegin\n";
            s += "    # Object: " + LineName(o.name) + "\n";
            Vertices vertices;
            // Each face's corners and material.
            std::vector<std::pair<std::vector<int32_t>, int32_t>> faces;
            for (const Face& f : o.faces)
                if (Writable(f)) faces.emplace_back(vertices.Corners(f), f.material);
            for (const auto& [point, uv] : vertices.list) {
                const Vec3& p = o.points[point];
                s += "    Vertex " + Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]);
                // Scripts count V from the picture's top.
                if (uv >= 0) s += " UV " + Num(o.uvs[uv][0]) + " " + Num(1 - o.uvs[uv][1]);
                s += "\n";
            }
            int32_t material = -2;
            for (const auto& [c, faceMaterial] : faces) {
                if (faceMaterial != material) {
                    material = faceMaterial;
                    const Material m = material >= 0 ? model.materials[material] : Material{};
                    s += "    Color " + Num(m.diffuse[0]) + " " + Num(m.diffuse[1]) + " " +
                         Num(m.diffuse[2]) + "\n";
                    s += "    Surface 0.3 0.7 " +
                         Num((m.specular[0] + m.specular[1] + m.specular[2]) / 3) + "\n";
                    s += "    Opacity " + Num(1 - m.transparency) + "\n";
                    s += "    Texture " +
                         (m.texture.empty() ? "NULL" : ScriptTextureName(m.texture)) + "\n";
                }
                if (c.size() == 3)
                    s += "    Triangle";
                else if (c.size() == 4)
                    s += "    Quad";
                else
                    s += "    Polygon " + std::to_string(c.size());
                // Scripts number their vertices from 1.
                for (const int32_t v : c) s += " " + std::to_string(v + 1);
                s += "\n";
            }
            s += "  ClumpEnd\n";
        }
        s += "ModelEnd\n";
        return Emit(model, path, s, error);
    });
}

}  // namespace convert
