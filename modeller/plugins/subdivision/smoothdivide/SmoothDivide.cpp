// SmoothDivide: smooths the whole object by the method of the layer's
// version; options from the stored options, the layer, or the options
// dialog on Update.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugmesh/modSmoothDivide.h>
#include <plugsubdivision/Division.h>
#include <plugsubdivision/SubdivisionOptions.h>

#include <util/VbNumber.h>

#include <algorithm>

namespace {

using namespace plugframe;
using smoothkit::Entry;

const OperationRow kRow{"SmoothDivide",
                        "Smooth",
                        "Smooth Object",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectObject}),
                        Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}),
                        true,
                        400,
                        true,
                        kAuthor};

// The smoothing levels the mesh's own Smooth accepts.
constexpr int32_t kMaxLevel = 4;

// Options settles the values and the version first, the branch for that version smooths inside
// Change, and the values used are written back to the layer at the end.
class SmoothDivide : public PluginOperation {
public:
    SmoothDivide() : PluginOperation(kRow, plugsubdivision::kSmoothPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override { plugsubdivision::ShowSmoothOptions(); }

    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Must come before the switch: on Update, Options sets a.Version to 400, and with it the
        // branch taken below.
        const plugsubdivision::SmoothOptions o = Step([&] { return Options(a); });
        const auto condition = smoothkit::ConditionOf(o.Condition);
        // Read before any smoothing and put back before CreaseApproximate, so that the display
        // normals follow the object's own factor.
        const float creasing = mesh.CreasingFactor();
        auto sg = FileScene();
        Change([&] {
            switch (a.Version) {
                case 100:
                case 200:
                    // The centroid method takes the condition as text; the two later methods take
                    // the converted value.
                    modSmoothDivide::CentroidSmoothDivide(*sg, mesh, o.Condition, o.Angle,
                                                          a.Version);
                    break;
                case 300:
                    // Level and tension go in as stored here, while the default branch divides the
                    // tension by ten: -5 stays -5 here and becomes -0.5 there.
                    modSmoothDivide::SmoothDivide(*sg, mesh, condition, o.Angle, o.Level, false,
                                                  o.Tension, 1);
                    break;
                default: {
                    // CreaseApproximate below gives an unsmoothed display every
                    // normal anew: the smoothing's own crease would be thrown away.
                    const bool renormalised = mesh.SmoothingLevel() == 0;
                    // The level is clamped before it is rounded, so a layer without a level, read
                    // as 10, is smoothed at 4, and 2.5 rounds to the even 2.
                    plugsubdivision::SmoothWatched(
                        mesh, vb::CLng(std::clamp(double(o.Level), 0.0, double(kMaxLevel))),
                        condition, float(o.Angle), o.Tension / 10, ClassName(), !renormalised);
                    mesh.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
                    // A single face keeps its normals there: creased as usual.
                    if (renormalised && mesh.GetFaceCount() <= 1) {
                        mesh.Crease();
                        mesh.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
                    }
                    break;
                }
            }
            mesh.SetCreasingFactor(creasing);
            mesh.CreaseApproximate();
        });
        // Any condition but More Than is stored as 1, so a 7 in the layer comes back as 1. Level
        // and tension go back unclamped: 10 stays 10.
        a.DataLongs = {o.Condition == smoothkit::kMoreThan ? 0 : 1, o.Angle};
        a.DataSingles = {o.Level, o.Tension};
    }

private:
    // Create ignores the layer's data, a re-apply takes it as it is, and Update offers it in the
    // dialog.
    static plugsubdivision::SmoothOptions Options(ModifyArgs& a) {
        if (a.Operation == ZintraSG::ZGXModifyCreate) return plugsubdivision::LoadSmoothOptions();
        // Exactly two singles count as a stored level and tension; none, or four, give level 10
        // and tension 0.
        const bool stored = a.DataSingles.size() == 2;
        plugsubdivision::SmoothOptions o{smoothkit::ConditionText(Entry(a.DataLongs, 0)),
                                         Entry(a.DataLongs, 1), stored ? a.DataSingles[0] : 10,
                                         stored ? a.DataSingles[1] : 0};
        if (a.Operation != ZintraSG::ZGXModifyUpdate) return o;
        // Set before the dialog shows, so a cancelled Update also moves the layer to version 400.
        a.Version = 400;
        plugsubdivision::frmOptionsSmoothDivide dialog;
        dialog.strCondition = o.Condition;
        dialog.lngAngle = o.Angle;
        // Without a stored level the dialog opens at 1, not at the 10 a re-apply would use.
        dialog.sngSmoothingLevel = stored ? o.Level : 1;
        dialog.sngSmoothingTension = stored ? o.Tension : 0;
        dialog.blnOKClicked = false;
        dialog.Show();
        if (dialog.blnOKClicked) {
            o = {dialog.strCondition, dialog.lngAngle, dialog.sngSmoothingLevel,
                 dialog.sngSmoothingTension};
        } else if (!stored) {
            // A layer without a level keeps the values the dialog offered.
            o.Level = dialog.sngSmoothingLevel;
            o.Tension = dialog.sngSmoothingTension;
        }
        // What the layer now holds is read back as a re-apply would.
        o.Condition =
            o.Condition == smoothkit::kMoreThan ? smoothkit::kMoreThan : smoothkit::kLessThan;
        return o;
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(SmoothDivide)
