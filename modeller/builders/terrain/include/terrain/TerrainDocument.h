// The terrain's parameters in the source fields of its Mesh row: read from
// a builder document when the window opens, written back on a save.
#pragma once

#include "terrain/TerrainBuild.h"

#include <dao/Dao.h>

#include <string>

namespace terrain {

inline constexpr int32_t kTerrainSource = 16;

// Null fields keep what `p` holds; numbers become their plain decimal text;
// a type, slider or size out of its range keeps `p`'s value as well.
void ReadTerrainRow(const dao::Recordset& row, TerrainParameters& p);
// The first Mesh row of the builder document at `path` (see ReadTerrainRow).
void LoadTerrainDocument(const std::string& path, TerrainParameters& p);

// Sets Source 16 and the nine fields of a row in Edit; no picture is Null.
void WriteTerrainFields(const TerrainParameters& p, dao::Recordset& row);

}  // namespace terrain
