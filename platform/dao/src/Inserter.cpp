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

Inserter::~Inserter() {
    try {
        Flush();
    } catch (const com::Error&) {
        // nobody is left to tell; callers that must know flush first
    }
}

int64_t Inserter::Insert(const std::vector<Value>& values) {
    if (values.size() != types_.size()) Raise(err::TooFewParameters, kSource);
    Flush();
    Stmt s(*conn_, sql_, kSource);
    for (size_t i = 0; i < values.size(); ++i)
        s.Bind(static_cast<int>(i) + 1, ToStorage(values[i], types_[i]));
    s.Step();
    return sqlite3_last_insert_rowid(conn_->Db());
}

void Inserter::Add(const std::vector<Value>& values) {
    if (values.size() != types_.size()) Raise(err::TooFewParameters, kSource);
    for (size_t i = 0; i < values.size(); ++i) kept_.push_back(ToStorage(values[i], types_[i]));
    if (kept_.size() >= kBatchRows * types_.size()) Flush();
}

void Inserter::Flush() {
    if (kept_.empty()) return;
    // Taken first: a batch that fails is not tried again by the next flush.
    std::vector<Value> batch;
    batch.swap(kept_);
    const size_t rows = batch.size() / types_.size();
    if (rows == kBatchRows && fullBatchSql_.empty()) fullBatchSql_ = BatchSql(rows);
    Stmt s(*conn_, rows == kBatchRows ? fullBatchSql_ : BatchSql(rows), kSource);
    for (size_t i = 0; i < batch.size(); ++i) s.Bind(static_cast<int>(i) + 1, batch[i]);
    s.Step();
}

// The single row's statement with one group of numbered marks per row.
std::string Inserter::BatchSql(size_t rows) const {
    const size_t values = sql_.rfind(" VALUES ");
    std::string sql = sql_.substr(0, values) + " VALUES ";
    size_t mark = 1;
    for (size_t r = 0; r < rows; ++r) {
        sql += r ? ", (" : "(";
        for (size_t f = 0; f < types_.size(); ++f)
            sql += (f ? ", ?" : "?") + std::to_string(mark++);
        sql += ")";
    }
    return sql;
}

}  // namespace dao
