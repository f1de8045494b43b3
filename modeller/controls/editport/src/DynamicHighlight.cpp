// The hover highlight: what a click at the cursor would take, recorded in
// the dynamic selection and shown in one group of its own.
#include "EditportInternal.h"

#include "ZintraEditport/EditGeometry.h"

#include <meshedit/modBounding.h>
#include <rm/Math.h>

namespace ZintraEditport {

namespace {

// The pointer over a gizmo code; none when the code is no gizmo.
std::optional<int32_t> GizmoPointer(int32_t code, bool perspective) {
    switch (code) {
        case 10:
        case 11:
        case 12:
        case 62:
            return 2;
        case 20:
        case 30:
        case 31:
            return 5;
        case 21:
        case 22:
        case 32:
            return perspective ? 7 : 5;
        default:
            return std::nullopt;
    }
}

struct PickResult {
    GroupRef frame;
    ObjectRef mesh;
    int32_t face = 0;
    ZGXVector point;
};

float Distance(ZintraSG::ZintraSceneGraph& sg, const ZGXVector& a, const ZGXVector& b) {
    return sg.VectorModulus(meshedit::Sub(a, b));
}

}  // namespace

void Editport::RaiseRenderViews() {
    bool force = true, correct = true;
    emit evtreqRenderViews(force, correct);
}

void Editport::UpdateDynamicHighlight(int16_t Shift, float X, float Y) {
    w_->hoverPickAt_ = QPointF(X, Y);
    InEditport([&] {
        if (w_->lngDragState != 0) ReleaseDynamicHighlight();
        PickResult hit;
        auto pick = [&](int32_t method, bool wireframe, bool fixed) {
            hit = PickResult{};
            if (fixed)
                V().PickFixScrewyD3DBug(method, X, Y, wireframe, false, hit.frame, hit.mesh,
                                        hit.face, hit.point.x, hit.point.Y, hit.point.Z);
            else
                V().Pick(method, X, Y, wireframe, false, hit.frame, hit.mesh, hit.face, hit.point.x,
                         hit.point.Y, hit.point.Z);
        };
        bool gizmo = false;
        if (V().SceneOverlay() && ActiveMeshBuilder()) {
            pick(ztrSceneOverlay, true, false);
            if (hit.frame && hit.mesh) {
                if (auto pointer =
                        GizmoPointer(hit.mesh->GetAppData(), IsPerspective(ProjectionType()))) {
                    V().SetHighlightPointer(*pointer);
                    gizmo = true;
                }
            }
            hit.frame = com::Nothing;
            hit.mesh = com::Nothing;
        }
        if (!gizmo) {
            // A solid mesh anywhere under the cursor wins over a nearer
            // wireframe one.
            const bool fixed = w_->EditMode_ == ztrMeshSelecting;
            pick(ztrScene, true, fixed);
            if (hit.frame) {
                const PickResult first = hit;
                pick(ztrScene, false, fixed);
                if (!hit.frame) hit = first;
            }
        }
        w_->udtPickedWorldPoint = hit.point;
        // A face index of the gizmos would mean nothing to the commands
        // that read it.
        if (!gizmo) w_->lngDynamicFaceID = hit.face;

        const int32_t mode = w_->EditMode_;
        if (mode == ztrFaceEditing || mode == ztrFaceGroupSelecting || mode == ztrFacePainting ||
            mode == ztrMaterialSampling || mode == ztrShadowTargetSelecting) {
            UpdateDynamicElementHighlight(Shift, hit.frame, hit.mesh, hit.face,
                                          w_->udtPickedWorldPoint);
            return;
        }
        if (hit.mesh == DynamicHighlightMeshBuilder() && mode != ztrMeshDeforming) return;
        ReleaseDynamicHighlight();
        const bool plainMeshOnly = mode == ztrMeshDeforming || mode == ztrOriginEditing ||
                                   mode == ztrRotationAxisRotating || mode == ztrMeshFilling;
        if (hit.frame && !(plainMeshOnly && GetItemKindExact(hit.mesh) != 11)) {
            ZGXSelection& d = w_->udtDynamicSelection_;
            d.SelectionType = ZintraSG::ZGXSelectObject;
            d.ActiveMeshID = Need(hit.mesh).GetAppData();
            d.ActiveFaces = {hit.face};
            d.ActiveFacesCount = 1;
            if (w_->lngDragState == 0) {
                ZintraSG::ZintraSceneGraph& sg = Need(w_->csZGX_);
                GroupRef group = sg.CreateGroup(hit.frame);
                SetDynamicHighlightManipulationFrame(group);
                SetDynamicHighlightFrame(hit.frame);
                SetDynamicHighlightMeshBuilder(hit.mesh);
                if (mode == ztrMeshDeforming) {
                    BuildDeformRangeHighlight(hit.mesh, hit.frame, group, w_->udtPickedWorldPoint);
                    ShowSolidFlat(*hit.mesh);
                } else {
                    ZintraSG::ZGXBox box;
                    hit.mesh->GetBox(box);
                    ObjectRef wire = modBounding::CreateBoxMesh(sg, box);
                    wire->SetQuality(64);
                    wire->SetColorRGB(1, 1, 0);
                    group->AddObject(wire);
                }
            }
        }
        RaiseRenderViews();
    });
    w_->hoverPickRenders_ = w_->renders_;
}

void Editport::UpdateDynamicElementHighlight(int16_t Shift, const GroupRef& Frame,
                                             const ObjectRef& Mesh, int32_t FaceIndex,
                                             const ZGXVector& Point) {
    InEditport([&] {
        ZGXSelection r;
        auto finish = [&] { w_->udtDynamicSelection_ = r; };
        if (!Mesh) {
            if (w_->udtDynamicSelection_.SelectionType != ZintraSG::ZGXSelectObject) {
                ReleaseDynamicHighlight();
                RaiseRenderViews();
            }
            return finish();
        }
        ObjectRef mesh = Mesh;
        if (GetItemKindExact(mesh) != 11) {
            ReleaseDynamicHighlight();
            RaiseRenderViews();
            return finish();
        }
        ZintraSG::ZintraSceneGraph& sg = Need(w_->csZGX_);
        ZGXVector local;
        Need(Frame).InverseTransform(local, Point);
        com::Ref<ZintraSG::ZintraFace2> face;
        Mesh->GetFace(FaceIndex, face);
        ZGXVector normal;
        Need(face).GetNormal(normal);
        const int32_t n = face->GetPointCount();
        std::vector<ZGXVector> p(size_t(std::max(n, 0)));

        // Which kinds of element the keys offer.
        const bool altOnly = Shift == 4 || Shift == 6;
        auto excluded = [&](int32_t type) {
            return Shift != 0 && !(Shift == 1 && w_->intMouseDownButton == 0) &&
                   w_->udtActiveSelection_.SelectionType != 0 &&
                   w_->udtActiveSelection_.SelectionType != type;
        };
        enum class Kind { None, Vertex, Edge, Face } winner = Kind::None;
        int32_t vertex = 0, edge = 0;
        float best = 1e14f;
        ZGXVector sum;
        for (int32_t i = 0; i < n; ++i) {
            ZGXVector unused;
            face->GetPoint(i, p[size_t(i)], unused);
            const float d = Distance(sg, p[size_t(i)], local);
            if (!excluded(ZintraSG::ZGXSelectPoint) && !altOnly && d < best) {
                winner = Kind::Vertex;
                vertex = face->GetPointIndex(i);
                best = d;
            }
            sum = meshedit::Add(sum, p[size_t(i)]);
        }
        for (int32_t i = 0; i < n; ++i) {
            ZGXVector ends[2];
            SetLoopEdge(p, i, ends);
            const ZGXVector mid{(ends[0].x + ends[1].x) / 2, (ends[0].Y + ends[1].Y) / 2,
                                (ends[0].Z + ends[1].Z) / 2};
            const float d = Distance(sg, mid, local);
            if (!excluded(ZintraSG::ZGXSelectEdge) && !altOnly && d < best) {
                winner = Kind::Edge;
                edge = i;
                best = d;
            }
        }
        if (n > 0) {
            const ZGXVector centre{sum.x / float(n), sum.Y / float(n), sum.Z / float(n)};
            const float d = Distance(sg, centre, local);
            const int32_t mode = w_->EditMode_;
            const bool faceFirst = mode == ztrFacePainting || mode == ztrMaterialSampling ||
                                   mode == ztrShadowTargetSelecting;
            if (!(excluded(ZintraSG::ZGXSelectFace) && !altOnly) && (faceFirst || d < best))
                winner = Kind::Face;
        }

        const ZGXSelection& old = w_->udtDynamicSelection_;
        const int32_t meshID = Mesh->GetAppData();
        r.ActiveMeshID = meshID;
        bool changed = false;
        switch (winner) {
            case Kind::Face:
                r.SelectionType = ZintraSG::ZGXSelectFace;
                r.ActiveFaces = {FaceIndex};
                r.ActiveFacesCount = 1;
                changed = old.SelectionType != ZintraSG::ZGXSelectFace || old.ActiveFaces.empty() ||
                          old.ActiveFaces[0] != FaceIndex || old.ActiveMeshID != meshID;
                break;
            case Kind::Edge:
                r.SelectionType = ZintraSG::ZGXSelectEdge;
                r.ActiveEdgesFaces = {FaceIndex};
                r.ActiveEdgesPoints = {edge};
                r.ActiveEdgesCount = 1;
                changed = old.SelectionType != ZintraSG::ZGXSelectEdge ||
                          old.ActiveEdgesFaces.empty() || old.ActiveEdgesFaces[0] != FaceIndex ||
                          old.ActiveEdgesPoints.empty() || old.ActiveEdgesPoints[0] != edge ||
                          old.ActiveMeshID != meshID;
                break;
            case Kind::Vertex:
                r.SelectionType = ZintraSG::ZGXSelectPoint;
                r.ActivePoints = {vertex};
                r.ActivePointsCount = 1;
                changed = old.SelectionType != ZintraSG::ZGXSelectPoint ||
                          old.ActivePoints.empty() || old.ActivePoints[0] != vertex ||
                          old.ActiveMeshID != meshID;
                break;
            case Kind::None:
                // Nothing offered (a face without corners): the record empties.
                r.ActiveMeshID = 0;
                break;
        }
        if (changed && w_->lngDragState == 0) {
            ReleaseDynamicHighlight();
            GroupRef group = sg.CreateGroup(Frame);
            SetDynamicHighlightManipulationFrame(group);
            const int32_t yellow = int32_t(rm::CreateColorRGB(1, 1, 0));
            const bool marks = w_->EditMode_ != ztrFaceGroupSelecting;
            if (winner == Kind::Face && marks) {
                for (int32_t i = 0; i < n; ++i)
                    BuildEdgeMarker(sg.CreateGroup(group), p, i, normal, yellow);
            } else if (winner == Kind::Edge && marks) {
                BuildEdgeMarker(group, p, edge, normal, yellow);
            } else if (winner == Kind::Vertex) {
                ObjectRef marker = sg.CreateObject();
                ZGXVector at;
                Mesh->GetPoint(vertex, at);
                group->SetPosition(Frame, at.x, at.Y, at.Z);
                if (w_->rmmbHandle) marker->AddObject(w_->rmmbHandle);
                marker->Resize(0.5f, 0.5f, 0.5f);
                marker->SetQuality(128);
                marker->SetColorRGB(1, 1, 0);
                if (marks) group->AddObject(marker);
            }
            ShowSolidFlat(*Mesh);
            RaiseRenderViews();
        }
        SetDynamicHighlightFrame(Frame);
        SetDynamicHighlightMeshBuilder(Mesh);
        finish();
    });
}

void Editport::BuildDeformRangeHighlight(const ObjectRef& Mesh, const GroupRef& Frame,
                                         const GroupRef& HighlightGroup, const ZGXVector& Point) {
    InEditport([&] {
        ZintraSG::ZintraSceneGraph& sg = Need(w_->csZGX_);
        const float range = w_->DeformToolRange_;
        ZGXVector local;
        Need(Frame).InverseTransform(local, Point);
        ObjectRef sphere = sg.CreateObject();
        GroupRef g = sg.CreateGroup(HighlightGroup);
        g->AddObject(sphere);
        g->SetPosition(Scene(), Point.x, Point.Y, Point.Z);
        if (w_->rmmbSphere) sphere->AddObject(w_->rmmbSphere);
        ZintraSG::ZGXBox ball{};
        if (w_->BallMesh) w_->BallMesh->GetBox(ball);
        // Without the template the range is shown at the sphere's own size.
        if (ball.Max.x > 0 && ball.Max.Y > 0 && ball.Max.Z > 0)
            sphere->Resize(range / ball.Max.x, range / ball.Max.Y, range / ball.Max.Z);
        sphere->SetColor(int32_t(rm::CreateColorRGBA(0, 1, 1, 0.3f)));

        int32_t count = Need(Mesh).GetPointCount();
        std::vector<ZGXVector> points;
        if (count > 0) Mesh->GetPoints(0, count, points);
        ZGXSelection& d = w_->udtDynamicSelection_;
        d.ActivePoints.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const ZGXVector& q = points[i];
            const float dx = q.x - local.x, dy = q.Y - local.Y, dz = q.Z - local.Z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < range)
                d.ActivePoints.push_back(int32_t(i));
        }
        d.ActivePointsCount = int32_t(d.ActivePoints.size());
        if (d.ActivePointsCount < 500) AddPointHandles(d, points, HighlightGroup);
    });
}

}  // namespace ZintraEditport
