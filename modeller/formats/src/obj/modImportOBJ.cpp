#include "formats/modImportOBJ.h"

#include "formats/ImportTokens.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsSceneDataBase.h>
#include <util/FileNumbers.h>
#include <win/Files.h>

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace formats::modImportOBJ {

namespace {

using modImport::TokenList;
using modImportOBJMTL::OBJMaterial;

enum class Keyword { None, V, VN, VT, F, G, O, UseMtl, MtlLib };

Keyword Classify(const std::string& word) {
    static constexpr std::pair<std::string_view, Keyword> keywords[] = {
        {"v", Keyword::V},           {"vn", Keyword::VN},         {"vt", Keyword::VT},
        {"f", Keyword::F},           {"g", Keyword::G},           {"o", Keyword::O},
        {"usemtl", Keyword::UseMtl}, {"mtllib", Keyword::MtlLib},
    };
    for (const auto& [text, keyword] : keywords)
        if (modImport::IsWord(word, text)) return keyword;
    return Keyword::None;
}

class Reader {
public:
    Reader(const std::string& fileName, bool mirrorZ, bool wholeGroups)
        : fileName_(fileName),
          mirrorZ_(mirrorZ),
          wholeGroups_(wholeGroups),
          t_(modImport::TokenizeFile(fileName, true, "#")),
          values_(t_.words.size()),
          corners_(t_.words.size()) {
        keywords_.reserve(t_.words.size());
        for (const std::string& w : t_.words) keywords_.push_back(Classify(w));
        current_.name = "Object";
        current_.material = modImportOBJMTL::DefaultMaterial();
    }

    OBJFile Read() {
        while (i_ < t_.size()) {
            if (t_.IsEOL(i_)) {
                ++line_;
                ++i_;
                continue;
            }
            const Keyword k = keywords_[static_cast<size_t>(t_.tokens[i_])];
            ++i_;
            switch (k) {
                case Keyword::V:
                case Keyword::VN: {
                    ZintraSG::ZGXVector v{Value(), Value(), Value()};
                    if (mirrorZ_) v.Z = -v.Z;
                    (k == Keyword::V ? file_.vertices : file_.normals).push_back(v);
                    break;
                }
                case Keyword::VT:
                    file_.uvs.push_back({Value(), Value()});
                    break;
                case Keyword::F:
                    Face();
                    break;
                case Keyword::G:
                case Keyword::O:
                case Keyword::UseMtl:
                    Close(k == Keyword::UseMtl);
                    break;
                case Keyword::MtlLib:
                    MaterialLibrary();
                    break;
                case Keyword::None:
                    break;
            }
            // Extra values and unknown statements: the rest of the line.
            while (i_ < t_.size() && !t_.IsEOL(i_)) ++i_;
        }
        Flush();
        return std::move(file_);
    }

private:
    [[noreturn]] void Invalid(const std::string& why) { Invalid(why, line_); }
    [[noreturn]] static void Invalid(const std::string& why, int32_t line) {
        modImport::RaiseInvalid(kSource, why + " (line " + std::to_string(line) + ")");
    }

    float Value() {
        if (i_ >= t_.size() || t_.IsEOL(i_)) Invalid("a value is missing");
        // A word is read once however often the file repeats it.
        std::optional<float>& known = values_[static_cast<size_t>(t_.tokens[i_])];
        if (known) {
            ++i_;
            return *known;
        }
        const std::optional<float> v = util::ParseFileSingle(t_.Text(i_));
        if (!v)
            com::Raise(modImport::kTypeMismatch, kSource,
                       modImport::Quoted(t_.Text(i_)) + " is no number (line " +
                           std::to_string(line_) + ")");
        known = v;
        ++i_;
        return *v;
    }

    // A 1-based index, or one counted back from the entries read so far,
    // made 0-based; checked against the list at the end of the file.
    // `absolute` is cleared for one counted back.
    int32_t Index(std::string_view text, size_t readSoFar, const char* what, bool& absolute) {
        int64_t v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size())
            Invalid(std::string("the ") + what + " index " + modImport::Quoted(text) +
                    " is no whole number");
        absolute = absolute && v > 0;
        const int64_t index = v > 0 ? v - 1 : static_cast<int64_t>(readSoFar) + v;
        if (index < 0 || index > INT32_MAX)
            Invalid(std::string("the ") + what + " index " + std::to_string(v) +
                    " lies outside the list");
        return static_cast<int32_t>(index);
    }

    // A corner's 0-based indices; those of a corner that counts back from
    // the end of a list differ from line to line.
    struct Corner {
        int32_t vertex = -1, texture = -1, normal = -1;
        bool absolute = false;
    };

    Corner ReadCorner(std::string_view corner) {
        Corner c;
        c.absolute = true;
        const auto index = [&](std::string_view text, size_t readSoFar, const char* what) {
            return Index(text, readSoFar, what, c.absolute);
        };
        const size_t p = corner.find('/');
        c.vertex = index(corner.substr(0, p), file_.vertices.size(), "vertex");
        if (p != std::string_view::npos) {
            const std::string_view rest = corner.substr(p + 1);
            const size_t q = rest.find('/');
            const std::string_view uv = rest.substr(0, q);
            if (!uv.empty()) c.texture = index(uv, file_.uvs.size(), "texture");
            if (q != std::string_view::npos && q + 1 < rest.size())
                c.normal = index(rest.substr(q + 1), file_.normals.size(), "normal");
        }
        return c;
    }

    void Face() {
        vertices_.clear();
        normals_.clear();
        textures_.clear();
        auto& vertices = vertices_;
        auto& normals = normals_;
        auto& textures = textures_;
        for (; i_ < t_.size() && !t_.IsEOL(i_); ++i_) {
            Corner& known = corners_[static_cast<size_t>(t_.tokens[i_])];
            if (!known.absolute) known = ReadCorner(t_.Text(i_));
            vertices.push_back(known.vertex);
            normals.push_back(known.normal);
            textures.push_back(known.texture);
        }
        // Points and lines written as faces make no surface.
        if (vertices.size() < 3) return;
        if (vertices.size() > static_cast<size_t>(INT32_MAX)) Invalid("a face is too large");
        current_.faces.push_back(static_cast<int32_t>(vertices.size()));
        faceLines_.push_back(line_);
        current_.faces.insert(current_.faces.end(), vertices.begin(), vertices.end());
        current_.normals.insert(current_.normals.end(), normals.begin(), normals.end());
        current_.textures.insert(current_.textures.end(), textures.begin(), textures.end());
        if (wholeGroups_) {
            const auto [at, added] = materialIndex_.try_emplace(
                current_.material.Name, static_cast<int32_t>(current_.materials.size()));
            if (added) current_.materials.push_back(current_.material);
            current_.faceMaterials.push_back(at->second);
        }
    }

    // An object or group name names the objects that follow; a material's
    // name stands in only until the file names one.
    void Close(bool useMaterial) {
        if (!(useMaterial && wholeGroups_)) Flush();
        if (i_ >= t_.size() || t_.IsEOL(i_)) return;
        const std::string& name = t_.Text(i_);
        if (!useMaterial) {
            current_.name = name;
            named_ = true;
            return;
        }
        if (!named_ && !wholeGroups_) current_.name = name;
        const auto found = std::find_if(materials_.begin(), materials_.end(),
                                        [&](const OBJMaterial& m) { return m.Name == name; });
        if (found != materials_.end()) current_.material = *found;
    }

    void MaterialLibrary() {
        std::string name;
        for (; i_ < t_.size() && !t_.IsEOL(i_); ++i_)
            name += (name.empty() ? "" : " ") + t_.Text(i_);
        materials_.clear();
        // Only a library beside the OBJ file.
        const std::string plain = modImportOBJMTL::PlainFileName(name);
        if (plain.empty()) return;
        try {
            modImportOBJMTL::ReadMaterialLibrary(win::JoinPath(win::FolderOf(fileName_), plain),
                                                 materials_);
        } catch (const com::Error&) {
            // What was read before the failure stays.
        }
    }

    // The current object, when it has faces, joins the file's objects.
    void Flush() {
        if (current_.faces.empty()) return;
        // Indices are 0-based here; the message counts from 1 as the file does,
        // and names the face's line.
        size_t face = 0;
        auto check = [&](int32_t index, size_t size, const char* what) {
            if (index >= 0 && size_t(index) >= size)
                Invalid(std::string("a face names ") + what + " " +
                            std::to_string(int64_t(index) + 1) + " of " + std::to_string(size),
                        faceLines_[face]);
        };
        for (size_t c = 0, f = 0; f < current_.faces.size();
             f += size_t(current_.faces[f]) + 1, ++face)
            for (int32_t k = 1; k <= current_.faces[f]; ++k, ++c) {
                check(current_.faces[f + size_t(k)], file_.vertices.size(), "vertex");
                check(current_.normals[c], file_.normals.size(), "normal");
                check(current_.textures[c], file_.uvs.size(), "texture coordinate");
            }
        modImport::CheckObjectCount(kSource, file_.objects.size());
        OBJObject next{current_.name, current_.material, {}, {}, {}};
        SettleMaterials(current_);
        materialIndex_.clear();
        faceLines_.clear();
        file_.objects.push_back(std::move(current_));
        current_ = std::move(next);
    }

    std::string fileName_;
    bool mirrorZ_;
    bool wholeGroups_;
    // Per material name its index in the current object's materials.
    std::unordered_map<std::string, int32_t> materialIndex_;
    TokenList t_;
    std::vector<Keyword> keywords_;
    // Per word its value and its corner once read.
    std::vector<std::optional<float>> values_;
    std::vector<Corner> corners_;
    size_t i_ = 0;
    int32_t line_ = 1;
    OBJFile file_;
    OBJObject current_;
    bool named_ = false;  // an "o" or "g" gave the current name
    std::vector<OBJMaterial> materials_;
    // One face's corners while it is read.
    std::vector<int32_t> vertices_, normals_, textures_;
    // The line of each face of the current object.
    std::vector<int32_t> faceLines_;
};

// Per file entry its index in one object's list, -1 when the object has
// none yet. The table is the file's size and serves every object in turn:
// only the slots an object filled are cleared after it, so a file of many
// small objects does not clear a whole table per object.
class SlotTable {
public:
    explicit SlotTable(size_t entries) : slots_(entries, -1) {}
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // The index in `out` standing for file entry `index`; entries are
    // shared unless noShare.
    int32_t Remap(int32_t index, const std::vector<ZintraSG::ZGXVector>& from,
                  std::vector<ZintraSG::ZGXVector>& out, bool noShare) {
        int32_t& slot = slots_[size_t(index)];
        if (slot != -1 && !noShare) return slot;
        if (slot == -1) filled_.push_back(index);
        slot = static_cast<int32_t>(out.size());
        out.push_back(from[size_t(index)]);
        return slot;
    }
    void Clear() {
        for (const int32_t i : filled_) slots_[size_t(i)] = -1;
        filled_.clear();
    }

private:
    std::vector<int32_t> slots_;
    std::vector<int32_t> filled_;
};

// The file's vertex and normal tables, shared by its objects.
struct FileTables {
    explicit FileTables(const OBJFile& file)
        : vertices(file.vertices.size()), normals(file.normals.size()) {}
    SlotTable vertices, normals;
};

// A point carries one texture coordinate: corners share a point only where
// they agree in position and coordinate, so sharing never moves a seam.
// Normals are the corners' own either way.
class PointTable {
public:
    PointTable(const OBJFile& file, SlotTable& plain, bool textured, bool noShare)
        : file_(file), textured_(textured), noShare_(noShare), plain_(plain) {}

    int32_t Point(int32_t vertex, int32_t uv) {
        if (!textured_ || uv < 0) return plain_.Remap(vertex, file_.vertices, points, noShare_);
        const uint64_t key = uint64_t(uint32_t(vertex)) << 32 | uint32_t(uv);
        const auto [at, added] = seams_.try_emplace(key, int32_t(points.size()));
        if (added || noShare_) {
            at->second = int32_t(points.size());
            points.push_back(file_.vertices[size_t(vertex)]);
        }
        return at->second;
    }

    std::vector<ZintraSG::ZGXVector> points;

private:
    const OBJFile& file_;
    bool textured_, noShare_;
    SlotTable& plain_;
    std::unordered_map<uint64_t, int32_t> seams_;
};

// What the faces in one material wear.
struct Look {
    int32_t colour = 0;
    com::Ref<ZintraSG::ZintraMaterialTwo> material;
    com::Ref<ZintraSG::ZintraTexture2> texture;
};

Look LookOf(const OBJMaterial& m, ImportTarget& target) {
    Look look;
    look.colour = static_cast<int32_t>(m.Colour);
    look.texture = m.TextureFile.empty() ? nullptr : FindTexture(target, m.TextureFile);
    look.material = meshedit::SharedSceneGraph().CreateMaterial(modImportOBJMTL::EditorPower(m));
    look.material->SetEmissive(m.EmissiveRed, m.EmissiveGreen, m.EmissiveBlue);
    look.material->SetSpecular(m.SpecularRed, m.SpecularGreen, m.SpecularBlue);
    return look;
}

// The mesh wears its first face's look; faces in other materials their own.
void AddObject(const OBJFile& file, FileTables& tables, const OBJObject& o, ImportTarget& target,
               bool reverseWinding, bool noShare) {
    std::vector<Look> looks;
    if (o.faceMaterials.empty())
        looks.push_back(LookOf(o.material, target));
    else
        for (const OBJMaterial& m : o.materials) looks.push_back(LookOf(m, target));
    const auto lookOf = [&](int32_t face) -> const Look& {
        return looks[o.faceMaterials.empty() ? 0 : size_t(o.faceMaterials[size_t(face)])];
    };
    const bool textured =
        std::any_of(looks.begin(), looks.end(), [](const Look& l) { return bool(l.texture); });
    const bool withNormals =
        std::all_of(o.normals.begin(), o.normals.end(), [](int32_t n) { return n >= 0; });
    PointTable table(file, tables.vertices, textured, noShare);
    std::vector<ZintraSG::ZGXVector> normals;
    std::vector<int32_t> data;
    data.reserve(o.faces.size() + (withNormals ? o.normals.size() : 0) + 1);
    for (size_t f = 0, c = 0; f < o.faces.size(); f += size_t(o.faces[f]) + 1) {
        const int32_t n = o.faces[f];
        data.push_back(n);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t at = reverseWinding ? n - 1 - k : k;
            data.push_back(table.Point(o.faces[f + 1 + size_t(at)], o.textures[c + size_t(at)]));
            if (withNormals)
                data.push_back(
                    tables.normals.Remap(o.normals[c + size_t(at)], file.normals, normals, false));
        }
        c += size_t(n);
    }
    data.push_back(0);
    tables.vertices.Clear();
    tables.normals.Clear();
    const std::vector<ZintraSG::ZGXVector>& points = table.points;

    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(static_cast<int32_t>(points.size()), points,
                   static_cast<int32_t>(normals.size()), normals, data, faces);

    if (textured) {
        for (int32_t f = 0, c = 0; f < faces->GetSize(); ++f) {
            auto face = faces->GetElement(f);
            const int32_t n = face->GetPointCount();
            const Look& look = lookOf(f);
            for (int32_t j = 0; j < n && look.texture; ++j) {
                const int32_t uv = o.textures[size_t(c + j)];
                if (uv < 0) continue;  // the corner names no coordinate
                const auto& [u, v] = file.uvs[size_t(uv)];
                face->SetTextureCoordinates(reverseWinding ? n - 1 - j : j, u, -v);
            }
            c += n;
            if (looks.size() > 1 && look.texture) face->SetTexture(look.texture);
        }
        if (looks.size() == 1) mesh->SetTexture(looks[0].texture);
        mesh->SetTextureTopology(0, 0);
        mesh->SetPerspective(1);
    }
    const Look& first = lookOf(0);
    mesh->SetColor(first.colour);
    mesh->SetMaterial(first.material);
    for (int32_t f = 0; looks.size() > 1 && f < faces->GetSize(); ++f) {
        const Look& look = lookOf(f);
        if (&look == &first) continue;
        auto face = faces->GetElement(f);
        face->SetColor(look.colour);
        face->SetMaterial(look.material);
    }
    AddCentredObject(target, mesh, o.name);
}

}  // namespace

void SettleMaterials(OBJObject& object) {
    if (object.materials.empty()) return;
    object.material = object.materials[size_t(object.faceMaterials.front())];
    if (object.materials.size() > 1) return;
    object.materials.clear();
    object.faceMaterials.clear();
}

OBJFile ReadFile(const std::string& fileName, bool mirrorZ, bool wholeGroups) {
    return Reader(fileName, mirrorZ, wholeGroups).Read();
}

int32_t AddObjects(const OBJFile& file, ImportTarget& target, bool reverseWinding, bool noShare) {
    FileTables tables(file);
    for (const OBJObject& o : file.objects)
        AddObject(file, tables, o, target, reverseWinding, noShare);
    return static_cast<int32_t>(file.objects.size()) - 1;
}

}  // namespace formats::modImportOBJ
