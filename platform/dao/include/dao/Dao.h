// The database layer of the documents: engine, workspaces, databases, schema
// objects and recordsets, shaped like the data-access objects the code was
// written against, stored in SQLite files.
//
// Every failure raises com::Error with the engine's error number (dao::err).
// Names of tables and fields match without regard to case, as do Text and
// Memo values in comparisons and indexes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Error.h"
#include "com/Ref.h"
#include "dao/Value.h"

namespace dao {

// Field types.
enum DataTypeEnum : int16_t {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbSingle = 6,
    dbDouble = 7,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

// Recordset types; 0 takes the default: a table for a table's name, a
// dynaset for a query.
enum RecordsetTypeEnum : int32_t {
    dbOpenDefault = 0,
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
};

enum EditModeEnum : int32_t { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

inline constexpr int32_t dbAutoIncrField = 16;
inline constexpr int32_t dbRelationUpdateCascade = 256;
inline constexpr int32_t dbRelationDeleteCascade = 4096;
inline constexpr int32_t dbUseJet = 2;
inline constexpr int32_t dbFailOnError = 128;

// Engine error numbers raised by this layer.
namespace err {
inline constexpr int32_t Reserved = 3000;
inline constexpr int32_t NoCurrentIndex = 3019;
inline constexpr int32_t UpdateWithoutEdit = 3020;
inline constexpr int32_t NoCurrentRecord = 3021;
inline constexpr int32_t DuplicateKey = 3022;
inline constexpr int32_t FileNotFound = 3024;
inline constexpr int32_t DiskFull = 3026;
inline constexpr int32_t ReadOnly = 3027;
inline constexpr int32_t DiskError = 3043;
inline constexpr int32_t InvalidPath = 3044;
inline constexpr int32_t FileInUse = 3045;
inline constexpr int32_t CannotWrite = 3051;
inline constexpr int32_t TooFewParameters = 3061;
inline constexpr int32_t CannotExecuteSelect = 3065;
inline constexpr int32_t SyntaxInQuery = 3075;
inline constexpr int32_t SyntaxInExpression = 3077;
inline constexpr int32_t InputTableNotFound = 3078;
inline constexpr int32_t TableExists = 3010;
inline constexpr int32_t ObjectExists = 3012;
inline constexpr int32_t InvalidBookmark = 3159;
inline constexpr int32_t FieldCannotBeUpdated = 3164;
inline constexpr int32_t RecordDeleted = 3167;
inline constexpr int32_t NoUniqueIndex = 3173;
inline constexpr int32_t FieldDefinedTwice = 3191;
inline constexpr int32_t RelatedRecordsExist = 3200;
inline constexpr int32_t RelatedRecordRequired = 3201;
inline constexpr int32_t DatabaseExists = 3204;
inline constexpr int32_t OperationNotSupported = 3251;
inline constexpr int32_t InvalidFieldType = 3259;
inline constexpr int32_t Locked = 3260;
inline constexpr int32_t NoFieldDefined = 3264;
inline constexpr int32_t ItemNotFound = 3265;
inline constexpr int32_t PrimaryKeyExists = 3283;
inline constexpr int32_t IndexExists = 3284;
inline constexpr int32_t UnrecognizedFormat = 3343;
inline constexpr int32_t RelationFieldsMismatch = 3368;
inline constexpr int32_t RelationNoFields = 3366;
inline constexpr int32_t RelationBrokenByData = 3378;
inline constexpr int32_t ObjectInvalid = 3420;
inline constexpr int32_t FieldRequired = 3314;
inline constexpr int32_t AmbiguousField = 3079;
inline constexpr int32_t ConversionError = 3421;
}  // namespace err

class Connection;
class Stmt;
class Workspace;
class Database;
class Recordset;
class TableDef;
class Field;
class Index;
class Relation;
class Parameter;
struct NameIndex;
struct FieldLayout;

// A collection of named objects: items by name (without regard to case) or
// by 0-based position; a missing item raises 3265.
template <class T>
class Collection {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    com::Ref<T> Item(const std::string& name) const;
    com::Ref<T> Item(int32_t index) const;
    com::Ref<T> operator()(const std::string& name) const { return Item(name); }
    com::Ref<T> operator()(int32_t index) const { return Item(index); }
    // Nothing when absent.
    com::Ref<T> Find(const std::string& name) const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    std::vector<com::Ref<T>> items_;
    // Positions by name, where a collection is looked up often (a
    // recordset's fields): without it Find walks the items.
    std::shared_ptr<const NameIndex> byName_;
};

// Fields of a table definition, an index, a relation or a recordset.
class Fields : public Collection<Field> {
public:
    // On a stored table the field is added at once, Null in every row.
    void Append(const com::Ref<Field>& field);

private:
    friend class TableDef;
    friend class Index;
    friend class Relation;
    friend class Recordset;
    TableDef* table_ = nullptr;  // the stored table to alter, if any
    bool frozen_ = false;        // a recordset's fields
};

class Indexes : public Collection<Index> {
public:
    void Append(const com::Ref<Index>& index);

private:
    friend class TableDef;
    TableDef* table_ = nullptr;
};

// A field: a column of a table definition, an index or a relation, or a
// value of a recordset's current row.
class Field : public com::Object {
public:
    explicit Field(std::string name = {}, int16_t type = dbText, int32_t size = 0);
    ~Field() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    int16_t Type() const { return type_; }
    void SetType(int16_t type);
    int32_t Size() const;
    int32_t Attributes() const { return attributes_; }
    void SetAttributes(int32_t attributes);
    // Of a relation's field: the matching field of the foreign table.
    const std::string& ForeignName() const { return foreignName_; }
    void SetForeignName(std::string name) { foreignName_ = std::move(name); }

