// Tables, fields, indexes and relations. Relations are enforced by triggers
// recorded in the catalog table, since SQLite cannot add a foreign key to a
// table that exists.
#include <algorithm>

#include "Connection.h"

namespace dao {

namespace {
const char* const kTableDefs = "DAO.TableDefs";
const char* const kFields = "DAO.Fields";
const char* const kIndexes = "DAO.Indexes";
const char* const kRelations = "DAO.Relations";

// Relations::Append lets these types be paired with one another, so a Long key can be referred to
// by an Integer field.
bool IsWholeNumber(int16_t t) {
    return t == dbLong || t == dbInteger || t == dbByte;
}

std::string TriggerName(const std::string& relation, const char* suffix) {
    return QuoteId(RelationTriggerName(relation, suffix));
}

// Drops every trigger of the relation.
void DropTriggers(Connection& c, const std::string& relation, const char* source) {
    // Each suffix that Relations::Append uses must be in one of these two lists, or its trigger
    // would outlive the relation. IF EXISTS lets the drop go on when a trigger is absent.
    for (const auto* kinds : {&kPrimaryTableTriggers, &kForeignTableTriggers})
        for (const char* s : *kinds)
            c.Exec("DROP TRIGGER IF EXISTS " + TriggerName(relation, s), source);
}
}  // namespace

// ---- collections ----

template <class T>
com::Ref<T> Collection<T>::Find(const std::string& name) const {
    // The fields of an open recordset share a name map with their layout, which avoids comparing
    // names one by one. The map can name a column that the collection has dropped, such as a
    // snapshot's rowid, and the Count() check hides it.
    if (byName_) {
        auto it = byName_->positions.find(name);
        if (it == byName_->positions.end() || it->second >= Count()) return com::Nothing;
        return items_[static_cast<size_t>(it->second)];
    }
    for (const auto& item : items_)
        if (SameName(item->Name(), name)) return item;
    return com::Nothing;
}

template <class T>
com::Ref<T> Collection<T>::Item(const std::string& name) const {
    if (auto item = Find(name)) return item;
    Raise(err::ItemNotFound, "DAO.Collection");
}

template <class T>
com::Ref<T> Collection<T>::Item(int32_t index) const {
    if (index < 0 || index >= Count()) Raise(err::ItemNotFound, "DAO.Collection");
    return items_[static_cast<size_t>(index)];
}

// The template bodies are in this source file, so other sources can link only against the types
// listed here. A new kind of collection needs its own line.
template class Collection<Field>;
template class Collection<Index>;
template class Collection<TableDef>;
template class Collection<Relation>;
template class Collection<Parameter>;

// On a stored table the column is added to the database first; if that raises, the collection is
// unchanged. On a table not yet stored the field just waits for TableDefs::Append.
void Fields::Append(const com::Ref<Field>& field) {
    if (!field || frozen_) Raise(err::OperationNotSupported, kFields);
    if (Find(field->Name())) Raise(err::FieldDefinedTwice, kFields);
    if (table_ && table_->conn_) table_->AddStoredField(*field);
    items_.push_back(field);
}

void Indexes::Append(const com::Ref<Index>& index) {
    if (!index) Raise(err::OperationNotSupported, kIndexes);
    // CreateStoredIndex relies on this check, since it uses the first column without testing for
    // one.
    if (index->Fields().Count() == 0) Raise(err::NoFieldDefined, kIndexes);
    if (Find(index->Name())) Raise(err::IndexExists, kIndexes);
    if (index->Primary())
        for (const auto& ix : items_)
            if (ix->Primary()) Raise(err::PrimaryKeyExists, kIndexes);
    if (table_ && table_->conn_) table_->AddStoredIndex(*index);
    items_.push_back(index);
}

// ---- fields and indexes ----

Field::Field(std::string name, int16_t type, int32_t size)
    : name_(std::move(name)), type_(type), size_(size) {}

Field::~Field() = default;

void Field::SetName(std::string name) {
    // A field of a stored table or an open recordset describes something that exists, so it cannot
    // be altered. Closing the recordset clears owner_ and allows it again.
    if (bound_ || owner_) Raise(err::OperationNotSupported, "DAO.Field");
    name_ = std::move(name);
}

void Field::SetType(int16_t type) {
    if (bound_ || owner_) Raise(err::OperationNotSupported, "DAO.Field");
    type_ = type;
}

void Field::SetAttributes(int32_t attributes) {
    if (bound_ || owner_) Raise(err::OperationNotSupported, "DAO.Field");
    attributes_ = attributes;
}

int32_t Field::Size() const {
    switch (type_) {
        case dbBoolean:
        case dbByte:
            return 1;
        case dbInteger:
            return 2;
        case dbLong:
        case dbSingle:
            return 4;
        case dbDouble:
            return 8;
        case dbText:
            // Text without a length reports 255. The raw size_ stays 0 and is what DeclaredType is
            // given.
            return size_ > 0 ? size_ : 255;
        default:
            return 0;
    }
}

com::Ref<Field> Index::CreateField(const std::string& name) {
    return com::New<Field>(name);
}

com::Ref<Field> Relation::CreateField(const std::string& name) {
    return com::New<Field>(name);
}

Relation::Relation(std::string name, std::string table, std::string foreignTable,
                   int32_t attributes)
    : name_(std::move(name)),
      table_(std::move(table)),
      foreignTable_(std::move(foreignTable)),
      attributes_(attributes) {}

// ---- table definitions ----

TableDef::TableDef(std::string name) : name_(std::move(name)) {
    // These plain back pointers let Append on either collection see whether the table is stored.
    // They hold no reference, so the table definition must outlive its use of the collections.
    fields_.table_ = this;
    indexes_.table_ = this;
}

TableDef::~TableDef() = default;

void TableDef::SetName(std::string name) {
    if (conn_) Raise(err::OperationNotSupported, kTableDefs);
    name_ = std::move(name);
}

com::Ref<Field> TableDef::CreateField(const std::string& name, int16_t type, int32_t size) {
    DeclaredType(type, size);  // refuses a type it cannot store
    return com::New<Field>(name, type, size);
}

com::Ref<Index> TableDef::CreateIndex(const std::string& name) {
    return com::New<Index>(name);
}

// A definition that is not stored yet has no rows to count, so it gives 0 and not an error.
int32_t TableDef::RecordCount() const {
    if (!conn_) return 0;
    Stmt q(*conn_, "SELECT count(*) FROM " + QuoteId(name_), kTableDefs);
    q.Step();
    return static_cast<int32_t>(q.Int64(0));
}

// Fills a newly made definition from the database. Items are put straight into the lists, and
// conn_ is set last, because Append on a connected definition would try to add the columns to the
// table again. Existing items are not cleared, so it is meant to run once per object.
void TableDef::Load(const com::Ref<Connection>& conn) {
    const TableInfo& t = conn->RequireTable(name_, kTableDefs);
    name_ = t.name;
    for (const auto& c : t.columns) {
        auto f = com::New<Field>(c.name, c.type, c.size);
        if (c.autoNumber) f->attributes_ = dbAutoIncrField;
        f->bound_ = true;
        fields_.items_.push_back(f);
    }
    for (const auto& info : conn->Indexes(name_)) {
        auto ix = com::New<Index>(info.name);
        ix->primary_ = info.primary;
        ix->unique_ = info.unique;
        // These fields carry just a name; the type has to be looked up among the table's own
        // fields.
        for (const auto& c : info.columns) ix->fields_.items_.push_back(com::New<Field>(c));
        ix->bound_ = true;
        indexes_.items_.push_back(ix);
    }
    conn_ = conn;
}

void TableDef::AddStoredField(Field& f) {
    const TableInfo& t = conn_->RequireTable(name_, kFields);
    if (t.Column(f.Name())) Raise(err::FieldDefinedTwice, kFields);
    // A stored table cannot take a new key column.
    if (f.Attributes() & dbAutoIncrField) Raise(err::OperationNotSupported, kFields);
    conn_->Exec("ALTER TABLE " + QuoteId(t.name) + " ADD COLUMN " + QuoteId(f.Name()) + " " +
                    DeclaredType(f.Type(), f.size_),
                kFields);
    // Must follow the ALTER, so that later lookups learn of the new column.
    conn_->SchemaChanged();
    f.bound_ = true;
}

namespace {

// Creates one index of a stored table; the primary index on the integer key
// only needs its name in the catalog.
void CreateStoredIndex(Connection& c, const TableInfo& t, const Index& ix, Fields& indexFields) {
    // Names are resolved against the table first, so an unknown field raises before anything is
    // created, and the SQL uses the stored spelling.
    std::vector<std::string> cols;
    for (const auto& f : indexFields) {
        const ColumnInfo* col = t.Column(f->Name());
        if (!col) Raise(err::ItemNotFound, kIndexes);
        cols.push_back(col->name);
    }
    // An INTEGER PRIMARY KEY column is SQLite's rowid and is unique already, so a unique index on
    // it alone would only repeat what the table provides.
    bool onRowid =
        cols.size() == 1 && t.rowidColumn >= 0 && SameName(cols[0], t.columns[t.rowidColumn].name);
    if (!(onRowid && ix.Unique())) {
        // SQLite keeps index names in one space for the whole database. The table name in front
        // lets two tables each have an index of the same name: "Orders.ByDate" beside
        // "Bills.ByDate".
        std::string sql = std::string("CREATE ") + (ix.Unique() ? "UNIQUE " : "") + "INDEX " +
                          QuoteId(t.name + "." + ix.Name()) + " ON " + QuoteId(t.name) + "(";
        for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + QuoteId(cols[i]);
        c.Exec(sql + ")", kIndexes);
    }
    // SQLite's own index has no mark for the primary one, so the catalog records which it is.
    if (ix.Primary()) {
        Stmt ins(c,
                 std::string("INSERT INTO ") + kCatalog +
                     "(kind, name, tbl, field) VALUES ('primary', ?1, ?2, ?3)",
                 kIndexes);
        ins.BindAll({Value(ix.Name()), Value(t.name), Value(cols[0])});
        ins.Step();
    }
}

}  // namespace

void TableDef::AddStoredIndex(Index& ix) {
    const TableInfo& t = conn_->RequireTable(name_, kIndexes);
    // Checked against the database and not just the collection, since the index may have been made
    // through another object.
    for (const auto& existing : conn_->Indexes(name_)) {
        if (SameName(existing.name, ix.Name())) Raise(err::IndexExists, kIndexes);
        if (existing.primary && ix.Primary()) Raise(err::PrimaryKeyExists, kIndexes);
    }
    conn_->EnsureCatalog();
    // The index and its catalog row belong together, so the savepoint is released only once both
    // are written.
    Connection::Savepoint sp(*conn_, kIndexes);
    CreateStoredIndex(*conn_, t, ix, ix.Fields());
    sp.Release();
    conn_->SchemaChanged();
    ix.bound_ = true;
}

// ---- the tables of a database ----

com::Ref<Connection> TableDefs::Conn() const {
    if (!conn_ || !conn_->IsOpen()) Raise(err::ObjectInvalid, kTableDefs);
    return com::Ref<Connection>(conn_);
}

// Makes new objects for the tables. A definition that a caller still holds from before stays
// usable but is no longer the one in the collection.
void TableDefs::Refresh() {
    auto conn = Conn();
    items_.clear();
    for (const auto& name : conn->TableNames()) {
        auto td = com::New<TableDef>(name);
        td->Load(conn);
        items_.push_back(td);
    }
}

// Turns a definition built in memory into a stored table with its indexes. The definition is
// marked as stored only after the savepoint is released, so after a failure it is still unattached
// and can be appended again.
void TableDefs::Append(const com::Ref<TableDef>& td) {
    auto conn = Conn();
    if (!td || td->conn_) Raise(err::OperationNotSupported, kTableDefs);
    if (td->Name().empty()) Raise(err::NoFieldDefined, kTableDefs);
    if (conn->Table(td->Name())) Raise(err::TableExists, kTableDefs, td->Name());
    if (td->Fields().Count() == 0) Raise(err::NoFieldDefined, kTableDefs);

    // The integer key: the first AutoNumber Long field, else a Long field
    // that alone makes the primary index.
    com::Ref<Field> key;
    // The key has to be chosen before the table is created, because SQLite cannot turn a column
    // into the rowid afterwards. An AutoNumber Long wins over the primary index: with ID as
    // AutoNumber and a primary index on Code, ID becomes the key.
    for (const auto& f : td->Fields())
        if (!key && f->Type() == dbLong && (f->Attributes() & dbAutoIncrField)) key = f;
    if (!key)
        for (const auto& ix : td->Indexes())
            if (ix->Primary() && ix->Fields().Count() == 1)
                if (auto f = td->Fields().Find(ix->Fields()(0)->Name()); f && f->Type() == dbLong)
                    key = f;

    std::string sql = "CREATE TABLE " + QuoteId(td->Name()) + " (";
    bool first = true;
    for (const auto& f : td->Fields()) {
        sql += (first ? "" : ", ") + QuoteId(f->Name()) + " ";
        first = false;
        // Compares object identity, not names. When no key was chosen, no field matches and SQLite
        // keeps a hidden rowid.
        if (key.Is(f.Get()))
            sql += (f->Attributes() & dbAutoIncrField) ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                       : "INTEGER PRIMARY KEY";
        else
            sql += DeclaredType(f->Type(), f->size_);
    }
    sql += ")";

    conn->EnsureCatalog();
    Connection::Savepoint sp(*conn, kTableDefs);
    conn->Exec(sql, kTableDefs);
    // Needed here so that RequireTable sees the new table, and again below once the indexes exist.
    conn->SchemaChanged();
    const TableInfo& t = conn->RequireTable(td->Name(), kTableDefs);
    for (const auto& ix : td->Indexes()) CreateStoredIndex(*conn, t, *ix, ix->Fields());
    sp.Release();
    conn->SchemaChanged();

    td->conn_ = conn;
    for (const auto& f : td->Fields()) f->bound_ = true;
    for (const auto& ix : td->Indexes()) ix->bound_ = true;
    items_.push_back(td);
}

// Removes the table together with the relations it takes part in, on either side. Triggers on the
// other table would otherwise go on referring to a table that is gone.
void TableDefs::Delete(const std::string& name) {
    auto conn = Conn();
    conn->EnsureCatalog();
    const TableInfo& t = conn->RequireTable(name, kTableDefs);
    // A copy, because the name is still needed after the schema has changed.
    std::string stored = t.name;
    std::vector<std::string> relations;
    {
        // The names are collected in a block of their own, so the read is finished before triggers
        // and tables are dropped.
        Stmt q(*conn, std::string("SELECT name FROM ") + kCatalog +
                          " WHERE kind = 'relation' AND (tbl = ?1 OR ftbl = ?1)");
        q.Bind(1, Value(stored));
        while (q.Step()) relations.push_back(q.Text(0));
    }
    Connection::Savepoint sp(*conn, kTableDefs);
    for (const auto& r : relations) DropTriggers(*conn, r, kTableDefs);
    Stmt del(*conn, std::string("DELETE FROM ") + kCatalog +
                        " WHERE tbl = ?1 OR (kind = 'relation' AND ftbl = ?1)");
    del.Bind(1, Value(stored));
    del.Step();
    conn->Exec("DROP TABLE " + QuoteId(stored), kTableDefs);
    sp.Release();
    conn->SchemaChanged();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const auto& td) { return SameName(td->Name(), stored); }),
                 items_.end());
}

