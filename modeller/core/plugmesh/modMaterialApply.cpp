/*
 * Paints a whole mesh or some of its faces with a colour, a material or a wrapped texture.
 * ApplyTextureWrapToSelection packs its arguments into a selection, ApplyOrientedMaterial moves
 * the points into the wrap's axes, ApplyMaterialToFaces does the painting, and the points are then
 * carried back. Textured faces are painted in a separate mesh that is joined with the remaining
 * faces afterwards. The points are out of place while the painting runs, so the way back is also
 * taken when an error ends it.
 */
#include "plugmesh/modMaterialApply.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modOptimize.h>
#include <plugmesh/modRMFace.h>
#include <util/modSort.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace plugmesh::modMaterial {

using meshedit::ZGXVector;

namespace {

constexpr const char* kSource = "modMaterial";

bool Near(const ZGXVector& a, const ZGXVector& b) {
    return std::fabs(a.x - b.x) <= 0.0001f && std::fabs(a.Y - b.Y) <= 0.0001f &&
           std::fabs(a.Z - b.Z) <= 0.0001f;
}

// Exact comparison without tolerance: 0 and -0 count as equal, and a NaN makes the lists differ.
bool BitEqual(const std::vector<ZGXVector>& a, const std::vector<ZGXVector>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].Y != b[i].Y || a[i].Z != b[i].Z) return false;
    return true;
}

std::vector<ZGXVector> PointsOf(meshedit::Mesh& mesh) {
    std::vector<ZGXVector> points;
    int32_t n = mesh.GetPointCount();
    if (n > 0) mesh.GetPoints(0, n, points);
    return points;
}

void SetAllPoints(meshedit::Mesh& mesh, const std::vector<ZGXVector>& points) {
    if (!points.empty()) mesh.SetPoints(0, int32_t(points.size()), points);
}

// Runs the put-back when the scope is left by an error; Now() runs it on the
// ordinary path, where its own errors reach the caller.
class PutBackOnExit {
public:
    explicit PutBackOnExit(std::function<void()> putBack) : putBack_(std::move(putBack)) {}
    PutBackOnExit(const PutBackOnExit&) = delete;
    PutBackOnExit& operator=(const PutBackOnExit&) = delete;
    ~PutBackOnExit() {
        if (!putBack_) return;
        try {
            putBack_();
        } catch (...) {
            // The first error is the one the caller hears of.
        }
    }
    void Now() {
        // The member is cleared before the call, so if the put-back throws here the destructor
        // does not run it a second time.
        auto putBack = std::move(putBack_);
        putBack_ = nullptr;
        if (putBack) putBack();
    }

private:
    std::function<void()> putBack_;
};

