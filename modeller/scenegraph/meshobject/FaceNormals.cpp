// Normals of single faces of level 0.
#include "ObjectTrap.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"

namespace ZintraSG {

namespace {

bool NonZero(const ZGXVector& v) {
    return v.x != 0 || v.Y != 0 || v.Z != 0;
}

const ZGXFace& FaceOfLevel(const ZGXObject& L, int32_t Face) {
    return Element(L.FaceList, Face);
}

const ZGXVector& CornerPosition(const ZGXObject& L, const ZGXFace& face, int32_t corner) {
    return Element(L.PointList, Element(face.PointList, corner).Point).Point;
}

}  // namespace

ZGXVector ZintraObject2::GetNormal2(int32_t Face) {
    return ObjectTrap([&] {
        const ZGXObject& L = levels_[0];
        const ZGXFace& face = FaceOfLevel(L, Face);
        ZGXVector a, b, n;
        if (face.PointCount > 2) {
            const ZGXVector &p0 = CornerPosition(L, face, 0), &p1 = CornerPosition(L, face, 1),
                            &p2 = CornerPosition(L, face, 2);
            a = {p1.x - p0.x, p1.Y - p0.Y, p1.Z - p0.Z};
            b = {p2.x - p1.x, p2.Y - p1.Y, p2.Z - p1.Z};
        }
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        sg.VectorCrossProduct(n, a, b);
        if (NonZero(n)) sg.VectorNormalize(n);
        return n;
    });
}

ZGXVector ZintraObject2::GetNormal2Accurate(int32_t Face) {
    return ObjectTrap([&] {
        const ZGXObject& L = levels_[0];
        const ZGXFace& face = FaceOfLevel(L, Face);
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        ZGXVector s;
        const int32_t n = face.PointCount;
        for (int32_t i = 0; i < n; ++i) {
            ZGXVector c;
            sg.VectorCrossProduct(c, CornerPosition(L, face, i == 0 ? n - 1 : i - 1),
                                  CornerPosition(L, face, i));
            s = {s.x + c.x, s.Y + c.Y, s.Z + c.Z};
        }
        if (NonZero(s)) sg.VectorNormalize(s);
        return s;
    });
}

}  // namespace ZintraSG
