// A loadable SQLite extension with the layer's text collation, for SQLite's
// own tools: `.load build/bin/zdao_nocase` before `PRAGMA integrity_check`.
// SQLite finds the entry by the file's name.
#include <sqlite3ext.h>

#include "dao/NoCase.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_zdaonocase_init(
    sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation_v2(db, dao::kNoCase, SQLITE_UTF8, nullptr, dao::CompareFolded,
                                       nullptr);
}
