/*
 * Reads a material library into a list of materials, and holds the rules that turn its values and
 * file names into what the importer uses. The reader walks the file's words line by line: "newmtl"
 * opens a material, and the statements after it change the last one opened. Colours and opacity
 * are clamped on the way in, while the specular power is stored as read and converted later by
 * EditorPower. File names are reduced to ones that stay at or below the folder they are joined to.
 */
#include "formats/modImportOBJMTL.h"

#include "formats/ImportTokens.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <rm/Math.h>

#include <algorithm>
#include <cmath>

namespace formats::modImportOBJMTL {

using modImport::IsWord;

OBJMaterial DefaultMaterial() {
    return {};
}

namespace {

float Unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Colours and factors outside [0, 1] (some writers put 1.2 or -0) are held
// to it, as the material editor's ranges are.
void SetAlpha(OBJMaterial& m, float opacity) {
    // An opacity of 0.5 gives 127.5, rounded to 128, which becomes the top byte 0x80; the colour's
    // lower three bytes stay.
    const auto alpha = uint32_t(std::lround(Unit(opacity) * 255));
    m.Colour = (m.Colour & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

// Gives 0, no highlight, unless the file set a power, the specular colour is not black and the
// illumination model is 2 or more; a negative model also passes. Otherwise powers from 0 to 1000
// map evenly onto 1 to 250, so 500 gives 125.5.
float EditorPower(const OBJMaterial& m) {
    const bool highlight = m.Illumination < 0 || m.Illumination >= 2;
    const bool coloured = m.SpecularRed + m.SpecularGreen + m.SpecularBlue > 0;
    if (!m.HasPower || !highlight || !coloured) return 0;
    return 1 + std::clamp(m.SpecularPower, 0.0f, 1000.0f) * (249.0f / 1000);
}

// Keeps what follows the last slash of either kind: "maps\wood.png" gives "wood.png". The result
// is empty for "maps/", for a dot name or where a colon remains, so callers must expect an empty
// name.
std::string PlainFileName(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.find(':') != std::string::npos || file == "." || file == "..") return {};
    return file;
}

// Keeps subfolders of a relative path, with forward slashes: ".\maps\wood.png" gives
// "maps/wood.png". A rooted path, a colon or a ".." part falls back to the last name alone, so
// "../maps/wood.png" gives "wood.png".
std::string TextureFileName(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos)
        return PlainFileName(name);
    std::string kept;
    for (size_t at = 0; at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        if (part == "..") return PlainFileName(name);
        if (!part.empty() && part != ".") kept += (kept.empty() ? "" : "/") + part;
        at = end + 1;
    }
    return kept;
}

// Appends to `materials`. When a value is missing this raises, but materials already appended stay
// in the list, which the OBJ reader relies on when it catches the error.
void ReadMaterialLibrary(const std::string& fileName, std::vector<OBJMaterial>& materials) {
    const modImport::TokenList t = modImport::TokenizeFile(fileName, true, "#");
    // Statements before this file's first "newmtl" are ignored; without this mark they would
    // change a material the caller already had.
    const size_t first = materials.size();
    size_t i = 0;
    auto skipLine = [&] {
        while (i < t.size() && !t.IsEOL(i)) ++i;
    };
    auto value = [&](size_t at) {
        if (at >= t.size() || t.IsEOL(at))
            modImport::RaiseInvalid(kSource, "a value is missing in " + com::DisplayPath(fileName));
        return modImport::ParseSingle(t.Text(at));
    };
    while (i < t.size()) {
        if (t.IsEOL(i)) {
            ++i;
            continue;
        }
        const std::string& key = t.Text(i);
        if (IsWord(key, "newmtl")) {
            OBJMaterial m;
            if (i + 1 < t.size()) m.Name = t.Text(i + 1);
            materials.push_back(std::move(m));
        } else if (materials.size() > first) {
            OBJMaterial& m = materials.back();
            if (IsWord(key, "Kd")) {
                // The opacity is carried over, so "d" and "Kd" may come in either order.
                const uint32_t alpha = m.Colour & 0xFF000000u;
                m.Colour = (rm::CreateColorRGB(Unit(value(i + 1)), Unit(value(i + 2)),
                                               Unit(value(i + 3))) &
                            0x00FFFFFFu) |
                           alpha;
            } else if (IsWord(key, "Ks")) {
                m.SpecularRed = Unit(value(i + 1)), m.SpecularGreen = Unit(value(i + 2)),
                m.SpecularBlue = Unit(value(i + 3));
            } else if (IsWord(key, "Ke")) {
                m.EmissiveRed = Unit(value(i + 1)), m.EmissiveGreen = Unit(value(i + 2)),
                m.EmissiveBlue = Unit(value(i + 3));
            } else if (IsWord(key, "Ns")) {
                m.SpecularPower = value(i + 1);
                m.HasPower = true;
            } else if (IsWord(key, "d")) {
                SetAlpha(m, value(i + 1));
            } else if (IsWord(key, "Tr")) {
                SetAlpha(m, 1 - value(i + 1));
            } else if (IsWord(key, "illum")) {
                // Clamped before the conversion, which keeps the float within the integer's range;
                // a fraction is cut off.
                m.Illumination = int32_t(std::clamp(value(i + 1), 0.0f, 10.0f));
            } else if (IsWord(key, "map_Kd")) {
                std::string name;
                // A file name with blanks arrives as several words and is joined again with single
                // blanks.
                for (size_t j = i + 1; j < t.size() && !t.IsEOL(j); ++j)
                    name += (name.empty() ? "" : " ") + t.Text(j);
                m.TextureFile = TextureFileName(name);
            }
        }
        // The branches look ahead without moving `i`, so this passes over the whole statement,
        // extra values included.
        skipLine();
    }
}

}  // namespace formats::modImportOBJMTL
