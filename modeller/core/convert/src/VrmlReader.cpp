// VRML 97 into a model: the grouping nodes with their transforms, DEF and
// USE, PROTO and EXTERNPROTO instances, Inline files beside the model,
// IndexedFaceSet with texture coordinates and colours, the four primitives,
// ElevationGrid and Extrusion, Material and ImageTexture; and VRML 1.0's
// Separator state, shapes and transforms. Plain or gzip-compressed. Other
// nodes are parsed and passed over; the model lists those that would have
// shown something (lines, text, unknown nodes, prototypes and Inlines whose
// file is not in the model's folder).
#include "convert/Messages.h"
#include "convert/Readers.h"

#include "ElevationGrid.h"
#include "Extrusion.h"
#include "Matrix.h"
#include "Shapes.h"
#include "Text.h"

#include <util/FileNumbers.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>

namespace convert {

namespace {

struct Node;
// Every node lives in the file's arena and is freed with it, one by one: a
// chain of USEs as long as the file is never freed by recursion.
using NodePtr = const Node*;

// A field's value: the numbers, words and strings it holds, and its nodes.
struct Value {
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<NodePtr> nodes;
};

struct Node {
    std::string type;
    std::string name;  // DEF name
    int line = 0;      // where the node starts
    std::map<std::string, Value> fields;
    const Value* Field(const std::string& f) const {
        const auto it = fields.find(f);
        return it == fields.end() ? nullptr : &it->second;
    }
};

// What a PROTO declares: its fields' defaults and where its body stands.
struct Proto;
using Protos = std::map<std::string, std::shared_ptr<const Proto>>;
struct Proto {
    std::string_view text;
    size_t body = 0;  // just after the body's "{"
    int line = 0;
    std::map<std::string, Value> defaults;
    std::shared_ptr<const Protos> scope;  // the prototypes its body may use
};

class Parser;

// Shared by the parsers of one file, its Inlines and its prototype bodies.
struct Context {
    // The files EXTERNPROTOs name, each parsed once.
    std::vector<std::pair<std::string, std::unique_ptr<Parser>>> libraries;
    std::vector<std::unique_ptr<Node>> arena;
    std::vector<std::unique_ptr<std::string>> texts;  // of the Inline files
    std::string folder;                               // the model's own
    std::vector<std::string> open;                    // the Inline files being read
    size_t bytes = 0;
    size_t expanded = 0;  // tokens read again for prototype instances
    // Why the EXTERNPROTOs of no prototype, by name, and the Inlines of no
    // file, give nothing.
    std::map<std::string, std::string> unresolved;
    std::map<NodePtr, std::string> missingInlines;
};

// Tokens read again for prototype instances before the file is refused: a
// few bytes of nested prototypes could otherwise expand without end.
constexpr size_t kMaxExpanded = 4'000'000;

const std::string kTooDeep = "the nodes nest deeper than " + std::to_string(kMaxNesting);
const std::string kExpandPast =
    "the prototypes expand past " + Grouped(kMaxExpanded) + " tokens, the most one import reads";

class Parser {
public:
    Parser(Context& context, std::string_view text, std::string folder, int inlineDepth)
        : context_(context),
          text_(text),
          folder_(std::move(folder)),
          inlineDepth_(inlineDepth),
          protos_(std::make_shared<Protos>()) {}

    std::vector<NodePtr> File() {
        std::vector<NodePtr> roots;
        for (;;) {
            const std::string t = Next();
            if (t.empty()) return roots;
            if (Statement(t)) continue;
            if (NodePtr n = NodeAfter(t, 0)) roots.push_back(n);
        }
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw BadFile("line " + std::to_string(line_) + ": " + why);
    }
    // A file that reads but is larger or deeper than the reader takes.
    [[noreturn]] void Over(const std::string& why) const {
        throw Unimportable("line " + std::to_string(line_) + ": " + why);
    }

