#include "plugmesh/FaceBatch.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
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
    // Each face built and set up by its own step only, where it lies; the
    // points are only read, the edges (with edgesLater) filed by one more
    // step. Every face is built even when a step fails, so that the list
    // can be destroyed; the first failure is raised after.
    GrowUnbuilt(mesh_.FaceList, n);
    IndexedFace* const faces = mesh_.FaceList.data() + base;
    std::mutex failing;
    std::exception_ptr failed;
    auto store = [&](size_t i) {
        IndexedFace* const face =
            i < n ? ::new (static_cast<void*>(faces + i)) IndexedFace : nullptr;
        try {
            if (face)
                SetUpFace(mesh_, *face, cornersOf(i), pending_[i].color, pending_[i].status);
            else
                for (size_t j = 0; j < n; ++j)
                    InsertFaceEdges(mesh_, cornersOf(j), int32_t(base + j));
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failing);
            if (!failed) failed = std::current_exception();
        }
    };
    const size_t steps = edgesLater_ ? n + 1 : n;
    if (spread_)
        spread_(steps, store);
    else
        for (size_t i = 0; i < steps; ++i) store(i);
    pending_.clear();
    corners_.clear();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace modZTRMesh
