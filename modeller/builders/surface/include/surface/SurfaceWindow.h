// What the surface builder's model asks of its window: drawing the views,
// releasing their active item, the toolbar toggles, the quality, curve type
// and surface size controls, the active item and the window's flags and
// menus. The window implements it; tests fake it.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>

namespace surface {

// The enabled items of the context menu that ShowContextMenu pops up.
struct ContextMenu {
    bool controlPoint = false;  // mnuControlPoint, else mnuSurface
    bool lookAt = false;
    bool lookAtScene = true;
    bool deleteItem = false;  // mnuSurfaceDelete
    bool ungroup = false;     // mnuControlPointUngroup
};

// Planes of the view images, in load order.
enum class ViewImage { Top, Side, Front };

class SurfaceWindow {
public:
    virtual ~SurfaceWindow() = default;

    virtual void RenderViews(bool flag) = 0;
    virtual void pReleaseActive() = 0;
    // tbFileEdit toggles by key ("Handles", "Color", "RenderSolid",
    // "RenderTranslucent", "RenderWireframe", "RenderHide", "RenderCage",
    // "TopView", "SideView", "FrontView"). Pressing a render toggle raises
    // the other three.
    virtual bool ButtonDown(const std::string& key) = 0;
    virtual void SetButtonDown(const std::string& key, bool down) = 0;
    // sldQuality, 1 to 10.
    virtual int32_t Quality() = 0;
    virtual void SetQuality(int32_t value) = 0;
    // cboCurveType's list index.
    virtual void SetCurveTypeIndex(int32_t index) = 0;
    // txtSurfaceSize.
    virtual std::string SurfaceSizeText() = 0;
    virtual void SetSurfaceSizeText(const std::string& text) = 0;
    // The 3D view's snap interval.
    virtual float SnapInterval() = 0;

    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() = 0;
    virtual com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() = 0;

    // blnObjectChanged: Save follows it.
    virtual void SetObjectChanged(bool changed) = 0;
    virtual void SetUndoCommands(bool canUndo, bool canRedo) = 0;

    // A loaded view image: its button shows whether a name is set and its
    // views' planes take the picture at interval 5.0.
    virtual void ShowViewImage(ViewImage plane, const std::string& name) = 0;
    // The views show `scene` and frame it.
    virtual void ShowScene(const com::Ref<ZintraSG::ZintraGroup2>& scene) = 0;
    virtual void SetSceneOrigin(float x, float y, float z) = 0;
    virtual void RefreshBoundingBox(bool fast) = 0;
    virtual void PopupMenu(const ContextMenu& menu) = 0;
};

}  // namespace surface
