// Trim: cuts the selected faces, points or one edge out of a mesh and closes
// the opening with marked triangles.
#include <plugframe/MeshFinish.h>
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugmesh/modTrim.h>
#include <win/Prompt.h>

namespace {

using namespace plugframe;

// PaintPixelArt reads this by index as 16 rows of 16 characters, so a row that is too short would
// be read past its end. A character without an ink entry comes out black.
const PixelArt kPicture{{
                            "................",
                            ".kk.........kk..",
                            "k..k.......k..k.",
                            "k..k.......k..k.",
                            ".kk.k.....k.kk..",
                            ".....k...k......",
                            "......k.k.......",
                            ".......s........",
                            "......s.s.......",
                            ".....s...s......",
                            "....s.....s.....",
                            "...s.......s....",
                            "..s.........s...",
                            ".s...........s..",
                            "................",
                            "................",
                        },
                        {{'.', 0xc0c0c0}, {'k', 0x000000}, {'s', 0x808080}}};

// The selection bits are what SupportSelectionType answers from. They have to agree with the
// branches in DoModify, where a selection that is neither faces nor an edge is read as points.
const OperationRow kRow{
    "Trim",
    "Trim",
    "Trim Selection",
    ZintraSG::ZGXOperationDetail,
    Bits({ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectPoint, ZintraSG::ZGXSelectEdge}),
    Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
    true,
    200,
    true,
    kAuthor};

// Whether another face holds the edge from corner `edge` of face `face` to
// the next corner, running the other way between the same points.
bool EdgeIsShared(meshedit::Mesh& mesh, int32_t face, int32_t edge) {
    // Scans the corners of the other faces and stops at the first match. Edges are compared by
    // point index, not by position, so two faces that meet at coincident but separate points do
    // not count as sharing an edge.
    com::Ref<meshedit::Face> f;
    mesh.GetFace(face, f);
    const int32_t n = f->GetPointCount();
    if (edge < 0 || edge >= n) com::Raise(com::err::SubscriptOutOfRange, "Trim");
    // The modulo closes the outline: in a triangle, edge 2 runs from corner 2 to corner (2 + 1) %
    // 3 = 0.
    const int32_t from = f->GetPointIndex(edge), to = f->GetPointIndex((edge + 1) % n);
    const int32_t faces = mesh.GetFaceCount();
    for (int32_t g = 0; g < faces; ++g) {
        if (g == face) continue;
        com::Ref<meshedit::Face> other;
        mesh.GetFace(g, other);
        const int32_t m = other->GetPointCount();
        // Only the opposite direction counts. If the edge runs from point 4 to point 7, the
        // neighbour must run from 7 to 4; a face that also runs from 4 to 7 is passed over.
        for (int32_t k = 0; k < m; ++k)
            if (other->GetPointIndex(k) == to && other->GetPointIndex((k + 1) % m) == from)
                return true;
    }
    return false;
}

class Trim : public PluginOperation {
public:
    Trim() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    // Each kind of selection has its own cut, and all of them end in the shared FinishCut. A
    // refused edge returns early, so neither the cut nor the weld touches its mesh.
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Has to be read before the cut, because FinishCut puts this value back after the mesh
        // content has been replaced.
        const float creasing = mesh.CreasingFactor();
        auto sg = FileScene();
        const auto& list = a.SelectionDataLongs;
        if (a.SelectionType == ZintraSG::ZGXSelectFace) {
            auto record = Step([&] { return FaceRecord(list); });
            Change([&] { modTrim::TrimFaces(*sg, record, mesh, true); });
        } else if (a.SelectionType == ZintraSG::ZGXSelectEdge) {
            // An edge is given as a pair of face and starting corner: {5, 2} is the edge of face 5
            // that leaves corner 2. More than two entries therefore mean several edges, and fewer
            // than two cannot be indexed below.
            if (list.size() > 2)
                return Refuse(a, "Please select only one edge.", win::vbExclamation);
            if (list.size() < 2) com::Raise(com::err::SubscriptOutOfRange, ClassName());
            // Checked before anything changes: a corner outside its face
            // raises error 9, an edge no other face shares is refused.
            if (!Step([&] { return EdgeIsShared(mesh, list[0], list[1]); }))
                return Refuse(a,
                              "The selected edge is not shared with another face. Try selecting "
                              "each point individually.",
                              win::vbInformation);
            Change([&] { modTrim::TrimEdge(*sg, list[0], list[1], mesh); });
        } else {
            auto record = Step([&] { return PointRecord(list); });
            Change([&] { modTrim::TrimPoints(*sg, record, mesh, true, true); });
        }
        Change([&] { FinishCut(*sg, mesh, creasing, a); });
    }

private:
    // Tells the user why nothing was cut and clears a.Object. The mesh reference in DoModify was
    // taken from that object, so a caller must return at once and not use it again.
    void Refuse(ModifyArgs& a, const char* message, int32_t icon) {
        win::MsgBox(message, icon | win::vbOKOnly, ClassName());
        a.Object = com::Nothing;
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Trim)
