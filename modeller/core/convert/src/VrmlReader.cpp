// VRML 97 into a model: the grouping nodes with their transforms, DEF and
// USE, IndexedFaceSet with or without texture coordinates, Material and
// ImageTexture. Other nodes are parsed and passed over.
#include "convert/Readers.h"

#include "Matrix.h"

#include <win/Files.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace convert {

namespace {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// A field's value: the numbers, words and strings it holds, and its nodes.
struct Value {
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<NodePtr> nodes;
};

struct Node {
    std::string type;
    std::string name;  // DEF name
    std::map<std::string, Value> fields;
    const Value* Field(const std::string& f) const {
        const auto it = fields.find(f);
        return it == fields.end() ? nullptr : &it->second;
    }
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::vector<NodePtr> File() {
        std::vector<NodePtr> roots;
        for (;;) {
            const std::string t = Next();
            if (t.empty()) return roots;
            if (t == "ROUTE") {
                for (int i = 0; i < 3; ++i) Next();
            } else if (t == "PROTO" || t == "EXTERNPROTO") {
                Next();
                SkipBalanced("[", "]");
                if (t == "PROTO")
                    SkipBalanced("{", "}");
                else
                    Next();  // the URL
            } else {
                roots.push_back(NodeAfter(t, 0));
            }
        }
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw BadFile("line " + std::to_string(line_) + ": " + why);
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == '\n') {
                ++line_, ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
                ++pos_;
            } else {
                return;
            }
        }
    }

    // The next token; a string comes back with its opening quote. "" at the end.
    std::string Next() {
        if (!peeked_.empty()) return std::exchange(peeked_, {});
        SkipSpace();
        if (pos_ >= text_.size()) return {};
        const char c = text_[pos_];
        if (c == '{' || c == '}' || c == '[' || c == ']') return std::string(1, text_[pos_++]);
        if (c == '"') {
            std::string s = "\"";
            for (++pos_;; ++pos_) {
                if (pos_ >= text_.size()) Fail("a string is not closed");
                if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
                    s += text_[++pos_];
                } else if (text_[pos_] == '"') {
                    ++pos_;
                    return s;
                } else {
                    if (text_[pos_] == '\n') ++line_;
                    s += text_[pos_];
                }
            }
        }
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            const char d = text_[pos_];
            if (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == ',' || d == '#' ||
                d == '{' || d == '}' || d == '[' || d == ']' || d == '"')
                break;
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }
    const std::string& Peek() {
        if (peeked_.empty()) peeked_ = Next();
        return peeked_;
    }

    void SkipBalanced(const char* open, const char* close) {
        if (Next() != open) Fail(std::string("expected ") + open);
        for (int depth = 1; depth > 0;) {
            const std::string t = Next();
            if (t.empty()) Fail("the file ends inside a declaration");
            if (t == open) ++depth;
            if (t == close) --depth;
        }
    }

    static bool IsNumber(const std::string& t) {
        if (t.empty()) return false;
        const char c = t[0];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    static bool IsWord(const std::string& t) {
        return !t.empty() && t[0] != '"' && !IsNumber(t) && t != "{" && t != "}" && t != "[" &&
               t != "]";
    }

    // A node whose first token (its type, DEF or USE) was read.
    NodePtr NodeAfter(std::string t, int depth) {
        if (depth > kMaxNesting) Fail("the nodes nest too deeply");
        if (t == "USE") {
            const std::string name = Next();
            const auto it = defs_.find(name);
            if (it == defs_.end()) Fail("USE of an undefined name \"" + name + "\"");
            return it->second;
        }
        if (t == "NULL") return nullptr;
        std::string name;
        if (t == "DEF") {
            name = Next();
            if (!IsWord(name)) Fail("DEF without a name");
            t = Next();
        }
        if (!IsWord(t)) Fail("expected a node, found \"" + t + "\"");
        auto node = std::make_shared<Node>();
        node->type = t;
        node->name = name;
        if (Next() != "{") Fail("expected { after " + t);
        for (;;) {
            const std::string field = Next();
            if (field.empty()) Fail("the file ends inside " + t);
            if (field == "}") break;
            if (!IsWord(field)) Fail("expected a field of " + t + ", found \"" + field + "\"");
            if (field == "ROUTE") {
                for (int i = 0; i < 3; ++i) Next();
                continue;
            }
            // Interface declarations of Script and PROTO instances.
            if (field == "field" || field == "exposedField" || field == "eventIn" ||
                field == "eventOut") {
                Next();
                const std::string declared = Next();
                if (field == "eventIn" || field == "eventOut") continue;
                ReadValue(node->fields[declared], depth);
                continue;
            }
            ReadValue(node->fields[field], depth);
        }
        if (!name.empty()) defs_[name] = node;
        return node;
    }

    void ReadValue(Value& v, int depth) {
        const std::string& first = Peek();
        if (first == "[") {
            Next();
            for (;;) {
                const std::string t = Next();
                if (t.empty()) Fail("the file ends inside a list");
                if (t == "]") return;
                if (!Atom(v, t, depth)) Fail("unexpected \"" + t + "\" in a list");
            }
        }
        // One value: a node, or atoms up to the next field name or brace.
        for (bool any = false;;) {
            const std::string& t = Peek();
            if (t.empty() || t == "}" || t == "]" || t == "[" || t == "{") {
                if (!any) Fail("a field has no value");
                return;
            }
            if (IsWord(t) && t != "TRUE" && t != "FALSE" && t != "NULL") {
                if (any) return;
                // A node: its type (or DEF/USE) comes first.
                v.nodes.push_back(NodeAfter(Next(), depth + 1));
                return;
            }
            Atom(v, Next(), depth);
            any = true;
        }
    }

    bool Atom(Value& v, const std::string& t, int depth) {
        if (t[0] == '"') {
            v.strings.push_back(t.substr(1));
        } else if (IsNumber(t)) {
            char* end = nullptr;
            const double d = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')
                                 ? static_cast<double>(std::strtoll(t.c_str(), &end, 16))
                                 : std::strtod(t.c_str(), &end);
            if (end == t.c_str() || !std::isfinite(d)) Fail("\"" + t + "\" is not a number");
            v.numbers.push_back(d);
        } else if (t == "TRUE" || t == "FALSE") {
            v.numbers.push_back(t == "TRUE" ? 1 : 0);
        } else if (IsWord(t)) {
            if (auto n = NodeAfter(t, depth + 1)) v.nodes.push_back(std::move(n));
        } else {
            return false;
        }
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string peeked_;
    std::map<std::string, NodePtr> defs_;
};

// An upper bound of the faces a node makes, each USE counted again, found
// before anything is built: a file of nested USEs can name more faces
// than any machine holds.
double FacesUnder(const NodePtr& node, std::map<const Node*, double>& known) {
    if (!node) return 0;
    if (const auto it = known.find(node.get()); it != known.end()) return it->second;
    double n = 0;
    if (node->type == "IndexedFaceSet") {
        if (const Value* index = node->Field("coordIndex"))
            n = static_cast<double>(index->numbers.size());
    } else {
        for (const auto& [name, value] : node->fields)
            for (const NodePtr& child : value.nodes) n += FacesUnder(child, known);
    }
    return known[node.get()] = n;
}

class Builder {
public:
    explicit Builder(Model& model) : model_(model) {}

    void Walk(const NodePtr& node, const Matrix& m, long object, int depth) {
        if (!node) return;
        if (depth > kMaxNesting) throw BadFile("the nodes nest too deeply");
        const std::string& t = node->type;
        if (t == "Transform") {
            Matrix local = m;
            const Vec3 tr = Triple(*node, "translation", {0, 0, 0});
            const Vec3 c = Triple(*node, "center", {0, 0, 0});
            const Vec3 s = Triple(*node, "scale", {1, 1, 1});
            local = Multiply(local, Translation(tr[0] + c[0], tr[1] + c[1], tr[2] + c[2]));
            if (const Value* r = node->Field("rotation"); r && r->numbers.size() >= 4)
                local = Multiply(
                    local, Rotation(r->numbers[0], r->numbers[1], r->numbers[2], r->numbers[3]));
            local = Multiply(local, Scaling(s[0], s[1], s[2]));
            local = Multiply(local, Translation(-c[0], -c[1], -c[2]));
            Children(*node, "children", local, object, depth);
        } else if (t == "Group" || t == "Anchor" || t == "Billboard" || t == "Collision") {
            Children(*node, "children", m, object, depth);
        } else if (t == "Switch") {
            const Value* which = node->Field("whichChoice");
            const Value* choices = node->Field("choice");
            const int n =
                which && !which->numbers.empty() ? static_cast<int>(which->numbers[0]) : -1;
            if (choices && n >= 0 && n < static_cast<int>(choices->nodes.size()))
                Group(*node, {choices->nodes[n]}, m, object, depth);
        } else if (t == "LOD") {
            const Value* levels = node->Field("level");
            if (levels && !levels->nodes.empty())
                Group(*node, {levels->nodes[0]}, m, object, depth);
        } else if (t == "Shape") {
            Shape(*node, m, object);
        } else {
            skipped_[t]++;
        }
    }

    std::map<std::string, int> skipped_;

private:
    static Vec3 Triple(const Node& n, const char* field, Vec3 fallback) {
        const Value* v = n.Field(field);
        if (v && v->numbers.size() >= 3) return {v->numbers[0], v->numbers[1], v->numbers[2]};
        return fallback;
    }

    void Children(const Node& node, const char* field, const Matrix& m, long object, int depth) {
        if (const Value* v = node.Field(field)) Group(node, v->nodes, m, object, depth);
    }

    // A named grouping node is an object of its own; an unnamed one adds to
    // the object around it.
    void Group(const Node& node, const std::vector<NodePtr>& children, const Matrix& m, long object,
               int depth) {
        size_t index = 0;
        const bool own = !node.name.empty() || object < 0;
        if (own) {
            index = model_.objects.size();
            model_.objects.push_back({});
            model_.objects.back().name = node.name.empty() ? node.type : node.name;
        }
        for (const NodePtr& child : children) {
            const long target = own ? static_cast<long>(index) : object;
            Walk(child, m, target, depth + 1);
        }
        (void)object;
    }

    int32_t MaterialOf(const Node* appearance) {
        if (!appearance) return -1;
        const auto known = materials_.find(appearance);
        if (known != materials_.end()) return known->second;
        Material out;
        out.name = "Material" + std::to_string(model_.materials.size() + 1);
        if (const Value* mv = appearance->Field("material");
            mv && !mv->nodes.empty() && mv->nodes[0]) {
            const Node& m = *mv->nodes[0];
            if (!m.name.empty()) out.name = m.name;
            out.diffuse = Triple(m, "diffuseColor", out.diffuse);
            out.specular = Triple(m, "specularColor", out.specular);
            if (const Value* tr = m.Field("transparency"); tr && !tr->numbers.empty())
                out.transparency = tr->numbers[0];
        }
        if (const Value* tv = appearance->Field("texture");
            tv && !tv->nodes.empty() && tv->nodes[0]) {
            const Node& tex = *tv->nodes[0];
            if (const Value* url = tex.Field("url");
                tex.type == "ImageTexture" && url && !url->strings.empty())
                out.texture = url->strings[0];
        }
        model_.materials.push_back(out);
        return materials_[appearance] = static_cast<int32_t>(model_.materials.size() - 1);
    }

    static const Node* Sub(const Node& n, const char* field) {
        const Value* v = n.Field(field);
        return v && !v->nodes.empty() ? v->nodes[0].get() : nullptr;
    }

    void Shape(const Node& shape, const Matrix& m, long object) {
        const Node* geometry = Sub(shape, "geometry");
        if (!geometry) return;
        if (geometry->type != "IndexedFaceSet") {
            skipped_[geometry->type]++;
            return;
        }
        if (object < 0) {
            model_.objects.push_back({});
            model_.objects.back().name = "Shape";
            object = static_cast<long>(model_.objects.size() - 1);
        }
        Object* const target = &model_.objects[object];
        const int32_t material = MaterialOf(Sub(shape, "appearance"));
        const Node* coord = Sub(*geometry, "coord");
        const Value* point = coord ? coord->Field("point") : nullptr;
        const Value* index = geometry->Field("coordIndex");
        if (!point || !index) return;
        if (point->numbers.size() % 3) throw BadFile("a Coordinate's points are not triples");
        const size_t nPoints = point->numbers.size() / 3;
        const Node* texCoord = Sub(*geometry, "texCoord");
        const Value* uv = texCoord ? texCoord->Field("point") : nullptr;
        if (uv && uv->numbers.size() % 2) throw BadFile("texture coordinates are not pairs");
        const size_t nUvs = uv ? uv->numbers.size() / 2 : 0;
        const Value* uvIndex = geometry->Field("texCoordIndex");
        if (uvIndex && uvIndex->numbers.empty()) uvIndex = nullptr;
        if (uvIndex && uvIndex->numbers.size() != index->numbers.size())
            throw BadFile("texCoordIndex and coordIndex differ in length");
        const bool ccw = !geometry->Field("ccw") || geometry->Field("ccw")->numbers.empty() ||
                         geometry->Field("ccw")->numbers[0] != 0;
        if (const Value* solid = geometry->Field("solid");
            solid && !solid->numbers.empty() && solid->numbers[0] == 0)
            target->twoSided = true;

        const int32_t pBase = static_cast<int32_t>(target->points.size());
        const int32_t tBase = static_cast<int32_t>(target->uvs.size());
        points_ += nPoints + nUvs;
        if (points_ > 4 * kMaxFaces) throw BadFile("the file holds too many points");
        for (size_t i = 0; i < nPoints; ++i)
            target->points.push_back(Apply(
                m, {point->numbers[3 * i], point->numbers[3 * i + 1], point->numbers[3 * i + 2]}));
        for (size_t i = 0; i < nUvs; ++i)
            target->uvs.push_back({uv->numbers[2 * i], uv->numbers[2 * i + 1]});
        Face face;
        face.material = material;
        auto close = [&] {
            if (face.points.size() >= 3) {
                if (!ccw) {
                    std::reverse(face.points.begin(), face.points.end());
                    std::reverse(face.uvs.begin(), face.uvs.end());
                }
                if (++faces_ > kMaxFaces) throw BadFile("the file holds too many faces");
                target->faces.push_back(face);
            }
            face.points.clear();
            face.uvs.clear();
        };
        for (size_t i = 0; i < index->numbers.size(); ++i) {
            const double p = index->numbers[i];
            if (p < 0) {
                close();
                continue;
            }
            if (p >= static_cast<double>(nPoints))
                throw BadFile("a face names a point that does not exist");
            face.points.push_back(pBase + static_cast<int32_t>(p));
            if (nUvs > 0) {
                const double t = uvIndex ? uvIndex->numbers[i] : p;
                if (t < 0 || t >= static_cast<double>(nUvs))
                    throw BadFile("a face names a texture coordinate that does not exist");
                face.uvs.push_back(tBase + static_cast<int32_t>(t));
            }
        }
        close();
    }

    Model& model_;
    std::map<const Node*, int32_t> materials_;
    size_t faces_ = 0;
    size_t points_ = 0;
};

}  // namespace

Model ReadVrml(const std::string& path) {
    std::string text, error;
    if (!win::ReadFile(path, text, &error)) throw BadFile("the file cannot be read: " + error);
    if (text.rfind("#VRML V2.0", 0) != 0) throw BadFile("the file is not VRML 2.0 (VRML 97)");
    Parser parser(text);
    const std::vector<NodePtr> roots = parser.File();
    std::map<const Node*, double> known;
    double faces = 0;
    for (const NodePtr& root : roots) faces += FacesUnder(root, known);
    if (faces > static_cast<double>(kMaxFaces)) throw BadFile("the file holds too many faces");
    Model model;
    const size_t slash = path.find_last_of('/');
    model.textureFolder = slash == std::string::npos ? "." : path.substr(0, slash);
    Builder builder(model);
    for (const NodePtr& root : roots) builder.Walk(root, Identity(), -1, 0);
    std::erase_if(model.objects, [](const Object& o) { return o.faces.empty(); });
    if (model.objects.empty()) throw BadFile("the file holds no faces");
    return model;
}

}  // namespace convert
