// AutoCAD DXF drawings, ASCII: 3DFACE entities, polyface and polygon
// meshes (POLYLINE with VERTEX records) and MESH entities in the ENTITIES
// section and in the BLOCKS that INSERT places, singly or in a grid. An
// object per layer, a material per face colour (the colour index, BYLAYER
// through the LAYER table). Other entities hold no faces: those that would
// show something (lines, text, solid bodies) are counted as left out.
#include "convert/Messages.h"
#include "convert/Readers.h"

#include "Aci.h"
#include "PointIndex.h"
#include "Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace convert {

namespace {

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kWhite = 7;

// A group code and its value, which points into the file's text.
struct Pair {
    int code;
    std::string_view value;
    int line;
};

// The file as group code and value pairs.
std::vector<Pair> Pairs(const std::string& text) {
    const auto trimmed = [](std::string_view v) {
        const size_t first = v.find_first_not_of(" \t"), last = v.find_last_not_of(" \t");
        return first == std::string_view::npos ? v.substr(0, 0) : v.substr(first, last - first + 1);
    };
    std::vector<Pair> pairs;
    int number = 0, codeLine = 0;
    std::string_view code;
    bool haveCode = false;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view line(text.data() + at, end - at);
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
        if (!haveCode) {
            code = trimmed(line);
            codeLine = number;
            haveCode = true;
            continue;
        }
        haveCode = false;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (ec != std::errc() || ptr != code.data() + code.size() || code.empty())
            throw BadFile("line " + std::to_string(codeLine) + ": " + Quoted(code) +
                          " is not a group code");
        // Values keep their leading blanks (a name may begin with one).
        const size_t keep = line.find_last_not_of(" \t");
        pairs.push_back(
            {value, line.substr(0, keep == std::string_view::npos ? 0 : keep + 1), codeLine + 1});
    }
    if (haveCode && !code.empty())
        throw BadFile("line " + std::to_string(codeLine) + ": the file ends inside a group");
    return pairs;
}

double Number(const Pair& p) {
    const size_t first = p.value.find_first_not_of(" \t");
    const char* from = first == std::string::npos ? p.value.data() : p.value.data() + first;
    const char* to = p.value.data() + p.value.size();
    double v = 0;
    const auto [ptr, ec] = std::from_chars(from, to, v);
    if (ec != std::errc() || ptr != to || !std::isfinite(v))
        throw BadFile("line " + std::to_string(p.line) + ": " + Quoted(p.value) +
                      " is not a number");
    return v;
}

// The largest count, index or flag word a drawing's whole numbers give.
constexpr int kMaxWhole = 1'000'000'000;

int Integer(const Pair& p) {
    const double v = Number(p);
    const std::string what = "line " + std::to_string(p.line) + ": " + Quoted(p.value);
    if (v != std::floor(v)) throw BadFile(what + " is not a whole number");
    if (std::fabs(v) > kMaxWhole)
        throw BadFile(what + " is out of range: whole numbers run from -" + Grouped(kMaxWhole) +
                      " to " + Grouped(kMaxWhole));
    return static_cast<int>(v);
}

struct DrawnFace {
    std::vector<Vec3> corners;  // in the drawing's axes
    std::string layer;
    int colour = kByLayer;
};

// The corners without one that repeats the corner before it (round the
// face): a triangle given as a quad, the pole of a surface of revolution.
std::vector<Vec3> Distinct(std::vector<Vec3> corners) {
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
    return corners;
}

struct Insert {
    std::string block, layer;
    int colour = kByLayer;
    Vec3 at{0, 0, 0}, scale{1, 1, 1};
    double degrees = 0;
    int line = 0;
    // A grid of copies: columns along the insert's turned x axis, rows
    // along its y.
    int columns = 1, rows = 1;
    double columnGap = 0, rowGap = 0;
};

// Entities of a type, left out for one reason.
using LeftOut = std::map<std::pair<std::string, std::string>, size_t>;

struct Block {
    Vec3 base{0, 0, 0};
    std::vector<DrawnFace> faces;
    std::vector<Insert> inserts;
    LeftOut leftOut;
};

// Counts that stop at the largest they hold: an array of 1e9 by 1e9 copies
// of such an array is still "too many".
constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();
uint64_t Sum(uint64_t a, uint64_t b) {
    return a > kAll - b ? kAll : a + b;
}
uint64_t Product(uint64_t a, uint64_t b) {
    return a != 0 && b > kAll / a ? kAll : a * b;
}

