// Reading .x files: one token stream over text or binary data, and a parser
// of the templates the engine uses on top of it.
#include "XFileInflate.h"
#include "rm/Errors.h"
#include "rm/XFile.h"

#include <com/MessageText.h>
#include <com/WholeFile.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace rm::xfile {

namespace {

// What a file makes the reader hold is a small multiple of its size; larger
// files are refused before they are read.
constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;

enum class Tok { End, Name, String, Int, Float, Guid, OBrace, CBrace, Comma, Semicolon, Other };

// `text` is a view into the data being read, so it is good only while that data lives. It is empty
// for numbers from binary files. `ival` is set for Int tokens, `fval` for both Int and Float, so a
// reader of reals needs only `fval`.
struct Token {
    Token(Tok k = Tok::End, std::string_view t = {}) : kind(k), text(t) {}
    Tok kind = Tok::End;
    std::string_view text;
    int64_t ival = 0;
    double fval = 0;
    size_t at = 0;  // where the token starts in the data
};

// The locale has no say in the format's characters.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}
inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Turns the body into tokens, hiding from the parser whether it is text or binary. It keeps only a
// view of the data, which the caller must keep alive. At the end of the data Next goes on
// returning End.
class Tokens {
public:
    Tokens(std::string_view data, bool binary, bool doubles, std::string source)
        : d_(data), binary_(binary), doubles_(doubles), source_(std::move(source)) {}

    // at: an offset into the data after the header; by default the start
    // of the token being read.
    [[noreturn]] void Bad(const std::string& what, size_t at = npos) const {
        if (at == npos) at = start_;
        // Adds the 16 header bytes that were cut off before the data came here. For a compressed
        // file the offset counts inflated bytes.
        Fail(err::BadFile, source_ + ": " + what + " (at byte " + std::to_string(at + 16) + ").");
    }
    size_t Remaining() const { return d_.size() - pos_; }
    bool Binary() const { return binary_; }

    Token Next() {
        Token t = binary_ ? NextBinary() : NextText();
        t.at = start_;
        return t;
    }

