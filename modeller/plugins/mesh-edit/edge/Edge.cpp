// Edge: cuts one face in two along a new edge between two selected points.
#include <plugframe/MeshFinish.h>
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugmesh/modRMFace.h>
#include <win/Prompt.h>

#include <unordered_set>

namespace {

using namespace plugframe;

// Two points joined by an edge.
const PixelArt kPicture{{
                            "................",
                            "................",
                            "................",
                            "................",
                            "................",
                            "................",
                            ".kkk.......kkk..",
                            ".kgkkkkkkkkkgk..",
                            ".kkk.......kkk..",
                            "................",
                            "................",
                            "................",
                            "................",
                            "................",
                            "................",
                            "................",
                        },
                        {{'.', 0xc0c0c0}, {'k', 0x000000}, {'g', 0x008000}}};

const OperationRow kRow{"Edge",
                        "Edge",
                        "Create Edge from Selection",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectPoint}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        true,
                        200,
                        true,
                        kAuthor};

// The face to cut: the first face with two selected corners, and the first
// two such corner positions; false when no face has two.
bool FindCut(meshedit::Mesh& mesh, const std::vector<int32_t>& selected, int32_t& face,
             int32_t& low, int32_t& high) {
    // A set makes order and repeats in the selection irrelevant: 3, 3, 1 gives the same cut as 1,
    // 3.
    const std::unordered_set<int32_t> points(selected.begin(), selected.end());
    const int32_t faces = mesh.GetFaceCount();
    for (int32_t i = 0; i < faces; ++i) {
        com::Ref<meshedit::Face> f;
        mesh.GetFace(i, f);
        std::vector<int32_t> corners;
        const int32_t n = f->GetPointCount();
        // Stops at the second hit. On a pentagon with points 1, 3 and 4 selected the cut runs from
        // 1 to 3 and 4 is ignored. Positions are collected in ascending order, so low is less than
        // high.
        for (int32_t j = 0; j < n && corners.size() < 2; ++j)
            if (points.count(f->GetPointIndex(j))) corners.push_back(j);
        if (corners.size() == 2) {
            face = i;
            low = corners[0];
            high = corners[1];
            return true;
        }
    }
    // The three results are left as they were, so the caller must look at the return value first.
    return false;
}

// Every reason to refuse is found before the mesh changes. A cut then adds no points: the two new
// faces share the old face's points, and the mesh is refilled with the other faces ahead of them.
class Edge : public PluginOperation {
public:
    Edge() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Read before the rebuild and set again after ReplaceContent, so that the mesh keeps its
        // own factor.
        const float creasing = mesh.CreasingFactor();
        int32_t face = 0, low = 0, high = 0, n = 0;
        const bool found = Step([&] {
            if (!FindCut(mesh, a.SelectionDataLongs, face, low, high)) return false;
            com::Ref<meshedit::Face> f;
            mesh.GetFace(face, f);
            // The count is needed to see that the last corner and the first are neighbours: in a
            // quad n - 1 is 3, so corners 0 and 3 share an edge.
            n = f->GetPointCount();
            return true;
        });
        // Neighbouring corners would leave a face of two corners.
        if (!found || high == low + 1 || (low == 0 && high == n - 1)) {
            win::MsgBox("Please select two points from a single face.",
                        win::vbExclamation | win::vbOKOnly, ClassName());
            // A refusal is not an error; the empty object is what sets it apart from a finished
            // cut.
            a.Object = com::Nothing;
            return;
        }
        auto sg = FileScene();
        Change([&] {
            com::Ref<meshedit::Face> old, first, second;
            mesh.GetFace(face, old);
            // Made in the same mesh as the old face, so its point indexes hold for the new faces
            // too.
            mesh.CreateFace(first);
            mesh.CreateFace(second);
            // The first face takes corners 0 to low, then high to the end. A pentagon cut between
            // 0 and 2 gives 0, 2, 3, 4. Normal 0 only fills the place until RegenerateNormals
            // runs.
            for (int32_t j = 0; j <= low; ++j)
                first->AddPointAndNormalIndexed(old->GetPointIndex(j), 0);
            for (int32_t j = high; j < n; ++j)
                first->AddPointAndNormalIndexed(old->GetPointIndex(j), 0);
            // The second face takes low to high, here 0, 1, 2. Both faces hold both ends of the
            // cut and run in the old direction, so neither is turned over.
            for (int32_t j = low; j <= high; ++j)
                second->AddPointAndNormalIndexed(old->GetPointIndex(j), 0);
            first->SetColor(plugmesh::kNewFaceColor);
            second->SetColor(plugmesh::kNewFaceColor);
            auto made = sg->CreateObject();
            // Leaves out only the cut face. The two new faces were created last and so stay behind
            // all the others.
            modRMFace::CopyMeshWithoutFaces(*sg, *made, mesh, {face}, true);
            // The caller's mesh object remains the same one; only what it holds is exchanged.
            plugmesh::ReplaceContent(mesh, made);
            mesh.SetCreasingFactor(creasing);
            RegenerateNormals(mesh, a);
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Edge)
