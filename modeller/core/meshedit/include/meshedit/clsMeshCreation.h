// Meshes from curve data for the surface and text builders: a control-point
// surface of any curve type, and the faces filling a planar outline. Each
// instance makes its meshes through a scene graph of its own, created on the
// first call. Errors follow the module convention with the source
// "clsMeshCreation".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <geometry/clsMeshCreationBezier.h>

#include <span>

class clsMeshCreation : public clsMeshCreationBezier {
public:
    // Faces filling the outline through points 0 .. X.size() - 2: the last
    // element of X is not part of it.
    com::Ref<meshedit::Mesh> CreateOutlineFaces(std::span<const float> X, std::span<const float> Y,
                                                std::span<const float> Z);

    // The surface of a RowCount x ColumnCount control grid (row r of column
    // c at c x RowCount + r) sampled (RowCount - 1) x Quality + 1 times down
    // the columns and (ColumnCount - 1) x Quality + 1 times across, one quad
    // per sampled cell, normals creased at CreaseAngle (radians). CurveType 0
    // is Bezier, 2 NURBS (Weights read), anything else N-spline.
    com::Ref<meshedit::Mesh> CreateSurfaceMesh(int32_t RowCount, int32_t ColumnCount,
                                               std::span<const float> X, std::span<const float> Y,
                                               std::span<const float> Z,
                                               std::span<const float> Weights, float Quality,
                                               int32_t Flip, int32_t CurveType, float CreaseAngle);

    // The number of samples of a line of Count control points.
    static int32_t SampleCount(int32_t Count, float Quality);

    // The instance's scene graph; nothing until the first mesh is made.
    const com::Ref<meshedit::SceneGraph>& SceneGraph() const { return sceneGraph_; }

private:
    meshedit::SceneGraph& OwnSceneGraph();
    // One line of n control points into m samples by the curve type.
    void SampleLine(int32_t curveType, int32_t n, std::span<const float> x,
                    std::span<const float> y, std::span<const float> z, std::span<const float> w,
                    int32_t m, std::span<float> ox, std::span<float> oy, std::span<float> oz);

    com::Ref<meshedit::SceneGraph> sceneGraph_;
};
