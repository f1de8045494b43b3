#include "text/GlyphOutline.h"

#include <geometry/clsMeshCreationBezier.h>
#include <meshedit/modNormal.h>
#include <meshedit/modVector.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace text {
namespace {

constexpr uint16_t kLineRecord = 1;
constexpr uint16_t kSplineRecord = 2;
constexpr uint32_t kPolygonType = 24;

// fontconfig and FreeType state for the process: the configuration read
// once (FONTCONFIG_FILE picks another), faces kept open by file and index,
// matches kept by request.
struct FontStore {
    std::mutex lock;
    FcConfig* config = nullptr;
    FT_Library library = nullptr;
    struct Match {
        std::string file;
        int index = 0;
        bool synthBold = false, synthItalic = false;
    };
    std::map<std::tuple<std::string, bool, bool>, Match> matches;
    std::map<std::pair<std::string, int>, FT_Face> faces;

    FontStore() {
        config = FcInitLoadConfigAndFonts();
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FontStore() {
        for (auto& [key, face] : faces)
            if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        if (config) FcConfigDestroy(config);
    }

    const Match* Find(const FontRequest& r) {
        const auto key = std::make_tuple(r.faceName, r.bold, r.italic);
        if (auto it = matches.find(key); it != matches.end()) return &it->second;
        if (!config) return nullptr;
        FcPattern* pattern = FcPatternCreate();
        // The name only ever goes to the family match, never to a path.
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(r.faceName.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, r.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        Match m;
        if (found) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
                m.file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(found, FC_SLANT, 0, &slant);
            m.synthBold = r.bold && weight < FC_WEIGHT_DEMIBOLD;
            m.synthItalic = r.italic && slant == FC_SLANT_ROMAN;
            FcPatternDestroy(found);
        }
        return &(matches[key] = m);
    }

    FT_Face Face(const std::string& file, int index) {
        const auto key = std::make_pair(file, index);
        if (auto it = faces.find(key); it != faces.end()) return it->second;
        FT_Face face = nullptr;
        if (!library || file.empty() || FT_New_Face(library, file.c_str(), index, &face) != 0)
            face = nullptr;
        if (face && !FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
        }
        return faces[key] = face;
    }
};

FontStore& Store() {
    static FontStore store;
    return store;
}

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// 26.6 to 16.16, held within the fixed range.
int32_t Fixed(double v26) {
    const double f = std::clamp(v26 * 1024.0, -2147483648.0, 2147483647.0);
    return int32_t(f);
}

struct Pt {
    double x = 0, y = 0;
};
Pt Mid(Pt a, Pt b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Writes the records of one contour after its polygon header.
class ContourWriter {
public:
    explicit ContourWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Begin(Pt start) {
        header_ = out_.size();
        Put32(out_, 0);
        Put32(out_, kPolygonType);
        Point(start);
    }
    void Line(Pt p) {
        if (kind_ != kLineRecord) Flush(), kind_ = kLineRecord;
        pending_.push_back(p);
    }
    // Off-curve points and their on-curve end.
    void Spline(const std::vector<Pt>& points) {
        Flush();
        kind_ = kSplineRecord;
        pending_ = points;
        Flush();
    }
    void End() {
        Flush();
        const uint32_t cb = uint32_t(out_.size() - header_);
        std::memcpy(&out_[header_], &cb, 4);
    }

private:
    void Point(Pt p) {
        Put32(out_, uint32_t(Fixed(p.x)));
        Put32(out_, uint32_t(Fixed(p.y)));
    }
    void Flush() {
        if (!pending_.empty()) {
            Put16(out_, kind_);
            Put16(out_, uint16_t(pending_.size()));
            for (const Pt& p : pending_) Point(p);
        }
        pending_.clear();
        kind_ = 0;
    }
    std::vector<uint8_t>& out_;
    size_t header_ = 0;
    uint16_t kind_ = 0;
    std::vector<Pt> pending_;
};

// One contour of a FreeType outline as native records: the walk starts on
// an on-curve point and ends back on it.
void WriteContour(const FT_Outline& o, int first, int last, std::vector<uint8_t>& out) {
    const int n = last - first + 1;
    if (n < 1) return;
    auto at = [&](int i) {
        return Pt{double(o.points[first + i].x), double(o.points[first + i].y)};
    };
    auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[first + i]); };
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (tag(i) == FT_CURVE_TAG_ON) start = i;
    Pt startPoint;
    int from = 0;
    if (start < 0) {
        // All off-curve: the contour starts on the implied point between
        // the last and the first.
        startPoint = Mid(at(n - 1), at(0));
        from = 0;
    } else {
        startPoint = at(start);
        from = start + 1;
    }
    ContourWriter w(out);
    w.Begin(startPoint);
    std::vector<Pt> conics;
    Pt current = startPoint;
    // The points after the start, then the way back to it.
    const int steps = start < 0 ? n : n - 1;
    for (int s = 0; s <= steps; ++s) {
        const bool closing = s == steps;
        const int i = (from + s) % n;
        const Pt p = closing ? startPoint : at(i);
        const int t = closing ? FT_CURVE_TAG_ON : tag(i);
        if (t == FT_CURVE_TAG_CONIC) {
            conics.push_back(p);
            continue;
        }
        if (t == FT_CURVE_TAG_CUBIC) {
            // Two cubic controls then the end; read them together.
            if (s + 2 > steps) break;
            const int j = (from + s + 1) % n;
            const Pt c2 = at(j);
            const bool endIsStart = s + 2 == steps;
            const Pt end = endIsStart ? startPoint : at((from + s + 2) % n);
            // Split at the middle; each half becomes one quadratic piece.
            const Pt p01 = Mid(current, p), p12 = Mid(p, c2), p23 = Mid(c2, end);
            const Pt a = Mid(p01, p12), b = Mid(p12, p23), m = Mid(a, b);
            auto quad = [](Pt p0, Pt c1, Pt c2q, Pt p3) {
                return Pt{(3 * (c1.x + c2q.x) - p0.x - p3.x) / 4,
                          (3 * (c1.y + c2q.y) - p0.y - p3.y) / 4};
            };
            w.Spline({quad(current, p01, a, m), m});
            w.Spline({quad(m, b, p23, end), end});
            current = end;
            s += 2;
            continue;
        }
        if (conics.empty()) {
            w.Line(p);
        } else {
            conics.push_back(p);
            w.Spline(conics);
            conics.clear();
        }
        current = p;
    }
    w.End();
}

}  // namespace

