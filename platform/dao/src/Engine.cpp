// Engine, workspaces, databases and parameter queries.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

#include <outfile/Output.h>

#include "Connection.h"
#include "Sql.h"

namespace dao {

namespace fs = std::filesystem;

namespace {
const char* const kDatabase = "DAO.Database";
const char* const kWorkspace = "DAO.Workspace";
const char* const kEngine = "DAO.DBEngine";

std::vector<Value> Bound(const Query& q, const std::vector<Value>& values, const char* source) {
    if (values.size() < q.params.size()) Raise(err::TooFewParameters, source);
    std::vector<Value> out;
    for (size_t i = 0; i < q.params.size(); ++i)
        out.push_back(q.paramTypes[i] ? ToStorage(values[i], q.paramTypes[i]) : values[i]);
    return out;
}

bool IsDefinition(const std::string& sql) {
    size_t b = sql.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    std::string word = Lower(sql.substr(b, 6));
    return word.rfind("create", 0) == 0 || word.rfind("alter", 0) == 0 ||
           word.rfind("drop", 0) == 0;
}

int32_t RunAction(Connection& c, const std::string& sql, const std::vector<Value>& params,
                  const char* source) {
    const Query q = c.Parsed(sql);
    if (q.kind == Query::Kind::Select) Raise(err::CannotExecuteSelect, source);
    auto values = Bound(q, params, source);
    {
        Stmt s(c, q.sql, source);
        s.BindAll(values);
        while (s.Step()) {
        }
    }
    if (IsDefinition(q.sql)) c.SchemaChanged();
    return sqlite3_changes(c.Db());
}

}  // namespace

// ---- database ----

Database::Database(com::Ref<Connection> conn) : conn_(std::move(conn)) {
    tableDefs_.conn_ = conn_.Get();
    relations_.conn_ = conn_.Get();
}

Database::~Database() {
    if (workspace_) std::erase(workspace_->open_, this);
}

const std::string& Database::Name() const {
    return conn_->Path();
}

void Database::Close() {
    conn_->Close();
}

void Database::UseCommitLog() {
    conn_->UseCommitLog();
}

TableDefs& Database::TableDefs() {
    tableDefs_.Refresh();
    return tableDefs_;
}

com::Ref<TableDef> Database::CreateTableDef(const std::string& name) {
    return com::New<TableDef>(name);
}

Relations& Database::Relations() {
    relations_.Refresh();
    return relations_;
}

com::Ref<Relation> Database::CreateRelation(const std::string& name, const std::string& table,
                                            const std::string& foreignTable, int32_t attributes) {
    return com::New<Relation>(name, table, foreignTable, attributes);
}

com::Ref<Recordset> Database::OpenRecordset(const std::string& source, int32_t type, int32_t) {
    conn_->Db();
    return com::Ref<Recordset>(new Recordset(conn_, source, type, {}));
}

com::Ref<Recordset> Database::OpenRecordset(const std::string& source,
                                            const std::vector<Value>& params, int32_t type) {
    conn_->Db();
    return com::Ref<Recordset>(new Recordset(conn_, source, type, params));
}

com::Ref<QueryDef> Database::CreateQueryDef(const std::string& name, const std::string& sql) {
    conn_->Db();
    return com::New<QueryDef>(conn_, name, sql);
}

void Database::Execute(const std::string& sql, int32_t options) {
    Execute(sql, {}, options);
}

void Database::Execute(const std::string& sql, const std::vector<Value>& params, int32_t) {
    recordsAffected_ = 0;
    recordsAffected_ = RunAction(*conn_, sql, params, kDatabase);
}

bool Database::HasRow(const std::string& sql, const std::vector<Value>& params) {
    const Query& q = conn_->Parsed(sql);
    if (q.kind != Query::Kind::Select) Raise(err::SyntaxInQuery, kDatabase, sql);
    Stmt s(*conn_, q.sql, kDatabase);
    s.BindAll(Bound(q, params, kDatabase));
    return s.Step();
}

ChangeMark Database::Changes() const {
    ChangeMark mark;
    sqlite3* db = conn_->Db();
    mark.own = sqlite3_total_changes64(db);
    mark.rollbacks = conn_->rollbacks;
    // Moves only with other connections' commits; a read of its own. The
    // connection's serial above it: another connection's counts are not ours.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        mark.others = (conn_->serial << 32) + (sqlite3_column_int64(s, 0) & 0xffffffff);
    sqlite3_finalize(s);
    return mark;
}

// The outermost level is a plain transaction: inside a savepoint, SQLite
// keeps every page each statement changes in a side journal until the
// savepoint ends, which turns a long transaction into a copy of every row.
void Database::BeginTrans() {
    conn_->commitFailed = false;
    const bool plain = conn_->transactionDepth == 0 && sqlite3_get_autocommit(conn_->Db());
    conn_->Exec(plain ? "BEGIN" : "SAVEPOINT zdao_trans", kDatabase);
    if (conn_->transactionDepth == 0) conn_->plainTransaction = plain;
    ++conn_->transactionDepth;
}

// A commit that fails rolls its level back (the whole transaction when the
// disk ended it) and raises: the connection takes statements again once the
// disk allows, and a caller's Rollback right after it has nothing to do.
void Database::CommitTrans() {
    if (conn_->transactionDepth == 0)
        com::Raise(3034, kDatabase, "Commit or rollback without a transaction.");
    try {
        conn_->Exec(conn_->transactionDepth == 1 && conn_->plainTransaction ? "COMMIT"
                                                                            : "RELEASE zdao_trans",
                    kDatabase);
    } catch (const com::Error&) {
        try {
            Rollback();
        } catch (const com::Error&) {
            conn_->transactionDepth = 0;
            conn_->ClearLostTransaction();
        }
        conn_->commitFailed = conn_->transactionDepth == 0;
        throw;
    }
    --conn_->transactionDepth;
}

void Database::Rollback() {
    // The failed commit rolled back what a caller's Rollback after it meant.
    if (conn_->transactionDepth == 0 && conn_->commitFailed) {
        conn_->commitFailed = false;
        return;
    }
    if (conn_->transactionDepth == 0)
        com::Raise(3034, kDatabase, "Commit or rollback without a transaction.");
    ++conn_->rollbacks;
    --conn_->transactionDepth;
    conn_->SchemaChanged();
    // A failed write or commit may have ended the whole transaction already.
    if (conn_->TransactionLost() || sqlite3_get_autocommit(conn_->Db())) {
        conn_->transactionDepth = 0;
        conn_->ClearLostTransaction();
        return;
    }
    conn_->Exec(conn_->transactionDepth == 0 && conn_->plainTransaction
                    ? "ROLLBACK"
                    : "ROLLBACK TO zdao_trans; RELEASE zdao_trans",
                kDatabase);
}

// ---- parameter queries ----

QueryDef::QueryDef(com::Ref<Connection> conn, std::string name, const std::string& sql)
    : conn_(std::move(conn)), name_(std::move(name)) {
    if (!sql.empty()) SetSQL(sql);
}

void QueryDef::SetSQL(const std::string& sql) {
    Query q = ParseQuery(sql);
    sql_ = sql;
    params_.items_.clear();
    for (size_t i = 0; i < q.params.size(); ++i)
        params_.items_.push_back(com::New<Parameter>(q.params[i], q.paramTypes[i]));
}

std::vector<Value> QueryDef::Values() const {
    std::vector<Value> values;
    for (const auto& p : params_) values.push_back(p->GetValue());
    return values;
}

com::Ref<Recordset> QueryDef::OpenRecordset(int32_t type, int32_t) {
    conn_->Db();
    return com::Ref<Recordset>(
        new Recordset(conn_, sql_, type == dbOpenTable ? dbOpenTable : type, Values()));
}

void QueryDef::Execute(int32_t) {
    recordsAffected_ = 0;
    recordsAffected_ = RunAction(*conn_, sql_, Values(), "DAO.QueryDef");
}

// ---- workspaces and the engine ----

Workspace::Workspace(std::string name, std::string user)
    : name_(std::move(name)), user_(std::move(user)) {}

com::Ref<Database> Workspace::CreateDatabase(const std::string& path, const std::string&, int32_t) {
    std::error_code ec;
    if (fs::exists(path, ec)) Raise(err::DatabaseExists, kWorkspace);
    fs::path parent = fs::absolute(path, ec).parent_path();
    if (!fs::is_directory(parent, ec)) Raise(err::InvalidPath, kWorkspace, path);
    auto db = com::Ref<Database>(new Database(com::New<Connection>(path, true, false)));
    db->workspace_ = this;
    open_.push_back(db.Get());
    return db;
}

com::Ref<Database> Workspace::OpenDatabase(const std::string& path, bool, bool readOnly,
                                           const std::string&) {
    std::error_code ec;
    // A folder or a file nobody may read is there: the connection says why.
    if (!fs::exists(path, ec)) Raise(err::FileNotFound, kWorkspace, path);
    auto db = com::Ref<Database>(new Database(com::New<Connection>(path, false, readOnly)));
    db->workspace_ = this;
    open_.push_back(db.Get());
    return db;
}

Workspace::~Workspace() {
    for (Database* db : open_) db->workspace_ = nullptr;
}

void Workspace::Close() {
    for (Database* db : open_) {
        db->Close();
        db->workspace_ = nullptr;
    }
    open_.clear();
}

void Workspace::BeginTrans() {
    for (Database* db : open_)
        if (db->conn_->IsOpen()) db->BeginTrans();
}

void Workspace::CommitTrans() {
    for (Database* db : open_)
        if (db->conn_->IsOpen()) db->CommitTrans();
}

void Workspace::Rollback() {
    for (Database* db : open_)
        if (db->conn_->IsOpen()) db->Rollback();
}

com::Ref<Workspace> DBEngine::CreateWorkspace(const std::string& name, const std::string& user,
                                              const std::string&, int32_t) {
    return com::New<Workspace>(name, user);
}

com::Ref<Database> DBEngine::OpenDatabase(const std::string& path, bool exclusive, bool readOnly,
                                          const std::string& connect) {
    Workspace unlisted("#Default Workspace#", "admin");
    auto db = unlisted.OpenDatabase(path, exclusive, readOnly, connect);
    db->workspace_ = nullptr;
    unlisted.open_.clear();
    return db;
}

namespace {

// Writes a database with `write` into the file that `target` names, its links
// followed: a new file beside it, brought to a single file on its own, synced
// and put in place (outfile::Output; a file that cannot be replaced as it is
// gets the bytes in place). Over a file that is there when `replace`, else
// only where no file is (3204 when one is). On failure target is as it was
// and the new file and its journal are gone.
template <class Write>
void WriteDatabase(const std::string& target, bool replace, Write&& write) {
    std::error_code ec;
    fs::path to = fs::absolute(target, ec);
    if (!fs::is_directory(to.parent_path(), ec)) Raise(err::InvalidPath, kEngine, target);
    if (!replace && fs::exists(fs::symlink_status(to, ec))) Raise(err::DatabaseExists, kEngine);
    outfile::Output out(to.string(), {.byName = true});
    // The system's reason: a file the user may not write, a loop of links, a folder.
    if (!out.IsOpen())
        com::Raise(err::CannotWrite, kEngine,
                   "Cannot write the file '" + target + "': " + out.Reason() + ".");
    // Made by another between the look and the open: theirs stays.
    if (!replace && !out.Created()) {
        out.Abandon();
        Raise(err::DatabaseExists, kEngine);
    }
    const std::string temp = out.StagedPath();
    try {
        write(temp);
    } catch (const com::Error& e) {
        // The new file is ours; the user knows the target.
        if (e.Number() == err::CannotWrite) Raise(err::CannotWrite, kEngine, target);
        throw;
    }
    {
        // The copy is a plain file on its own, whatever journal its source used.
        Connection copy(temp, false, false);
        copy.Close();
    }
    if (!out.Commit()) {
        // A pipe's reader that went, or a wait for it that the user stopped, is no disk's fault.
        if (out.Errno() == EPIPE || out.Errno() == ECANCELED)
            com::Raise(err::CannotWrite, kEngine,
                       "Cannot write the file '" + target + "': " + out.Reason() + ".");
        com::Raise(err::DiskError, kEngine,
                   "Disk or network error: '" + target + "': " + out.Reason() + ".");
    }
}

}  // namespace

void DBEngine::CompactDatabase(const std::string& source, const std::string& target,
                               const std::string&, int32_t, const std::string&) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) Raise(err::FileNotFound, kEngine, source);
    WriteDatabase(target, true, [&](const std::string& temp) {
        Connection from(source, false, true);
        Stmt vacuum(from, "VACUUM INTO ?1", kEngine);
        vacuum.Bind(1, Value(temp));
        vacuum.Step();
    });
}