// What placing a block makes, its inserts' blocks with it: faces, the
// copies placed on the way of blocks that hold no face of their own (each
// other copy places a face), and how deep its inserts nest.
struct Placing {
    uint64_t faces = 0, bareCopies = 0;
    int depth = 0;
};

// The most copies of faceless blocks one import places: the walk over the
// drawing's copies takes time for each, a face or not.
constexpr uint64_t kMaxBareCopies = 4 * kMaxFaces;

// The columns and rows of the copies an insert places: where a gap is 0 its
// copies fall on one another and are one.
std::pair<int, int> Grid(const Insert& insert) {
    return {insert.columnGap == 0 ? 1 : std::max(1, insert.columns),
            insert.rowGap == 0 ? 1 : std::max(1, insert.rows)};
}

// Why an entity of the type, which would show something, is left out; null
// for one that shows nothing of its own.
const char* WhyLeftOut(std::string_view type) {
    static const std::map<std::string_view, const char*> reasons = [] {
        std::map<std::string_view, const char*> r;
        for (const char* t : {"LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE",
                              "SPLINE", "XLINE", "RAY", "MLINE", "LEADER", "HELIX"})
            r[t] = "lines are not made into faces";
        r["POINT"] = "points are not made into faces";
        for (const char* t : {"TEXT", "MTEXT", "ATTRIB", "MULTILEADER", "MLEADER", "TOLERANCE"})
            r[t] = "text is not made into faces";
        r["DIMENSION"] = "dimensions are not made into faces";
        for (const char* t :
             {"3DSOLID", "BODY", "REGION", "SURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE",
              "REVOLVEDSURFACE", "SWEPTSURFACE", "PLANESURFACE", "NURBSURFACE"})
            r[t] = "solid bodies are not made into faces";
        for (const char* t : {"SOLID", "TRACE", "HATCH", "WIPEOUT"})
            r[t] = "flat fills are not made into faces";
        for (const char* t : {"IMAGE", "OLE2FRAME", "OLEFRAME", "UNDERLAY", "PDFUNDERLAY",
                              "DWFUNDERLAY", "DGNUNDERLAY"})
            r[t] = "pictures are not read";
        return r;
    }();
    const auto it = reasons.find(type);
    return it == reasons.end() ? nullptr : it->second;
}

class Reader {
public:
    explicit Reader(std::vector<Pair> pairs) : p_(std::move(pairs)) {}

    Model Read() {
        while (i_ < p_.size()) {
            if (Is(0, "SECTION") && i_ + 1 < p_.size() && p_[i_ + 1].code == 2) {
                const std::string_view name = p_[i_ + 1].value;
                i_ += 2;
                if (name == "TABLES")
                    Tables();
                else if (name == "BLOCKS")
                    Blocks();
                else if (name == "ENTITIES")
                    Entities(entities_, "ENDSEC");
                else
                    Skip("ENDSEC");
                continue;
            }
            if (Is(0, "EOF")) break;
            ++i_;
        }
        // What the drawing asks for is known before its first copy: a few
        // hundred bytes can ask for more copies than any machine holds.
        const Placing all = PlacingOf(entities_, 0);
        if (all.faces > kMaxFaces) throw Unimportable(TooManyFaces(all.faces, all.faces == kAll));
        // Blocks that place each other many times over could take for ever to
        // place while they hold no face.
        if (all.bareCopies > kMaxBareCopies)
            throw Unimportable("the drawing places blocks that hold no face of their own " +
                               MoreThan(kMaxBareCopies, "times"));
        // A first pass counts each object's faces and corners, so that the
        // second stores them without growing its lists.
        counting_ = true;
        Place(entities_, Identity(), "0", kWhite, 0);
        counting_ = false;
        Place(entities_, Identity(), "0", kWhite, 0);
        for (Object& o : model_.objects)
            if (o.points.capacity() > o.points.size() + o.points.size() / 4)
                o.points.shrink_to_fit();
        for (const auto& [what, count] : leftOut_)
            model_.leftOut.push_back(std::to_string(count) + " " + what.first +
                                     (count == 1 ? " entity: " : " entities: ") + what.second);
        if (faces_ == 0) throw Unimportable(NoFaces(model_.leftOut));
        return std::move(model_);
    }

private:
    bool Is(int code, const char* value) const {
        return p_[i_].code == code && p_[i_].value == value;
    }
    void Skip(const char* end) {
        while (i_ < p_.size() && !Is(0, end)) ++i_;
        if (i_ < p_.size()) ++i_;
    }
    // The groups of the entity whose type stands at i_, up to the next type.
    std::vector<const Pair*> Groups() {
        std::vector<const Pair*> groups;
        for (++i_; i_ < p_.size() && p_[i_].code != 0; ++i_) groups.push_back(&p_[i_]);
        return groups;
    }