int32_t EmPixels(int32_t size) {
    return int32_t(std::nearbyint(double(size) * 20.0 / 15.0));
}

int32_t QuadraticSegments(int32_t quality) {
    return int32_t(std::nearbyint(float(double(quality) + 0.1) / 2.0f));
}

std::vector<uint8_t> NativeGlyphOutline(const FontRequest& request, char32_t character,
                                        int32_t& advancePixels) {
    advancePixels = 0;
    std::vector<uint8_t> out;
    auto& store = Store();
    std::lock_guard guard(store.lock);
    const auto* match = store.Find(request);
    if (!match) return out;
    FT_Face face = store.Face(match->file, match->index);
    if (!face) return out;
    const int32_t em = std::max<int32_t>(EmPixels(request.size), 1);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) return out;
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(character));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    if (match->synthBold) FT_GlyphSlot_Embolden(slot);
    if (match->synthItalic) FT_GlyphSlot_Oblique(slot);
    FT_Outline& o = slot->outline;
    // Outer contours run clockwise in the records, as TrueType's do.
    if (o.flags & FT_OUTLINE_REVERSE_FILL) FT_Outline_Reverse(&o);
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int last = o.contours[c];
        if (last < first || last >= o.n_points) break;
        WriteContour(o, first, last, out);
        first = last + 1;
    }
    advancePixels = int32_t(std::lround(double(slot->advance.x) / 64.0));
    return out;
}

void FlattenGlyphContour(std::span<const ZGXVector> points, std::span<const uint8_t> corner,
                         int32_t quality, std::vector<ZGXVector>& out) {
    if (points.size() < 2) return;
    std::vector<ZGXVector> line;
    std::vector<float> sx, sy, sz;
    const int32_t quadratic = QuadraticSegments(quality);
    for (size_t i = 0; i < points.size(); ++i) {
        sx.push_back(points[i].x), sy.push_back(points[i].Y), sz.push_back(points[i].Z);
        if (i == 0 || (!corner[i] && i + 1 != points.size())) continue;
        const int32_t segments = sx.size() <= 2 ? 1 : quadratic;
        if (sx.size() == 2 && std::fabs(sx[1] - sx[0]) < 0.1f && std::fabs(sy[1] - sy[0]) < 0.1f)
            sx[1] += 0.1f, sy[1] += 0.1f;
        std::vector<float> ox(size_t(segments) + 1), oy(ox.size()), oz(ox.size());
        clsMeshCreationBezier::SampleBezierCurve(int32_t(sx.size()), sx, sy, sz, segments + 1, ox,
                                                 oy, oz);
        for (size_t j = line.empty() ? 0 : 1; j < ox.size(); ++j)
            line.push_back({ox[j], oy[j], oz[j]});
        sx = {points[i].x}, sy = {points[i].Y}, sz = {points[i].Z};
    }
    out.assign(line.rbegin(), line.rend());
}