    static constexpr size_t npos = std::string_view::npos;

private:
    Token NextText() {
        for (;;) {
            while (pos_ < d_.size() && IsSpace(d_[pos_])) ++pos_;
            // Set after the blanks, so errors point at the token itself and not at the space
            // before it.
            start_ = pos_;
            if (pos_ >= d_.size()) return {};
            char c = d_[pos_];
            // A comment runs to the end of its line. The loop then starts over, since more blanks
            // or comments may follow.
            if (c == '#' || (c == '/' && pos_ + 1 < d_.size() && d_[pos_ + 1] == '/')) {
                while (pos_ < d_.size() && d_[pos_] != '\n') ++pos_;
                continue;
            }
            break;
        }
        char c = d_[pos_];
        switch (c) {
            case '{':
                ++pos_;
                return {Tok::OBrace};
            case '}':
                ++pos_;
                return {Tok::CBrace};
            case ',':
                ++pos_;
                return {Tok::Comma};
            case ';':
                ++pos_;
                return {Tok::Semicolon};
            case '<': {
                // The GUID's digits are dropped; the parser only needs to know that one stood
                // here.
                size_t end = d_.find('>', pos_);
                if (end == std::string_view::npos) Bad("unterminated GUID");
                pos_ = end + 1;
                return {Tok::Guid};
            }
            case '"': {
                // There are no escapes: the next quote ends the string, and a backslash is an
                // ordinary character, as in a Windows path.
                size_t end = d_.find('"', pos_ + 1);
                if (end == std::string_view::npos) Bad("unterminated string");
                Token t{Tok::String, d_.substr(pos_ + 1, end - pos_ - 1)};
                pos_ = end + 1;
                return t;
            }
            default:
                break;
        }
        auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
        // Must come before the number test, which also accepts a leading dot and would refuse
        // these three as a bad number.
        if (c == '.' && d_.substr(pos_, 3) == "...") {
            // The open mark of a template: any further members may follow.
            pos_ += 3;
            return {Tok::Other, d_.substr(pos_ - 3, 3)};
        }
        if (isDigit(c) || c == '-' || c == '+' || c == '.') {
            // The whole run up to a separator: a number, or a name that
            // begins with a digit (Frame 3DSMesh_0) as several writers make.
            size_t start = pos_;
            // `real` picks the floating point conversion, `wordy` notes a letter or underscore.
            // The e of an exponent sets both, so 1e5 is still tried as a number first.
            bool real = false, wordy = false;
            while (pos_ < d_.size()) {
                char ch = d_[pos_];
                if (IsLetter(ch) || ch == '_')
                    wordy = true;
                else if (!isDigit(ch) && ch != '-' && ch != '+' && ch != '.')
                    break;
                if (ch == '.' || ch == 'e' || ch == 'E') real = true;
                ++pos_;
            }
            std::string_view s = d_.substr(start, pos_ - start);
            // std::from_chars takes a minus sign but no plus sign.
            if (!s.empty() && s[0] == '+') s.remove_prefix(1);
            Token t{real ? Tok::Float : Tok::Int, s};
            const char* b = s.data();
            const char* e = s.data() + s.size();
            std::from_chars_result r{};
            if (real)
                r = std::from_chars(b, e, t.fval);
            else
                r = std::from_chars(b, e, t.ival);
            // A number must use up the whole run. 3DSMesh_0 stops after the 3 and becomes a name,
            // while 1-2 has no letter and is refused.
            if (r.ec != std::errc() || r.ptr != e) {
                if (isDigit(c) && wordy) return {Tok::Name, s};
                // A whole number of more digits than any count holds: a
                // name where one stands (Frame 9999...), out of range where
                // a number does.
                if (!real && r.ec == std::errc::result_out_of_range && r.ptr == e) {
                    // Infinity marks the overflow and `text` keeps the digits: Int reports them as
                    // out of range, Real refuses the value as not finite, and PeekName can still
                    // take them as a name.
                    t.kind = Tok::Float;
                    t.fval = s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
                    return t;
                }
                Bad("bad number " + com::Quoted(s));
            }
            if (!real) t.fval = double(t.ival);
            return t;
        }
        if (IsLetter(c) || c == '_') {
            size_t start = pos_;
            // Dashes and dots belong to a name after its first character, so Box-01.top is one
            // token.
            while (pos_ < d_.size()) {
                char ch = d_[pos_];
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' &&
                    ch != '.')
                    break;
                ++pos_;
            }
            return {Tok::Name, d_.substr(start, pos_ - start)};
        }
        // A character with no role here, such as a bracket in a template, is passed on for the
        // parser to skip or refuse.
        ++pos_;
        return {Tok::Other, d_.substr(pos_ - 1, 1)};
    }

    uint32_t Dword() {
        if (Remaining() < 4) Bad("unexpected end of data");
        // Copied with memcpy because the position need not be aligned for the type.
        uint32_t v;
        std::memcpy(&v, d_.data() + pos_, 4);
        pos_ += 4;
        return v;
    }
    uint16_t Word() {
        if (Remaining() < 2) Bad("unexpected end of data");
        uint16_t v;
        std::memcpy(&v, d_.data() + pos_, 2);
        pos_ += 2;
        return v;
    }
    std::string_view Bytes(uint32_t n) {
        // Every length read from a binary file passes this test before it is used. Comparing with
        // what remains, rather than adding to the position, cannot overflow.
        if (Remaining() < n) Bad("a length runs past the end of the data");
        std::string_view s = d_.substr(pos_, n);
        pos_ += n;
        return s;
    }

