// The Bend and Taper operations: one class, told apart by the deform type
// its plug-in file gives it. Modify deforms the whole object or the points
// at the places of the selected faces; Create and Update ask the user
// through the deform dialog, Reapply, Scale and Rotate apply the stored
// layer (Scale and Rotate adjusting it first), Move changes nothing.
#pragma once

#include <plugframe/PluginOperation.h>

namespace plugdeform {

class DeformOperation : public plugframe::PluginOperation {
protected:
    DeformOperation(const plugframe::OperationRow& row, const plugframe::PixelArt& picture,
                    int32_t deformType)
        : PluginOperation(row, picture), deformType_(deformType) {}

    void DoModify(plugframe::ModifyArgs& args) override;

private:
    int32_t deformType_;
};

// What both files answer, with the class's own name and texts.
plugframe::OperationRow DeformRow(const char* name, const char* toolTip);

}  // namespace plugdeform
