// Invert: turns every face of a mesh, or the selected faces, the other way.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <transform/modInvert.h>

namespace {

using namespace plugframe;

// Two arrows turning round each other.
const PixelArt kPicture{{
                            "................",
                            "................",
                            "....bbbbbbb.....",
                            "...b.......b....",
                            "..b.........b...",
                            ".bbb.......bbb..",
                            "..b.........b...",
                            "................",
                            "................",
                            "..r.........r...",
                            ".rrr.......rrr..",
                            "..r.........r...",
                            "...r.......r....",
                            "....rrrrrrr.....",
                            "................",
                            "................",
                        },
                        {{'.', 0xc0c0c0}, {'b', 0x000080}, {'r', 0x800000}}};

const OperationRow kRow{"Invert",
                        "Invert",
                        "Invert Selection",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        true,
                        100,
                        true,
                        kAuthor};

// 54 degrees as the Single 0.9424779, one unit in the last place above
// 0.3 pi rounded to a Single.
constexpr float kCreaseAngle = 0.9424779f;

class Invert : public PluginOperation {
public:
    Invert() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        auto sg = FileScene();
        // Both routines check the faces before they change the mesh.
        if (a.SelectionType == ZintraSG::ZGXSelectObject)
            Change([&] { modInvert::InvertObject(*sg, mesh, kCreaseAngle); });
        else
            Change([&] { modInvert::InvertFaces(*sg, mesh, a.SelectionDataLongs, kCreaseAngle); });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Invert)
