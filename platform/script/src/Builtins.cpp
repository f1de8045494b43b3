// The built-in functions and constants scripts may call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>

#include "Dates.h"
#include "Engine.h"
#include "Operators.h"
#include "Utf8.h"
#include "dao/NoCase.h"
#include "script/ScriptControl.h"
#include "win/Clock.h"

namespace script::detail {

namespace {

using com::VarType;

[[noreturn]] void Invalid() {
    Fail(com::err::InvalidProcedureCall);
}

int32_t Long(const Variant& v) {
    return com::CLng(v);
}

std::string Text(const Variant& v) {
    return com::CStr(v);
}

// Compare mode argument: 0 binary, 1 text (Unicode case folded).
bool TextCompare(const Args& a, size_t i) {
    if (i >= a.size()) return false;
    int32_t mode = Long(a[i]);
    if (mode != 0 && mode != 1) Invalid();
    return mode == 1;
}

// Text as a text compare sees it. Folding keeps the characters, so a
// position in characters holds in the text as written.
std::string Folded(const std::string& s) {
    return dao::MapCase(s, dao::CaseMap::Fold);
}

// ---- math ----

template <double (*F)(double)>
Variant Real(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    double r = F(com::CDbl(a[0]));
    if (std::isnan(r)) Invalid();
    if (!std::isfinite(r)) Fail(com::err::Overflow);
    return r;
}

double Log(double x) {
    if (x <= 0) Invalid();
    return std::log(x);
}
double Sqr(double x) {
    if (x < 0) Invalid();
    return std::sqrt(x);
}
double Atn(double x) {
    return std::atan(x);
}
double Cos(double x) {
    return std::cos(x);
}
double Sin(double x) {
    return std::sin(x);
}
double Tan(double x) {
    return std::tan(x);
}
double Exp(double x) {
    return std::exp(x);
}

Variant Abs(Engine&, Args& a) {
    const Variant& v = a[0];
    switch (v.Type()) {
        case VarType::Null:
        case VarType::Byte:
            return v;
        case VarType::Empty:
            return int16_t{0};
        case VarType::Integer: {
            int32_t r = std::abs(int32_t{*v.Get<int16_t>()});
            return r > INT16_MAX ? Variant(r) : Variant(static_cast<int16_t>(r));
        }
        case VarType::Long: {
            int64_t r = std::abs(int64_t{*v.Get<int32_t>()});
            return r > INT32_MAX ? Variant(static_cast<double>(r))
                                 : Variant(static_cast<int32_t>(r));
        }
        case VarType::Single:
            return std::fabs(*v.Get<float>());
        case VarType::Currency: {
            int64_t c = v.Get<com::Currency>()->value;
            if (c == INT64_MIN) Fail(com::err::Overflow);
            return com::Currency{c < 0 ? -c : c};
        }
        case VarType::Boolean:
            return int16_t(*v.Get<bool>() ? 1 : 0);
        default:
            return std::fabs(com::CDbl(v));
    }
}

// Fix and Int keep the type of whole numbers.
template <bool Floor>
Variant WholePart(Engine&, Args& a) {
    const Variant& v = a[0];
    switch (v.Type()) {
        case VarType::Null:
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
            return v;
        case VarType::Empty:
            return int16_t{0};
        case VarType::Boolean:
            return int16_t(*v.Get<bool>() ? -1 : 0);
        case VarType::Single: {
            float f = *v.Get<float>();
            return Floor ? std::floor(f) : std::trunc(f);
        }
        case VarType::Currency: {
            int64_t c = v.Get<com::Currency>()->value, r = c % 10000;
            int64_t whole = c - r;
            if (Floor && r < 0) whole -= 10000;
            return com::Currency{whole};
        }
        default: {
            double d = com::CDbl(v);
            return Floor ? std::floor(d) : std::trunc(d);
        }
    }
}

Variant Sgn(Engine&, Args& a) {
    double d = com::CDbl(a[0]);
    return int16_t(d > 0 ? 1 : d < 0 ? -1 : 0);
}

// Half to even, at a number of decimals.
Variant Round(Engine&, Args& a) {
    const Variant& v = a[0];
    if (v.IsNull()) return v;
    int32_t digits = a.size() > 1 ? Long(a[1]) : 0;
    if (digits < 0 || digits > 22) Invalid();
    if (v.Get<int16_t>() || v.Get<int32_t>() || v.Get<com::Byte>()) return v;
    if (v.IsEmpty()) return int16_t{0};
    if (auto* b = v.Get<bool>()) return int16_t(*b ? -1 : 0);
    if (auto* c = v.Get<com::Currency>()) {
        if (digits >= 4) return v;
        int64_t unit = 1;
        for (int32_t i = digits; i < 4; ++i) unit *= 10;
        int64_t q = c->value / unit, r = c->value % unit;
        int64_t half = unit / 2, away = r < 0 ? -r : r;
        if (away > half || (away == half && (q & 1))) q += c->value < 0 ? -1 : 1;
        return com::Currency{q * unit};
    }
    double d = com::CDbl(v);
    double scale = std::pow(10.0, digits);
    double r = std::nearbyint(d * scale) / scale;
    if (!std::isfinite(r)) r = d;
    if (v.Get<float>()) return static_cast<float>(r);
    return r;
}

Variant Rnd(Engine& e, Args& a) {
    if (!a.empty()) {
        double n = com::CDbl(a[0]);
        if (n == 0) return e.lastRnd;
        if (n < 0) {
            // The same negative number always starts the same sequence.
            float f = static_cast<float>(n);
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            win::Randomize(bits);
        }
    }
    e.lastRnd = win::Rnd();
    return e.lastRnd;
}

Variant Randomize(Engine&, Args& a) {
    if (a.empty()) {
        win::Randomize(win::TickCount());
    } else {
        double n = com::CDbl(a[0]);
        uint64_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        win::Randomize(static_cast<uint32_t>(bits ^ (bits >> 32)));
    }
    return {};
}

// ---- conversions ----

Variant CBool(Engine&, Args& a) {
    return com::CBool(a[0]);
}
Variant CByte(Engine&, Args& a) {
    return com::CByte(a[0]);
}
Variant CCur(Engine&, Args& a) {
    return com::CCur(a[0]);
}
Variant CDbl(Engine&, Args& a) {
    return com::CDbl(a[0]);
}
Variant CInt(Engine&, Args& a) {
    return com::CInt(a[0]);
}
Variant CLng(Engine&, Args& a) {
    return com::CLng(a[0]);
}
Variant CSng(Engine&, Args& a) {
    return com::CSng(a[0]);
}
Variant CStr(Engine&, Args& a) {
    return com::CStr(a[0]);
}

// Hex and Oct: an Integer in 16 bits, anything else in 32.
template <int Base>
Variant Radix(Engine&, Args& a) {
    const Variant& v = a[0];
    if (v.IsNull()) return v;
    uint32_t bits;
    if (v.IsEmpty())
        bits = 0;
    else if (auto* i = v.Get<int16_t>())
        bits = static_cast<uint16_t>(*i);
    else
        bits = static_cast<uint32_t>(com::CLng(v));
    if (bits == 0) return std::string("0");
    std::string out;
    while (bits) {
        out += "0123456789ABCDEF"[bits % Base];
        bits /= Base;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// ---- text ----

// The first code point of UTF-8 text.
Variant Asc(Engine&, Args& a) {
    std::string s = Text(a[0]);
    if (s.empty()) Invalid();
    auto c = static_cast<unsigned char>(s[0]);
    int n = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (n <= 0 || s.size() <= static_cast<size_t>(n)) return int16_t(c);
    int32_t cp = c & (0x3F >> n);
    for (int i = 1; i <= n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp > INT16_MAX ? Variant(cp) : Variant(static_cast<int16_t>(cp));
}

std::string Utf8(int32_t cp) {
    std::string out;
    AppendUtf8(out, static_cast<uint32_t>(cp));
    return out;
}

// Codes 0 to 255, as Latin-1 in UTF-8.
Variant Chr(Engine&, Args& a) {
    int32_t n = Long(a[0]);
    if (n < 0 || n > 255) Invalid();
    return Utf8(n);
}

// Text is UTF-8; positions and lengths count characters, as VBScript's do.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!Continuation(c)) ++n;
    return n;
}

// The byte offset of character `chars` (from 0), or the size past the end.
size_t ByteOffset(const std::string& s, size_t chars) {
    size_t i = 0;
    for (; i < s.size(); ++i)
        if (!Continuation(s[i]) && chars-- == 0) return i;
    return s.size();
}

// The character position (from 1) of a byte offset.
int32_t CharPosition(const std::string& s, size_t byte) {
    return static_cast<int32_t>(CharCount(s.substr(0, byte)) + 1);
}

// Finds a pattern in time linear in the text and the pattern
// (Knuth-Morris-Pratt), forwards or backwards, counting what it reads
// against the script's time-out.
class Search {
public:
    Search(Engine& e, std::string_view what, bool backwards)
        : e_(e), p_(what), backwards_(backwards), next_(what.size()) {
        if (backwards_) std::reverse(p_.begin(), p_.end());
        size_t k = 0;
        for (size_t i = 1; i < p_.size(); ++i) {
            while (k > 0 && p_[i] != p_[k]) k = next_[k - 1];
            if (p_[i] == p_[k]) ++k;
            next_[i] = k;
            Tick(i);
        }
    }

    // The first match that starts at or after `from`, or npos.
    size_t First(std::string_view s, size_t from) {
        size_t m = p_.size();
        if (m == 0) return from <= s.size() ? from : std::string::npos;
        size_t k = 0;
        for (size_t i = from; i < s.size(); ++i) {
            if (k == 0) {
                // Nothing matched yet: on to the next first character.
                auto* at = static_cast<const char*>(std::memchr(&s[i], p_[0], s.size() - i));
                size_t next = at ? static_cast<size_t>(at - s.data()) : s.size();
                e_.Weigh(next - i);
                if (!at) break;
                i = next;
            }
            k = Advance(k, s[i]);
            if (k == m) return i + 1 - m;
            Tick(i);
        }
        return std::string::npos;
    }

    // The last match that starts at or before `last`, or npos.
    size_t Last(std::string_view s, size_t last) {
        size_t m = p_.size();
        if (m > s.size()) return std::string::npos;
        size_t end = std::min(last, s.size() - m) + m;  // matches lie before this
        size_t k = 0;
        for (size_t i = end; i-- > 0;) {
            if (k == 0) {
                auto* at = static_cast<const char*>(memrchr(s.data(), p_[0], i + 1));
                size_t next = at ? static_cast<size_t>(at - s.data()) : 0;
                e_.Weigh(i - next);
                if (!at) break;
                i = next;
            }
            k = Advance(k, s[i]);
            if (k == m) return i;
            Tick(i);
        }
        return std::string::npos;
    }

private:
    size_t Advance(size_t k, char c) const {
        while (k > 0 && c != p_[k]) k = next_[k - 1];
        return c == p_[k] ? k + 1 : k;
    }
    void Tick(size_t i) {
        if ((i & 0xFFFF) == 0) e_.Weigh(0x10000);
    }

    Engine& e_;
    std::string p_;
    bool backwards_;
    std::vector<size_t> next_;
};

// Offsets in a text and its folded form side by side, for a search in the
// folded text whose matches cut the text as written; offsets only grow.
class Twin {
public:
    Twin(const std::string& folded, const std::string& written) : a_(folded), b_(written) {}
    // The offset in the written text of the character at `at` in the folded one.
    size_t Map(size_t at) {
        for (; ia_ < at && ia_ < a_.size(); ++ia_)
            if (!Continuation(a_[ia_])) ++chars_;
        for (; ib_ < b_.size(); ++ib_) {
            if (Continuation(b_[ib_])) continue;
            if (leadsB_ == chars_) break;
            ++leadsB_;
        }
        return ib_;
    }

private:
    const std::string& a_;
    const std::string& b_;
    size_t ia_ = 0, ib_ = 0, chars_ = 0, leadsB_ = 0;
};

Variant InStr(Engine& e, Args& a) {
    size_t first = a.size() >= 3 ? 1 : 0;
    int32_t start = 1;
    if (first) {
        if (a[0].IsNull()) Fail(com::err::InvalidUseOfNull);
        start = Long(a[0]);
        if (start < 1) Invalid();
    }
    if (a[first].IsNull() || a[first + 1].IsNull()) return Variant::Null();
    std::string s = Text(a[first]), what = Text(a[first + 1]);
    if (TextCompare(a, first + 2)) {
        s = Folded(s);
        what = Folded(what);
    }
    if (static_cast<size_t>(start) > CharCount(s)) return int32_t{0};
    if (what.empty()) return start;
    size_t at = Search(e, what, false).First(s, ByteOffset(s, static_cast<size_t>(start - 1)));
    return at == std::string::npos ? int32_t{0} : CharPosition(s, at);
}

Variant InStrRev(Engine& e, Args& a) {
    if (a[0].IsNull() || a[1].IsNull()) return Variant::Null();
    std::string s = Text(a[0]), what = Text(a[1]);
    int32_t start = a.size() > 2 ? Long(a[2]) : -1;
    if (start == 0 || start < -1) Invalid();
    if (TextCompare(a, 3)) {
        s = Folded(s);
        what = Folded(what);
    }
    size_t length = CharCount(s);
    if (start == -1) start = static_cast<int32_t>(length);
    if (static_cast<size_t>(start) > length) return int32_t{0};
    if (what.empty()) return start;
    // The match must end by character `start`.
    size_t end = ByteOffset(s, static_cast<size_t>(start));
    if (what.size() > end) return int32_t{0};
    size_t at = Search(e, what, true).Last(s, end - what.size());
    return at == std::string::npos ? int32_t{0} : CharPosition(s, at);
}

Variant Join(Engine& e, Args& a) {
    const Variant::Array& items = a[0].Elements();
    std::string delim = a.size() > 1 ? Text(a[1]) : " ";
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i].IsNull() ? std::string() : Text(items[i]);
        CheckStringSize(out.size() + item.size() + (i ? delim.size() : 0));
        if (i) out += delim;
        out += item;
        e.Step();
    }
    return out;
}

template <dao::CaseMap Map>
Variant ChangeCase(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    std::string s = dao::MapCase(Text(a[0]), Map);
    CheckStringSize(s.size());
    return s;
}

int32_t Count(const Variant& v) {
    int32_t n = Long(v);
    if (n < 0) Invalid();
    return n;
}

Variant Left(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    std::string s = Text(a[0]);
    return s.substr(0, ByteOffset(s, static_cast<size_t>(Count(a[1]))));
}

Variant Right(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    std::string s = Text(a[0]);
    size_t length = CharCount(s);
    size_t n = std::min(length, static_cast<size_t>(Count(a[1])));
    return s.substr(ByteOffset(s, length - n));
}

Variant Mid(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    std::string s = Text(a[0]);
    int32_t start = Long(a[1]);
    if (start < 1) Invalid();
    size_t from = ByteOffset(s, static_cast<size_t>(start - 1));
    if (a.size() < 3) return s.substr(from);
    size_t to = ByteOffset(s, static_cast<size_t>(start - 1) + static_cast<size_t>(Count(a[2])));
    return s.substr(from, to - from);
}

Variant Len(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    std::string s = Text(a[0]);
    // The odd byte of a byte string is half a character: Len counts whole ones.
    return static_cast<int32_t>(CharCount(s) - (EndsInOddByte(s) ? 1 : 0));
}

template <bool Front, bool Back>
Variant TrimSpaces(Engine&, Args& a) {
    if (a[0].IsNull()) return a[0];
    std::string s = Text(a[0]);
    size_t b = 0, e = s.size();
    if (Front)
        while (b < e && s[b] == ' ') ++b;
    if (Back)
        while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

Variant Replace(Engine& e, Args& a) {
    if (a[0].IsNull() || a[1].IsNull() || a[2].IsNull()) Fail(com::err::InvalidUseOfNull);
    std::string s = Text(a[0]), find = Text(a[1]), with = Text(a[2]);
    int32_t start = a.size() > 3 ? Long(a[3]) : 1;
    int32_t count = a.size() > 4 ? Long(a[4]) : -1;
    if (start < 1 || count < -1) Invalid();
    bool text = TextCompare(a, 5);
    // The result begins at start, as VBScript's does.
    if (static_cast<size_t>(start) > CharCount(s)) return std::string();
    s = s.substr(ByteOffset(s, static_cast<size_t>(start - 1)));
    if (find.empty() || count == 0) return s;
    // A text compare searches the folded text and cuts the text as written.
    std::string folded = text ? Folded(s) : std::string();
    const std::string& searched = text ? folded : s;
    if (text) find = Folded(find);
    Twin twin(searched, s);
    Search search(e, find, false);
    std::string out;
    size_t at = 0, written = 0;
    for (int32_t done = 0; count < 0 || done < count; ++done) {
        size_t hit = search.First(searched, at);
        if (hit == std::string::npos) break;
        size_t from = text ? twin.Map(hit) : hit;
        CheckStringSize(out.size() + (from - written) + with.size());
        out.append(s, written, from - written);
        out += with;
        at = hit + find.size();
        written = text ? twin.Map(at) : at;
        e.Step();
    }
    CheckStringSize(out.size() + s.size() - written);
    out.append(s, written, std::string::npos);
    return out;
}

Variant Space(Engine& e, Args& a) {
    size_t n = static_cast<size_t>(Count(a[0]));
    CheckStringSize(n);
    e.Weigh(n);
    return std::string(n, ' ');
}

Variant Split(Engine& e, Args& a) {
    if (a[0].IsNull()) Fail(com::err::InvalidUseOfNull);
    std::string s = Text(a[0]);
    std::string delim = a.size() > 1 ? Text(a[1]) : " ";
    int32_t limit = a.size() > 2 ? Long(a[2]) : -1;
    if (limit < -1) Invalid();
    bool text = TextCompare(a, 3);
    Variant::Array out;
    if (s.empty() || limit == 0) return out;
    if (delim.empty()) {
        out.emplace_back(s);
        return out;
    }
    std::string folded = text ? Folded(s) : std::string();
    const std::string& searched = text ? folded : s;
    if (text) delim = Folded(delim);
    Twin twin(searched, s);
    Search search(e, delim, false);
    size_t at = 0, written = 0;
    while (limit < 0 || static_cast<int32_t>(out.size()) < limit - 1) {
        size_t hit = search.First(searched, at);
        if (hit == std::string::npos) break;
        if (out.size() >= MaxArrayElements) Fail(com::err::OutOfMemory);
        size_t from = text ? twin.Map(hit) : hit;
        out.emplace_back(s.substr(written, from - written));
        at = hit + delim.size();
        written = text ? twin.Map(at) : at;
        e.Step();
    }
    out.emplace_back(s.substr(written));
    return out;
}

Variant StrComp(Engine&, Args& a) {
    if (a[0].IsNull() || a[1].IsNull()) return Variant::Null();
    std::string x = Text(a[0]), y = Text(a[1]);
    if (TextCompare(a, 2)) {
        x = Folded(x);
        y = Folded(y);
    }
    int c = x.compare(y);
    return int16_t(c < 0 ? -1 : c > 0 ? 1 : 0);
}

Variant String(Engine& e, Args& a) {
    if (a[1].IsNull()) return a[1];
    size_t n = static_cast<size_t>(Count(a[0]));
    std::string unit;
    if (auto* s = a[1].Get<std::string>()) {
        if (s->empty()) Invalid();
        // One character, which may take several bytes.
        size_t len = 1;
        while (len < s->size() && (static_cast<unsigned char>((*s)[len]) & 0xC0) == 0x80) ++len;
        unit = s->substr(0, len);
    } else {
        unit = Utf8(((Long(a[1]) % 256) + 256) % 256);
    }
    CheckStringSize(n * unit.size());
    e.Weigh(n * unit.size());
    if (unit.size() == 1) return std::string(n, unit[0]);
    std::string out;
    out.reserve(n * unit.size());
    for (size_t i = 0; i < n; ++i) out += unit;
    return out;
}

// ---- types and arrays ----

Variant IsArray(Engine&, Args& a) {
    return a[0].IsArray();
}
Variant IsEmpty(Engine&, Args& a) {
    return a[0].IsEmpty();
}
Variant IsNull(Engine&, Args& a) {
    return a[0].IsNull();
}
Variant IsNumeric(Engine&, Args& a) {
    return a[0].IsNumeric();
}
Variant IsObject(Engine&, Args& a) {
    return a[0].IsObject();
}
Variant TypeName(Engine&, Args& a) {
    return TypeNameOf(a[0]);
}
Variant VarTypeOf(Engine&, Args& a) {
    return static_cast<int16_t>(a[0].Type());
}

Variant MakeArray(Engine&, Args& a) {
    Variant array = Variant::Array(std::move(a));
    CheckNesting(array, 0);
    return array;
}

Variant UBound(Engine&, Args& a) {
    return UpperBound(a[0], a.size() > 1 ? Long(a[1]) : 1);
}

Variant LBound(Engine&, Args& a) {
    UpperBound(a[0], a.size() > 1 ? Long(a[1]) : 1);
    return int32_t{0};
}

// ---- code from text ----

Frame& Caller(Engine& e) {
    Frame* f = e.CallerFrame();
    if (!f) Invalid();
    return *f;
}

Variant Execute(Engine& e, Args& a) {
    e.ExecuteText(Caller(e), Text(a[0]), false);
    return {};
}

Variant ExecuteGlobal(Engine& e, Args& a) {
    e.ExecuteText(Caller(e), Text(a[0]), true);
    return {};
}

Variant Eval(Engine& e, Args& a) {
    return e.EvalText(Caller(e), Text(a[0]));
}

Variant GetRef(Engine& e, Args& a) {
    return e.ProcReference(Text(a[0]));
}

// No object is made for a script, whatever it names: the failure comes when
// the call runs, so a script that falls back on something else still loads.
Variant RefuseObject(Engine&, Args&) {
    Fail(com::err::CannotCreateObject);
}

Variant ErrValue(Engine& e, Args&) {
    return Variant(e.err);
}

template <const char* Value>
Variant TextConstant(Engine&, Args&) {
    return std::string(Value);
}

constexpr char cr[] = "\r", lf[] = "\n", crlf[] = "\r\n", tab[] = "\t", empty[] = "",
               formFeed[] = "\f", verticalTab[] = "\v";
Variant NullChar(Engine&, Args&) {
    return std::string(1, '\0');
}

constexpr Builtin builtins[] = {
    {"Abs", 1, 1, Abs},
    {"Atn", 1, 1, Real<Atn>},
    {"Cos", 1, 1, Real<Cos>},
    {"Exp", 1, 1, Real<Exp>},
    {"Fix", 1, 1, WholePart<false>},
    {"Int", 1, 1, WholePart<true>},
    {"Log", 1, 1, Real<Log>},
    {"Rnd", 0, 1, Rnd},
    {"Randomize", 0, 1, Randomize},
    {"Round", 1, 2, Round},
    {"Sgn", 1, 1, Sgn},
    {"Sin", 1, 1, Real<Sin>},
    {"Sqr", 1, 1, Real<Sqr>},
    {"Tan", 1, 1, Real<Tan>},
    {"CBool", 1, 1, CBool},
    {"CByte", 1, 1, CByte},
    {"CCur", 1, 1, CCur},
    {"CDbl", 1, 1, CDbl},
    {"CInt", 1, 1, CInt},
    {"CLng", 1, 1, CLng},
    {"CSng", 1, 1, CSng},
    {"CStr", 1, 1, CStr},
    {"Hex", 1, 1, Radix<16>},
    {"Oct", 1, 1, Radix<8>},
    {"Asc", 1, 1, Asc},
    {"AscW", 1, 1, Asc},  // Asc gives the code point already
    {"Chr", 1, 1, Chr},
    {"InStr", 2, 4, InStr},
    {"InStrRev", 2, 4, InStrRev},
    {"Join", 1, 2, Join},
    {"LCase", 1, 1, ChangeCase<dao::CaseMap::Lower>},
    {"Left", 2, 2, Left},
    {"Len", 1, 1, Len},
    {"LTrim", 1, 1, TrimSpaces<true, false>},
    {"Mid", 2, 3, Mid},
    {"Replace", 3, 6, Replace},
    {"Right", 2, 2, Right},
    {"RTrim", 1, 1, TrimSpaces<false, true>},
    {"Space", 1, 1, Space},
    {"Split", 1, 4, Split},
    {"StrComp", 2, 3, StrComp},
    {"String", 2, 2, String},
    {"Trim", 1, 1, TrimSpaces<true, true>},
    {"UCase", 1, 1, ChangeCase<dao::CaseMap::Upper>},
    {"IsArray", 1, 1, IsArray},
    {"IsEmpty", 1, 1, IsEmpty},
    {"IsNull", 1, 1, IsNull},
    {"IsNumeric", 1, 1, IsNumeric},
    {"IsObject", 1, 1, IsObject, true},
    {"TypeName", 1, 1, TypeName, true},
    {"VarType", 1, 1, VarTypeOf},
    {"Array", 0, -1, MakeArray},
    {"LBound", 1, 2, LBound},
    {"UBound", 1, 2, UBound},
    {"Err", 0, 0, ErrValue},
    {"CreateObject", 1, 2, RefuseObject},
    {"GetObject", 0, 2, RefuseObject},
    {"Execute", 1, 1, Execute},
    {"ExecuteGlobal", 1, 1, ExecuteGlobal},
    {"Eval", 1, 1, Eval},
    {"GetRef", 1, 1, GetRef},
    {"vbCr", 0, 0, TextConstant<cr>},
    {"vbLf", 0, 0, TextConstant<lf>},
    {"vbCrLf", 0, 0, TextConstant<crlf>},
    {"vbNewLine", 0, 0, TextConstant<crlf>},
    {"vbTab", 0, 0, TextConstant<tab>},
    {"vbFormFeed", 0, 0, TextConstant<formFeed>},
    {"vbVerticalTab", 0, 0, TextConstant<verticalTab>},
    {"vbNullString", 0, 0, TextConstant<empty>},
    {"vbNullChar", 0, 0, NullChar},
    {"vbBinaryCompare", 0, 0, IntegerConstant<0>},
    {"vbTextCompare", 0, 0, IntegerConstant<1>},
    {"vbObjectError", 0, 0, LongConstant<com::err::ObjectErrorBase>},
    {"vbEmpty", 0, 0, IntegerConstant<0>},
    {"vbNull", 0, 0, IntegerConstant<1>},
    {"vbInteger", 0, 0, IntegerConstant<2>},
    {"vbLong", 0, 0, IntegerConstant<3>},
    {"vbSingle", 0, 0, IntegerConstant<4>},
    {"vbDouble", 0, 0, IntegerConstant<5>},
    {"vbCurrency", 0, 0, IntegerConstant<6>},
    {"vbString", 0, 0, IntegerConstant<8>},
    {"vbObject", 0, 0, IntegerConstant<9>},
    {"vbError", 0, 0, IntegerConstant<10>},
    {"vbBoolean", 0, 0, IntegerConstant<11>},
    {"vbVariant", 0, 0, IntegerConstant<12>},
    {"vbDataObject", 0, 0, IntegerConstant<13>},
    {"vbDecimal", 0, 0, IntegerConstant<14>},
    {"vbByte", 0, 0, IntegerConstant<17>},
    {"vbArray", 0, 0, IntegerConstant<8192>},
    {"vbBlack", 0, 0, LongConstant<0x000000>},
    {"vbRed", 0, 0, LongConstant<0x0000FF>},
    {"vbGreen", 0, 0, LongConstant<0x00FF00>},
    {"vbYellow", 0, 0, LongConstant<0x00FFFF>},
    {"vbBlue", 0, 0, LongConstant<0xFF0000>},
    {"vbMagenta", 0, 0, LongConstant<0xFF00FF>},
    {"vbCyan", 0, 0, LongConstant<0xFFFF00>},
    {"vbWhite", 0, 0, LongConstant<0xFFFFFF>},
};

}  // namespace

const Builtin& ErrBuiltin() {
    return *FindBuiltin("err");
}

const Builtin* FindBuiltin(std::string_view lowerName) {
    static const auto index = [] {
        std::unordered_map<std::string, const Builtin*> m;
        for (auto list : {std::span<const Builtin>(builtins), DateBuiltins(), PromptBuiltins(),
                          StringBuiltins(), FormatBuiltins(), ByteBuiltins()})
            for (const Builtin& b : list) m.emplace(com::LowerAscii(b.name), &b);
        return m;
    }();
    auto it = index.find(std::string(lowerName));
    return it == index.end() ? nullptr : it->second;
}

const char* RefusalOf(std::string_view lowerName) {
    // The sandbox: no objects but the script's own and the host's, no files.
    static const std::unordered_map<std::string_view, const char*> refused = {
        {"loadpicture", "is not available to scripts"},
    };
    auto it = refused.find(lowerName);
    return it == refused.end() ? nullptr : it->second;
}

}  // namespace script::detail
