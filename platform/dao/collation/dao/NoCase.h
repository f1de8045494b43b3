// The collation of Text and Memo fields: equal when equal after Unicode case
// folding. Every connection of the layer registers it, and so does the
// loadable extension beside the programs, so that SQLite's own tools can read
// the documents' indexes; both use this one compare. The script engine's text
// comparison and case conversion use the same mapping.
#pragma once

#include <string>
#include <string_view>

namespace dao {

inline constexpr const char* kNoCase = "ZDAO_NOCASE";

// An sqlite3_create_collation compare of two UTF-8 texts.
int CompareFolded(void* unused, int na, const void* a, int nb, const void* b);

// UTF-8 text with each code point mapped one to one: folded (what
// CompareFolded compares), upper or lower case. Characters keep their number
// and order; a byte that starts no valid sequence is kept as it is.
enum class CaseMap { Fold, Upper, Lower };
std::string MapCase(std::string_view utf8, CaseMap map);

}  // namespace dao
