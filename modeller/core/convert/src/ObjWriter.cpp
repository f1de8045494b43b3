// Wavefront OBJ with its material file: the import road's output.
#include "Names.h"
#include "Output.h"
#include "Text.h"
#include "convert/BackFaces.h"
#include "convert/Writers.h"

#include <outfile/Output.h>
#include <win/Files.h>

#include <algorithm>
#include <optional>

namespace convert {

bool WriteObj(const Model& model, const std::string& path, std::string* error) {
    return Refusing(error, [&] {
        // Readers take a material's name for one word, and a '#' for a
        // comment: names of blanks and '#' would name another material.
        UniqueNames unique([](const std::string& name) {
            std::string word = ObjName(name);
            std::replace_if(
                word.begin(), word.end(), [](char c) { return c == ' ' || c == '\t'; }, '_');
            return word.empty() || word[0] == '#' ? "_" + word : word;
        });
        std::vector<std::string> names;
        for (const Material& m : model.materials) names.push_back(unique.Make(m.name));
        std::string mtl;
        for (size_t i = 0; i < model.materials.size(); ++i) {
            const Material& m = model.materials[i];
            mtl += "newmtl " + names[i] + "\n";
            mtl += "Kd " + Num(m.diffuse[0]) + " " + Num(m.diffuse[1]) + " " + Num(m.diffuse[2]) +
                   "\n";
            mtl += "Ks " + Num(m.specular[0]) + " " + Num(m.specular[1]) + " " +
                   Num(m.specular[2]) + "\n";
            mtl += "d " + Num(1 - m.transparency) + "\n";
            if (!m.texture.empty())
                mtl += "map_Kd " + ObjName(ObjTextureName(model, m.texture)) + "\n";
        }
        std::string obj;
        size_t pointBase = 1, uvBase = 1;
        for (const Object& object : model.objects) {
            // The format's faces have one side.
            const std::optional<Object> doubled = WithBackFaces(object);
            const Object& o = doubled ? *doubled : object;
            obj += "g " + ObjName(o.name.empty() ? std::string("object") : o.name) + "\n";
            for (const Vec3& p : o.points)
                obj += "v " + Num(p[0]) + " " + Num(p[1]) + " " + Num(p[2]) + "\n";
            for (const Vec2& t : o.uvs) obj += "vt " + Num(t[0]) + " " + Num(t[1]) + "\n";
            int32_t material = -2;
            for (const Face& f : o.faces) {
                if (!Writable(f)) continue;
                if (f.material != material && f.material >= 0)
                    obj += "usemtl " + names[size_t(f.material)] + "\n";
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
        // Both files are written in full before either replaces what stood
        // there: a failure on the second keeps the first's old file too.
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return false;
        };
        // The material file and the pictures go beside the file written:
        // through a link, where the link leads, named after that file. A pipe
        // or a device has nothing beside it, and its OBJ names no materials.
        outfile::Output objOut(path);
        if (!objOut.IsOpen()) return fail(objOut.Error());
        const std::string& written = objOut.Path();
        const size_t dot = written.find_last_of('.');
        const size_t slash = written.find_last_of('/');
        const std::string base =
            dot == std::string::npos || (slash != std::string::npos && dot < slash)
                ? written
                : written.substr(0, dot);
        const std::string mtlPath = base + ".mtl";
        std::optional<outfile::Output> mtlOut;
        if (!model.materials.empty() && objOut.Seekable()) {
            mtlOut.emplace(mtlPath);
            if (!mtlOut->IsOpen() || !mtlOut->Write(mtl)) return fail(mtlOut->Error());
            obj.insert(
                0, "mtllib " + mtlPath.substr(slash == std::string::npos ? 0 : slash + 1) + "\n");
        }
        if (!objOut.Write(obj)) return fail(objOut.Error());
        if (mtlOut && !mtlOut->Commit()) return fail(mtlOut->Error());
        if (!objOut.Commit()) return fail(objOut.Error());
        CopyTexturesBeside(model, written);
        return true;
    });
}

}  // namespace convert
