// The polygons of a LightWave file (LWOB or LWO2) checked against its
// points before the model library reads it: the library moves a corner that
// names a point past its layer's onto the layer's last point, so a damaged
// polygon would come in as a wrong shape without a word.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace convert {

// Whether the bytes are a LightWave object file.
bool LooksLikeLwo(const std::string& bytes);

// Every polygon's corners within its chunk and naming a point of the
// points they count from (those of the layer's last PNTS chunk); false
// with why (the polygon, its layer and the point) when not, or when a
// chunk runs past the end of the file. The chunks are walked as the
// library walks them: to the end of the file, whatever the FORM's length
// says. A file that is no LightWave file passes.
bool LwoPolygonsFit(const std::string& bytes, std::string* why);

// The most layers one import reads: the library's placing of layers in its
// node graph grows with their square (about two seconds for 8,000, twenty
// for 20,000).
inline constexpr size_t kMaxLwoLayers = 8'000;

// Whether the library places no more than kMaxLwoLayers layers for the
// bytes (the LWO2 LAYR chunks, with the layer of points or polygons before
// the first of them); false with why, the count given, when it places more.
bool LwoLayersFit(const std::string& bytes, std::string* why);

// What a LightWave file holds that the library's memory for it grows with
// whatever the file's size (all 0 for other bytes): its surfaces (SURF
// chunks) that hold more than their names, those that hold no more, and
// the layers the library places.
struct LwoCounts {
    size_t surfaces = 0, emptySurfaces = 0, layers = 0;
};
LwoCounts LwoCounted(const std::string& bytes);

// The bytes to hand the model library in place of a LightWave file's, or
// none when the file's own will do. The library keeps one layer of each
// number, and of each layer its last points and polygons chunks: here a
// layer that shares its number with a later one gets a number no layer has,
// and a layer's further points chunk, or further polygons chunk (with the
// points again), begins a layer of its own.
std::optional<std::string> LwoLayersApart(const std::string& bytes);

}  // namespace convert
