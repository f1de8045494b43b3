#include "formats/modImportOBJMTL.h"

#include "formats/ImportTokens.h"

#include <com/Error.h>
#include <rm/Math.h>

namespace formats::modImportOBJMTL {

using modImport::IsWord;

OBJMaterial DefaultMaterial() {
    OBJMaterial m;
    m.Colour = 0xFFFFFFFFu;
    m.SpecularPower = 1;
    m.HasPower = true;
    m.SpecularRed = m.SpecularGreen = m.SpecularBlue = 1;
    m.AmbientRed = m.AmbientGreen = m.AmbientBlue = 0.2f;
    return m;
}

std::string PlainFileName(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.find(':') != std::string::npos || file == "." || file == "..") return {};
    return file;
}

void ReadMaterialLibrary(const std::string& fileName, std::vector<OBJMaterial>& materials) {
    const modImport::TokenList t = modImport::TokenizeFile(fileName, true, "#");
    const size_t first = materials.size();
    size_t i = 0;
    auto skipLine = [&] {
        while (i < t.size() && !t.IsEOL(i)) ++i;
    };
    auto value = [&](size_t at) {
        if (at >= t.size() || t.IsEOL(at))
            modImport::RaiseInvalid(kSource, "a value is missing in " + fileName);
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
                m.Colour = rm::CreateColorRGB(value(i + 1), value(i + 2), value(i + 3));
            } else if (IsWord(key, "Ka")) {
                m.AmbientRed = value(i + 1), m.AmbientGreen = value(i + 2),
                m.AmbientBlue = value(i + 3);
            } else if (IsWord(key, "Ks")) {
                m.SpecularRed = value(i + 1), m.SpecularGreen = value(i + 2),
                m.SpecularBlue = value(i + 3);
            } else if (IsWord(key, "Ns")) {
                m.SpecularPower = value(i + 1);
                m.HasPower = true;
            } else if (IsWord(key, "map_Kd")) {
                std::string name;
                for (size_t j = i + 1; j < t.size() && !t.IsEOL(j); ++j)
                    name += (name.empty() ? "" : " ") + t.Text(j);
                m.TextureFile = PlainFileName(name);
            }
        }
        skipLine();
    }
}

}  // namespace formats::modImportOBJMTL
