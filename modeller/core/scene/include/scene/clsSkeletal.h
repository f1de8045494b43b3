// A bone of the scene: its display mesh and group, the shape of the region of
// its skin that it moves, the weight falloff, its relaxed pose and the list of
// the skin points it affects. Everything is in the coordinates of the bone's
// group, where the bone runs along z from the origin to sngSize.
#pragma once

#include "scene/KeyedCollection.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

class clsSceneDataBase;

class clsSkeletal : public com::Object {
public:
    com::Ref<ZintraSG::ZintraObject2> rmmbMeshBuilder;
    bool blnHidden = false;
    // 0 rounded cylinder, 1 cylinder, 2 sphere about the origin; any other
    // value counts as 1.
    int32_t lngType = 0;
    float sngSize = 0, sngExtent = 0, sngOriginRange = 0, sngEndRange = 0;
    // The skin object's Mesh ID, 0 when detached; lngOldMeshID holds the
    // value it had before SetlngMeshID last changed it.
    int32_t lngMeshID = 0;
    int32_t lngOldMeshID = 0;
    void SetlngMeshID(int32_t meshID) {
        lngOldMeshID = lngMeshID;
        lngMeshID = meshID;
    }
    float sngWeight = 0;
    float sngOffsetX = 0, sngOffsetY = 0, sngOffsetZ = 0;
    float sngExtentIrregular = 0, sngIrregularOffsetX = 0, sngIrregularOffsetY = 0,
          sngIrregularOffsetZ = 0;
    int32_t lngFrameID = 0;
    // Relative to the parent group: position, z axis, y axis.
    float sngRelaxedPositionX = 0, sngRelaxedPositionY = 0, sngRelaxedPositionZ = 0;
    float sngRelaxedOrientationDirX = 0, sngRelaxedOrientationDirY = 0,
          sngRelaxedOrientationDirZ = 0;
    float sngRelaxedOrientationUpX = 0, sngRelaxedOrientationUpY = 0, sngRelaxedOrientationUpZ = 0;

    void SetRelaxedPose(const ZintraSG::ZGXVector& position, const ZintraSG::ZGXVector& dir,
                        const ZintraSG::ZGXVector& up);
    // The bone's group placed at the relaxed pose, relative to its parent.
    void PutInRelaxedPose(ZintraSG::ZintraGroup2& group) const;

    // ---- the affected-vertex lists: ascending point indices, their
    // positions in the relaxed bone group's coordinates, weights 0..1 ----
    int32_t AffectedVertexCount() const { return static_cast<int32_t>(lngVertexIndexList.size()); }
    int32_t AffectedVertexIndex(int32_t i) const;
    float AffectedVertexWeight(int32_t i) const;
    void GetAffectedVertices(std::vector<int32_t>& indices,
                             std::vector<ZintraSG::ZGXVector>& positions,
                             std::vector<float>& weights) const;
    // Entry k is (indices[k], (x, y, z)[k], weights[k]); the other arrays
    // must be as long as the index array, else it raises 9 and keeps the
    // lists as they were.
    void SetAffectedVertices(const std::vector<int32_t>& indices, const std::vector<float>& x,
                             const std::vector<float>& y, const std::vector<float>& z,
                             const std::vector<float>& weights);
    // The lists found anew from the skin's present points, which are read as
    // copies and never changed; with storeRelaxedPose the bone group's
    // present pose becomes the relaxed pose. A detached bone only empties its
    // lists. A skin or group missing from the scene raises after the lists
    // were emptied.
    void CalculateAffectedVertices(clsSceneDataBase& scene, bool storeRelaxedPose);
    // The affected points taken from `points` (scene coordinates, by point
    // index) into the bone group's present coordinates.
    void CalculateLayerVertexPositions(clsSceneDataBase& scene,
                                       const std::vector<ZintraSG::ZGXVector>& points);
    void GetLayerAffectedVertices(std::vector<int32_t>& indices,
                                  std::vector<ZintraSG::ZGXVector>& positions,
                                  std::vector<float>& weights) const;

    const std::vector<int32_t>& VertexIndexList() const { return lngVertexIndexList; }
    const std::vector<ZintraSG::ZGXVector>& VertexPositionList() const {
        return udtVertexPositionList;
    }
    const std::vector<float>& VertexWeightList() const { return sngVertexWeightList; }

    void Clear() { rmmbMeshBuilder = nullptr; }

private:
    void EmptyLists();

    std::vector<int32_t> lngVertexIndexList;
    std::vector<ZintraSG::ZGXVector> udtVertexPositionList;
    std::vector<float> sngVertexWeightList;
    std::vector<ZintraSG::ZGXVector> udtLayerVertexPositionList;
};

// Whether the point (bone group coordinates) lies in the bone's region and,
// when it does, its weight.
bool BoneAffects(const clsSkeletal& bone, const ZintraSG::ZGXVector& p, float& weight);

// Item answers Nothing for a missing key or position: callers test.
struct clsSkeletalCollection : KeyedCollection<clsSkeletal> {
    clsSkeletalCollection() : KeyedCollection("clsSkeletalCollection", ItemMiss::Nothing) {}
};

}  // namespace scene
