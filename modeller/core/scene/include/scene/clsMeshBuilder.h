// The in-memory record of one object of the open scene: its scene-graph mesh
// (application data Mesh ID x 100 + 11) and what the modeller keeps beside
// it: the group, shadow, hidden and sub-type flags, the copy of the mesh as
// modelled during animation, the object's layers of the mode last loaded,
// kept point positions and its animation script.
#pragma once

#include "scene/ObjectScript.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

class clsSceneDataBase;
class HierarchyTree;

inline constexpr const char* kMeshBuilderSource = "clsMeshBuilder";

// One mesh's layers of one mode in ascending OrderID, as parallel lists; in
// animating mode the first entry is the pseudo layer "Modelling" (ID -1).
struct LayerList {
    std::vector<int32_t> ids, operandMeshIDs;
    std::vector<std::string> sources;
    std::vector<int32_t> classes, orderIDs;
    std::vector<bool> active;
    std::vector<int32_t> versions, animationStyles, selectionTypes;
};

// The mesh's layers of a mode (0 modelling, 1 animating) in ascending order,
// through the layer listing.
LayerList ListLayers(clsSceneDataBase& scene, int32_t mode, int32_t meshID);
// The list position of the mesh's active layer: Null gives -1 in modelling
// and 0 (the pseudo layer) in animating mode; 0 without a Mesh row.
int32_t GetActiveLayer(clsSceneDataBase& scene, int32_t mode, int32_t meshID);

class clsMeshBuilder : public com::Object {
public:
    ~clsMeshBuilder() override;

    com::Ref<ZintraSG::ZintraObject2> rmmbMeshBuilder;
    com::Ref<ZintraSG::ZintraObject2> rmmbAnimationSource;
    int32_t lngShadowStatus = 0;
    float sngRaytraceIndexofRefraction = 0;
    com::Ref<ZintraSG::ZintraGroup2> rmfShadowFrame;
    bool blnHidden = false;
    int32_t lngFrameID = 0;

    int32_t udtSubType() const { return subType_; }
    // Also shows the sub type as the image of the object's node: 9 skin,
    // 10 limb, 1 otherwise.
    void SetSubType(int32_t subType, HierarchyTree* tree);
    int32_t lngActiveState() const { return activeState_; }
    int32_t lngOperationStateCount() const { return static_cast<int32_t>(layers_.ids.size()); }

    void StorePoints(ZintraSG::ZintraObject2& mesh);
    // Only when the mesh still has as many points as were kept.
    void RestorePoints();
    void LoadLayerList(clsSceneDataBase& scene, int32_t mode);
    // The list as the caller knows it to be stored, without reading it.
    void SetLayerList(int32_t activeState, LayerList layers);
    // Raises 9 for an index outside 0 to lngOperationStateCount - 1.
    void GetLayer(int32_t index, int32_t& id, std::string& source, int32_t& layerClass,
                  bool& active, int32_t& version, int32_t& animationStyle) const;
    // 1 when a bone of the scene is bound to the object, else 0.
    void UpdateSubType(clsSceneDataBase& scene, HierarchyTree* tree);

    // ---- animation script ("AnimateObject") ----
    bool LoadScript(clsSceneDataBase& scene, HierarchyTree* tree, const std::string& text,
                    bool showErrors);
    void RunAnimationScript(clsSceneDataBase& scene, HierarchyTree* tree);
    const std::string& GetScript() const { return script_.Text(); }
    const ObjectScript& Script() const { return script_; }

    void Clear();

private:
    int32_t MeshID() const;
    ScriptSite SiteOf(clsSceneDataBase& scene, HierarchyTree* tree, bool named);

    ObjectScript script_{"AnimateObject", 120000};

    int32_t subType_ = 0;
    int32_t activeState_ = 0;
    LayerList layers_;
    std::vector<ZintraSG::ZGXVector> keptPoints_;
};

}  // namespace scene
