// Recordsets. A dynaset fixes its membership when it opens (the rowids of its
// base table, in the query's order, ties and unordered queries by rowid) and
// reads a row when it is visited, so rows deleted meanwhile are passed over.
// A table recordset reads the live table and builds its keys only when it is
// walked; Seek goes straight to the row. A snapshot holds copies of its rows.
#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "Connection.h"
#include "Sql.h"

namespace dao {

namespace {
const char* const kSource = "DAO.Recordset";
constexpr int64_t kTomb = INT64_MIN;  // a key this recordset deleted
// EnsureKeys turns this marker into a real position by looking for curKey_ in the keys. It differs
// from -1, which is the position before the first row.
constexpr int64_t kDetached = -2;     // table recordset on a row, keys not built

// The fields of recordsets gone that nothing else held, by layout, for the
// next recordset of the same statement: a table of many columns is not made
// field by field every time it opens. Each entry holds its layout, so no
// other layout can take its place while fields wait for it.
class FieldPool {
public:
    // A set is moved out, so it serves one recordset at a time. An empty result means that none is
    // waiting, and SetupFields then makes the fields itself.
    std::vector<com::Ref<Field>> Take(const std::shared_ptr<const FieldLayout>& layout) {
        auto it = free_.find(layout.get());
        if (it == free_.end() || it->second.sets.empty()) return {};
        std::vector<com::Ref<Field>> fields = std::move(it->second.sets.back());
        it->second.sets.pop_back();
        return fields;
    }
    void Keep(const std::shared_ptr<const FieldLayout>& layout,
              std::vector<com::Ref<Field>> fields) {
        // A 65th layout empties the pool instead of choosing an entry to drop. Later opens then
        // make their fields again, so nothing but time is lost.
        if (free_.size() >= kLayouts && !free_.count(layout.get())) free_.clear();
        Entry& e = free_[layout.get()];
        if (e.sets.size() >= kSetsPerLayout) return;
        e.layout = layout;
        e.sets.push_back(std::move(fields));
    }

private:
    // Together the limits allow at most 64 * 4 = 256 waiting sets per thread.
    static constexpr size_t kLayouts = 64, kSetsPerLayout = 4;
    struct Entry {
        std::shared_ptr<const FieldLayout> layout;
        std::vector<std::vector<com::Ref<Field>>> sets;
    };
    std::unordered_map<const FieldLayout*, Entry> free_;
};

// Each thread has its own pool, so Take and Keep need no lock and a field kept by one thread is
// not handed to another.
FieldPool& Pool() {
    thread_local FieldPool pool;
    return pool;
}

// The insert of an added row that sets the marked fields.
std::string InsertText(const FieldLayout& layout, const std::string& table,
                       const std::vector<bool>& set) {
    // Placeholders are numbered by the marked fields, not by column position: with the second and
    // fourth of four fields marked, the text has two columns and VALUES (?1, ?2). Update must
    // therefore bind its set values in column order without gaps.
    std::string columns, marks;
    int n = 0;
    for (size_t i = 0; i < set.size(); ++i) {
        if (!set[i]) continue;
        columns += (n ? ", " : "") + QuoteId(layout.columns[i].base);
        marks += (n ? ", ?" : "?") + std::to_string(n + 1);
        ++n;
    }
    // SQLite does not accept an empty column list, so a row added with no field set needs this
    // form.
    if (n == 0) return "INSERT INTO " + QuoteId(table) + " DEFAULT VALUES";
    return "INSERT INTO " + QuoteId(table) + " (" + columns + ") VALUES (" + marks + ")";
}
}  // namespace

Recordset::Recordset(com::Ref<Connection> conn, const std::string& source, int32_t type,
                     const std::vector<Value>& params)
    : conn_(std::move(conn)), source_(source) {
    // Append refuses a frozen collection, so callers cannot add fields to a recordset. SetupFields
    // gets round this by filling items_ directly.
    fields_.frozen_ = true;
    std::string name = source;
    // The brackets come off for the table lookup and the query note: "[Orders]" is looked up as
    // "Orders". OpenQuery below still gets the source as it was passed.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    const TableInfo* table = conn_->KnownQueryText(name) ? nullptr : conn_->Table(name);
    if (table) {
        // A table opened without a type becomes a table recordset, while query text opened without
        // a type becomes a dynaset. Any other type on a table goes through a SELECT of the whole
        // table.
        if (type == dbOpenDefault || type == dbOpenTable)
            OpenTable(table->name);
        else
            OpenQuery("SELECT * FROM [" + table->name + "]", type, params);
        return;
    }
    // One word that names no table: a missing table, not a malformed query.
    bool word = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    });
    if (word) Raise(err::InputTableNotFound, kSource, name);
    // Noted text skips the table lookup the next time it is opened. A single word has been raised
    // on before this point, so it is not noted and is looked up again at each open.
    conn_->NoteQueryText(name);
    if (type == dbOpenTable) Raise(err::OperationNotSupported, kSource);
    OpenQuery(source, type == dbOpenDefault ? dbOpenDynaset : type, params);
}

