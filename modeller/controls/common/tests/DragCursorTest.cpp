#include <ztrcommon/DragCursor.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using ztrcommon::DragCursor;

// A cursor on a 1000 x 800 screen whose control's corner stands at (200,
// 100): a control position of p pixels is the screen position p + (200, 100).
class FakeCursor : public ztrcommon::CursorService {
public:
    QPoint pos;
    bool refuses = false;
    std::vector<QPoint> warps;

    QPoint Pos() override { return pos; }
    bool Warp(const QPoint& p) override {
        if (refuses) return false;
        warps.push_back(p);
        pos = p;
        return true;
    }
    void Show(bool) override {}
    QSize ScreenSize() override { return {1000, 800}; }
};

const QPoint kCorner(200, 100);
const QPoint kCentre(500, 400);

// Pixels to the control's twips.
QPointF T(double x, double y) {
    return {x * 15, y * 15};
}

// One drag: the pointer pressed at control pixel `press`, parked at the
// centre; each event arrives at a control position in pixels, and the test
// reads the motion the drag counts from the press.
struct Drag {
    FakeCursor cursor;
    DragCursor drag;
    QPointF press;

    explicit Drag(QPoint at, bool refuses = false, bool park = true) : press(T(at.x(), at.y())) {
        cursor.pos = at + kCorner;
        cursor.refuses = refuses;
        drag.Begin(press, cursor.pos);
        if (park) drag.Park(cursor);
    }
    // An event at control pixel (x, y); the motion since the press in pixels.
    QPointF At(double x, double y) {
        const QPointF u = drag.Follow(T(x, y));
        return (u - press) / 15;
    }
    // The hand moves a relative device by (dx, dy): the cursor follows from
    // where it is, the event reports it there.
    QPointF By(int dx, int dy) {
        cursor.pos += QPoint(dx, dy);
        const QPoint local = cursor.pos - kCorner;
        return At(local.x(), local.y());
    }
};

TEST(DragCursorTest, AWarpThatHoldsIsNotMotion) {
    Drag d({100, 100});
    ASSERT_EQ(d.cursor.warps.size(), 1u);
    // The event of the warp itself, then the hand's three pixels.
    EXPECT_EQ(d.At(300, 300), QPointF(0, 0));
    EXPECT_EQ(d.By(3, 0), QPointF(3, 0));
    EXPECT_EQ(d.By(0, -2), QPointF(3, -2));
    EXPECT_TRUE(d.drag.WarpsHold());
}

TEST(DragCursorTest, ARelativeDragGoesOnAcrossReCentringWarps) {
    Drag d({100, 100});
    d.At(300, 300);
    QPointF total;
    for (int i = 0; i < 60; ++i) {
        total = d.By(10, 4);
        // Re-centred as the drag does beyond 200 pixels.
        if (std::abs(d.cursor.pos.x() - kCentre.x()) > 200) {
            ASSERT_TRUE(d.drag.Warp(d.cursor, kCentre));
            const QPoint local = d.cursor.pos - kCorner;
            EXPECT_EQ(d.At(local.x(), local.y()), total) << "the warp's own event moves nothing";
        }
    }
    EXPECT_EQ(total, QPointF(600, 240));
    EXPECT_GE(d.cursor.warps.size(), 3u);
    EXPECT_TRUE(d.drag.WarpsHold());
}

TEST(DragCursorTest, EventsQueuedBeforeTheWarpCountInTheOldFrame) {
    Drag d({100, 100}, false, false);
    // The hand had moved two pixels when the cursor was warped; their events
    // come after the warp.
    d.cursor.pos += QPoint(2, 0);
    ASSERT_TRUE(d.drag.Park(d.cursor));
    EXPECT_EQ(d.At(101, 100), QPointF(1, 0));
    EXPECT_EQ(d.At(102, 100), QPointF(2, 0));
    // The warp's event, then the next move.
    EXPECT_EQ(d.At(300, 300), QPointF(2, 0));
    EXPECT_EQ(d.At(303, 300), QPointF(5, 0));
}

