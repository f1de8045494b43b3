// The current mesh as triangle lists, one per face-material entry, in
// vertex buffers of a device.
#include "ObjectTrap.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraObject2.h"

#include <cmath>

namespace ZintraSG {

// Walks the faces in builder order and appends each one's triangles to the list of its material
// entry. lastVertex_ holds the index last filled per list and must start at -1 and be as long as
// vertexLists_. With positionsOnly the normals, colours and texture coordinates of the earlier
// fill stay in place.
void ZintraObject2::FillVertexLists(bool positionsOnly) {
    rm::MeshBuilder& mb = Current();
    const int32_t F = mb.GetFaceCount();
    std::vector<rm::Vector> positions, normals;
    for (int32_t f = 0; f < F; ++f) {
        rm::Face& face = Deref(mb.GetFace(f));
        const int32_t n = face.GetVertexCount();
        if (n <= 2) continue;
        // The material's application data is the index of its face-material entry and so picks the
        // list.
        const int32_t m = MaterialOf(face)->GetAppData();
        std::vector<ZintraVertexDX8>& list = Element(vertexLists_, m).Vertex;
        int32_t& last = lastVertex_[size_t(m)];
        positions.resize(size_t(n));
        normals.resize(size_t(n));
        face.GetVertices(n, positions.data(), normals.data());
        const int32_t color = int32_t(face.GetColor());
        // A fan from corner 0 keeps the face's winding.
        for (int32_t j = 0; j <= n - 3; ++j) {
            // A quad gives the triangles 0, 1, 2 and 0, 2, 3.
            const int32_t corners[3] = {0, j + 1, j + 2};
            for (int32_t c = 0; c < 3; ++c) {
                // From last = -1 the first corner lands at 0; a quad fills 0 to 5 and leaves last
                // at 5, so the next face starts at 6.
                ZintraVertexDX8& vertex = Element(list, int64_t(last) + 3 * j + c + 1);
                const int32_t corner = corners[c];
                vertex.Postion = {positions[size_t(corner)].x, positions[size_t(corner)].y,
                                  positions[size_t(corner)].z};
                if (positionsOnly) continue;
                vertex.Normal = {normals[size_t(corner)].x, normals[size_t(corner)].y,
                                 normals[size_t(corner)].z};
                vertex.Color = color;
                face.GetTextureCoordinates(corner, vertex.UV.U, vertex.UV.V);
            }
        }
        last += 3 * (n - 2);
    }
}

// Makes new buffers from the lists, also after a mere update of positions. vertexBuffers_ must
// already be as long as vertexLists_. Each entry has its own error scope, so a failure in one does
// not stop the rest.
void ZintraObject2::MakeVertexBuffers(const com::Ref<Direct3DDevice8>& device) {
    for (size_t m = 0; m < vertexLists_.size(); ++m) {
        // A buffer that cannot be made leaves its entry empty.
        com::ResumeNext([&] {
            const auto& list = vertexLists_[m].Vertex;
            const int32_t count = int32_t(list.size());
            // Cleared first, so that an empty list or a failed creation does not leave the
            // previous buffer in place.
            vertexBuffers_[m] = com::Nothing;
            if (count <= 0) return;
            const int32_t bytes = count * int32_t(sizeof(ZintraVertexDX8));
            vertexBuffers_[m] =
                Deref(device).CreateVertexBuffer(bytes, 0, kVertexFormatDX8, kPoolDefault);
            if (vertexBuffers_[m]) vertexBuffers_[m]->SetData(0, bytes, 0, list.data());
        });
    }
}

void ZintraObject2::BuildVertexBuffers(const com::Ref<Direct3DDevice8>& D3DDevice) {
    ObjectTrap([&] {
        vertexLists_.clear();
        const int32_t entries = faceMaterialListCount_;
        if (entries <= 0) return;
        const int32_t F = Current().GetFaceCount();
        vertexLists_.assign(size_t(entries), {});
        vertexBuffers_.assign(size_t(entries), com::Nothing);
        lastVertex_.assign(size_t(entries), -1);
        for (auto& list : vertexLists_) list.Vertex.assign(size_t(9) * size_t(F) + 1, {});
        FillVertexLists(false);
        // Cuts each list to the vertices filled: last = 5 keeps 6, and an entry no face used,
        // still at -1, becomes empty and gets no buffer.
        for (size_t m = 0; m < vertexLists_.size(); ++m)
            vertexLists_[m].Vertex.resize(size_t(lastVertex_[m] + 1));
        MakeVertexBuffers(D3DDevice);
    });
}

// Relies on an earlier BuildVertexBuffers, whose lists it refills in place. Faces must keep their
// order, corner counts and materials since then, as a vertex's place follows from the faces before
// it; otherwise positions would join the normals and colours of other corners.
void ZintraObject2::UpdateVertexBuffersVertices(const com::Ref<Direct3DDevice8>& D3DDevice) {
    ObjectTrap([&] {
        const int32_t entries = faceMaterialListCount_;
        if (entries <= 0) return;
        if (vertexLists_.size() < size_t(entries)) RaiseObjectBadIndex();
        // Restarting at -1 sends each face to the places it took in the build.
        lastVertex_.assign(vertexLists_.size(), -1);
        vertexBuffers_.resize(vertexLists_.size());
        FillVertexLists(true);
        MakeVertexBuffers(D3DDevice);
    });
}

int32_t ZintraObject2::GetVertexBufferCount() {
    return faceMaterialListCount_;
}

com::Ref<Direct3DVertexBuffer8> ZintraObject2::GetVertexBuffer(int32_t Index) {
    return ObjectTrap([&] { return Element(vertexBuffers_, Index); });
}

com::Ref<ZintraMaterialTwo> ZintraObject2::GetMaterial(int32_t Index) {
    return ObjectTrap([&] {
        const ZGXMaterial& entry = Used(faceMaterialList_, faceMaterialListCount_, Index);
        return MakeEntryMaterial(Deref(sceneGraph_), entry);
    });
}

// An index out of range counts as no triangles instead of raising. After a finished build the
// length is a multiple of three, so 6 vertices give 2.
int32_t ZintraObject2::GetPrimitiveCount(int32_t Index) {
    if (Index < 0 || size_t(Index) >= vertexLists_.size()) return 0;
    return int32_t(std::nearbyint(double(vertexLists_[size_t(Index)].Vertex.size()) / 3.0));
}

// Lets go of the buffers but keeps the vertex lists, so UpdateVertexBuffersVertices can make them
// again without a full build.
void ZintraObject2::ReleaseVertexBuffer() {
    ObjectTrap([&] {
        const int32_t entries = faceMaterialListCount_;
        for (int32_t i = 0; i < entries; ++i) Element(vertexBuffers_, i) = com::Nothing;
    });
}

}  // namespace ZintraSG
