/*
 * Rewrites a statement or a bare expression of the query dialect as SQLite text, working on a flat
 * list of tokens. Lex cuts the text up and already puts names, strings and & in SQLite's form,
 * ReplaceWords numbers parameters and swaps the dialect's value words, and Join glues a range of
 * tokens back together. ParseQuery takes off the PARAMETERS declaration before ReplaceWords runs,
 * because the declared names must be known by then. It then finds a SELECT's clauses as indexes
 * into the token vector, so from there on tokens are blanked or changed in place, not erased.
 */
#include "Sql.h"

#include <cctype>

#include "Connection.h"

namespace dao {

namespace {

// For Id and Str the text is the quoted SQLite form, so a name or literal that consists of ; or (
// does not equal the bare punctuation ParseQuery compares with.
struct Tok {
    enum Kind { Space, Word, Id, Str, Num, Param, Op };
    Kind k;
    std::string t;
};

// Bytes from 0x80 up count as word characters, so a UTF-8 letter of several bytes stays within one
// word.
bool IsWordChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

bool Is(const Tok& t, const char* word) {
    return t.k == Tok::Word && SameName(t.t, word);
}

std::vector<Tok> Lex(const std::string& s, int32_t errorNumber) {
    std::vector<Tok> out;
    size_t i = 0, n = s.size();
    auto fail = [&]() { Raise(errorNumber, "DAO.Database", s); };
    while (i < n) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            out.push_back({Tok::Space, " "});
        } else if (c == '[') {
            size_t e = s.find(']', i + 1);
            if (e == std::string::npos) fail();
            out.push_back({Tok::Id, QuoteId(s.substr(i + 1, e - i - 1))});
            i = e + 1;
        } else if (c == '\'' || c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= n) fail();
                if (s[i] == c) {
                    // A doubled delimiter stands for one character of the text: 'it''s' is
                    // gathered as it's, then quoted afresh by QuoteText whichever quote it was
                    // written with.
                    if (i + 1 < n && s[i + 1] == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({Tok::Str, QuoteText(text)});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t b = i;
            while (i < n && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            // An exponent is taken in when a digit follows: 1.5e-3 is one number, while 2em gives
            // the number 2 and the word em.
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
                }
            }
            out.push_back({Tok::Num, s.substr(b, i - b)});
        } else if (IsWordChar(c)) {
            size_t b = i;
            while (i < n && IsWordChar(s[i])) ++i;
            out.push_back({Tok::Word, s.substr(b, i - b)});
        } else if (c == '?') {
            out.push_back({Tok::Param, "?"});
            ++i;
        } else if (c == '&') {
            out.push_back({Tok::Op, "||"});
            ++i;
        } else {
            static const char* twos[] = {"<>", "<=", ">=", "!=", "==", "||"};
            std::string op(1, c);
            for (const char* two : twos)
                if (s.compare(i, 2, two) == 0) op = two;
            out.push_back({Tok::Op, op});
            i += op.size();
        }
    }
    return out;
}

// Gives 0 for a word that is not listed; ParseQuery then tries the next word of the declaration.
// Integer means the 32-bit dbLong here, and short the 16-bit dbInteger.
int16_t ParamType(const std::string& word) {
    std::string w = Lower(word);
    if (w == "text" || w == "char" || w == "varchar") return dbText;
    if (w == "memo" || w == "longtext") return dbMemo;
    if (w == "long" || w == "integer" || w == "int" || w == "counter") return dbLong;
    if (w == "short" || w == "smallint") return dbInteger;
    if (w == "byte" || w == "tinyint") return dbByte;
    if (w == "single" || w == "ieeesingle" || w == "real") return dbSingle;
    if (w == "double" || w == "ieeedouble" || w == "float" || w == "number") return dbDouble;
    if (w == "bit" || w == "yesno" || w == "logical" || w == "boolean") return dbBoolean;
    if (w == "longbinary" || w == "binary" || w == "image") return dbLongBinary;
    return 0;
}

