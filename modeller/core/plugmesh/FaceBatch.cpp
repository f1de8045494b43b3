#include "plugmesh/FaceBatch.h"

#include <utility>

namespace modZTRMesh {

FaceBatch::FaceBatch(IndexedMesh& mesh, Spread spread) : mesh_(mesh), spread_(std::move(spread)) {}

FaceBatch::~FaceBatch() {
    if (pending_.empty()) return;
    // Reached with faces pending only while an error unwinds: one after
    // another then, and raising nothing of its own.
    spread_ = {};
    try {
        Flush();
    } catch (...) {
        // Checked faces: their plane data cannot fail.
    }
}

int32_t FaceBatch::Add(std::span<const int32_t> corners, int32_t color, int32_t status) {
    const auto index = int32_t(mesh_.FaceList.size() + pending_.size());
    pending_.push_back({color, status, corners_.size(), corners.size()});
    corners_.insert(corners_.end(), corners.begin(), corners.end());
    InsertFaceEdges(mesh_, corners, index);
    return index;
}

void FaceBatch::Reserve(size_t faces, size_t corners) {
    pending_.reserve(faces);
    corners_.reserve(corners);
}

void FaceBatch::Flush() {
    if (pending_.empty()) return;
    const size_t base = mesh_.FaceList.size();
    mesh_.FaceList.resize(base + pending_.size());
    // Each face written by its own step only; the points are only read.
    auto store = [&](size_t i) {
        const Pending& p = pending_[i];
        SetUpFace(mesh_, mesh_.FaceList[base + i], {corners_.data() + p.from, p.count}, p.color,
                  p.status);
    };
    if (spread_)
        spread_(pending_.size(), store);
    else
        for (size_t i = 0; i < pending_.size(); ++i) store(i);
    pending_.clear();
    corners_.clear();
}

}  // namespace modZTRMesh