TEST(DragCursorTest, AWarpThePlatformIgnoresOrRefusesIsNeverMotion) {
    for (bool refuses : {false, true}) {
        SCOPED_TRACE(refuses);
        // Ignoring: the service moved nothing on screen, the pointer stays.
        Drag d({100, 100}, refuses);
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(d.At(100 + i, 100), QPointF(i, 0));
        EXPECT_FALSE(d.drag.WarpsHold());
        EXPECT_FALSE(d.drag.Warp(d.cursor, kCentre));
        EXPECT_EQ(d.At(140, 90), QPointF(40, -10));
    }
}

TEST(DragCursorTest, AnAbsoluteDeviceUndoesTheWarpWithoutAJump) {
    // The warp takes effect (its event shows it), then the device puts the
    // pointer where the hand is: three pixels right of the press.
    Drag d({100, 100});
    EXPECT_EQ(d.At(300, 300), QPointF(0, 0));
    EXPECT_EQ(d.At(103, 100), QPointF(3, 0));
    EXPECT_FALSE(d.drag.WarpsHold());
    EXPECT_FALSE(d.drag.Warp(d.cursor, kCentre));
    // From then on positions are the hand's, in both directions.
    EXPECT_EQ(d.At(97, 104), QPointF(-3, 4));
    EXPECT_EQ(d.At(600, 100), QPointF(500, 0));
}

// Whether the pointer may be put back at the release: only while it stands
// where the release event found it, whichever frame the drag was in.
TEST(DragCursorTest, AReleaseTakenAfterThePointerMovedOnLeavesItAlone) {
    struct Case {
        const char* name;
        bool relative;   // the hand's device: relative (the warp holds) or absolute
        QPoint movedOn;  // where the pointer went after the release, from there
        bool still;
        bool quick = false;  // released before the warp showed in an event
    };
    const Case cases[] = {
        {"relative, taken at once", true, {0, 0}, true},
        {"relative, taken after a move", true, {-250, 170}, false},
        {"absolute, taken at once", false, {0, 0}, true},
        {"absolute, taken after a move to a button", false, {215, 470}, false},
        {"absolute, a pixel's rounding", false, {1, -1}, true},
        // A quick click: the release comes before any event of the warp,
        // the pointer already at the centre where the warp put it.
        {"quick click, taken at once", false, {0, 0}, true, true},
        {"quick click, taken after a move", false, {-120, 90}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag d({100, 100});
        QPoint release;
        if (c.quick) {
            release = QPoint(100, 100);
        } else if (c.relative) {
            d.At(300, 300);
            d.By(3, 0);
            release = d.cursor.pos - kCorner;
        } else {
            release = QPoint(103, 100);
            d.cursor.pos = release + kCorner;
            d.At(release.x(), release.y());
        }
        d.cursor.pos += c.movedOn;
        EXPECT_EQ(d.drag.StillAtRelease(d.cursor, T(release.x(), release.y())), c.still);
    }
}

TEST(DragCursorTest, APressNearTheCentreIsNotWarped) {
    Drag d(kCentre - kCorner + QPoint(40, -30));
    EXPECT_TRUE(d.cursor.warps.empty());
    EXPECT_EQ(d.By(3, 1), QPointF(3, 1));
}

TEST(DragCursorTest, OutsideADragPositionsPassUnchanged) {
    DragCursor drag;
    EXPECT_EQ(drag.Follow(T(7, 8)), T(7, 8));
    FakeCursor cursor;
    EXPECT_FALSE(drag.Warp(cursor, kCentre));
    EXPECT_TRUE(cursor.warps.empty());
    drag.Begin(T(0, 0), kCorner);
    drag.End();
    EXPECT_EQ(drag.Follow(T(300, 300)), T(300, 300));
}

}  // namespace
