// CreaseSix: generates the normals again with the crease angle of the
// layer's Crease Factor.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsmoothing/CreaseCore.h>
#include <plugsmoothing/CreasePicture.h>
#include <plugsmoothing/SmoothingKit.h>

namespace {

using namespace plugframe;
using smoothkit::Entry;

const OperationRow kRow{"CreaseSix",
                        "Crease",
                        "Crease Object",
                        ZintraSG::ZGXOperationEffect,
                        Bits({0, 1, 2, 3}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        false,
                        100,
                        true,
                        kAuthor};

// Works without a dialog: the layer stores the factor in percent, and each run turns it into an
// angle again.
class CreaseSix : public PluginOperation {
public:
    CreaseSix() : PluginOperation(kRow, crease::kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        // The inverse of FactorAngle. The default angle is 0.3 x pi, so the factor starts at 100 -
        // 30 = 70, and 70 converts back to 30 / 100 x pi.
        const float fallback = 100 - crease::kDefaultAngle / crease::kPi * 100;
        parameters = {smoothkit::Parameter(kRow.ClassName, 0, "Crease Factor", ZintraSG::ZGXSlider,
                                           0, 100, fallback)};
    }

    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Comes before the operation is looked at, so an unusable selection raises even for an
        // operation that does nothing.
        const crease::Lists lists = Step(
            [&] { return crease::SelectionLists(mesh, a.SelectionType, a.SelectionDataLongs); });
        if (a.Operation != ZintraSG::ZGXModifyCreate && a.Operation != ZintraSG::ZGXModifyReapply &&
            a.Operation != ZintraSG::ZGXModifyUpdate)
            return;
        // A higher factor means a smaller angle: 0 gives pi and 100 gives 0.
        const float angle = Step([&] { return crease::FactorAngle(Entry(a.DataSingles, 0)); });
        auto sg = FileScene();
        Change([&] {
            // Method::Normals makes the version irrelevant: a version 1 layer also goes through
            // the normals and keeps to the selection's lists.
            crease::ApplyCrease(*sg, mesh, angle, a.Version, lists, crease::Method::Normals);
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(CreaseSix)
