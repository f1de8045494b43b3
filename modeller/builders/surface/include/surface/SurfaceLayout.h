// Where the surface window's parts go for a client size, in twips: the
// view area under the top toolbar, the weight row (NURBS only) and the
// bottom strip, all left of the edit toolbar. Sizes never go below 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace surface {

struct SurfaceArrangeInput {
    int32_t clientWidth = 0, clientHeight = 0;
    bool toolbar = true, editToolbar = true, statusBar = true, nurbs = true;
    int32_t toolbarHeight = 360, editToolbarWidth = 390, statusHeight = 255;
    int32_t fraLeftHeight = 495, fraRightWidth = 3885, weightHeight = 300, qualityLeft = 690;
};

struct SurfaceArrangement {
    int32_t viewTop = 0, viewWidth = 0, viewHeight = 0;
    bool weightShown = false;
    int32_t weightTop = 0, weightWidth = 0, weightLabelTop = 0;
    int32_t fraRightLeft = 0, fraRightTop = 0, fraLeftTop = 0, fraLeftWidth = 0;
    int32_t qualityWidth = 0;
};

SurfaceArrangement ArrangeSurfaceWindow(const SurfaceArrangeInput& in);

// Layouts: 0 All, 1 Side View Modeling, anything else Front View Modeling.
int32_t DisplayFormatOf(int32_t stored);

// The views a render draws, by view number: none when not asked; the 3D
// and front views, then side and top only in the layout All.
std::vector<int32_t> ViewsToRender(bool render, int32_t format);

// A stored percentage of a splitter frame's length as a position (halves
// to even), and a position written back as its percentage ("50").
int32_t SplitterPositionOf(double percent, int32_t length);
std::string SplitterPercentText(int32_t position, int32_t length);

}  // namespace surface
