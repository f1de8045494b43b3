// Many rows into one table through one statement: no recordset, field look-up
// or statement text per row.
#include "Connection.h"

#include <algorithm>
#include <optional>

namespace dao {

namespace {
constexpr const char* kSource = "DAO.Recordset";

// Whether every parent the batch's rows name is there, as the triggers of
// the insert would find; false too when they do more than that, or when no
// transaction holds what the look-ups read until the rows go in (another
// connection could delete a parent between them).
bool ParentsThere(Connection& c, const std::string& table, const std::vector<std::string>& fields,
                  const std::string& insertSql, const std::vector<Value>& batch, size_t rows) {
    if (sqlite3_get_autocommit(c.Db())) return false;
    // These reads leave the triggers off from the last batch.
    Connection::Quiet quiet(c);
    const Connection::InsertChecks* checks = c.Checks(table, fields, insertSql, kSource);
    if (!checks) return false;
    const size_t width = batch.size() / rows;
    for (const auto& parent : checks->parents) {
        Stmt find(c, parent.sql, kSource);
        std::vector<const Value*> found;  // a batch names few parents
        for (size_t r = 0; r < rows; ++r) {
            const Value& key = batch[r * width + parent.field];
            if (key.IsNull() ||
                std::any_of(found.begin(), found.end(), [&](const Value* v) { return *v == key; }))
                continue;
            find.Bind(1, key);
            const bool there = find.Step();
            sqlite3_reset(find.Raw());
            if (!there) return false;
            found.push_back(&key);
        }
    }
    return true;
}

}  // namespace

Inserter::Inserter(Database& db, const std::string& table, const std::vector<std::string>& fields)
    : conn_(db.conn_), table_(table), fields_(fields) {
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
    // A mesh's geometry may be hundreds of megabytes: values already in
    // their stored form are bound where they are, the others once converted.
    std::vector<Value> converted;
    converted.reserve(values.size());
    Stmt s(*conn_, sql_, kSource);
    for (size_t i = 0; i < values.size(); ++i) {
        const bool asIs = StoredAsIs(values[i], types_[i]);
        if (!asIs) converted.push_back(ToStorage(values[i], types_[i]));
        s.BindBorrowed(static_cast<int>(i) + 1, asIs ? values[i] : converted.back());
    }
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
    kept_.reserve(kBatchRows * types_.size());
    const size_t rows = batch.size() / types_.size();
    if (rows == kBatchRows && fullBatchSql_.empty()) fullBatchSql_ = BatchSql(rows);
    // With the triggers on, a statement of many rows has SQLite keep a copy
    // of every page it changes, to undo it when a trigger refuses a row, and
    // each row runs the triggers' look-up of its parent. Where the only
    // triggers that fire are the relations' checks, a full batch's parents
    // are looked up here once each, within the caller's transaction, and its
    // rows go in with the triggers off.
    // A parent missing, or any other trigger, and the triggers run: they
    // refuse the batch with their own error. A short batch (a group's first
    // keys, the rest at the end) runs them too: every switch of the setting
    // has each prepared statement made again, which costs more than a few
    // rows save.
    const bool checked =
        rows == kBatchRows && ParentsThere(*conn_, table_, fields_, sql_, batch, rows);
    std::optional<Connection::Quiet> quiet;
    if (checked) {
        quiet.emplace(*conn_);
        conn_->TriggersOff();
    } else {
        conn_->TriggersOn();
    }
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
