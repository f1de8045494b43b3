#include "plugsubdivision/Division.h"

#include <plugmesh/modDivide.h>
#include <win/Prompt.h>

#include <algorithm>

namespace plugsubdivision {

bool DivideSelection(meshedit::SceneGraph& sg, ZintraOperation6::ModifyArgs& a,
                     const std::string& title, WholeObject whole,
                     const std::function<int32_t()>& divisions) {
    meshedit::Mesh& mesh = *a.Object;
    com::Ref<meshedit::Mesh> result;
    switch (a.SelectionType) {
        case ZintraSG::ZGXSelectObject:
            if (whole == WholeObject::MeshDivide) {
                mesh.Divide();
                mesh.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
                return true;
            }
            result = modDivide::DivideObject(sg, mesh);
            break;
        case ZintraSG::ZGXSelectFace:
            result = modDivide::DivideFaces(sg, mesh, a.SelectionDataLongs);
            break;
        case ZintraSG::ZGXSelectEdge: {
            if (a.SelectionDataLongs.size() != 2) {
                win::MsgBox(kRefusal, win::vbExclamation | win::vbOKOnly, title);
                a.Object = com::Nothing;
                return false;
            }
            const int32_t parts = divisions();
            if (parts < 2) return true;
            result = modDivide::DivideEdge(sg, mesh, a.SelectionDataLongs[0],
                                           a.SelectionDataLongs[1], std::min(parts, kMaxDivisions));
            break;
        }
        default:
            return true;
    }
    if (result) plugmesh::ReplaceContent(mesh, result);
    return true;
}

const plugframe::PixelArt kDividePicture{
    {
        "................",
        "...........rr...",
        "..........rrr...",
        ".kkkkkkkkkk.r...",
        ".kwwwwkwwwk.....",
        ".kwwwwkwwwk.....",
        ".kwwwwkwwwk.....",
        ".kwwwwkwwwk.....",
        ".kkkkkkkkkk.....",
        ".kwwwwkwwwk.....",
        ".kwwwwkwwwk.....",
        ".kwwwwkwwwk.....",
        ".kwwwwkwwwk.....",
        ".kkkkkkkkkk.....",
        "................",
        "................",
    },
    {{'.', 0xc0c0c0}, {'k', 0x000000}, {'w', 0xffffff}, {'r', 0x800000}}};

const plugframe::PixelArt kSmoothPicture{{
                                             "................",
                                             "................",
                                             ".....kkkkkk.....",
                                             "...kk......kk...",
                                             "..k..........k..",
                                             "..k..........k..",
                                             ".k............k.",
                                             ".k............k.",
                                             ".k............k.",
                                             ".k............k.",
                                             "..k..........k..",
                                             "..k..........k..",
                                             "...kk......kk...",
                                             ".....kkkkkk.....",
                                             "................",
                                             "................",
                                         },
                                         {{'.', 0xc0c0c0}, {'k', 0x000000}}};

}  // namespace plugsubdivision