// Fields held by callers may outlive the recordset, so their back pointers are cleared first;
// using such a field then raises instead of reaching a dead object. The set goes to the pool whole
// or not at all: one field that is held elsewhere or has changed keeps back the rest.
Recordset::~Recordset() {
    for (const auto& f : fields_) f->owner_ = nullptr;
    // Only fields no one else holds, as the layout made them: a closed
    // recordset's fields may have been renamed.
    if (!layout_ || fields_.items_.size() != layout_->columns.size()) return;
    for (size_t i = 0; i < fields_.items_.size(); ++i) {
        const Field& f = *fields_.items_[i];
        const FieldLayout::Column& c = layout_->columns[i];
        if (f.RefCount() != 1 || f.name_ != c.name || f.type_ != c.type || f.size_ != c.size ||
            f.attributes_ != (c.autoNumber ? dbAutoIncrField : 0) || !f.foreignName_.empty())
            return;
    }
    Pool().Keep(layout_, std::move(fields_.items_));
}

// Takes the columns from the prepared statement, which need not have been stepped. Fields come
// from the pool when a set of this layout is waiting; otherwise they are made one by one. Either
// way they end up owned by this recordset and cur_ has one slot per column.
void Recordset::SetupFields(void* raw, const std::string& sql, const std::string& baseTable) {
    layout_ = conn_->Layout(static_cast<sqlite3_stmt*>(raw), sql, baseTable);
    columns_ = layout_->columns.size();
    fields_.byName_ = layout_->byName;
    std::vector<com::Ref<Field>> kept = Pool().Take(layout_);
    // Pooled fields already have the right column_, because they wait in column order under the
    // same layout. Only the owner has to be set again.
    if (kept.size() == columns_) {
        for (auto& f : kept) f->owner_ = this;
        fields_.items_ = std::move(kept);
        cur_.assign(columns_, Value());
        return;
    }
    fields_.items_.reserve(columns_);
    for (size_t i = 0; i < columns_; ++i) {
        const FieldLayout::Column& c = layout_->columns[i];
        auto f = com::New<Field>(c.name, c.type, c.size);
        if (c.autoNumber) f->attributes_ = dbAutoIncrField;
        f->owner_ = this;
        f->column_ = static_cast<int32_t>(i);
        fields_.items_.push_back(std::move(f));
    }
    cur_.assign(columns_, Value());
}

// Opens without reading the keys, so the cost does not grow with the table. The first row's rowid
// is enough to become current, and its values are read when asked for.
void Recordset::OpenTable(const std::string& table) {
    type_ = dbOpenTable;
    table_ = table;
    rowAlias_ = QuoteId(table);
    fromSql_ = rowAlias_;
    // There are no query parameters here, so the key is ?1. That agrees with LoadKey and Refresh,
    // which bind the key at params_.size() + 1.
    rowSql_ = "SELECT * FROM " + rowAlias_ + " WHERE rowid = ?1";
    {
        Stmt s(*conn_, rowSql_, kSource);
        SetupFields(s.Raw(), rowSql_, table_);
    }
    Stmt first(*conn_, "SELECT rowid FROM " + rowAlias_ + " ORDER BY rowid LIMIT 1", kSource);
    if (first.Step()) PositionOnKey(first.Int64(0), false);
}

