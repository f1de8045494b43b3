/*
 * Moves listed mesh points about their centroid: ScaleFace by a distance along the line from the
 * centroid, ScaleFaceNew by a factor per axis. Both read the centroid and a point array indexed by
 * mesh vertex number, change entries of that array, and write the whole array back as the last
 * step, so an error raised earlier leaves the mesh as it was. An entry listed twice is moved
 * twice, the second time from where the first move left it.
 */
#include "plugscalevertices/ScaleVertices.h"

#include <plugshift/RotateFace.h>

#include <cmath>

namespace plugscalevertices {

namespace {

using meshedit::ZGXVector;

const std::string kSource = "Scale";
constexpr float kPi = 3.141593f;

int Sign(float v) {
    return (v > 0) - (v < 0);
}

// Returns the centroid and fills points. The face numbers have to be checked in this call: with
// several faces listed, ScaleFaceNew never reads them again.
ZGXVector ReadPoints(meshedit::Mesh& mesh, const std::vector<int32_t>& faces,
                     const std::vector<int32_t>& vertices, std::vector<ZGXVector>& points) {
    return meshedit::Step(kSource,
                          [&] { return plugshift::ListedCentroid(mesh, faces, vertices, points); });
}

void WritePoints(meshedit::Mesh& mesh, const std::vector<ZGXVector>& points) {
    plugmesh::Changing(kSource, [&] { mesh.SetPoints(0, int32_t(points.size()), points); });
}

// Q on one axis, measured from the centroid: unless it keeps at least half
// the interval and the side the vertex came from, it stops at half the
// interval on that side (on the centroid's plane when it started there).
float Clamp(float q, float from, float interval) {
    // With an interval of 0.2, q = 2 from -1 has changed sides and becomes -0.1, while q = -2 from
    // -1 is kept.
    const float half = interval / 2;
    if (std::fabs(q) >= half && Sign(q) == Sign(from)) return q;
    return float(Sign(from)) * interval / 2;
}

}  // namespace

void ScaleFace(meshedit::Mesh& Mesh, const std::vector<int32_t>& Vertices, float Distance,
               float SnapInterval) {
    std::vector<ZGXVector> points;
    const ZGXVector c = ReadPoints(Mesh, {}, Vertices, points);
    const float half = SnapInterval / 2;
    // Works on a copy of the points: run once, never again on "resume".
    plugmesh::Changing(kSource, [&] {
        for (int32_t v : Vertices) {
            auto& p = points[size_t(v)];
            const ZGXVector d{p.x - c.x, p.Y - c.Y, p.Z - c.Z};
            const float length = std::sqrt(d.x * d.x + d.Y * d.Y + d.Z * d.Z);
            // A vertex on the centroid has no direction to move in.
            if (length == 0) continue;
            const ZGXVector u{d.x / length, d.Y / length, d.Z / length};
            ZGXVector m{u.x * Distance, u.Y * Distance, u.Z * Distance};
            const ZGXVector n{p.x + m.x - c.x, p.Y + m.Y - c.Y, p.Z + m.Z - c.Z};
            // The signs catch a point pushed through the centroid, which the length alone would
            // miss. With an interval of 0, half is 0 and the signs alone decide.
            const bool stands = std::sqrt(n.x * n.x + n.Y * n.Y + n.Z * n.Z) >= half &&
                                Sign(n.x) == Sign(u.x) && Sign(n.Y) == Sign(u.Y) &&
                                Sign(n.Z) == Sign(u.Z);
            if (!stands) {
                // Shrinks or stretches the offset to length half: d.x = -2 with an interval of 1
                // gives k = 0.25 and m.x = 1.5, so the point ends at -0.5. Without an interval k
                // is 0 and it lands on the centroid.
                const float k = half / length;
                m = {d.x * k - d.x, d.Y * k - d.Y, d.Z * k - d.Z};
            }
            p = {p.x + m.x, p.Y + m.Y, p.Z + m.Z};
        }
    });
    WritePoints(Mesh, points);
}

void ScaleFaceNew(ZintraSG::ZintraSceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                  const std::vector<int32_t>& Faces, const std::vector<int32_t>& Vertices,
                  float FactorX, float FactorY, float FactorZ, float SnapInterval, bool LockX,
                  bool LockY, bool LockZ) {
    std::vector<ZGXVector> points;
    const ZGXVector c = ReadPoints(Mesh, Faces, Vertices, points);
    // Factors arrive less one: 0 leaves an axis alone, -1 flattens it onto the centroid, -3
    // mirrors it at double size.
    const float scale[3] = {FactorX + 1, FactorY + 1, FactorZ + 1};
    const bool lock[3] = {LockX, LockY, LockZ};
    // Locks act on mesh coordinates, so in the single-face case this must follow the transform out
    // of the face's frame, and it must run before p is overwritten.
    auto finish = [&](ZGXVector& w, const ZGXVector& p) {
        if (lock[0]) w.x = p.x;
        if (lock[1]) w.Y = p.Y;
        if (lock[2]) w.Z = p.Z;
    };
    plugmesh::Changing(kSource, [&] {
        if (Faces.size() == 1) {
            // The face's frame: origin at the centroid, Z along the normal,
            // Y towards the middle of its first side or square to it.
            com::Ref<meshedit::Face> face;
            Mesh.GetFace(Faces[0], face);
            ZGXVector N, P0, P1, unused;
            face->GetNormal(N);
            face->GetPoint(0, P0, unused);
            face->GetPoint(1, P1, unused);
            ZGXVector E{((P0.x - c.x) + (P1.x - c.x)) / 2, ((P0.Y - c.Y) + (P1.Y - c.Y)) / 2,
                        ((P0.Z - c.Z) + (P1.Z - c.Z)) / 2};
            SceneGraph.VectorNormalize(N);
            SceneGraph.VectorNormalize(E);
            ZGXVector up = E;
            // E serves as the frame's Y unless its X part is the larger; then its quarter turn
            // about N does. E (1, 0, 0) with N (0, 0, 1) gives an up along the mesh's Y axis.
            if (!(std::fabs(E.Y) >= std::fabs(E.x))) SceneGraph.VectorRotate(up, N, E, kPi / 2);
            auto root = SceneGraph.CreateGroup(com::Nothing);
            auto frame = SceneGraph.CreateGroup(root);
            frame->SetPosition(root, c.x, c.Y, c.Z);
            frame->SetOrientation(root, N.x, N.Y, N.Z, up.x, up.Y, up.Z);
            for (int32_t v : Vertices) {
                auto& p = points[size_t(v)];
                ZGXVector L;
                frame->InverseTransform(L, p);
                float q[3] = {L.x * scale[0], L.Y * scale[1], L.Z * scale[2]};
                const float l[3] = {L.x, L.Y, L.Z};
                // Clamp may not run without an interval: it would stop a mirrored point at the
                // centroid instead of letting it cross.
                if (SnapInterval != 0)
                    for (int k = 0; k < 3; ++k) q[k] = Clamp(q[k], l[k], SnapInterval);
                ZGXVector w;
                frame->Transform(w, ZGXVector{q[0], q[1], q[2]});
                finish(w, p);
                p = w;
            }
            root->DeleteChild(frame);
            // Leaves only the lambda; WritePoints below still runs.
            return;
        }
        const float centre[3] = {c.x, c.Y, c.Z};
        for (int32_t v : Vertices) {
            auto& p = points[size_t(v)];
            const float from[3] = {p.x - c.x, p.Y - c.Y, p.Z - c.Z};
            float q[3];
            for (int k = 0; k < 3; ++k) {
                float offset = from[k] * scale[k];
                if (SnapInterval != 0) offset = Clamp(offset, from[k], SnapInterval);
                q[k] = offset + centre[k];
            }
            ZGXVector w{q[0], q[1], q[2]};
            finish(w, p);
            p = w;
        }
    });
    WritePoints(Mesh, points);
}

}  // namespace plugscalevertices
