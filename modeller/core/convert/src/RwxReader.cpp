// RenderWare script into a model: nested clumps, each an object, with the
// transforms, colours, surfaces, opacity and textures in force where each
// vertex and face is declared; prototypes and the primitives. Unknown
// statements are passed over.
#include "convert/Messages.h"
#include "convert/Readers.h"

#include "Matrix.h"
#include "Shapes.h"
#include "Text.h"

#include <util/FileNumbers.h>
#include <win/Files.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace convert {

namespace {

// Statements read again for prototype instances before the file is
// refused: a few lines of nested prototypes could expand without end.
constexpr size_t kMaxReplayed = 4'000'000;

struct State {
    Matrix transform = Identity();
    Material material;
};

struct Clump {
    State state;
    size_t object;
    std::vector<int32_t> vertices;  // the clump's vertices, 1-based in the file
    std::vector<int32_t> uvs;
    std::vector<State> saved;  // TransformBegin / AttributeBegin
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

class Reader {
public:
    Reader(Model& model, std::string folder) : model_(model), folder_(std::move(folder)) {}

    void Line(const std::string& raw, int number) {
        line_ = number;
        std::string text = raw;
        if (const size_t hash = text.find('#'); hash != std::string::npos) {
            const std::string comment = text.substr(hash);
            if (comment.rfind("# Object: ", 0) == 0 && !clumps_.empty())
                model_.objects[clumps_.back().object].name = comment.substr(10);
            text.resize(hash);
        }
        const std::vector<std::string> t = Words(text);
        if (t.empty()) return;
        const std::string key = Lower(t[0]);
        if (recording_) {
            if (key == "protoend") {
                recording_ = nullptr;
            } else if (key == "protobegin") {
                Fail("a ProtoBegin inside a prototype");
            } else {
                recording_->push_back({t, number});
            }
            return;
        }
        if (key == "modelbegin") {
            if (begun_) Fail("a second ModelBegin");
            begun_ = true;
            return;
        }
        if (ended_) Fail("statements after ModelEnd");
        if (key == "modelend") {
            if (clumps_.size() > (implicit_ ? 1u : 0u)) Fail("ModelEnd inside a clump");
            clumps_.clear();
            ended_ = true;
        } else if (key == "clumpbegin") {
            if (clumps_.size() >= static_cast<size_t>(kMaxNesting))
                Over("the clumps nest deeper than " + std::to_string(kMaxNesting));
            OpenClump();
        } else if (key == "clumpend") {
            if (clumps_.size() <= (implicit_ ? 1u : 0u)) Fail("ClumpEnd without ClumpBegin");
            clumps_.pop_back();
        } else if (key == "protobegin") {
            if (t.size() < 2) Fail("ProtoBegin lacks a name");
            recording_ = &protos_[Lower(t[1])];
            recording_->clear();
        } else if (key == "protoend") {
            Fail("ProtoEnd without ProtoBegin");
        } else {
            // A script may leave out ModelBegin and its first clump.
            if (clumps_.empty()) {
                if (clumpsMade_ > 0 && begun_) Fail(Quoted(t[0]) + " outside a clump");
                implicit_ = true;
                OpenClump();
            }
            Statement(key, t, 0);
        }
    }

    void Finish() {
        if (recording_) Fail("the file ends inside a prototype (no ProtoEnd)");
        if (!begun_ && clumpsMade_ == 0) Fail("the file holds no model");
        if (clumps_.size() > (implicit_ ? 1u : 0u) || (begun_ && !ended_))
            Fail("the file ends inside the model (no ClumpEnd or ModelEnd)");
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw BadFile("line " + std::to_string(line_) + ": " + why);
    }
    // A file that reads but is larger or deeper than the reader takes.
    [[noreturn]] void Over(const std::string& why) const {
        throw Unimportable("line " + std::to_string(line_) + ": " + why);
    }

