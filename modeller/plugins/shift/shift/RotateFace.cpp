/*
 * Turns the points of a mesh selection about their centroid, around axes taken from the listed
 * faces or from fixed defaults. OwnSelection makes a selection record and its list of affected
 * points; RotateFace then has ListedCentroid check both lists and read the points, builds three
 * axes, turns the listed points in that one array and writes the whole array back. The checks run
 * before the write, so an error they raise leaves the points where they were.
 */
#include "plugshift/RotateFace.h"

#include "plugshift/ShiftOptions.h"

#include <transform/XformCommon.h>

namespace plugshift {

namespace {

using meshedit::ZGXVector;

using plugframe::Need;

// Turns p about the axis through c, keeping its distance to c.
void RotateVertex(ZintraSG::ZintraSceneGraph& sg, ZGXVector& p, const ZGXVector& c,
                  const ZGXVector& axis, float theta) {
    if (theta == 0) return;
    const ZGXVector d{p.x - c.x, p.Y - c.Y, p.Z - c.Z};
    const float r = sg.VectorModulus(d);
    // A point on the centroid has no direction to turn.
    if (r == 0) return;
    ZGXVector u;
    sg.VectorRotate(u, d, axis, theta);
    // The turned vector is stretched by the old distance r, so this counts on VectorRotate handing
    // back a vector of length 1.
    sg.VectorScale(u, u, r);
    p = {u.x + c.x, u.Y + c.Y, u.Z + c.Z};
}

}  // namespace

ZGXVector ListedCentroid(meshedit::Mesh& Mesh, const std::vector<int32_t>& Faces,
                         const std::vector<int32_t>& Vertices, std::vector<ZGXVector>& points) {
    Need(!Vertices.empty());
    int32_t n = Mesh.GetPointCount();
    for (int32_t v : Vertices) Need(v >= 0 && v < n);
    // Read off the builder: a face object per listed face would cost more
    // than the work on a large selection.
    const auto& builder = Mesh.CurrentMeshBuilder();
    const int32_t faceCount = Mesh.GetFaceCount();
    for (int32_t f : Faces) {
        Need(f >= 0 && f < faceCount);
        // RotateFace reads corners 0 and 1 of each listed face as its first side, so a face with
        // fewer has to stop here.
        Need(builder->GetFace(f)->GetVertexCount() >= 2);
    }
    Mesh.GetPoints(0, n, points);
    ZGXVector sum{0, 0, 0};
    for (int32_t v : Vertices) {
        const auto& p = points[size_t(v)];
        sum = {sum.x + p.x, sum.Y + p.Y, sum.Z + p.Z};
    }
    const auto count = float(Vertices.size());
    return {sum.x / count, sum.Y / count, sum.Z / count};
}

ZintraSG::ZGXSelection OwnSelection(meshedit::Mesh& Mesh, int32_t SelectionType,
                                    const std::vector<int32_t>& SelectionData,
                                    std::vector<int32_t>& affected) {
    const std::vector<float> noEditFrame(34, 0);
    auto record = transform::MakeSelection(Mesh, SelectionType, SelectionData,
                                           ZintraSG::ZGXCoordinateStandard, noEditFrame);
    // Only the first AffectedPointsCount entries of the record's list count as affected; anything
    // behind them is not copied.
    affected.assign(record.AffectedPoints.begin(),
                    record.AffectedPoints.begin() + record.AffectedPointsCount);
    return record;
}

void RotateFace(ZintraSG::ZintraSceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                const std::vector<int32_t>& Faces, const std::vector<int32_t>& AffectedVertices,
                float ThetaX, float ThetaY, float ThetaZ) {
    const std::string source = "Shift";
    std::vector<ZGXVector> points;
    ZGXVector centre{0, 0, 0};
    meshedit::Step(source, [&] { centre = ListedCentroid(Mesh, Faces, AffectedVertices, points); });
    ZGXVector normal{0, 0, 1}, direction{1, 0, 0}, third;
    meshedit::Step(source, [&] {
        if (!Faces.empty()) {
            // The sums start at zero so that the defaults do not weigh in, and they are not
            // divided because normalising drops the length anyway. For one square with corners
            // (0,0,0), (2,0,0), (2,2,0), (0,2,0) the centre is (1,1,0) and the first side's middle
            // (1,0,0), so direction becomes (0,-1,0).
            normal = direction = {0, 0, 0};
            for (int32_t f : Faces) {
                com::Ref<meshedit::Face> face;
                Mesh.GetFace(f, face);
                ZGXVector n, p0, p1, unused;
                face->GetNormal(n);
                face->GetPoint(0, p0, unused);
                face->GetPoint(1, p1, unused);
                normal = {normal.x + n.x, normal.Y + n.Y, normal.Z + n.Z};
                direction = {direction.x + ((p0.x + p1.x) / 2 - centre.x),
                             direction.Y + ((p0.Y + p1.Y) / 2 - centre.Y),
                             direction.Z + ((p0.Z + p1.Z) / 2 - centre.Z)};
            }
        }
        SceneGraph.VectorNormalize(normal);
        SceneGraph.VectorNormalize(direction);
        SceneGraph.VectorRotate(third, normal, direction, kPi / 2);
    });
    // Leaving only here means the lists are checked even when there is nothing to turn.
    if (ThetaX == 0 && ThetaY == 0 && ThetaZ == 0) return;
    // The three turns build on each other in the same array entry, while centre and axes keep the
    // values found before any point moved.
    for (int32_t v : AffectedVertices) {
        auto& p = points[size_t(v)];
        RotateVertex(SceneGraph, p, centre, direction, ThetaX);
        RotateVertex(SceneGraph, p, centre, third, ThetaY);
        RotateVertex(SceneGraph, p, centre, normal, ThetaZ);
    }
    plugmesh::Changing(source, [&] { Mesh.SetPoints(0, int32_t(points.size()), points); });
}

}  // namespace plugshift
