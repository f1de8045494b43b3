// Curve surfaces: a control grid evaluated along its columns and then across
// the results, sampled by the curve quality, with one quad per grid cell.
#include "ObjectTrap.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"

#include <geometry/clsMeshCreationBezier.h>
#include <geometry/modBSpline.h>
#include <geometry/modNSpline.h>

#include <algorithm>
#include <cmath>

namespace ZintraSG {

namespace {

// Samples along n control points: nearest((n - 1) x quality) + 1, halves
// to the even neighbour.
int32_t SampleCount(int32_t n, float quality) {
    // Both ends are counted, so a single control point gives one sample. With 4 points at quality
    // 1.5, 3 x 1.5 = 4.5 rounds to 4 and gives 5 samples.
    return int32_t(std::nearbyint(float(n - 1) * quality)) + 1;
}

}  // namespace

// Evaluates one curve of n control points into m samples. The spans may be longer than n and m,
// because EvaluatePatch passes buffers sized for its longer direction; the N-spline call gets them
// cut to length. A type other than Bezier or NURBS is taken as an N-spline, and W is passed on for
// NURBS alone.
void ZintraObject2::EvaluateCurve(int32_t CurveType, int32_t n, std::span<const float> x,
                                  std::span<const float> Y, std::span<const float> Z,
                                  std::span<const float> W, int32_t m, std::span<float> OutX,
                                  std::span<float> OutY, std::span<float> OutZ) {
    if (CurveType == ZGXBezier)
        clsMeshCreationBezier::SampleBezierCurve(n, x, Y, Z, m, OutX, OutY, OutZ);
    else if (CurveType == ZGXNURBS)
        modBSpline::EvaluateRationalBSpline(n, x, Y, Z, W, m, OutX, OutY, OutZ);
    else
        modNSpline::EvaluateNSpline(Deref(sceneGraph_).Engine(), n, x.first(size_t(n)),
                                    Y.first(size_t(n)), Z.first(size_t(n)), m,
                                    OutX.first(size_t(m)), OutY.first(size_t(m)),
                                    OutZ.first(size_t(m)), false, false, false, {});
}

// The controls lie column after column: row r of column c is entry c * R + r. The first pass turns
// each column of R controls into SR samples, the second turns each of the SR rows of C samples
// into SC points. The points come out row by row, so sample t of row k is point k * SC + t, the
// numbering BuildPatchFaces counts on.
void ZintraObject2::EvaluatePatch(ZGXObject& Destination, int32_t R, int32_t C,
                                  const std::vector<float>& x, const std::vector<float>& Y,
                                  const std::vector<float>& Z, const std::vector<float>& W,
                                  float Quality, int32_t CurveType, bool BuildFaces) {
    ObjectTrap([&] {
        LevelEdited(Destination);
        const int32_t SR = SampleCount(R, Quality), SC = SampleCount(C, Quality);
        // Refused before the destination changes: a grid beyond the points,
        // or too few samples for a surface.
        const int64_t controls = int64_t(C) * R;
        // The product is held in 64 bits so that a large C x R cannot wrap and pass. W must cover
        // the grid for every curve type, since the column loop copies it regardless.
        if (R < 1 || C < 1 || SR < 1 || SC < 1 || controls > int64_t(x.size()) ||
            controls > int64_t(Y.size()) || controls > int64_t(Z.size()) ||
            controls > int64_t(W.size()) || (BuildFaces && (SR < 2 || SC < 2)))
            RaiseObjectBadIndex();
        const bool rational = CurveType == ZGXNURBS;

        // Both passes share these buffers, the first with R inputs and SR outputs, the second with
        // C and SC, so each is sized for the larger.
        const size_t inCount = size_t(std::max(R, C)), outCount = size_t(std::max(SR, SC));
        std::vector<float> ix(inCount), iy(inCount), iz(inCount), iw(inCount, 1.0f);
        std::vector<float> ox(outCount), oy(outCount), oz(outCount);
        const size_t sr = static_cast<size_t>(SR);
        std::vector<float> ones(inCount, 1.0f), wx(sr), wy(sr), wz(sr);
        std::vector<ZGXVector> grid(size_t(C) * size_t(SR));
        std::vector<float> gridWeight(size_t(C) * size_t(SR), 1.0f);

        for (int32_t c = 0; c < C; ++c) {
            for (int32_t r = 0; r < R; ++r) {
                const size_t i = size_t(c) * size_t(R) + size_t(r);
                ix[size_t(r)] = x[i], iy[size_t(r)] = Y[i], iz[size_t(r)] = Z[i];
                iw[size_t(r)] = W[i];
            }
            EvaluateCurve(CurveType, R, ix, iy, iz, iw, SR, ox, oy, oz);
            for (int32_t k = 0; k < SR; ++k)
                grid[size_t(c) * size_t(SR) + size_t(k)] = {ox[size_t(k)], oy[size_t(k)],
                                                            oz[size_t(k)]};
            // The second pass needs a weight for each intermediate point as well as its position.
            // Other curve types keep the 1.0 that gridWeight starts with.
            if (rational) {
                // The weights follow the column as the y of a curve of their own.
                for (int32_t r = 0; r < R; ++r) {
                    ix[size_t(r)] = 0.0f;
                    iy[size_t(r)] = W[size_t(c) * size_t(R) + size_t(r)];
                    iz[size_t(r)] = float(r);
                }
                // Unit weights make this a plain curve through the weights; only its y is kept.
                // The position inputs are overwritten here, which is harmless because the next
                // column fills them again.
                EvaluateCurve(CurveType, R, ix, iy, iz, ones, SR, wx, wy, wz);
                for (int32_t k = 0; k < SR; ++k)
                    gridWeight[size_t(c) * size_t(SR) + size_t(k)] = wy[size_t(k)];
            }
        }

        // Fresh entries drop whatever the old points held. The loops below advance the count
        // exactly SR x SC times, which is the size given here.
        Destination.PointList.assign(size_t(SC) * size_t(SR), ZGXPoint{});
        Destination.PointListCount = 0;
        for (int32_t k = 0; k < SR; ++k) {
            for (int32_t c = 0; c < C; ++c) {
                const size_t g = size_t(c) * size_t(SR) + size_t(k);
                ix[size_t(c)] = grid[g].x, iy[size_t(c)] = grid[g].Y, iz[size_t(c)] = grid[g].Z;
                iw[size_t(c)] = gridWeight[g];
            }
            EvaluateCurve(CurveType, C, ix, iy, iz, iw, SC, ox, oy, oz);
            for (int32_t t = 0; t < SC; ++t)
                Destination.PointList[size_t(Destination.PointListCount++)].Point = {
                    ox[size_t(t)], oy[size_t(t)], oz[size_t(t)]};
        }
        // Without faces only the points are replaced; the face, edge, normal and UV lists stay as
        // they were.
        if (!BuildFaces) return;

        // One default normal and one default UV are enough, since BuildPatchFaces writes 0 into
        // the other two fields of each corner.
        Destination.NormalList.assign(1, ZGXNormal{});
        Destination.NormalListCount = 1;
        Destination.UVList.assign(1, ZGXUVCoordinate{});
        Destination.UVListCount = 1;
        BuildPatchFaces(Destination, SC, SR);
    });
}

void ZintraObject2::BuildPatchFaces(ZGXObject& Level, int32_t SC, int32_t SR) {
    ObjectTrap([&] {
        LevelEdited(Level);
        // Fewer than two samples either way leave no cell, and a count below 1 would turn the size
        // below into a huge unsigned number.
        if (SC < 2 || SR < 2) RaiseObjectBadIndex();
        std::vector<ZGXFace> faces(size_t(SC - 1) * size_t(SR - 1));
        size_t next = 0;
        for (int32_t k = 0; k + 1 < SR; ++k) {
            for (int32_t t = 0; t + 1 < SC; ++t) {
                ZGXFace& face = faces[next++];
                face.PointCount = 4;
                // With SC = 3 and SR = 2 the two faces are 1, 4, 3, 0 and 2, 5, 4, 1. Their shared
                // edge runs 1 to 4 in one and 4 to 1 in the other, so neighbours wind the same
                // way.
                face.PointList = {{k * SC + t + 1, 0, 0},
                                  {(k + 1) * SC + t + 1, 0, 0},
                                  {(k + 1) * SC + t, 0, 0},
                                  {k * SC + t, 0, 0}};
            }
        }
        BuildFacesAndEdges(Level, faces, int32_t(faces.size()));
    });
}

}  // namespace ZintraSG