    double Number(const std::vector<std::string>& t, size_t i) const {
        if (i >= t.size()) Fail(Quoted(t[0]) + " lacks a number");
        const std::optional<double> v = util::ParseFileDouble(t[i]);
        if (!v) Fail(Quoted(t[i]) + " is not a number");
        return *v;
    }

    static std::vector<std::string> Words(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> t;
        for (std::string w; in >> w;) t.push_back(w);
        return t;
    }

    void OpenClump() {
        Clump c;
        c.state = clumps_.empty() ? State{} : clumps_.back().state;
        c.object = model_.objects.size();
        if (c.object >= kMaxObjects) throw Unimportable(TooManyObjects());
        model_.objects.push_back({});
        model_.objects.back().name = "Clump" + std::to_string(c.object + 1);
        clumps_.push_back(std::move(c));
        ++clumpsMade_;
    }

    Vec3 Placed(const Matrix& m, const Vec3& p) const {
        const Vec3 q = Apply(m, p);
        if (PlacedPastTheLargest(p, q)) Fail("the transforms take a point past the largest number");
        return q;
    }

    // The prototype's statements where it is placed: its vertices are its
    // own, its transforms and attributes end with it.
    void Instance(const std::vector<std::string>& t, int depth) {
        if (t.size() < 2) Fail("ProtoInstance lacks a name");
        const auto it = protos_.find(Lower(t[1]));
        if (it == protos_.end()) Fail("ProtoInstance of an undefined prototype " + Quoted(t[1]));
        if (depth >= kMaxNesting)
            Over("the prototypes nest deeper than " + std::to_string(kMaxNesting));
        Clump& c = clumps_.back();
        const State state = c.state;
        std::vector<int32_t> vertices = std::move(c.vertices), uvs = std::move(c.uvs);
        const size_t saved = c.saved.size();
        const int line = line_;
        c.vertices.clear(), c.uvs.clear();
        for (const auto& [words, number] : it->second) {
            if (++replayed_ > kMaxReplayed)
                Over("the prototypes expand past " + Grouped(kMaxReplayed) +
                     " statements, the most one import reads");
            line_ = number;
            const std::string key = Lower(words[0]);
            if (key == "clumpbegin" || key == "clumpend" || key == "modelbegin" ||
                key == "modelend")
                Fail(Quoted(words[0]) + " inside a prototype");
            Statement(key, words, depth + 1);
        }
        line_ = line;
        Clump& after = clumps_.back();
        after.state = state;
        after.vertices = std::move(vertices), after.uvs = std::move(uvs);
        after.saved.resize(std::min(after.saved.size(), saved));
    }

    // A primitive of the script, placed and coloured as a face would be.
    void Primitive(const Mesh& mesh) {
        Clump& c = clumps_.back();
        Object& o = model_.objects[c.object];
        const auto pBase = static_cast<int32_t>(o.points.size());
        const auto tBase = static_cast<int32_t>(o.uvs.size());
        points_ += mesh.points.size();
        if (points_ > 4 * kMaxFaces) Over("the file holds " + MoreThan(4 * kMaxFaces, "vertices"));
        for (const Vec3& p : mesh.points) o.points.push_back(Placed(c.state.transform, p));
        o.uvs.insert(o.uvs.end(), mesh.uvs.begin(), mesh.uvs.end());
        const int32_t material = MaterialIndex(c.state.material);
        for (const auto& poly : mesh.faces) {
            if (++faces_ > kMaxFaces) throw Unimportable(TooManyFaces());
            Face f;
            f.material = material;
            for (const int32_t k : poly) f.points.push_back(pBase + k), f.uvs.push_back(tBase + k);
            o.faces.push_back(std::move(f));
        }
    }

    int Sides(const std::vector<std::string>& t, size_t i) const {
        const double n = Number(t, i);
        if (n < 3 || n > 1024) Fail(Quoted(t[0]) + " needs 3 to 1024 sides");
        return static_cast<int>(n);
    }

