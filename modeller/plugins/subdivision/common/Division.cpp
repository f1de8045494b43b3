/*
 * Divides a mesh's selection in place and smooths a mesh behind a memory check and a progress
 * window. DivideSelection picks the division by selection type; apart from one in-place path, it
 * builds the result as a separate mesh and puts it back through plugmesh::ReplaceContent.
 * SmoothWatched predicts the size of the result from the mesh's face corners, refuses with a
 * message and an error if memory is short, and otherwise runs Mesh::Smooth with a watch that feeds
 * the progress run. The two routes share no state.
 */
#include "plugsubdivision/Division.h"

#include <meshedit/GeometryTrap.h>
#include <plugframe/LongRun.h>
#include <plugmesh/modDivide.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plugsubdivision {

// False comes back only for the refused edge selection. True also covers the cases where nothing
// was divided, so callers go on to their closing steps with an unchanged mesh.
bool DivideSelection(meshedit::SceneGraph& sg, ZintraOperation6::ModifyArgs& a,
                     const std::string& title, WholeObject whole,
                     const std::function<int32_t()>& divisions) {
    meshedit::Mesh& mesh = *a.Object;
    com::Ref<meshedit::Mesh> result;
    switch (a.SelectionType) {
        case ZintraSG::ZGXSelectObject:
            // Mesh::Divide works on the mesh itself, so this path has no result to copy back and
            // returns before ReplaceContent.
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
            // Both entries are indexed below, so the count has to be checked before divisions() is
            // asked and before DivideEdge is called.
            if (a.SelectionDataLongs.size() != 2) {
                win::MsgBox(kRefusal, win::vbExclamation | win::vbOKOnly, title);
                a.Object = com::Nothing;
                return false;
            }
            // Asked once, since the value is both tested and passed on: 1 leaves the mesh alone,
            // 14 divides into 10.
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

namespace {

// Whole megabytes with thousands separated: "12,345".
std::string Megabytes(double bytes) {
    // Rounds up, so a need of 3,000,000 bytes (2.86 MB) reads as 3 and a small need never reads as
    // 0.
    std::string digits = std::to_string(int64_t(std::ceil(bytes / (1 << 20))));
    // Commas go in from the right, so the positions still to come stay valid: 1234567 becomes
    // 1234,567 at i = 4 and then 1,234,567 at i = 1.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return digits;
}

// The corners of the mesh's faces: the faces of its first division.
int64_t CornerCount(meshedit::Mesh& mesh) {
    // The data is one flat run: each face is its corner count n followed by n groups of Stride()
    // entries. Two quads give 8.
    const auto g = meshedit::ReadMeshGeometry(mesh);
    const size_t stride = size_t(g.Stride());
    int64_t corners = 0;
    for (size_t at = 0; at < g.data.size();) {
        const int32_t n = g.data[at];
        // A count of zero or less ends the walk, as it cannot lead to a next face.
        if (n <= 0) break;
        corners += n;
        at += 1 + stride * size_t(n);
    }
    return corners;
}

}  // namespace

void SmoothWatched(meshedit::Mesh& mesh, int32_t level, ZintraSG::ZGXCondition condition,
                   float angle, float tension, const std::string& title, bool creased) {
    // Each pass after the first makes four faces of each: the result's
    // faces, and those of all passes, are known before the first.
    double last = 0, all = 0;
    // Any other level leaves both totals at 0, so the memory check lets it through and Smooth
    // receives it as given.
    if (level >= 1 && level <= 4) {
        last = double(CornerCount(mesh));
        all = last;
        // last is multiplied first and then added. A cube has 24 corners, so at level 3 last goes
        // 24, 96, 384 and all ends at 504.
        for (int32_t k = 2; k <= level; ++k) all += last *= 4;
    }
    // Only the last pass counts towards memory, while the progress total takes all passes. For the
    // cube that is 384 * 2048 = 786,432 bytes.
    const double need = last * double(kBytesPerSmoothedFace);
    const double free = double(plugframe::AvailableMemory());
    if (need > free) {
        char faces[32];
        std::snprintf(faces, sizeof faces, "%.0f", last);
        const std::string text = "Smoothing at level " + std::to_string(level) + " would make " +
                                 faces + " faces and need about " + Megabytes(need) +
                                 " MB of memory, more than the " + Megabytes(free) +
                                 " MB free. Choose a lower level.";
        win::MsgBox(text, win::vbExclamation | win::vbOKOnly, title);
        com::Raise(com::err::OutOfMemory, "", text);
    }
    plugframe::ProgressRun run("Smoothing", int64_t(all));
    // The watch holds run by reference, so it must be taken off the mesh before run goes out of
    // scope, on the normal path and on a throw alike.
    mesh.SetWorkWatch([&](int64_t made) { run.Step(made); });
    try {
        mesh.Smooth(level, condition, angle, tension, creased);
    } catch (...) {
        mesh.SetWorkWatch({});
        throw;
    }
    mesh.SetWorkWatch({});
}

// Sixteen rows of sixteen characters; the second list gives the colour for each character used.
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
