// The token stream every text reader of the importers walks: the whole file
// split into tokens over a table of distinct words, and the readers' number
// helpers.
//
// A line ends at CR, LF or CRLF. Blanks, tabs, ";" and backspace separate
// tokens; the comment marker drops the rest of its line; a double-quoted
// text is one token (an unterminated quote ends at the line end, said once
// per file). Words compare without regard to case: both spellings point at
// the first one met. The line end is a token of its own kind, so a file's
// own text "[EOL]" stays data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats::modImport {

// Errors the readers raise for a file they refuse.
inline constexpr int32_t kInvalidFileFormat = 321;
inline constexpr int32_t kTypeMismatch = 13;
// A file read whole that is not imported all the same: more than a limit
// allows, or nothing to import. No fault of its text (vbObjectError + 321).
inline constexpr int32_t kNotImported = static_cast<int32_t>(0x80040000u) + 321;
inline constexpr const char* kSource = "modImport";
inline constexpr const char* kEndQuoteMessage =
    "Error in input file. End quote not found. Interpreting the end of line as the end quote.";

struct TokenList {
    static constexpr int32_t kEOL = -1;
    // Per token an index into words, or kEOL.
    std::vector<int32_t> tokens;
    std::vector<std::string> words;

    // Per line of the file the index of its first token (of the next one
    // for a line without tokens).
    std::vector<size_t> lineStarts;

    size_t size() const { return tokens.size(); }
    // The 1-based line of token i.
    int32_t LineOf(size_t i) const;
    bool IsEOL(size_t i) const { return tokens[i] == kEOL; }
    // The token's text; "" for a line end.
    const std::string& Text(size_t i) const;
};

// Reads a regular file whole (never more than it holds). A missing or
// unreadable file raises 53 or 75, anything but a regular file 321, each
// with the source "modImport".
TokenList TokenizeFile(const std::string& fileName, bool addEOL, std::string_view commentMarker);
// The same over text in memory; `unterminatedQuote` tells whether the
// end-quote message is due.
TokenList TokenizeText(std::string_view text, bool addEOL, std::string_view commentMarker,
                       bool& unterminatedQuote);

// 0 no number, 1 a whole number without ".", 2 a whole number after
// rounding that holds a "." ("." is the decimal point in every locale).
int32_t GetNumberType(std::string_view text);
// The text as a Single; anything else, a value that is not finite or beyond
// the Single range raises 13 (type mismatch).
float ParseSingle(std::string_view text);

// Keywords compare as the word table does, without regard to case.
bool IsWord(std::string_view token, std::string_view keyword);

// The bytes of a regular file (anything else raises 321; a missing file 53).
std::string ReadRegularFile(const std::string& fileName);

// Text from a file for a message, in single quotes: bytes that are no
// printable character (control bytes, broken UTF-8) as \xNN, a backslash
// doubled, cut after 40 characters with "...".
std::string Quoted(std::string_view text);

// Raises 321 "Invalid File Format: <why>" with the reader's source.
[[noreturn]] void RaiseInvalid(const std::string& source, const std::string& why);
// Raises kNotImported "The file was not imported: <why>" with the reader's
// source.
[[noreturn]] void RaiseNotImported(const std::string& source, const std::string& why);

// The most objects one import makes, as many as the converter's own readers
// make: each object is a group and a mesh of the scene, whatever it holds.
inline constexpr size_t kMaxObjects = 100'000;
// Raises kNotImported, naming the limit, when a reader is about to make one
// object more than kMaxObjects; `made` is how many it has made.
void CheckObjectCount(const std::string& source, size_t made);

}  // namespace formats::modImport
