// Inset: replaces each selected face by a smaller copy inside its outline,
// joined to it by a ring of side faces. The distance is a quarter of the
// mean edge length of the first face listed, for every face.
#include <plugframe/MeshFinish.h>
#include <plugframe/PluginOperation.h>
#include <plugframe/SelectionRecord.h>

#include <plugmesh/modEdge.h>
#include <transform/modExtrude.h>

namespace {

using namespace plugframe;

// A white face inset in a grey one.
const PixelArt kPicture{{
                            "................",
                            ".kkkkkkkkkkkkkk.",
                            ".kggggggggggggk.",
                            ".kg.gggggggg.gk.",
                            ".kgg.kkkkkk.ggk.",
                            ".kggkwwwwwwkggk.",
                            ".kggkwwwwwwkggk.",
                            ".kggkwwwwwwkggk.",
                            ".kggkwwwwwwkggk.",
                            ".kggkwwwwwwkggk.",
                            ".kggkwwwwwwkggk.",
                            ".kgg.kkkkkk.ggk.",
                            ".kg.gggggggg.gk.",
                            ".kggggggggggggk.",
                            ".kkkkkkkkkkkkkk.",
                            "................",
                        },
                        {{'.', 0xc0c0c0}, {'k', 0x000000}, {'g', 0x808080}, {'w', 0xffffff}}};

const OperationRow kRow{"Inset",
                        "Inset",
                        "Inset Selection",
                        ZintraSG::ZGXOperationDetail,
                        Bits({ZintraSG::ZGXSelectFace}),
                        Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply}),
                        true,
                        200,
                        true,
                        kAuthor};

class Inset : public PluginOperation {
public:
    Inset() : PluginOperation(kRow, kPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        meshedit::Mesh& mesh = RequireObject(a);
        auto sg = FileScene();
        auto record = Step([&] { return FaceRecord(a.SelectionDataLongs); });
        // No limit on the distance: a face thinner than half of it comes out
        // turned over, as stored layers expect when they are applied again.
        const float bevel = Step([&] {
            com::Ref<meshedit::Face> first;
            mesh.GetFace(a.SelectionDataLongs[0], first);
            const int32_t n = first->GetPointCount();
            float total = 0;
            for (int32_t k = 0; k < n; ++k) {
                std::array<meshedit::ZGXVector, 2> ends;
                plugmesh::modEdge::GetFaceEdgePositions(*first, k, ends);
                total += sg->VectorModulus(meshedit::Sub(ends[1], ends[0]));
            }
            return -(total / float(n)) / 4;
        });
        Change([&] {
            modExtrude::ExtrudeFaces(*sg, mesh, record, 0, bevel, true, 0, false);
            RegenerateNormals(mesh, a);
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(Inset)
