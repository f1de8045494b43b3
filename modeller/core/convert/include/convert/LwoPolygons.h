// The polygons of a LightWave file (LWOB or LWO2) checked against its
// points before the model library reads it: the library moves a corner that
// names a point past its layer's onto the layer's last point, so a damaged
// polygon would come in as a wrong shape without a word.
#pragma once

#include <string>

namespace convert {

// Whether the bytes are a LightWave object file.
bool LooksLikeLwo(const std::string& bytes);

// Every polygon's corners within its chunk and naming a point of the
// points they count from (those of the layer's last PNTS chunk); false
// with why (the polygon, its layer and the point) when not. A file that
// is no LightWave file passes.
bool LwoPolygonsFit(const std::string& bytes, std::string* why);

}  // namespace convert
