// What the material plug-ins share: the Material operation that Material
// and MaterialClassic both are, told apart by whether a rebuilt face
// selection drops unused points, and the drags of a material layer.
#pragma once

#include <plugframe/PluginOperation.h>
#include <plugmesh/modMaterialApply.h>

namespace plugmaterial {

// The button face of the material plug-ins: a paint pot pouring.
extern const plugframe::PixelArt kPaintPotPicture;

// The "Apply Material" operation of the palette's material buttons.
class MaterialOperation : public plugframe::PluginOperation {
protected:
    // keepAllPoints: a rebuilt face selection keeps every former point,
    // whatever the mode, so older layers re-apply as they were made.
    MaterialOperation(const plugframe::OperationRow& row, bool keepAllPoints)
        : PluginOperation(row, kPaintPotPicture), keepAllPoints_(keepAllPoints) {}
    void DoModify(plugframe::ModifyArgs& args) override;

private:
    bool keepAllPoints_;
};

// Move, scale and rotate of a material layer's crop and orientation.
void AdjustMaterialLayer(plugframe::ModifyArgs& a, meshedit::SceneGraph& sg);

}  // namespace plugmaterial