    // Number lists are handed out one element at a time, so the parser sees the same stream of
    // single numbers as from a text file. `listLeft_` and `listFloat_` carry the list across
    // calls, and no new token code is read until the list is used up.
    Token NextBinary() {
        for (;;) {
            start_ = pos_;
            if (listLeft_ > 0) {
                --listLeft_;
                Token t;
                if (listFloat_) {
                    t.kind = Tok::Float;
                    if (doubles_) {
                        std::string_view b = Bytes(8);
                        std::memcpy(&t.fval, b.data(), 8);
                    } else {
                        // Read as an integer and copied bit for bit into a float, then widened, so
                        // `fval` holds the exact value.
                        uint32_t bits = Dword();
                        float f;
                        std::memcpy(&f, &bits, 4);
                        t.fval = f;
                    }
                } else {
                    t.kind = Tok::Int;
                    t.ival = Dword();
                    t.fval = double(t.ival);
                }
                return t;
            }
            if (Remaining() == 0) return {};
            uint16_t tok = Word();
            switch (tok) {
                case 1:
                    // The length is read first, then that many bytes follow as the name.
                    return {Tok::Name, Bytes(Dword())};
                case 2: {
                    Token t{Tok::String, Bytes(Dword())};
                    // The terminator (comma or semicolon) follows as a
                    // double word in some writers and as a word in others.
                    if (Remaining() >= 2) {
                        uint16_t term;
                        std::memcpy(&term, d_.data() + pos_, 2);
                        // Anything else is left in place, as it is the next token.
                        if (term == 19 || term == 20) {
                            pos_ += 2;
                            // A zero word is no token code, so dropping it cannot swallow the
                            // start of something else. The bytes 19 0 0 0 are skipped whole; 19 0
                            // followed by another token loses only the first two.
                            if (Remaining() >= 2 && d_[pos_] == 0 && d_[pos_ + 1] == 0) pos_ += 2;
                        }
                    }
                    return t;
                }
                case 3: {
                    Token t{Tok::Int};
                    t.ival = Dword();
                    t.fval = double(t.ival);
                    return t;
                }
                case 5:
                    Bytes(16);
                    return {Tok::Guid};
                case 6:
                case 7: {
                    uint32_t n = Dword();
                    size_t each = tok == 6 ? 4 : (doubles_ ? 8 : 4);
                    // Dividing keeps a huge count from overflowing a product. With 40 bytes left
                    // and 4 per element, a count of 10 passes and 11 is refused. Once passed, the
                    // reads of the elements cannot run out of data.
                    if (n > Remaining() / each) Bad("a list runs past the end of the data");
                    listLeft_ = n;
                    listFloat_ = tok == 7;
                    // Goes round again to return the first element, or, for an empty list, the
                    // token after it.
                    continue;
                }
                case 10:
                    return {Tok::OBrace};
                case 11:
                    return {Tok::CBrace};
                case 19:
                    return {Tok::Comma};
                case 20:
                    return {Tok::Semicolon};
                case 31:
                    // Given as a name, so that Object recognises a template in the same way in
                    // both forms.
                    return {Tok::Name, "template"};
                default:
                    // Codes the parser gives no meaning to. They pass inside template bodies,
                    // which SkipBody steps over.
                    if ((tok >= 12 && tok <= 18) || (tok >= 40 && tok <= 52)) return {Tok::Other};
                    Bad("unknown binary token " + std::to_string(tok));
            }
        }
    }

    std::string_view d_;
    size_t pos_ = 0;
    bool binary_, doubles_;
    std::string source_;
    size_t start_ = 0;
    uint32_t listLeft_ = 0;
    bool listFloat_ = false;
};

