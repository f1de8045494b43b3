// The one rule for the corners of a face once coincident points are one
// point, shared by the model's capture and passes and by the plug-ins'
// indexed mesh, so that every weld keeps the same faces. A corner on the
// point of the corner before it (a zero-length edge) is left out, and so is
// a last corner on the first one's point; a face that then has fewer than
// three corners, or still meets a point twice (its loop crosses itself at
// that point), is not made.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZintraSG {

// The positions (0 to count - 1) of the corners the face keeps, in order, in
// kept; false (kept empty) when the face is not made. pointOf(i) gives the
// point of corner i.
template <class PointOf>
bool KeepCorners(int32_t count, PointOf&& pointOf, std::vector<int32_t>& kept) {
    kept.clear();
    for (int32_t i = 0; i < count; ++i)
        if (kept.empty() || pointOf(kept.back()) != pointOf(i)) kept.push_back(i);
    while (kept.size() > 1 && pointOf(kept.front()) == pointOf(kept.back())) kept.pop_back();
    if (kept.size() >= 3) {
        bool repeats = false;
        if (kept.size() <= 32) {
            for (size_t i = 0; i < kept.size() && !repeats; ++i)
                for (size_t j = i + 1; j < kept.size() && !repeats; ++j)
                    repeats = pointOf(kept[i]) == pointOf(kept[j]);
        } else {
            // Long outlines (text, joined faces): sorted, not pairwise.
            std::vector<int32_t> points;
            points.reserve(kept.size());
            for (const int32_t k : kept) points.push_back(int32_t(pointOf(k)));
            std::sort(points.begin(), points.end());
            repeats = std::adjacent_find(points.begin(), points.end()) != points.end();
        }
        if (!repeats) return true;
    }
    kept.clear();
    return false;
}

}  // namespace ZintraSG
