// Shared face materials of the current mesh builder and smooth vertex
// normals of a model level.
#include "ObjectTrap.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/modIndex2.h"

namespace ZintraSG {

namespace {

ZGXVector Sub(const ZGXVector& a, const ZGXVector& b) {
    return {a.x - b.x, a.Y - b.Y, a.Z - b.Z};
}

}  // namespace

ZGXMaterial FaceMaterialRecord(const rm::Face& Face, const rm::Material& Material) {
    ZGXMaterial record;
    record.Color = int32_t(Face.GetColor());
    record.Power = Material.GetPower();
    const rm::ColorRGB ambient = Material.GetAmbient(), emissive = Material.GetEmissive(),
                       specular = Material.GetSpecular();
    record.AmbientRed = ambient.r, record.AmbientGreen = ambient.g, record.AmbientBlue = ambient.b;
    record.EmissiveRed = emissive.r, record.EmissiveGreen = emissive.g,
    record.EmissiveBlue = emissive.b;
    record.SpecularRed = specular.r, record.SpecularGreen = specular.g,
    record.SpecularBlue = specular.b;
    record.Texture = Face.GetTexture() ? Face.GetTexture()->GetName() : std::string("0");
    record.RaytraceAttributes = Material.GetName();
    return record;
}

com::Ref<rm::Material> ZintraObject2::MaterialOf(rm::Face& Face) {
    if (const auto& material = Face.GetMaterial()) return material;
    auto made = Deref(sceneGraph_).CreateMaterial(0.0f);
    Face.SetMaterial(made->RMMaterial().Get());
    return made->RMMaterial();
}

void ZintraObject2::CaptureFaceMaterials(std::vector<ZGXMaterial>& List, int32_t& Count) {
    ObjectTrap([&] {
        if (materialListCurrent_) return;
        DropPositionSync();
        List.clear();
        Count = 0;
        std::vector<com::Ref<rm::Material>> rmMaterials;
        const int32_t faces = GetFaceCount();
        for (int32_t i = 0; i < faces; ++i)
            CaptureFaceMaterial(Deref(Current().GetFace(i)), List, rmMaterials, Count);
        materialListCurrent_ = true;
    });
}

void ZintraObject2::CaptureFaceMaterial(rm::Face& Face, std::vector<ZGXMaterial>& List,
                                        std::vector<com::Ref<rm::Material>>& RMMaterialList,
                                        int32_t& Count) {
    auto material = MaterialOf(Face);
    const ZGXMaterial record = FaceMaterialRecord(Face, *material);
    int32_t match = -1;
    for (int32_t i = 0; i < Count && match < 0; ++i)
        if (SameMaterial(Element(List, i), record)) match = i;
    if (match < 0) {
        List.resize(size_t(Count) + 1);
        RMMaterialList.resize(size_t(Count) + 1);
        List[size_t(Count)] = record;
        RMMaterialList[size_t(Count)] = material;
        material->SetAppData(Count);
        match = Count++;
    }
    Face.SetMaterial(nullptr);
    Face.SetMaterial(Element(RMMaterialList, match).Get());
}

namespace {

// The unit normal of a face from its first three corners; none for lines
// and points.
void FaceNormalOf(ZintraSceneGraph& sg, const ZGXObject& L, const ZGXFace& face, ZGXVector& n) {
    if (face.PointCount < 3) return;
    auto position = [&](const ZGXFacePoint& corner) -> const ZGXVector& {
        return Used(L.PointList, L.PointListCount, corner.Point).Point;
    };
    const ZGXVector& p0 = position(Element(face.PointList, 0));
    const ZGXVector& p1 = position(Element(face.PointList, 1));
    const ZGXVector& p2 = position(Element(face.PointList, 2));
    sg.VectorCrossProduct(n, Sub(p1, p0), Sub(p2, p1));
    sg.VectorNormalize(n);
}

// The normalised sum of the normals of the faces around a point.
ZGXVector PointNormalOf(ZintraSceneGraph& sg, const ZGXPoint& point,
                        const std::vector<ZGXVector>& faceNormal) {
    ZGXVector sum;
    for (int32_t k = 0; k < point.FaceCount; ++k) {
        const ZGXVector& n = Element(faceNormal, Element(point.FaceList, k));
        sum = {sum.x + n.x, sum.Y + n.Y, sum.Z + n.Z};
    }
    sg.VectorNormalize(sum);
    return sum;
}

}  // namespace

void ZintraObject2::GenerateVertexNormals(ZGXObject& L, bool KeepIndexes) {
    ObjectTrap([&] {
        LevelEdited(L);
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        // Every corner must still name an entry of the list; else the
        // entries are made anew.
        for (int32_t f = 0; f < L.FaceListCount && KeepIndexes; ++f) {
            const ZGXFace& face = Element(L.FaceList, f);
            for (int32_t c = 0; c < face.PointCount && KeepIndexes; ++c) {
                const ZGXFacePoint& corner = Element(face.PointList, c);
                KeepIndexes = corner.Normal >= 0 && corner.Normal < L.NormalListCount &&
                              size_t(corner.Normal) < L.NormalList.size() && corner.Point >= 0 &&
                              corner.Point < L.PointListCount;
            }
        }
        if (!KeepIndexes) {
            MakeHashTable(L.NormalHashTable, L.NormalHashTableType, L.PointListCount);
            L.NormalList.assign(size_t(L.PointListCount) + 1, ZGXNormal{});
            L.NormalListCount = 0;
        }

        std::vector<ZGXVector>& faceNormal = refresh_.faceNormals;
        faceNormal.assign(size_t(L.FaceListCount), ZGXVector{});
        for (int32_t f = 0; f < L.FaceListCount; ++f)
            FaceNormalOf(sg, L, L.FaceList[size_t(f)], faceNormal[size_t(f)]);

        std::vector<ZGXVector> pointNormal(size_t(L.PointListCount));
        for (int32_t i = 0; i < L.PointListCount; ++i)
            pointNormal[size_t(i)] = PointNormalOf(sg, L.PointList[size_t(i)], faceNormal);

        if (KeepIndexes) {
            // The same points own the same entries as when they were made.
            for (int32_t f = 0; f < L.FaceListCount; ++f) {
                const ZGXFace& face = L.FaceList[size_t(f)];
                for (int32_t c = 0; c < face.PointCount; ++c) {
                    const ZGXFacePoint& corner = face.PointList[size_t(c)];
                    L.NormalList[size_t(corner.Normal)].Vector = pointNormal[size_t(corner.Point)];
                }
            }
            return;
        }
        std::vector<int32_t> normalOf(size_t(L.PointListCount), 0);
        for (int32_t f = 0; f < L.FaceListCount; ++f) {
            ZGXFace& face = L.FaceList[size_t(f)];
            for (int32_t c = 0; c < face.PointCount; ++c) {
                ZGXFacePoint& corner = Element(face.PointList, c);
                int32_t& slot = Element(normalOf, corner.Point);
                if (slot == 0)
                    slot = 1 + modIndex2::AppendNormal(pointNormal[size_t(corner.Point)],
                                                       L.NormalList, L.NormalListCount);
                corner.Normal = slot - 1;
            }
        }
    });
}

void ZintraObject2::RefreshVertexNormals(ZGXObject& L, const std::vector<int32_t>& Points) {
    ObjectTrap([&] {
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        std::vector<ZGXVector>& faceNormal = refresh_.faceNormals;
        if (faceNormal.size() != size_t(L.FaceListCount)) RaiseObjectBadIndex();
        std::vector<uint8_t> faceMoved(size_t(L.FaceListCount), 0);
        std::vector<int32_t> faces;
        for (int32_t p : Points) {
            const ZGXPoint& point = Used(L.PointList, L.PointListCount, p);
            for (int32_t k = 0; k < point.FaceCount; ++k) {
                const int32_t f = Element(point.FaceList, k);
                if (!Element(faceMoved, f)) faceMoved[size_t(f)] = 1, faces.push_back(f);
            }
        }
        for (int32_t f : faces) {
            faceNormal[size_t(f)] = {};
            FaceNormalOf(sg, L, Used(L.FaceList, L.FaceListCount, f), faceNormal[size_t(f)]);
        }
        for (int32_t f : faces) {
            const ZGXFace& face = L.FaceList[size_t(f)];
            for (int32_t c = 0; c < face.PointCount; ++c) {
                const ZGXFacePoint& corner = Element(face.PointList, c);
                Used(L.NormalList, L.NormalListCount, corner.Normal).Vector = PointNormalOf(
                    sg, Used(L.PointList, L.PointListCount, corner.Point), faceNormal);
            }
        }
    });
}

}  // namespace ZintraSG