// Compares without regard to ASCII case, so an object type written as mesh or MESH is still read
// as a Mesh.
bool Is(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A recursive descent parser with one token of lookahead. Object and Children read an object's
// header; Body and the child callbacks take over after the opening brace and must consume the
// closing one. If one of them stopped short, the object around it would end too early.
class Parser {
public:
    explicit Parser(Tokens& t) : t_(t) {}

    // Good for one call, since the result is moved out. Separators between top-level objects are
    // allowed.
    XFileData Run() {
        for (;;) {
            Token tok = Next();
            if (tok.kind == Tok::End) break;
            if (tok.kind == Tok::Comma || tok.kind == Tok::Semicolon) continue;
            if (tok.kind != Tok::Name) Bad("expected a template or data object");
            Object(tok.text, -1, 0);
        }
        return std::move(out_);
    }

private:
    // Frames nest by recursion, so this bounds the stack a file can use. SkipBody counts braces in
    // a loop and needs no such bound.
    static constexpr int kMaxDepth = 200;

    Token Next() {
        Token t;
        if (havePeek_) {
            havePeek_ = false;
            t = peek_;
        } else {
            t = t_.Next();
        }
        // Updated only when a token is consumed, so peeking ahead does not move the place an error
        // names.
        lastAt_ = t.at;
        return t;
    }
    // Errors point at the start of the token read last.
    [[noreturn]] void Bad(const std::string& what) const { t_.Bad(what, lastAt_); }
    // The reference is to the lookahead slot: it is overwritten by the next Peek that has to read.
    const Token& Peek() {
        if (!havePeek_) {
            peek_ = t_.Next();
            havePeek_ = true;
        }
        return peek_;
    }
    // A data object's or reference's name where one may stand: a name that
    // begins with a digit reads as a number (12, 1e5) in a text file, but no
    // number stands there.
    bool PeekName() {
        const Token& t = Peek();
        if (t.kind == Tok::Name) return true;
        if (t.kind != Tok::Int && t.kind != Tok::Float) return false;
        // Numbers from binary files have no text and so are never taken for names. A leading minus
        // is not accepted either.
        return !t.text.empty() && t.text[0] >= '0' && t.text[0] <= '9';
    }
    void SkipSeparators() {
        while (Peek().kind == Tok::Comma || Peek().kind == Tok::Semicolon) Next();
    }
    uint32_t Int(const char* what) {
        // Separators before a value are skipped in whatever number they come, which lets one
        // routine read 3;, 3,; and the bare numbers of binary lists.
        SkipSeparators();
        Token tok = Next();
        if (tok.kind == Tok::End) Bad("unexpected end of data");
        // A run of digits too long for any count.
        if (tok.kind == Tok::Float && std::isinf(tok.fval) &&
            tok.text.find_first_not_of("-0123456789") == std::string_view::npos)
            Bad(std::string("the ") + what + " " + com::Quoted(tok.text) + " is out of range");
        // Whole floats are taken; the range test comes before the cast.
        if (tok.kind == Tok::Float && tok.fval == std::floor(tok.fval) &&
            std::fabs(tok.fval) <= double(UINT32_MAX))
            tok.ival = int64_t(tok.fval);
        else if (tok.kind != Tok::Int)
            Bad(std::string("expected an integer for ") + what);
        // Catches negatives from both kinds of token: -1 and -2.0 both arrive here as whole
        // numbers below zero.
        if (tok.ival < 0 || tok.ival > int64_t(UINT32_MAX))
            Bad(std::string("the ") + what + " " + std::to_string(tok.ival) + " is out of range");
        return uint32_t(tok.ival);
    }
    float Real() {
        SkipSeparators();
        Token tok = Next();
        if (tok.kind == Tok::End) Bad("unexpected end of data");
        if (tok.kind != Tok::Float && tok.kind != Tok::Int) Bad("expected a number");
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with infinities and values too large for a float.
        if (!(std::fabs(tok.fval) <= double(std::numeric_limits<float>::max())))
            Bad("the number " +
                (tok.text.empty() ? std::to_string(tok.fval) : com::Quoted(tok.text)) +
                " is not finite or out of range");
        return float(tok.fval);
    }
    // A count of items of `values` numbers each, bounded by the data left.
    uint32_t Count(const char* what, size_t values) {
        // Callers reserve memory by this count, so it is held against the data first. An item
        // needs at least one byte per number in text and four in binary: with 120 bytes left, a
        // vertex count (3 numbers each) may reach 41 in text and 11 in binary. The extra one keeps
        // the bound on the generous side; a count that is still too high fails when the data ends.
        uint32_t n = Int(what);
        size_t perItem = values * (t_.Binary() ? 4 : 1);
        if (n > t_.Remaining() / perItem + 1)
            Bad(std::string("the ") + what + " " + std::to_string(n) + " exceeds the data left");
        return n;
    }
    void Expect(Tok kind, const char* what) {
        // The end of the data gets its own message, since naming the expected token would hide
        // that the file is cut short.
        Tok k = Next().kind;
        if (k == Tok::End && kind != Tok::End) Bad("unexpected end of data");
        if (k != kind) Bad(std::string("expected ") + what);
    }
    // Skips to the brace that closes the current object.
    void SkipBody() {
        // The object's own opening brace has already been read, so the count starts at one. Only
        // braces that are tokens count, not those inside strings or comments.
        int depth = 1;
        while (depth > 0) {
            Token tok = Next();
            if (tok.kind == Tok::End) Bad("unexpected end of data inside an object");
            if (tok.kind == Tok::OBrace) ++depth;
            if (tok.kind == Tok::CBrace) --depth;
        }
    }

    // Child objects and references up to the closing brace; child(type, name)
    // must consume the child's body including its closing brace.
    template <class Child, class Reference>
    void Children(Child&& child, Reference&& reference) {
        for (;;) {
            SkipSeparators();
            Token tok = Next();
            switch (tok.kind) {
                case Tok::CBrace:
                    return;
                case Tok::End:
                    Bad("unexpected end of data inside an object");
                case Tok::OBrace: {
                    std::string name;
                    // A reference may hold a name, a GUID or both. Only the name is passed on.
                    if (PeekName()) name = std::string(Next().text);
                    if (Peek().kind == Tok::Guid) Next();
                    Expect(Tok::CBrace, "'}' after a reference");
                    reference(name);
                    break;
                }
                case Tok::Name: {
                    // Still valid after the tokens that follow are read, because it views the data
                    // and not the token.
                    std::string_view type = tok.text;
                    std::string name;
                    if (PeekName()) name = std::string(Next().text);
                    Expect(Tok::OBrace, "'{' to open an object");
                    if (Peek().kind == Tok::Guid) Next();
                    child(type, name);
                    break;
                }
                default:
                    break;  // stray values of a newer template version
            }
        }
    }

    // Reads the header of a top-level object: type, optional name, brace, optional GUID. Nested
    // objects have theirs read by Children and go straight to Body.
    void Object(std::string_view type, int32_t frame, int depth) {
        if (depth > kMaxDepth) Bad("objects nest too deeply");
        // Template declarations are skipped whole: the layouts of the objects read here are fixed
        // in the code below.
        if (type == "template") {
            if (Peek().kind == Tok::Name) Next();
            Expect(Tok::OBrace, "'{' to open a template");
            SkipBody();
            return;
        }
        std::string name;
        if (PeekName()) name = std::string(Next().text);
        Expect(Tok::OBrace, "'{' to open an object");
        if (Peek().kind == Tok::Guid) Next();
        Body(type, name, frame, depth);
    }

    // `frame` is the index of the enclosing frame, or -1 at top level. Types not handled here are
    // skipped with everything in them.
    void Body(std::string_view type, const std::string& name, int32_t frame, int depth) {
        if (Is(type, "Frame")) {
            // Kept as an index, not a reference, because nested frames are pushed to the same
            // vector and may move its elements. Pushing before the children are read also puts
            // each parent ahead of its children.
            int32_t index = int32_t(out_.frames.size());
            out_.frames.push_back({name, frame, {}});
            Children(
                [&](std::string_view ct, const std::string& cn) {
                    // Applies to each child of a frame, whatever its type: a frame at depth 200 is
                    // read, but an object inside it is refused.
                    if (depth + 1 > kMaxDepth) Bad("objects nest too deeply");
                    if (Is(ct, "FrameTransformMatrix")) {
                        Matrix4 m;
                        for (auto& row : m.m)
                            for (float& v : row) v = Real();
                        out_.frames[index].transform = m;
                        // Takes the separators left after the sixteenth number and the closing
                        // brace.
                        SkipBody();
                    } else {
                        Body(ct, cn, index, depth + 1);
                    }
                },
                Ignore());
        } else if (Is(type, "Mesh")) {
            // A mesh is the last step of the frame recursion; a frame inside a mesh would be
            // skipped like other unknown children.
            Mesh(name, frame);
        } else if (Is(type, "Material") && frame == -1) {
            // Only top-level materials can be referred to by name. They are stored as they are
            // met, so a material must stand before the mesh that names it, and a later one of the
            // same name replaces the earlier.
            materials_[name] = Material(name);
        } else {
            SkipBody();
        }
    }

    // For objects where a reference has no effect: it is read and dropped.
    struct Ignore {
        void operator()(const std::string&) const {}
    };

    // Reads `count` faces, each a corner count followed by its indexes, and refuses an index at or
    // above `limit`. Vertex and normal faces both come through here, so code that uses the lists
    // later need not test the indexes again.
    void Faces(XFaceList& list, uint32_t count, uint32_t limit, const char* what) {
        list.counts.reserve(count);
        for (uint32_t f = 0; f < count; ++f) {
            uint32_t n = Count("corner count", 1);
            list.counts.push_back(n);
            for (uint32_t c = 0; c < n; ++c) {
                uint32_t i = Int("index");
                if (i >= limit)
                    Bad(std::string(what) + " " + std::to_string(i) + " of face " +
                        std::to_string(f) + " is out of range (" + std::to_string(limit) +
                        " given)");
                list.indices.push_back(i);
            }
        }
    }

    void Vectors(std::vector<Vector>& out, uint32_t n) {
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            // Separate declarations fix the reading order; as arguments of one function call the
            // three reads could happen in another order.
            float x = Real(), y = Real(), z = Real();
            out.push_back({x, y, z});
        }
    }

    // The numbers have a fixed order: four for the face colour, the power, three specular and
    // three emissive. Child objects come after them, up to the closing brace.
    XMaterial Material(const std::string& name) {
        XMaterial m;
        m.name = name;
        for (float& v : m.faceColor) v = Real();
        m.power = Real();
        for (float& v : m.specular) v = Real();
        for (float& v : m.emissive) v = Real();
        Children(
            [&](std::string_view ct, const std::string&) {
                if (Is(ct, "TextureFilename")) {
                    SkipSeparators();
                    Token s = Next();
                    if (s.kind != Tok::String) Bad("expected a texture file name");
                    // Some writers pad the name with blanks or tabs.
                    std::string_view name = s.text;
                    while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
                    while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
                    // Copied, because the view ends with the data while the material outlives it.
                    // A name of blanks alone becomes empty, which ToMeshBuilder treats as no
                    // texture.
                    m.textureFileName = std::string(name);
                    SkipSeparators();
                    Expect(Tok::CBrace, "'}' after the texture file name");
                } else {
                    SkipBody();
                }
            },
            Ignore());
        return m;
    }

    // Positions and faces come first and in this order, since the face indexes are tested against
    // the vertex count and the child objects against both counts.
    void Mesh(const std::string& name, int32_t frame) {
        XMesh m;
        m.name = name;
        m.frame = frame;
        uint32_t nv = Count("vertex count", 3);
        Vectors(m.positions, nv);
        uint32_t nf = Count("face count", 1);
        Faces(m.faces, nf, nv, "vertex index");
        uint32_t declaredMaterials = 0;
        bool haveMaterialList = false;
        Children(
            [&](std::string_view ct, const std::string&) {
                if (Is(ct, "MeshNormals")) {
                    uint32_t nn = Count("normal count", 3);
                    // A later block of normals replaces an earlier one instead of adding to it, so
                    // the indexes keep matching their own vectors.
                    m.normals.clear();
                    m.normalFaces = {};
                    Vectors(m.normals, nn);
                    uint32_t nnf = Count("normal face count", 1);
                    if (nnf != nf)
                        Bad("the normals name " + std::to_string(nnf) + " faces, the mesh has " +
                            std::to_string(nf));
                    Faces(m.normalFaces, nnf, nn, "normal index");
                    // Same corners face by face, not just the same total: ToMeshBuilder walks both
                    // index lists with a single position, which would otherwise pair normals with
                    // the wrong corners.
                    if (m.normalFaces.counts != m.faces.counts)
                        Bad("the normal faces do not have the corners of the mesh faces");
                    SkipBody();
                } else if (Is(ct, "MeshTextureCoords")) {
                    uint32_t nt = Count("texture coordinate count", 2);
                    // Coordinates belong to vertices by position, so there must be exactly one
                    // pair for each.
                    if (nt != nv)
                        Bad("texture coordinates for " + std::to_string(nt) + " of " +
                            std::to_string(nv) + " vertices");
                    m.texcoords.reserve(nt);
                    for (uint32_t i = 0; i < nt; ++i) {
                        float u = Real(), v = Real();
                        m.texcoords.push_back({u, v});
                    }
                    SkipBody();
                } else if (Is(ct, "MeshVertexColors")) {
                    // Five numbers each: the vertex index and four colour channels. Unlike texture
                    // coordinates, colours name their vertex, so some vertices may go without.
                    uint32_t nc = Count("vertex colour count", 5);
                    m.vertexColors.reserve(nc);
                    for (uint32_t i = 0; i < nc; ++i) {
                        XVertexColor c;
                        c.vertex = Int("vertex index");
                        if (c.vertex >= nv)
                            Bad("a vertex colour names vertex " + std::to_string(c.vertex) +
                                " of " + std::to_string(nv));
                        for (float& v : c.rgba) v = Real();
                        m.vertexColors.push_back(c);
                    }
                    SkipBody();
                } else if (Is(ct, "MeshMaterialList")) {
                    haveMaterialList = true;
                    // Kept outside the callback, because the surplus is cut off only after the
                    // children have been read.
                    declaredMaterials = Count("material count", 1);
                    uint32_t ni = Count("face material count", 1);
                    if (ni > nf)
                        Bad("materials for " + std::to_string(ni) + " faces, the mesh has " +
                            std::to_string(nf));
                    m.faceMaterials.reserve(nf);
                    for (uint32_t i = 0; i < ni; ++i) {
                        uint32_t k = Int("material index");
                        // Tested against the declared number, as the materials themselves follow
                        // the indexes. The test after them makes sure at least that many were
                        // given, and the two together keep each face's index inside the list.
                        if (k >= declaredMaterials)
                            Bad("material index " + std::to_string(k) + " of " +
                                std::to_string(declaredMaterials));
                        m.faceMaterials.push_back(k);
                    }
                    // Files may give fewer indexes than faces: the last one holds on.
                    if (!m.faceMaterials.empty())
                        m.faceMaterials.resize(nf, m.faceMaterials.back());
                    else if (declaredMaterials > 0)
                        m.faceMaterials.assign(nf, 0);
                    m.materials.clear();
                    Children(
                        [&](std::string_view mt, const std::string& mn) {
                            if (Is(mt, "Material"))
                                m.materials.push_back(Material(mn));
                            else
                                SkipBody();
                        },
                        [&](const std::string& ref) {
                            // The material is copied into the mesh, so several meshes can refer to
                            // the same one and each hold its own.
                            auto it = materials_.find(ref);
                            if (it == materials_.end()) Bad("unknown material " + com::Quoted(ref));
                            m.materials.push_back(it->second);
                        });
                    if (m.materials.size() < declaredMaterials)
                        Bad(std::to_string(declaredMaterials) + " materials declared, " +
                            std::to_string(m.materials.size()) + " given");
                } else {
                    SkipBody();
                }
            },
            Ignore());
        // Materials beyond the declared number can be dropped, as no face index reaches them.
        if (haveMaterialList && m.materials.size() > declaredMaterials)
            m.materials.resize(declaredMaterials);
        out_.meshes.push_back(std::move(m));
    }

    Tokens& t_;
    size_t lastAt_ = 0;
    Token peek_;
    bool havePeek_ = false;
    XFileData out_;
    std::map<std::string, XMaterial> materials_;
};

}  // namespace