    // Of a recordset's field: the current row's value (the edited value
    // during AddNew or Edit). Setting needs AddNew or Edit.
    Value GetValue() const;
    void SetValue(const Value& v);
    // Byte length of a Long Binary or Memo value, 0 when Null.
    int32_t FieldSize() const;
    // Up to count bytes from offset.
    Bytes GetChunk(int32_t offset, int32_t count) const;
    // The first call after AddNew or Edit replaces the value, later calls add.
    void AppendChunk(const Bytes& bytes);

private:
    friend class Recordset;
    friend class TableDef;
    friend class TableDefs;
    friend class Fields;
    std::string name_;
    int16_t type_;
    int32_t size_;
    int32_t attributes_ = 0;
    std::string foreignName_;
    Recordset* owner_ = nullptr;
    int32_t column_ = -1;
    bool bound_ = false;  // part of a stored table
};

class Index : public com::Object {
public:
    explicit Index(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool Primary() const { return primary_; }
    void SetPrimary(bool v) { primary_ = v; }
    bool Unique() const { return unique_ || primary_; }
    void SetUnique(bool v) { unique_ = v; }
    com::Ref<Field> CreateField(const std::string& name);
    dao::Fields& Fields() { return fields_; }

private:
    friend class TableDef;
    friend class TableDefs;
    std::string name_;
    bool primary_ = false;
    bool unique_ = false;
    dao::Fields fields_;
    bool bound_ = false;
};

class TableDef : public com::Object {
public:
    explicit TableDef(std::string name = {});
    ~TableDef() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    com::Ref<Field> CreateField(const std::string& name, int16_t type = dbText, int32_t size = 0);
    com::Ref<Index> CreateIndex(const std::string& name);
    dao::Fields& Fields() { return fields_; }
    com::Ref<Field> Fields(const std::string& name) { return fields_.Item(name); }
    dao::Indexes& Indexes() { return indexes_; }
    int32_t RecordCount() const;

private:
    friend class Fields;
    friend class Indexes;
    friend class TableDefs;
    void AddStoredField(Field& f);
    void AddStoredIndex(Index& i);
    void Load(const com::Ref<Connection>& conn);
    std::string name_;
    dao::Fields fields_;
    dao::Indexes indexes_;
    com::Ref<Connection> conn_;  // set once stored
};

class TableDefs : public Collection<TableDef> {
public:
    // Creates the table with its fields and indexes; 3010 when it exists.
    void Append(const com::Ref<TableDef>& table);
    void Delete(const std::string& name);
    // Re-reads the stored tables.
    void Refresh();

private:
    friend class Database;
    Connection* conn_ = nullptr;
    com::Ref<Connection> Conn() const;
};

// A relation between the key of a primary table and a field of a foreign
// table; the engine enforces it and cascades updates and deletes as its
// attributes say.
class Relation : public com::Object {
public:
    Relation(std::string name = {}, std::string table = {}, std::string foreignTable = {},
             int32_t attributes = 0);