    void Tables() {
        while (i_ < p_.size() && !Is(0, "ENDSEC")) {
            if (!Is(0, "LAYER")) {
                ++i_;
                continue;
            }
            std::string name;
            int colour = kWhite;
            for (const Pair* g : Groups()) {
                if (g->code == 2) name = std::string(g->value);
                // A layer turned off keeps its colour, negated.
                if (g->code == 62) colour = std::abs(Integer(*g));
            }
            layers_[name] = colour;
        }
        Skip("ENDSEC");
    }

    void Blocks() {
        while (i_ < p_.size() && !Is(0, "ENDSEC")) {
            if (!Is(0, "BLOCK")) {
                ++i_;
                continue;
            }
            std::string name;
            Vec3 base{0, 0, 0};
            for (const Pair* g : Groups()) {
                if (g->code == 2) name = std::string(g->value);
                if (g->code >= 10 && g->code <= 30 && g->code % 10 == 0)
                    base[g->code / 10 - 1] = Number(*g);
            }
            auto block = std::make_unique<Block>();
            block->base = base;
            Entities(*block, "ENDBLK");
            blocks_[name] = std::move(block);
        }
        Skip("ENDSEC");
    }

    void Entities(Block& into, const char* end) {
        while (i_ < p_.size() && !Is(0, end) && !Is(0, "ENDSEC")) {
            if (Is(0, "3DFACE")) {
                ReadFace(into);
            } else if (Is(0, "POLYLINE")) {
                ReadPolyline(into);
            } else if (Is(0, "MESH")) {
                ReadMesh(into);
            } else if (Is(0, "INSERT")) {
                ReadInsert(into);
            } else {
                const std::string_view type = p_[i_].value;
                Groups();
                if (const char* why = WhyLeftOut(type)) ++into.leftOut[{std::string(type), why}];
            }
        }
        if (i_ < p_.size() && Is(0, end)) ++i_;
    }

    void ReadFace(Block& into) {
        DrawnFace face;
        Vec3 corners[4]{};
        bool given[4]{};
        for (const Pair* g : Groups()) {
            if (g->code == 8) face.layer = std::string(g->value);
            if (g->code == 62) face.colour = Integer(*g);
            if (g->code >= 10 && g->code <= 33 && g->code % 10 <= 3) {
                corners[g->code % 10][g->code / 10 - 1] = Number(*g);
                given[g->code % 10] = true;
            }
        }
        if (!given[0] || !given[1] || !given[2]) return;  // a line, or nothing
        AddDrawn(into, std::move(face), {corners, corners + (given[3] ? 4 : 3)});
    }

    // A face of three distinct corners or more; fewer draw a line at most.
    static void AddDrawn(Block& into, DrawnFace face, std::vector<Vec3> corners) {
        face.corners = Distinct(std::move(corners));
        if (face.corners.size() >= 3) into.faces.push_back(std::move(face));
    }

