/*
 * Works out window geometry and view choices from plain numbers, without touching a window.
 * ArrangeSurfaceWindow stacks the view, the weight strip when nurbs is set, and the bottom frames.
 * The other functions are independent of it: they normalise a display format, list the views to
 * draw, and turn a splitter position into a percentage and back.
 */
#include "surface/SurfaceLayout.h"

#include <buildercommon/BuilderSettings.h>

#include <algorithm>
#include <cmath>

namespace surface {

SurfaceArrangement ArrangeSurfaceWindow(const SurfaceArrangeInput& in) {
    constexpr int32_t kGap = 30;
    const int32_t e = in.editToolbar ? in.editToolbarWidth : 0;
    const int32_t w = in.clientWidth;
    SurfaceArrangement a;
    a.viewTop = in.toolbar ? in.toolbarHeight : 0;
    a.viewWidth = std::max(w - e, 0);
    int32_t h = in.clientHeight - in.fraLeftHeight;
    if (in.toolbar) h -= in.toolbarHeight;
    if (in.statusBar) h -= in.statusHeight;
    // For client 600, fraLeft 100, toolbar 40, status 20 and weight 50 this leaves
    // 600-100-40-20-80 = 360, so weightTop is 400 and fraRightTop 480.
    if (in.nurbs) h -= in.weightHeight + kGap;
    a.viewHeight = std::max(h, 0);
    a.weightShown = in.nurbs;
    if (in.nurbs) {
        a.weightTop = a.viewTop + a.viewHeight;
        a.weightWidth = std::max(w - in.qualityLeft - e - kGap, 0);
        a.weightLabelTop = a.weightTop + 60;
        a.fraRightTop = a.weightTop + in.weightHeight + kGap;
    } else {
        a.fraRightTop = a.viewTop + a.viewHeight;
    }
    a.fraRightLeft = std::max(w - in.fraRightWidth - e, 0);
    a.fraLeftTop = a.fraRightTop;
    const int32_t room = w - in.fraRightWidth - e;
    // When the room ends at or before qualityLeft, the extra 1 keeps qualityWidth at 1 instead of
    // zero or less.
    a.fraLeftWidth = in.qualityLeft < room ? room : in.qualityLeft + 1;
    a.qualityWidth = std::max(a.fraLeftWidth - in.qualityLeft, 0);
    return a;
}

int32_t DisplayFormatOf(int32_t stored) {
    return stored == 0 || stored == 1 ? stored : 2;
}

std::vector<int32_t> ViewsToRender(bool render, int32_t format) {
    if (!render) return {};
    // A non-zero format draws two views; format 0 draws four, with 3 before 2.
    if (format != 0) return {0, 1};
    return {0, 1, 3, 2};
}

int32_t SplitterPositionOf(double percent, int32_t length) {
    const double v = std::nearbyint(percent / 100 * length);
    // Clamping happens on the double, so the cast to int32_t cannot overflow.
    return int32_t(std::clamp(v, 0.0, 32767.0));
}

std::string SplitterPercentText(int32_t position, int32_t length) {
    // Also keeps a zero length out of the division below.
    if (length <= 0) return "49";
    return buildercommon::SettingNumberText(float(double(position) / double(length) * 100.0));
}

}  // namespace surface
