// RenderWare script: a clump per object with its vertices (and their UVs),
// the material state before each run of faces, and the faces.
#include "Output.h"
#include "convert/Writers.h"

#include <map>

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
    std::string s = "ModelBegin\n";
    for (const Object& o : model.objects) {
        s += "  ClumpBegin\n";
        s += "    # Object: " + o.name + "\n";
        std::map<std::pair<int32_t, int32_t>, int32_t> vertexOf;
        std::vector<std::vector<int32_t>> faces;
        for (const Face& f : o.faces) {
            std::vector<int32_t> corners;
            for (size_t i = 0; i < f.points.size(); ++i) {
                const std::pair<int32_t, int32_t> key{f.points[i], f.uvs.empty() ? -1 : f.uvs[i]};
                auto [it, added] = vertexOf.emplace(key, static_cast<int32_t>(vertexOf.size() + 1));
                if (added) {
                    const Vec3& p = o.points[key.first];
                    s += "    Vertex " + Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]);
                    if (key.second >= 0)
                        // Scripts count V from the picture's top.
                        s += " UV " + Num(o.uvs[key.second][0]) + " " +
                             Num(1 - o.uvs[key.second][1]);
                    s += "\n";
                }
                corners.push_back(it->second);
            }
            faces.push_back(std::move(corners));
        }
        int32_t material = -2;
        for (size_t i = 0; i < faces.size(); ++i) {
            if (o.faces[i].material != material) {
                material = o.faces[i].material;
                const Material m = material >= 0 ? model.materials[material] : Material{};
                s += "    Color " + Num(m.diffuse[0]) + " " + Num(m.diffuse[1]) + " " +
                     Num(m.diffuse[2]) + "\n";
                s += "    Surface 0.3 0.7 " +
                     Num((m.specular[0] + m.specular[1] + m.specular[2]) / 3) + "\n";
                s += "    Opacity " + Num(1 - m.transparency) + "\n";
                s += "    Texture " + (m.texture.empty() ? "NULL" : ScriptTextureName(m.texture)) +
                     "\n";
            }
            const auto& c = faces[i];
            if (c.size() == 3)
                s += "    Triangle";
            else if (c.size() == 4)
                s += "    Quad";
            else
                s += "    Polygon " + std::to_string(c.size());
            for (const int32_t v : c) s += " " + std::to_string(v);
            s += "\n";
        }
        s += "  ClumpEnd\n";
    }
    s += "ModelEnd\n";
    return Emit(model, path, s, error);
}

}  // namespace convert
