#include "terrain/TerrainDocument.h"

#include "terrain/TerrainEntries.h"

#include <buildercommon/BuilderDocument.h>

namespace terrain {
namespace {

// A stored whole number within [low, high], else nothing.
std::optional<int32_t> Whole(const dao::Recordset& row, const char* field, int32_t low,
                             int32_t high) {
    const dao::Value v = row.Collect(field);
    if (v.IsNull()) return std::nullopt;
    const int32_t n = v.AsLong();
    if (n < low || n > high) return std::nullopt;
    return n;
}

}  // namespace

void ReadTerrainRow(const dao::Recordset& row, TerrainParameters& p) {
    if (const auto v = row.Collect("SourceCurveSurfaceTextureTopViewFileName"); !v.IsNull())
        p.heightMapFile = v.AsText();
    if (const auto v = Whole(row, "SourceCurveType", kHeightMap, kRandom)) p.type = *v;
    if (const auto v = Whole(row, "SourcePrimitiveLatitude", 1, kMaxExtent))
        p.width = std::to_string(*v);
    if (const auto v = Whole(row, "SourcePrimitiveLongitude", 1, kMaxExtent))
        p.depth = std::to_string(*v);
    if (const auto v = Whole(row, "SourcePrimitiveR", 1, kMaxHeight)) p.height = std::to_string(*v);
    if (const auto v = Whole(row, "SourceCurveQuality", 1, kQualityMax)) p.quality = *v;
    if (const auto v = Whole(row, "SourceCurveExtrudeScale", 1, 10)) p.bumpiness = *v;
    if (const auto v = Whole(row, "SourceCurveSweepRotate", 1, 10)) p.roughness = *v;
    if (const auto v = Whole(row, "SourceCurveSurfaceSize", 0, 1)) p.fill = *v == 1;
}

void LoadTerrainDocument(const std::string& path, TerrainParameters& p) {
    buildercommon::ReadBuilderRow(path, [&](dao::Recordset& row) { ReadTerrainRow(row, p); });
}

void WriteTerrainFields(const TerrainParameters& p, dao::Recordset& row) {
    row.SetCollect("Source", dao::Value(kTerrainSource));
    row.SetCollect("SourceCurveSurfaceTextureTopViewFileName",
                   p.heightMapFile.empty() ? dao::Value() : dao::Value(p.heightMapFile));
    row.SetCollect("SourceCurveType", dao::Value(p.type));
    row.SetCollect("SourcePrimitiveLatitude", dao::Value(WholeSize(p.width, kMaxExtent)));
    row.SetCollect("SourcePrimitiveLongitude", dao::Value(WholeSize(p.depth, kMaxExtent)));
    row.SetCollect("SourcePrimitiveR", dao::Value(WholeSize(p.height, kMaxHeight)));
    row.SetCollect("SourceCurveQuality", dao::Value(p.quality));
    row.SetCollect("SourceCurveExtrudeScale", dao::Value(p.bumpiness));
    row.SetCollect("SourceCurveSweepRotate", dao::Value(p.roughness));
    row.SetCollect("SourceCurveSurfaceSize", dao::Value(p.fill ? 1 : 0));
}

}  // namespace terrain
