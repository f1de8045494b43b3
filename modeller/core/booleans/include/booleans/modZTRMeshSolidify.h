// Open edges of an indexed mesh and their repair: triangles between
// existing points across the gaps, faces along edges that cannot be joined
// removed so that a later cycle can. Errors are raised with the source
// "modZTRMeshSolidify".
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <cstdint>
#include <vector>

namespace modZTRMeshSolidify {

using modZTRMesh::IndexedMesh;

// The open directed edges in the order they were found: ends, and the face
// and corner that hold each.
class OpenEdges {
public:
    struct Entry {
        int32_t start = 0, end = 0, face = 0, corner = 0;
        bool live = true;
    };
    void Add(int32_t start, int32_t end, int32_t face, int32_t corner);
    // Index of the live entry for start -> end, or -1.
    int32_t Find(int32_t start, int32_t end) const;
    void Remove(int32_t index);
    int32_t Count() const { return live_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    // Live entries that start (or end) at a point, in the order added.
    std::vector<int32_t> StartingAt(int32_t point) const;
    std::vector<int32_t> EndingAt(int32_t point) const;

private:
    std::vector<Entry> entries_;
    std::vector<std::vector<int32_t>> byStart_, byEnd_;
    int32_t live_ = 0;
};

// True when the mesh is closed at the end; at most 50 repair cycles.
// deleted (when given) counts the faces the repair removed. mayBeOpen (when
// given) lists, ascending, the faces that may hold an open edge: the first
// look at the mesh goes through them only, the caller vouching that no
// other face holds one.
bool MakeSolid(IndexedMesh& mesh, bool removeLooseFaces, int32_t* deleted = nullptr,
               const std::vector<int32_t>* mayBeOpen = nullptr);
void CollectOpenEdges(const IndexedMesh& mesh, OpenEdges& open);
// Deletes every face with two or more open edges; returns how many.
int32_t RemoveLooseFaces(IndexedMesh& mesh, const OpenEdges& open);
// Triangles across the open edges; with anySide clear only between a
// target face and a tool face (or a triangle added between them).
void CloseOpenEdges(IndexedMesh& mesh, OpenEdges& open, bool anySide);
// Deletes every face with an open edge; returns how many.
int32_t RemoveOpenFaces(IndexedMesh& mesh, const OpenEdges& open);

}  // namespace modZTRMeshSolidify