// Sorts the query into three cases. With one keyed base table, a dynaset stores rowids and a
// snapshot stores rows with their rowids; any other SELECT is stored as plain rows. What is left
// empty decides what works later: no table_ means read-only, and no rowAlias_ means that Find is
// refused.
void Recordset::OpenQuery(const std::string& sql, int32_t type, const std::vector<Value>& params) {
    const Query q = conn_->Parsed(sql);
    if (q.kind != Query::Kind::Select) Raise(err::OperationNotSupported, kSource);
    // Surplus parameters are let through, but the loop below takes only as many as the query
    // names.
    if (params.size() < q.params.size()) Raise(err::TooFewParameters, kSource);
    // A parameter with a declared type is converted to its stored form once, here. The converted
    // values are kept because rowSql_ binds them again each time a row is read.
    for (size_t i = 0; i < q.params.size(); ++i)
        params_.push_back(q.paramTypes[i] ? ToStorage(params[i], q.paramTypes[i]) : params[i]);
    const int n = static_cast<int>(params_.size());
    type_ = type;
    const TableInfo* base = q.keyed ? conn_->Table(q.table) : nullptr;
    if (q.keyed && !base) Raise(err::InputTableNotFound, kSource, q.table);
    if (base) {
        rowAlias_ = QuoteId(q.alias);
        fromSql_ = q.from;
        std::string order =
            " ORDER BY " + (q.orderBy.empty() ? "" : q.orderBy + ", ") + rowAlias_ + ".rowid";
        std::string where = q.where.empty() ? "" : " WHERE " + q.where;
        // The key's placeholder follows the query's own: with two parameters it is ?3. The WHERE
        // clause is left out on purpose, so a row that stops matching after an edit can still be
        // read while its key is in the set.
        rowSql_ = "SELECT " + q.list + " FROM " + q.from + " WHERE " + rowAlias_ + ".rowid = ?" +
                  std::to_string(n + 1);
        if (type != dbOpenSnapshot) {
            table_ = base->name;
            {
                Stmt s(*conn_, rowSql_, kSource);
                SetupFields(s.Raw(), rowSql_, table_);
            }
            Stmt keys(*conn_, "SELECT " + rowAlias_ + ".rowid FROM " + q.from + where + order,
                      kSource);
            keys.BindAll(params_);
            while (keys.Step()) keys_.push_back(keys.Int64(0));
        } else {
            // Copies of the rows, each with its rowid so that Find works.
            Stmt rows(*conn_,
                      // Named apart: SQLite would name it after an integer key ("ID"),
                      // which made that field look duplicated.
                      "SELECT " + q.list + ", " + rowAlias_ + ".rowid AS zdao_rowid FROM " +
                          q.from + where + order,
                      kSource);
            CopyRows(rows, true);
        }
    } else {
        // Rows of several tables or grouped: copies, read-only.
        Stmt rows(*conn_, q.sql, kSource);
        CopyRows(rows, false);
    }
    // For a query this stays true from here on, so EnsureKeys returns at once and the membership
    // is not read again.
    keysBuilt_ = true;
    pos_ = -1;
    if (copies_) {
        if (StepTo(0, +1)) bof_ = eof_ = false;
    } else if (!keys_.empty()) {
        PositionOnKey(keys_.front(), false);
    }
}

// Reads the whole result into rows_, with keys_ running parallel to it: the same index gives a row
// and its key. table_ is not set on this path, which makes the recordset read-only.
void Recordset::CopyRows(Stmt& rows, bool keyed) {
    rows.BindAll(params_);
    SetupFields(rows.Raw(), rows.Sql(), {});
    if (keyed) {  // the last column is the rowid
        // The rowid column is hidden from callers, but layout_ still counts it. The name lookup in
        // Collection::Find allows for that with its Count() check, and the size check in the
        // destructor keeps these shortened sets out of the pool.
        fields_.items_.pop_back();
        --columns_;
        cur_.pop_back();
    }
    copies_ = true;
    int cols = static_cast<int>(columns_);
    while (rows.Step()) {
        std::vector<Value> row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) row.push_back(rows.Get(c, layout_->columns[c].storeType));
        // Without a rowid the key is the row's index (0, 1, 2 and so on), so bookmarks work on
        // such a result too.
        keys_.push_back(keyed ? rows.Int64(cols) : static_cast<int64_t>(rows_.size()));
        rows_.push_back(std::move(row));
    }
}

// ---- positions ----

std::string Recordset::KeyOrder() const {
    std::string order;
    for (const auto& c : indexColumns_) order += QuoteId(c) + ", ";
    return order + "rowid";
}

// Reads the keys of a table recordset in the order of the chosen index, when a walk or Find first
// needs them. Queries arrive with their keys built. The current position is then worked out again,
// since the old one meant nothing in the new list.
void Recordset::EnsureKeys() {
    if (keysBuilt_) return;
    Stmt q(*conn_, "SELECT rowid FROM " + rowAlias_ + " ORDER BY " + KeyOrder(), kSource);
    keys_.clear();
    while (q.Step()) keys_.push_back(q.Int64(0));
    keysBuilt_ = true;
    deletedCount_ = 0;
    if (pos_ == kDetached) {
        auto it = std::find(keys_.begin(), keys_.end(), curKey_);
        pos_ = it == keys_.end() ? -1 : it - keys_.begin();
    } else {
        // There was no row to look for: past the end maps to the new size, and anything else to
        // before the first row.
        pos_ = eof_ && !bof_ ? static_cast<int64_t>(keys_.size()) : -1;
    }
}

// Returns false when the row no longer exists and leaves cur_ as it was. On success it records the
// connection's stamp, by which Refresh later tells whether the values may be stale.
bool Recordset::LoadKey(int64_t key) {
    Stmt s(*conn_, rowSql_, kSource);
    s.BindAll(params_);
    s.BindKey(static_cast<int>(params_.size()) + 1, key);
    if (!s.Step()) return false;
    for (size_t i = 0; i < cur_.size(); ++i)
        cur_[i] = s.Get(static_cast<int>(i), layout_->columns[i].storeType);
    curStamp_ = conn_->Stamp();
    curGone_ = false;
    return true;
}