void DBEngine::CopyDatabase(const std::string& source, const std::string& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) Raise(err::FileNotFound, kEngine, source);
    WriteDatabase(target, false, [&](const std::string& temp) {
        // For writing where it may be: a process that ended in the middle of
        // a write left a journal that only a writer can roll back.
        const bool writable = ::access(source.c_str(), W_OK) == 0 &&
                              ::access(fs::absolute(source).parent_path().c_str(), W_OK) == 0;
        Connection from(source, false, !writable);
        Connection to(temp, true, false);
        sqlite3_backup* b = sqlite3_backup_init(to.Db(), "main", from.Db(), "main");
        if (!b) to.Fail(sqlite3_errcode(to.Db()), "backup", kEngine);
        int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) to.Fail(rc, "backup", kEngine);
    });
}

std::string DBEngine::FindDamage(const std::string& path, bool thorough) {
    std::error_code ec;
    // A folder or a file nobody may read is there: the connection says why.
    if (!fs::exists(path, ec)) Raise(err::FileNotFound, kEngine, path);
    Connection c(path, false, true);
    Stmt check(c, thorough ? "PRAGMA integrity_check" : "PRAGMA quick_check", kEngine);
    const std::string answer = check.Step() ? check.Text(0) : std::string();
    return answer == "ok" ? std::string() : answer.empty() ? "no answer" : answer;
}

void DBEngine::CheckDatabase(const std::string& path) {
    if (const std::string damage = FindDamage(path); !damage.empty())
        Raise(err::DiskError, kEngine, "The file is damaged: " + damage);
}

}  // namespace dao
