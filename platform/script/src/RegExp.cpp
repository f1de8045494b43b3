// VBScript's RegExp over PCRE2, whose syntax is close to VBScript's. Match
// and depth limits bound the backtracking of any one match, and the
// script's clock is read after each, so a hostile pattern cannot hold a
// run past its time-out. Positions and lengths count characters.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "Engine.h"

namespace script::detail {

namespace {

constexpr uint32_t MatchLimit = 10'000'000;
constexpr uint32_t DepthLimit = 10'000;
constexpr uint32_t HeapLimitKiB = 64 * 1024;

bool Lead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Character counts of byte offsets that only grow.
class Counter {
public:
    explicit Counter(const std::string& s) : s_(s) {}
    int32_t At(size_t byte) {
        if (byte < byte_) byte_ = chars_ = 0;
        for (; byte_ < byte && byte_ < s_.size(); ++byte_)
            if (Lead(s_[byte_])) ++chars_;
        return chars_;
    }

private:
    const std::string& s_;
    size_t byte_ = 0;
    int32_t chars_ = 0;
};

class MatchObject : public com::IDispatchable {
public:
    std::string value;
    int32_t firstIndex = 0, length = 0;
    Args groups;  // Empty for a group that took no part

    const com::MemberTable* Members() const noexcept override;
};

// Matches and SubMatches: Count, and Item (the default member) from 0.
template <const char* Name>
class ItemList : public com::IDispatchable, public Collection {
public:
    Args items;
    Args Items() const override { return items; }
    const com::MemberTable* Members() const noexcept override {
        using A = std::vector<Variant>;
        static const auto item = [](ItemList& s, A& a) -> Variant {
            int32_t i = com::CLng(a[0]);
            if (i < 0 || static_cast<size_t>(i) >= s.items.size())
                Fail(com::err::InvalidProcedureCall);
            return s.items[static_cast<size_t>(i)];
        };
        static const com::MemberTableOf<ItemList> table =
            com::MemberTableOf<ItemList>(Name)
                .Get("Count", 0,
                     [](ItemList& s, A&) { return Variant(static_cast<int32_t>(s.items.size())); })
                .Get("Item", 1, item)
                .Get("", 1, item);
        return &table;
    }
};
// The class names VBScript's TypeName gives.
constexpr char subMatchesName[] = "ISubMatches", matchesName[] = "IMatchCollection2";
using SubMatchList = ItemList<subMatchesName>;
using MatchList = ItemList<matchesName>;

const com::MemberTable* MatchObject::Members() const noexcept {
    using A = std::vector<Variant>;
    static const com::MemberTableOf<MatchObject> table =
        com::MemberTableOf<MatchObject>("IMatch2")
            .Get("Value", 0, [](MatchObject& m, A&) { return Variant(m.value); })
            .Get("", 0, [](MatchObject& m, A&) { return Variant(m.value); })
            .Get("FirstIndex", 0, [](MatchObject& m, A&) { return Variant(m.firstIndex); })
            .Get("Length", 0, [](MatchObject& m, A&) { return Variant(m.length); })
            .Get("SubMatches", 0, [](MatchObject& m, A&) {
                auto list = com::New<SubMatchList>();
                list->items = m.groups;
                return Variant(list);
            });
    return &table;
}

class RegExpObject : public com::IDispatchable {
public:
    explicit RegExpObject(std::weak_ptr<Engine*> engine) : engine_(std::move(engine)) {}
    ~RegExpObject() override { Free(); }

    const com::MemberTable* Members() const noexcept override;

    std::string pattern;
    bool ignoreCase = false, global = false, multiline = false;

    // Calls `each` with the match data of every match (the first only
    // unless Global); stops when it answers false.
    template <class F>
    void Scan(const std::string& s, F&& each);

    void Changed() { Free(); }

private:
    void Free() {
        if (data_) pcre2_match_data_free(data_);
        if (context_) pcre2_match_context_free(context_);
        if (code_) pcre2_code_free(code_);
        data_ = nullptr;
        context_ = nullptr;
        code_ = nullptr;
    }
    void Compile();
    void Poll() {
        auto life = engine_.lock();
        if (life && *life && (*life)->Running()) (*life)->CheckTimeNow();
    }

    std::weak_ptr<Engine*> engine_;
    pcre2_code* code_ = nullptr;
    pcre2_match_context* context_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

void RegExpObject::Compile() {
    if (code_) return;
    // $ matches only at the very end, as in VBScript; \uhhhh is a character.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY;
    if (ignoreCase) options |= PCRE2_CASELESS;
    if (multiline) options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                          &error, &offset, nullptr);
    if (!code_) {
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(error, text, sizeof text);
        Fail(5017, "Syntax error in regular expression: " +
                       std::string(reinterpret_cast<const char*>(text)));
    }
    context_ = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context_, MatchLimit);
    pcre2_set_depth_limit(context_, DepthLimit);
    pcre2_set_heap_limit(context_, HeapLimitKiB);
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    if (!context_ || !data_) Fail(com::err::OutOfMemory);
}

template <class F>
void RegExpObject::Scan(const std::string& s, F&& each) {
    Compile();
    size_t at = 0;
    while (at <= s.size()) {
        int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), at, 0, data_,
                             context_);
        Poll();
        if (rc == PCRE2_ERROR_NOMATCH) return;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
            rc == PCRE2_ERROR_HEAPLIMIT)
            Fail(com::err::InvalidProcedureCall,
                 "The regular expression needs too much backtracking");
        if (rc < 0) Fail(com::err::InvalidProcedureCall);
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
        uint32_t pairs = pcre2_get_ovector_count(data_);
        if (!each(ov, pairs)) return;
        if (!global) return;
        size_t end = ov[1];
        if (end == ov[0]) {
            // An empty match: the next search begins one character on.
            if (end >= s.size()) return;
            ++end;
            while (end < s.size() && !Lead(s[end])) ++end;
        }
        at = end;
    }
}