    const std::string& Name() const { return name_; }
    const std::string& Table() const { return table_; }
    void SetTable(std::string t) { table_ = std::move(t); }
    const std::string& ForeignTable() const { return foreignTable_; }
    void SetForeignTable(std::string t) { foreignTable_ = std::move(t); }
    int32_t Attributes() const { return attributes_; }
    void SetAttributes(int32_t a) { attributes_ = a; }
    com::Ref<Field> CreateField(const std::string& name);
    dao::Fields& Fields() { return fields_; }

private:
    friend class Relations;
    std::string name_, table_, foreignTable_;
    int32_t attributes_;
    dao::Fields fields_;
};

class Relations : public Collection<Relation> {
public:
    // Fails when a field is missing (3265), the relation exists (3012) or
    // stored rows break it (3378); then nothing is changed.
    void Append(const com::Ref<Relation>& relation);
    void Delete(const std::string& name);
    void Refresh();

private:
    friend class Database;
    Connection* conn_ = nullptr;
};

// A named value of a parameter query.
class Parameter : public com::Object {
public:
    Parameter(std::string name, int16_t type) : name_(std::move(name)), type_(type) {}
    const std::string& Name() const { return name_; }
    int16_t Type() const { return type_; }
    const Value& GetValue() const { return value_; }
    void SetValue(const Value& v) { value_ = v; }

private:
    std::string name_;
    int16_t type_;
    Value value_;
};

class Parameters : public Collection<Parameter> {
    friend class QueryDef;
};

// A query with parameters: "PARAMETERS pKey Text; SELECT ... WHERE Key = pKey"
// or positional "?" marks (parameters "1", "2", ...).
class QueryDef : public com::Object {
public:
    QueryDef(com::Ref<Connection> conn, std::string name, const std::string& sql);

    const std::string& Name() const { return name_; }
    const std::string& SQL() const { return sql_; }
    void SetSQL(const std::string& sql);
    dao::Parameters& Parameters() { return params_; }
    com::Ref<Parameter> Parameters(const std::string& name) { return params_.Item(name); }
    com::Ref<Parameter> Parameters(int32_t index) { return params_.Item(index); }
    com::Ref<Recordset> OpenRecordset(int32_t type = dbOpenDefault, int32_t options = 0);
    void Execute(int32_t options = 0);
    int32_t RecordsAffected() const { return recordsAffected_; }

private:
    std::vector<Value> Values() const;
    com::Ref<Connection> conn_;
    std::string name_, sql_;
    dao::Parameters params_;
    int32_t recordsAffected_ = 0;
};

struct Bookmark {
    int64_t key = 0;
    bool operator==(const Bookmark&) const = default;
};

// Rows of a table (dbOpenTable: the live table, Index and Seek), of a query
// over one table (dbOpenDynaset: members fixed when it opens, each row read
// when visited, updatable) or copies of rows (dbOpenSnapshot, and any query
// over several tables or with grouping: read-only).
class Recordset : public com::Object {
public:
    ~Recordset() override;

    int32_t Type() const { return type_; }
    const std::string& Name() const { return source_; }
    bool Updatable() const;
    // BOF and EOF (a C macro takes that name): both true when empty.
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Rows in the recordset, not counting those it deleted.
    int32_t RecordCount();

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    void Close();
    int32_t EditMode() const { return editMode_; }

    dao::Fields& Fields() { return fields_; }
    com::Ref<Field> Fields(const std::string& name) const { return fields_.Item(name); }
    com::Ref<Field> Fields(int32_t index) const { return fields_.Item(index); }
    Value Collect(const std::string& name) const { return fields_.Item(name)->GetValue(); }
    void SetCollect(const std::string& name, const Value& v) { fields_.Item(name)->SetValue(v); }

    // Table recordsets: the index by name, and Seek with "=", ">=", ">",
    // "<=" or "<" on its leading fields.
    const std::string& Index() const { return index_; }
    void SetIndex(const std::string& name);
    void Seek(const std::string& comparison, std::initializer_list<Value> key);
    void Seek(const std::string& comparison, const std::vector<Value>& key);
    bool NoMatch() const { return noMatch_; }

    // Criteria are query expressions ("ID = 5"); on failure NoMatch is set
    // and the current row stays.
    void FindFirst(const std::string& criteria);
    void FindLast(const std::string& criteria);
    void FindNext(const std::string& criteria);
    void FindPrevious(const std::string& criteria);

    Bookmark GetBookmark() const;
    void SetBookmark(const Bookmark& b);
    // The row last added or changed through this recordset.
    Bookmark LastModified() const;

private:
    friend class Database;
    friend class QueryDef;
    friend class Field;
    Recordset(com::Ref<Connection> conn, const std::string& source, int32_t type,
              const std::vector<Value>& params);

