// Crease: generates the normals again with a crease angle chosen against a
// preview; re-applies and scales its layers silently.
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugsmoothing/CreaseCore.h>
#include <plugsmoothing/CreaseDialog.h>
#include <plugsmoothing/CreasePicture.h>
#include <plugsmoothing/SmoothingKit.h>

namespace {

using namespace plugframe;
using smoothkit::Entry;

const OperationRow kRow{
    "Crease",
    "Crease",
    "Crease Object",
    ZintraSG::ZGXOperationEffect,
    Bits({0, 1, 2, 3}),
    Bits({ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate, ZintraSG::ZGXModifyScale}),
    false,
    100,
    true,
    kAuthor};

// Create and update go through the dialog, which creases the object itself when OK is pressed.
// Re-apply and scale use the stored angle and show nothing. The layer's only stored value is that
// angle, in radians.
class Crease : public PluginOperation {
public:
    Crease() : PluginOperation(kRow, crease::kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // The lists are made before any dialog opens, so a selection that cannot be used raises
        // first.
        const crease::Lists lists = Step(
            [&] { return crease::SelectionLists(mesh, a.SelectionType, a.SelectionDataLongs); });
        // Scaling only rewrites the stored angle; the crease then follows the same path as a
        // re-apply.
        if (a.Operation == ZintraSG::ZGXModifyScale) Step([&] { ScaleAngle(a); });
        switch (a.Operation) {
            case ZintraSG::ZGXModifyCreate:
            case ZintraSG::ZGXModifyUpdate:
                RunDialog(a, lists);
                break;
            case ZintraSG::ZGXModifyReapply:
            case ZintraSG::ZGXModifyScale: {
                const float angle = Step([&] { return Entry(a.DataSingles, 0); });
                auto sg = FileScene();
                Change([&] { crease::ApplyCrease(*sg, mesh, angle, a.Version, lists); });
                break;
            }
            default:
                break;
        }
    }

private:
    // The handle's change lowers the angle by the sum of its three parts,
    // kept within 0 to pi.
    static void ScaleAngle(ModifyArgs& a) {
        const float stored = Entry(a.DataSingles, 0);
        const float t =
            1 - Entry(a.OperationData, 0) - Entry(a.OperationData, 1) - Entry(a.OperationData, 2);
        float& angle = a.DataSingles[0];
        // A stored 0.94 with parts of 0.1 each gives t = 0.7 and an angle of 0.64.
        angle = t - 1 + stored;
        // The limits are tested on the dialog's slider scale, which runs against the angle: below
        // 0 means more than pi, above 20 means a negative angle. An angle of -0.56 gives about
        // 23.6 and becomes 0.
        const float s = float(20 - double(angle) / double(crease::kPi) * 20);
        if (s < 0)
            angle = crease::kPi;
        else if (s > 20)
            angle = 0;
    }

    void RunDialog(ModifyArgs& a, const crease::Lists& lists) {
        crease::frmMain dialog;
        // The dialog gets the layer's object, not a copy, so OK changes it in place.
        dialog.rmmbSourceMeshBuilder = a.Object;
        dialog.rmfSourceFrame = a.ObjectFrame;
        dialog.lngVersion = a.Version;
        dialog.blnOKClicked = false;
        if (a.Operation == ZintraSG::ZGXModifyCreate) {
            // Any version other than 1 creases through the normals. An update keeps the layer's
            // version, so a version 1 layer stays with the approximate method. The dialog's copy
            // was taken above and has to be set again.
            a.Version = 200;
            dialog.sngCreaseAngle = crease::kDefaultAngle;
            dialog.lngVersion = 200;
        } else {
            dialog.sngCreaseAngle =
                a.DataSingles.empty() ? crease::kDefaultAngle : a.DataSingles[0];
        }
        dialog.SetActiveSelection(lists.Faces, lists.Points);
        dialog.Show();
        if (dialog.blnOKClicked) {
            a.DataLongs.clear();
            a.DataSingles = {dialog.sngCreaseAngle};
        } else {
            // Closing without OK hands back no object and leaves the stored angle as it was.
            a.Object = com::Nothing;
        }
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Crease)