std::string Group(const std::string& s, const PCRE2_SIZE* ov, uint32_t i) {
    if (ov[2 * i] == PCRE2_UNSET) return {};
    return s.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
}

// $1 ... $99, $&, $`, $' and $$ in a replacement.
void Substitute(std::string& out, const std::string& with, const std::string& s,
                const PCRE2_SIZE* ov, uint32_t pairs) {
    for (size_t i = 0; i < with.size(); ++i) {
        char c = with[i];
        if (c != '$' || i + 1 >= with.size()) {
            out += c;
            continue;
        }
        char n = with[i + 1];
        if (n == '$') {
            out += '$';
            ++i;
        } else if (n == '&') {
            out += Group(s, ov, 0);
            ++i;
        } else if (n == '`') {
            out.append(s, 0, ov[0]);
            ++i;
        } else if (n == '\'') {
            out.append(s, ov[1], std::string::npos);
            ++i;
        } else if (n >= '0' && n <= '9') {
            uint32_t g = static_cast<uint32_t>(n - '0');
            size_t used = 1;
            if (i + 2 < with.size() && with[i + 2] >= '0' && with[i + 2] <= '9') {
                uint32_t two = g * 10 + static_cast<uint32_t>(with[i + 2] - '0');
                if (two > 0 && two < pairs) {
                    g = two;
                    used = 2;
                }
            }
            if (g == 0 || g >= pairs) {
                out += c;
                continue;
            }
            out += Group(s, ov, g);
            i += used;
        } else {
            out += c;
        }
        CheckStringSize(out.size());
    }
}

const com::MemberTable* RegExpObject::Members() const noexcept {
    using A = std::vector<Variant>;
    using R = RegExpObject;
    static const com::MemberTableOf<R> table =
        com::MemberTableOf<R>("IRegExp2")
            .Get("Pattern", 0, [](R& r, A&) { return Variant(r.pattern); })
            .Let("Pattern", 0,
                 [](R& r, A& a) {
                     r.pattern = com::CStr(a[0]);
                     r.Changed();
                 })
            .Get("IgnoreCase", 0, [](R& r, A&) { return Variant(r.ignoreCase); })
            .Let("IgnoreCase", 0,
                 [](R& r, A& a) {
                     r.ignoreCase = com::CBool(a[0]);
                     r.Changed();
                 })
            .Get("Global", 0, [](R& r, A&) { return Variant(r.global); })
            .Let("Global", 0, [](R& r, A& a) { r.global = com::CBool(a[0]); })
            .Get("Multiline", 0, [](R& r, A&) { return Variant(r.multiline); })
            .Let("Multiline", 0,
                 [](R& r, A& a) {
                     r.multiline = com::CBool(a[0]);
                     r.Changed();
                 })
            .Method("Test", 1,
                    [](R& r, A& a) {
                        std::string s = com::CStr(a[0]);
                        bool found = false;
                        bool global = std::exchange(r.global, false);
                        struct Restore {
                            R& r;
                            bool g;
                            ~Restore() { r.global = g; }
                        } restore{r, global};
                        r.Scan(s, [&](const PCRE2_SIZE*, uint32_t) { return !(found = true); });
                        return Variant(found);
                    })
            .Method("Replace", 2,
                    [](R& r, A& a) {
                        std::string s = com::CStr(a[0]), with = com::CStr(a[1]);
                        std::string out;
                        size_t written = 0;
                        r.Scan(s, [&](const PCRE2_SIZE* ov, uint32_t pairs) {
                            out.append(s, written, ov[0] - written);
                            Substitute(out, with, s, ov, pairs);
                            written = ov[1];
                            return true;
                        });
                        out.append(s, written, std::string::npos);
                        CheckStringSize(out.size());
                        return Variant(out);
                    })
            .Method("Execute", 1, [](R& r, A& a) {
                std::string s = com::CStr(a[0]);
                auto list = com::New<MatchList>();
                Counter chars(s);
                r.Scan(s, [&](const PCRE2_SIZE* ov, uint32_t pairs) {
                    if (list->items.size() >= MaxArrayElements) Fail(com::err::OutOfMemory);
                    auto m = com::New<MatchObject>();
                    m->value = Group(s, ov, 0);
                    m->firstIndex = chars.At(ov[0]);
                    m->length = chars.At(ov[1]) - m->firstIndex;
                    for (uint32_t g = 1; g < pairs; ++g)
                        m->groups.push_back(ov[2 * g] == PCRE2_UNSET ? Variant()
                                                                     : Variant(Group(s, ov, g)));
                    list->items.emplace_back(m);
                    return true;
                });
                return Variant(list);
            });
    return &table;
}

}  // namespace

Variant NewRegExp(Engine& engine) {
    return Variant(com::New<RegExpObject>(engine.Life()));
}

}  // namespace script::detail
