// What the sweep builder edits: the profile and path control points (tenths
// of scene units) and the parameters as their controls hold them. Every
// other piece of the window reads and changes this state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

inline constexpr int32_t kLathe = 0;
inline constexpr int32_t kExtrude = 1;

// Parallel arrays of one control-point list; point 0 starts the curve.
struct PointList {
    std::vector<float> x, y, z;
    std::vector<uint8_t> subPath;

    int32_t Count() const { return int32_t(x.size()); }
    void Append(float px, float py, float pz, bool flag) {
        x.push_back(px), y.push_back(py), z.push_back(pz), subPath.push_back(flag ? 1 : 0);
    }
    void Clear() { *this = {}; }
    bool operator==(const PointList&) const = default;
};

// One undo step: both lists with their flags.
struct SweepSnapshot {
    PointList source, path;
    bool operator==(const SweepSnapshot&) const = default;
};

// Sample counts by quality 1 to 10.
int32_t QualitySamples(int32_t quality);

struct SweepState {
    int32_t sweepType = kLathe;
    PointList source, path;
    int32_t curveType = 2;  // 0 Bezier, 1 N-Spline, 2 B-Spline
    int32_t quality = 6;
    std::string rotateText = "1", scaleText = "100";
    bool wireframe = false;
    std::string sideViewFileName;

    SweepSnapshot Snapshot() const { return {source, path}; }
    void Restore(const SweepSnapshot& s) { source = s.source, path = s.path; }
    // The defaults of a new object of the sweep type; the points are emptied.
    void ResetToDefaults();
};

}  // namespace sweep
