// EqualizeSix: Equalize with the axis in the layer's parameter entry
// DataSingles(0) and the recorded orientation in entries 1 to 6.
#include <plugequalize/modEqualize.h>

#include <plugframe/OptionKit.h>
#include <plugframe/SelectionRecord.h>
#include <transform/modOperationOrient.h>
#include <util/VbNumber.h>

namespace {

using namespace plugframe;

const OperationRow kRow{"EqualizeSix",
                        "Equalize",
                        "Equalize Selection",
                        ZintraSG::ZGXOperationDeform,
                        Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace,
                              ZintraSG::ZGXSelectPoint, ZintraSG::ZGXSelectEdge}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        false,
                        100,
                        true,
                        kAuthor};

class EqualizeSix : public PluginOperation {
public:
    EqualizeSix() : PluginOperation(kRow, plugequalize::kEqualizePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoGetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& Parameters) override {
        // The list entries stand in the order of the axis numbers 0, 1 and 2 that DoModify reads
        // back from the same DataSingles entry, so reordering them would change what stored layers
        // mean.
        Parameters.assign(1, {});
        auto& p = Parameters[0];
        p.Type = ZintraSG::ZGXDropDownList;
        p.Title = "Equalize along";
        p.DataSinglesEntry = 0;
        p.DropDownListEntries = {"X Axis", "Y Axis", "Z Axis"};
        ReadUserDefault(ClassName(), p);
    }

    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        // Entry 0 is the axis and entries 1 to 6 the orientation, so all seven must exist before
        // either is read. A shorter record is padded with zeros, which turns a missing axis into
        // 0, the X axis.
        ds.resize(7, 0);
        int32_t axis = 0;
        // CLng rounds halves to the even number: 0.5 gives 0, 0.51 gives 1 and 1.5 gives 2. The
        // entry itself keeps its fraction.
        Step([&] { axis = vb::CLng(ds[0]); });
        meshedit::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
        // The final 1 is where the orientation starts in the record, just past the axis entry.
        modOperationOrient::OrientedFrame oriented(*a.ObjectFrame, a.Operation, ds, 1);
        Change([&] {
            plugequalize::EqualizeSelection(object, *a.ObjectFrame, a.SelectionType,
                                            a.SelectionDataLongs, axis);
        });
        oriented.Restore();
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(EqualizeSix)
