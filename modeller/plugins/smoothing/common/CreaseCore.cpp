/*
 * Turns a layer's selection into face and point lists, then generates a mesh's normals again from
 * those lists and a crease angle. Callers build the lists first and hand them on to the crease.
 * The two slider functions convert between dialog positions and angles, and undo each other at
 * whole positions.
 */
#include "plugsmoothing/CreaseCore.h"

#include "plugsmoothing/SmoothingKit.h"

#include <meshedit/modAffectedVertices.h>
#include <meshedit/modNormal.h>
#include <util/VbNumber.h>

#include <numeric>

namespace crease {

Lists SelectionLists(meshedit::Mesh& mesh, int32_t type, const std::vector<int32_t>& selection) {
    Lists lists;
    if (type == ZintraSG::ZGXSelectObject || type == ZintraSG::ZGXSelectPoint ||
        type == ZintraSG::ZGXSelectEdge) {
        ZintraSG::ZGXSelection record;
        if (type == ZintraSG::ZGXSelectEdge) record = smoothkit::EdgeRecord(type, selection);
        // A negative count would turn into a huge size_t, so it is held at zero.
        lists.Faces.resize(size_t(std::max(0, mesh.GetFaceCount())));
        std::iota(lists.Faces.begin(), lists.Faces.end(), 0);
        if (type == ZintraSG::ZGXSelectPoint) {
            lists.Points = selection;
        } else if (type == ZintraSG::ZGXSelectEdge) {
            modAffectedVertices::DetermineAffectedVertices(mesh, record);
            lists.Points = record.AffectedPoints;
        }
    } else {
        if (selection.empty()) com::Raise(com::err::SubscriptOutOfRange, "");
        lists.Faces = selection;
    }
    return lists;
}

void ApplyCrease(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, float angle, int32_t version,
                 const Lists& lists, Method method) {
    util::Trapped("modMain", [&] {
        const int32_t faces = mesh.GetFaceCount();
        if (faces <= 0) return;
        if (method == Method::ByVersion && version == 1) {
            // Under version 1 the lists are not used, and a single face is left alone without
            // falling through to the normals below.
            if (faces >= 2) mesh.CreaseApproximate2(angle);
            return;
        }
        modNormal::GenerateNormals(sg, mesh, angle, lists.Faces, lists.Points);
    });
}

float SliderAngle(int32_t position) {
    // Position 0 gives pi, 20 gives 0, and 14 gives 6 / 20 x pi, the default angle of about 0.942.
    return float((20.0 - double(position)) / 20.0 * double(kPi));
}

int32_t SliderPosition(float angle) {
    return vb::CLng(20.0 - double(angle) / double(kPi) * 20.0);
}

}  // namespace crease
