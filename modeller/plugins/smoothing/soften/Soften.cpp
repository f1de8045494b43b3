// Soften: rounds off the object or the selected part of it with the user's
// stored options; an Update edits the layer's values in the options dialog.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsmoothing/SoftenCore.h>
#include <plugsmoothing/SoftenOptions.h>
#include <plugsmoothing/SoftenPicture.h>

namespace {

using namespace plugframe;
using smoothkit::Entry;

// Softens the object with options that come from the settings on Create, from the dialog on Update
// and from the layer otherwise. The options are settled before the mesh is touched; then the mesh
// is softened and creased, and the values used go back into the layer, where a later Reapply finds
// them.
const OperationRow kRow{"Soften",
                        "Soften",
                        "Soften Selection",
                        ZintraSG::ZGXOperationDeform,
                        Bits({0, 1, 2, 3}),
                        Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}),
                        false,
                        100,
                        true,
                        kAuthor};

// DataLongs holds the condition flag and the angle, DataSingles the strength and the balance. A
// layer with fewer entries raises error 9.
soften::Options FromLayer(const ModifyArgs& a) {
    return {smoothkit::ConditionText(Entry(a.DataLongs, 0)), Entry(a.DataLongs, 1),
            Entry(a.DataSingles, 0), Entry(a.DataSingles, 1)};
}

class Soften : public PluginOperation {
public:
    Soften() : PluginOperation(kRow, soften::kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override { soften::ShowSoftenOptions(); }

    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        const soften::Options o = Step([&] { return Options(a); });
        auto sg = FileScene();
        // Read before the softening and put back ahead of the crease, so the object keeps its own
        // factor.
        const float creasing = mesh.CreasingFactor();
        Change([&] {
            soften::SoftenSelection(
                *sg, mesh, a.SelectionType, a.SelectionDataLongs,
                {smoothkit::ConditionOf(o.Condition), o.Angle, o.Strength, o.Balance});
            mesh.SetCreasingFactor(creasing);
            mesh.CreaseApproximate();
        });
        // Replaces both lists whole: surplus entries go, and a flag such as 5, read as "Less
        // Than", is stored as 1.
        a.DataLongs = {o.Condition == smoothkit::kMoreThan ? 0 : 1, o.Angle};
        a.DataSingles = {o.Strength, o.Balance};
    }

private:
    static soften::Options Options(ModifyArgs& a) {
        if (a.Operation == ZintraSG::ZGXModifyCreate) return soften::LoadSoftenOptions();
        if (a.Operation == ZintraSG::ZGXModifyUpdate) {
            // Reading the layer first also proves that the four entries written below exist.
            const soften::Options layer = FromLayer(a);
            soften::frmOptionsSoften dialog;
            dialog.strCondition = layer.Condition;
            dialog.lngAngle = layer.Angle;
            dialog.sngStrength = layer.Strength;
            dialog.sngBalance = layer.Balance;
            dialog.blnOKClicked = false;
            dialog.Show();
            if (dialog.blnOKClicked) {
                a.DataLongs[0] = dialog.strCondition == smoothkit::kMoreThan ? 0 : 1;
                a.DataLongs[1] = dialog.lngAngle;
                a.DataSingles[0] = dialog.sngStrength;
                a.DataSingles[1] = dialog.sngBalance;
            }
        }
        // After a cancelled dialog this gives the old values, so the object is still softened with
        // them.
        return FromLayer(a);
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Soften)
