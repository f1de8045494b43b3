// DivideSix: Divide with the edge's Divisions in the layer's DataSingles.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsubdivision/Division.h>

#include <util/VbNumber.h>

namespace {

using namespace plugframe;
using smoothkit::Entry;

const OperationRow kRow{
    "DivideSix",
    "Divide",
    "Divide Selection",
    ZintraSG::ZGXOperationDetail,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectEdge}),
    Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
    true,
    200,
    true,
    kAuthor};

class DivideSix : public PluginOperation {
public:
    DivideSix() : PluginOperation(kRow, plugsubdivision::kDividePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // Only an edge takes a number of divisions, so for other selections the list stays as it was
    // passed in. The range of 2 to 10 agrees with what DivideSelection will act on.
    void DoGetParameters(int32_t type, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        if (type != ZintraSG::ZGXSelectEdge) return;
        parameters = {smoothkit::Parameter(kRow.ClassName, 0, "Divisions", ZintraSG::ZGXNumber, 2,
                                           float(plugsubdivision::kMaxDivisions), 2)};
    }

    // Works from the layer's data alone, with no dialog and no stored option.
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Saved before the division and set again after it, ahead of Crease, which is thereby run
        // with the original factor in place.
        const float creasing = mesh.CreasingFactor();
        auto sg = FileScene();
        const bool divided = Change([&] {
            return plugsubdivision::DivideSelection(
                *sg, a, kRow.ClassName, plugsubdivision::WholeObject::MeshDivide,
                [&] { return vb::CLng(Entry(a.DataSingles, 0)); });
        });
        if (!divided) return;
        Change([&] {
            mesh.SetCreasingFactor(creasing);
            // Version 200 layers also have the creases worked out again and then the render data
            // rebuilt; other versions just get their factor back.
            if (a.Version == 200) {
                mesh.Crease();
                mesh.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
            }
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(DivideSix)
