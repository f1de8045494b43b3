// Equalize: the affected points take the mean of their coordinates on one
// scene axis, as the object was turned when the layer was made. The axis is
// the user's option on Create and the layer's afterwards; Update edits it.
#include "modEqualize.h"

#include <OptionKit.h>
#include <SelectionRecord.h>

#include <modOperationOrient.h>

namespace {

using namespace zplugframe;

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

equalizeplug::frmOptionsEqualize& Dialog() {
    static equalizeplug::frmOptionsEqualize dialog;
    return dialog;
}

class Equalize : public PluginOperation {
public:
    Equalize() : PluginOperation(kRow, equalizeplug::kEqualizePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override {
        int32_t axis = 0;
        Step([&] { axis = equalizeplug::LoadEqualizeOptions(); });
        if (equalizeplug::AskAxis(Dialog(), axis)) SaveLong(ClassName(), "Orientation", axis);
    }

    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        auto& dl = a.DataLongs;
        ds.resize(6, 0);
        int32_t axis = 0;
        Step([&] {
            if (a.Operation == ZintraSG::ZGXModifyCreate) {
                axis = equalizeplug::LoadEqualizeOptions();
                return;
            }
            if (dl.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
            axis = dl[0];
        });
        if (a.Operation == ZintraSG::ZGXModifyUpdate && equalizeplug::AskAxis(Dialog(), axis))
            dl[0] = axis;
        geometry::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
        modOperationOrient::OrientedFrame oriented(*a.ObjectFrame, a.Operation, ds, 0);
        Change([&] {
            equalizeplug::EqualizeSelection(object, *a.ObjectFrame, a.SelectionType,
                                            a.SelectionDataLongs, axis);
        });
        oriented.Restore();
        dl = {axis};
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Equalize)
