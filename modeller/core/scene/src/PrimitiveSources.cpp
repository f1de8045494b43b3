// Primitive objects made again from their source values.
#include "LayerStoreInternal.h"

#include "zscene/OperationQueries.h"

#include <GeometryTrap.h>
#include <modPrimitiveCreation.h>

#include <algorithm>

namespace modDataBase {

using namespace internal;

namespace internal {

namespace {

bool IsPrimitiveKind(int32_t kind) {
    return kind >= 9 && kind <= 13;
}

// The kind's three values clamped to its parameter records' ranges; values
// a kind does not use pass through.
void ClampToParameters(int32_t kind, int32_t (&values)[3]) {
    std::vector<ZintraSG::ZGXParameter> records;
    int32_t version = 0;
    GetOperationParameters(std::to_string(kind), 0, records, version,
                           zscene::Layers().Operations());
    for (const auto& r : records) {
        if (r.DataSinglesEntry < 0 || r.DataSinglesEntry > 2) continue;
        int32_t& v = values[r.DataSinglesEntry];
        v = std::clamp<int32_t>(v, int32_t(std::ceil(r.NumberMinimum)),
                                int32_t(std::floor(r.NumberMaximum)));
    }
}

}  // namespace

com::Ref<Mesh> BuildPrimitive(int32_t kind, int32_t latitude, int32_t longitude, int32_t r) {
    int32_t v[3] = {latitude, longitude, r};
    ClampToParameters(kind, v);
    auto& sceneGraph = geometry::SharedSceneGraph();
    switch (kind) {
    case 9: return modPrimitiveCreation::CreateCube(sceneGraph, v[2]);
    case 10: return modPrimitiveCreation::CreateCylinder(sceneGraph, v[0], v[1], v[2]);
    case 11: return modPrimitiveCreation::CreateSphere(sceneGraph, v[0], v[1]);
    case 12: return modPrimitiveCreation::CreateTorus(sceneGraph, v[0], v[1], v[2]);
    case 13: return modPrimitiveCreation::CreateCone(sceneGraph, v[0], v[1]);
    default: return nullptr;
    }
}

bool RebuildPrimitiveFromRow(clsSceneDataBase& scene, Mesh& mesh) {
    auto rs = scene.dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?",
                                              {dao::Value(MeshIdOf(mesh))});
    if (rs->Eof()) {
        rs->Close();
        return false;
    }
    const int32_t kind = LongOr(rs->Collect("Source"), 14);
    const int32_t latitude = LongOr(rs->Collect("SourcePrimitiveLatitude"), 0);
    const int32_t longitude = LongOr(rs->Collect("SourcePrimitiveLongitude"), 0);
    const int32_t r = LongOr(rs->Collect("SourcePrimitiveR"), 0);
    rs->Close();
    if (!IsPrimitiveKind(kind)) return false;
    auto primitive = BuildPrimitive(kind, latitude, longitude, r);
    if (!primitive) return false;
    const float creasing = mesh.CreasingFactor();
    mesh.Clear();
    mesh.AddObject(primitive);
    mesh.SetCreasingFactor(creasing);
    return true;
}

}  // namespace internal

}  // namespace modDataBase
