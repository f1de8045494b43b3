// The commands that change the base model for good: smooth, divide and
// crease level 0. The caller emits the result with BuildRMData.
#include "ObjectTrap.h"
#include "ZintraSG/AtOnce.h"
#include "ZintraSG/LargePages.h"
#include "ZintraSG/ZintraObject2.h"

#include <algorithm>
#include <cmath>

namespace ZintraSG {

namespace {

// Levels of this many faces and more are copied on several threads: one
// element after another, millions of them take a good part of a second.
constexpr size_t kCopyAtOnceFrom = 16384;

template <class T>
void CopyAtOnce(const std::vector<T>& from, std::vector<T>& to) {
    RoomOnLargePages(to, from.size());
    to.resize(from.size());
    ForBlocksAtOnce(from.size(), 4096, [&](size_t first, size_t last) {
        std::copy(from.begin() + ptrdiff_t(first), from.begin() + ptrdiff_t(last),
                  to.begin() + ptrdiff_t(first));
    });
}

// to = from, the whole record; from's large lists are lent out meanwhile so
// that the assignment copies the rest only.
void CopyLevel(ZGXObject& from, ZGXObject& to) {
    if (&from == &to) return;
    if (from.FaceList.size() < kCopyAtOnceFrom) {
        to = from;
        return;
    }
    std::vector<ZGXPoint> points = std::move(from.PointList);
    std::vector<ZGXEdge> edges = std::move(from.EdgeList);
    std::vector<ZGXFace> faces = std::move(from.FaceList);
    to = from;
    from.PointList = std::move(points);
    from.EdgeList = std::move(edges);
    from.FaceList = std::move(faces);
    CopyAtOnce(from.PointList, to.PointList);
    CopyAtOnce(from.EdgeList, to.EdgeList);
    CopyAtOnce(from.FaceList, to.FaceList);
}

}  // namespace

float ZintraObject2::CreaseAngleOf() const {
    const float angle = (100.0f - attributes_.CreasingFactor) / 100.0f * 180.0f;
    if (!std::isfinite(angle)) com::Raise(com::err::Overflow, kObjectSource);
    return angle;
}

void ZintraObject2::SetWorkWatch(std::function<void(int64_t)> Watch) {
    workWatch_ = std::move(Watch);
}

void ZintraObject2::ReportWork() {
    if (workWatch_) workWatch_(facesMade_);
}

void ZintraObject2::Smooth(int32_t lngSmoothingLevel, ZGXCondition udtSmoothingCondition,
                           float sngSmoothingAngle, float sngSmoothingTension, bool Creased) {
    ObjectTrap([&] {
        const int32_t n = lngSmoothingLevel;
        // Only levels 1 to 4 exist: refused before anything is captured.
        if (n < 0 || n >= kLevelCount) RaiseObjectBadIndex();
        CaptureModel();
        DropPositionSync();
        facesMade_ = 0;
        for (int32_t i = 1; i <= n; ++i) {
            levels_[size_t(i)] = DivideLevel(levels_[size_t(i - 1)]);
            ReportWork();
            SmoothLevel(levels_[size_t(i - 1)], levels_[size_t(i)], udtSmoothingCondition,
                        sngSmoothingAngle, sngSmoothingTension);
            ReportWork();
        }
        if (n > 0) CopyLevel(levels_[size_t(n)], levels_[0]);
        if (Creased) CreaseLevel(levels_[0], CreaseAngleOf());
        rmDataCurrent_ = false;
    });
}

void ZintraObject2::Divide() {
    ObjectTrap([&] {
        CaptureModel();
        DropPositionSync();
        facesMade_ = 0;
        levels_[0] = DivideLevel(levels_[0]);
        CreaseLevel(levels_[0], CreaseAngleOf());
        rmDataCurrent_ = false;
    });
}

void ZintraObject2::Crease() {
    ObjectTrap([&] {
        if (attributes_.SmoothingLevel != 0) return;
        CaptureModel();
        CreaseLevel(levels_[0], CreaseAngleOf());
        rmDataCurrent_ = false;
    });
}

}  // namespace ZintraSG
