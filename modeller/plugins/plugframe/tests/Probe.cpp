// A plug-in of the frame's tests. Modify does what DataLongs[0] says:
//   0: reports in DataLongs[1] how many scene graphs its file has made;
//   1: deletes face 99 of the mesh through the mesh library (a library error);
//   2: a reading step that fails with error 6 DataLongs[1] times;
//   3: a changing step that fails with error 6 once.
// DataLongs ends holding the number of attempts of the failing step.
#include <plugframe/PluginOperation.h>
#include <plugmesh/modRMFace.h>

namespace {

const plugframe::PixelArt kPicture{
    {"rrrrrrrrrrrrrrrr", "r..............r", "r..............r", "r..............r",
     "r..............r", "r..............r", "r..............r", "r..............r",
     "r..............r", "r..............r", "r..............r", "r..............r",
     "r..............r", "r..............r", "r..............r", "rrrrrrrrrrrrrrrr"},
    {{'r', 0xff0000}, {'.', 0xc0c0c0}}};

const plugframe::OperationRow kRow{
    "Probe", "Probe", "Probe Selection", 4, plugframe::Bits({1, 3}), plugframe::Bits({0, 2}), false,
    7,       true,    plugframe::kAuthor};

class Probe : public plugframe::PluginOperation {
public:
    Probe() : PluginOperation(kRow, kPicture) {}
    static const plugframe::OperationRow& Row() { return kRow; }

protected:
    void DoModify(plugframe::ModifyArgs& a) override {
        // Held, so that a new object never takes the old one's address.
        static com::Ref<ZintraSG::ZintraSceneGraph> last;
        static int32_t made = 0;
        const int32_t what = a.DataLongs.at(0);
        int32_t attempts = 0;
        try {
            if (what == 0) {
                auto sg = FileScene();
                if (sg.Get() != last.Get()) ++made;
                last = sg;
                attempts = made;
            } else if (what == 1) {
                Change([&] { modRMFace::DeleteFaces(*FileScene(), *a.Object, {99}, true); });
            } else if (what == 2) {
                const int32_t failures = a.DataLongs.at(1);
                Step([&] {
                    if (attempts++ < failures) com::Raise(com::err::Overflow, "probe");
                });
            } else {
                Change([&] {
                    if (attempts++ < 1) com::Raise(com::err::Overflow, "probe");
                });
            }
        } catch (...) {
            a.DataLongs = {what, attempts};
            throw;
        }
        a.DataLongs = {what, attempts};
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Probe)