// Header: "xof " in bytes 0 to 3, the format in 8 to 11, the float size in 12 to 15. Bytes 4 to 7
// are not looked at. `source` is used only to name the file in errors.
XFileData Parse(std::string_view bytes, const std::string& source) {
    if (bytes.size() < 16 || bytes.substr(0, 4) != "xof ")
        Fail(err::BadFile, source + ": not a .x file (no 'xof ' header).");
    std::string_view format = bytes.substr(8, 4), floatSize = bytes.substr(12, 4);
    bool binary;
    // Declared out here because the tokens view this string until Run returns; inside the branch
    // below it would be gone before parsing starts.
    std::string inflated;
    std::string_view body = bytes.substr(16);
    if (format == "txt " || format == "tzip")
        binary = false;
    else if (format == "bin " || format == "bzip")
        binary = true;
    else
        Fail(err::BadFile, source + ": unknown .x format " + com::Quoted(format) + ".");
    if (floatSize != "0032" && floatSize != "0064")
        Fail(err::BadFile, source + ": unknown float size " + com::Quoted(floatSize) + ".");
    if (format == "tzip" || format == "bzip") {
        inflated = detail::Inflate(body, source);
        body = inflated;
    }
    // The float size matters only for binary data; text numbers are read as doubles either way.
    Tokens tokens(body, binary, floatSize == "0064", source);
    return Parser(tokens).Run();
}