// Joins the tokens from b up to but not including e and trims the ends. Looking for plain spaces
// is enough, because Lex turns each run of white space into one space.
std::string Join(const std::vector<Tok>& toks, size_t b, size_t e) {
    std::string s;
    for (size_t i = b; i < e && i < toks.size(); ++i) s += toks[i].t;
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Words that stand for values or operators of the dialect.
void ReplaceWords(std::vector<Tok>& toks, Query* q) {
    // Gives the nearest token that is not a space, or null at either end. The index is signed so
    // that stepping left from 0 ends the loop.
    auto neighbour = [&](size_t i, int dir) -> const Tok* {
        for (long j = static_cast<long>(i) + dir; j >= 0 && j < static_cast<long>(toks.size());
             j += dir)
            if (toks[j].k != Tok::Space) return &toks[j];
        return nullptr;
    };
    int positional = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        Tok& t = toks[i];
        if (t.k == Tok::Param) {
            if (!q) continue;
            ++positional;
            // A mark past the known parameters adds one, named by its number and with type 0; a
            // declared one keeps its name and type. Without declarations, a = ? AND b = ? becomes
            // a = ?1 AND b = ?2.
            if (positional > static_cast<int>(q->params.size())) {
                q->params.push_back(std::to_string(positional));
                q->paramTypes.push_back(0);
            }
            t.t = "?" + std::to_string(positional);
            continue;
        }
        if (t.k != Tok::Word && t.k != Tok::Id) continue;
        const Tok* before = neighbour(i, -1);
        const Tok* after = neighbour(i, +1);
        // A word beside a dot belongs to a qualified name such as Frame.Mod, so it is neither a
        // parameter nor an operator.
        bool qualified = (before && before->t == ".") || (after && after->t == ".");
        if (qualified) continue;
        if (q) {
            std::string bare = t.k == Tok::Id ? t.t.substr(1, t.t.size() - 2) : t.t;
            bool done = false;
            // A declared name gets the same number at each use: with pFrom and pTo declared, [pTo]
            // becomes ?2. Once a ? mark has been numbered, names are no longer looked up.
            for (size_t p = 0; p < q->params.size() && !positional; ++p)
                if (SameName(q->params[p], bare)) {
                    t = {Tok::Param, "?" + std::to_string(p + 1)};
                    done = true;
                    break;
                }
            if (done) continue;
        }
        if (t.k != Tok::Word) continue;
        // True is -1 in the dialect but 1 in SQLite, so the word cannot be passed on as it is.
        if (Is(t, "True"))
            t = {Tok::Num, "-1"};
        else if (Is(t, "False"))
            t = {Tok::Num, "0"};
        else if (Is(t, "Mod"))
            t = {Tok::Op, "%"};
    }
}

}  // namespace

// With no query to hold parameters, ReplaceWords leaves ? marks alone and the loop below refuses
// them, as it does a semicolon. The text a Mod 2 = 0 comes back as a % 2 = 0.
std::string TranslateExpression(const std::string& text) {
    auto toks = Lex(text, err::SyntaxInExpression);
    ReplaceWords(toks, nullptr);
    for (const auto& t : toks)
        if (t.k == Tok::Param || (t.k == Tok::Op && t.t == ";"))
            Raise(err::SyntaxInExpression, "DAO.Recordset", text);
    return Join(toks, 0, toks.size());
}

