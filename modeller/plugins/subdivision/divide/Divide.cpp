// Divide: divides the object, the selected faces or one edge; Divisions
// from the stored option, the layer, or the options dialog on Update.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsubdivision/Division.h>
#include <plugsubdivision/SubdivisionOptions.h>

namespace {

using namespace plugframe;
using smoothkit::Entry;

// The three selection types listed are the ones DivideSelection has a case for; another type would
// pass through it undivided.
const OperationRow kRow{
    "Divide",
    "Divide",
    "Divide Selection",
    ZintraSG::ZGXOperationDetail,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectEdge}),
    Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate}),
    true,
    100,
    true,
    kAuthor};

// Layers of this version count as 2 divisions, whatever their data holds, unless the options
// dialog is run on them.
constexpr int32_t kEarlierVersion = 100;
// Create and Update stamp this version on the layer, and it selects Mesh::Divide for a whole
// object; other versions go through the library division.
constexpr int32_t kLayerVersion = 300;

class Divide : public PluginOperation {
public:
    Divide() : PluginOperation(kRow, plugsubdivision::kDividePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override { plugsubdivision::ShowDivideOptions(); }

    // Settles the number of divisions, divides, then restores the creasing factor and records the
    // number in the layer.
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Must run before whole is chosen, because Divisions may change a.Version.
        const int32_t divisions = Step([&] { return Divisions(a); });
        // Read before the division, which may replace the mesh's content, so that the same factor
        // can be set again afterwards.
        const float creasing = mesh.CreasingFactor();
        auto sg = FileScene();
        const auto whole = a.Version == kLayerVersion ? plugsubdivision::WholeObject::MeshDivide
                                                      : plugsubdivision::WholeObject::Library;
        const bool divided = Change([&] {
            return plugsubdivision::DivideSelection(*sg, a, kRow.ClassName, whole,
                                                    [&] { return divisions; });
        });
        // After a refused edge a.Object is Nothing, so the layer data is left alone too.
        if (!divided) return;
        Change([&] {
            mesh.SetCreasingFactor(creasing);
            mesh.CreaseApproximate();
        });
        a.DataLongs = {divisions};
    }

private:
    static int32_t Divisions(ModifyArgs& a) {
        if (a.Operation == ZintraSG::ZGXModifyCreate) {
            a.Version = kLayerVersion;
            return plugsubdivision::LoadDivideOptions();
        }
        // Reapply ends with this value and shows no dialog; Update uses it as the dialog's
        // starting number.
        const int32_t layer = a.Version == kEarlierVersion ? 2 : Entry(a.DataLongs, 0);
        if (a.Operation != ZintraSG::ZGXModifyUpdate) return layer;
        a.Version = kLayerVersion;
        plugsubdivision::frmOptionsDivide dialog;
        dialog.lngDivisions = layer;
        dialog.blnOKClicked = false;
        dialog.Show();
        // A version-100 layer without an entry has nowhere to keep the result.
        if (a.DataLongs.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
        // Cancel goes on with the entry the layer already holds.
        if (dialog.blnOKClicked) a.DataLongs[0] = dialog.lngDivisions;
        return a.DataLongs[0];
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Divide)