// A copied row comes from rows_ without touching the database. Otherwise the row is read now,
// which is how rows deleted since the keys were built are noticed.
bool Recordset::LoadPos(int64_t pos) {
    int64_t key = keys_[static_cast<size_t>(pos)];
    if (key == kTomb) return false;
    if (copies_) {
        cur_ = rows_[static_cast<size_t>(pos)];
        return true;
    }
    return LoadKey(key);
}

// The state changes only after the row has loaded, so a failed attempt leaves the current row in
// place. bof_ and eof_ are left to the caller.
bool Recordset::LandOn(int64_t p) {
    if (!LoadPos(p)) return false;
    pos_ = p;
    curKey_ = keys_[static_cast<size_t>(p)];
    hasCurrent_ = true;
    curDeleted_ = false;
    return true;
}

// Starts at from and passes over keys that cannot be loaded. A start outside the list, as from an
// empty recordset, simply returns false.
bool Recordset::StepTo(int64_t from, int dir) {
    for (int64_t p = from; p >= 0 && p < static_cast<int64_t>(keys_.size()); p += dir)
        if (LandOn(p)) return true;
    return false;
}

// Makes the row with this key current. With read false the row is not checked for existence; a
// missing one is noticed by the first Refresh.
void Recordset::PositionOnKey(int64_t key, bool read) {
    if (read && !LoadKey(key)) Raise(err::RecordDeleted, kSource);
    if (!read) {
        // Read when a value is asked for, which a recordset opened to add
        // rows never does.
        curStamp_ = -1;
        curGone_ = false;
    }
    curKey_ = key;
    hasCurrent_ = true;
    curDeleted_ = false;
    bof_ = eof_ = false;
    if (!keysBuilt_) {
        pos_ = kDetached;
        return;
    }
    // This search is linear in the number of keys, so many jumps in a large walked recordset cost
    // time.
    auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() && type_ == dbOpenTable) {
        keysBuilt_ = false;  // rows added since the keys were read
        pos_ = kDetached;
        return;
    }
    if (it == keys_.end()) Raise(err::InvalidBookmark, kSource);
    pos_ = it - keys_.begin();
}

void Recordset::RequireOpen() const {
    if (closed_ || !conn_ || !conn_->IsOpen()) Raise(err::ObjectInvalid, kSource);
}

// After a delete there is no current row until the next move, and curDeleted_ lets the error say
// why.
void Recordset::RequireCurrent() const {
    if (!hasCurrent_) Raise(curDeleted_ ? err::RecordDeleted : err::NoCurrentRecord, kSource);
}

void Recordset::RequireUpdatable() const {
    if (table_.empty()) Raise(err::ReadOnly, kSource);
}

bool Recordset::Updatable() const {
    return !closed_ && !table_.empty();
}

// pending_ and chunked_ have entries only while an edit is open, so they may be indexed only after
// editMode_ has been checked.
void Recordset::CancelEdit() {
    editMode_ = dbEditNone;
    pending_.clear();
    chunked_.clear();
}

// A move drops an unfinished edit without saving it. After Delete, pos_ still points at the
// deleted slot, so the step to pos_ + 1 lands on the row that followed it.
void Recordset::MoveNext() {
    RequireOpen();
    CancelEdit();
    if (eof_) Raise(err::NoCurrentRecord, kSource);
    EnsureKeys();
    if (StepTo(pos_ + 1, +1)) {
        bof_ = false;
        return;
    }
    // One past the last key, so that MovePrevious starts its search at the last row.
    pos_ = static_cast<int64_t>(keys_.size());
    eof_ = true;
    hasCurrent_ = curDeleted_ = false;
}

void Recordset::MovePrevious() {
    RequireOpen();
    CancelEdit();
    if (bof_) Raise(err::NoCurrentRecord, kSource);
    EnsureKeys();
    if (StepTo(pos_ - 1, -1)) {
        eof_ = false;
        return;
    }
    pos_ = -1;
    bof_ = true;
    hasCurrent_ = curDeleted_ = false;
}

void Recordset::MoveFirst() {
    MoveToEnd(false);
}

void Recordset::MoveLast() {
    MoveToEnd(true);
}

// With no row left to land on, both ends are flagged before the error is raised, so a caller that
// catches it finds the recordset marked as empty.
void Recordset::MoveToEnd(bool last) {
    RequireOpen();
    CancelEdit();
    EnsureKeys();
    if (last ? StepTo(static_cast<int64_t>(keys_.size()) - 1, -1) : StepTo(0, +1)) {
        bof_ = eof_ = false;
        return;
    }
    pos_ = -1;
    bof_ = eof_ = true;
    hasCurrent_ = curDeleted_ = false;
    Raise(err::NoCurrentRecord, kSource);
}

