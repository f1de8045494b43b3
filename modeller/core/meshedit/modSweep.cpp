/*
 * Sweeps a profile along a sampled path, or twists it in place when the path has fewer than two
 * points, and builds a grid of faces with optional caps. CreateSweepObject makes each ring out of
 * the one before it through OrientRing and RotatePolygonToDirection, so rings must be made in path
 * order. Rings stay around the origin: the twist is applied first and the path position added
 * last. Caps of a profile that is not convex go through TriangulatePolygon.
 */
#include "meshedit/modSweep.h"

#include "meshedit/ModConvexity.h"
#include "meshedit/modBounding.h"
#include "meshedit/modColinear.h"
#include "meshedit/modFace.h"
#include "meshedit/modGenerateSurfaceFaces.h"
#include "meshedit/modNormal.h"
#include "meshedit/modVector.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/modMath.h>
#include <geometry/clsMeshCreationBezier.h>
#include <geometry/modBSpline.h>
#include <geometry/modNSpline.h>

#include <cmath>

namespace modSweep {

namespace {

const std::string kSource = "modSweep";

bool IsZero(const ZGXVector& v) {
    return v.x == 0 && v.Y == 0 && v.Z == 0;
}

ZGXVector Scaled(const ZGXVector& v, float k) {
    return {v.x * k, v.Y * k, v.Z * k};
}

void AddFace(meshedit::Mesh& mesh, std::span<const ZGXVector> corners) {
    com::Ref<meshedit::Face> face;
    mesh.CreateFace(face);
    for (const auto& c : corners) face->AddPoint(c.x, c.Y, c.Z);
}

// Fills x, y and z with S + 1 samples, one for each ring. Curve types other than 0 and 2 fall to
// the N-spline, the only one of the three that is handed Closed, Linear, Timed and KeyTimes.
void SamplePath(meshedit::SceneGraph& sg, const SweepArguments& a, int32_t pathCount, int32_t S,
                std::vector<float>& x, std::vector<float>& y, std::vector<float>& z) {
    x.assign(size_t(S) + 1, 0), y.assign(size_t(S) + 1, 0), z.assign(size_t(S) + 1, 0);
    if (a.CurveType == 0) {
        clsMeshCreationBezier::SampleBezierCurve(pathCount, a.PathX, a.PathY, a.PathZ, S + 1, x, y,
                                                 z);
    } else if (a.CurveType == 2) {
        const std::vector<float> weights(static_cast<size_t>(pathCount), 1.0f);
        modBSpline::EvaluateRationalBSpline(pathCount, a.PathX, a.PathY, a.PathZ, weights, S + 1, x,
                                            y, z);
    } else {
        modNSpline::EvaluateNSpline(sg.Engine(), pathCount, a.PathX, a.PathY, a.PathZ, S + 1, x, y,
                                    z, a.Closed, a.Linear, a.Timed, a.KeyTimes);
    }
}

}  // namespace

// Rotates the points about the origin by the angle between their polygon normal and Direction,
// round the axis at right angles to both. Direction must have unit length, or the arc cosine of
// the dot product is not that angle.
void RotatePolygonToDirection(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points,
                              std::vector<ZGXVector>& Result, const ZGXVector& Direction) {
    meshedit::Step(kSource, [&] {
        const auto n = modNormal::GetPolygonNormal(SceneGraph, Points);
        const auto theta =
            float(ZintraSG::modMath::ArcCos(double(SceneGraph.VectorDotProduct(Direction, n))));
        ZGXVector axis;
        SceneGraph.VectorCrossProduct(axis, n, Direction);
        SceneGraph.VectorNormalize(axis);
        std::vector<ZGXVector> out(Points.size());
        for (size_t i = 0; i < Points.size(); ++i) {
            // The length is taken before the rotation and multiplied back after it, which keeps
            // the polygon's size only as long as VectorRotate hands back unit vectors.
            const float length = SceneGraph.VectorModulus(Points[i]);
            SceneGraph.VectorRotate(out[i], Points[i], axis, theta);
            SceneGraph.VectorScale(out[i], out[i], length);
        }
        Result = std::move(out);
    });
}

void OrientRing(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Ring,
                const ZGXVector& Sample, const ZGXVector& Previous, float StepScale,
                std::vector<ZGXVector>& Result, ZGXVector& Normal) {
    meshedit::Step(kSource, [&] {
        auto d = meshedit::Sub(Sample, Previous);
        SceneGraph.VectorNormalize(d);
        std::vector<ZGXVector> scaled(Ring.size());
        for (size_t i = 0; i < Ring.size(); ++i) scaled[i] = Scaled(Ring[i], StepScale);
        RotatePolygonToDirection(SceneGraph, scaled, Result, d);
        Normal = modNormal::GetPolygonNormal(SceneGraph, Result);
    });
}

com::Ref<meshedit::Mesh> CreateSweepObject(meshedit::SceneGraph& SceneGraph,
                                           const SweepArguments& a) {
    return meshedit::Step(kSource, [&] {
        const int32_t S = a.Segments;
        if (S < 1 || a.ProfileX.empty() || a.ProfileY.size() < a.ProfileX.size() ||
            a.ProfileZ.size() < a.ProfileX.size())
            com::Raise(com::err::InvalidProcedureCall, kSource);
        const size_t U = a.ProfileX.size() - 1;
        // From ring 0 to ring S the size changes by S equal factors that multiply to EndScale:
        // with EndScale 0.25 and S = 2 each step is 0.5.
        double k = std::pow(double(a.EndScale), 1.0 / S);
        // The negated test also catches NaN, which pow gives for a negative EndScale and a
        // fractional exponent; a plain k < 0.01 would let it through.
        if (!(k >= 0.01)) k = 0.01;
        const auto stepScale = float(k);

        auto mesh = SceneGraph.CreateObject();
        const auto reserve = int32_t(U) * S;
        mesh->ReserveSpace(reserve, reserve, reserve);

        std::vector<ZGXVector> profile(U + 1);
        for (size_t i = 0; i <= U; ++i) profile[i] = {a.ProfileX[i], a.ProfileY[i], a.ProfileZ[i]};
        const auto pathCount = int32_t(a.PathX.size());
        const bool hasPath = pathCount > 1;

        std::vector<float> sx, sy, sz;
        // Sized up front, so the reference to the previous ring stays valid while the next one is
        // written.
        std::vector<std::vector<ZGXVector>> rings(size_t(S) + 1);
        std::vector<ZGXVector> ringNormals(static_cast<size_t>(S) + 1);
        auto sample = [&](int32_t j) {
            return ZGXVector{sx[size_t(j)], sy[size_t(j)], sz[size_t(j)]};
        };
        if (hasPath) {
            SamplePath(SceneGraph, a, pathCount, S, sx, sy, sz);
            const auto n0 = modNormal::GetPolygonNormal(SceneGraph, profile);
            for (int32_t j = 0; j <= S; ++j) {
                const auto c = sample(j);
                // Only the direction from q to c matters. Ring 0 has no earlier sample, so q is
                // set behind c by the profile's normal or by the first path step: samples (0,0,0)
                // and (0,0,2) put it at (0,0,-2).
                const auto q = j > 0 ? sample(j - 1)
                               : a.StartAlongProfileNormal
                                   ? meshedit::Sub(c, n0)
                                   : meshedit::Sub(c, meshedit::Sub(sample(1), sample(0)));
                const auto& working = j > 0 ? rings[size_t(j) - 1] : profile;
                // Two points span no plane and so have no normal to turn; such a profile is copied
                // to each sample unturned and unscaled.
                if (U > 1)
                    OrientRing(SceneGraph, working, c, q, stepScale, rings[size_t(j)],
                               ringNormals[size_t(j)]);
                else
                    rings[size_t(j)] = profile;
            }
        }

        const ZGXVector twistAxis{a.TwistAxisX, a.TwistAxisY, a.TwistAxisZ};
        const bool givenAxis = !IsZero(twistAxis);
        std::vector<ZGXVector> surface;
        surface.reserve((U + 1) * size_t(S + 1));
        // Points run along the path first: point i of ring j lands at i * (S + 1) + j, so with S =
        // 4 point 2 of ring 1 is entry 11. GenerateGridFaces gets its sizes in the same order.
        for (size_t i = 0; i <= U; ++i)
            for (int32_t j = 0; j <= S; ++j) {
                const ZGXVector axis = givenAxis  ? twistAxis
                                       : !hasPath ? ZGXVector{0, 0, 1}
                                                  : ringNormals[size_t(j)];
                auto p = hasPath ? rings[size_t(j)][i] : profile[i];
                // Must come before the path position is added, as it turns round the origin.
                // Without a path it alone sets the rings apart: Turns 1 with S = 4 moves each ring
                // a quarter turn on.
                if (a.Turns != 0) modVector::TwistVector(SceneGraph, p, p, j, S, axis, a.Turns);
                if (hasPath) p = meshedit::Add(p, sample(j));
                surface.push_back(p);
            }
        modGenerateSurfaceFaces::GenerateGridFaces(*mesh, surface, S + 1, int32_t(U) + 1, a.Flip,
                                                   a.Wrap, a.Merge);

        const bool closed = profile.front().x == profile.back().x &&
                            profile.front().Y == profile.back().Y &&
                            profile.front().Z == profile.back().Z;
        if (a.Caps && closed && hasPath && U >= 1) {
            const ZGXVector endAxis = givenAxis ? twistAxis : ringNormals[size_t(S)];
            // A closed profile repeats its first point at the end, so a cap takes only U corners:
            // a square given as 5 points yields 4.
            std::vector<ZGXVector> start(U), end(U);
            for (size_t i = 0; i < U; ++i) {
                start[i] = meshedit::Add(rings[0][i], sample(0));
                auto e = rings[size_t(S)][i];
                // Step S of S is the whole twist, as in the last grid ring. The start cap needs
                // none, since its angle is 0.
                if (a.Turns != 0) modVector::TwistVector(SceneGraph, e, e, S, S, endAxis, a.Turns);
                end[i] = meshedit::Add(e, sample(S));
            }
            // Flip 1 keeps the start in profile order and reverses the end.
            if (a.Flip == 1)
                std::reverse(end.begin(), end.end());
            else
                std::reverse(start.begin(), start.end());
            // One test serves both caps: the end is the start turned and evenly scaled, which does
            // not change whether it is convex.
            if (ModConvexity::IsPolygonConvex(SceneGraph, start, false)) {
                AddFace(*mesh, start);
                AddFace(*mesh, end);
            } else {
                TriangulatePolygon(SceneGraph, start, *mesh);
                TriangulatePolygon(SceneGraph, end, *mesh);
            }
        }
        if (a.Crease && mesh->GetFaceCount() > 1) mesh->CreaseApproximate();
        return mesh;
    });
}

// Clips corners off the outline until three are left. A corner is cut when its triangle faces the
// way the polygon does and holds no other corner; one that bends inwards faces the other way and
// has to wait. Fewer than 3 points add nothing.
void TriangulatePolygon(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points,
                        meshedit::Mesh& Mesh) {
    meshedit::Step(kSource, [&] {
        if (Points.size() < 3) return;
        const auto box = modBounding::GetBoundingBox(Points);
        const ZGXVector c{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                          (box.Min.Z + box.Max.Z) / 2};
        std::vector<ZGXVector> w(Points.size());
        for (size_t i = 0; i < Points.size(); ++i) w[i] = meshedit::Sub(Points[i], c);
        const auto n = modNormal::GetPolygonNormal(SceneGraph, w);
        auto addCorners = [&](std::span<const ZGXVector> corners) {
            std::vector<ZGXVector> back(corners.size());
            for (size_t i = 0; i < corners.size(); ++i) back[i] = meshedit::Add(corners[i], c);
            AddFace(Mesh, back);
        };

        // A pass that cuts nothing switches to the looser collinear test and tries again; once
        // that is on, an idle pass ends the loop.
        bool restart = true, relaxed = false;
        while (w.size() > 3 && restart) {
            restart = false;
            size_t i = 0;
            while (i < w.size() && w.size() > 3) {
                const size_t prev = i == 0 ? w.size() - 1 : i - 1,
                             next = i + 1 == w.size() ? 0 : i + 1;
                const ZGXVector t[3] = {w[prev], w[i], w[next]};
                const auto nt = modNormal::GetTriangleNormal(SceneGraph, t);
                const bool degenerate = modVector::VectorEquals(t[0], t[2]);
                const bool collinear = relaxed ? modColinear::IsNearlyColinear(SceneGraph, t)
                                               : modColinear::IsColinear(SceneGraph, t);
                const bool turnsAlong = std::fabs(nt.x - n.x) < 0.001f &&
                                        std::fabs(nt.Y - n.Y) < 0.001f &&
                                        std::fabs(nt.Z - n.Z) < 0.001f;
                bool cut = false;
                if (turnsAlong || collinear || degenerate) {
                    bool blocked = false;
                    for (size_t k = 0; k < w.size() && !blocked; ++k)
                        if (k != prev && k != i && k != next)
                            blocked = modFace::IsPointInPolygon(SceneGraph, t, w[k], true);
                    // Flat corners are cut even when blocked, since their triangle covers little
                    // or no area. It is still added as a face, so the corner is not lost from the
                    // mesh.
                    cut = !blocked || collinear || degenerate;
                }
                if (cut) {
                    addCorners(t);
                    // The next corner moves into place i, so i is not advanced after a cut.
                    w.erase(w.begin() + std::ptrdiff_t(i));
                    restart = true;
                } else {
                    ++i;
                }
            }
            if (!restart && !relaxed) relaxed = restart = true;
        }
        // Normally the last triangle; if no further corner could be cut, all that remain become
        // one larger face.
        if (w.size() >= 3) addCorners(w);
    });
}

}  // namespace modSweep
