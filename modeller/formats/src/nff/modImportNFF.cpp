/*
 * Reads a text model into NFFFile records and turns those into scene meshes, in two separate
 * steps. ReadFile splits the file into tokens and lets a Reader walk them once, from header to
 * objects to polygons, checking counts and indices on the way. AddObjects then builds one mesh per
 * object that has polygons and relies on those checks when it indexes points and texture
 * coordinates. A file can fail in two ways: a header problem comes back in the result, while bad
 * content inside an object raises an error.
 */
#include "formats/modImportNFF.h"

#include "formats/ImportTokens.h"
#include "formats/modImportOBJMTL.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <rm/Math.h>
#include <scene/clsSceneDataBase.h>
#include <util/FileNumbers.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace formats::modImportNFF {

namespace {

using modImport::GetNumberType;
using modImport::TokenList;

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "0xRGB" (each digit x 16) or "0xRRGGBB"; nothing for any other text.
std::optional<uint32_t> Colour(const std::string& token) {
    const std::string digits = token.size() > 2 ? token.substr(2) : std::string();
    const bool shortForm = digits.size() == 3;
    if (!shortForm && digits.size() != 6) return std::nullopt;
    float channel[3];
    for (int c = 0; c < 3; ++c) {
        // In the short form the single digit is the high half and the low half is 0: "0xF80" gives
        // 240, 128 and 0, each then divided by 255.
        const int high = HexDigit(digits[shortForm ? size_t(c) : size_t(2 * c)]);
        const int low = shortForm ? 0 : HexDigit(digits[size_t(2 * c + 1)]);
        if (high < 0 || low < 0) return std::nullopt;
        channel[c] = float(high * 16 + low) / 255.0f;
    }
    return rm::CreateColorRGB(channel[0], channel[1], channel[2]);
}

// Walks the token list with one cursor, i_, which the reading methods move forward past what they
// take. Read is meant to be called once per Reader, as nothing carries the other parts of the
// result over.
class Reader {
public:
    Reader(const std::string& fileName, bool swapYZ, bool reverseWinding)
        : t_(modImport::TokenizeFile(fileName, false, "//")),
          swapYZ_(swapYZ),
          reverseWinding_(reverseWinding) {}

    // The result has three outcomes: a refusal text for a wrong header, neither refusal nor read
    // flag when the version is too new (the user has been told by then), and the read flag once
    // the header has passed.
    NFFFile Read() {
        NFFFile file;
        if (t_.size() == 0 || t_.Text(0) != "nff") {
            file.refusal = IsRayTracingFile() ? kHainesMessage : kNotNffMessage;
            return file;
        }
        if (t_.size() < 4) {
            file.refusal = kEmptyMessage;
            return file;
        }
        i_ = 1;
        if (t_.Text(1) == "version") {
            if (GetNumberType(t_.Text(2)) != 2) {
                file.refusal = kHeaderMessage;
                return file;
            }
            // Rounding to tenths keeps float error out of the test: 2.1 is held as about 2.0999999
            // and still gives 21. 2.14 passes as 21 too, while 2.2 gives 22 and is turned down.
            if (std::lround(double(modImport::ParseSingle(t_.Text(2))) * 10) > 21) {
                win::MsgBox(kVersionMessage, win::vbCritical);
                return file;
            }
            i_ = 3;
        }
        // Numbers and the two view words ahead of the first object are stepped over, so the next
        // token that is no number is an object's name.
        while (i_ < t_.size() &&
               (IsNumber(i_) || t_.Text(i_) == "viewpos" || t_.Text(i_) == "viewdir"))
            ++i_;
        file.read = true;
        // A number where a name is due ends the reading without an error, and the objects read so
        // far are kept.
        while (i_ < t_.size() && !IsNumber(i_)) {
            modImport::CheckObjectCount(kSource, file.objects.size());
            NFFObject o;
            o.name = t_.Text(i_++);
            ReadObject(o);
            file.objects.push_back(std::move(o));
        }
        return file;
    }

private:
    bool IsNumber(size_t i) const { return GetNumberType(t_.Text(i)) != 0; }

    // Whether the first statement outside "#" comment lines is one of the
    // ray-tracing dialect's: a viewpoint, light, colour or shape.
    bool IsRayTracingFile() const {
        static const std::set<std::string> statements = {
            "v", "from", "at", "up", "angle", "hither", "resolution", "b",
            "l", "f",    "c",  "cb", "s",     "p",      "pp",         "tt"};
        for (size_t i = 0; i < t_.size(); ++i) {
            const std::string& word = t_.Text(i);
            // The first token that does not open a "#" line decides alone; the loop below
            // otherwise moves to the last token of the comment's line.
            if (word.empty() || word[0] != '#') return statements.count(word) != 0;
            const int line = t_.LineOf(i);
            while (i + 1 < t_.size() && t_.LineOf(i + 1) == line) ++i;
        }
        return false;
    }
    // The subtraction is unsigned, so the result means something only while i_ is not past the
    // end.
    size_t Left() const { return t_.size() - i_; }

