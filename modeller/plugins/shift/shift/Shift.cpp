// Shift: moves and turns the whole object about its box centre, or a face,
// point or edge selection about its own axes, by a layer made from the
// Shift options; the layer takes move and rotate drags.
#include "plugshift/RotateFace.h"
#include "plugshift/ShiftOptions.h"

#include <meshedit/modAlignment.h>
#include <meshedit/modTransform.h>
#include <plugframe/MeshFinish.h>
#include <plugframe/SelectionRecord.h>
#include <transform/modOperationOrient.h>

namespace {

using namespace plugframe;
using plugshift::Radians;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyRotate;

// Besides the two drags the row lists Reapply, for which DoModify runs the stored numbers again
// without changing them.
const OperationRow kRow{"Shift",
                        "Shift",
                        "Shift Selection",
                        ZintraSG::ZGXOperationDeform,
                        Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace,
                              ZintraSG::ZGXSelectPoint, ZintraSG::ZGXSelectEdge}),
                        Bits({ZintraSG::ZGXModifyReapply, ZGXModifyMove, ZGXModifyRotate}),
                        false,
                        200,
                        true,
                        kAuthor};

// Layout for a whole object: 0 to 5 the edit orientation (direction, then up), 6 to 8 the shift, 9
// to 14 the target orientation in the same form.
constexpr size_t kObjectSingles = 15;
// Layout for a face, point or edge selection: 6 to 8 the shift, 9 to 11 the angles in radians, 12
// the snap interval. The shift sits at the same place as for an object, so a move drag treats both
// alike.
constexpr size_t kSelectionSingles = 13;

// The orientation in ds[at .. at + 5] turned about X by +x, Y by -y and Z by
// -z (radians, zero angles skipped) in a group of the file's scene graph.
void TurnStoredOrientation(SceneGraph& sg, std::vector<float>& ds, size_t at, float x, float y,
                           float z) {
    // The orientation is set and read back against a root group of its own, so the result depends
    // only on the six numbers and the angles, not on how the real frame stands.
    auto root = sg.CreateGroup(com::Nothing);
    auto child = sg.CreateGroup(root);
    float* d = &ds[at];
    child->SetOrientation(root, d[0], d[1], d[2], d[3], d[4], d[5]);
    // Each turn is combined after the ones before it: X, then Y, then Z. Rotations do not commute,
    // so another order would give another orientation for the same angles.
    if (x != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 1, 0, 0, x);
    if (y != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -y);
    if (z != 0) child->AddRotation(ZintraSG::ZGXCombineAfter, 0, 0, 1, -z);
    meshedit::ZGXVector dir, up;
    child->GetOrientation(root, dir, up);
    d[0] = dir.x, d[1] = dir.Y, d[2] = dir.Z, d[3] = up.x, d[4] = up.Y, d[5] = up.Z;
}

// Reads the frame's direction and up vector relative to its scene, in the six-number order that
// SetOrientation and the stored layers use.
std::vector<float> PresentOrientation(ZintraSG::ZintraGroup2& frame) {
    meshedit::ZGXVector dir, up;
    frame.GetOrientation(frame.GetScene(), dir, up);
    return {dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z};
}

// A layer's whole state lies in DataSingles and DataLongs: Create fills them from the options, a
// drag adjusts them, and every Modify then applies them to the mesh from the start. The two
// layouts differ in length and meaning, so the selection type has to be checked before an entry
// above 8 is read.
class Shift : public PluginOperation {
public:
    Shift() : PluginOperation(kRow, plugshift::kShiftPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoShowOptions(int32_t) override {
        // The section has to be the name that ClassName() gives in DoModify; otherwise a new layer
        // would load options this dialog never stored.
        static plugshift::frmOptionsShift dialog("Shift", 100);
        plugshift::EditShiftOptions(dialog);
    }

    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, "");
        auto& frame = *a.ObjectFrame;
        auto sg = FileScene();
        const bool whole = a.SelectionType == ZintraSG::ZGXSelectObject;
        auto& ds = a.DataSingles;
        Step([&] {
            // Create and Reapply bring no drag, so they skip this step and the length checks in
            // it.
            if (a.Operation != ZGXModifyMove && a.Operation != ZGXModifyRotate) return;
            Need(a.OperationData.size() >= 3);
            Need(ds.size() >= (whole ? kObjectSingles : kSelectionSingles));
            const float* od = a.OperationData.data();
            if (a.Operation == ZGXModifyMove) {
                meshedit::ZGXVector v{od[0], od[1], od[2]};
                // The drag passes through ApplyOrientation before it is added, and successive
                // drags then add up in entries 6 to 8.
                modOperationOrient::ApplyOrientation(frame, ds, v);
                ds[6] += v.x, ds[7] += v.Y, ds[8] += v.Z;
            } else if (whole) {
                TurnStoredOrientation(*sg, ds, 9, od[0], od[1], od[2]);
            } else {
                // X counts against the drag and Y and Z with it: a drag of (0.1, 0.2, 0) on angles
                // of 0 leaves (-0.1, 0.2, 0). The values are added as radians, without conversion.
                ds[9] -= od[0], ds[10] += od[1], ds[11] += od[2];
            }
        });
        if (a.Operation == ZGXModifyCreate) {
            meshedit::ZGXVector shift, rotate;
            Step([&] { plugshift::LoadShiftOptions(ClassName(), shift, rotate); });
            Step([&] {
                if (whole) {
                    // Entries 0 to 5 stay 0 here; ApplyToObject reads them as the edit orientation
                    // only after OrientedFrame has been given this array.
                    std::vector<float> made(kObjectSingles, 0);
                    made[6] = shift.x, made[7] = shift.Y, made[8] = shift.Z;
                    // The target starts as the frame's present orientation and is then turned by
                    // the option angles, so with angles of 0 it asks for no turn.
                    const auto present = PresentOrientation(frame);
                    std::copy(present.begin(), present.end(), made.begin() + 9);
                    TurnStoredOrientation(*sg, made, 9, Radians(rotate.x), Radians(rotate.Y),
                                          Radians(rotate.Z));
                    ds = std::move(made);
                } else {
                    ds.assign(kSelectionSingles, 0);
                    ds[6] = shift.x, ds[7] = shift.Y, ds[8] = shift.Z;
                    ds[9] = Radians(rotate.x), ds[10] = Radians(rotate.Y),
                    ds[11] = Radians(rotate.Z);
                    // Snap interval and snap flag are stored with the layer, so a later Reapply
                    // uses the settings of the time it was made.
                    ds[12] = a.SnapToVertex;
                    a.DataLongs.assign(1, a.SnapToMode != ZintraSG::ZGXSnapToNever ? 1 : 0);
                }
            });
        }
        Step([&] {
            // Checked for every operation, since a reapplied layer comes with stored arrays that
            // no earlier step has looked at. The snap flag is needed for point selections only.
            Need(ds.size() >= (whole ? kObjectSingles : kSelectionSingles));
            Need(whole || a.SelectionType != ZintraSG::ZGXSelectPoint || !a.DataLongs.empty());
        });
        // The frame is the scene's: whatever fails below, it ends as it began.
        modOperationOrient::OrientedFrame keeper(frame,
                                                 Step([&] { return PresentOrientation(frame); }));
        modOperationOrient::OrientedFrame oriented(frame, a.Operation, ds, 0);
        if (whole)
            Change([&] { ApplyToObject(object, frame, ds); });
        else
            Change([&] { ApplyToSelection(*sg, object, frame, a); });
        // Undone in reverse order of setting up: first the edit orientation, then the one the
        // frame had on entry. The normals follow once the points are final.
        oriented.Restore();
        keeper.Restore();
        Change([&] { RegenerateNormals(object, a); });
    }

