#include "convert/LwoPolygons.h"

#include "convert/Messages.h"

#include "LwoChunks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace convert {

namespace {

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
    return KindOfLwo(bytes) != LwoKind::None;
}

bool LwoPolygonsFit(const std::string& bytes, std::string* why) {
    const LwoKind kind = KindOfLwo(bytes);
    if (kind == LwoKind::None) return true;
    const bool lwo2 = kind == LwoKind::Lwo2;
    // LWOB: the first PNTS and POLS chunks that hold some alone count. LWO2:
    // a layer's points gather chunk by chunk, and a POLS counts from the
    // first point of the layer's last PNTS.
    Layer layer;
    bool pointsRead = false, polygonsRead = false, layered = false, fit = true;
    const bool walked = WalkLwoChunks(bytes, kind, [&](LwoChunk chunk) {
        if (!fit) return;
        IffSpan& data = chunk.data;
        if (lwo2 && chunk.id == "LAYR") {
            layer = {layered ? layer.number + 1 : 1, 0, 0, 0};
            layered = true;
        } else if (chunk.id == "PNTS" && (lwo2 || !pointsRead)) {
            layer.base = layer.points;
            layer.points += (data.End() - data.At()) / 12;
            pointsRead = layer.points > 0;
        } else if (chunk.id == "POLS" && (lwo2 || !polygonsRead)) {
            if (lwo2 && !data.Skip(4)) return;  // the polygons' kind
            polygonsRead = !data.Empty();
            fit = PolygonsFit(data, lwo2, layer, why);
        }
    });
    if (fit && !walked) *why = "a chunk runs past the end of the file";
    return fit && walked;
}

bool LwoLayersFit(const std::string& bytes, std::string* why) {
    if (KindOfLwo(bytes) != LwoKind::Lwo2) return true;
    const size_t layers = LwoCounted(bytes).layers;
    if (layers <= kMaxLwoLayers) return true;
    *why = TooMany(layers, false, kMaxLwoLayers, "layers");
    return false;
}

LwoCounts LwoCounted(const std::string& bytes) {
    const LwoKind kind = KindOfLwo(bytes);
    LwoCounts counts;
    if (kind == LwoKind::None) return counts;
    // LWO2 layers: the LAYR chunks, with the layer of points or polygons
    // before the first of them; LWOB has one.
    bool unlayered = false;
    WalkLwoChunks(bytes, kind, [&](LwoChunk chunk) {
        if (chunk.id == "SURF") {
            // Its name (and in LWO2 its source's), then what it holds.
            IffSpan& data = chunk.data;
            const bool named = data.S0() && (kind == LwoKind::Lwob || data.S0());
            ++(named && !data.Empty() ? counts.surfaces : counts.emptySurfaces);
        } else if (chunk.id == "LAYR") {
            ++counts.layers;
        } else if (counts.layers == 0 && (chunk.id == "PNTS" || chunk.id == "POLS")) {
            unlayered = true;
        }
    });
    counts.layers = kind == LwoKind::Lwob ? 1 : counts.layers + unlayered;
    return counts;
}

std::optional<std::string> LwoLayersApart(const std::string& bytes) {
    if (KindOfLwo(bytes) != LwoKind::Lwo2) return std::nullopt;
    // The layers' numbers in the file's order; the layer before the first
    // LAYR is the library's layer 1 when it holds points or polygons.
    std::vector<uint32_t> numbers;
    bool unlayered = false, layered = false, whole = true;
    const auto count = [&](LwoChunk chunk) {
        if (chunk.id == "LAYR") {
            const auto n = chunk.data.U(2);
            whole = whole && n && chunk.data.End() - chunk.data.At() >= 14;
            numbers.push_back(n.value_or(0));
            layered = true;
        } else if (!layered && (chunk.id == "PNTS" || chunk.id == "POLS")) {
            unlayered = true;
        }
    };
    // A LAYR shorter than its fields, or a chunk past the end: the library
    // refuses the file.
    if (!WalkLwoChunks(bytes, LwoKind::Lwo2, count) || !whole) return std::nullopt;
    if (unlayered) numbers.insert(numbers.begin(), 1);
    // The library keeps the last layer of a number (its children's parent);
    // the others get numbers no layer has.
    std::set<uint32_t> used(numbers.begin(), numbers.end());
    used.insert(0xFFFF);  // no parent
    uint32_t free = 0;
    bool spent = false;  // every number taken: the library keeps what it can
    const auto fresh = [&] {
        while (used.count(free)) ++free;
        used.insert(free);
        spent = spent || free > 0xFFFE;
        return free;
    };
    std::map<uint32_t, size_t> last;
    for (size_t i = 0; i < numbers.size(); ++i) last[numbers[i]] = i;
    std::vector<uint32_t> given(numbers.size());
    bool changed = false;
    for (size_t i = 0; i < numbers.size(); ++i) {
        given[i] = last[numbers[i]] == i ? numbers[i] : fresh();
        changed = changed || given[i] != numbers[i];
    }

    std::string out = bytes.substr(0, 12);
    // The layer being copied: its LAYR as written (empty before the first)
    // and where its number stands in it, whether it has points and
    // polygons, and its last PNTS with the VMAPs since.
    std::string layr, points;
    size_t numberAt = 0, layer = 0;
    bool hasPoints = false, hasPolygons = false;
    const auto give = [&](std::string chunk, size_t at, uint32_t number) {
        chunk[at] = char(number >> 8);
        chunk[at + 1] = char(number);
        layr = chunk;
        numberAt = at;
        out += chunk;
    };
    // A layer of its own, as the one being copied (or as the library's first
    // layer) with a number no layer has.
    const auto split = [&] {
        if (layr.empty()) {
            // Number, flags, pivot and an empty name.
            layr = "LAYR" + std::string("\0\0\0\x12", 4) + std::string(18, '\0');
            numberAt = 8;
        }
        give(layr, numberAt, fresh());
        hasPoints = hasPolygons = false;
        changed = true;
    };
    if (unlayered && given[0] != 1) split();
    layer = unlayered ? 1 : 0;
    WalkLwoChunks(bytes, LwoKind::Lwo2, [&](LwoChunk chunk) {
        const std::string raw = bytes.substr(chunk.begin, chunk.next - chunk.begin);
        if (chunk.id == "LAYR") {
            give(raw, chunk.data.At() - chunk.begin, given[layer++]);
            points.clear();
            hasPoints = hasPolygons = false;
            return;
        }
        if (chunk.id == "PNTS") {
            if (hasPoints) split();
            points = raw;
            hasPoints = true;
        } else if (chunk.id == "VMAP" && hasPoints) {
            points += raw;
        } else if (chunk.id == "POLS") {
            if (hasPolygons) {
                split();
                out += points;
                hasPoints = !points.empty();
            }
            hasPolygons = chunk.data.End() - chunk.data.At() > 4;
        }
        out += raw;
    });
    if (!changed || spent) return std::nullopt;
    const uint32_t length = uint32_t(std::min<size_t>(out.size() - 8, UINT32_MAX));
    for (int i = 0; i < 4; ++i) out[4 + i] = char(length >> (24 - 8 * i));
    return out;
}

}  // namespace convert