    void OpenTable(const std::string& table);
    void OpenQuery(const std::string& sql, int32_t type, const std::vector<Value>& params);
    void SetupFields(void* stmt, const std::string& sql, const std::string& baseTable);
    void CopyRows(Stmt& rows, bool keyed);
    void EnsureKeys();
    bool LoadKey(int64_t key);
    bool LoadPos(int64_t pos);
    bool LandOn(int64_t pos);
    bool StepTo(int64_t from, int dir);  // first live row from `from` in direction dir
    void MoveToEnd(bool last);
    void CancelEdit();
    void RequireOpen() const;
    void RequireCurrent() const;
    void RequireUpdatable() const;
    void Refresh() const;
    const Value& CurrentValue(int32_t column) const;
    void SetFieldValue(int32_t column, const Value& v);
    void AppendFieldChunk(int32_t column, const Bytes& bytes);
    void Find(const std::string& criteria, bool forward, bool fromEnd);
    // `read`: now, to learn that the row is there; else when a value of it
    // is asked for (a row the caller has just found).
    void PositionOnKey(int64_t key, bool read = true);
    std::string KeyOrder() const;

    com::Ref<Connection> conn_;
    std::string source_;
    int32_t type_ = dbOpenDynaset;
    dao::Fields fields_;
    // Per field: the base table's column behind it (or none) and the type
    // its values are stored as; shared by recordsets of the same statement.
    std::shared_ptr<const FieldLayout> layout_;
    size_t columns_ = 0;    // of layout_, those that are fields
    std::string table_;     // base table, empty when read-only
    std::string rowAlias_;  // how the query names the base table
    std::string rowSql_;    // reads one row by rowid
    std::string fromSql_;   // FROM clause, for Find
    std::vector<Value> params_;
    std::vector<int64_t> keys_;
    bool keysBuilt_ = false;
    std::vector<std::vector<Value>> rows_;  // snapshot rows
    bool copies_ = false;                   // rows_ holds the rows
    int64_t pos_ = -1;
    int64_t curKey_ = 0;
    bool hasCurrent_ = false;
    bool curDeleted_ = false;
    mutable std::vector<Value> cur_;
    mutable int64_t curStamp_ = -1;
    mutable bool curGone_ = false;
    bool bof_ = true, eof_ = true;
    bool noMatch_ = false;
    bool closed_ = false;
    int32_t editMode_ = dbEditNone;
    std::vector<std::optional<Value>> pending_;
    std::vector<bool> chunked_;
    std::optional<int64_t> lastModified_;
    int64_t deletedCount_ = 0;
    std::string index_;
    std::vector<std::string> indexColumns_;
};

// What a reader compares to learn whether a document changed since it last
// looked: row changes made through this connection, which connection, commits
// of others, and rollbacks (which undo changes without counting them).
struct ChangeMark {
    int64_t own = -1, others = -1, rollbacks = -1;
    bool operator==(const ChangeMark&) const = default;
};

class Database : public com::Object {
public:
    ~Database() override;

    const std::string& Name() const;
    void Close();
    // For a working copy that is saved elsewhere: commits go to a log beside
    // the file and cost no disk sync; the log is folded back when the last
    // connection closes, or when a writer next opens the file after a crash.
    // A power cut may lose the last commits, never the file's consistency.
    void UseCommitLog();

    dao::TableDefs& TableDefs();
    com::Ref<TableDef> TableDefs(const std::string& name) { return TableDefs().Item(name); }
    com::Ref<TableDef> CreateTableDef(const std::string& name = {});
    dao::Relations& Relations();
    com::Ref<Relation> CreateRelation(const std::string& name = {}, const std::string& table = {},
                                      const std::string& foreignTable = {}, int32_t attributes = 0);

    // A table's name or a query. Values bound to the query's "?" marks.
    com::Ref<Recordset> OpenRecordset(const std::string& source, int32_t type = dbOpenDefault,
                                      int32_t options = 0);
    com::Ref<Recordset> OpenRecordset(const std::string& source, const std::vector<Value>& params,
                                      int32_t type = dbOpenDefault);
    com::Ref<QueryDef> CreateQueryDef(const std::string& name = {}, const std::string& sql = {});

    // An action query (DELETE, UPDATE, INSERT, DDL); any failure raises.
    void Execute(const std::string& sql, int32_t options = 0);
    void Execute(const std::string& sql, const std::vector<Value>& params, int32_t options = 0);
    int32_t RecordsAffected() const { return recordsAffected_; }
    // Whether a query yields a row: one prepared statement, no recordset.
    bool HasRow(const std::string& sql, const std::vector<Value>& params);
    // Equal marks: nothing in the file changed between them.
    ChangeMark Changes() const;

