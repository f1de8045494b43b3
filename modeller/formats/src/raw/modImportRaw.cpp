/*
 * Reads meshes from plain text and adds them to the import target. ReadFile turns words into names
 * and each run of numbers into points; AddMeshes then builds one object from each run.
 */
#include "formats/modImportRaw.h"

#include "formats/ImportTokens.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>

namespace formats::modImportRaw {

// A mesh is named by the last word before its numbers, and "Mesh" serves only when the file starts
// with numbers.
std::vector<RawMesh> ReadFile(const std::string& fileName) {
    const modImport::TokenList t = modImport::TokenizeFile(fileName, false, "//");
    std::vector<RawMesh> meshes;
    std::string name = "Mesh";
    size_t i = 0;
    while (i < t.size()) {
        if (modImport::GetNumberType(t.Text(i)) == 0) {
            name = t.Text(i++);
            continue;
        }
        size_t end = i;
        while (end < t.size() && modImport::GetNumberType(t.Text(end)) != 0) ++end;
        // Three corners of three numbers make a triangle: 18 numbers are two triangles, while 20
        // raise an error.
        if ((end - i) % 9 != 0)
            modImport::RaiseInvalid(kSource, "the triangles of " + modImport::Quoted(name) +
                                                 " hold " + std::to_string(end - i) +
                                                 " numbers, not a multiple of nine");
        RawMesh mesh{name, {}};
        mesh.points.reserve((end - i) / 3);
        for (; i < end; i += 3)
            mesh.points.push_back({modImport::ParseSingle(t.Text(i)),
                                   modImport::ParseSingle(t.Text(i + 1)),
                                   modImport::ParseSingle(t.Text(i + 2))});
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

void AddMeshes(const std::vector<RawMesh>& meshes, ImportTarget& target) {
    for (const RawMesh& raw : meshes) {
        const auto count = static_cast<int32_t>(raw.points.size());
        std::vector<int32_t> data;
        data.reserve(raw.points.size() / 3 * 4 + 1);
        // Triangles share no points. Six points give 3 0 1 2 3 3 4 5, and the 0 added after the
        // loop ends the list.
        for (int32_t p = 0; p < count; p += 3) data.insert(data.end(), {3, p, p + 1, p + 2});
        data.push_back(0);
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(count, raw.points, 0, {}, data, faces);
        AddCentredObject(target, mesh, raw.name);
    }
}

}  // namespace formats::modImportRaw
