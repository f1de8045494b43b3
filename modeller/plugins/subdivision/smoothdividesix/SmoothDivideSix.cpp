// SmoothDivideSix: smooths the whole object by subdivision with the four
// values of the layer's DataSingles.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsubdivision/Division.h>

#include <util/VbNumber.h>

#include <cmath>

namespace {

using namespace plugframe;
using smoothkit::Entry;

const OperationRow kRow{"SmoothDivideSix",
                        "Smooth",
                        "Smooth Object",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectObject}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        true,
                        100,
                        true,
                        kAuthor};

class SmoothDivideSix : public PluginOperation {
public:
    SmoothDivideSix() : PluginOperation(kRow, plugsubdivision::kSmoothPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // The second argument of each record is the index DoModify reads in DataSingles, so the order
    // of both must change together. The selection type is not looked at.
    void DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        using smoothkit::Parameter;
        const std::string section = kRow.ClassName;
        parameters = {
            Parameter(section, 0, "Level", ZintraSG::ZGXSlider, 0, 4, 1),
            Parameter(section, 1, "Tension", ZintraSG::ZGXSlider, -10, 10, 0),
            Parameter(section, 2, "Smooth Angles", ZintraSG::ZGXDropDownList, 0, 0, 1,
                      {smoothkit::kLessThan, smoothkit::kMoreThan}),
            Parameter(section, 3, "Angle", ZintraSG::ZGXNumber, 0, 180, 0),
        };
    }

    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        struct Values {
            ZintraSG::ZGXCondition condition;
            float tension;
            int32_t level;
            float angle;
        };
        // All four values are read before Change, so a layer with too few fails while the mesh is
        // still untouched.
        const Values v = Step([&] {
            // The list holds Less Than at 0 and More Than at 1. Only a value within 0.0001 of 1
            // means greater: 0.99995 does, 0.5 and 2 do not.
            const float more = std::fabs(Entry(a.DataSingles, 2) - 1.0f);
            // The slider's -10 to 10 becomes a tension of -1 to 1. CLng rounds the level, halves
            // to even: 2.5 gives 2 and 0.4 gives 0. No clamp follows here.
            return Values{more < 0.0001f ? ZintraSG::ZGXGreaterThan : ZintraSG::ZGXLessThan,
                          Entry(a.DataSingles, 1) / 10, vb::CLng(Entry(a.DataSingles, 0)),
                          Entry(a.DataSingles, 3)};
        });
        // The layer's data and version are only read, so a re-apply starts from the same four
        // values.
        Change([&] {
            plugsubdivision::SmoothWatched(mesh, v.level, v.condition, v.angle, v.tension,
                                           kRow.ClassName);
            mesh.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(SmoothDivideSix)