    void BeginTrans();
    void CommitTrans();
    void Rollback();

private:
    friend class Workspace;
    friend class DBEngine;
    friend class Inserter;
    explicit Database(com::Ref<Connection> conn);
    com::Ref<Connection> conn_;
    Workspace* workspace_ = nullptr;  // that lists it while both live
    dao::TableDefs tableDefs_;
    dao::Relations relations_;
    int32_t recordsAffected_ = 0;
};

// Rows added to one table through one prepared statement, for many rows of
// the same fields: each value stored as the field's column stores it, as
// AddNew and Update store it. A missing table raises 3078, a missing field
// 3265.
class Inserter : public com::Object {
public:
    // Rows Add keeps before they go in as one statement.
    static constexpr size_t kBatchRows = 64;

    Inserter(Database& db, const std::string& table, const std::vector<std::string>& fields);
    // Writes the rows still kept; a failure then is passed over (Flush first
    // to see it).
    ~Inserter() override;

    // Values in the order of the fields; the new row's key. Rows kept by Add
    // go in first.
    int64_t Insert(const std::vector<Value>& values);
    // The row is kept and goes in with its batch, in the order added: when
    // the batch is full or at Flush. A batch that fails writes none of its
    // rows.
    void Add(const std::vector<Value>& values);
    void Flush();

private:
    std::string BatchSql(size_t rows) const;

    com::Ref<Connection> conn_;
    std::string table_;
    std::vector<std::string> fields_;
    std::string sql_;
    std::vector<int16_t> types_;
    std::string fullBatchSql_;
    std::vector<Value> kept_;  // stored values of the rows Add keeps
};

class Workspace : public com::Object {
public:
    Workspace(std::string name, std::string user);
    ~Workspace() override;

    const std::string& Name() const { return name_; }
    const std::string& UserName() const { return user_; }
    // Fails with 3204 when the file exists. The locale is accepted and not
    // needed: text is UTF-8 and compares without regard to case.
    com::Ref<Database> CreateDatabase(const std::string& path, const std::string& locale = {},
                                      int32_t options = 0);
    // The connect string (";pwd=...") is accepted and checked nowhere:
    // document files carry no password.
    com::Ref<Database> OpenDatabase(const std::string& path, bool exclusive = false,
                                    bool readOnly = false, const std::string& connect = {});
    void Close();

    void BeginTrans();
    void CommitTrans();
    void Rollback();

private:
    friend class Database;
    friend class DBEngine;
    std::string name_, user_;
    std::vector<Database*> open_;  // the databases opened here and not yet released
};

class DBEngine {
public:
    static com::Ref<Workspace> CreateWorkspace(const std::string& name, const std::string& user,
                                               const std::string& password,
                                               int32_t type = dbUseJet);
    static com::Ref<Database> OpenDatabase(const std::string& path, bool exclusive = false,
                                           bool readOnly = false, const std::string& connect = {});
    // Writes a compacted copy of source to a new file beside target and
    // renames it over target, so a failure leaves target as it was.
    static void CompactDatabase(const std::string& source, const std::string& target,
                                const std::string& locale = {}, int32_t options = 0,
                                const std::string& sourceConnect = {});
    // Copies the database as the engine reads it (committed changes still in
    // a journal included) to target, a file on its own; fails with 3204 when
    // target exists and never replaces it. A failure leaves no target.
    static void CopyDatabase(const std::string& source, const std::string& target);
    // Reads every page of the file and raises 3043 when one is damaged or
    // the file is no database, so that nothing is taken from a file that
    // would load only in part.
    static void CheckDatabase(const std::string& path);
    // What that check finds wrong with the file, "" for nothing; raises as
    // an open does for a file it cannot read at all. `thorough` also holds
    // every index against its table's rows: several times slower, for a file
    // taken up once whose index would otherwise give wrong rows unseen.
    static std::string FindDamage(const std::string& path, bool thorough = false);
    // What of the commit log beside the file ("-wal") the engine will not
    // read although it was committed, "" for nothing: the engine reads a log
    // up to its first damaged frame and drops every commit after it unseen.
    // A log cut short in its last commit, as a crash leaves it, is whole.
    // A log, journal or shared index that is there but no regular file (a
    // FIFO, which would wait for ever) is damage too, and is never read.
    static std::string FindLogDamage(const std::string& path);
};

}  // namespace dao
