// Delete: removes the selected faces, or the selected points with their
// corners, and leaves a welded mesh behind. Openings stay open.
#include <plugframe/MeshFinish.h>
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugmesh/modRMFace.h>
#include <plugmesh/modTrim.h>
#include <util/modSort.h>

namespace {

using namespace plugframe;

// Deletes in two changes: DeleteFaces or TrimPoints makes the cut, then FinishCut welds and
// finishes the mesh for both. The selection is first turned into a record inside a Step, before
// any change begins. The creasing factor is read ahead of the cut and handed to FinishCut, so that
// it outlives the rebuilding. The picture is 16 rows of 16 characters, each coloured through the
// table below it.
const PixelArt kPicture{{
                            "................",
                            "................",
                            "..kkkkkkkkkkk...",
                            "..kwwwwwwwwwk...",
                            "..kwrrwwwrrwk...",
                            "..kwwrrwrrwwk...",
                            "..kwwwrrrwwwk...",
                            "..kwwwrrrwwwk...",
                            "..kwwrrwrrwwk...",
                            "..kwrrwwwrrwk...",
                            "..kwwwwwwwwwk...",
                            "..kkkkkkkkkkk...",
                            "................",
                            "................",
                            "................",
                            "................",
                        },
                        {{'.', 0xc0c0c0}, {'k', 0x000000}, {'w', 0xffffff}, {'r', 0xc00000}}};

const OperationRow kRow{"Delete",
                        "Delete",
                        "Delete Selection",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectPoint}),
                        Bits({ZintraSG::ZGXModifyReapply}),
                        true,
                        200,
                        true,
                        kAuthor};

class Delete : public PluginOperation {
public:
    Delete() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        // Has to be read before the cut; a mesh that came in with a factor of 12 must leave with
        // 12.
        const float creasing = mesh.CreasingFactor();
        auto sg = FileScene();
        if (a.SelectionType == ZintraSG::ZGXSelectFace) {
            auto record = Step([&] {
                auto r = FaceRecord(a.SelectionDataLongs);
                // Working from the highest index down, a removed face does not shift the ones
                // still to go. The lists 0, 3 and 3, 0 both arrive as 3, 0.
                modSort::SortLongsDescending(r);
                return r;
            });
            // Indexes are checked before the mesh changes.
            Change([&] { modRMFace::DeleteFaces(*sg, mesh, record.ActiveFaces, true); });
        } else {
            // Any selection type other than faces is read as a list of points.
            auto record = Step([&] { return PointRecord(a.SelectionDataLongs); });
            Change([&] { modTrim::TrimPoints(*sg, record, mesh, false, true); });
        }
        // The version in the arguments decides how the normals are made: after 200 the model data
        // is current, after 199 it is stale.
        Change([&] { FinishCut(*sg, mesh, creasing, a); });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Delete)
