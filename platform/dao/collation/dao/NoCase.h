// The collation of Text and Memo fields: equal when equal after Unicode case
// folding. Every connection of the layer registers it, and so does the
// loadable extension beside the programs, so that SQLite's own tools can read
// the documents' indexes; both use this one compare.
#pragma once

namespace dao {

inline constexpr const char* kNoCase = "ZDAO_NOCASE";

// An sqlite3_create_collation compare of two UTF-8 texts.
int CompareFolded(void* unused, int na, const void* a, int nb, const void* b);

}  // namespace dao