    // A polyface mesh: its points, then faces naming up to four of them
    // from 1; a negative number hides the edge that starts there, 0 is no
    // corner. A polygon mesh: M rows of N points, a quad between each four
    // neighbours, the rows closed round to the first and the columns
    // likewise where the flags say. Other polylines are lines.
    void ReadPolyline(Block& into) {
        const int line = p_[i_].line;
        std::string layer;
        int colour = kByLayer, flags = 0, m = 0, n = 0;
        for (const Pair* g : Groups()) {
            if (g->code == 8) layer = std::string(g->value);
            if (g->code == 62) colour = Integer(*g);
            if (g->code == 70) flags = Integer(*g);
            if (g->code == 71) m = Integer(*g);
            if (g->code == 72) n = Integer(*g);
        }
        const bool polyface = flags & 64, grid = !polyface && (flags & 16);
        if (!polyface && !grid) ++into.leftOut[{"POLYLINE", WhyLeftOut("POLYLINE")}];
        std::vector<Vec3> points;
        while (i_ < p_.size() && Is(0, "VERTEX")) {
            const int line = p_[i_].line;
            Vec3 at{0, 0, 0};
            int vertexFlags = 0, faceColour = colour;
            std::vector<int> named;
            for (const Pair* g : Groups()) {
                if (g->code >= 10 && g->code <= 30 && g->code % 10 == 0)
                    at[g->code / 10 - 1] = Number(*g);
                if (g->code == 70) vertexFlags = Integer(*g);
                if (g->code == 62) faceColour = Integer(*g);
                if (g->code >= 71 && g->code <= 74) named.push_back(Integer(*g));
            }
            if (grid) points.push_back(at);
            if (!polyface) continue;
            if (named.empty() || (vertexFlags & 64)) {
                points.push_back(at);
                continue;
            }
            std::vector<Vec3> corners;
            for (const int k : named) {
                if (k == 0) continue;
                const size_t number = static_cast<size_t>(std::abs(k));
                if (number > points.size())
                    throw BadFile("line " + std::to_string(line) + ": a face names point " +
                                  std::to_string(number) + " of a mesh of " +
                                  std::to_string(points.size()));
                corners.push_back(points[number - 1]);
            }
            AddDrawn(into, {{}, layer, faceColour}, std::move(corners));
        }
        if (i_ < p_.size() && Is(0, "SEQEND")) Groups();
        if (grid) GridFaces(into, {{}, layer, colour}, points, m, n, flags, line);
    }