private:
    // Shifted along the scene axes of the edit orientation, then turned about
    // the box centre from the edit orientation into the target one.
    static void ApplyToObject(meshedit::Mesh& object, ZintraSG::ZintraGroup2& frame,
                              const std::vector<float>& ds) {
        const auto scene = frame.GetScene();
        // The mesh is taken through the frame, moved there and taken back, so the shift runs along
        // the scene's axes and not the mesh's own.
        modTransform::TransformObject(object, frame);
        object.Translate(ds[6], ds[7], ds[8]);
        modTransform::InverseTransformObject(object, frame);
        frame.SetOrientation(scene, ds[9], ds[10], ds[11], ds[12], ds[13], ds[14]);
        ZintraSG::ZGXBox box;
        // Measured after the shift, so the centre has moved along with the object. A box from
        // (0,0,0) to (4,2,0) gives (2,1,0).
        object.GetBox(box);
        const meshedit::ZGXVector c{(box.Min.x + box.Max.x) / 2, (box.Min.Y + box.Max.Y) / 2,
                                    (box.Min.Z + box.Max.Z) / 2};
        object.Translate(-c.x, -c.Y, -c.Z);
        // Going out through the target orientation and back through the edit orientation leaves
        // the difference of the two as the turn. If they are equal, the passes cancel and only the
        // shift remains. The centre is at the origin meanwhile, so it stays in place.
        modTransform::TransformObject(object, frame);
        frame.SetOrientation(scene, ds[0], ds[1], ds[2], ds[3], ds[4], ds[5]);
        modTransform::InverseTransformObject(object, frame);
        object.Translate(c.x, c.Y, c.Z);
    }

    static void ApplyToSelection(SceneGraph& sg, meshedit::Mesh& object,
                                 ZintraSG::ZintraGroup2& frame, ModifyArgs& a) {
        const auto& ds = a.DataSingles;
        std::vector<int32_t> affected;
        // Taken before the mesh is transformed, because the selection is in the mesh's own terms;
        // the indices stay valid as only coordinates change.
        const auto record =
            plugshift::OwnSelection(object, a.SelectionType, a.SelectionDataLongs, affected);
        modTransform::TransformObject(object, frame);
        plugshift::RotateFace(sg, object, record.ActiveFaces, affected, ds[9], ds[10], ds[11]);
        // Read again because RotateFace has just written turned points. It has also checked every
        // index in affected against the point count, so the lookups below stay in range.
        int32_t n = object.GetPointCount();
        std::vector<meshedit::ZGXVector> points;
        object.GetPoints(0, n, points);
        for (int32_t v : affected) {
            auto& p = points[size_t(v)];
            p = {p.x + ds[6], p.Y + ds[7], p.Z + ds[8]};
        }
        object.SetPoints(0, n, points);
        modTransform::InverseTransformObject(object, frame);
        // Only the listed points snap, in the mesh's own coordinates; an
        // interval of 0 has no grid to snap to.
        if (a.SelectionType == ZintraSG::ZGXSelectPoint && a.DataLongs[0] == 1 && ds[12] != 0)
            for (int32_t v : a.SelectionDataLongs) {
                // Points are read one by one after the way back through the frame, so the grid
                // lies along the mesh's own axes whatever the edit orientation is.
                meshedit::ZGXVector p;
                object.GetPoint(v, p);
                p = modAlignment::SnapVectorToInterval(p, ds[12]);
                object.SetPoint(v, p.x, p.Y, p.Z);
            }
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Shift)