int32_t Recordset::RecordCount() {
    RequireOpen();
    if (type_ == dbOpenTable) {
        Stmt q(*conn_, "SELECT count(*) FROM " + rowAlias_, kSource);
        q.Step();
        return static_cast<int32_t>(q.Int64(0));
    }
    // Rows deleted through this recordset are taken off: 10 keys with 2 deleted give 8. Rows
    // deleted elsewhere keep their keys and still count.
    return static_cast<int32_t>(static_cast<int64_t>(keys_.size()) - deletedCount_);
}

// ---- values ----

void Recordset::Refresh() const {
    if (copies_ || curStamp_ == conn_->Stamp()) return;
    // Something was written since the row was read: read it again.
    Stmt s(*conn_, rowSql_, kSource);
    s.BindAll(params_);
    s.BindKey(static_cast<int>(params_.size()) + 1, curKey_);
    if (!s.Step()) {
        // The stamp is left old, so the next access looks for the row again.
        curGone_ = true;
        return;
    }
    for (size_t i = 0; i < cur_.size(); ++i)
        cur_[i] = s.Get(static_cast<int>(i), layout_->columns[i].storeType);
    curStamp_ = conn_->Stamp();
    curGone_ = false;
}

// A value set in the open edit wins over the stored one. While a row is being added, unset fields
// read as null and the current row is not consulted. The result is a reference into the
// recordset's own state, so copy it before moving or editing.
const Value& Recordset::CurrentValue(int32_t column) const {
    RequireOpen();
    static const Value null;
    size_t c = static_cast<size_t>(column);
    if (editMode_ != dbEditNone && pending_[c]) return *pending_[c];
    if (editMode_ == dbEditAdd) return null;
    RequireCurrent();
    Refresh();
    if (curGone_) Raise(err::RecordDeleted, kSource);
    return cur_[c];
}

// The value waits in pending_ in its stored form, and nothing reaches the database until Update. A
// column with an empty base name has no table column behind it to write to.
void Recordset::SetFieldValue(int32_t column, const Value& v) {
    RequireOpen();
    if (editMode_ == dbEditNone) Raise(err::UpdateWithoutEdit, kSource);
    size_t c = static_cast<size_t>(column);
    const auto& field = fields_.Item(column);
    // An AutoNumber is given once, when the row is added.
    if (layout_->columns[c].base.empty() ||
        (editMode_ == dbEditInProgress && (field->Attributes() & dbAutoIncrField)))
        Raise(err::FieldCannotBeUpdated, kSource, field->Name());
    pending_[c] = ToStorage(v, layout_->columns[c].storeType);
}

void Recordset::AppendFieldChunk(int32_t column, const Bytes& bytes) {
    RequireOpen();
    if (editMode_ == dbEditNone) Raise(err::UpdateWithoutEdit, kSource);
    size_t c = static_cast<size_t>(column);
    int16_t type = layout_->columns[c].storeType;
    if (type != dbLongBinary && type != dbMemo) Raise(err::InvalidFieldType, kSource);
    if (layout_->columns[c].base.empty())
        Raise(err::FieldCannotBeUpdated, kSource, fields_.Item(column)->Name());
    // The first chunk of an edit replaces the field's contents, and later ones are added to the
    // end. Chunks "ab" and "cd" over a stored "xyz" give "abcd".
    if (!chunked_[c] || !pending_[c] || pending_[c]->IsNull()) {
        chunked_[c] = true;
        pending_[c] =
            type == dbMemo ? Value(std::string(bytes.begin(), bytes.end())) : Value(bytes);
        return;
    }
    if (type == dbMemo) {
        std::string s = pending_[c]->AsText();
        s.append(bytes.begin(), bytes.end());
        pending_[c] = Value(std::move(s));
    } else {
        Bytes b = pending_[c]->AsBytes();
        b.insert(b.end(), bytes.begin(), bytes.end());
        pending_[c] = Value(std::move(b));
    }
}

// A field without an owner is one of two things. A column number of 0 or more means that its
// recordset is closed or gone; otherwise the field was made for a definition and has no value to
// read.
Value Field::GetValue() const {
    if (!owner_) Raise(column_ >= 0 ? err::ObjectInvalid : err::OperationNotSupported, "DAO.Field");
    return owner_->CurrentValue(column_);
}

void Field::SetValue(const Value& v) {
    if (!owner_) Raise(column_ >= 0 ? err::ObjectInvalid : err::OperationNotSupported, "DAO.Field");
    owner_->SetFieldValue(column_, v);
}

