// Equalize: the affected points take the mean of their coordinates on one
// scene axis, as the object was turned when the layer was made. The axis is
// the user's option on Create and the layer's afterwards; Update edits it.
#include "plugequalize/modEqualize.h"

#include <plugframe/OptionKit.h>
#include <plugframe/SelectionRecord.h>

#include <transform/modOperationOrient.h>

namespace {

using namespace plugframe;

const OperationRow kRow{"Equalize",
                        "Equalize",
                        "Equalize Selection",
                        ZintraSG::ZGXOperationDeform,
                        Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace,
                              ZintraSG::ZGXSelectPoint, ZintraSG::ZGXSelectEdge}),
                        Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}),
                        false,
                        100,
                        true,
                        kAuthor};

// Built on first use and shared by all instances. AskAxis sets both of its fields before each
// showing, so no earlier answer carries over.
plugequalize::frmOptionsEqualize& Dialog() {
    static plugequalize::frmOptionsEqualize dialog;
    return dialog;
}

class Equalize : public PluginOperation {
public:
    Equalize() : PluginOperation(kRow, plugequalize::kEqualizePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // The stored axis is only the dialog's starting value; Cancel leaves the setting as it was.
    void DoShowOptions(int32_t) override {
        int32_t axis = 0;
        Step([&] { axis = plugequalize::LoadEqualizeOptions(); });
        if (plugequalize::AskAxis(Dialog(), axis)) SaveLong(ClassName(), "Orientation", axis);
    }

    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        auto& dl = a.DataLongs;
        // Brings the array to exactly six values, the ones OrientedFrame works on from index 0:
        // shorter arrays are filled with zeros, longer ones cut.
        ds.resize(6, 0);
        int32_t axis = 0;
        // Create ignores DataLongs and takes the user's option. Every other operation needs the
        // layer's own axis in DataLongs(0), and an empty array is an error.
        Step([&] {
            if (a.Operation == ZintraSG::ZGXModifyCreate) {
                axis = plugequalize::LoadEqualizeOptions();
                return;
            }
            if (dl.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
            axis = dl[0];
        });
        // The dialog opens for Update alone. After Cancel the call goes on and equalizes along the
        // old axis.
        if (a.Operation == ZintraSG::ZGXModifyUpdate && plugequalize::AskAxis(Dialog(), axis))
            dl[0] = axis;
        meshedit::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
        // The frame has to be oriented before the change, since the mean is taken in scene
        // coordinates of the frame as it stands then.
        modOperationOrient::OrientedFrame oriented(*a.ObjectFrame, a.Operation, ds, 0);
        Change([&] {
            plugequalize::EqualizeSelection(object, *a.ObjectFrame, a.SelectionType,
                                            a.SelectionDataLongs, axis);
        });
        oriented.Restore();
        // Leaves the axis as the single entry, so a layer made by Create keeps it when the user's
        // option changes later.
        dl = {axis};
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Equalize)