// The turn that takes a facing to +Z and its up vector to +Y, about p.
class FacingTurn {
public:
    FacingTurn(meshedit::SceneGraph& sg, ZGXVector p, ZGXVector dir, ZGXVector up) : p_(p) {
        if (Near(dir, {-up.x, -up.Y, -up.Z})) up.Z += 0.0001f;
        root_ = sg.CreateGroup(com::Nothing);
        space_ = sg.CreateGroup(root_);
        space_->SetOrientation(root_, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
    }
    void Into(std::vector<ZGXVector>& points) { Move(points, false); }
    void Back(std::vector<ZGXVector>& points) { Move(points, true); }

private:
    // Turns about p_ by working on offsets from it, so p_ itself stays in place. With a facing of
    // (1, 0, 0) and up (0, 1, 0), Into takes p_ + (1, 0, 0) to p_ + (0, 0, 1), and Back reverses
    // that.
    void Move(std::vector<ZGXVector>& points, bool back) {
        if (points.empty()) return;
        for (auto& q : points) q = meshedit::Sub(q, p_);
        const auto n = int32_t(points.size());
        if (back)
            space_->TransformVectors(root_, n, points, points);
        else
            space_->InverseTransformVectors(root_, n, points, points);
        for (auto& q : points) q = meshedit::Add(q, p_);
    }
    ZGXVector p_;
    com::Ref<ZintraSG::ZintraGroup2> root_, space_;
};

void ApplyUntexturedFaces(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                          const std::vector<int32_t>& list, const MaterialLook& look) {
    // One material is made for the whole list and shared by its faces.
    auto material = CreateLookMaterial(sg, look);
    const std::string translucency = std::to_string(look.TranslucentPercent);
    for (int32_t f : list) {
        com::Ref<meshedit::Face> face;
        mesh.GetFace(f, face);
        SetFaceColorAndTranslucency(*face, look.Colour, translucency);
        face->SetMaterial(com::Nothing);
        face->SetMaterial(material);
        face->SetTexture(com::Nothing);
    }
}

// The listed faces, in list order, as a mesh of their own: every corner a
// point, coinciding points merged.
com::Ref<meshedit::Mesh> ListedFaces(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                                     const std::vector<int32_t>& list) {
    std::vector<ZGXVector> corners;
    std::vector<int32_t> data;
    for (int32_t f : list) {
        com::Ref<meshedit::Face> face;
        mesh.GetFace(f, face);
        const int32_t n = face->GetPointCount();
        data.push_back(n);
        for (int32_t k = 0; k < n; ++k) {
            ZGXVector p;
            mesh.GetPoint(face->GetPointIndex(k), p);
            // Each corner gets a point of its own, so no lookup is needed while collecting. Two
            // triangles give points 0 to 5, and the first is written as 3, 0, 0, 1, 0, 2, 0.
            data.push_back(int32_t(corners.size()));
            data.push_back(0);
            corners.push_back(p);
        }
    }
    data.push_back(0);
    auto made = sg.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> added;
    // An empty list leaves the new mesh without faces.
    if (!corners.empty())
        made->AddFaces(int32_t(corners.size()), corners, 1, {{0, 0, 1}}, data, added);
    modOptimize::OptimizeObject(sg, *made, false, false);
    return made;
}

}  // namespace

