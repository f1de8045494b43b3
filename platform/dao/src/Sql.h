// Translation of the query dialect the code writes into SQLite's: [bracketed]
// names, "double-quoted" strings, True/False, DELETE *, DISTINCTROW, &
// concatenation, Mod, and PARAMETERS declarations. Also finds the parts of a
// SELECT so that a recordset can address the rows of its base table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dao {

struct Query {
    enum class Kind { Select, Action };
    Kind kind = Kind::Action;
    std::string sql;                  // SQLite text; parameters are ?1..?n
    std::vector<std::string> params;  // their names ("1", "2", ... for "?" marks)
    std::vector<int16_t> paramTypes;  // 0 when undeclared

    // SELECT over one table without grouping or DISTINCT: its rows can be
    // named by rowid, so the recordset can be a keyset and updatable.
    bool keyed = false;
    std::string table;    // the base table as written
    std::string alias;    // how the query names it
    std::string list;     // select list
    std::string from;     // FROM clause without the keyword
    std::string where;    // condition without the keyword, may be empty
    std::string orderBy;  // ordering without the keywords, may be empty
};

// Raises 3075 on text that cannot be a query (unbalanced brackets, quotes).
Query ParseQuery(const std::string& text);

// A bare expression, as in Find criteria; raises 3077.
std::string TranslateExpression(const std::string& text);

}  // namespace dao