XFileData ReadFile(const std::string& fileName) {
    // Opened by the name's own bytes: a name that is no UTF-8 (Latin-1 from
    // an older system) names this file, not another one.
    const std::string shown = com::DisplayPath(fileName);
    // Devices and pipes could feed the reader without end, and a FIFO would
    // wait for a writer: only a regular file's known size is read.
    const com::WholeFile file = com::ReadWholeFile(fileName, kMaxFileSize);
    // Each ending but Read throws, so past the switch the bytes are there. A missing file or
    // folder gets an error of its own, apart from one that exists but cannot be opened.
    switch (file.ending) {
        case com::WholeFile::End::Read:
            break;
        case com::WholeFile::End::CannotOpen:
            if (file.error == ENOENT || file.error == ENOTDIR)
                Fail(err::FileNotFound, "File not found: " + shown);
            Fail(err::BadFile, "Cannot open " + shown + ": " + std::strerror(file.error));
        case com::WholeFile::End::NotRegular:
            Fail(err::BadFile, shown + ": not a regular file.");
        case com::WholeFile::End::TooLarge:
            Fail(err::BadFile, shown + ": the file is too large to read.");
        case com::WholeFile::End::ReadError:
            Fail(err::BadFile, "Cannot read " + shown + ": " + std::strerror(file.error));
    }
    // Fewer bytes came than the file's size promised, so they are refused here instead of showing
    // up as a puzzling parse error.
    if (file.shrank) Fail(err::BadFile, "Cannot read " + shown + ": the file shrank.");
    return Parse(file.bytes, shown);
}

}  // namespace rm::xfile