// The length is in bytes for both kinds, and null counts as 0.
int32_t Field::FieldSize() const {
    if (!owner_) Raise(column_ >= 0 ? err::ObjectInvalid : err::OperationNotSupported, "DAO.Field");
    if (type_ != dbLongBinary && type_ != dbMemo) Raise(err::InvalidFieldType, "DAO.Field");
    const Value& v = owner_->CurrentValue(column_);
    if (const Bytes* b = v.IfBytes()) return static_cast<int32_t>(b->size());
    if (const std::string* s = v.IfText()) return static_cast<int32_t>(s->size());
    return 0;
}

Bytes Field::GetChunk(int32_t offset, int32_t count) const {
    if (offset < 0 || count < 0) com::Raise(com::err::InvalidProcedureCall, "DAO.Field");
    if (!owner_) Raise(column_ >= 0 ? err::ObjectInvalid : err::OperationNotSupported, "DAO.Field");
    if (type_ != dbLongBinary && type_ != dbMemo) Raise(err::InvalidFieldType, "DAO.Field");
    const Value& v = owner_->CurrentValue(column_);
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (const Bytes* b = v.IfBytes()) data = b->data(), size = b->size();
    if (const std::string* s = v.IfText())
        data = reinterpret_cast<const uint8_t*>(s->data()), size = s->size();
    // Both ends are clamped to the data: with 10 bytes, offset 8 and count 5 give from = 8 and to
    // = 10, so two bytes come back. An offset past the end gives an empty result.
    size_t from = std::min(size, static_cast<size_t>(offset));
    size_t to = std::min(size, from + static_cast<size_t>(count));
    return Bytes(data + from, data + to);
}

void Field::AppendChunk(const Bytes& bytes) {
    if (!owner_) Raise(column_ >= 0 ? err::ObjectInvalid : err::OperationNotSupported, "DAO.Field");
    owner_->AppendFieldChunk(column_, bytes);
}

// ---- changes ----

void Recordset::AddNew() {
    RequireOpen();
    RequireUpdatable();
    CancelEdit();
    editMode_ = dbEditAdd;
    pending_.assign(cur_.size(), std::nullopt);
    chunked_.assign(cur_.size(), false);
}

void Recordset::Edit() {
    RequireOpen();
    RequireUpdatable();
    CancelEdit();
    RequireCurrent();
    // The row is read again now, so a row deleted meanwhile is reported here and not first at
    // Update.
    Refresh();
    if (curGone_) Raise(err::RecordDeleted, kSource);
    editMode_ = dbEditInProgress;
    pending_.assign(cur_.size(), std::nullopt);
    chunked_.assign(cur_.size(), false);
}

void Recordset::CancelUpdate() {
    RequireOpen();
    if (editMode_ == dbEditNone) Raise(err::UpdateWithoutEdit, kSource);
    CancelEdit();
}

// Writes the fields that were set and no others. The edit is closed as the last step, so when an
// error is raised on the way the pending values are still there.
void Recordset::Update() {
    RequireOpen();
    if (editMode_ == dbEditNone) Raise(err::UpdateWithoutEdit, kSource);
    if (editMode_ == dbEditAdd) {
        std::vector<bool> set(pending_.size());
        for (size_t i = 0; i < pending_.size(); ++i) set[i] = pending_[i].has_value();
        // The insert text depends only on which fields are set, so it is cached in the layout
        // under that pattern and reused by its recordsets. At 64 patterns a new one clears the
        // cache.
        if (layout_->inserts.size() >= 64 && !layout_->inserts.count(set)) layout_->inserts.clear();
        std::string& sql = layout_->inserts[set];
        if (sql.empty()) sql = InsertText(*layout_, table_, set);
        Stmt s(*conn_, sql, kSource);
        int bound = 0;
        for (const auto& v : pending_)
            if (v) s.Bind(++bound, *v);
        s.Step();
        int64_t key = sqlite3_last_insert_rowid(conn_->Db());
        lastModified_ = key;
        // The new row goes to the end of the walk whatever the sort order. If the keys are not
        // built yet, EnsureKeys will find the row in its proper place.
        if (keysBuilt_) keys_.push_back(key);
        CancelEdit();
        return;
    }
    std::vector<Value> values;
    for (const auto& v : pending_)
        if (v) values.push_back(*v);
    // An edit that set nothing writes nothing, but it still counts as the last modified row.
    if (!values.empty()) {
        std::string sql = "UPDATE " + QuoteId(table_) + " SET ";
        size_t n = 0;
        for (size_t i = 0; i < pending_.size(); ++i)
            if (pending_[i]) {
                sql += (n ? ", " : "") + QuoteId(layout_->columns[i].base) + " = ?" +
                       std::to_string(n + 1);
                ++n;
            }
        sql += " WHERE rowid = ?" + std::to_string(n + 1);
        Stmt s(*conn_, sql, kSource);
        s.BindAll(values);
        s.BindKey(static_cast<int>(n) + 1, curKey_);
        s.Step();
        // SQLite counts a matched row as changed even when its values stay the same, so zero means
        // that no row has this key any more.
        if (sqlite3_changes(conn_->Db()) == 0) Raise(err::RecordDeleted, kSource);
        // A changed integer key is the row's new rowid.
        const int rowidField = layout_->rowidField;
        if (rowidField >= 0 && static_cast<size_t>(rowidField) < columns_ && pending_[rowidField] &&
            !pending_[rowidField]->IsNull()) {
            // Without this, curKey_ and the key list would go on naming the old rowid, and the
            // next read would report the row as deleted.
            curKey_ = pending_[rowidField]->AsLong();
            if (pos_ >= 0 && pos_ < static_cast<int64_t>(keys_.size()))
                keys_[static_cast<size_t>(pos_)] = curKey_;
        }
        lastModified_ = curKey_;
    } else {
        lastModified_ = curKey_;
    }
    CancelEdit();
}

