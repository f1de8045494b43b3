#include "convert/LwoPolygons.h"

#include "convert/Messages.h"

#include "IffSpan.h"

namespace convert {

namespace {

constexpr uint32_t kLwob = 0x4C574F42u, kLwo2 = 0x4C574F32u;

// Where the polygons of a POLS chunk stand: their layer, counted from 1 in
// the file's order, and the points their corners count from.
struct Layer {
    size_t number = 1, base = 0, points = 0, polygons = 0;
};

// A corner: LWO2 gives two bytes, or four after 0xFF; LWOB two.
std::optional<uint32_t> Corner(IffSpan& data, bool lwo2) {
    if (!lwo2) return data.U(2);
    const auto first = data.U(1);
    if (!first) return std::nullopt;
    if (*first == 0xFF) return data.U(3);
    const auto second = data.U(1);
    if (!second) return std::nullopt;
    return *first << 8 | *second;
}

// The polygons of a POLS chunk: a corner count (LWO2: its low ten bits),
// the corners, and for LWOB a surface whose negative number is followed by
// the count of detail polygons, which come next in the same form.
bool PolygonsFit(IffSpan data, bool lwo2, Layer& layer, std::string* why) {
    const size_t points = layer.points - layer.base;
    while (!data.Empty()) {
        const std::string polygon =
            "polygon " + Grouped(++layer.polygons) + " of layer " + Grouped(layer.number);
        const auto count = data.U(2);
        bool whole = count.has_value();
        const size_t corners = !count ? 0 : lwo2 ? *count & 0x3FF : *count;
        for (size_t k = 0; whole && k < corners; ++k) {
            const auto index = Corner(data, lwo2);
            whole = index.has_value();
            if (whole && *index >= points) {
                *why = polygon + " names point " + std::to_string(*index) + " of " +
                       Grouped(points) + ", numbered from 0";
                return false;
            }
        }
        if (whole && !lwo2) {
            const auto surface = data.U(2);
            whole = surface && ((*surface & 0x8000) == 0 || data.Skip(2));
        }
        if (!whole) {
            *why = polygon + " ends past its chunk";
            return false;
        }
    }
    return true;
}

}  // namespace

bool LooksLikeLwo(const std::string& bytes) {
    IffSpan file(bytes, 0, bytes.size());
    if (bytes.compare(0, 4, "FORM") != 0 || !file.Skip(8)) return false;
    const auto type = file.U(4);
    return type == kLwob || type == kLwo2;
}

bool LwoPolygonsFit(const std::string& bytes, std::string* why) {
    if (!LooksLikeLwo(bytes)) return true;
    IffSpan file(bytes, 0, bytes.size());
    const auto form = file.Chunk(4);
    if (!form) return true;  // cut short: the library says so
    IffSpan body = form->second;
    const bool lwo2 = body.U(4) == kLwo2;
    // LWOB: the first PNTS and POLS chunks alone count. LWO2: a layer's
    // points gather chunk by chunk, and a POLS counts from the first point
    // of the layer's last PNTS.
    Layer layer;
    bool pointsRead = false, polygonsRead = false, layered = false;
    while (auto chunk = body.Chunk(4)) {
        auto& [id, data] = *chunk;
        if (lwo2 && id == "LAYR") {
            layer = {layered ? layer.number + 1 : 1, 0, 0, 0};
            layered = true;
        } else if (id == "PNTS" && (lwo2 || !pointsRead)) {
            layer.base = layer.points;
            layer.points += (data.End() - data.At()) / 12;
            pointsRead = true;
        } else if (id == "POLS" && (lwo2 || !polygonsRead)) {
            polygonsRead = true;
            if (lwo2 && !data.Skip(4)) continue;  // the polygons' kind
            if (!PolygonsFit(data, lwo2, layer, why)) return false;
        }
    }
    return true;
}

}  // namespace convert