std::vector<GlyphContour> ParseNativeOutline(std::span<const uint8_t> buffer, int32_t quality) {
    std::vector<GlyphContour> contours;
    auto read32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, buffer.data() + at, 4);
        return v;
    };
    auto read16 = [&](size_t at) { return uint16_t(buffer[at] | (buffer[at + 1] << 8)); };
    auto fixed = [&](size_t at) { return float(double(int32_t(read32(at))) / 65536.0); };
    auto& sg = meshedit::SharedSceneGraph();
    size_t offset = 0;
    while (offset + 16 <= buffer.size()) {
        const uint32_t cb = read32(offset);
        if (cb < 16 || cb > buffer.size() - offset) break;
        std::vector<ZGXVector> pts;
        std::vector<uint8_t> corner;
        pts.push_back({fixed(offset + 8), fixed(offset + 12), 0});
        corner.push_back(0);
        bool broken = false;
        size_t pos = 16;
        while (pos + 4 <= cb) {
            const uint16_t type = read16(offset + pos);
            const size_t count = read16(offset + pos + 2);
            if (count * 8 > cb - pos - 4) {
                broken = true;
                break;
            }
            const size_t base = offset + pos + 4;
            for (size_t i = 0; i < count; ++i) {
                const ZGXVector p{fixed(base + 8 * i), fixed(base + 8 * i + 4), 0};
                pts.push_back(p);
                corner.push_back(i + 1 == count || type == kLineRecord ? 1 : 0);
                if (i + 2 < count) {
                    const ZGXVector q{fixed(base + 8 * (i + 1)), fixed(base + 8 * (i + 1) + 4), 0};
                    pts.push_back({(p.x + q.x) / 2, (p.Y + q.Y) / 2, 0});
                    corner.push_back(1);
                }
            }
            pos += 4 + 8 * count;
        }
        if (broken) break;
        if (pts.back().x != pts.front().x || pts.back().Y != pts.front().Y) {
            pts.push_back(pts.front());
            corner.push_back(0);
        }
        GlyphContour contour;
        const ZGXVector normal =
            modNormal::GetPolygonNormal(sg, std::span<const ZGXVector>(pts.data(), pts.size() - 1));
        contour.IsOuter = !modVector::VectorEquals(normal, {0, 0, 1});
        std::vector<ZGXVector> flat;
        FlattenGlyphContour(pts, corner, quality, flat);
        for (size_t k = 0; k < flat.size(); ++k) {
            contour.Points.push_back({flat[k].x / kPixelsPerUnit, flat[k].Y / kPixelsPerUnit,
                                      flat[k].Z / kPixelsPerUnit});
            if (flat[k].x > flat[size_t(contour.RightmostIndex)].x)
                contour.RightmostIndex = int32_t(k);
        }
        if (!contour.IsOuter && !contour.Points.empty()) {
            contour.Points.pop_back();
            if (contour.RightmostIndex >= int32_t(contour.Points.size()))
                contour.RightmostIndex = 0;
        }
        contours.push_back(std::move(contour));
        offset += cb;
    }
    return contours;
}

Glyph ReadGlyphOutline(const FontRequest& request, char32_t character, int32_t quality) {
    Glyph glyph;
    int32_t advance = 0;
    const auto records = NativeGlyphOutline(request, character, advance);
    glyph.contours = ParseNativeOutline(records, quality);
    glyph.advance = float(advance) / kPixelsPerUnit;
    return glyph;
}

std::vector<std::string> FillFontList() {
    std::vector<std::pair<std::string, std::pair<std::string, int>>> candidates;
    {
        auto& store = Store();
        std::lock_guard guard(store.lock);
        if (!store.config) return {};
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
        FcFontSet* set = FcFontList(store.config, pattern, objects);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8 *family = nullptr, *file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            candidates.push_back({reinterpret_cast<const char*>(family),
                                  {reinterpret_cast<const char*>(file), index}});
        }
        if (set) FcFontSetDestroy(set);
    }
    std::set<std::string> listed;
    auto& store = Store();
    std::lock_guard guard(store.lock);
    for (const auto& [family, where] : candidates) {
        if (family.empty() || family == "Terminal" || listed.count(family)) continue;
        // A family is listed when one of its files has an outlined "A".
        FT_Face face = store.Face(where.first, where.second);
        if (!face || FT_Set_Pixel_Sizes(face, 0, 48) != 0) continue;
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 'A'),
                          FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0)
            listed.insert(family);
    }
    std::vector<std::string> names(listed.begin(), listed.end());
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

}  // namespace text
