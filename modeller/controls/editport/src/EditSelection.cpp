// The two selection records, the merge of a click into the active one, the
// selection by direction and material, and the public selection methods.
#include "EditportInternal.h"

#include <meshedit/modEdge.h>
#include <meshedit/modVector.h>

#include "ZintraEditport/EditGeometry.h"

#include <util/modGenerallyUseful.h>

#include <QMenu>

namespace ZintraEditport {

namespace {

// Lists keep the invariant that their count is their size.
void Append(std::vector<int32_t>& list, int32_t& count, int32_t value) {
    list.push_back(value);
    count = int32_t(list.size());
}

void RemoveAt(std::vector<int32_t>& list, int32_t& count, size_t at) {
    list.erase(list.begin() + std::ptrdiff_t(at));
    count = int32_t(list.size());
}

// Element 0 of a list the merge reads; an empty one is a subscript error.
int32_t First(const std::vector<int32_t>& list) {
    if (list.empty()) com::Raise(com::err::SubscriptOutOfRange, kLocation);
    return list[0];
}

void EdgeEnds(ZintraSG::ZintraObject2& mesh, int32_t face, int32_t position, ZGXVector (&ends)[2]) {
    com::Ref<ZintraSG::ZintraFace2> f;
    mesh.GetFace(face, f);
    modEdge::GetEdgeEndPoints(Need(f), position, ends);
}

}  // namespace

// ---- records ----

void Editport::ReleaseDynamicHighlight() {
    InEditport([&] {
        GroupRef manipulation = DynamicHighlightManipulationFrame();
        if (!manipulation) return;
        SetDynamicHighlightFrame(com::Nothing);
        SetDynamicHighlightMeshBuilder(com::Nothing);
        if (GroupRef parent = manipulation->GetParent()) parent->DeleteChild(manipulation);
        SetDynamicHighlightManipulationFrame(com::Nothing);
        ClearSelection(w_->udtDynamicSelection_);
    });
}

void Editport::SetActiveSelection(const ZGXSelection& udtActiveSelection) {
    w_->udtActiveSelection_ = udtActiveSelection;
}

bool Editport::blnCheckForExistingEdge(const ZGXSelection& udtActiveSelection,
                                       const ZGXSelection& udtDynamicSelection,
                                       int32_t& lngEdgeFound) {
    return InEditport([&] {
        lngEdgeFound = 0;
        ZintraSG::ZintraObject2& mesh = Need(ActiveMeshBuilder());
        const int32_t face = First(udtDynamicSelection.ActiveEdgesFaces);
        const int32_t position = First(udtDynamicSelection.ActiveEdgesPoints);
        ZGXVector a[2];
        EdgeEnds(mesh, face, position, a);
        for (; lngEdgeFound < udtActiveSelection.ActiveEdgesCount; ++lngEdgeFound) {
            const size_t k = size_t(lngEdgeFound);
            if (udtActiveSelection.ActiveEdgesFaces.at(k) == face &&
                udtActiveSelection.ActiveEdgesPoints.at(k) == position)
                return true;
            ZGXVector b[2];
            EdgeEnds(mesh, udtActiveSelection.ActiveEdgesFaces.at(k),
                     udtActiveSelection.ActiveEdgesPoints.at(k), b);
            if ((modVector::VectorEquals(a[0], b[0]) && modVector::VectorEquals(a[1], b[1])) ||
                (modVector::VectorEquals(a[0], b[1]) && modVector::VectorEquals(a[1], b[0])))
                return true;
        }
        return false;
    });
}

void Editport::ClearSelection(ZGXSelection& selection) {
    modGenerallyUseful::ClearSelection(selection);
}

int32_t Editport::GetItemKind(ObjectRef& mesh) const {
    const int32_t kind = GetItemKindExact(mesh);
    return kind / 10 == 6 ? 60 : kind;
}

int32_t Editport::GetItemKindExact(ObjectRef& mesh) const {
    return InEditport([&]() -> int32_t {
        if (!mesh) return 0;
        int32_t kind = mesh->GetAppData() % 100;
        if (kind == 11) {
            int32_t subType = GetHostMeshSubType(mesh);
            if (subType == 1) return 17;
            if (subType == 3) return 18;
        }
        return kind;
    });
}

// ---- merging a click ----

void Editport::ApplyDynamicSelection(ZGXSelection& target, const ZGXSelection& source,
                                     int16_t mode) {
    InEditport([&] {
        const bool merge = (mode == 1 || mode == 2) &&
                           source.SelectionType != ZintraSG::ZGXSelectObject &&
                           target.ActiveMeshID == source.ActiveMeshID &&
                           target.SelectionType == source.SelectionType;
        // A merge of nothing would read past an empty list: the hovered
        // record then simply replaces the selection.
        const bool sourceEmpty =
            (source.SelectionType == ZintraSG::ZGXSelectFace && source.ActiveFaces.empty()) ||
            (source.SelectionType == ZintraSG::ZGXSelectEdge &&
             (source.ActiveEdgesFaces.empty() || source.ActiveEdgesPoints.empty())) ||
            (source.SelectionType == ZintraSG::ZGXSelectPoint && source.ActivePoints.empty());
        if (!merge || sourceEmpty) {
            target = source;
            return;
        }
        switch (target.SelectionType) {
            case ZintraSG::ZGXSelectFace:
                ApplyFaceToSelection(source.ActiveFaces[0], true, mode);
                break;
            case ZintraSG::ZGXSelectEdge:
                ApplyEdgeToSelection(source.ActiveEdgesFaces[0], source.ActiveEdgesPoints[0], mode);
                break;
            default:
                ApplyPointToSelection(source.ActivePoints[0], mode);
                break;
        }
    });
}

namespace {

// The toggle and add rules shared by faces and points: the first matching
// element goes with Ctrl and stays with Shift; no match appends.
template <class Match>
void ApplyToList(std::vector<int32_t>& list, int32_t& count, int32_t value, int16_t mode,
                 Match&& matches) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!matches(list[i])) continue;
        if (mode != 1) RemoveAt(list, count, i);
        return;
    }
    Append(list, count, value);
}

}  // namespace

