// Scale: scales the whole object about its box centre along the stored
// orientation, by factors or to sizes, or a face, point or edge selection
// about its centroid through the vertex routines; the layer takes scale and
// rotate drags and edits in the "Scale Options" dialog.
#include "plugscalevertices/ScaleVertices.h"

#include <meshedit/modTransform.h>
#include <plugframe/SelectionRecord.h>
#include <plugscale/ObjectRotateOnly.h>
#include <plugscale/ScaleOptions.h>
#include <plugshift/RotateFace.h>
#include <transform/modOperationOrient.h>

namespace {

using namespace plugframe;
using meshedit::ZGXVector;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;
using ZintraSG::ZGXModifyUpdate;

const OperationRow kRow{
    "Scale",
    "Scale",
    "Scale Selection",
    ZintraSG::ZGXOperationDeform,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectPoint,
          ZintraSG::ZGXSelectEdge}),
    Bits({ZintraSG::ZGXModifyReapply, ZGXModifyUpdate, ZGXModifyScale, ZGXModifyRotate}),
    false,
    300,
    true,
    kAuthor};

// Both records begin with six orientation entries and three amounts. A selection record adds a
// tenth entry for the snap distance.
constexpr size_t kObjectSingles = 9;
constexpr size_t kSelectionSingles = 10;
// Object layers older than this always scale by factors.
constexpr int32_t kTypedVersion = 300;
// Face, point and edge layers of this version hold one distance.
constexpr int32_t kDistanceVersion = 100;

// Shared by the options command and by Update, and kept for the life of the process.
plugscale::frmOptionsScale& Dialog() {
    static plugscale::frmOptionsScale dialog("Scale");
    return dialog;
}

class Scale : public PluginOperation {
public:
    Scale() : PluginOperation(kRow, plugscale::kScalePicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override { plugscale::EditScaleOptions(Dialog()); }

    // Brings the record up to date first, by a drag, by the defaults for a new layer or by the
    // dialog, then checks its length, and only then scales in the recorded orientation. The layer
    // therefore holds what was applied to the mesh.
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, "");
        auto& frame = *a.ObjectFrame;
        const bool whole = a.SelectionType == ZintraSG::ZGXSelectObject;
        // Only selection layers of exactly this version hold a single distance; whole-object
        // layers never do.
        const bool distance = !whole && a.Version == kDistanceVersion;
        auto& ds = a.DataSingles;
        auto& dl = a.DataLongs;
        Step([&] { Drag(a, whole); });
        if (a.Operation == ZGXModifyCreate) {
            int32_t type = 0;
            ZGXVector amount;
            Step([&] { plugscale::LoadScaleOptions(ClassName(), type, amount); });
            if (whole) {
                ds.assign(kObjectSingles, 0);
                // Whole objects keep the amounts as given, since with a nonzero type they are
                // sizes, not factors.
                ds[6] = amount.x, ds[7] = amount.Y, ds[8] = amount.Z;
                dl = {type};
            } else {
                ds.assign(kSelectionSingles, 0);
                // Selections store the factor less 1, so 0 means no change: a factor of 1.5 is
                // kept as 0.5. Update adds the 1 back for the dialog.
                ds[6] = amount.x - 1, ds[7] = amount.Y - 1, ds[8] = amount.Z - 1;
                ds[9] = a.SnapToVertex;
                // The first entry switches snapping on. The other three are the flags
                // ScaleSelection passes on, and they start switched off.
                dl = {a.SnapToMode != ZintraSG::ZGXSnapToNever ? 1 : 0, 0, 0, 0};
            }
        } else if (a.Operation == ZGXModifyUpdate) {
            Update(a, whole, distance);
        }
        Step([&] {
            // These lengths cover each entry read further down. A distance layer needs eight
            // because entry 7 is its snap distance, while the newer selection layers read up to
            // entry 9.
            Need(ds.size() >= (whole ? kObjectSingles : distance ? 8 : kSelectionSingles));
            Need(!dl.empty() && (whole || distance || dl.size() >= 4));
        });
        modOperationOrient::OrientedFrame oriented(frame, a.Operation, ds, 0);
        if (whole)
            Change([&] { ScaleObject(object, frame, a); });
        else
            Change([&] { ScaleSelection(object, a, distance); });
        oriented.Restore();
    }

