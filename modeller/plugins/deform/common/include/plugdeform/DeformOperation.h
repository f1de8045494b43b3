// The Bend and Taper operations: one class, told apart by the deform type
// its plug-in file gives it. Modify deforms the whole object or the points
// at the places of the selected faces; Create and Update ask the user
// through the deform dialog, Reapply, Scale and Rotate apply the stored
// layer (Scale and Rotate adjusting it first), Move changes nothing.
#pragma once

#include <PluginOperation.h>

namespace deform {

class DeformOperation : public zplugframe::PluginOperation {
protected:
    DeformOperation(const zplugframe::OperationRow& row, const zplugframe::PixelArt& picture,
                    int32_t deformType)
        : PluginOperation(row, picture), deformType_(deformType) {}

    void DoModify(zplugframe::ModifyArgs& args) override;

private:
    int32_t deformType_;
};

// What both files answer, with the class's own name and texts.
zplugframe::OperationRow DeformRow(const char* name, const char* toolTip);

}  // namespace deform