void Recordset::Delete() {
    RequireOpen();
    RequireUpdatable();
    CancelEdit();
    RequireCurrent();
    // The position must be known before the row goes, because its key could not be found in a list
    // read afterwards.
    if (type_ == dbOpenTable) EnsureKeys();
    Stmt s(*conn_, "DELETE FROM " + QuoteId(table_) + " WHERE rowid = ?1", kSource);
    s.BindKey(1, curKey_);
    s.Step();
    if (sqlite3_changes(conn_->Db()) == 0) Raise(err::RecordDeleted, kSource);
    if (pos_ >= 0 && pos_ < static_cast<int64_t>(keys_.size())) {
        // The slot is marked and not erased, so the positions of the other rows hold. With keys 1,
        // 2, 3 and row 2 deleted, MoveNext goes from index 1 to index 2 and lands on key 3.
        keys_[static_cast<size_t>(pos_)] = kTomb;
        ++deletedCount_;
    }
    hasCurrent_ = false;
    curDeleted_ = true;
}

// Closing twice is harmless. Fields that callers still hold lose their owner, so their values can
// no longer be read.
void Recordset::Close() {
    if (closed_) return;
    CancelEdit();
    closed_ = true;
    for (const auto& f : fields_) f->owner_ = nullptr;
    // Without the map, Collection::Find compares the actual names, which stay right after a
    // rename.
    fields_.byName_ = nullptr;  // the fields may be renamed now
    keys_.clear();
    rows_.clear();
    conn_ = nullptr;
}

// ---- index, seek, find, bookmarks ----

void Recordset::SetIndex(const std::string& name) {
    RequireOpen();
    if (type_ != dbOpenTable) Raise(err::OperationNotSupported, kSource);
    CancelEdit();
    for (const auto& ix : conn_->Indexes(table_)) {
        if (!SameName(ix.name, name)) continue;
        index_ = ix.name;
        indexColumns_ = ix.columns;
        // The old keys are in the old order. They are thrown away and read again when a walk needs
        // them.
        keysBuilt_ = false;
        keys_.clear();
        deletedCount_ = 0;
        Stmt first(*conn_,
                   "SELECT rowid FROM " + rowAlias_ + " ORDER BY " + KeyOrder() + " LIMIT 1",
                   kSource);
        if (first.Step()) {
            PositionOnKey(first.Int64(0), false);
        } else {
            hasCurrent_ = false;
            bof_ = eof_ = true;
            pos_ = -1;
        }
        return;
    }
    Raise(err::ItemNotFound, kSource);
}

void Recordset::Seek(const std::string& comparison, std::initializer_list<Value> key) {
    Seek(comparison, std::vector<Value>(key));
}

