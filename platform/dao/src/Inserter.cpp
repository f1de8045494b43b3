// Many rows into one table through one statement: no recordset, field look-up
// or statement text per row.
#include "Connection.h"

namespace dao {

namespace {
constexpr const char* kSource = "DAO.Recordset";
}

Inserter::Inserter(Database& db, const std::string& table, const std::vector<std::string>& fields)
    : conn_(db.conn_) {
    const Connection::InsertPlan& plan = conn_->Plan(table, fields, kSource);
    sql_ = plan.sql;
    types_ = plan.types;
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