    // A line ends at LF, CR or CRLF.
    void NewLine() {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++line_, ++pos_;
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
            } else if (c == '\n' || c == '\r') {
                NewLine();
            } else if (c == ' ' || c == '\t' || c == ',' || c == '\f' || c == '\v') {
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
        if (expanding_ && ++context_.expanded > kMaxExpanded) Over(kExpandPast);
        const char c = text_[pos_];
        if (c == '{' || c == '}' || c == '[' || c == ']') return std::string(1, text_[pos_++]);
        if (c == '"') {
            std::string s = "\"";
            for (++pos_;;) {
                if (pos_ >= text_.size()) Fail("a string is not closed");
                if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
                    s += text_[++pos_];
                    ++pos_;
                } else if (text_[pos_] == '"') {
                    ++pos_;
                    return s;
                } else if (text_[pos_] == '\n' || text_[pos_] == '\r') {
                    s += '\n';
                    NewLine();
                } else {
                    s += text_[pos_++];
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
    // The token after the one Peek gives, left unread.
    std::string PeekSecond() {
        Peek();
        const size_t pos = pos_, expanded = context_.expanded;
        const int line = line_;
        std::string held = std::exchange(peeked_, {});
        std::string second = Next();
        pos_ = pos, line_ = line, context_.expanded = expanded;
        peeked_ = std::move(held);
        return second;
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

    // ROUTE, PROTO and EXTERNPROTO, wherever a node may stand; false for
    // anything else.
    bool Statement(const std::string& t) {
        if (t == "ROUTE") {
            for (int i = 0; i < 3; ++i) Next();
        } else if (t == "PROTO") {
            Declare();
        } else if (t == "EXTERNPROTO") {
            DeclareExternal();
        } else {
            return false;
        }
        return true;
    }

    // PROTO name [ interface ] { body }: the body is read again for each instance.
    void Declare() {
        const std::string name = Next();
        if (!IsWord(name)) Fail("PROTO without a name");
        auto proto = std::make_shared<Proto>();
        proto->text = text_;
        proto->scope = protos_;
        if (Next() != "[") Fail("expected [ after PROTO " + Excerpt(name));
        for (;;) {
            const std::string kind = Next();
            if (kind.empty()) Fail("the file ends inside PROTO " + Excerpt(name));
            if (kind == "]") break;
            Next();  // the field's type
            const std::string field = Next();
            if (!IsWord(field)) Fail("a field of PROTO " + Excerpt(name) + " has no name");
            if (kind == "field" || kind == "exposedField")
                ReadValue(proto->defaults[field], 0);
            else if (kind != "eventIn" && kind != "eventOut")
                Fail(Quoted(kind) + " in the interface of PROTO " + Excerpt(name));
        }
        if (Next() != "{") Fail("expected { after the interface of PROTO " + Excerpt(name));
        proto->body = pos_;
        proto->line = line_;
        if (!peeked_.empty()) Fail("expected the body of PROTO " + Excerpt(name));
        for (int depth = 1; depth > 0;) {
            const std::string t = Next();
            if (t.empty()) Fail("the file ends inside PROTO " + Excerpt(name));
            if (t == "{") ++depth;
            if (t == "}") --depth;
        }
        // Declared after its body: a body cannot name its own prototype.
        auto scope = std::make_shared<Protos>(*protos_);
        (*scope)[name] = std::move(proto);
        protos_ = std::move(scope);
    }

    // EXTERNPROTO name [ interface ] url: the prototype of that name in the
    // first file of the url inside the model's folder; without one, its
    // instances are read as unknown nodes.
    void DeclareExternal() {
        const std::string name = Next();
        if (!IsWord(name)) Fail("EXTERNPROTO without a name");
        SkipBalanced("[", "]");
        Value urls;
        ReadValue(urls, 0);
        std::string why =
            "the EXTERNPROTO's file" +
            (urls.strings.empty()
                 ? std::string()
                 : " " + Quoted(urls.strings[0].substr(0, urls.strings[0].find('#')))) +
            " is not in the model's folder";
        for (const std::string& url : urls.strings) {
            const size_t hash = url.find('#');
            const std::string file = url.substr(0, hash);
            const std::string wanted = hash == std::string::npos ? name : url.substr(hash + 1);
            const std::string path = ResolveInside(context_.folder, folder_, file);
            if (path.empty() || !std::filesystem::is_regular_file(path)) continue;
            Parser* library = Library(path, url);
            if (const auto proto = library ? library->FindProto(wanted) : nullptr) {
                auto scope = std::make_shared<Protos>(*protos_);
                (*scope)[name] = proto;
                protos_ = std::move(scope);
                context_.unresolved.erase(name);
                return;
            }
            why = "the EXTERNPROTO's file " + Quoted(file) + " does not declare " + Excerpt(wanted);
        }
        context_.unresolved[name] = why;
    }

    // The parsed file of prototypes at `path`, read once for the whole model.
    Parser* Library(const std::string& path, const std::string& url) {
        for (const auto& [known, parser] : context_.libraries)
            if (known == path) return parser.get();
        const std::string what = "the prototype file " + Quoted(url);
        std::unique_ptr<Parser> parser = Open(path, what);
        parser->ReadAll(path, what);
        context_.libraries.emplace_back(path, std::move(parser));
        return context_.libraries.back().second.get();
    }

    // Another file the model names (an Inline's, an EXTERNPROTO's), known to
    // lie inside the model's folder: bounded in depth and size, never one
    // that is being read.
    std::unique_ptr<Parser> Open(const std::string& path, const std::string& what) {
        if (inlineDepth_ >= kMaxInlineDepth)
            Over("the files the model names nest deeper than " + std::to_string(kMaxInlineDepth));
        if (std::find(context_.open.begin(), context_.open.end(), path) != context_.open.end())
            Fail(what + " includes itself");
        auto text = std::make_unique<std::string>(ReadText(path));
        context_.bytes += text->size();
        if (context_.bytes > kMaxText)
            Over("the files the model names hold " + MoreThan(kMaxText >> 20, "MiB"));
        if (text->rfind("#VRML V2.0", 0) != 0) Fail(what + " is not VRML 2.0 (VRML 97)");
        auto parser = std::make_unique<Parser>(
            context_, *text, std::filesystem::path(path).parent_path().string(), inlineDepth_ + 1);
        context_.texts.push_back(std::move(text));
        return parser;
    }

    // The whole file, its failures named after it.
    std::vector<NodePtr> ReadAll(const std::string& path, const std::string& what) {
        context_.open.push_back(path);
        std::vector<NodePtr> roots;
        try {
            roots = File();
        } catch (const BadFile& e) {
            throw BadFile("in " + what + ": " + e.what());
        }
        context_.open.pop_back();
        return roots;
    }

    std::shared_ptr<const Proto> FindProto(const std::string& type) const {
        const auto it = protos_->find(type);
        return it == protos_->end() ? nullptr : it->second;
    }

    Node& NewNode() {
        if (context_.arena.size() >= 4 * kMaxFaces)
            Over("the file makes " + MoreThan(4 * kMaxFaces, "nodes"));
        context_.arena.push_back(std::make_unique<Node>());
        return *context_.arena.back();
    }

    // A node whose first token (its type, DEF or USE) was read.
    NodePtr NodeAfter(std::string t, int depth) {
        if (depth > kMaxNesting) Over(kTooDeep);
        if (t == "USE") {
            const std::string name = Next();
            const auto it = defs_.find(name);
            if (it == defs_.end()) Fail("USE of an undefined name " + Quoted(name));
            return it->second;
        }
        if (t == "NULL") return nullptr;
        std::string name;
        if (t == "DEF") {
            name = Next();
            if (!IsWord(name)) Fail("DEF without a name");
            t = Next();
        }
        if (!IsWord(t)) Fail("expected a node, found " + Quoted(t));
        Node& node = NewNode();
        node.type = t;
        node.name = name;
        node.line = line_;
        if (Next() != "{") Fail("expected { after " + Excerpt(t));
        for (;;) {
            const std::string field = Next();
            if (field.empty()) Fail("the file ends inside " + Excerpt(t));
            if (field == "}") break;
            if (!IsWord(field))
                Fail("expected a field of " + Excerpt(t) + ", found " + Quoted(field));
            if (Statement(field)) continue;
            // VRML 1.0: a node's children stand in its braces, and a node
            // the reader does not know may describe its own fields.
            if (field == "DEF" || field == "USE" || Peek() == "{") {
                if (NodePtr n = NodeAfter(field, depth + 1))
                    node.fields["children"].nodes.push_back(n);
                continue;
            }
            if (field == "fields" && Peek() == "[") {
                SkipBalanced("[", "]");
                continue;
            }
            // Interface declarations of Script nodes.
            if (field == "field" || field == "exposedField" || field == "eventIn" ||
                field == "eventOut") {
                Next();
                const std::string declared = Next();
                if (Peek() == "IS") {
                    Next(), Next();
                    continue;
                }
                if (field == "eventIn" || field == "eventOut") continue;
                ReadValue(node.fields[declared], depth);
                continue;
            }
            if (Peek() == "IS") {
                Next();
                const std::string from = Next();
                if (!is_) Fail("IS outside a prototype");
                if (const auto it = is_->find(from); it != is_->end()) {
                    context_.expanded += it->second.numbers.size() + it->second.strings.size();
                    if (context_.expanded > kMaxExpanded) Over(kExpandPast);
                    node.fields[field] = it->second;
                }
                continue;
            }
            ReadValue(node.fields[field], depth);
        }
        NodePtr made = &node;
        if (const auto proto = FindProto(t)) made = Instance(*proto, node, depth);
        if (t == "Inline") ReadInline(node, depth);
        if (made && !name.empty()) {
            if (made->name != name) {
                // The instance's DEF names the node its body makes.
                Node& named = NewNode();
                named = *made;
                named.name = name;
                made = &named;
            }
            defs_[name] = made;
        }
        return made;
    }

    // The first node of the prototype's body, its fields the instance's
    // where it gave them and the defaults elsewhere.
    NodePtr Instance(const Proto& proto, const Node& instance, int depth) {
        std::map<std::string, Value> values = proto.defaults;
        for (const auto& [field, value] : instance.fields) values[field] = value;
        Parser body(context_, proto.text, folder_, inlineDepth_);
        body.pos_ = proto.body;
        body.line_ = proto.line;
        body.protos_ = proto.scope;
        body.is_ = &values;
        body.expanding_ = true;
        NodePtr first = nullptr;
        for (bool any = false;;) {
            const std::string t = body.Next();
            if (t.empty()) body.Fail("the file ends inside a prototype");
            if (t == "}") break;
            if (body.Statement(t)) continue;
            const NodePtr n = body.NodeAfter(t, depth + 1);
            if (!any) first = n, any = true;
        }
        return first;
    }

    // The Inline's file, read when it lies in the model's folder, becomes
    // its children.
    void ReadInline(Node& node, int depth) {
        const Value* url = node.Field("url");
        if (!url) return;
        for (const std::string& u : url->strings) {
            const std::string path = ResolveInside(context_.folder, folder_, u);
            if (path.empty() || !std::filesystem::is_regular_file(path)) continue;
            const std::string what = "the Inline " + Quoted(u);
            std::vector<NodePtr> roots = Open(path, what)->ReadAll(path, what);
            if (!roots.empty() && depth + 1 > kMaxNesting) Over(kTooDeep);
            node.fields["children"].nodes = std::move(roots);
            return;
        }
        if (!url->strings.empty())
            context_.missingInlines[&node] =
                "the file " + Quoted(url->strings[0]) + " is not in the model's folder";
    }

    void ReadValue(Value& v, int depth) {
        const std::string& first = Peek();
        // A VRML 1.0 bit mask: (SIDES | BOTTOM).
        if (first[0] == '(') {
            for (bool end = false; !end;) {
                std::string t = Next();
                if (t.empty()) Fail("the file ends inside a list");
                end = t.back() == ')';
                for (char& c : t)
                    if (c == '(' || c == ')' || c == '|') c = ' ';
                std::istringstream words(t);
                for (std::string w; words >> w;) v.strings.push_back(w);
            }
            return;
        }
        if (first == "[") {
            Next();
            for (;;) {
                const std::string t = Next();
                if (t.empty()) Fail("the file ends inside a list");
                if (t == "]") return;
                if (IsWord(t) && Statement(t)) continue;
                if (!Atom(v, t, depth)) Fail("unexpected " + Quoted(t) + " in a list");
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
                // A VRML 1.0 enumeration's word.
                if (t != "DEF" && t != "USE" && PeekSecond() != "{") {
                    v.strings.push_back(Next());
                    return;
                }
                // A node: its type (or DEF/USE) comes first.
                if (NodePtr n = NodeAfter(Next(), depth + 1)) v.nodes.push_back(n);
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
            // "." whatever the user's locale; what follows the number is
            // ignored, as some writers append "#IND" and the like.
            size_t used = 0;
            char* end = nullptr;
            // An SFInt32 may be hex with a sign ("-0x1").
            const size_t sign = t[0] == '-' || t[0] == '+' ? 1 : 0;
            const std::optional<double> d =
                t.size() > sign + 2 && t[sign] == '0' && (t[sign + 1] == 'x' || t[sign + 1] == 'X')
                    ? std::optional<double>(std::strtoll(t.c_str(), &end, 16))
                    : util::ParseFileDoublePrefix(t, &used);
            if (!d || end == t.c_str()) Fail(Quoted(t) + " is not a number");
            v.numbers.push_back(*d);
        } else if (t == "TRUE" || t == "FALSE") {
            v.numbers.push_back(t == "TRUE" ? 1 : 0);
        } else if (IsWord(t) && t != "DEF" && t != "USE" && Peek() != "{") {
            v.strings.push_back(t);
        } else if (IsWord(t)) {
            if (auto n = NodeAfter(t, depth + 1)) v.nodes.push_back(n);
        } else {
            return false;
        }
        return true;
    }

    Context& context_;
    std::string_view text_;
    std::string folder_;  // of this file, for its Inlines
    int inlineDepth_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string peeked_;
    std::map<std::string, NodePtr> defs_;
    std::shared_ptr<const Protos> protos_;
    const std::map<std::string, Value>* is_ = nullptr;  // inside a prototype's body
    bool expanding_ = false;
};

bool IsGrouping(const std::string& t) {
    return t == "Transform" || t == "Group" || t == "Anchor" || t == "Billboard" ||
           t == "Collision" || t == "Switch" || t == "LOD" || t == "Inline" || t == "Separator" ||
           t == "TransformSeparator" || t == "WWWAnchor";
}

constexpr int kSegments = 24;  // around a round primitive
constexpr int kRings = 12;     // from pole to pole of a sphere
// Faces of a primitive, found before anything is built.
constexpr double kPrimitiveFaces = kSegments * kRings;

bool Flag(const Node& n, const char* field, bool fallback) {
    const Value* v = n.Field(field);
    return v && !v->numbers.empty() ? v->numbers[0] != 0 : fallback;
}
double Number(const Node& n, const char* field, double fallback) {
    const Value* v = n.Field(field);
    return v && !v->numbers.empty() ? v->numbers[0] : fallback;
}

// Upper bounds of the faces and objects a node makes, each USE counted
// again, found before anything is built: a file of nested USEs can name
// more than any machine holds.
struct Count {
    double faces = 0, objects = 0;
};
// The faces a coordIndex makes: each run of three corners or more up to a
// negative index or the end; fewer make no face.
double IndexedFaces(const std::vector<double>& index) {
    double faces = 0;
    size_t corners = 0;
    for (const double k : index) {
        if (k >= 0) {
            ++corners;
            continue;
        }
        faces += corners >= 3 ? 1 : 0;
        corners = 0;
    }
    return faces + (corners >= 3 ? 1 : 0);
}
// The faces an Extrusion makes: a quad between each two spine points and
// cross-section points, and the caps it asks for where the spine is open
// and the cross-section has three corners (its repeated last one not
// counted).
double ExtrusionFaces(const Node& node) {
    const Value* spine = node.Field("spine");
    const Value* cross = node.Field("crossSection");
    const size_t n = spine ? spine->numbers.size() / 3 : 2;
    const size_t m = cross ? cross->numbers.size() / 2 : 5;
    if (n < 2 || m < 2) return 0;
    const auto same = [](const Value* v, size_t size, size_t a, size_t b) {
        return std::equal(v->numbers.begin() + a * size, v->numbers.begin() + (a + 1) * size,
                          v->numbers.begin() + b * size);
    };
    const bool closedSpine = spine && n > 2 && same(spine, 3, 0, n - 1);
    const size_t corners = !cross ? 4 : m > 2 && same(cross, 2, 0, m - 1) ? m - 1 : m;
    const double caps = closedSpine || corners < 3 ? 0
                                                   : (Flag(node, "beginCap", true) ? 1 : 0) +
                                                         (Flag(node, "endCap", true) ? 1 : 0);
    return static_cast<double>(n - 1) * static_cast<double>(m - 1) + caps;
}

Count CountUnder(NodePtr node, std::map<NodePtr, Count>& known, int depth) {
    if (!node) return {};
    if (depth > kMaxNesting) throw Unimportable(kTooDeep);
    if (const auto it = known.find(node); it != known.end()) return it->second;
    Count n;
    const std::string& t = node->type;
    if (t == "IndexedFaceSet") {
        if (const Value* index = node->Field("coordIndex")) n.faces = IndexedFaces(index->numbers);
    } else if (t == "Box" || t == "Sphere" || t == "Cylinder" || t == "Cone" || t == "Cube") {
        n.faces = kPrimitiveFaces;
    } else if (t == "ElevationGrid") {
        n.faces = std::max(0.0, Number(*node, "xDimension", 0) - 1) *
                  std::max(0.0, Number(*node, "zDimension", 0) - 1);
    } else if (t == "Extrusion") {
        n.faces = ExtrusionFaces(*node);
    } else {
        if (IsGrouping(t) && !node->name.empty()) n.objects = 1;
        for (const auto& [name, value] : node->fields)
            for (const NodePtr child : value.nodes) {
                const Count c = CountUnder(child, known, depth + 1);
                n.faces += c.faces, n.objects += c.objects;
            }
    }
    // A shape that is not solid comes in twice: seen from both sides.
    if ((t == "IndexedFaceSet" || t == "ElevationGrid" || t == "Extrusion") &&
        !Flag(*node, "solid", true))
        n.faces *= 2;
    return known[node] = n;
}

// The four primitives as VRML 97 places them about the origin.
bool Primitive(const Node& g, Mesh& mesh) {
    const std::string& t = g.type;
    if (t == "Box") {
        const Value* size = g.Field("size");
        Vec3 h{1, 1, 1};
        if (size && size->numbers.size() >= 3)
            h = {size->numbers[0] / 2, size->numbers[1] / 2, size->numbers[2] / 2};
        mesh = BoxMesh(h);
    } else if (t == "Cylinder") {
        const double r = Number(g, "radius", 1), h = Number(g, "height", 2) / 2;
        mesh = RoundMesh(r, r, -h, h, kSegments, Flag(g, "side", true), Flag(g, "bottom", true),
                         Flag(g, "top", true));
    } else if (t == "Cone") {
        const double r = Number(g, "bottomRadius", 1), h = Number(g, "height", 2) / 2;
        mesh = RoundMesh(r, 0, -h, h, kSegments, Flag(g, "side", true), Flag(g, "bottom", true),
                         false);
    } else if (t == "Sphere") {
        mesh = SphereMesh(Number(g, "radius", 1), kSegments, kRings, false);
    } else {
        return false;
    }
    return true;
}

// Nodes that show nothing a model holds (views, lights, sounds, sensors,
// scripts, the parts of shapes), passed over without a word.
bool ShowsNothing(const std::string& t, bool first) {
    static const std::set<std::string> vrml97 = {"Appearance",
                                                 "AudioClip",
                                                 "Background",
                                                 "Color",
                                                 "ColorInterpolator",
                                                 "Coordinate",
                                                 "CoordinateInterpolator",
                                                 "CylinderSensor",
                                                 "DirectionalLight",
                                                 "Fog",
                                                 "FontStyle",
                                                 "ImageTexture",
                                                 "Material",
                                                 "MovieTexture",
                                                 "NavigationInfo",
                                                 "Normal",
                                                 "NormalInterpolator",
                                                 "OrientationInterpolator",
                                                 "PixelTexture",
                                                 "PlaneSensor",
                                                 "PointLight",
                                                 "PositionInterpolator",
                                                 "ProximitySensor",
                                                 "ScalarInterpolator",
                                                 "Script",
                                                 "Sound",
                                                 "SphereSensor",
                                                 "SpotLight",
                                                 "TextureCoordinate",
                                                 "TextureTransform",
                                                 "TimeSensor",
                                                 "TouchSensor",
                                                 "Viewpoint",
                                                 "VisibilitySensor",
                                                 "WorldInfo"};
    static const std::set<std::string> vrml1 = {"DirectionalLight",
                                                "FontStyle",
                                                "Info",
                                                "MaterialBinding",
                                                "Normal",
                                                "NormalBinding",
                                                "OrthographicCamera",
                                                "PerspectiveCamera",
                                                "PointLight",
                                                "SpotLight",
                                                "Texture2Transform"};
    return (first ? vrml1 : vrml97).count(t) != 0;
}

class Builder {
public:
    Builder(Model& model, const Context& context) : model_(model), context_(context) {}

    // What was left out, a line for each kind of node and reason; past a
    // screenful, the rest as one line.
    std::vector<std::string> LeftOut() const {
        const std::vector<std::pair<std::pair<std::string, std::string>, size_t>> kinds(
            leftOut_.begin(), leftOut_.end());
        const size_t shown = kinds.size() > kScreenful ? kScreenful - 1 : kinds.size();
        std::vector<std::string> lines;
        for (size_t i = 0; i < shown; ++i) {
            const auto& [what, count] = kinds[i];
            lines.push_back(std::to_string(count) + " " + Excerpt(what.first) +
                            (count == 1 ? " node: " : " nodes: ") + what.second);
        }
        if (shown < kinds.size()) {
            size_t rest = 0;
            for (size_t i = shown; i < kinds.size(); ++i) rest += kinds[i].second;
            lines.push_back("and " + std::to_string(kinds.size() - shown) + " more kinds (" +
                            std::to_string(rest) + (rest == 1 ? " node)" : " nodes)"));
        }
        return lines;
    }

    void Walk(NodePtr node, const Matrix& m, long object, int depth) {
        if (!node) return;
        if (depth > kMaxNesting) throw Unimportable(kTooDeep);
        const std::string& t = node->type;
        if (t == "Transform") {
            const Matrix local = Multiply(m, Placement(*node, "scale"));
            if (!std::all_of(local.begin(), local.end(), [](double v) { return std::isfinite(v); }))
                Refuse(*node, "the transforms grow past the largest number");
            Children(*node, "children", local, object, depth);
        } else if (t == "Group" || t == "Anchor" || t == "Billboard" || t == "Collision" ||
                   t == "Inline") {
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
        } else if (IsGeometry(t)) {
            LeaveOut(t, "geometry outside a Shape");
        } else if (!ShowsNothing(t, false)) {
            LeaveOut(t, WhyNot(t, "VRML 97"));
        }
        if (t == "Inline")
            if (const auto it = context_.missingInlines.find(node);
                it != context_.missingInlines.end())
                LeaveOut(t, it->second);
    }

    // VRML 1.0's state: what the nodes before a shape set, up to the end
    // of their Separator.
    struct State {
        Matrix m = Identity();
        const Value *point = nullptr, *uv = nullptr;
        const Node* material = nullptr;
        std::string texture;
        bool ccw = true;
    };

    void Walk1(NodePtr node, State& s, long object, int depth) {
        if (!node) return;
        if (depth > kMaxNesting) throw Unimportable(kTooDeep);
        const std::string& t = node->type;
        const Value* children = node->Field("children");
        auto walkChildren = [&](State& inner, const std::vector<NodePtr>& nodes) {
            long target = object;
            if (!node->name.empty() || object < 0)
                target = NewObject(node->name.empty() ? t : node->name);
            for (const NodePtr child : nodes) Walk1(child, inner, target, depth + 1);
        };
        static const std::vector<NodePtr> none;
        const std::vector<NodePtr>& nodes = children ? children->nodes : none;
        if (t == "Separator") {
            State inner = s;
            walkChildren(inner, nodes);
        } else if (t == "TransformSeparator") {
            const Matrix kept = s.m;
            walkChildren(s, nodes);
            s.m = kept;
        } else if (t == "Group" || t == "WWWAnchor") {
            walkChildren(s, nodes);
        } else if (t == "Switch") {
            const int which = static_cast<int>(Number(*node, "whichChild", -1));
            if (which == -3)
                walkChildren(s, nodes);
            else if (which >= 0 && which < static_cast<int>(nodes.size()))
                walkChildren(s, {nodes[which]});
        } else if (t == "LOD") {
            if (!nodes.empty()) walkChildren(s, {nodes[0]});
        } else if (t == "Coordinate3") {
            s.point = node->Field("point");
        } else if (t == "TextureCoordinate2") {
            s.uv = node->Field("point");
        } else if (t == "Material") {
            s.material = node;
        } else if (t == "Texture2") {
            const Value* file = node->Field("filename");
            s.texture = file && !file->strings.empty() ? file->strings[0] : "";
        } else if (t == "ShapeHints") {
            const Value* order = node->Field("vertexOrdering");
            s.ccw = !order || order->strings.empty() || order->strings[0] != "CLOCKWISE";
        } else if (t == "Transform" || t == "Translation" || t == "Rotation" || t == "Scale" ||
                   t == "MatrixTransform") {
            if (t == "MatrixTransform") {
                // Rows of a matrix that multiplies row vectors.
                const Value* v = node->Field("matrix");
                if (v && v->numbers.size() >= 16) {
                    Matrix r{};
                    for (int i = 0; i < 16; ++i) r[(i % 4) * 4 + i / 4] = v->numbers[i];
                    s.m = Multiply(s.m, r);
                }
            } else {
                s.m = Multiply(s.m, Placement(*node, "scaleFactor"));
            }
            if (!std::all_of(s.m.begin(), s.m.end(), [](double v) { return std::isfinite(v); }))
                Refuse(*node, "the transforms grow past the largest number");
        } else if (t == "IndexedFaceSet") {
            Indexed g;
            g.where = node;
            g.point = s.point;
            g.uv = s.uv;
            g.index = node->Field("coordIndex");
            g.uvIndex = node->Field("textureCoordIndex");
            g.ccw = s.ccw;
            g.material = s.material;
            g.texture = s.texture;
            AddIndexed(g, s.m, object);
        } else if (t == "Cube" || t == "Sphere" || t == "Cylinder" || t == "Cone") {
            auto part = [&](const char* name) {
                const Value* parts = node->Field("parts");
                if (!parts || parts->strings.empty()) return true;
                for (const std::string& p : parts->strings)
                    if (p == "ALL" || p == name) return true;
                return false;
            };
            Mesh mesh;
            const double h = Number(*node, "height", 2) / 2;
            if (t == "Cube") {
                mesh = BoxMesh({Number(*node, "width", 2) / 2, h, Number(*node, "depth", 2) / 2});
            } else if (t == "Sphere") {
                mesh = SphereMesh(Number(*node, "radius", 1), kSegments, kRings, false);
            } else if (t == "Cylinder") {
                const double r = Number(*node, "radius", 1);
                mesh =
                    RoundMesh(r, r, -h, h, kSegments, part("SIDES"), part("BOTTOM"), part("TOP"));
            } else {
                const double r = Number(*node, "bottomRadius", 1);
                mesh = RoundMesh(r, 0, -h, h, kSegments, part("SIDES"), part("BOTTOM"), false);
            }
            AddMesh(*node, mesh, s.m, object, MaterialOf(s.material, s.texture, -1));
        } else if (t == "AsciiText") {
            LeaveOut(t, kNoText);
        } else if (t == "IndexedLineSet" || t == "PointSet") {
            LeaveOut(t, t == "PointSet" ? kNoPoints : kNoLines);
        } else if (t == "WWWInline") {
            LeaveOut(t, "the files of VRML 1.0 inlines are not read");
        } else if (!ShowsNothing(t, true)) {
            LeaveOut(t, WhyNot(t, "VRML 1.0"));
        }
    }

private:
    // Lines of what was left out that a message shows.
    static constexpr size_t kScreenful = 20;
    static constexpr const char* kNoLines = "lines have no faces";
    static constexpr const char* kNoPoints = "points have no faces";
    static constexpr const char* kNoText = "text is not made into faces";

    static bool IsGeometry(const std::string& t) {
        return t == "Box" || t == "Cone" || t == "Cylinder" || t == "Sphere" ||
               t == "IndexedFaceSet" || t == "ElevationGrid" || t == "Extrusion" ||
               t == "IndexedLineSet" || t == "PointSet" || t == "Text";
    }
    // Why a node of a type the reader does not read is left out.
    std::string WhyNot(const std::string& t, const char* version) const {
        const auto it = context_.unresolved.find(t);
        if (it != context_.unresolved.end()) return it->second;
        return std::string("not a node of ") + version + " that the reader knows";
    }
    void LeaveOut(const std::string& type, const std::string& why) { ++leftOut_[{type, why}]; }

    // T C R SR S -SR -C of a Transform, or as much of it as the node gives:
    // the scale acts along the turned axes.
    static Matrix Placement(const Node& node, const char* scaleField) {
        const Vec3 tr = Triple(node, "translation", {0, 0, 0});
        const Vec3 c = Triple(node, "center", {0, 0, 0});
        const Vec3 s = Triple(node, scaleField, {1, 1, 1});
        Matrix local = Translation(tr[0] + c[0], tr[1] + c[1], tr[2] + c[2]);
        if (const Value* r = node.Field("rotation"); r && r->numbers.size() >= 4)
            local = Multiply(local,
                             Rotation(r->numbers[0], r->numbers[1], r->numbers[2], r->numbers[3]));
        const Value* so = node.Field("scaleOrientation");
        const bool turned = so && so->numbers.size() >= 4 && so->numbers[3] != 0;
        if (turned)
            local = Multiply(
                local, Rotation(so->numbers[0], so->numbers[1], so->numbers[2], so->numbers[3]));
        local = Multiply(local, Scaling(s[0], s[1], s[2]));
        if (turned)
            local = Multiply(
                local, Rotation(so->numbers[0], so->numbers[1], so->numbers[2], -so->numbers[3]));
        return Multiply(local, Translation(-c[0], -c[1], -c[2]));
    }

    [[noreturn]] static void Refuse(const Node& n, const std::string& why) {
        throw BadFile("line " + std::to_string(n.line) + ": " + why);
    }

    static Vec3 Triple(const Node& n, const char* field, Vec3 fallback) {
        const Value* v = n.Field(field);
        if (v && v->numbers.size() >= 3) return {v->numbers[0], v->numbers[1], v->numbers[2]};
        return fallback;
    }

    void Children(const Node& node, const char* field, const Matrix& m, long object, int depth) {
        if (const Value* v = node.Field(field)) Group(node, v->nodes, m, object, depth);
    }

    long NewObject(const std::string& name) {
        if (model_.objects.size() >= kMaxObjects) throw Unimportable(TooManyObjects());
        model_.objects.push_back({});
        model_.objects.back().name = name;
        return static_cast<long>(model_.objects.size() - 1);
    }

    // A named grouping node is an object of its own; an unnamed one adds to
    // the object around it.
    void Group(const Node& node, const std::vector<NodePtr>& children, const Matrix& m, long object,
               int depth) {
        if (!node.name.empty() || object < 0)
            object = NewObject(node.name.empty() ? node.type : node.name);
        for (const NodePtr child : children) Walk(child, m, object, depth + 1);
    }

    // The material node's and texture's material, its colour the face's own
    // when the geometry gives one (`colour` >= 0, 12 bits of red, green and
    // blue).
    int32_t MaterialOf(const Node* material, const std::string& texture, int colour) {
        const auto key = std::make_tuple(material, texture, colour);
        const auto known = materials_.find(key);
        if (known != materials_.end()) return known->second;
        if (!material && texture.empty() && colour < 0) return -1;
        Material out;
        out.name = "Material" + std::to_string(model_.materials.size() + 1);
        if (material) {
            const Node& m = *material;
            if (!m.name.empty()) out.name = m.name;
            out.diffuse = Triple(m, "diffuseColor", out.diffuse);
            out.specular = Triple(m, "specularColor", out.specular);
            if (const Value* tr = m.Field("transparency"); tr && !tr->numbers.empty())
                out.transparency = tr->numbers[0];
        }
        out.texture = texture;
        if (colour >= 0) {
            out.diffuse = {(colour >> 8) / 15.0, ((colour >> 4) & 15) / 15.0, (colour & 15) / 15.0};
            char hex[16];
            std::snprintf(hex, sizeof hex, "_%03x", colour);
            out.name += hex;
        }
        model_.materials.push_back(out);
        return materials_[key] = static_cast<int32_t>(model_.materials.size() - 1);
    }

    static const Node* Sub(const Node* n, const char* field) {
        const Value* v = n ? n->Field(field) : nullptr;
        return v && !v->nodes.empty() ? v->nodes[0] : nullptr;
    }

    // The colour of `k` entries of a Color node, each in [0, 1], in 12 bits.
    static int Colour12(const std::vector<double>& rgb, const std::vector<size_t>& entries) {
        double sum[3] = {0, 0, 0};
        for (const size_t e : entries)
            for (int c = 0; c < 3; ++c) sum[c] += std::clamp(rgb[3 * e + c], 0.0, 1.0);
        int out = 0;
        for (int c = 0; c < 3; ++c)
            out = out * 16 + static_cast<int>(std::lround(sum[c] / entries.size() * 15));
        return out;
    }

    // What an IndexedFaceSet of either version needs.
    struct Indexed {
        const Node* where = nullptr;  // the geometry, for its line
        const Value *point = nullptr, *uv = nullptr, *index = nullptr, *uvIndex = nullptr;
        const Value *rgb = nullptr, *colourIndex = nullptr;
        bool perVertex = true, ccw = true;
        const Node* material = nullptr;
        std::string texture;
    };

    Object& Target(long& object) {
        if (object < 0) object = NewObject("Shape");
        return model_.objects[object];
    }

    void AddPoint(Object& target, const Node& where, const Matrix& m, const Vec3& p) {
        const Vec3 q = Apply(m, p);
        if (PlacedPastTheLargest(p, q))
            Refuse(where, "the transforms take a point past the largest number");
        target.points.push_back(q);
    }
    void CountPoints(size_t points) {
        points_ += points;
        if (points_ > 4 * kMaxFaces)
            throw Unimportable("the file holds " + MoreThan(4 * kMaxFaces, "points"));
    }
    // A two-sided face counts twice: it comes in as two.
    void AddFace(Object& target, Face&& face) {
        face.twoSided = twoSided_;
        faces_ += twoSided_ ? 2 : 1;
        if (faces_ > kMaxFaces) throw Unimportable(TooManyFaces());
        target.faces.push_back(std::move(face));
    }

    // The mesh's faces in `material`, or each in its own of `materials`.
    void AddMesh(const Node& where, const Mesh& mesh, const Matrix& m, long object,
                 int32_t material, const std::vector<int32_t>* materials = nullptr) {
        Object& target = Target(object);
        const auto pBase = static_cast<int32_t>(target.points.size());
        const auto tBase = static_cast<int32_t>(target.uvs.size());
        CountPoints(2 * mesh.points.size());
        for (const Vec3& p : mesh.points) AddPoint(target, where, m, p);
        target.uvs.insert(target.uvs.end(), mesh.uvs.begin(), mesh.uvs.end());
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            Face face;
            face.material = materials ? (*materials)[f] : material;
            for (const int32_t k : mesh.faces[f]) {
                face.points.push_back(pBase + k);
                face.uvs.push_back(tBase + k);
            }
            AddFace(target, std::move(face));
        }
    }

    void AddIndexed(const Indexed& g, const Matrix& m, long object) {
        const Node& where = *g.where;
        if (!g.point || !g.index) return;
        if (g.point->numbers.size() % 3) Refuse(where, "the points are not triples");
        const size_t nPoints = g.point->numbers.size() / 3;
        if (g.uv && g.uv->numbers.size() % 2) Refuse(where, "texture coordinates are not pairs");
        const size_t nUvs = g.uv ? g.uv->numbers.size() / 2 : 0;
        const Value* uvIndex = g.uvIndex && !g.uvIndex->numbers.empty() ? g.uvIndex : nullptr;
        if (uvIndex && uvIndex->numbers.size() < g.index->numbers.size())
            Refuse(where, "the texture coordinate indices are fewer than the point indices");
        if (g.rgb && g.rgb->numbers.size() % 3) Refuse(where, "colours are not triples");
        const size_t nColours = g.rgb ? g.rgb->numbers.size() / 3 : 0;
        const Value* colourIndex =
            g.colourIndex && !g.colourIndex->numbers.empty() ? g.colourIndex : nullptr;
        Object& target = Target(object);
        const auto pBase = static_cast<int32_t>(target.points.size());
        const auto tBase = static_cast<int32_t>(target.uvs.size());
        CountPoints(nPoints + nUvs);
        const std::vector<double>& xyz = g.point->numbers;
        for (size_t i = 0; i < nPoints; ++i)
            AddPoint(target, where, m, {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        for (size_t i = 0; i < nUvs; ++i)
            target.uvs.push_back({g.uv->numbers[2 * i], g.uv->numbers[2 * i + 1]});
        Face face;
        std::vector<size_t> colours;  // the face's entries of the Color node
        size_t faceNumber = 0;
        auto colourEntry = [&](const Value* idx, size_t at, double fallback) -> long {
            const double c = idx && at < idx->numbers.size() ? idx->numbers[at] : fallback;
            if (c < 0 || c >= static_cast<double>(nColours)) return -1;
            return static_cast<long>(c);
        };
        auto close = [&] {
            const bool any = !face.points.empty();
            if (face.points.size() >= 3) {
                if (!g.ccw) {
                    std::reverse(face.points.begin(), face.points.end());
                    std::reverse(face.uvs.begin(), face.uvs.end());
                }
                if (nColours > 0 && !g.perVertex) {
                    const long e = colourEntry(colourIndex, faceNumber, double(faceNumber));
                    if (e >= 0) colours.assign(1, static_cast<size_t>(e));
                }
                const int colour =
                    nColours > 0 && !colours.empty() ? Colour12(g.rgb->numbers, colours) : -1;
                face.material = MaterialOf(g.material, g.texture, colour);
                AddFace(target, std::move(face));
            }
            if (any) ++faceNumber;
            face = Face{};
            colours.clear();
        };
        const std::vector<double>& index = g.index->numbers;
        for (size_t i = 0; i < index.size(); ++i) {
            const double p = index[i];
            // Any negative index ends the face, as other readers take it.
            if (p < 0) {
                close();
                continue;
            }
            if (p >= static_cast<double>(nPoints))
                Refuse(where, "a face names a point that does not exist");
            face.points.push_back(pBase + static_cast<int32_t>(p));
            if (nUvs > 0) {
                const double t = uvIndex ? uvIndex->numbers[i] : p;
                if (t < 0 || t >= static_cast<double>(nUvs))
                    Refuse(where, "a face names a texture coordinate that does not exist");
                face.uvs.push_back(tBase + static_cast<int32_t>(t));
            }
            if (nColours > 0 && g.perVertex) {
                const long e = colourEntry(colourIndex, i, p);
                if (e >= 0) colours.push_back(static_cast<size_t>(e));
            }
        }
        close();
    }

    void Shape(const Node& shape, const Matrix& m, long object) {
        const Node* geometry = Sub(&shape, "geometry");
        if (!geometry) return;
        const Node* appearance = Sub(&shape, "appearance");
        const Node* material = Sub(appearance, "material");
        std::string texture;
        if (const Node* tex = Sub(appearance, "texture"); tex && tex->type == "ImageTexture")
            if (const Value* url = tex->Field("url"); url && !url->strings.empty())
                texture = url->strings[0];
        Mesh primitive;
        if (Primitive(*geometry, primitive)) {
            AddMesh(*geometry, primitive, m, object, MaterialOf(material, texture, -1));
            return;
        }
        // The shape's faces are seen from both sides unless it is solid.
        const Sided sided(*this, !Flag(*geometry, "solid", true));
        if (geometry->type == "ElevationGrid" || geometry->type == "Extrusion") {
            if (geometry->type == "Extrusion")
                AddMesh(*geometry, ExtrusionOf(*geometry), m, object,
                        MaterialOf(material, texture, -1));
            else
                AddGrid(*geometry, m, object, material, texture);
            return;
        }
        if (geometry->type != "IndexedFaceSet") {
            const std::string& t = geometry->type;
            LeaveOut(t, t == "IndexedLineSet" ? kNoLines
                        : t == "PointSet"     ? kNoPoints
                        : t == "Text"         ? kNoText
                                              : WhyNot(t, "VRML 97"));
            return;
        }
        Indexed g;
        g.where = geometry;
        const Node* coord = Sub(geometry, "coord");
        g.point = coord ? coord->Field("point") : nullptr;
        g.index = geometry->Field("coordIndex");
        const Node* texCoord = Sub(geometry, "texCoord");
        g.uv = texCoord ? texCoord->Field("point") : nullptr;
        g.uvIndex = geometry->Field("texCoordIndex");
        const Node* colorNode = Sub(geometry, "color");
        g.rgb = colorNode ? colorNode->Field("color") : nullptr;
        g.colourIndex = geometry->Field("colorIndex");
        g.perVertex = Flag(*geometry, "colorPerVertex", true);
        g.ccw = Flag(*geometry, "ccw", true);
        g.material = material;
        g.texture = texture;
        AddIndexed(g, m, object);
    }

    // The numbers of a field in groups of `n`, or `fallback` when the node
    // does not give it.
    template <size_t N>
    static std::vector<std::array<double, N>> Groups(const Node& node, const char* field,
                                                     std::vector<std::array<double, N>> fallback) {
        const Value* v = node.Field(field);
        if (!v) return fallback;
        if (v->numbers.size() % N)
            Refuse(node, std::string("the values of ") + field + " are not in groups of " +
                             std::to_string(N));
        std::vector<std::array<double, N>> out(v->numbers.size() / N);
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t k = 0; k < N; ++k) out[i][k] = v->numbers[i * N + k];
        return out;
    }

    static Mesh ExtrusionOf(const Node& node) {
        Extrusion e;
        e.spine = Groups<3>(node, "spine", e.spine);
        e.crossSection = Groups<2>(node, "crossSection", e.crossSection);
        e.scale = Groups<2>(node, "scale", e.scale);
        e.orientation = Groups<4>(node, "orientation", e.orientation);
        e.beginCap = Flag(node, "beginCap", true);
        e.endCap = Flag(node, "endCap", true);
        Mesh mesh = ExtrusionMesh(e);
        if (!Flag(node, "ccw", true)) Reverse(mesh);
        return mesh;
    }

    // Each face wound the other way round from the same first corner, so
    // that a fan from it still splits the face along the same diagonal.
    static void Reverse(Mesh& mesh) {
        for (auto& face : mesh.faces) std::reverse(face.begin() + 1, face.end());
    }

    // An ElevationGrid, its colours per point or per cell as an
    // IndexedFaceSet's.
    void AddGrid(const Node& node, const Matrix& m, long object, const Node* material,
                 const std::string& texture) {
        const double xd = std::floor(Number(node, "xDimension", 0));
        const double zd = std::floor(Number(node, "zDimension", 0));
        if (xd < 2 || zd < 2) return;
        const Value* height = node.Field("height");
        const double points = xd * zd;
        if (!height || static_cast<double>(height->numbers.size()) < points)
            Refuse(node, "the grid has fewer heights than points");
        ElevationGrid g;
        g.xDimension = static_cast<int>(xd);
        g.zDimension = static_cast<int>(zd);
        g.xSpacing = Number(node, "xSpacing", 1);
        g.zSpacing = Number(node, "zSpacing", 1);
        g.height = height->numbers;
        const Node* texCoord = Sub(&node, "texCoord");
        if (const Value* uv = texCoord ? texCoord->Field("point") : nullptr) {
            if (static_cast<double>(uv->numbers.size()) < 2 * points)
                Refuse(node, "the grid has fewer texture coordinates than points");
            for (size_t i = 0; i < static_cast<size_t>(points); ++i)
                g.uvs.push_back({uv->numbers[2 * i], uv->numbers[2 * i + 1]});
        }
        Mesh mesh = ElevationGridMesh(g);
        if (!Flag(node, "ccw", true)) Reverse(mesh);
        const Node* colorNode = Sub(&node, "color");
        const Value* rgb = colorNode ? colorNode->Field("color") : nullptr;
        const size_t nColours = rgb ? rgb->numbers.size() / 3 : 0;
        const bool perVertex = Flag(node, "colorPerVertex", true);
        std::vector<int32_t> materials;
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            std::vector<size_t> entries;
            if (perVertex) {
                for (const int32_t k : mesh.faces[f])
                    if (static_cast<size_t>(k) < nColours) entries.push_back(k);
            } else if (f < nColours) {
                entries.push_back(f);
            }
            materials.push_back(MaterialOf(material, texture,
                                           entries.empty() ? -1 : Colour12(rgb->numbers, entries)));
        }
        AddMesh(node, mesh, m, object, -1, &materials);
    }

    // Marks the faces added while it lives two-sided or not.
    class Sided {
    public:
        Sided(Builder& builder, bool twoSided)
            : builder_(builder), kept_(std::exchange(builder.twoSided_, twoSided)) {}
        ~Sided() { builder_.twoSided_ = kept_; }
        Sided(const Sided&) = delete;
        Sided& operator=(const Sided&) = delete;

    private:
        Builder& builder_;
        bool kept_;
    };

    Model& model_;
    const Context& context_;
    bool twoSided_ = false;                                          // of the faces being added
    std::map<std::pair<std::string, std::string>, size_t> leftOut_;  // by type and reason
    std::map<std::tuple<const Node*, std::string, int>, int32_t> materials_;
    size_t faces_ = 0;
    size_t points_ = 0;
};

}  // namespace

Model ReadVrml(const std::string& path) {
    Context context;
    const std::string text = ReadText(path);
    const bool first = text.rfind("#VRML V1.0", 0) == 0;
    if (!first && text.rfind("#VRML V2.0", 0) != 0)
        throw BadFile("the file is not VRML 1.0 or 2.0 (VRML 97)");
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    context.folder = folder;
    context.bytes = text.size();
    context.open.push_back(ResolveInside(folder, folder, path.substr(slash + 1)));
    Parser parser(context, text, folder, 0);
    const std::vector<NodePtr> roots = parser.File();
    std::map<NodePtr, Count> known;
    Count total;
    for (const NodePtr root : roots) {
        const Count c = CountUnder(root, known, 0);
        total.faces += c.faces;
        // A root that is no named group may make an object of its own.
        const bool counted = root && IsGrouping(root->type) && !root->name.empty();
        total.objects += c.objects + (counted ? 0 : 1);
    }
    if (total.faces > static_cast<double>(kMaxFaces)) throw Unimportable(TooManyFaces());
    if (total.objects > static_cast<double>(kMaxObjects)) throw Unimportable(TooManyObjects());
    Model model;
    model.textureFolder = folder;
    Builder builder(model, context);
    for (const NodePtr root : roots) {
        if (first) {
            Builder::State state;
            builder.Walk1(root, state, -1, 0);
        } else {
            builder.Walk(root, Identity(), -1, 0);
        }
    }
    std::erase_if(model.objects, [](const Object& o) { return o.faces.empty(); });
    model.leftOut = builder.LeftOut();
    if (model.objects.empty()) throw Unimportable(NoFaces(model.leftOut));
    return model;
}

}  // namespace convert
