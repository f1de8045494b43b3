#include "plugmesh/FaceBatch.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

namespace modZTRMesh {

FaceBatch::Lists& FaceBatch::Spare() {
    thread_local Lists spare;
    return spare;
}

FaceBatch::FaceBatch(IndexedMesh& mesh, Spread spread) : mesh_(mesh), spread_(std::move(spread)) {
    Lists& spare = Spare();
    if (spare.lent) return;
    spare.lent = borrowed_ = true;
    pending_.swap(spare.pending);
    corners_.swap(spare.corners);
}

FaceBatch::~FaceBatch() {
    if (!pending_.empty()) {
        // Reached with faces pending only while an error unwinds: one after
        // another then, and raising nothing of its own.
        spread_ = {};
        try {
            Flush();
        } catch (...) {
            // Checked faces: their plane data cannot fail.
        }
    }
    if (!borrowed_) return;
    Lists& spare = Spare();
    pending_.clear();
    corners_.clear();
    pending_.swap(spare.pending);
    corners_.swap(spare.corners);
    spare.lent = false;
}

int32_t FaceBatch::Add(std::span<const int32_t> corners, int32_t color, int32_t status) {
    const auto index = int32_t(mesh_.FaceList.size() + pending_.size());
    const size_t from = corners_.size();
    pending_.push_back({color, status, from, corners.size()});
    // Appended by hand: a range insert's set-up costs more than a
    // triangle's three corners.
    corners_.resize(from + corners.size());
    std::copy(corners.begin(), corners.end(), corners_.begin() + ptrdiff_t(from));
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
    // Each face built and set up by its own step only, where it lies; the
    // points are only read. Every face is built even when a set-up fails,
    // so that the list can be destroyed; the first failure is raised after.
    GrowUnbuilt(mesh_.FaceList, pending_.size());
    IndexedFace* const faces = mesh_.FaceList.data() + base;
    std::mutex failing;
    std::exception_ptr failed;
    auto store = [&](size_t i) {
        IndexedFace& face = *::new (static_cast<void*>(faces + i)) IndexedFace;
        const Pending& p = pending_[i];
        try {
            SetUpFace(mesh_, face, {corners_.data() + p.from, p.count}, p.color, p.status);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failing);
            if (!failed) failed = std::current_exception();
        }
    };
    if (spread_)
        spread_(pending_.size(), store);
    else
        for (size_t i = 0; i < pending_.size(); ++i) store(i);
    pending_.clear();
    corners_.clear();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace modZTRMesh
