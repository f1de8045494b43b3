/*
 * Turns control-point grids into quad meshes and closed outlines into filled faces. A surface is
 * built in two passes: each control column is sampled into an intermediate grid, then each sampled
 * row is run across the columns to give the final points, and both passes go through the same
 * curve dispatcher. The sample counts fix the size of every buffer, so they are computed and
 * checked before anything is allocated. Both mesh builders use the instance's one scene graph and
 * run inside the error step.
 */
#include "meshedit/clsMeshCreation.h"

#include "meshedit/modGenerateSurfaceFaces.h"
#include "meshedit/modTessellate.h"

#include <geometry/modBSpline.h>
#include <geometry/modNSpline.h>

#include <algorithm>
#include <cmath>

namespace {
const std::string kSource = "clsMeshCreation";
}

// Creation waits for the first use, so an instance that has made nothing holds no scene graph;
// later calls return the same object.
meshedit::SceneGraph& clsMeshCreation::OwnSceneGraph() {
    if (!sceneGraph_) sceneGraph_ = com::New<meshedit::SceneGraph>();
    return *sceneGraph_;
}

// Four points at quality 1.5 give 3 x 1.5 = 4.5, rounded to 4, so 5 samples; at 2.5 they give 7.5,
// rounded to 8, so 9. A single point gives one sample at any finite quality.
int32_t clsMeshCreation::SampleCount(int32_t Count, float Quality) {
    // Count - 1 as a Single times Quality, unrounded, then to a Long with
    // halves to the even number.
    return int32_t(std::nearbyint(double(float(Count - 1)) * double(Quality))) + 1;
}

// Only the NURBS branch reads w, so the other curve types may pass zeros. The outputs must hold m
// elements each.
void clsMeshCreation::SampleLine(int32_t curveType, int32_t n, std::span<const float> x,
                                 std::span<const float> y, std::span<const float> z,
                                 std::span<const float> w, int32_t m, std::span<float> ox,
                                 std::span<float> oy, std::span<float> oz) {
    if (curveType == ZintraSG::ZGXBezier) {
        SampleBezierCurve(n, x, y, z, m, ox, oy, oz);
    } else if (curveType == ZintraSG::ZGXNURBS) {
        modBSpline::EvaluateRationalBSpline(n, x, y, z, w, m, ox, oy, oz);
    } else {
        const float keyTimes[1] = {0};
        modNSpline::EvaluateNSpline(OwnSceneGraph().Engine(), n, x, y, z, m, ox, oy, oz, false,
                                    false, false, keyTimes);
    }
}