void Editport::ApplyFaceToSelection(int32_t face, bool update, int16_t mode) {
    InEditport([&] {
        ApplyToList(w_->udtActiveSelection_.ActiveFaces, w_->udtActiveSelection_.ActiveFacesCount,
                    face, mode, [&](int32_t f) { return f == face; });
    });
    if (update) UpdateEditCoordinateData(w_->udtActiveSelection_);
}

void Editport::ApplyPointToSelection(int32_t point, int16_t mode) {
    InEditport([&] {
        ZintraSG::ZintraObject2& mesh = Need(ActiveMeshBuilder());
        ZGXVector clicked;
        mesh.GetPoint(point, clicked);
        ApplyToList(w_->udtActiveSelection_.ActivePoints, w_->udtActiveSelection_.ActivePointsCount,
                    point, mode, [&](int32_t p) {
                        ZGXVector at;
                        mesh.GetPoint(p, at);
                        return modVector::VectorEquals(at, clicked);
                    });
    });
    UpdateEditCoordinateData(w_->udtActiveSelection_);
}

void Editport::ApplyEdgeToSelection(int32_t face, int32_t point, int16_t mode) {
    InEditport([&] {
        ZGXSelection& s = w_->udtActiveSelection_;
        int32_t index = 0;
        if (blnCheckForExistingEdge(s, w_->udtDynamicSelection_, index)) {
            if (mode != 1) {
                s.ActiveEdgesFaces.erase(s.ActiveEdgesFaces.begin() + index);
                s.ActiveEdgesPoints.erase(s.ActiveEdgesPoints.begin() + index);
                s.ActiveEdgesCount = int32_t(s.ActiveEdgesFaces.size());
            }
            return;
        }
        s.ActiveEdgesFaces.push_back(face);
        s.ActiveEdgesPoints.push_back(point);
        s.ActiveEdgesCount = int32_t(s.ActiveEdgesFaces.size());
    });
    UpdateEditCoordinateData(w_->udtActiveSelection_);
}

namespace {

int32_t TextureKey(ZintraSG::ZintraFace2& face) {
    com::Ref<ZintraSG::ZintraTexture2> texture = face.GetTexture();
    return texture ? texture->GetAppData() : 0;
}

}  // namespace

// Every face of the mesh that matches the given one, in index order.
template <class Matches>
void Editport::SelectFacesLike(int32_t face, ObjectRef& mesh, Matches&& matches) {
    InEditport([&] {
        ZintraSG::ZintraObject2& m = Need(mesh);
        ClearSelection(w_->udtActiveSelection_);
        w_->udtActiveSelection_.SelectionType = ZintraSG::ZGXSelectFace;
        w_->udtActiveSelection_.ActiveMeshID = m.GetAppData();
        com::Ref<ZintraSG::ZintraFace2> reference, f;
        m.GetFace(face, reference);
        const int32_t count = m.GetFaceCount();
        for (int32_t i = 0; i < count; ++i) {
            m.GetFace(i, f);
            if (matches(Need(reference), Need(f))) ApplyFaceToSelection(i, false, 1);
        }
    });
}