private:
    // Folds a drag into the stored record, so that the same call then scales with the result. Each
    // branch checks its lengths before writing; other operations, and rotating a selection, change
    // nothing here.
    void Drag(ModifyArgs& a, bool whole) {
        auto& ds = a.DataSingles;
        const auto& od = a.OperationData;
        if (a.Operation == ZGXModifyScale && whole) {
            Need(od.size() >= 3 && ds.size() >= kObjectSingles);
            for (size_t i = 0; i < 3; ++i) {
                // A drag of 0.25 gives the factor 1.5, and 0 leaves the amount alone. A drag of
                // -0.5 would give 0 and is held at 0.0001. Writing the test as a negation also
                // catches a value that is not a number.
                float f = od[i] * 2 + 1;
                if (!(f >= 0.0001f)) f = 0.0001f;
                ds[6 + i] = f * ds[6 + i];
            }
        } else if (a.Operation == ZGXModifyScale) {
            Need(od.size() >= 5 && ds.size() >= 7);
            // A drag difference of 500 adds 0.05 to the stored entry.
            ds[6] = ds[6] + (od[4] - od[3]) * 0.0001f;
        } else if (a.Operation == ZGXModifyRotate && whole) {
            Need(od.size() >= 3 && ds.size() >= 6);
            auto sg = FileScene();
            // Two temporary groups do the rotation arithmetic: the child takes the stored
            // orientation, is turned, and is read back relative to the root. The object's own
            // frame is not involved.
            auto root = sg->CreateGroup(com::Nothing);
            auto child = sg->CreateGroup(root);
            child->SetOrientation(root, ds[0], ds[1], ds[2], ds[3], ds[4], ds[5]);
            // The turns are combined one after another, so their order X, Y, Z affects the result.
            // Y and Z go in with the opposite sign.
            if (od[0] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 1, 0, 0, od[0]);
            if (od[1] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -od[1]);
            if (od[2] != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 0, 1, -od[2]);
            ZGXVector dir, up;
            child->GetOrientation(root, dir, up);
            ds[0] = dir.x, ds[1] = dir.Y, ds[2] = dir.Z, ds[3] = up.x, ds[4] = up.Y, ds[5] = up.Z;
        }
    }

    void Update(ModifyArgs& a, bool whole, bool distance) {
        auto& ds = a.DataSingles;
        auto& dl = a.DataLongs;
        Step([&] { Need(ds.size() >= (distance ? 7 : 9) && (!whole || !dl.empty())); });
        int32_t type = 0;
        ZGXVector amount;
        if (whole) {
            // An older object layer scales by factors whatever its first entry says, so the dialog
            // is given type 0, matching ScaleObject.
            type = a.Version >= kTypedVersion ? dl[0] : 0;
            amount = {ds[6], ds[7], ds[8]};
        } else if (distance) {
            // The one distance shows in all three boxes; OK keeps their mean.
            amount = {ds[6], ds[6], ds[6]};
        } else {
            amount = {ds[6] + 1, ds[7] + 1, ds[8] + 1};
        }
        // If the dialog is not confirmed the record stays as it was, and DoModify goes on to scale
        // with the old amounts.
        if (!plugscale::AskScale(Dialog(), type, amount)) return;
        if (whole) {
            ds[6] = amount.x, ds[7] = amount.Y, ds[8] = amount.Z;
            if (a.Version == kTypedVersion) dl[0] = type;
        } else if (distance) {
            // Boxes left at 1, 2 and 3 are stored as the single distance 2.
            ds[6] = (amount.x + amount.Y + amount.Z) / 3;
        } else {
            ds[6] = amount.x - 1, ds[7] = amount.Y - 1, ds[8] = amount.Z - 1;
        }
    }

    // About the box centre in the scene's axes of the stored orientation.
    static void ScaleObject(meshedit::Mesh& object, ZintraSG::ZintraGroup2& frame, ModifyArgs& a) {
        auto& ds = a.DataSingles;
        // The steps nest and must be undone in reverse: into the scene's axes, centre to the
        // origin, resize, centre back, out again. Resizing away from the origin would also shift
        // the object.
        modTransform::TransformObject(object, frame);
        ZintraSG::ZGXBox box;
        object.GetBox(box);
        const ZGXVector c{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                          (box.Min.Z + box.Max.Z) / 2};
        const bool moved = c.x != 0 || c.Y != 0 || c.Z != 0;
        if (moved) object.Translate(-c.x, -c.Y, -c.Z);
        const int32_t type = a.Version < kTypedVersion ? 0 : a.DataLongs[0];
        if (type == 0) {
            object.Resize(ds[6], ds[7], ds[8]);
        } else {
            // Measured here in the oriented axes, so the target sizes are lengths along the stored
            // orientation, not along the mesh's own axes.
            object.GetBox(box);
            float f[3];
            const float size[3] = {box.Max.x - box.Min.x, box.Max.Y - box.Min.Y,
                                   box.Max.Z - box.Min.Z};
            for (size_t i = 0; i < 3; ++i) {
                // A size of 0 has no scale to divide by: the target 1 stands
                // in, and is what the layer keeps.
                if (ds[6 + i] == 0) ds[6 + i] = 1;
                // This is the target divided by the size: a width of 4 with a target of 2 gives
                // 0.5. A flat axis counts as size 1, which avoids dividing by zero, and it stays
                // flat whatever the factor.
                f[i] = 1 / ((size[i] == 0 ? 1 : size[i]) / ds[6 + i]);
            }
            object.Resize(f[0], f[1], f[2]);
        }
        if (moved) object.Translate(c.x, c.Y, c.Z);
        modTransform::InverseTransformObject(object, frame);
    }

    void ScaleSelection(meshedit::Mesh& object, ModifyArgs& a, bool distance) {
        const auto& ds = a.DataSingles;
        const auto& dl = a.DataLongs;
        std::vector<int32_t> affected;
        // OwnSelection also fills affected with the points to move. The record is needed only for
        // its faces.
        const auto record =
            plugshift::OwnSelection(object, a.SelectionType, a.SelectionDataLongs, affected);
        const bool snap = dl[0] == 1;
        if (distance) {
            // With snapping off, a snap distance of 0 is passed, whatever the layer has stored.
            plugscalevertices::ScaleFace(object, affected, ds[6], snap ? ds[7] : 0);
            return;
        }
        // Point and edge selections have no faces of their own to pass, so the list stays empty
        // for them.
        const std::vector<int32_t> faces = a.SelectionType == ZintraSG::ZGXSelectFace
                                               ? record.ActiveFaces
                                               : std::vector<int32_t>{};
        // The amounts go in as stored, that is as factors less 1, so they must not be converted
        // back before this call.
        plugscalevertices::ScaleFaceNew(*FileScene(), object, faces, affected, ds[6], ds[7], ds[8],
                                        snap ? ds[9] : 0, dl[1] == 1, dl[2] == 1, dl[3] == 1);
    }
};

}  // namespace

ZINTRA_SCALE_OPERATION_CLASS(Scale)
