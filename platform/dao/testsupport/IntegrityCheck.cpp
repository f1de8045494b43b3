#include "dao/testing/IntegrityCheck.h"

#include <sqlite3.h>

#include "dao/NoCase.h"

namespace dao::testing {

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        // The indexes are in the layer's collation, as the extension gives it
        // to SQLite's own tools.
        sqlite3_create_collation(db, kNoCase, SQLITE_UTF8, nullptr, CompareFolded) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        result = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

}  // namespace dao::testing