com::Ref<meshedit::Mesh> clsMeshCreation::CreateSurfaceMesh(
    int32_t R, int32_t C, std::span<const float> X, std::span<const float> Y,
    std::span<const float> Z, std::span<const float> Weights, float Quality, int32_t Flip,
    int32_t CurveType, float CreaseAngle) {
    // On "resume" the whole body runs again. Everything it fills is local, so a second run starts
    // with a new mesh and empty buffers.
    return meshedit::Step(kSource, [&] {
        // Checked before the conversion to size_t, where a negative count would become a huge one.
        if (R < 1 || C < 1) com::Raise(com::err::InvalidProcedureCall, kSource);
        const size_t cells = size_t(R) * size_t(C);
        const bool nurbs = CurveType == ZintraSG::ZGXNURBS;
        if (X.size() < cells || Y.size() < cells || Z.size() < cells ||
            (nurbs && Weights.size() < cells))
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        const int32_t SR = SampleCount(R, Quality), SC = SampleCount(C, Quality);
        // A negative quality ends here: 4 rows at -1 give -3 + 1 = -2 samples. Quality 0 passes
        // with one sample each way.
        if (SR < 1 || SC < 1) com::Raise(com::err::InvalidProcedureCall, kSource);

        auto floats = [](int32_t n) { return std::vector<float>(static_cast<size_t>(n)); };
        // The intermediate grid stays column by column with SR entries each: with SR = 7, sample 3
        // of column 2 is at 2 x 7 + 3 = 17.
        auto gx = floats(SR * C), gy = floats(SR * C), gz = floats(SR * C), gw = floats(SR * C);
        auto mesh = OwnSceneGraph().CreateObject();
        const int32_t total = SR * SC;
        mesh->ReserveSpace(total, total, total);

        auto lx = floats(R), ly = floats(R), lz = floats(R), lw = floats(R);
        auto sx = floats(SR), sy = floats(SR), sz = floats(SR);
        auto wx = floats(SR), wy = floats(SR), wz = floats(SR);
        for (int32_t c = 0; c < C; ++c) {
            for (int32_t r = 0; r < R; ++r) {
                const size_t k = size_t(c) * size_t(R) + size_t(r);
                lx[size_t(r)] = X[k], ly[size_t(r)] = Y[k], lz[size_t(r)] = Z[k];
                lw[size_t(r)] = nurbs ? Weights[k] : 0.0f;
            }
            SampleLine(CurveType, R, lx, ly, lz, lw, SR, sx, sy, sz);
            // The second pass needs a weight for every intermediate point, so the column's weights
            // are sampled at the same SR steps. They travel as y with unit weights, and only wy is
            // used afterwards.
            if (nurbs) {
                // The weights interpolated the same way, as the y of a curve.
                auto px = floats(R), pz = floats(R), ones = floats(R);
                std::fill(ones.begin(), ones.end(), 1.0f);
                for (int32_t r = 0; r < R; ++r) pz[size_t(r)] = float(r);
                modBSpline::EvaluateRationalBSpline(R, px, lw, pz, ones, SR, wx, wy, wz);
            }
            for (int32_t s = 0; s < SR; ++s) {
                const size_t k = size_t(c) * size_t(SR) + size_t(s);
                gx[k] = sx[size_t(s)], gy[k] = sy[size_t(s)], gz[k] = sz[size_t(s)];
                gw[k] = nurbs ? wy[size_t(s)] : 0.0f;
            }
        }

        std::vector<meshedit::ZGXVector> points;
        points.reserve(size_t(total));
        auto cx = floats(C), cy = floats(C), cz = floats(C), cw = floats(C);
        auto ox = floats(SC), oy = floats(SC), oz = floats(SC);
        for (int32_t s = 0; s < SR; ++s) {
            for (int32_t c = 0; c < C; ++c) {
                const size_t k = size_t(c) * size_t(SR) + size_t(s);
                cx[size_t(c)] = gx[k], cy[size_t(c)] = gy[k], cz[size_t(c)] = gz[k],
                cw[size_t(c)] = gw[k];
            }
            SampleLine(CurveType, C, cx, cy, cz, cw, SC, ox, oy, oz);
            for (int32_t k = 0; k < SC; ++k)
                points.push_back({ox[size_t(k)], oy[size_t(k)], oz[size_t(k)]});
        }
        // Points now lie row by row, SC to a row, so SC is passed as the column count. A 4 x 3
        // grid at quality 2 gives SR = 7, SC = 5: 35 points and 6 x 4 = 24 quads.
        modGenerateSurfaceFaces::GenerateGridFaces(*mesh, points, SC, SR, Flip, false, false);
        // A single sample in either direction leaves no cells, hence no faces to crease.
        if (mesh->GetFaceCount() >= 1) mesh->CreaseApproximate2(CreaseAngle);
        return mesh;
    });
}

com::Ref<meshedit::Mesh> clsMeshCreation::CreateOutlineFaces(std::span<const float> X,
                                                             std::span<const float> Y,
                                                             std::span<const float> Z) {
    return meshedit::Step(kSource, [&] {
        // The empty case is separate because size() - 1 would wrap round. Five X values give
        // points 0 to 3, and Y and Z need only those four entries.
        const size_t n = X.empty() ? 0 : X.size() - 1;
        if (Y.size() < n || Z.size() < n) com::Raise(com::err::SubscriptOutOfRange, kSource);
        std::vector<meshedit::ZGXVector> points(n);
        for (size_t i = 0; i < n; ++i) points[i] = {X[i], Y[i], Z[i]};
        return modTessellate::TessellatePolygon(OwnSceneGraph(), points);
    });
}
