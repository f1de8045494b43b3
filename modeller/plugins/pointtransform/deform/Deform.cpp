// Deform: re-applies the edit views' deform-tool layers and answers the
// move, scale and rotate drags that adjust their deform vector. Points
// within the radius of the centre are pulled along the vector, by an amount
// falling off linearly to nothing at the radius.
#include <meshedit/modDeform.h>
#include <meshedit/modTransform.h>
#include <transform/modOperationOrient.h>

#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

namespace {

using namespace plugframe;
using meshedit::ZGXVector;

const OperationRow kRow{"Deform",
                        "Deform",
                        "Deform",
                        ZintraSG::ZGXOperationDeform,
                        Bits({ZintraSG::ZGXSelectObject}),
                        Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyMove,
                              ZintraSG::ZGXModifyScale, ZintraSG::ZGXModifyRotate}),
                        false,
                        300,
                        true,
                        kAuthor};

// A thick stroke from the lower right to an arrow tip, rays about the tip.
const PixelArt kPicture{{
                            "................",
                            "..#.....#.......",
                            "...#....#.......",
                            "....#..........#",
                            "...........##...",
                            "......####......",
                            "##....###.......",
                            "......####......",
                            "......#.###.....",
                            "........####....",
                            ".........####...",
                            "..........####..",
                            "...........####.",
                            "............####",
                            ".............###",
                            "..............##",
                        },
                        {{'.', 0xc0c0c0}, {'#', 0x000000}}};

constexpr int32_t kCreasingVersion = 300;

class Deform : public PluginOperation {
public:
    Deform() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        auto& ds = a.DataSingles;
        meshedit::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
        auto& frame = *a.ObjectFrame;
        Step([&] {
            Need(ds.size() >= 13);
            if (a.Operation >= ZintraSG::ZGXModifyMove && a.Operation <= ZintraSG::ZGXModifyRotate)
                Need(a.OperationData.size() >= 3);
        });
        Step([&] { Adjust(frame, a.Operation, a.OperationData, ds); });
        modOperationOrient::OrientedFrame oriented(frame, a.Operation, ds, 0);
        Change([&] {
            ZGXVector centre{ds[6], ds[7], ds[8]};
            frame.Transform(centre, centre);
            const ZGXVector w{ds[9], ds[10], ds[11]};
            modTransform::TransformObject(object, frame);
            modDeform::DeformPoints(object, ds[12], centre, w);
            modTransform::InverseTransformObject(object, frame);
        });
        oriented.Restore();
        if (a.Version == kCreasingVersion)
            Change([&] {
                object.Crease();
                object.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
            });
    }

private:
    // The drag's change of the deform vector, DataSingles(9 .. 11).
    void Adjust(ZintraSG::ZintraGroup2& frame, int32_t operation, const std::vector<float>& od,
                std::vector<float>& ds) {
        ZGXVector w{ds[9], ds[10], ds[11]};
        if (operation == ZintraSG::ZGXModifyMove) {
            ZGXVector d{od[0], od[1], od[2]};
            modOperationOrient::ApplyOrientation(frame, ds, d);
            w = {d.x + w.x, d.Y + w.Y, d.Z + w.Z};
        } else if (operation == ZintraSG::ZGXModifyScale) {
            float f = (1 + od[0] + 1 + od[1] + 1 + od[2]) / 3;
            // The vector never vanishes or turns round.
            if (!(f >= 0.0001f)) f = 0.0001f;
            w = {w.x * f, w.Y * f, w.Z * f};
        } else if (operation == ZintraSG::ZGXModifyRotate) {
            auto sg = FileScene();
            const float length = sg->VectorModulus(w);
            // Y and Z turn the other way round than X, as the edit views drag them.
            const float angles[3] = {od[0], -od[1], -od[2]};
            bool turned = false;
            for (int i = 0; i < 3; ++i) {
                if (od[size_t(i)] == 0) continue;
                ZGXVector axis{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
                modOperationOrient::ApplyOrientation(frame, ds, axis);
                sg->VectorRotate(w, w, axis, angles[i]);
                turned = true;
            }
            if (turned) sg->VectorScale(w, w, length);
        } else {
            return;
        }
        ds[9] = w.x, ds[10] = w.Y, ds[11] = w.Z;
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Deform)
