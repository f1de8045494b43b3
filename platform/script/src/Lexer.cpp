#include "Lexer.h"

#include <cmath>
#include <utility>

#include "Dates.h"
#include "Failure.h"
#include "com/Names.h"

namespace script::detail {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// An integer literal takes the smallest of Integer, Long and Double that holds it.
com::Variant WholeNumber(double v) {
    if (v <= 32767) return static_cast<int16_t>(v);
    if (v <= 2147483647.0) return static_cast<int32_t>(v);
    return v;
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : s_(text) {}

    std::vector<Token> Run() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (IsBlank(c)) {
                ++i_;
                blank_ = true;
            } else if (c == '\r' || c == '\n') {
                Push(Tok::Newline, Here(), {});
                LineBreak();
            } else if (c == ':') {
                Push(Tok::Newline, Here(), ":").colon = true;
                ++i_;
            } else if (c == '\'') {
                SkipComment();
            } else if (c == '_' && ContinuesLine()) {
                blank_ = true;
            } else if (IsLetter(c)) {
                Word();
            } else if (IsDigit(c) || (c == '.' && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]) &&
                                      (blank_ || !AfterOperand()))) {
                Number();
            } else if (c == '"') {
                String();
            } else if (c == '&' && i_ + 1 < s_.size() &&
                       (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h' || s_[i_ + 1] == 'O' ||
                        s_[i_ + 1] == 'o')) {
                Radix();
            } else if (c == '[') {
                SyntaxError(Here(), 1002, "Syntax error: bracketed names are not supported");
            } else if (c == '#') {
                DateLiteral();
            } else {
                Symbol();
            }
        }
        Push(Tok::Newline, Here(), {});
        Push(Tok::End, Here(), {});
        return std::move(tokens_);
    }

private:
    // Columns count characters: UTF-8 continuation bytes add none.
    Pos Here() {
        for (; scanned_ < i_; ++scanned_)
            if ((static_cast<unsigned char>(s_[scanned_]) & 0xC0) == 0x80) ++continuation_;
        return {line_, static_cast<int32_t>(i_ - lineStart_ - continuation_)};
    }

    Token& Push(Tok kind, Pos pos, std::string text) {
        Token& t = tokens_.emplace_back();
        t.kind = kind;
        t.pos = pos;
        t.text = std::move(text);
        t.spaced = std::exchange(blank_, false);
        return t;
    }

    void LineBreak() {
        if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
        ++i_;
        ++line_;
        lineStart_ = scanned_ = i_;
        continuation_ = 0;
    }

    // The last token ends an operand, so that '.' is member access.
    bool AfterOperand() const {
        if (tokens_.empty()) return false;
        const Token& t = tokens_.back();
        return t.kind == Tok::Name || (t.kind == Tok::Symbol && t.text == ")");
    }

    void SkipComment() {
        while (i_ < s_.size() && s_[i_] != '\r' && s_[i_] != '\n') ++i_;
    }

    // "_" at the end of a line joins the next line to this statement.
    bool ContinuesLine() {
        size_t j = i_ + 1;
        while (j < s_.size() && IsBlank(s_[j])) ++j;
        if (j < s_.size() && s_[j] != '\r' && s_[j] != '\n') return false;
        if (j == s_.size()) {
            i_ = j;
            return true;
        }
        i_ = j;
        LineBreak();
        return true;
    }

    void Word() {
        Pos pos = Here();
        size_t start = i_;
        while (i_ < s_.size() && (IsLetter(s_[i_]) || IsDigit(s_[i_]) || s_[i_] == '_')) ++i_;
        std::string word(s_.substr(start, i_ - start));
        if (com::SameName(word, "Rem") && (i_ == s_.size() || !IsLetter(s_[i_]))) {
            SkipComment();
            return;
        }
        Push(Tok::Name, pos, std::move(word));
    }

    void Number() {
        Pos pos = Here();
        size_t start = i_;
        bool whole = true;
        while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == '.') {
            whole = false;
            ++i_;
            while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            size_t j = i_ + 1;
            if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
            if (j < s_.size() && IsDigit(s_[j])) {
                whole = false;
                i_ = j;
                while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
            }
        }
        if (i_ < s_.size() && (IsLetter(s_[i_]) || s_[i_] == '_'))
            SyntaxError(Here(), 1025, "Expected end of statement");
        double v = 0;
        com::ParseNumber(s_.substr(start, i_ - start), v);
        if (!std::isfinite(v)) SyntaxError(pos, 6, "Overflow");
        Push(Tok::Number, pos, {}).value = whole ? WholeNumber(v) : com::Variant(v);
    }

    void Radix() {
        Pos pos = Here();
        int base = (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h') ? 16 : 8;
        i_ += 2;
        uint64_t v = 0;
        size_t digits = 0;
        while (i_ < s_.size()) {
            char c = s_[i_];
            int d = IsDigit(c)               ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : 99;
            if (d >= base) break;
            v = v * base + d;
            if (v > 0xFFFFFFFFu) SyntaxError(pos, 6, "Overflow");
            ++digits;
            ++i_;
        }
        if (digits == 0) SyntaxError(pos, 1002, "Syntax error");
        if (i_ < s_.size() && s_[i_] == '&') ++i_;
        // Up to 16 bits an Integer, up to 32 a Long, both in two's complement.
        com::Variant value = v <= 0xFFFF ? com::Variant(static_cast<int16_t>(v))
                                         : com::Variant(static_cast<int32_t>(v));
        Push(Tok::Number, pos, {}).value = std::move(value);
    }

    void String() {
        Pos pos = Here();
        ++i_;
        std::string out;
        for (;;) {
            if (i_ >= s_.size() || s_[i_] == '\r' || s_[i_] == '\n')
                SyntaxError(pos, 1033, "Unterminated string constant");
            if (s_[i_] == '"') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
                    out += '"';
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            out += s_[i_++];
        }
        Push(Tok::String, pos, {}).value = std::move(out);
    }

    // #12/28/2026#, #2026-12-28 10:00#: a Date.
    void DateLiteral() {
        Pos pos = Here();
        size_t end = s_.find_first_of("#\r\n", i_ + 1);
        if (end == std::string_view::npos || s_[end] != '#')
            SyntaxError(pos, 1002, "Syntax error: unterminated date literal");
        double value = 0;
        if (!ParseDate(s_.substr(i_ + 1, end - i_ - 1), value))
            SyntaxError(pos, 1002, "Syntax error: not a date");
        i_ = end + 1;
        Push(Tok::Number, pos, {}).value = com::Date{value};
    }

    void Symbol() {
        Pos pos = Here();
        char c = s_[i_];
        char n = i_ + 1 < s_.size() ? s_[i_ + 1] : 0;
        if ((c == '<' && (n == '=' || n == '>')) || (c == '>' && n == '=')) {
            Push(Tok::Symbol, pos, std::string{c, n});
            i_ += 2;
            return;
        }
        static constexpr std::string_view symbols = "+-*/\\^&=<>(),.";
        if (symbols.find(c) == std::string_view::npos) SyntaxError(pos, 1032, "Invalid character");
        Push(Tok::Symbol, pos, std::string(1, c));
        ++i_;
    }

    std::string_view s_;
    size_t i_ = 0;
    size_t lineStart_ = 0;
    size_t scanned_ = 0;       // Here() has counted the bytes of the line up to this
    size_t continuation_ = 0;  // continuation bytes among them
    int32_t line_ = 1;
    bool blank_ = false;  // blanks since the last token
    std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view text) {
    return Lexer(text).Run();
}

}  // namespace script::detail
