#include "transform/modInvert.h"

namespace modInvert {

namespace {

const std::string kSource = "modInvert";

// Rebuilds the mesh with the flagged faces reversed.
void Invert(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, const std::vector<char>& flagged,
            float creaseAngle) {
    auto working = meshedit::Step(kSource, [&] {
        const auto g = meshedit::ReadMeshGeometry(mesh);
        const int32_t faceCount = mesh.GetFaceCount();
        const size_t stride = size_t(g.Stride());
        std::vector<int32_t> data;
        data.reserve(g.data.size());
        size_t p = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = g.data.at(p);
            data.push_back(n);
            for (int32_t j = 0; j < n; ++j) {
                const int32_t c = flagged[size_t(f)] ? n - 1 - j : j;
                data.push_back(g.data.at(p + 1 + size_t(c) * stride));
            }
            p += 1 + size_t(n) * stride;
        }
        data.push_back(0);
        auto made = sg.CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> added;
        made->AddFaces(g.pointCount, g.points, 0, {}, data, added);
        for (int32_t f = 0; f < faceCount; ++f) {
            com::Ref<meshedit::Face> from;
            mesh.GetFace(f, from);
            auto to = added->GetElement(f);
            meshedit::CopyFaceAttributes(*from, *to, true);
            if (!flagged[size_t(f)]) continue;
            const int32_t n = from->GetPointCount();
            for (int32_t j = 0; j < n; ++j) {
                float u = 0, v = 0;
                from->GetTextureCoordinates(n - 1 - j, u, v);
                to->SetTextureCoordinates(j, u, v);
            }
        }
        made->SetPerspective(1);
        if (made->GetFaceCount() > 1) made->CreaseApproximate2(creaseAngle);
        return made;
    });
    plugmesh::Changing(kSource, [&] { plugmesh::ReplaceContent(mesh, working); });
}

bool Empty(meshedit::Mesh& mesh) {
    return meshedit::Step(kSource,
                          [&] { return mesh.GetPointCount() == 0 || mesh.GetFaceCount() == 0; });
}

}  // namespace

void InvertObject(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float CreaseAngle) {
    if (Empty(Mesh)) return;
    std::vector<char> flagged(size_t(Mesh.GetFaceCount()), 1);
    Invert(SceneGraph, Mesh, flagged, CreaseAngle);
}

void InvertFaces(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                 const std::vector<int32_t>& SelectedFaces, float CreaseAngle) {
    const auto flagged = meshedit::Step(kSource, [&] {
        if (SelectedFaces.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
        const int32_t faceCount = Mesh.GetFaceCount();
        std::vector<char> flags(size_t(faceCount), 0);
        for (int32_t f : SelectedFaces) {
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, "");
            flags[size_t(f)] = 1;
        }
        return flags;
    });
    if (Empty(Mesh)) return;
    Invert(SceneGraph, Mesh, flagged, CreaseAngle);
}

}  // namespace modInvert