// Chooses between three ways: the whole mesh goes straight to ApplyMaterialToMesh, faces without a
// texture are coloured in place, and textured faces are painted apart and put back. In the first
// two ways orientToFaces and optimizePoints have no effect, and the faces keep their places in the
// second.
void ApplyMaterialToFaces(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                          com::Ref<ZintraSG::ZintraWrap2>& wrapOut, ZintraSG::ZintraGroup2& frame,
                          const com::Ref<ZintraSG::ZintraGroup2>& camera, int32_t type,
                          std::vector<int32_t>& list,
                          const com::Ref<ZintraSG::ZintraTexture2>& texture,
                          const WrapSettings& wrap, ZGXVector dir, ZGXVector up,
                          const MaterialLook& look, bool setTexture, bool orientToFaces,
                          bool optimizePoints) {
    if (type == ZintraSG::ZGXSelectObject) {
        ApplyMaterialToMesh(sg, mesh, wrapOut, frame, camera, texture, wrap, dir, up, look,
                            setTexture);
        return;
    }
    if (!texture) {
        meshedit::Step(kSource, [&] {
            ApplyUntexturedFaces(sg, mesh, list, look);
            mesh.SetPerspective(1);
        });
        return;
    }
    // Sorts the caller's own list in place, and the separate mesh takes its faces in that order.
    modSort::SortLongsDescending(list, int32_t(list.size()));
    auto made = meshedit::Step(kSource, [&] { return ListedFaces(sg, mesh, list); });
    if (orientToFaces) {
        meshedit::Step(kSource, [&] {
            // The facing passed in is dropped for the one found from the listed faces.
            dir = up = {0, 0, 0};
            GetFaceSetFacing(sg, *made, dir, up);
            // From the frame's coordinates into its scene's.
            com::Ref<ZintraSG::ZintraGroup2> owner(&frame);
            // A temporary child takes the facing relative to the frame and reads it back relative
            // to the scene. It is deleted again so that the frame keeps no extra child.
            auto child = sg.CreateGroup(owner);
            child->SetOrientation(owner, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
            child->GetOrientation(frame.GetScene(), dir, up);
            frame.DeleteChild(child);
        });
    }
    // The last argument is fixed at true: setTexture matters only when the whole mesh is painted.
    ApplyMaterialToMesh(sg, *made, wrapOut, frame, camera, texture, wrap, dir, up, look, true);
    plugmesh::Changing(kSource, [&] {
        if (optimizePoints) {
            modRMFace::ReplaceWithFacesFirst(sg, mesh, *made, list);
        } else {
            // The unselected faces must be fetched before Clear empties mesh. They follow the
            // painted ones, so face indexes from before the call no longer fit. The mesh object
            // itself stays the same one.
            modRMFace::AddUnselectedFaces(sg, *made, mesh, list, false);
            mesh.Clear();
            mesh.AddObject(made);
            mesh.SetCreasingFactor(70);
        }
        mesh.SetPerspective(1);
    });
}

void ApplyOrientedMaterial(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                           com::Ref<ZintraSG::ZintraWrap2>& wrapOut, ZintraSG::ZintraGroup2& frame,
                           const com::Ref<ZintraSG::ZintraGroup2>& camera,
                           ZintraSG::ZGXSelection& selection, bool applyRelative,
                           const com::Ref<ZintraSG::ZintraTexture2>& texture,
                           const WrapSettings& wrap, const MaterialLook& look, bool setTexture,
                           bool orientToFaces, bool optimizePoints) {
    const bool whole = selection.SelectionType == ZintraSG::ZGXSelectObject;
    // Says whether the points go through the scene's coordinates. A whole object in object mode
    // without applyRelative stays in its own coordinates and is only centred.
    const bool take = applyRelative || selection.CoordinateMode != ZintraSG::ZGXCoordinateObject ||
                      selection.SelectionType == ZintraSG::ZGXSelectFace;
    com::Ref<ZintraSG::ZintraGroup2> scene;
    ZGXVector p{0, 0, 0};
    std::vector<ZGXVector> original, working;
    std::optional<FacingTurn> turn;
    meshedit::Step(kSource, [&] {
        scene = frame.GetScene();
        frame.GetPosition(scene, p);
        // Saved before any change, so that the exact values can be restored later.
        if (take || whole) original = PointsOf(mesh);
        if (!take) return;
        working = original;
        if (!working.empty())
            frame.TransformVectors(scene, int32_t(working.size()), working, working);
        // The code reads the facing from entries 15 to 17 and the up vector from 18 to 20. With
        // applyRelative the camera's orientation replaces them, if there is a camera.
        const float* cd = selection.CoordinateData;
        ZGXVector dir{cd[15], cd[16], cd[17]}, up{cd[18], cd[19], cd[20]};
        if (applyRelative && camera) camera->GetOrientation(scene, dir, up);
        // A facing already at +Z with up at +Y needs no turn; turn then stays empty and the
        // put-back skips that step.
        if (!(Near(dir, {0, 0, 1}) && Near(up, {0, 1, 0}))) {
            turn.emplace(sg, p, dir, up);
            turn->Into(working);
        }
    });
    // The put-back below captures this and the variables above by reference. They are declared
    // first so that they outlive it, and it sees the value c gets later.
    ZGXVector c{0, 0, 0};
    // Carries the points back: exactly the saved ones while the mesh still
    // holds the points it was given, else every point it now has.
    PutBackOnExit putBack([&] {
        std::vector<ZGXVector> now = PointsOf(mesh);
        // Unchanged points get the saved values back, which avoids the rounding of a trip through
        // the transforms.
        if (BitEqual(now, working)) {
            SetAllPoints(mesh, original);
            return;
        }
        if (!take) {
            if (!Near(c, {0, 0, 0})) mesh.Translate(-c.x, -c.Y, -c.Z);
            return;
        }
        // Undoes the steps in reverse: first the centring, then the turn, then the change from
        // frame to scene coordinates.
        for (auto& q : now) q = meshedit::Sub(q, c);
        if (turn) turn->Back(now);
        if (!now.empty()) frame.InverseTransformVectors(scene, int32_t(now.size()), now, now);
        SetAllPoints(mesh, now);
    });
    meshedit::Step(kSource, [&] {
        if (take) SetAllPoints(mesh, working);
        if (whole) {
            ZintraSG::ZGXBox box;
            mesh.GetBox(box);
            // The shift that brings the middle of the box to the origin. A box from 2 to 6 along x
            // gives (2 + 6) / -2 = -4, and the points then run from -2 to 2.
            c = {(box.Min.x + box.Max.x) / -2, (box.Min.Y + box.Max.Y) / -2,
                 (box.Min.Z + box.Max.Z) / -2};
        }
        if (!Near(c, {0, 0, 0})) {
            mesh.Translate(c.x, c.Y, c.Z);
            // Read back from the mesh, so the later exact comparison uses the values the mesh
            // really holds after the shift.
            working = PointsOf(mesh);
        } else {
            // A shift too small to be made is set to exactly zero, so the put-back does not
            // subtract it either.
            c = {0, 0, 0};
            if (!take) working = original;
        }
    });
    // The points stand in the wrap's own axes now: a holder at the identity
    // places them.
    auto root = sg.CreateGroup(com::Nothing);
    auto holder = sg.CreateGroup(root);
    ApplyMaterialToFaces(sg, mesh, wrapOut, *holder, camera, selection.SelectionType,
                         selection.ActiveFaces, texture, wrap, {0, 0, 1}, {0, 1, 0}, look,
                         setTexture, orientToFaces, optimizePoints);
    meshedit::Step(kSource, [&] { putBack.Now(); });
}

void ApplyTextureWrapToSelection(
    meshedit::SceneGraph& sg, meshedit::Mesh& mesh, com::Ref<ZintraSG::ZintraWrap2>& wrapOut,
    ZintraSG::ZintraGroup2& frame, const com::Ref<ZintraSG::ZintraGroup2>& camera, int32_t type,
    const std::vector<int32_t>& faceList, int32_t coordinateMode, const std::vector<float>& cd,
    bool applyRelative, const com::Ref<ZintraSG::ZintraTexture2>& texture, const WrapSettings& wrap,
    const MaterialLook& look, bool setTexture, bool orientToFaces, bool optimizePoints) {
    // Points and edges carry no faces to paint.
    if (type == ZintraSG::ZGXSelectPoint || type == ZintraSG::ZGXSelectEdge) return;
    // An empty face list is a quiet no-op and does not mean the whole mesh.
    if (type == ZintraSG::ZGXSelectFace && faceList.empty()) return;
    ZintraSG::ZGXSelection selection;
    selection.SelectionType = static_cast<ZintraSG::ZGXSelectionType>(type);
    if (type == ZintraSG::ZGXSelectFace) {
        // A copy, so the sorting done further down does not reorder the caller's list.
        selection.ActiveFaces = faceList;
        selection.ActiveFacesCount = int32_t(faceList.size());
    }
    selection.CoordinateMode = static_cast<ZintraSG::ZGXCoordinateMode>(coordinateMode);
    meshedit::Step(kSource, [&] {
        // The copy below reads exactly 34 values, so a shorter list raises an error first; values
        // beyond the 34th are ignored.
        if (cd.size() < 34) com::Raise(com::err::SubscriptOutOfRange, "");
    });
    std::copy(cd.begin(), cd.begin() + 34, selection.CoordinateData);
    ApplyOrientedMaterial(sg, mesh, wrapOut, frame, camera, selection, applyRelative, texture, wrap,
                          look, setTexture, orientToFaces, optimizePoints);
}

}  // namespace plugmesh::modMaterial