    void Statement(const std::string& key, const std::vector<std::string>& t, int depth) {
        Clump& c = clumps_.back();
        Object& o = model_.objects[c.object];
        Matrix& m = c.state.transform;
        if (key == "vertex") {
            o.points.push_back(Placed(m, {Number(t, 1), Number(t, 2), Number(t, 3)}));
            c.vertices.push_back(static_cast<int32_t>(o.points.size() - 1));
            int32_t uv = -1;
            if (t.size() >= 7 && Lower(t[4]) == "uv") {
                // V runs down the picture in scripts, up it in the model.
                o.uvs.push_back({Number(t, 5), 1 - Number(t, 6)});
                uv = static_cast<int32_t>(o.uvs.size() - 1);
            }
            c.uvs.push_back(uv);
            if (++points_ > 4 * kMaxFaces)
                Over("the file holds " + MoreThan(4 * kMaxFaces, "vertices"));
        } else if (key == "triangle" || key == "quad" || key == "polygon") {
            size_t first = 1, count = key == "triangle" ? 3 : 4;
            if (key == "polygon") {
                const double n = Number(t, 1);
                if (n < 3 || n > static_cast<double>(t.size()))
                    Fail("a Polygon's count does not match its vertices");
                count = static_cast<size_t>(n);
                first = 2;
            }
            if (first + count > t.size()) Fail(Quoted(t[0]) + " lacks vertices");
            Face f;
            f.material = MaterialIndex(c.state.material);
            bool uvs = true;
            for (size_t i = 0; i < count; ++i) {
                const double v = Number(t, first + i);
                if (v < 1 || v > static_cast<double>(c.vertices.size()) || v != std::floor(v))
                    Fail("a face names vertex " + ShortNumber(v) +
                         ", which the clump does not have");
                const size_t k = static_cast<size_t>(v) - 1;
                f.points.push_back(c.vertices[k]);
                f.uvs.push_back(c.uvs[k]);
                uvs = uvs && c.uvs[k] >= 0;
            }
            if (!uvs) f.uvs.clear();
            if (++faces_ > kMaxFaces) throw Unimportable(TooManyFaces());
            o.faces.push_back(std::move(f));
        } else if (key == "protoinstance" || key == "protoinstancegeometry") {
            Instance(t, depth);
        } else if (key == "block") {
            Primitive(BoxMesh({Number(t, 1) / 2, Number(t, 2) / 2, Number(t, 3) / 2}));
        } else if (key == "cone") {
            Primitive(RoundMesh(Number(t, 2), 0, 0, Number(t, 1), Sides(t, 3), true, true, false));
        } else if (key == "cylinder") {
            Primitive(RoundMesh(Number(t, 2), Number(t, 3), 0, Number(t, 1), Sides(t, 4), true,
                                true, true));
        } else if (key == "disc") {
            Primitive(RoundMesh(Number(t, 2), Number(t, 2), Number(t, 1), Number(t, 1), Sides(t, 3),
                                false, false, true));
        } else if (key == "sphere" || key == "hemisphere") {
            const double density = Number(t, 2);
            if (density < 1 || density > 256) Fail(Quoted(t[0]) + " needs a density of 1 to 256");
            const int sides = static_cast<int>(density) * 4;
            Primitive(SphereMesh(Number(t, 1), sides, sides / 2, key == "hemisphere"));
        } else if (key == "color") {
            c.state.material.diffuse = {Number(t, 1), Number(t, 2), Number(t, 3)};
        } else if (key == "surface") {
            const double s = Number(t, 3);
            c.state.material.specular = {s, s, s};
        } else if (key == "opacity") {
            c.state.material.transparency = 1 - Number(t, 1);
        } else if (key == "texture") {
            if (t.size() < 2) Fail("Texture lacks a name");
            c.state.material.texture = Lower(t[1]) == "null" ? "" : TextureFile(t[1]);
        } else if (key == "translate") {
            m = Multiply(m, Translation(Number(t, 1), Number(t, 2), Number(t, 3)));
        } else if (key == "scale") {
            m = Multiply(m, Scaling(Number(t, 1), Number(t, 2), Number(t, 3)));
        } else if (key == "rotate") {
            const Vec3 axis{Number(t, 1), Number(t, 2), Number(t, 3)};
            m = Multiply(m, Rotation(axis[0], axis[1], axis[2], Number(t, 4) * M_PI / 180));
        } else if (key == "transform") {
            // Sixteen numbers, rows of a matrix that multiplies row vectors:
            // the translation stands in the last row.
            Matrix r{};
            for (int i = 0; i < 16; ++i) r[(i % 4) * 4 + i / 4] = Number(t, 1 + i);
            m = Multiply(ParentTransform(), r);
        } else if (key == "identity") {
            m = ParentTransform();
        }
        if (!std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); }))
            Fail("the transforms grow past the largest number");
        if (key == "transformbegin" || key == "attributebegin") {
            if (c.saved.size() >= static_cast<size_t>(kMaxNesting))
                Over("the blocks nest deeper than " + std::to_string(kMaxNesting));
            c.saved.push_back(c.state);
        } else if (key == "transformend" || key == "attributeend") {
            if (c.saved.empty()) Fail(Quoted(t[0]) + " without its Begin");
            if (key == "transformend")
                c.state.transform = c.saved.back().transform;
            else
                c.state = c.saved.back();
            c.saved.pop_back();
        }
        // Everything else (lighting, geometry sampling, tags, hints) is passed over.
    }

    Matrix ParentTransform() const {
        return clumps_.size() >= 2 ? clumps_[clumps_.size() - 2].state.transform : Identity();
    }

    // A script names a texture without its extension: the first picture
    // beside the file with that name is the one, its name and extension in
    // any letters (scripts written elsewhere name "BARK.TGA" as "bark").
    std::string TextureFile(const std::string& name) const {
        for (const char* ext : {"", ".jpg", ".bmp", ".png", ".gif", ".tga"}) {
            const std::string found = win::FindFileAnyCase(win::JoinPath(folder_, name + ext));
            if (!found.empty()) return win::JoinPath(win::FolderOf(name), win::FileNameOf(found));
        }
        return name;
    }

    int32_t MaterialIndex(const Material& m) {
        const auto key = std::make_tuple(m.diffuse, m.specular, m.transparency, m.texture);
        const auto it = materials_.find(key);
        if (it != materials_.end()) return it->second;
        Material named = m;
        named.name = "Material" + std::to_string(model_.materials.size() + 1);
        model_.materials.push_back(named);
        return materials_[key] = static_cast<int32_t>(model_.materials.size() - 1);
    }

    Model& model_;
    std::string folder_;
    std::vector<Clump> clumps_;
    std::map<std::tuple<Vec3, Vec3, double, std::string>, int32_t> materials_;
    std::map<std::string, std::vector<std::pair<std::vector<std::string>, int>>> protos_;
    std::vector<std::pair<std::vector<std::string>, int>>* recording_ = nullptr;
    bool begun_ = false, ended_ = false;
    bool implicit_ = false;  // the first clump was left out
    size_t clumpsMade_ = 0;
    int line_ = 0;
    size_t faces_ = 0, points_ = 0, replayed_ = 0;
};

}  // namespace

Model ReadRwx(const std::string& path) {
    const std::string text = ReadText(path);
    Model model;
    const size_t slash = path.find_last_of('/');
    model.textureFolder = slash == std::string::npos ? "." : path.substr(0, slash);
    Reader reader(model, model.textureFolder);
    // A line ends at LF, CR or CRLF.
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        reader.Line(text.substr(at, end - at), ++number);
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    reader.Finish();
    std::erase_if(model.objects, [](const Object& o) { return o.faces.empty(); });
    if (model.objects.empty()) throw Unimportable("the file holds no faces");
    return model;
}

}  // namespace convert
