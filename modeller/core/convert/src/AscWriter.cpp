// 3D Studio ASCII: per object a named tri-mesh with its vertex and face
// lists, each face's edge flags and material. Polygons are cut into
// triangles; the cuts are marked hidden.
#include "Names.h"
#include "Output.h"
#include "Polygons.h"
#include "convert/Writers.h"

#include <algorithm>

namespace convert {

bool WriteAsc(const Model& model, const std::string& path, std::string* error) {
    return Refusing(error, [&] {
        std::string s = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\n";
        for (const Object& o : model.objects) {
            Vertices vertices;
            std::string faces;
            size_t count = 0;
            for (const Face& f : o.faces) {
                if (!Writable(f)) continue;
                const std::vector<int32_t> c = vertices.Corners(f);
                const std::string material =
                    QuotedName(f.material >= 0 ? model.materials[f.material].name : "Default");
                // An edge shows when it is one of the polygon's own sides.
                const size_t n = c.size();
                auto side = [n](size_t a, size_t b) {
                    return (a + 1) % n == b || (b + 1) % n == a ? "1" : "0";
                };
                for (const auto& t : Triangulate(o, f)) {
                    faces += "Face " + std::to_string(count++) +
                             ":    A:" + std::to_string(c[t[0]]) + " B:" + std::to_string(c[t[1]]) +
                             " C:" + std::to_string(c[t[2]]) + " AB:" + side(t[0], t[1]) +
                             " BC:" + side(t[1], t[2]) + " CA:" + side(t[2], t[0]) + "\n";
                    faces += "Material:\"" + material + "\"\nSmoothing:  1\n";
                }
            }
            const std::vector<Vertex>& list = vertices.list;
            const bool mapped = std::any_of(list.begin(), list.end(),
                                            [](const Vertex& v) { return v.second >= 0; });
            s += "Named object: \"" + QuotedName(o.name) + "\"\n";
            s += "Tri-mesh, Vertices: " + std::to_string(list.size()) +
                 "     Faces: " + std::to_string(count) + "\n";
            if (mapped) s += "Mapped\n";
            s += "Vertex list:\n";
            for (size_t i = 0; i < list.size(); ++i) {
                // 3D Studio stands Z-up: the model's y is its z.
                const Vec3& p = o.points[list[i].first];
                s += "Vertex " + std::to_string(i) + ":  X:" + Num(p[0]) + "     Y:" + Num(-p[2]) +
                     "     Z:" + Num(p[1]);
                if (mapped) {
                    const Vec2 uv = list[i].second >= 0 ? o.uvs[list[i].second] : Vec2{0, 0};
                    s += "     U:" + Num(uv[0]) + "     V:" + Num(uv[1]);
                }
                s += "\n";
            }
            s += "Face list:\n" + faces + "\n";
        }
        return Emit(model, path, s, error);
    });
}

}  // namespace convert
