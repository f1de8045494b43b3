// ScaleTwo: scales the selection along the layer's edit axes by factors or
// to sizes, or slides a face region along its edges; the layer takes scale
// drags, turns of the edit axes and edits in the "Scale Options" dialog.
#include <transform/EditAxes.h>
#include "plugscale/ObjectRotateOnly.h"
#include "plugscale/ScaleOptions.h"

#include <transform/modOperationOrient.h>
#include <transform/modScale.h>

namespace {

using namespace plugframe;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;
using ZintraSG::ZGXModifyUpdate;

// Rotate is listed here for the operation as a whole; ObjectRotateOnly narrows it to object
// selections when the host asks.
const OperationRow kRow{
    "ScaleTwo",
    "Scale",
    "Scale Selection",
    ZintraSG::ZGXOperationDeform,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectPoint,
          ZintraSG::ZGXSelectEdge}),
    Bits({ZintraSG::ZGXModifyReapply, ZGXModifyUpdate, ZGXModifyScale, ZGXModifyRotate}),
    false,
    200,
    true,
    kAuthor};

// One dialog object, built on first use, serves both the stored options and the editing of a
// layer. Its fields carry over between uses, which is why AskScale sets them all before showing
// it.
plugscale::frmOptionsScale& Dialog() {
    static plugscale::frmOptionsScale dialog("ScaleTwo");
    return dialog;
}

class ScaleTwo : public PluginOperation {
public:
    ScaleTwo() : PluginOperation(kRow, plugscale::kScalePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // Edits the defaults that a later Create reads; layers that already exist keep their own
    // arrays.
    void DoShowOptions(int32_t) override { plugscale::EditScaleOptions(Dialog()); }

    // First adjusts the layer's arrays for the requested operation, then applies the scale in
    // every case, also for Reapply and after a cancelled Update. In DataSingles, 0 to 2 are the
    // amounts, then come SnapToObject and SnapToVertex. In DataLongs, 0 is the type, 1 the snap
    // flag and 5 the slide flag.
    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        auto& dl = a.DataLongs;
        Step([&] {
            if (a.Operation == ZGXModifyScale) {
                Need(a.OperationData.size() >= 3 && ds.size() >= 3);
                float f[3];
                for (int i = 0; i < 3; ++i) {
                    // The factor is twice the drag plus 1: 0.5 doubles the amount, 0 keeps it, and
                    // -1 gives -1, which is raised to 0.0001.
                    f[i] = a.OperationData[size_t(i)] + a.OperationData[size_t(i)] + 1;
                    // Written as a negated comparison so that NaN, which fails every comparison,
                    // is replaced too.
                    if (!(f[i] >= 0.0001f)) f[i] = 0.0001f;
                }
                for (int i = 0; i < 3; ++i) ds[size_t(i)] *= f[i];
            } else if (a.Operation == ZGXModifyRotate &&
                       a.CoordinateMode != ZintraSG::ZGXCoordinateObject) {
                Need(a.OperationData.size() >= 3 && a.EditCoordinateData.size() >= 21);
                // Turns the axes in EditCoordinateData itself, so the frame and the scale below
                // already use the new directions in this same call.
                transform::TurnEditAxes(*FileScene(), a.EditCoordinateData, a.OperationData);
            }
        });
        if (a.Operation == ZGXModifyCreate) {
            int32_t type = 0;
            meshedit::ZGXVector amount;
            Step([&] { plugscale::LoadScaleOptions(ClassName(), type, amount); });
            ds = {amount.x, amount.Y, amount.Z, a.SnapToObject, a.SnapToVertex};
            // Whole objects are not snapped, whatever the snap mode says.
            const bool snap = a.SnapToMode != ZintraSG::ZGXSnapToNever &&
                              a.SelectionType != ZintraSG::ZGXSelectObject;
            dl = {type, snap ? 1 : 0, 0, 0, 0, 0};
        } else if (a.Operation == ZGXModifyUpdate) {
            Step([&] { Need(ds.size() >= 3 && !dl.empty()); });
            int32_t type = dl[0];
            meshedit::ZGXVector amount{ds[0], ds[1], ds[2]};
            if (plugscale::AskScale(Dialog(), type, amount)) {
                ds[0] = amount.x, ds[1] = amount.Y, ds[2] = amount.Z;
                dl[0] = type;
            }
        }
        Step([&] {
            // Checked after Create and Update because Create fills the arrays. Five longs are
            // enough here; the sixth is optional.
            Need(ds.size() >= 5 && dl.size() >= 5);
            if (!a.Object || !a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, "");
        });
        auto& frame = *a.ObjectFrame;
        modOperationOrient::OrientedFrame oriented(frame, a.EditCoordinateData);
        // The length is tested first, so a layer with five longs scales and entry 5 is not read.
        const bool slide = dl.size() == 6 && dl[5] != 0;
        Change([&] {
            const auto scale =
                slide ? modScale::SlideSelectionAlongEdges : modScale::ScaleSelection;
            // The amounts can come back changed: a "Scale To" target of 0 returns as 1 and stays
            // in the layer. Both functions must keep the same signature, since one pointer stands
            // for either.
            scale(*a.Object, frame, a.SelectionType, a.SelectionDataLongs, dl[0], a.CoordinateMode,
                  a.EditCoordinateData, ds[0], ds[1], ds[2], dl[2], dl[3], dl[4], dl[1], ds[4],
                  false);
        });
        oriented.Restore();
    }
};

}  // namespace

// Registers the class inside the ObjectRotateOnly wrapper, so the host talks to the wrapper and
// not to ScaleTwo directly.
ZINTRA_SCALE_OPERATION_CLASS(ScaleTwo)
