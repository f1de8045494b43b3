// Writing .x text files.
#include "rm/Errors.h"

#include <com/MessageText.h>
#include <outfile/Output.h>
#include "rm/XFile.h"

#include <charconv>
#include <cmath>

namespace rm::xfile {

namespace {

class Writer {
public:
    std::string out;

    void Num(float v) {
        if (!std::isfinite(v))
            Fail(err::BadValue, "The mesh holds a value that is not a finite number.");
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string_view s(buf, size_t(r.ptr - buf));
        out += s;
        if (s.find_first_of(".e") == std::string_view::npos) out += ".0";
    }
    void Num(uint32_t v) {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
    Writer& operator<<(std::string_view s) {
        out += s;
        return *this;
    }
    // Element separator of an array: ',' between, ';' after the last.
    void End(size_t i, size_t n) { out += i + 1 < n ? ",\n" : ";\n"; }

    void Vectors(const std::vector<Vector>& vs) {
        Num(uint32_t(vs.size()));
        out += ";\n";
        for (size_t i = 0; i < vs.size(); ++i) {
            out += "  ";
            Num(vs[i].x), out += ';', Num(vs[i].y), out += ';', Num(vs[i].z), out += ';';
            End(i, vs.size());
        }
        if (vs.empty()) out += "  ;\n";
    }
    void Faces(const XFaceList& faces) {
        size_t n = faces.counts.size(), k = 0;
        Num(uint32_t(n));
        out += ";\n";
        for (size_t f = 0; f < n; ++f) {
            out += "  ";
            Num(faces.counts[f]);
            out += ';';
            for (uint32_t c = 0; c < faces.counts[f]; ++c) {
                if (c) out += ',';
                Num(faces.indices[k++]);
            }
            out += ';';
            End(f, n);
        }
        if (n == 0) out += "  ;\n";
    }
};

}  // namespace

std::string Identifier(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) s.insert(s.begin(), '_');
    return s;
}

std::string FormatText(const XMesh& m, int32_t flags) {
    Writer w;
    w << "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\n";
    w << "Mesh " << Identifier(m.name) << (m.name.empty() ? "" : " ") << "{\n ";
    w.Vectors(m.positions);
    w << " ";
    w.Faces(m.faces);
    if ((flags & save::Normals) && !m.normals.empty()) {
        w << "\n MeshNormals {\n ";
        w.Vectors(m.normals);
        w << " ";
        w.Faces(m.normalFaces);
        w << " }\n";
    }
    if ((flags & save::TextureCoordinates) && !m.texcoords.empty()) {
        w << "\n MeshTextureCoords {\n ";
        w.Num(uint32_t(m.texcoords.size()));
        w << ";\n";
        for (size_t i = 0; i < m.texcoords.size(); ++i) {
            w << "  ";
            w.Num(m.texcoords[i].u), w << ";", w.Num(m.texcoords[i].v), w << ";";
            w.End(i, m.texcoords.size());
        }
        w << " }\n";
    }
    if (!m.vertexColors.empty()) {
        w << "\n MeshVertexColors {\n ";
        w.Num(uint32_t(m.vertexColors.size()));
        w << ";\n";
        for (size_t i = 0; i < m.vertexColors.size(); ++i) {
            const auto& c = m.vertexColors[i];
            w << "  ";
            w.Num(c.vertex), w << ";";
            for (float v : c.rgba) w.Num(v), w << ";";
            w << ";";
            w.End(i, m.vertexColors.size());
        }
        w << " }\n";
    }
    if ((flags & save::Materials) && !m.materials.empty()) {
        w << "\n MeshMaterialList {\n  ";
        w.Num(uint32_t(m.materials.size()));
        w << ";\n  ";
        w.Num(uint32_t(m.faceMaterials.size()));
        w << ";\n";
        for (size_t i = 0; i < m.faceMaterials.size(); ++i) {
            w << "  ";
            w.Num(m.faceMaterials[i]);
            w.End(i, m.faceMaterials.size());
        }
        for (const auto& mat : m.materials) {
            w << "\n  Material " << Identifier(mat.name) << (mat.name.empty() ? "" : " ")
              << "{\n   ";
            for (float v : mat.faceColor) w.Num(v), w << ";";
            w << ";\n   ";
            w.Num(mat.power);
            w << ";\n   ";
            for (float v : mat.specular) w.Num(v), w << ";";
            w << ";\n   ";
            for (float v : mat.emissive) w.Num(v), w << ";";
            w << ";\n";
            if ((flags & save::TextureNames) && !mat.textureFileName.empty()) {
                std::string name = mat.textureFileName;
                for (char& c : name)
                    if (c == '"') c = '_';
                w << "   TextureFilename {\n    \"" << name << "\";\n   }\n";
            }
            w << "  }\n";
        }
        w << " }\n";
    }
    w << "}\n";
    return std::move(w.out);
}

// As every file a user names is replaced: its mode, its other links and
// where its link leads stay, a pipe or a device gets the text in place, and a
// failed write leaves the old file whole.
void WriteTextFile(const std::string& fileName, const XMesh& mesh, int32_t flags) {
    const std::string text = FormatText(mesh, flags);
    outfile::Output out(fileName);
    if (out.IsOpen() && out.Write(text) && out.Commit()) return;
    Fail(err::BadFile, "Cannot write " + com::DisplayPath(fileName) + ": " + out.Reason());
}

}  // namespace rm::xfile