// ---- relations ----

void Relations::Refresh() {
    if (!conn_ || !conn_->IsOpen()) Raise(err::ObjectInvalid, kRelations);
    items_.clear();
    // A database without the catalog has no recorded relations, so the collection is simply empty.
    if (!conn_->Table(kCatalog)) return;
    Stmt q(*conn_, std::string("SELECT name, tbl, ftbl, field, ffield, attributes FROM ") +
                       kCatalog + " WHERE kind = 'relation' ORDER BY rowid");
    while (q.Step()) {
        auto r =
            com::New<Relation>(q.Text(0), q.Text(1), q.Text(2), static_cast<int32_t>(q.Int64(5)));
        auto f = com::New<Field>(q.Text(3));
        f->SetForeignName(q.Text(4));
        // A relation's fields belong to no table, so this Append only checks the name and adds the
        // field to the list.
        r->fields_.Append(f);
        items_.push_back(r);
    }
}

// Checks the relation against the tables and the rows they hold, then writes its rules as four
// triggers and records it in the catalog. The triggers and the catalog row share one savepoint.
void Relations::Append(const com::Ref<Relation>& r) {
    if (!conn_ || !conn_->IsOpen()) Raise(err::ObjectInvalid, kRelations);
    Connection& c = *conn_;
    if (!r || r->Name().empty()) Raise(err::OperationNotSupported, kRelations);
    // Reads the catalog again, so that a relation made through another object also counts as a
    // duplicate.
    Refresh();
    if (Find(r->Name())) Raise(err::ObjectExists, kRelations, r->Name());
    const TableInfo* p = c.Table(r->Table());
    const TableInfo* f = c.Table(r->ForeignTable());
    if (!p || !f) Raise(err::ItemNotFound, kRelations);
    if (r->Fields().Count() == 0) Raise(err::RelationNoFields, kRelations);
    if (r->Fields().Count() > 1) Raise(err::OperationNotSupported, kRelations);
    auto field = r->Fields()(0);
    const ColumnInfo* pk = p->Column(field->Name());
    const ColumnInfo* fk = f->Column(field->ForeignName());
    if (!pk || !fk) Raise(err::ItemNotFound, kRelations);
    if (pk->type != fk->type && !(IsWholeNumber(pk->type) && IsWholeNumber(fk->type)))
        Raise(err::RelationFieldsMismatch, kRelations);
    // A foreign value must point to one row at most. The rowid column guarantees that by itself;
    // any other column needs a unique index on it alone, since one over two columns still allows
    // repeats in each.
    bool unique = pk->rowidAlias;
    for (const auto& ix : c.Indexes(p->name))
        if (ix.unique && ix.columns.size() == 1 && SameName(ix.columns[0], pk->name)) unique = true;
    if (!unique) Raise(err::NoUniqueIndex, kRelations);

    const std::string P = QuoteId(p->name), F = QuoteId(f->name);
    const std::string PK = QuoteId(pk->name), FK = QuoteId(fk->name);
    {
        // Triggers do not look at rows already there, so these are tested now. A foreign value of
        // 7 with no row 7 in the primary table is refused; null refers to nothing and passes.
        Stmt broken(c,
                    "SELECT 1 FROM " + F + " WHERE " + FK +
                        " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + P + " WHERE " + P + "." +
                        PK + " = " + F + "." + FK + ") LIMIT 1",
                    kRelations);
        if (broken.Step()) Raise(err::RelationBrokenByData, kRelations, f->name);
    }
    const std::string& name = r->Name();
    // A trigger can report only text, so the error number and table name are packed into the
    // message as zdao:number:table. ABORT undoes the statement that fired the trigger.
    auto raise = [](int32_t number, const std::string& table) {
        return "SELECT RAISE(ABORT, " + QuoteText("zdao:" + std::to_string(number) + ":" + table) +
               ")";
    };
    std::vector<std::string> sql;
    // Without cascade the check runs before the delete and stops it while foreign rows exist. With
    // cascade those rows are deleted after the primary row.
    if (r->Attributes() & dbRelationDeleteCascade)
        sql.push_back("CREATE TRIGGER " + TriggerName(name, "del") + " AFTER DELETE ON " + P +
                      " BEGIN DELETE FROM " + F + " WHERE " + FK + " = OLD." + PK + "; END");
    else
        sql.push_back("CREATE TRIGGER " + TriggerName(name, "del") + " BEFORE DELETE ON " + P +
                      " WHEN EXISTS (SELECT 1 FROM " + F + " WHERE " + FK + " = OLD." + PK +
                      ") BEGIN " + raise(err::RelatedRecordsExist, f->name) + "; END");
    // The cascade must run after the update. It changes the foreign field, which fires the "fupd"
    // trigger, and that trigger demands that the new key already exists in the primary table.
    if (r->Attributes() & dbRelationUpdateCascade)
        sql.push_back("CREATE TRIGGER " + TriggerName(name, "upd") + " AFTER UPDATE OF " + PK +
                      " ON " + P + " WHEN OLD." + PK + " IS NOT NEW." + PK + " BEGIN UPDATE " + F +
                      " SET " + FK + " = NEW." + PK + " WHERE " + FK + " = OLD." + PK + "; END");
    else
        sql.push_back("CREATE TRIGGER " + TriggerName(name, "upd") + " BEFORE UPDATE OF " + PK +
                      " ON " + P + " WHEN OLD." + PK + " IS NOT NEW." + PK +
                      " AND EXISTS (SELECT 1 FROM " + F + " WHERE " + FK + " = OLD." + PK +
                      ") BEGIN " + raise(err::RelatedRecordsExist, f->name) + "; END");
    // The same test serves inserts and changes of the foreign field. Null is let through, so a row
    // may stay without a related one.
    std::string missing = " WHEN NEW." + FK + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + P +
                          " WHERE " + PK + " = NEW." + FK + ") BEGIN " +
                          raise(err::RelatedRecordRequired, p->name) + "; END";
    sql.push_back("CREATE TRIGGER " + TriggerName(name, "ins") + " BEFORE INSERT ON " + F +
                  missing);
    sql.push_back("CREATE TRIGGER " + TriggerName(name, "fupd") + " BEFORE UPDATE OF " + FK +
                  " ON " + F + missing);

    c.EnsureCatalog();
    Connection::Savepoint sp(c, kRelations);
    for (const auto& s : sql) c.Exec(s, kRelations);
    Stmt ins(c,
             std::string("INSERT INTO ") + kCatalog +
                 "(kind, name, tbl, ftbl, field, ffield, attributes) VALUES ('relation', ?1, ?2, "
                 "?3, ?4, ?5, ?6)",
             kRelations);
    // Table and field names are stored in the database's own spelling and not as the caller typed
    // them; the relation keeps the caller's name.
    ins.BindAll({Value(name), Value(p->name), Value(f->name), Value(pk->name), Value(fk->name),
                 Value(r->Attributes())});
    ins.Step();
    sp.Release();
    items_.push_back(r);
}

// Ends the enforcement and leaves the rows of both tables as they are. An unknown name raises at
// Item, before anything is touched.
void Relations::Delete(const std::string& name) {
    Refresh();
    auto r = Item(name);
    Connection& c = *conn_;
    Connection::Savepoint sp(c, kRelations);
    DropTriggers(c, r->Name(), kRelations);
    Stmt del(c, std::string("DELETE FROM ") + kCatalog + " WHERE kind = 'relation' AND name = ?1");
    // Uses the name as read from the catalog, since this comparison is exact while the lookup by
    // name may not be.
    del.Bind(1, Value(r->Name()));
    del.Step();
    sp.Release();
    Refresh();
}

}  // namespace dao
