// ShiftSix: moves and turns the selection in the layer's edit frame by the
// six amounts of the modeller's parameter dialog, angles kept in degrees.
// The one Shift plug-in on the operations palette.
#include <plugframe/OptionKit.h>
#include <plugshift/ShiftOptions.h>

namespace {

using namespace plugframe;
using plugshift::kPi;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyRotate;

// Describes the operation to the host and carries it out on a mesh. The dialog's six numbers are
// DataSingles 0 to 5, which DoModify reads back. It first adds a drag to them, then on Create
// stores the snap settings, then shifts the mesh, and creases it last. Angles stay in degrees in
// the layer and become radians only for the call to ShiftInEditFrame.
const OperationRow kRow{
    "ShiftSix",
    "Shift",
    "Shift Selection",
    ZintraSG::ZGXOperationDeform,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectPoint,
          ZintraSG::ZGXSelectEdge}),
    Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply, ZGXModifyMove, ZGXModifyRotate}),
    false,
    100,
    true,
    kAuthor};

// In the order of DataSingles 0 to 5; a changed order would label the wrong amounts.
const char* const kTitles[6] = {"Shift X",  "Shift Y",  "Shift Z",
                                "Rotate X", "Rotate Y", "Rotate Z"};

class ShiftSix : public PluginOperation {
public:
    ShiftSix() : PluginOperation(kRow, plugshift::kShiftPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& Parameters) override {
        Parameters.assign(6, {});
        for (int32_t i = 0; i < 6; ++i) {
            auto& p = Parameters[size_t(i)];
            p.Type = ZintraSG::ZGXNumber;
            p.Title = kTitles[i];
            p.DataSinglesEntry = i;
            p.NumberDecimalPlaces = 3;
            p.Default = 0;
            p.NumberMinimum = -9999999;
            p.NumberMaximum = 9999999;
            // Comes last, so that the 0 set above does not overwrite a default it fills in.
            ReadUserDefault(ClassName(), p);
        }
    }

    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        Step([&] {
            if (a.Operation != ZGXModifyMove && a.Operation != ZGXModifyRotate) return;
            // Checked before the loop writes, so a short list raises with no amount half changed.
            // A turn needs six Singles because it writes entries 3 to 5.
            if (a.OperationData.size() < 3 || ds.size() < (a.Operation == ZGXModifyMove ? 3u : 6u))
                com::Raise(com::err::SubscriptOutOfRange, "");
            // A turn of 1.5707965 about Z adds 90 to ds[5].
            for (size_t k = 0; k < 3; ++k) {
                // A turn arrives in radians, as every other Shift and Scale
                // layer takes it; this layer keeps degrees.
                if (a.Operation == ZGXModifyMove)
                    ds[k] += a.OperationData[k];
                else
                    ds[3 + k] += a.OperationData[k] / kPi * 180.0f;
            }
        });
        // After the drag's size check, which padding would defeat. From here entries 0 to 7 exist,
        // so a layer with six amounts gains two zeros.
        ds.resize(8, 0);
        if (a.Operation == ZintraSG::ZGXModifyCreate) {
            ds[6] = a.SnapToObject;
            ds[7] = a.SnapToVertex;
            // An object layer gets 0 here whatever the snap mode.
            const bool snap = a.SnapToMode != ZintraSG::ZGXSnapToNever &&
                              a.SelectionType != ZintraSG::ZGXSelectObject;
            a.DataLongs = {snap ? 1 : 0, 0, 0, 0};
        }
        Change([&] {
            plugshift::ShiftInEditFrame(a, plugshift::Radians(ds[3]), plugshift::Radians(ds[4]),
                                        plugshift::Radians(ds[5]));
        });
        // Works on the moved points, so it must follow the shift.
        Change([&] {
            a.Object->Crease();
            a.Object->BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(ShiftSix)
