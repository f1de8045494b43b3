// Splits script text into tokens with their line (from 1) and column (from 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/Variant.h"

namespace script::detail {

struct Pos {
    int32_t line = 0;
    int32_t column = 0;
};

enum class Tok : uint8_t {
    Name,     // identifier or keyword; text holds it as written
    Number,   // value holds it
    String,   // value holds it
    Symbol,   // text holds the operator or punctuation: + - * / \ ^ & = < > <= >= <> ( ) , .
    Newline,  // end of a statement: a line break or ':'
    End,
};

struct Token {
    Tok kind = Tok::End;
    Pos pos;
    std::string text;
    com::Variant value;
    bool colon = false;  // a Newline token that stands for ':'
    bool spaced = false;  // blanks or a line continuation come before it
};

// Raises the compile error (number, description) at a position.
[[noreturn]] void SyntaxError(Pos pos, int32_t number, const std::string& description);

std::vector<Token> Tokenize(std::string_view text);

}  // namespace script::detail
