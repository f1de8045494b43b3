// 3D Studio ASCII: per object a named tri-mesh with its vertex and face
// lists, each face's edge flags and material. Polygons are fanned; the
// fan's inner edges are marked hidden.
#include "Output.h"
#include "convert/Writers.h"

#include <map>

namespace convert {

bool WriteAsc(const Model& model, const std::string& path, std::string* error) {
    std::string s = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\n";
    for (const Object& o : model.objects) {
        std::map<std::pair<int32_t, int32_t>, int32_t> vertexOf;
        std::vector<std::pair<int32_t, int32_t>> vertices;
        std::string faces;
        size_t count = 0;
        bool mapped = false;
        for (const Face& f : o.faces) {
            std::vector<int32_t> c;
            for (size_t i = 0; i < f.points.size(); ++i) {
                const std::pair<int32_t, int32_t> key{f.points[i], f.uvs.empty() ? -1 : f.uvs[i]};
                const auto [it, added] =
                    vertexOf.emplace(key, static_cast<int32_t>(vertices.size()));
                if (added) vertices.push_back(key);
                mapped = mapped || key.second >= 0;
                c.push_back(it->second);
            }
            const std::string material =
                f.material >= 0 ? model.materials[f.material].name : std::string("Default");
            for (size_t t = 1; t + 1 < c.size(); ++t) {
                faces += "Face " + std::to_string(count++) + ":    A:" + std::to_string(c[0]) +
                         " B:" + std::to_string(c[t]) + " C:" + std::to_string(c[t + 1]) +
                         " AB:" + (t == 1 ? "1" : "0") +
                         " BC:1 CA:" + (t + 2 == c.size() ? "1" : "0") + "\n";
                faces += "Material:\"" + material + "\"\nSmoothing:  1\n";
            }
        }
        s += "Named object: \"" + o.name + "\"\n";
        s += "Tri-mesh, Vertices: " + std::to_string(vertices.size()) +
             "     Faces: " + std::to_string(count) + "\n";
        if (mapped) s += "Mapped\n";
        s += "Vertex list:\n";
        for (size_t i = 0; i < vertices.size(); ++i) {
            // 3D Studio stands Z-up: the model's y is its z.
            const Vec3& p = o.points[vertices[i].first];
            s += "Vertex " + std::to_string(i) + ":  X:" + Num(p[0]) + "     Y:" + Num(-p[2]) +
                 "     Z:" + Num(p[1]);
            if (mapped) {
                const Vec2 uv = vertices[i].second >= 0 ? o.uvs[vertices[i].second] : Vec2{0, 0};
                s += "     U:" + Num(uv[0]) + "     V:" + Num(uv[1]);
            }
            s += "\n";
        }
        s += "Face list:\n" + faces + "\n";
    }
    return Emit(model, path, s, error);
}

}  // namespace convert