    // The line of token `at`, or of the file's last token past its end.
    std::string Line(size_t at) const {
        const size_t last = t_.size() == 0 ? 0 : std::min(at, t_.size() - 1);
        return " (line " + std::to_string(t_.LineOf(last)) + ")";
    }
    // Refuses the file at the token last read.
    [[noreturn]] void Invalid(const std::string& why) const {
        modImport::RaiseInvalid(kSource, why + Line(i_ == 0 ? 0 : i_ - 1));
    }

    // Takes one token and moves on. The end of the file and a token that is no number raise
    // different errors, both with a line.
    float Number() {
        if (i_ >= t_.size()) Invalid("the file ends inside an object");
        const std::string& text = t_.Text(i_++);
        const std::optional<float> v = util::ParseFileSingle(text);
        if (!v)
            com::Raise(modImport::kTypeMismatch, kSource,
                       modImport::Quoted(text) + " is no number" + Line(i_ - 1));
        return *v;
    }
    // A whole number from 0 to `most`.
    int64_t Count(const char* what, int64_t most) {
        if (i_ >= t_.size()) Invalid(std::string("the file ends before a ") + what);
        const std::string& text = t_.Text(i_++);
        const std::optional<double> v = util::ParseFileDouble(text);
        // The limit is tested before the cast to int64_t. Callers derive `most` from the tokens
        // left or the points read, so a false count cannot start a loop or an allocation larger
        // than the file could fill.
        if (GetNumberType(text) != 1 || !v || *v < 0 || *v > double(most))
            Invalid(modImport::Quoted(text) + " is no " + what + " the file can hold");
        return int64_t(*v);
    }
    ZintraSG::ZGXVector Vector() {
        const float x = Number(), y = Number(), z = Number();
        return swapYZ_ ? ZintraSG::ZGXVector{x, z, y} : ZintraSG::ZGXVector{x, y, z};
    }

    void ReadObject(NFFObject& o) {
        // A vertex takes three tokens, a polygon at least two.
        const int64_t vertices = Count("vertex count", int64_t(Left() / 3));
        for (int64_t v = 0; v < vertices; ++v) {
            o.points.push_back(Vector());
            // The extras of a vertex run up to the next number, which is either the next vertex's
            // x or the polygon count. Unknown words are passed over.
            while (i_ < t_.size() && !IsNumber(i_)) {
                const std::string& word = t_.Text(i_++);
                if (word == "norm") {
                    o.normals.push_back(Vector());
                } else if (word == "uv") {
                    const float u = Number(), w = Number();
                    o.uvs.push_back({u, w});
                } else if (word == "rgb") {
                    // The colour after the word is skipped and not kept.
                    ++i_;
                }
            }
        }
        // AddObjects uses one index for both a point and its normal, so the two lists must be of
        // equal length or the normals absent.
        if (!o.normals.empty() && o.normals.size() != o.points.size())
            Invalid(modImport::Quoted(o.name) + " gives normals for some of its vertices only");
        if (!o.uvs.empty() && o.uvs.size() != o.points.size())
            Invalid(modImport::Quoted(o.name) +
                    " gives texture coordinates for some of its vertices only");
        const int64_t polygons = Count("polygon count", int64_t(Left() / 2));
        for (int64_t p = 0; p < polygons; ++p) ReadPolygon(o);
    }

