// Many faces added to an indexed mesh at once. Each face's edges go into the
// edge index as it is added, so that the next face's check sees them; the
// faces themselves, with their plane data, are stored together at Flush,
// through a spread (on several threads), in the order they were added.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <span>
#include <vector>

namespace modZTRMesh {

class FaceBatch {
public:
    // Without spread the faces are stored one after another. With
    // edgesLater the caller vouches that no face it adds runs along an edge
    // the mesh or another face of the batch holds: the edges are then filed
    // at Flush, by one step while the others store the faces.
    FaceBatch(IndexedMesh& mesh, Spread spread, bool edgesLater = false);
    // The pending faces stored: the mesh is whole again whatever went wrong.
    ~FaceBatch();
    FaceBatch(const FaceBatch&) = delete;
    FaceBatch& operator=(const FaceBatch&) = delete;

    // AddCheckedFace's face (three or more corners, points of the mesh and
    // none twice, no edge held), its edges filed now (or with edgesLater at
    // the next Flush), the face itself stored at the next Flush as
    // AddCheckedFace stores it; its index.
    int32_t Add(std::span<const int32_t> corners, int32_t color, int32_t status);
    // Room for this many faces of this many corners in all, pending at once.
    void Reserve(size_t faces, size_t corners);
    // Stores the pending faces. Call it before anything else adds a face or
    // reads the pending ones.
    void Flush();

private:
    struct Pending {
        int32_t color, status;
        size_t from, count;
    };
    IndexedMesh& mesh_;
    Spread spread_;
    std::vector<Pending> pending_;
    std::vector<int32_t> corners_;
    bool edgesLater_ = false;
};

}  // namespace modZTRMesh
