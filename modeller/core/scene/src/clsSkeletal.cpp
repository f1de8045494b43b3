/*
 * Decides which points of a skin mesh a bone affects and with what weight, and keeps the answer in
 * three parallel lists: point index, position in the bone group's coordinates, and weight.
 * CalculateAffectedVertices fills them by bringing the skin's points into those coordinates and
 * passing them through BoneAffects; SetAffectedVertices fills them from given values.
 * CalculateLayerVertexPositions adds a second position list for the same indices, so it has to run
 * after them. The relaxed pose is the bone group's placement relative to its parent.
 */
#include "scene/clsSkeletal.h"

#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <util/ErrorTrap.h>

#include <algorithm>
#include <cmath>

namespace scene {
namespace {

using ZintraSG::ZGXVector;

constexpr const char* kSource = "clsSkeletal";

// Squares in double, because a coordinate of 1e20 squares to 1e40, more than a float can hold.
float Modulus(const ZGXVector& v) {
    return static_cast<float>(std::sqrt(double(v.x) * v.x + double(v.Y) * v.Y + double(v.Z) * v.Z));
}

ZGXVector Minus(const ZGXVector& a, float x, float y, float z) {
    return {a.x - x, a.Y - y, a.Z - z};
}

void CheckEntry(const clsSkeletal& bone, int32_t i) {
    if (i < 0 || i >= bone.AffectedVertexCount())
        com::Raise(9, kSource, "The bone has no affected vertex " + std::to_string(i) + ".");
}

}  // namespace

void clsSkeletal::SetRelaxedPose(const ZGXVector& position, const ZGXVector& dir,
                                 const ZGXVector& up) {
    sngRelaxedPositionX = position.x;
    sngRelaxedPositionY = position.Y;
    sngRelaxedPositionZ = position.Z;
    sngRelaxedOrientationDirX = dir.x;
    sngRelaxedOrientationDirY = dir.Y;
    sngRelaxedOrientationDirZ = dir.Z;
    sngRelaxedOrientationUpX = up.x;
    sngRelaxedOrientationUpY = up.Y;
    sngRelaxedOrientationUpZ = up.Z;
}

void clsSkeletal::PutInRelaxedPose(ZintraSG::ZintraGroup2& group) const {
    auto parent = group.GetParent();
    group.SetPosition(parent, sngRelaxedPositionX, sngRelaxedPositionY, sngRelaxedPositionZ);
    group.SetOrientation(parent, sngRelaxedOrientationDirX, sngRelaxedOrientationDirY,
                         sngRelaxedOrientationDirZ, sngRelaxedOrientationUpX,
                         sngRelaxedOrientationUpY, sngRelaxedOrientationUpZ);
}

int32_t clsSkeletal::AffectedVertexIndex(int32_t i) const {
    CheckEntry(*this, i);
    return lngVertexIndexList[size_t(i)];
}

float clsSkeletal::AffectedVertexWeight(int32_t i) const {
    CheckEntry(*this, i);
    return sngVertexWeightList[size_t(i)];
}

void clsSkeletal::GetAffectedVertices(std::vector<int32_t>& indices,
                                      std::vector<ZGXVector>& positions,
                                      std::vector<float>& weights) const {
    indices = lngVertexIndexList;
    positions = udtVertexPositionList;
    weights = sngVertexWeightList;
}

// Coordinate and weight lists may be longer than indices; their surplus is dropped. A shorter one
// raises before EmptyLists runs, so the old lists survive the error.
void clsSkeletal::SetAffectedVertices(const std::vector<int32_t>& indices,
                                      const std::vector<float>& x, const std::vector<float>& y,
                                      const std::vector<float>& z,
                                      const std::vector<float>& weights) {
    const size_t n = indices.size();
    if (x.size() < n || y.size() < n || z.size() < n || weights.size() < n)
        com::Raise(9, kSource, "The bone's vertex lists are shorter than its index list.");
    EmptyLists();
    lngVertexIndexList = indices;
    udtVertexPositionList.reserve(n);
    for (size_t k = 0; k < n; ++k) udtVertexPositionList.push_back({x[k], y[k], z[k]});
    sngVertexWeightList.assign(weights.begin(), weights.begin() + std::ptrdiff_t(n));
}

// Leaves udtLayerVertexPositionList as it is, so CalculateLayerVertexPositions has to run again
// once the index list has been refilled.
void clsSkeletal::EmptyLists() {
    lngVertexIndexList.clear();
    udtVertexPositionList.clear();
    sngVertexWeightList.clear();
}

// Units in the last place of a bone's length within which a point counts
// as on an end of its region.
constexpr float kEndTolerance = 4;

// Expects p in the bone group's coordinates, where the bone lies along Z from 0 to sngSize.
// Membership is tested first, then the weight follows from p.Z; weight is left untouched when the
// result is false.
bool BoneAffects(const clsSkeletal& bone, const ZGXVector& p, float& weight) {
    const int32_t type = bone.lngType == 0 || bone.lngType == 2 ? bone.lngType : 1;
    const float size = bone.sngSize;
    // The extent stretches the region about the bone's middle. Size 10 and extent 1.5 give zLow =
    // -0.5 * 10 / 2 = -2.5 and zHigh = (15 - 10) / 2 + 10 = 12.5; extent 1 gives 0 and 10.
    const float zLow = -(bone.sngExtent - 1) * size / 2;
    const float zHigh = (bone.sngExtent * size - size) / 2 + size;
    const ZGXVector moved = Minus(p, bone.sngOffsetX, bone.sngOffsetY, bone.sngOffsetZ);
    const ZGXVector a = Minus(moved, 0, 0, zLow);
    const ZGXVector b = Minus(moved, 0, 0, zHigh);
    bool inside = false;
    // Type 0 has a half ball beyond each end, with the origin range and the end range as radii. A
    // point that misses both still gets the frustum test below.
    if (type == 0 && a.Z <= 0 && Modulus(a) <= bone.sngOriginRange) {
        inside = true;
    } else if (type == 0 && b.Z >= 0 && Modulus(b) <= bone.sngEndRange) {
        inside = true;
    } else if (type == 2) {
        // Measures p rather than moved, so the bone's offsets play no part in this type.
        inside = Modulus(p) <= bone.sngOriginRange;
    } else {
        // A region of no length has no frustum: nothing to divide by. A
        // point on an end of the region within a few units in the last
        // place of the bone's length is on it: the way into the bone's
        // coordinates rounds a ring on the end to both sides of it.
        const float slack = kEndTolerance * (std::nextafter(size, INFINITY) - size);
        if (zHigh > zLow && zLow - slack <= moved.Z && moved.Z <= zHigh + slack) {
            // The radius changes linearly between the ends: ranges 2 and 4 give 3 halfway up.
            const double radius =
                double(bone.sngOriginRange) +
                (double(bone.sngEndRange) - bone.sngOriginRange) * a.Z / (double(zHigh) - zLow);
            inside = radius >= std::sqrt(double(moved.x) * moved.x + double(moved.Y) * moved.Y);
        }
        // A second chance for points outside the frustum: a ball whose diameter is
        // sngExtentIrregular percent of the size. Size 10 and a value of 50 give a radius of 10 *
        // 50 / 200 = 2.5.
        if (!inside && bone.sngExtentIrregular > 1) {
            const ZGXVector d = Minus(moved, bone.sngIrregularOffsetX, bone.sngIrregularOffsetY,
                                      bone.sngIrregularOffsetZ);
            inside = double(size) * bone.sngExtentIrregular / 200 > Modulus(d);
        }
    }
    if (!inside) return false;
    const float r0 = type == 0 ? bone.sngOriginRange : 0;
    const float r1 = type == 0 ? bone.sngEndRange : 0;
    // Outside 0..100 the exponent would leave 0..5 and the weights 0..1.
    const float falloff = std::clamp(bone.sngWeight, 0.0f, 100.0f);
    // A sngWeight of 100 gives exponent 0 and so weight 1 throughout; 0 gives exponent 5, the
    // steepest fall.
    const double e = 5.0 - double(falloff) / 20;
    // The offset is added back because p, unlike moved, still contains it, and type 0 reaches
    // further by the radius of its half balls.
    const float zBottom = zLow + bone.sngOffsetZ - r0;
    const float zTop = zHigh + bone.sngOffsetZ + r1;
    double w = 1;
    // Points from 0 to size keep weight 1. With zBottom -2.5, p.Z -1 and sngWeight 60 the exponent
    // is 2 and the weight (1.5 / 2.5)^2 = 0.36. The conditions also keep both divisors away from
    // zero.
    if (p.Z < 0 && p.Z >= zBottom)
        w = std::pow((double(zBottom) - p.Z) / zBottom, e);
    else if (p.Z > size && p.Z < zTop)
        w = std::pow((double(zTop) - p.Z) / (double(zTop) - size), e);
    weight = static_cast<float>(w);
    return true;
}

// The groups' poses at the time of the call decide the result. With lngMeshID 0 the lists end up
// empty and the relaxed pose stays unchanged, even when storeRelaxedPose is set.
void clsSkeletal::CalculateAffectedVertices(clsSceneDataBase& scene, bool storeRelaxedPose) {
    util::Trapped(kSource, [&] {
        EmptyLists();
        if (lngMeshID == 0) return;
        auto skin = scene.colMeshBuilders().Item(MeshKey(lngMeshID));
        auto skinGroup = scene.colFrames().Item(FrameKey(skin->lngFrameID))->rmfFrame;
        auto boneGroup = scene.colFrames().Item(FrameKey(lngFrameID))->rmfFrame;
        auto root = scene.rmfScene();
        int32_t n = skin->rmmbMeshBuilder->GetPointCount();
        if (n > 0) {
            // Copies of the skin's points in the bone group's coordinates:
            // the skin itself is never moved.
            std::vector<ZGXVector> points;
            skin->rmmbMeshBuilder->GetPoints(0, n, points);
            skinGroup->TransformVectors(root, n, points, points);
            boneGroup->InverseTransformVectors(root, n, points, points);
            for (int32_t i = 0; i < n; ++i) {
                float w = 0;
                if (!BoneAffects(*this, points[size_t(i)], w)) continue;
                lngVertexIndexList.push_back(i);
                udtVertexPositionList.push_back(points[size_t(i)]);
                sngVertexWeightList.push_back(w);
            }
        }
        if (storeRelaxedPose) {
            ZGXVector position{}, dir{}, up{};
            auto parent = boneGroup->GetParent();
            boneGroup->GetPosition(parent, position);
            boneGroup->GetOrientation(parent, dir, up);
            SetRelaxedPose(position, dir, up);
        }
    });
}

// The points are indexed like the skin's own and must already be in the scene root's coordinates,
// since the skin group's transform is not applied here.
void clsSkeletal::CalculateLayerVertexPositions(clsSceneDataBase& scene,
                                                const std::vector<ZGXVector>& points) {
    util::Trapped(kSource, [&] {
        // Cleared first and filled last, so an index without a point raises and leaves the list
        // empty; GetLayerAffectedVertices then returns three empty lists.
        udtLayerVertexPositionList.clear();
        if (lngVertexIndexList.empty()) return;
        std::vector<ZGXVector> list;
        list.reserve(lngVertexIndexList.size());
        for (int32_t index : lngVertexIndexList) {
            if (index < 0 || size_t(index) >= points.size())
                com::Raise(9, kSource, "The skin has no point " + std::to_string(index) + ".");
            list.push_back(points[size_t(index)]);
        }
        auto boneGroup = scene.colFrames().Item(FrameKey(lngFrameID))->rmfFrame;
        boneGroup->InverseTransformVectors(scene.rmfScene(), int32_t(list.size()), list, list);
        udtLayerVertexPositionList = std::move(list);
    });
}

void clsSkeletal::GetLayerAffectedVertices(std::vector<int32_t>& indices,
                                           std::vector<ZGXVector>& positions,
                                           std::vector<float>& weights) const {
    indices = lngVertexIndexList;
    positions = udtLayerVertexPositionList;
    weights = sngVertexWeightList;
    // Without a layer pass the positions would not line up with the indices.
    if (positions.size() != indices.size()) {
        indices.clear();
        positions.clear();
        weights.clear();
    }
}

}  // namespace scene
