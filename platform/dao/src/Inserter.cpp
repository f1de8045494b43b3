// Many rows into one table through one statement: no recordset, field look-up
// or statement text per row.
#include "Connection.h"

namespace dao {

namespace {
constexpr const char* kSource = "DAO.Recordset";
}

Inserter::Inserter(Database& db, const std::string& table, const std::vector<std::string>& fields)
    : conn_(db.conn_) {
    const TableInfo& info = conn_->RequireTable(table, kSource);
    std::string columns, marks;
    for (size_t i = 0; i < fields.size(); ++i) {
        const ColumnInfo* column = info.Column(fields[i]);
        if (!column) Raise(err::ItemNotFound, kSource, fields[i]);
        types_.push_back(column->type);
        columns += (i ? ", " : "") + QuoteId(column->name);
        marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql_ = "INSERT INTO " + QuoteId(info.name) + " (" + columns + ") VALUES (" + marks + ")";
}

Inserter::~Inserter() = default;

int64_t Inserter::Insert(const std::vector<Value>& values) {
    if (values.size() != types_.size()) Raise(err::TooFewParameters, kSource);
    Stmt s(*conn_, sql_, kSource);
    for (size_t i = 0; i < values.size(); ++i)
        s.Bind(static_cast<int>(i) + 1, ToStorage(values[i], types_[i]));
    s.Step();
    return sqlite3_last_insert_rowid(conn_->Db());
}

}  // namespace dao
