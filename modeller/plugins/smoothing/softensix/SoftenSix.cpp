// SoftenSix: Soften with its four values in the layer's DataSingles.
#include <plugframe/OptionKit.h>
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsmoothing/SmoothingKit.h>
#include <plugsmoothing/SoftenCore.h>
#include <plugsmoothing/SoftenPicture.h>

#include <util/VbNumber.h>

namespace {

using namespace plugframe;
using smoothkit::Entry;

// Softens the object with four values read from the layer's DataSingles, which the host fills from
// the parameters described here. The values are read and rounded before the mesh changes; the
// softening, the crease and the rebuilding of the render data then follow in that order. The layer
// itself is left as it came.
const OperationRow kRow{"SoftenSix",
                        "Soften",
                        "Soften Selection",
                        ZintraSG::ZGXOperationDeform,
                        Bits({0, 1, 2, 3}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        false,
                        100,
                        true,
                        kAuthor};

class SoftenSix : public PluginOperation {
public:
    SoftenSix() : PluginOperation(kRow, soften::kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // The second argument of each record is the index at which DoModify reads the value: 0 level,
    // 1 balance, 2 condition, 3 angle. Reordering them here means changing the reads there too.
    void DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        using smoothkit::Parameter;
        const std::string section = kRow.ClassName;
        parameters = {
            Parameter(section, 0, "Level", ZintraSG::ZGXSlider, 0, 20, 3),
            Parameter(section, 1, "Balance", ZintraSG::ZGXSlider, -10, 10, -5),
            Parameter(section, 2, "Soften Angles", ZintraSG::ZGXDropDownList, 0, 0, 0,
                      {smoothkit::kMoreThan, smoothkit::kLessThan}),
            Parameter(section, 3, "Angle", ZintraSG::ZGXNumber, 0, 180, 0),
        };
    }

    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        const float creasing = mesh.CreasingFactor();
        const soften::Values v = Step([&] {
            // The list position as a whole number: 0 is "More Than", and whatever else it rounds
            // to counts as "Less Than".
            const int32_t condition = vb::CLng(Entry(a.DataSingles, 2));
            return soften::Values{condition == 0 ? ZintraSG::ZGXGreaterThan : ZintraSG::ZGXLessThan,
                                  vb::CLng(Entry(a.DataSingles, 3)), Entry(a.DataSingles, 0),
                                  Entry(a.DataSingles, 1)};
        });
        auto sg = FileScene();
        Change([&] {
            soften::SoftenSelection(*sg, mesh, a.SelectionType, a.SelectionDataLongs, v);
            // Put back before Crease, so that the object leaves with the factor it had before the
            // softening.
            mesh.SetCreasingFactor(creasing);
            mesh.Crease();
            mesh.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(SoftenSix)
