#include "ztrcommon/DragCursor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ztrcommon {

namespace {

double Distance(QPointF a, QPointF b) {
    return std::max(std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()));
}

}  // namespace

DragCursor::DragCursor(double twipsPerPixel) : twips_(twipsPerPixel) {}

void DragCursor::Begin(QPointF at, QPoint screen) {
    active_ = true;
    press_ = at;
    pressScreen_ = screen;
    warpsHold_ = true;
    warping_ = Warping::None;
    misses_ = 0;
    last_ = at;
    shift_ = other_ = QPointF();
}

void DragCursor::End() {
    active_ = false;
    warping_ = Warping::None;
    shift_ = other_ = QPointF();
}

bool DragCursor::StillAtRelease(CursorService& cursor, QPointF at) const {
    // An event's position is where the pointer was, whatever warps came
    // before it: the control's offset on screen is the press's.
    const QPointF release = QPointF(pressScreen_) + (at - press_) / twips_;
    const QPointF now(cursor.Pos());
    if (Distance(now, release) <= 1.0) return true;
    // A quick click's release can come before any event showed the press's
    // warp: it lies in the frame before it, the pointer in the warp's.
    return warping_ == Warping::Pending &&
           Distance(now, release + (other_ - shift_) / twips_) <= 1.0;
}

bool DragCursor::Moved(QPointF from, QPointF to) const {
    return Distance(from, to) >= twips_ / 2;
}

QPointF DragCursor::Follow(QPointF at) {
    if (!active_) return at;
    QPointF here = at - shift_;
    if (warping_ != Warping::None) {
        const QPointF there = at - other_;
        const bool otherFrame = Distance(there, last_) < Distance(here, last_);
        if (otherFrame) {
            std::swap(shift_, other_);
            here = there;
        }
        if (warping_ == Warping::Pending) {
            if (otherFrame) {
                warping_ = Warping::Shown;
            } else if (Moved(last_, here) && ++misses_ >= kMovesBeforeIgnored) {
                // The pointer moves on where it was: the warp was ignored.
                warping_ = Warping::None;
                warpsHold_ = false;
            }
        } else if (otherFrame) {
            // Back where the pointer was before the warp: an absolute device.
            warping_ = Warping::None;
            warpsHold_ = false;
        } else if (Moved(last_, here)) {
            warping_ = Warping::None;  // the hand moves on from the warp
        }
    }
    last_ = here;
    return here;
}

bool DragCursor::Warp(CursorService& cursor, QPoint target) {
    if (!active_ || !warpsHold_ || warping_ != Warping::None) return false;
    const QPoint from = cursor.Pos();
    const QPoint by = target - from;
    if (std::max(std::abs(by.x()), std::abs(by.y())) < kSmallestWarp) return false;
    if (!cursor.Warp(target)) {
        warpsHold_ = false;
        return false;
    }
    other_ = shift_ + QPointF(by) * twips_;
    warping_ = Warping::Pending;
    misses_ = 0;
    return true;
}

bool DragCursor::Park(CursorService& cursor) {
    const QSize screen = cursor.ScreenSize();
    return Warp(cursor,
                QPoint(RoundPixels(screen.width() / 2.0), RoundPixels(screen.height() / 2.0)));
}

bool DragCursor::Recentre(CursorService& cursor) {
    const QPoint at = cursor.Pos();
    const QSize screen = cursor.ScreenSize();
    const double cx = screen.width() / 2.0, cy = screen.height() / 2.0;
    if (std::fabs(at.x() - cx) <= 200 && std::fabs(at.y() - cy) <= 200) return false;
    return Park(cursor);
}

}  // namespace ztrcommon
