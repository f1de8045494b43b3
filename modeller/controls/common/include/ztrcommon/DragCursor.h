// The pointer through one drag, in the control's coordinates (twips).
//
// A drag reads each move as the distance from the previous event's position.
// Where it parks or re-centres the cursor, the warp puts the pointer in a new
// frame of reference, and only the events show whether it did: a warp the
// window system ignores (Wayland, offscreen) never shows, and an absolute
// device (a tablet, touch, a remote desktop, X test input) puts the pointer
// back where the hand is with its next move. Each event is read in the frame
// it lies nearest to, so neither case counts as motion, and a drag whose warp
// did not hold warps no more.
#pragma once

#include <ztrcommon/CursorService.h>
#include <ztrcommon/Twips.h>

#include <QPoint>
#include <QPointF>

namespace ztrcommon {

class DragCursor {
public:
    explicit DragCursor(double twipsPerPixel = kTwips.twipsPerPixel);

    // The press at `at`, the pointer then at `screen` (pixels); the
    // pointer's motion is counted from there.
    void Begin(QPointF at, QPoint screen);
    void End();
    bool Active() const { return active_; }

    // The event's position with every warp that took effect taken out: the
    // difference of two results is the hand's motion. Outside a drag the
    // position itself.
    QPointF Follow(QPointF at);

    // Moves the cursor to `target` (screen pixels), unless it is near there
    // already, an earlier warp has not yet shown, or a warp of this drag was
    // seen not to hold. True when the cursor was moved.
    bool Warp(CursorService& cursor, QPoint target);

    // The press's warp: the cursor to the centre of the screen.
    bool Park(CursorService& cursor);
    // Back to the centre once the cursor is more than 200 pixels from it on
    // either axis.
    bool Recentre(CursorService& cursor);

    // False once a warp of this drag was refused, ignored or undone.
    bool WarpsHold() const { return warpsHold_; }

    // The release at `at`: true while the pointer still stands where the
    // release found it. A release taken late, once the hand (or a tablet, a
    // remote desktop, X test input) has moved the pointer on, must leave it
    // there: a warp back would undo that move. A release from before the
    // press's warp showed counts where the warp put the pointer.
    bool StillAtRelease(CursorService& cursor, QPointF at) const;

    // Below this distance (pixels, on either axis) the two frames of a warp
    // could not be told apart, and the cursor need not move.
    static constexpr int kSmallestWarp = 100;
    // Moves that may still come from before a warp (queued events) before
    // the warp counts as ignored.
    static constexpr int kMovesBeforeIgnored = 4;

private:
    enum class Warping {
        None,     // one frame
        Pending,  // warped; no event has shown it yet (other_ = the new frame)
        Shown,    // one event showed it; the next move confirms it (other_ = the old frame)
    };

    bool Moved(QPointF from, QPointF to) const;

    double twips_;
    bool active_ = false;
    bool warpsHold_ = true;
    Warping warping_ = Warping::None;
    int misses_ = 0;
    QPointF press_;  // the press, and the pointer's screen position then
    QPoint pressScreen_;
    QPointF last_;   // the previous event, warps taken out
    QPointF shift_;  // what the warps added to the current frame
    QPointF other_;  // the same for the other frame while a warp is open
};

}  // namespace ztrcommon
