// The open SQLite file behind a Database and its recordsets: a cache of
// prepared statements, the table descriptions, the catalog of relations and
// primary keys, and the mapping of SQLite failures to engine errors.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Sql.h"
#include "com/Ref.h"
#include "dao/Dao.h"
#include "dao/NoCase.h"

namespace dao {

inline constexpr const char* kCatalog = "zdao_catalog";
// Text and Memo fields collate by kNoCase (dao/NoCase.h). Names of tables and
// fields follow SQLite's own rule, which folds ASCII only.

struct ColumnInfo {
    std::string name;
    int16_t type = dbText;
    int32_t size = 0;
    bool autoNumber = false;
    bool rowidAlias = false;
};

struct IndexInfo {
    std::string name;
    bool primary = false;
    bool unique = false;
    std::vector<std::string> columns;
    bool rowid = false;  // the table's integer primary key: no SQLite index of its own
};

struct TableInfo {
    std::string name;  // as stored
    std::vector<ColumnInfo> columns;
    int rowidColumn = -1;
    const ColumnInfo* Column(const std::string& name) const;
};

// Names folded as SameName folds them, for look-ups by name.
struct FoldedHash {
    size_t operator()(const std::string& s) const noexcept;
};
struct FoldedEqual {
    bool operator()(const std::string& a, const std::string& b) const noexcept;
};

// A collection's positions by name; the first of equal names wins.
struct NameIndex {
    std::unordered_map<std::string, int32_t, FoldedHash, FoldedEqual> positions;
};

// What a recordset's statement yields, worked out once per statement text
// and base table.
struct FieldLayout {
    struct Column {
        std::string name;
        int16_t type = dbDouble;  // of the field
        int32_t size = 0;
        bool autoNumber = false;
        std::string base;       // the base table's column, empty when none
        int16_t storeType = 0;  // what values are stored as, 0 when undeclared
    };
    std::vector<Column> columns;
    int rowidField = -1;  // the column that is the base table's rowid
    std::shared_ptr<const NameIndex> byName;
    // The insert of an added row, by the fields it sets, written once each.
    mutable std::unordered_map<std::vector<bool>, std::string> inserts;
};

// Raises the engine error with its description; `name` fills the table,
// field or file the description names.
[[noreturn]] void Raise(int32_t number, const char* source, const std::string& name = {});

std::string Lower(std::string s);
bool SameName(const std::string& a, const std::string& b);
std::string QuoteId(const std::string& name);
std::string QuoteText(const std::string& text);

// The triggers that enforce a relation: on its primary table those of
// deletes and updates, on its foreign table those of inserts and updates.
inline constexpr const char* kPrimaryTableTriggers[] = {"del", "upd"};
inline constexpr const char* kForeignTableTriggers[] = {"ins", "fupd"};
// The name, unquoted, of one of a relation's triggers.
inline std::string RelationTriggerName(const std::string& relation, const char* suffix) {
    return "zdao_rel_" + relation + "_" + suffix;
}

// Declared SQLite type of a field type, and back.
std::string DeclaredType(int16_t type, int32_t size);
void ParseDeclaredType(const std::string& decl, int16_t& type, int32_t& size);

// The value as it is stored in a column of the type: Long range-checked,
// Single as SingleStorage, Boolean as -1/0. Raises 3421/6 when it does not fit.
Value ToStorage(const Value& v, int16_t type);
// Whether ToStorage would give the value itself: Null, text for a text
// column, bytes for a binary one.
bool StoredAsIs(const Value& v, int16_t type);

class Connection;

// A prepared statement borrowed from the cache; reset when it goes.
class Stmt {
public:
    Stmt(Connection& c, const std::string& sql, const char* source = "DAO.Database");
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void Bind(int index, const Value& v);  // 1-based
    // As Bind, with the text or bytes read where the value holds them, not
    // copied: the value must outlive the statement's steps (its bindings
    // are cleared when it goes back).
    void BindBorrowed(int index, const Value& v);
    void BindKey(int index, int64_t key) { sqlite3_bind_int64(s_, index, key); }
    void BindAll(const std::vector<Value>& values, int first = 1);
    bool Step();  // true while a row is there
    int Columns() const { return sqlite3_column_count(s_); }
    int64_t Int64(int col) const { return sqlite3_column_int64(s_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    std::string Text(int col) const;
    Value Get(int col, int16_t type) const;
    sqlite3_stmt* Raw() const { return s_; }
    const std::string& Sql() const { return sql_; }

private:
    void Bind(int index, const Value& v, sqlite3_destructor_type keep);

    Connection& c_;
    const char* source_;
    sqlite3_stmt* s_ = nullptr;
    bool owned_ = false;
    std::string sql_;
};

class Connection : public com::Object {
public:
    Connection(const std::string& path, bool create, bool readOnly);
    ~Connection() override;

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Db() const;
    void Close();

    // Runs statements without results.
    void Exec(const std::string& sql, const char* source);
    // Commits into a write-ahead log, synced only when it is folded back.
    void UseCommitLog();
    // The count of row changes made on this connection so far (triggers too).
    int64_t Stamp() const { return sqlite3_total_changes64(db_); }

    // Maps the connection's last failure to an engine error.
    [[noreturn]] void Fail(int rc, const std::string& sql, const char* source) const;

    // Tables; nullptr when absent. Cached until the schema changes.
    const TableInfo* Table(const std::string& name);
    const TableInfo& RequireTable(const std::string& name, const char* source);
    std::vector<std::string> TableNames();
    // Cached like the tables.
    const std::vector<IndexInfo>& Indexes(const std::string& table);
    void SchemaChanged();
    void EnsureCatalog();
    // The fields of a prepared statement whose rows a recordset reads;
    // columns of `baseTable` are updatable. Cached like the tables.
    std::shared_ptr<const FieldLayout> Layout(sqlite3_stmt* stmt, const std::string& sql,
                                              const std::string& baseTable);
    // The statement and column types of an insert of these fields, worked
    // out once per table and field list; cached like the tables.
    struct InsertPlan {
        std::string sql;
        std::vector<int16_t> types;
    };
    // What the document's own triggers check when rows go in through a
    // planned insert, for a writer that checks the same itself and inserts
    // with them off: per relation whose foreign table it is, the field that
    // names the parent and the query that finds the parent. Null when the
    // triggers must run: a trigger of another kind fires on the insert, or a
    // relation's field is not among the fields (its default is checked).
    // insertSql is the plan's statement for the table and fields.
    struct InsertChecks {
        struct Parent {
            size_t field;
            std::string sql;  // one row when the parent of ?1 is there
        };
        bool checkable = false;
        std::vector<Parent> parents;
        int64_t schema = 0;  // the file's schema version they were read at
    };
    const InsertChecks* Checks(const std::string& table, const std::vector<std::string>& fields,
                               const std::string& insertSql, const char* source);

    // Statements made while one lives leave the triggers as they are.
    class Quiet {
    public:
        explicit Quiet(Connection& c) : c_(c) { ++c_.quiet_; }
        ~Quiet() { --c_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        Connection& c_;
    };
    // The triggers off until a statement is made outside a Quiet (or on
    // again at once): for a bulk insert that has made their checks itself.
    // Nobody else's statement runs without them.
    void TriggersOff();
    void TriggersOn();
    const InsertPlan& Plan(const std::string& table, const std::vector<std::string>& fields,
                           const char* source);
    // A recordset's source that names no table, so that queries do not look
    // their text up among the tables every time they open.
    bool KnownQueryText(const std::string& source) const;
    void NoteQueryText(const std::string& source);
    // The text translated; the reference holds until the next call.
    const Query& Parsed(const std::string& sql);

    // Savepoint that rolls back unless released.
    class Savepoint {
    public:
        Savepoint(Connection& c, const char* source);
        ~Savepoint();
        void Release();

    private:
        Connection& c_;
        const char* source_;
        bool done_ = false;
    };

    int transactionDepth = 0;
    // The outermost BeginTrans opened a plain transaction, not a savepoint.
    bool plainTransaction = false;
    // The last transaction ended in a failed commit, which rolled it back.
    bool commitFailed = false;
    int64_t rollbacks = 0;
    // Tells this connection from every other of the process, closed ones too.
    const int64_t serial;
    // A failing disk can make the engine end an open transaction on its own;
    // from then on every statement fails with that disk error until the
    // caller rolls back, so that the rest of the transaction's work is not
    // committed piece by piece.
    bool TransactionLost() const { return lostError_ != 0; }
    void ClearLostTransaction() {
        lostError_ = 0;
        lostText_.clear();
    }

private:
    friend class Stmt;
    struct Cached {
        sqlite3_stmt* stmt;
        bool busy;
    };
    sqlite3_stmt* Acquire(const std::string& sql, bool& owned, const char* source);
    void Give(const std::string& sql, sqlite3_stmt* s, bool owned);
    void DropIdle();

    void RefuseWhenLost(const char* source) const;

    sqlite3* db_ = nullptr;
    mutable int32_t lostError_ = 0;
    mutable std::string lostText_;  // its description, "" for the number's own
    std::string path_;
    std::unordered_map<std::string, Cached> cache_;
    std::map<std::string, std::unique_ptr<TableInfo>> tables_;
    std::map<std::string, std::vector<IndexInfo>> indexes_;
    std::unordered_map<std::string, std::shared_ptr<const FieldLayout>> layouts_;
    std::unordered_set<std::string> queryTexts_;
    std::unordered_map<std::string, InsertPlan> plans_;
    std::unordered_map<std::string, InsertChecks> checks_;  // by the insert's text
    bool triggersOff_ = false;
    int quiet_ = 0;
    std::unordered_map<std::string, Query> queries_;
};

}  // namespace dao
