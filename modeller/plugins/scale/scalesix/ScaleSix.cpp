// ScaleSix: scales the selection along the layer's edit axes by factors or
// to sizes, or slides a face region's border over the surface. Its amounts
// come from the modeller's parameter dialog; the edit views' scale handles
// record layers of the same layout.
#include <plugframe/OptionKit.h>
#include <plugscale/ObjectRotateOnly.h>
#include <plugscale/ScaleOptions.h>
#include <transform/EditAxes.h>

#include <transform/modOperationOrient.h>
#include <transform/modScale.h>
#include <util/VbNumber.h>

namespace {

using namespace plugframe;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;

// Of the four operations listed, Reapply has no step of its own in DoModify; it goes straight to
// the shared scaling.
const OperationRow kRow{
    "ScaleSix",
    "Scale",
    "Scale Selection",
    ZintraSG::ZGXOperationDeform,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectPoint,
          ZintraSG::ZGXSelectEdge}),
    Bits({ZGXModifyCreate, ZintraSG::ZGXModifyReapply, ZGXModifyScale, ZGXModifyRotate}),
    false,
    100,
    true,
    kAuthor};

// Works on a layer whose singles hold the type, three amounts and two snap intervals. Its longs
// hold the snap flag, three values passed on to the scaling, and the slide flag.
class ScaleSix : public PluginOperation {
public:
    ScaleSix() : PluginOperation(kRow, plugscale::kScalePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // Replaces the caller's list with four records. Type keeps the default entry 0, and X, Y and Z
    // point at DataSingles 1 to 3, where DoModify reads them.
    void DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& Parameters) override {
        Parameters.assign(4, {});
        auto& type = Parameters[0];
        type.Title = "Type";
        type.Type = ZintraSG::ZGXDropDownList;
        type.DropDownListEntries = {"Scale", "Scale To"};
        ReadUserDefault(ClassName(), type);
        const char* const titles[3] = {"X", "Y", "Z"};
        for (int32_t i = 1; i <= 3; ++i) {
            auto& p = Parameters[size_t(i)];
            p.Title = titles[i - 1];
            p.Type = ZintraSG::ZGXNumber;
            p.NumberMinimum = -9999999;
            p.NumberMaximum = 9999999;
            p.NumberDecimalPlaces = 3;
            // A factor of 1 changes nothing. With no saved setting the user default comes out as 1
            // too.
            p.Default = 1;
            p.DataSinglesEntry = i;
            ReadUserDefault(ClassName(), p);
        }
    }

    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        auto& dl = a.DataLongs;
        Step([&] {
            if (a.Operation == ZGXModifyScale) {
                Need(a.OperationData.size() >= 3 && ds.size() >= 4);
                for (size_t k = 0; k < 3; ++k) {
                    // A drag of 0 gives factor 1 and 0.5 gives 2. From -0.5 down the result is
                    // held at 0.0001, so the stored amount can't reach 0 or change sign; the
                    // negated test catches NaN as well.
                    float f = a.OperationData[k] * 2 + 1;
                    if (!(f >= 0.0001f)) f = 0.0001f;
                    ds[1 + k] = f * ds[1 + k];
                }
            } else if (a.Operation == ZGXModifyRotate &&
                       a.CoordinateMode != ZintraSG::ZGXCoordinateObject) {
                Need(a.OperationData.size() >= 3 && a.EditCoordinateData.size() >= 21);
                // Turns the layer's own edit axes, so the new direction stays recorded with it. In
                // object coordinates the drag leaves them alone.
                transform::TurnEditAxes(*FileScene(), a.EditCoordinateData, a.OperationData);
            }
        });
        // Must follow the drag's size check, which a padded short layer would pass. From here on
        // entries 0 to 5 exist.
        ds.resize(6, 0);
        if (a.Operation == ZGXModifyCreate) {
            ds[4] = a.SnapToObject;
            ds[5] = a.SnapToVertex;
            const bool snap = a.SnapToMode != ZintraSG::ZGXSnapToNever &&
                              a.SelectionType != ZintraSG::ZGXSelectObject;
            // Replaces whatever longs came in. Object selections never record snapping, and
            // sliding starts switched off.
            dl = {snap ? 1 : 0, 0, 0, 0, 0};
        }
        int32_t type = 0;
        Step([&] {
            Need(dl.size() >= 4 && a.EditCoordinateData.size() >= 34);
            if (!a.Object || !a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, "");
            // Halves round to the even number: 0.5 becomes 0, 1.5 becomes 2.
            type = vb::CLng(ds[0]);
        });
        auto& frame = *a.ObjectFrame;
        // Created only after the checks, so a layer they reject never turns the frame.
        modOperationOrient::OrientedFrame oriented(frame, a.EditCoordinateData);
        // Layers with four longs have no slide flag and are scaled in the ordinary way.
        const bool slide = dl.size() == 5 && dl[4] != 0;
        Change([&] {
            // A snap interval of 0 has no grid: the routines leave the points unsnapped.
            const auto scale = slide ? modScale::SlideSelectionBorder : modScale::ScaleSelection;
            scale(*a.Object, frame, a.SelectionType, a.SelectionDataLongs, type, a.CoordinateMode,
                  a.EditCoordinateData, ds[1], ds[2], ds[3], dl[1], dl[2], dl[3], dl[0], ds[5],
                  false);
        });
        // Gives the frame its own orientation back once the points have been scaled.
        oriented.Restore();
    }
};

}  // namespace

ZINTRA_SCALE_OPERATION_CLASS(ScaleSix)
