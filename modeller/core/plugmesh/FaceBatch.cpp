#include "plugmesh/FaceBatch.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace modZTRMesh {

FaceBatch::FaceBatch(IndexedMesh& mesh, Spread spread, bool edgesLater)
    : mesh_(mesh), spread_(std::move(spread)), edgesLater_(edgesLater) {}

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
    const size_t from = corners_.size();
    pending_.push_back({color, status, from, corners.size()});
    // Appended by hand: a range insert's set-up costs more than a
    // triangle's three corners.
    corners_.resize(from + corners.size());
    std::copy(corners.begin(), corners.end(), corners_.begin() + ptrdiff_t(from));
    if (!edgesLater_) InsertFaceEdges(mesh_, corners, index);
    return index;
}

void FaceBatch::Reserve(size_t faces, size_t corners) {
    pending_.reserve(faces);
    corners_.reserve(corners);
}

void FaceBatch::Flush() {
    if (pending_.empty()) return;
    const size_t base = mesh_.FaceList.size();
    const size_t n = pending_.size();
    auto cornersOf = [&](size_t i) {
        const Pending& p = pending_[i];
        return std::span<const int32_t>{corners_.data() + p.from, p.count};
    };
    // Gone whatever happens: the faces are stored, if not all set up.
    struct Done {
        FaceBatch& batch;
        ~Done() {
            batch.pending_.clear();
            batch.corners_.clear();
        }
    } done{*this};
    // Each face built and set up by its own step only, where it lies; the
    // points are only read, the edges (with edgesLater) filed by one more
    // step.
    GrowInPlace(
        mesh_.FaceList, n, spread_,
        [&](size_t i, IndexedFace& face) {
            SetUpFace(mesh_, face, cornersOf(i), pending_[i].color, pending_[i].status);
        },
        edgesLater_ ? std::function<void()>([&] {
            for (size_t j = 0; j < n; ++j) InsertFaceEdges(mesh_, cornersOf(j), int32_t(base + j));
        })
                    : std::function<void()>());
}

}  // namespace modZTRMesh
