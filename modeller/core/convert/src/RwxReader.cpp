// RenderWare script into a model: nested clumps, each an object, with the
// transforms, colours, surfaces, opacity and textures in force where each
// vertex and face is declared. Unknown statements are passed over.
#include "convert/Readers.h"

#include "Matrix.h"

#include <win/Files.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace convert {

namespace {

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
        std::istringstream in(text);
        std::vector<std::string> t;
        for (std::string w; in >> w;) t.push_back(w);
        if (t.empty()) return;
        const std::string key = Lower(t[0]);
        if (key == "modelbegin") {
            if (begun_) Fail("a second ModelBegin");
            begun_ = true;
            return;
        }
        if (!begun_) Fail("the file does not start with ModelBegin");
        if (ended_) Fail("statements after ModelEnd");
        if (key == "modelend") {
            if (!clumps_.empty()) Fail("ModelEnd inside a clump");
            ended_ = true;
        } else if (key == "clumpbegin") {
            if (clumps_.size() >= static_cast<size_t>(kMaxNesting))
                Fail("the clumps nest too deeply");
            Clump c;
            c.state = clumps_.empty() ? State{} : clumps_.back().state;
            c.object = model_.objects.size();
            model_.objects.push_back({});
            model_.objects.back().name = "Clump" + std::to_string(c.object + 1);
            clumps_.push_back(std::move(c));
        } else if (key == "clumpend") {
            if (clumps_.empty()) Fail("ClumpEnd without ClumpBegin");
            clumps_.pop_back();
        } else if (key == "protobegin" || key == "protoend" || key == "protoinstance") {
            Fail("prototypes are not read");
        } else {
            if (clumps_.empty()) Fail("\"" + t[0] + "\" outside a clump");
            Statement(key, t);
        }
    }

    void Finish() {
        if (!begun_) Fail("the file is empty");
        if (!clumps_.empty() || !ended_)
            Fail("the file ends inside the model (no ClumpEnd or ModelEnd)");
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw BadFile("line " + std::to_string(line_) + ": " + why);
    }

    double Number(const std::vector<std::string>& t, size_t i) const {
        if (i >= t.size()) Fail("\"" + t[0] + "\" lacks a number");
        char* end = nullptr;
        const double v = std::strtod(t[i].c_str(), &end);
        if (end == t[i].c_str() || *end || !std::isfinite(v))
            Fail("\"" + t[i] + "\" is not a number");
        return v;
    }

    void Statement(const std::string& key, const std::vector<std::string>& t) {
        Clump& c = clumps_.back();
        Object& o = model_.objects[c.object];
        Matrix& m = c.state.transform;
        if (key == "vertex") {
            o.points.push_back(Apply(m, {Number(t, 1), Number(t, 2), Number(t, 3)}));
            c.vertices.push_back(static_cast<int32_t>(o.points.size() - 1));
            int32_t uv = -1;
            if (t.size() >= 7 && Lower(t[4]) == "uv") {
                // V runs down the picture in scripts, up it in the model.
                o.uvs.push_back({Number(t, 5), 1 - Number(t, 6)});
                uv = static_cast<int32_t>(o.uvs.size() - 1);
            }
            c.uvs.push_back(uv);
            if (++points_ > 4 * kMaxFaces) Fail("the file holds too many vertices");
        } else if (key == "triangle" || key == "quad" || key == "polygon") {
            size_t first = 1, count = key == "triangle" ? 3 : 4;
            if (key == "polygon") {
                const double n = Number(t, 1);
                if (n < 3 || n > static_cast<double>(t.size()))
                    Fail("a Polygon's count does not match its vertices");
                count = static_cast<size_t>(n);
                first = 2;
            }
            if (first + count > t.size()) Fail("\"" + t[0] + "\" lacks vertices");
            Face f;
            f.material = MaterialIndex(c.state.material);
            bool uvs = true;
            for (size_t i = 0; i < count; ++i) {
                const double v = Number(t, first + i);
                if (v < 1 || v > static_cast<double>(c.vertices.size()) || v != std::floor(v))
                    Fail("a face names vertex " + t[first + i] + ", which the clump does not have");
                const size_t k = static_cast<size_t>(v) - 1;
                f.points.push_back(c.vertices[k]);
                f.uvs.push_back(c.uvs[k]);
                uvs = uvs && c.uvs[k] >= 0;
            }
            if (!uvs) f.uvs.clear();
            if (++faces_ > kMaxFaces) Fail("the file holds too many faces");
            o.faces.push_back(std::move(f));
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
        } else if (key == "transformbegin" || key == "attributebegin") {
            if (c.saved.size() >= static_cast<size_t>(kMaxNesting))
                Fail("the blocks nest too deeply");
            c.saved.push_back(c.state);
        } else if (key == "transformend" || key == "attributeend") {
            if (c.saved.empty()) Fail("\"" + t[0] + "\" without its Begin");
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
    // beside the file with that name is the one.
    std::string TextureFile(const std::string& name) const {
        for (const char* ext :
             {"", ".jpg", ".bmp", ".png", ".gif", ".tga", ".JPG", ".BMP", ".PNG"}) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(std::filesystem::path(folder_) / (name + ext), ec))
                return name + ext;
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
    bool begun_ = false, ended_ = false;
    int line_ = 0;
    size_t faces_ = 0, points_ = 0;
};

}  // namespace

Model ReadRwx(const std::string& path) {
    std::string text, error;
    if (!win::ReadFile(path, text, &error)) throw BadFile("the file cannot be read: " + error);
    Model model;
    const size_t slash = path.find_last_of('/');
    model.textureFolder = slash == std::string::npos ? "." : path.substr(0, slash);
    Reader reader(model, model.textureFolder);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) reader.Line(line, ++number);
    reader.Finish();
    std::erase_if(model.objects, [](const Object& o) { return o.faces.empty(); });
    if (model.objects.empty()) throw BadFile("the file holds no faces");
    return model;
}

}  // namespace convert