    static void GridFaces(Block& into, const DrawnFace& like, const std::vector<Vec3>& points,
                          int m, int n, int flags, int line) {
        if (m < 1 || n < 1) return;
        const size_t rows = static_cast<size_t>(m), columns = static_cast<size_t>(n);
        if (points.size() < rows * columns)
            throw BadFile("line " + std::to_string(line) + ": a polygon mesh of " +
                          std::to_string(m) + " by " + std::to_string(n) + " points holds " +
                          std::to_string(points.size()));
        const size_t lastRow = rows - ((flags & 1) ? 0 : 1);
        const size_t lastColumn = columns - ((flags & 32) ? 0 : 1);
        const auto at = [&](size_t r, size_t c) {
            return points[(r % rows) * columns + c % columns];
        };
        for (size_t r = 0; r < lastRow; ++r)
            for (size_t c = 0; c < lastColumn; ++c)
                AddDrawn(into, like, {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)});
    }

    // A subdivision mesh as its cage: the points (92 their count, then
    // their coordinates), then the faces (93 the length of their list,
    // then 90 for each face's corner count and its points, numbered from
    // 0). Edges and creases follow, which the cage does not need.
    void ReadMesh(Block& into) {
        const int line = p_[i_].line;
        const std::vector<const Pair*> groups = Groups();
        DrawnFace like{{}, "", kByLayer};
        // The entity's groups come before the mesh's own: its 92 counts the
        // bytes of a proxy's picture.
        size_t from = 0;
        for (size_t k = 0; k < groups.size(); ++k) {
            if (groups[k]->code == 8) like.layer = std::string(groups[k]->value);
            if (groups[k]->code == 62) like.colour = Integer(*groups[k]);
            if (groups[k]->code == 100 && groups[k]->value == "AcDbSubDMesh") from = k + 1;
        }
        std::vector<Vec3> points;
        std::vector<int> list;
        int part = 0;
        size_t listLeft = 0;
        for (size_t k = from; k < groups.size(); ++k) {
            const Pair& g = *groups[k];
            if (g.code == 92 || g.code == 94 || g.code == 95) part = g.code;
            if (g.code == 93) {
                part = 93;
                listLeft = static_cast<size_t>(std::max(0, Integer(g)));
            }
            if (part == 92 && g.code == 10) points.push_back({Number(g), 0, 0});
            if (part == 92 && (g.code == 20 || g.code == 30) && !points.empty())
                points.back()[g.code / 10 - 1] = Number(g);
            if (part == 93 && g.code == 90 && listLeft > 0) {
                list.push_back(Integer(g));
                --listLeft;
            }
        }
        for (size_t k = 0; k < list.size();) {
            const int count = list[k++];
            if (count < 0 || static_cast<size_t>(count) > list.size() - k)
                throw BadFile("line " + std::to_string(line) +
                              ": the mesh's list of faces ends "
                              "inside a face");
            std::vector<Vec3> corners;
            for (const size_t end = k + static_cast<size_t>(count); k < end; ++k) {
                if (list[k] < 0 || static_cast<size_t>(list[k]) >= points.size())
                    throw BadFile("line " + std::to_string(line) + ": a face names point " +
                                  std::to_string(list[k]) + " of a mesh of " +
                                  std::to_string(points.size()) + " numbered from 0");
                corners.push_back(points[static_cast<size_t>(list[k])]);
            }
            AddDrawn(into, like, std::move(corners));
        }
    }

    void ReadInsert(Block& into) {
        Insert insert;
        insert.line = p_[i_].line;
        for (const Pair* g : Groups()) {
            if (g->code == 2) insert.block = std::string(g->value);
            if (g->code == 8) insert.layer = std::string(g->value);
            if (g->code == 62) insert.colour = Integer(*g);
            if (g->code >= 10 && g->code <= 30 && g->code % 10 == 0)
                insert.at[g->code / 10 - 1] = Number(*g);
            if (g->code >= 41 && g->code <= 43) insert.scale[g->code - 41] = Number(*g);
            if (g->code == 50) insert.degrees = Number(*g);
            if (g->code == 70) insert.columns = Integer(*g);
            if (g->code == 71) insert.rows = Integer(*g);
            if (g->code == 44) insert.columnGap = Number(*g);
            if (g->code == 45) insert.rowGap = Number(*g);
        }
        into.inserts.push_back(std::move(insert));
    }

    using Matrix = std::array<double, 12>;  // rows of a 3x4 affine map
    static Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}; }
    static Vec3 Apply(const Matrix& m, const Vec3& p) {
        Vec3 out{};
        for (int r = 0; r < 3; ++r)
            out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
        return out;
    }
    static Matrix Then(const Matrix& outer, const Matrix& inner) {
        Matrix m{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                double v = c == 3 ? outer[r * 4 + 3] : 0;
                for (int k = 0; k < 3; ++k) v += outer[r * 4 + k] * inner[k * 4 + c];
                m[r * 4 + c] = v;
            }
        return m;
    }

    // A block's faces where the map puts them: an entity on layer 0 takes
    // the insert's layer, one coloured BYBLOCK the insert's colour. `line`
    // is the insert's that placed it, 0 for the drawing itself.
    void Place(const Block& block, const Matrix& map, const std::string& layer, int colour,
               int line) {
        // What a block leaves out is said once, however often it is placed.
        if (!counting_ && told_.insert(&block).second)
            for (const auto& [what, count] : block.leftOut) leftOut_[what] += count;
        for (const DrawnFace& f : block.faces) {
            const std::string& on = f.layer.empty() || f.layer == "0" ? layer : f.layer;
            int c = f.colour == kByBlock ? colour : f.colour;
            if (c == kByLayer || c < 0 || c > 255) c = LayerColour(on);
            if (c == kByBlock) c = kWhite;
            Add(f, map, on, c, line);
        }
        for (const Insert& insert : block.inserts) {
            const auto it = blocks_.find(insert.block);
            if (it == blocks_.end()) continue;  // a reference to nothing draws nothing
            const Block& inner = *it->second;
            // A turn of many whole circles is the turn that is left.
            const double a = std::fmod(insert.degrees, 360) * M_PI / 180;
            const double cs = std::cos(a), sn = std::sin(a);
            const Vec3& s = insert.scale;
            const std::string& on =
                insert.layer.empty() || insert.layer == "0" ? layer : insert.layer;
            int c = insert.colour == kByBlock ? colour : insert.colour;
            if (c == kByLayer) c = LayerColour(on);
            // The grid's copies stand apart along the turned axes, unscaled.
            const auto [columns, rows] = Grid(insert);
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    const double dx = column * insert.columnGap, dy = row * insert.rowGap;
                    const Vec3 at{insert.at[0] + cs * dx - sn * dy,
                                  insert.at[1] + sn * dx + cs * dy, insert.at[2]};
                    // at + R(angle) * (scale * (p - base))
                    Matrix place{cs * s[0], -sn * s[1], 0, 0, sn * s[0], cs * s[1],
                                 0,         0,          0, 0, s[2],      0};
                    for (int r = 0; r < 3; ++r) {
                        double shift = at[r];
                        for (int k = 0; k < 3; ++k) shift -= place[r * 4 + k] * inner.base[k];
                        place[r * 4 + 3] = shift;
                    }
                    const Matrix m = Then(map, place);
                    if (!std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); }))
                        PastTheLargestNumber(insert.line);
                    Place(inner, m, on, c, insert.line);
                }
        }
    }

    // What placing the block `depth` inserts deep makes, found once a block
    // unless it would nest too deep there.
    Placing PlacingOf(const Block& block, int depth) {
        if (const auto it = placing_.find(&block);
            it != placing_.end() && depth + it->second.depth <= kMaxNesting)
            return it->second;
        Placing p;
        p.faces = block.faces.size();
        for (const Insert& insert : block.inserts) {
            const auto it = blocks_.find(insert.block);
            if (it == blocks_.end()) continue;  // a reference to nothing draws nothing
            if (depth >= kMaxNesting)
                throw Unimportable("line " + std::to_string(insert.line) +
                                   ": blocks nest deeper than " + std::to_string(kMaxNesting));
            const Placing inner = PlacingOf(*it->second, depth + 1);
            const auto [columns, rows] = Grid(insert);
            const uint64_t copies =
                Product(static_cast<uint64_t>(columns), static_cast<uint64_t>(rows));
            const uint64_t bare = it->second->faces.empty() ? 1 : 0;
            p.faces = Sum(p.faces, Product(copies, inner.faces));
            p.bareCopies = Sum(p.bareCopies, Product(copies, Sum(bare, inner.bareCopies)));
            p.depth = std::max(p.depth, inner.depth + 1);
        }
        return placing_[&block] = p;
    }

    // The file is whole: the numbers the drawing makes of it are too large.
    [[noreturn]] static void PastTheLargestNumber(int line) {
        throw Unimportable("line " + std::to_string(line) +
                           ": the insert takes the block past the largest number");
    }

    int LayerColour(const std::string& layer) const {
        const auto it = layers_.find(layer);
        const int c = it == layers_.end() ? kWhite : it->second;
        return c >= 1 && c <= 255 ? c : kWhite;
    }

    void Add(const DrawnFace& f, const Matrix& map, const std::string& layer, int colour,
             int line) {
        if (counting_) {
            Size& size = sizes_[layer];
            ++size.faces;
            size.corners += f.corners.size();
            return;
        }
        ++faces_;
        auto [o, added] = objects_.try_emplace(layer, model_.objects.size());
        if (added) {
            model_.objects.emplace_back();
            model_.objects.back().name = layer.empty() ? "0" : layer;
            const Size& size = sizes_[layer];
            model_.objects.back().faces.reserve(size.faces);
            // As many as the corners: points the faces share are left unused.
            model_.objects.back().points.reserve(size.corners);
            points_.emplace_back();
        }
        auto [m, newMaterial] = materials_.try_emplace(colour, model_.materials.size());
        if (newMaterial) {
            Material material;
            material.name = "Colour " + std::to_string(colour);
            material.diffuse = AciColours()[static_cast<size_t>(colour)];
            model_.materials.push_back(std::move(material));
        }
        Object& object = model_.objects[o->second];
        auto& points = points_[o->second];
        Face face;
        face.material = static_cast<int32_t>(m->second);
        face.points.reserve(f.corners.size());
        for (const Vec3& corner : f.corners) {
            const Vec3 d = Apply(map, corner);
            if (PlacedPastTheLargest(corner, d)) PastTheLargestNumber(line);
            // The drawing stands z-up, the model y-up.
            const Vec3 p{d[0], d[2], -d[1]};
            face.points.push_back(points.Number(p, object.points));
        }
        object.faces.push_back(std::move(face));
    }

    std::vector<Pair> p_;
    size_t i_ = 0;
    std::map<std::string, int> layers_;
    std::map<std::string, std::unique_ptr<Block>> blocks_;
    Block entities_;
    Model model_;
    size_t faces_ = 0;
    std::map<const Block*, Placing> placing_;
    // The first pass's count of each layer's faces and their corners.
    struct Size {
        size_t faces = 0, corners = 0;
    };
    std::map<std::string, Size> sizes_;
    bool counting_ = false;
    std::map<std::string, size_t> objects_;
    std::vector<PointIndex> points_;
    std::map<int, size_t> materials_;
    LeftOut leftOut_;
    std::set<const Block*> told_;
};

}  // namespace

Model ReadDxf(const std::string& path) {
    const std::string text = ReadText(path);
    if (text.rfind("AutoCAD Binary DXF", 0) == 0)
        throw BadFile("binary DXF files are not read: save the drawing as ASCII DXF");
    Model model = Reader(Pairs(text)).Read();
    const size_t slash = path.find_last_of('/');
    model.textureFolder = slash == std::string::npos ? "." : path.substr(0, slash);
    return model;
}

}  // namespace convert
