// ShiftTwo: moves and turns the selection in the layer's edit frame by
// amounts made from the ShiftTwo options, angles kept in radians.
#include <plugshift/ShiftOptions.h>

namespace {

using namespace plugframe;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyRotate;

const OperationRow kRow{"ShiftTwo",
                        "Shift",
                        "Shift Selection",
                        ZintraSG::ZGXOperationDeform,
                        Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace,
                              ZintraSG::ZGXSelectPoint, ZintraSG::ZGXSelectEdge}),
                        Bits({ZintraSG::ZGXModifyReapply, ZGXModifyMove, ZGXModifyRotate}),
                        false,
                        100,
                        true,
                        kAuthor};

// Create fills the layer's eight values from the options, while a move or rotate adds to values
// already there. Both paths then shift the object from the stored values.
class ShiftTwo : public PluginOperation {
public:
    ShiftTwo() : PluginOperation(kRow, plugshift::kShiftPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override {
        static plugshift::frmOptionsShift dialog("ShiftTwo", 1000);
        plugshift::EditShiftOptions(dialog);
    }

    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        Step([&] {
            // Other operations leave the stored amounts alone and go on to the shift below.
            if (a.Operation != ZGXModifyMove && a.Operation != ZGXModifyRotate) return;
            // A move adds to entries 0 to 2 and a rotate to entries 3 to 5. The rotate amounts are
            // added unconverted to angles in radians, so they have to be radians too.
            const size_t first = a.Operation == ZGXModifyMove ? 0 : 3;
            // Both lengths are checked before the first addition, so a short list raises with no
            // amount half changed. A rotate needs six stored values.
            if (a.OperationData.size() < 3 || ds.size() < first + 3)
                com::Raise(com::err::SubscriptOutOfRange, "");
            for (size_t k = 0; k < 3; ++k) ds[first + k] += a.OperationData[k];
        });
        if (a.Operation == ZintraSG::ZGXModifyCreate) {
            meshedit::ZGXVector shift, rotate;
            Step([&] { plugshift::LoadShiftOptions(ClassName(), shift, rotate); });
            ds = {shift.x,
                  shift.Y,
                  shift.Z,
                  plugshift::Radians(rotate.x),
                  plugshift::Radians(rotate.Y),
                  plugshift::Radians(rotate.Z),
                  a.SnapToObject,
                  a.SnapToVertex};
            // The flag is 1 only for a face, edge or point selection with snapping on; whole
            // objects get 0.
            const bool snap = a.SnapToMode != ZintraSG::ZGXSnapToNever &&
                              a.SelectionType != ZintraSG::ZGXSelectObject;
            a.DataLongs = {snap ? 1 : 0, 0, 0, 0};
        }
        // The angles are read with at(), so a layer with fewer than six values throws instead of
        // reading past the end.
        Change([&] { plugshift::ShiftInEditFrame(a, ds.at(3), ds.at(4), ds.at(5)); });
        // Comes after the shift so that it works on the moved points.
        Change([&] { a.Object->CreaseApproximate(); });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(ShiftTwo)