Query ParseQuery(const std::string& text) {
    Query q;
    auto toks = Lex(text, err::SyntaxInQuery);
    auto next = [&](size_t i) {
        while (i < toks.size() && toks[i].k == Tok::Space) ++i;
        return i;
    };
    auto fail = [&]() { Raise(err::SyntaxInQuery, "DAO.Database", text); };

    size_t start = next(0);
    if (start < toks.size() && Is(toks[start], "PARAMETERS")) {
        size_t i = next(start + 1);
        // Each round reads a name, then the tokens up to a comma or the semicolon. In pName
        // Text(255), pId Long; the first known type word sets the type and the length is passed
        // over.
        while (i < toks.size() && toks[i].t != ";") {
            if (toks[i].k != Tok::Word && toks[i].k != Tok::Id) fail();
            std::string name =
                toks[i].k == Tok::Id ? toks[i].t.substr(1, toks[i].t.size() - 2) : toks[i].t;
            int16_t type = 0;
            i = next(i + 1);
            while (i < toks.size() && toks[i].t != "," && toks[i].t != ";") {
                if (toks[i].k == Tok::Word && !type) type = ParamType(toks[i].t);
                i = next(i + 1);
            }
            q.params.push_back(name);
            q.paramTypes.push_back(type);
            if (i < toks.size() && toks[i].t == ",") i = next(i + 1);
        }
        if (i >= toks.size()) fail();
        toks.erase(toks.begin(), toks.begin() + static_cast<long>(i) + 1);
    }
    // One statement: a closing semicolon is dropped.
    while (!toks.empty() && (toks.back().k == Tok::Space || toks.back().t == ";")) {
        // Stops after one semicolon; a second one stays in the list and is refused below.
        bool semi = toks.back().t == ";";
        toks.pop_back();
        if (semi) break;
    }
    ReplaceWords(toks, &q);
    for (const auto& t : toks)
        if (t.t == ";") fail();

    // Looked up again because erasing the declaration moves the indexes. Empty text or a lone
    // semicolon fails here.
    start = next(0);
    if (start >= toks.size()) fail();

    if (Is(toks[start], "DELETE")) {
        // DELETE *, DELETE Table.* and DELETE DISTINCTROW ... FROM
        size_t from = start + 1;
        while (from < toks.size() && !Is(toks[from], "FROM")) ++from;
        if (from < toks.size())
            toks.erase(toks.begin() + static_cast<long>(start) + 1,
                       toks.begin() + static_cast<long>(from));
        // The erased range took the space after DELETE with it; without a new one, DELETE * FROM
        // Frame would become DELETEFROM Frame.
        toks.insert(toks.begin() + static_cast<long>(start) + 1, Tok{Tok::Space, " "});
        q.sql = Join(toks, 0, toks.size());
        return q;
    }
    if (!Is(toks[start], "SELECT")) {
        for (auto& t : toks)
            if (Is(t, "DISTINCTROW")) t.t.clear();
        q.sql = Join(toks, 0, toks.size());
        return q;
    }

    q.kind = Query::Kind::Select;
    // Clause boundaries at the top level.
    size_t listBegin = next(start + 1), from = 0, where = 0, order = 0, orderList = 0;
    bool distinct = false, grouped = false;
    long distinctRow = -1;
    if (listBegin < toks.size() && Is(toks[listBegin], "DISTINCTROW")) {
        distinctRow = static_cast<long>(listBegin);
        listBegin = next(listBegin + 1);
    } else if (listBegin < toks.size() && Is(toks[listBegin], "DISTINCT")) {
        distinct = true;
    }
    int depth = 0;
    // Words inside parentheses are passed over, so the FROM of a subquery in WHERE ID IN (SELECT
    // ...) is not taken for the outer one. Position 0 can mean "not found" because the scan starts
    // behind SELECT.
    for (size_t i = listBegin; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        if (t.t == "(") ++depth;
        if (t.t == ")") --depth;
        if (depth != 0 || t.k != Tok::Word) continue;
        if (Is(t, "FROM") && !from)
            from = i;
        else if (Is(t, "WHERE") && !where)
            where = i;
        else if (Is(t, "GROUP") || Is(t, "HAVING") || Is(t, "UNION"))
            grouped = true;
        else if (Is(t, "ORDER") && !order) {
            // ORDER opens a clause when BY follows it, so a column named Order is not mistaken for
            // one.
            size_t by = next(i + 1);
            if (by < toks.size() && Is(toks[by], "BY")) {
                order = i;
                orderList = by + 1;
            }
        }
    }
    if (depth != 0) fail();

    // One table in FROM: name, or name [AS] alias.
    bool single = false;
    if (from) {
        size_t end = where ? where : order ? order : toks.size();
        // Three shapes count as a single table: Frame, Frame f and Frame AS f. A comma, a join or
        // a subquery fits none of them. Without an alias the table's own name serves as one.
        std::vector<size_t> parts;
        for (size_t i = from + 1; i < end; ++i)
            if (toks[i].k != Tok::Space) parts.push_back(i);
        auto name = [&](size_t i) { return toks[i].k == Tok::Word || toks[i].k == Tok::Id; };
        auto bare = [&](size_t i) {
            return toks[i].k == Tok::Id ? toks[i].t.substr(1, toks[i].t.size() - 2) : toks[i].t;
        };
        if (parts.size() == 1 && name(parts[0])) {
            single = true;
            q.table = q.alias = bare(parts[0]);
        } else if (parts.size() == 2 && name(parts[0]) && name(parts[1]) &&
                   !Is(toks[parts[1]], "AS")) {
            single = true;
            q.table = bare(parts[0]);
            q.alias = bare(parts[1]);
        } else if (parts.size() == 3 && name(parts[0]) && Is(toks[parts[1]], "AS") &&
                   name(parts[2])) {
            single = true;
            q.table = bare(parts[0]);
            q.alias = bare(parts[2]);
        }
        q.from = Join(toks, from + 1, end);
        if (where) q.where = Join(toks, where + 1, order ? order : toks.size());
        if (order) q.orderBy = Join(toks, orderList, toks.size());
    }
    bool aggregate = false;
    // Count(*) or Max(Time) folds rows together, so no base row stands behind the result; a column
    // merely named Count has no parenthesis after it. A call inside a subquery of the list also
    // counts, which leaves the query unkeyed.
    for (size_t i = listBegin; i < (from ? from : toks.size()); ++i) {
        static const char* aggregates[] = {"count", "sum", "min", "max", "avg", "first", "last"};
        if (toks[i].k != Tok::Word) continue;
        size_t n = next(i + 1);
        for (const char* a : aggregates)
            if (SameName(toks[i].t, a) && n < toks.size() && toks[n].t == "(") aggregate = true;
    }
    q.list = Join(toks, listBegin, from ? from : toks.size());
    q.keyed = single && !distinct && !grouped && !aggregate;
    // DISTINCTROW: nothing to do over one table, distinct rows over several.
    if (distinctRow >= 0) {
        if (single)
            toks[distinctRow].t.clear();
        else
            toks[distinctRow].t = "DISTINCT";
    }
    // Joined last so that the change to DISTINCTROW shows in the full text.
    q.sql = Join(toks, 0, toks.size());
    return q;
}

}  // namespace dao