    void ReadPolygon(NFFObject& o) {
        const int64_t n = Count("corner count", int64_t(Left()));
        NFFPolygon polygon;
        polygon.corners.resize(size_t(n));
        for (int64_t k = 0; k < n; ++k) {
            // The highest index allowed is the point count less one; in an object without points
            // that is -1, so any index is refused.
            const int64_t index = Count("vertex index", int64_t(o.points.size()) - 1);
            // Reversing happens while storing: with four corners, the first index read goes to
            // slot 3 and the last to slot 0.
            polygon.corners[size_t(reverseWinding_ ? n - 1 - k : k)] = int32_t(index);
        }
        if (i_ >= t_.size())
            Invalid("a polygon of " + modImport::Quoted(o.name) + " has no colour");
        const std::string& colour = t_.Text(i_++);
        const std::optional<uint32_t> rgb = Colour(colour);
        if (!rgb) Invalid(modImport::Quoted(colour) + " is no colour");
        polygon.colour = *rgb;
        while (i_ < t_.size() && !IsNumber(i_)) {
            const std::string& word = t_.Text(i_);
            // The steps include the word itself: two tokens for a word with one argument, three
            // for "trans" with two.
            if (word == "rot" || word == "scale") {
                i_ += 2;
            } else if (word == "trans") {
                i_ += 3;
            } else if (word == "both" || word == "mirror" || StartsWith(word, "id") ||
                       StartsWith(word, "-")) {
                ++i_;
            } else if (StartsWith(word, "_")) {
                // Drops the underscore and the two characters after it, so "_s_wood.bmp" leaves
                // "wood.bmp". A word of three characters or fewer leaves nothing to name a
                // texture.
                polygon.texture =
                    modImportOBJMTL::PlainFileName(word.size() > 3 ? word.substr(3) : "");
                ++i_;
            } else {
                break;  // the next object's name
            }
        }
        // The fixed steps above can carry the cursor beyond the last token of a file that ends
        // early; without this, Left() would wrap to a huge number.
        i_ = std::min(i_, t_.size());
        // Tested only here, after the whole polygon has been consumed, so that the cursor stands
        // at the next one even when this one is dropped.
        if (polygon.corners.size() < 3) return;  // no surface
        // AddObjects looks up a coordinate for each corner of a textured polygon and has no test
        // of its own for an empty list.
        if (!polygon.texture.empty() && o.uvs.empty())
            Invalid(modImport::Quoted(o.name) +
                    " has a textured polygon but no texture coordinates");
        o.polygons.push_back(std::move(polygon));
    }

    TokenList t_;
    bool swapYZ_, reverseWinding_;
    // Index of the next unread token.
    size_t i_ = 0;
};

}  // namespace

NFFFile ReadFile(const std::string& fileName, bool swapYZ, bool reverseWinding) {
    return Reader(fileName, swapYZ, reverseWinding).Read();
}

// Expects a file from ReadFile, whose corner indices and list lengths have been checked; nothing
// is checked again here.
void AddObjects(const NFFFile& file, ImportTarget& target) {
    auto& sceneGraph = meshedit::SharedSceneGraph();
    for (const NFFObject& o : file.objects) {
        if (o.polygons.empty()) continue;  // nothing to show
        const bool withNormals = !o.normals.empty();
        std::vector<int32_t> data;
        // Each polygon becomes its corner count followed by its corners. A triangle 0, 1, 2 gives
        // 3 0 1 2, or 3 0 0 1 1 2 2 with normals, as each point shares its index with its normal.
        for (const NFFPolygon& p : o.polygons) {
            data.push_back(int32_t(p.corners.size()));
            for (int32_t c : p.corners) {
                data.push_back(c);
                if (withNormals) data.push_back(c);
            }
        }
        // The zero stands where the next corner count would be and ends the face list.
        data.push_back(0);
        auto mesh = sceneGraph.CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(int32_t(o.points.size()), o.points,
                       withNormals ? int32_t(o.normals.size()) : 0,
                       withNormals ? o.normals : std::vector<ZintraSG::ZGXVector>{}, data, faces);
        // Keeps one search per texture name and object. A search that found nothing is kept as
        // well, so it is not repeated for the next polygon.
        std::map<std::string, com::Ref<ZintraSG::ZintraTexture2>> textures;
        // Face f is taken to be polygon f; both sizes bound the loop in case fewer faces were made
        // than asked for.
        for (int32_t f = 0; faces && f < faces->GetSize() && size_t(f) < o.polygons.size(); ++f) {
            const NFFPolygon& p = o.polygons[size_t(f)];
            auto face = faces->GetElement(f);
            face->SetColor(int32_t(p.colour));
            if (p.texture.empty()) continue;
            auto found = textures.find(p.texture);
            if (found == textures.end())
                found = textures.emplace(p.texture, FindTexture(target, p.texture)).first;
            // The coordinates are set even when the texture was not found, so the face keeps its
            // mapping.
            for (size_t k = 0; k < p.corners.size(); ++k) {
                const auto& [u, v] = o.uvs[size_t(p.corners[k])];
                face->SetTextureCoordinates(int32_t(k), u, v);
            }
            if (found->second) {
                face->SetTexture(found->second);
                face->SetTextureTopology(0, 0);
            }
        }
        AddCentredObject(target, mesh, o.name);
    }
}

}  // namespace formats::modImportNFF