// Lets SQLite find the row by the index columns and then makes it current, without building the
// keys. The key may cover just the leading columns of the index.
void Recordset::Seek(const std::string& op, const std::vector<Value>& key) {
    RequireOpen();
    if (type_ != dbOpenTable) Raise(err::OperationNotSupported, kSource);
    if (index_.empty()) Raise(err::NoCurrentIndex, kSource);
    if (key.empty() || key.size() > indexColumns_.size())
        com::Raise(com::err::InvalidProcedureCall, kSource);
    bool down = op == "<" || op == "<=";
    if (op != "=" && op != ">=" && op != ">" && !down)
        com::Raise(com::err::InvalidProcedureCall, kSource);
    CancelEdit();
    const TableInfo& t = conn_->RequireTable(table_, kSource);
    std::vector<Value> values;
    std::string lhs, rhs, where;
    // For "=" on index columns A and B, the test is A IS ?1 AND B IS ?2; IS makes a null key match
    // null. For other operators it becomes (A, B) >= (?1, ?2), which compares B only where A is
    // equal.
    for (size_t i = 0; i < key.size(); ++i) {
        const ColumnInfo* c = t.Column(indexColumns_[i]);
        values.push_back(c ? ToStorage(key[i], c->type) : key[i]);
        std::string col = QuoteId(indexColumns_[i]), mark = "?" + std::to_string(i + 1);
        where += (i ? " AND " : "") + col + " IS " + mark;
        lhs += (i ? ", " : "") + col;
        rhs += (i ? ", " : "") + mark;
    }
    if (op != "=") where = "(" + lhs + ") " + op + " (" + rhs + ")";
    std::string order;
    // Going down, each column is reversed, so LIMIT 1 gives the nearest row below: "<=" 5 over 3,
    // 4, 8 finds 4 and not 3.
    for (const auto& c : indexColumns_) order += QuoteId(c) + (down ? " DESC, " : ", ");
    order += down ? "rowid DESC" : "rowid";
    Stmt s(*conn_,
           "SELECT rowid FROM " + rowAlias_ + " WHERE " + where + " ORDER BY " + order + " LIMIT 1",
           kSource);
    s.BindAll(values);
    if (s.Step()) {
        int64_t found = s.Int64(0);
        noMatch_ = false;
        PositionOnKey(found, false);
        return;
    }
    // Unlike a failed Find, a failed Seek leaves no current row.
    noMatch_ = true;
    hasCurrent_ = curDeleted_ = false;
}

void Recordset::FindFirst(const std::string& c) {
    Find(c, true, true);
}
void Recordset::FindLast(const std::string& c) {
    Find(c, false, true);
}
void Recordset::FindNext(const std::string& c) {
    Find(c, true, false);
}
void Recordset::FindPrevious(const std::string& c) {
    Find(c, false, false);
}

// Asks the database once for the rowids that match, then walks keys_ in the recordset's own order
// until it meets one. The query's WHERE is not repeated, since keys_ already limits the result to
// its members.
void Recordset::Find(const std::string& criteria, bool forward, bool fromEnd) {
    RequireOpen();
    if (rowAlias_.empty()) Raise(err::OperationNotSupported, kSource);
    CancelEdit();
    EnsureKeys();
    std::string expr = TranslateExpression(criteria);
    std::unordered_set<int64_t> matches;
    try {
        Stmt s(*conn_, "SELECT " + rowAlias_ + ".rowid FROM " + fromSql_ + " WHERE (" + expr + ")",
               kSource);
        while (s.Step()) matches.insert(s.Int64(0));
    } catch (const com::Error& e) {
        // These two errors speak of a query the caller did not write, so they are raised again as
        // an error in the criteria. Other errors pass through unchanged.
        if (e.Number() == err::SyntaxInQuery || e.Number() == err::TooFewParameters)
            Raise(err::SyntaxInExpression, kSource, criteria);
        throw;
    }
    const int64_t n = static_cast<int64_t>(keys_.size());
    int64_t p = fromEnd ? (forward ? 0 : n - 1) : (forward ? pos_ + 1 : pos_ - 1);
    if (!fromEnd && pos_ == kDetached) p = forward ? 0 : n - 1;
    for (; p >= 0 && p < n; p += forward ? 1 : -1) {
        int64_t key = keys_[static_cast<size_t>(p)];
        if (key == kTomb || !matches.count(key)) continue;
        // The row may have gone since the matches were collected; the search then goes on to the
        // next match.
        if (LandOn(p)) {
            bof_ = eof_ = false;
            noMatch_ = false;
            return;
        }
    }
    // The row that was current stays current.
    noMatch_ = true;
}

// The bookmark is the key and not a position, so for a table recordset it stays valid when the
// index changes.
Bookmark Recordset::GetBookmark() const {
    RequireOpen();
    RequireCurrent();
    return Bookmark{curKey_};
}

void Recordset::SetBookmark(const Bookmark& b) {
    RequireOpen();
    CancelEdit();
    if (keysBuilt_) {
        auto it = std::find(keys_.begin(), keys_.end(), b.key);
        if (it != keys_.end()) {
            if (!LandOn(it - keys_.begin())) Raise(err::RecordDeleted, kSource);
            bof_ = eof_ = false;
            return;
        }
        // A dynaset or snapshot accepts only bookmarks of its own rows. A table recordset goes on,
        // because the row may have been added after its keys were read.
        if (type_ != dbOpenTable) Raise(err::InvalidBookmark, kSource);
    }
    PositionOnKey(b.key);
}

// Serves to reach a row just added, since Update does not move to it. It raises until the first
// Update.
Bookmark Recordset::LastModified() const {
    RequireOpen();
    if (!lastModified_) Raise(err::NoCurrentRecord, kSource);
    return Bookmark{*lastModified_};
}

}  // namespace dao
