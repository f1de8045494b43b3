#include "dao/testing/IntegrityCheck.h"

#include <sqlite3.h>

#include <algorithm>

namespace dao::testing {

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    sqlite3_stmt* st = nullptr;
    // The database layer's indexes use its own collation; any case-blind
    // order lets the check read them.
    auto nocase = [](void*, int n1, const void* a, int n2, const void* b) {
        const int r = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                       std::min(n1, n2));
        return r != 0 ? r : n1 - n2;
    };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_create_collation(db, "ZDAO_NOCASE", SQLITE_UTF8, nullptr, nocase) == SQLITE_OK &&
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