void Editport::SelectFacesByDirection(int32_t face, ObjectRef& mesh) {
    SelectFacesLike(face, mesh, [](ZintraSG::ZintraFace2& a, ZintraSG::ZintraFace2& b) {
        ZGXVector na, nb;
        a.GetNormal(na);
        b.GetNormal(nb);
        return VectorsEqual(na, nb);
    });
}

void Editport::SelectFacesByMaterial(int32_t face, ObjectRef& mesh) {
    SelectFacesLike(face, mesh, [](ZintraSG::ZintraFace2& a, ZintraSG::ZintraFace2& b) {
        return a.GetColor() == b.GetColor() && TextureKey(a) == TextureKey(b);
    });
}

// ---- public selection methods ----

namespace {

// The modes whose active item shows the object highlight.
bool ObjectHighlightMode(int32_t mode) {
    return mode == ztrMeshEditing || mode == ztrMeshSelecting || mode == ztrMeshDeforming ||
           mode == ztrMeshRotating || mode == ztrOperationManipulating ||
           (mode >= 10 && mode <= 19);
}

}  // namespace

void Editport::SelectObject(GroupRef& Frame, ObjectRef& MeshBuilder,
                            ZGXSelection& udtActiveSelection) {
    HaltedTest();
    ReleaseActive();
    InEditport([&] {
        SetActiveFrame(Frame);
        SetActiveMeshBuilder(MeshBuilder);
        SetActiveSelection(udtActiveSelection);
        if (ObjectHighlightMode(w_->EditMode_))
            BuildObjectHighlight(false);
        else if (w_->EditMode_ == ztrFaceEditing || w_->EditMode_ == ztrFaceGroupSelecting)
            BuildFaceHighlight(false);
    });
    UpdateEditCoordinateData(w_->udtActiveSelection_);
}

void Editport::PopupMenu(QMenu* Menu, int32_t Flags, std::optional<float> x, std::optional<float> Y,
                         QAction* DefaultMenu) {
    HaltedTest();
    InEditport([&] {
        if (w_->popupHook_) {
            w_->popupHook_(Menu, Flags, x, Y, DefaultMenu);
            return;
        }
        if (!Menu) com::Raise(com::err::ObjectVariableNotSet, kLocation);
        // Positions are in twips of the control, as the container counts them.
        QPoint at = QCursor::pos();
        if (w_->widget_ && x && Y)
            at = w_->widget_->mapToGlobal(QPoint(int(*x / 15), int(*Y / 15)));
        if (DefaultMenu) Menu->setDefaultAction(DefaultMenu);
        Menu->exec(at);
    });
}

void Editport::ReleaseActive() {
    HaltedTest();
    InEditport([&] {
        if (!ActiveFrame()) return;
        RemoveActiveHighlight();
        SetActiveFrame(com::Nothing);
        SetActiveMeshBuilder(com::Nothing);
        SetActiveState(0);
        UpdateEditCoordinateData(w_->udtActiveSelection_);
    });
}

void Editport::ReleaseActiveHighlight() {
    HaltedTest();
    InEditport([&] { RemoveActiveHighlight(); });
}

void Editport::RefreshBoundingBox(bool blnFast) {
    InEditport([&] {
        RemoveActiveHighlight();
        if (!ActiveMeshBuilder()) return;
        const int32_t mode = w_->EditMode_;
        if (ObjectHighlightMode(mode) || mode == ztrMeshFilling || mode == ztrMaterialSampling ||
            mode == ztrShadowTargetSelecting)
            BuildObjectHighlight(blnFast);
        else if (mode == ztrOriginEditing) {
            if (w_->intMouseDownShift == 0) BuildOriginHighlight();
        } else if (mode != ztrFacePainting)
            BuildFaceHighlight(blnFast);
    });
}

void Editport::SetScene(const GroupRef& v) {
    ReleaseActive();
    ReleaseDynamicHighlight();
    w_->hoverPickAt_.reset();
    InEditport([&] { V().SetScene(v); });
    InEditport([&] { Changed("Scene"); });
}

}  // namespace ZintraEditport
