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

// Whether two of the count corners meet one point; pointOf(i) gives the
// point of corner i.
template <class PointOf>
bool MeetsAPointTwice(int32_t count, PointOf&& pointOf) {
    if (count <= 32) {
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = i + 1; j < count; ++j)
                if (pointOf(i) == pointOf(j)) return true;
        return false;
    }
    // Long outlines (text, joined faces): sorted, not pairwise.
    std::vector<int32_t> points;
    points.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) points.push_back(int32_t(pointOf(i)));
    std::sort(points.begin(), points.end());
    return std::adjacent_find(points.begin(), points.end()) != points.end();
}

// The positions (0 to count - 1) of the corners the face keeps, in order, in
// kept; false (kept empty) when the face is not made. pointOf(i) gives the
// point of corner i.
template <class PointOf>
bool KeepCorners(int32_t count, PointOf&& pointOf, std::vector<int32_t>& kept) {
    kept.clear();
    for (int32_t i = 0; i < count; ++i)
        if (kept.empty() || pointOf(kept.back()) != pointOf(i)) kept.push_back(i);
    while (kept.size() > 1 && pointOf(kept.front()) == pointOf(kept.back())) kept.pop_back();
    if (kept.size() >= 3 && !MeetsAPointTwice(int32_t(kept.size()),
                                              [&](int32_t i) { return pointOf(kept[size_t(i)]); }))
        return true;
    kept.clear();
    return false;
}

}  // namespace ZintraSG
