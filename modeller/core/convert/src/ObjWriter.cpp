// Wavefront OBJ with its material file: the import road's output.
#include "Output.h"
#include "Text.h"
#include "convert/Writers.h"

#include <win/Files.h>

namespace convert {

bool WriteObj(const Model& model, const std::string& path, std::string* error) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    const std::string base = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? path
                                 : path.substr(0, dot);
    const std::string mtlPath = base + ".mtl";
    std::string mtl;
    for (const Material& m : model.materials) {
        mtl += "newmtl " + m.name + "\n";
        mtl += "Kd " + Num(m.diffuse[0]) + " " + Num(m.diffuse[1]) + " " + Num(m.diffuse[2]) + "\n";
        mtl +=
            "Ks " + Num(m.specular[0]) + " " + Num(m.specular[1]) + " " + Num(m.specular[2]) + "\n";
        mtl += "d " + Num(1 - m.transparency) + "\n";
        if (!m.texture.empty()) mtl += "map_Kd " + ObjTextureName(model, m.texture) + "\n";
    }
    std::string obj;
    if (!model.materials.empty())
        obj += "mtllib " + mtlPath.substr(slash == std::string::npos ? 0 : slash + 1) + "\n";
    size_t pointBase = 1, uvBase = 1;
    for (const Object& o : model.objects) {
        obj += "g " + (o.name.empty() ? std::string("object") : o.name) + "\n";
        for (const Vec3& p : o.points)
            obj += "v " + Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]) + "\n";
        for (const Vec2& t : o.uvs) obj += "vt " + Num(t[0]) + " " + Num(t[1]) + "\n";
        int32_t material = -2;
        for (const Face& f : o.faces) {
            if (f.material != material && f.material >= 0)
                obj += "usemtl " + model.materials[f.material].name + "\n";
            material = f.material;
            obj += "f";
            for (size_t i = 0; i < f.points.size(); ++i) {
                obj += " " + std::to_string(f.points[i] + pointBase);
                if (!f.uvs.empty()) obj += "/" + std::to_string(f.uvs[i] + uvBase);
            }
            obj += "\n";
        }
        pointBase += o.points.size();
        uvBase += o.uvs.size();
    }
    if (!model.materials.empty() && !win::WriteFileAtomic(mtlPath, mtl, error)) return false;
    return Emit(model, path, obj, error);
}

}  // namespace convert
