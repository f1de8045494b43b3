/*
 * Runs SQL on an SQLite file while showing callers DAO error numbers, DAO field types and names
 * that ignore ASCII case. A Stmt borrows a prepared statement from its Connection, binds and steps
 * it, and gives it back when it dies; a failure there or in Exec goes to Fail, which picks the DAO
 * error and raises it. What is learned about tables, indexes, layouts and inserts is kept in maps,
 * so SchemaChanged has to follow a change of the schema. Once SQLite has rolled back a transaction
 * by itself, Exec and Acquire refuse further work with the error that ended it.
 */
#include "Connection.h"

#include "dao/FileAccess.h"

#include <com/MessageText.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace dao {

namespace {

// The '%' in a text marks where Raise puts the name. It replaces the first one alone, so a text
// should hold no more than one. A number without an entry, err::Reserved among them, gets
// "Reserved error.".
const char* Template(int32_t number) {
    static const std::unordered_map<int32_t, const char*> texts = {
        {err::NoCurrentIndex, "Operation invalid without a current index."},
        {err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
        {err::NoCurrentRecord, "No current record."},
        {err::DuplicateKey,
         "The changes you requested to the table were not successful because they would create "
         "duplicate values in the index, primary key, or relationship."},
        {err::FileNotFound, "Could not find file '%'."},
        {err::DiskFull, "Not enough space on disk."},
        {err::ReadOnly, "Cannot update. Database or object is read-only."},
        {err::DiskError, "Disk or network error."},
        {err::InvalidPath, "'%' is not a valid path."},
        {err::FileInUse, "Could not use '%'; file already in use."},
        {err::CannotWrite,
         "Cannot write the file '%'. Its folder is read-only or you have no permission to "
         "write there."},
        {err::TooFewParameters, "Too few parameters. Expected 1."},
        {err::CannotExecuteSelect, "Cannot execute a select query."},
        {err::SyntaxInQuery, "Syntax error in query expression '%'."},
        {err::SyntaxInExpression, "Syntax error in expression '%'."},
        {err::InputTableNotFound, "Cannot find the input table or query '%'."},
        {err::AmbiguousField, "The specified field '%' could refer to more than one table."},
        {err::TableExists, "Table '%' already exists."},
        {err::ObjectExists, "Object '%' already exists."},
        {err::InvalidBookmark, "Not a valid bookmark."},
        {err::FieldCannotBeUpdated, "Field '%' cannot be updated."},
        {err::RecordDeleted, "Record is deleted."},
        {err::NoUniqueIndex,
         "No unique index found for the referenced field of the primary table."},
        {err::FieldDefinedTwice, "Cannot define field more than once."},
        {err::RelatedRecordsExist,
         "The record cannot be deleted or changed because table '%' includes related records."},
        {err::RelatedRecordRequired,
         "You cannot add or change a record because a related record is required in table '%'."},
        {err::DatabaseExists, "Database already exists."},
        {err::OperationNotSupported, "Operation is not supported for this type of object."},
        {err::InvalidFieldType, "Invalid field data type."},
        {err::Locked, "Could not update; currently locked."},
        {err::NoFieldDefined, "No field defined--cannot append TableDef or Index."},
        {err::ItemNotFound, "Item not found in this collection."},
        {err::PrimaryKeyExists, "Primary key already exists."},
        {err::IndexExists, "Index already exists."},
        {err::FieldRequired, "The field '%' cannot contain a Null value."},
        {err::UnrecognizedFormat, "Unrecognized database format '%'."},
        {err::RelationNoFields, "Cannot append a relation with no fields defined."},
        {err::RelationFieldsMismatch,
         "Relationship must be on the same number of fields with the same data types."},
        {err::RelationBrokenByData,
         "Cannot create this relationship and enforce referential integrity: data in table '%' "
         "violates referential integrity rules."},
        {err::ObjectInvalid, "Object invalid or no longer set."},
        {err::ConversionError, "Data type conversion error."},
    };
    auto it = texts.find(number);
    return it == texts.end() ? "Reserved error." : it->second;
}

// The system's reason for a connection's last failed read or write: the
// database file's own record of it where the connection's was cleared (a
// failed commit rolls back).
int SystemError(sqlite3* db) {
    if (!db) return 0;
    int error = sqlite3_system_errno(db);
    if (error == 0 &&
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        error = 0;
    return error;
}

// Which of the files of the database at `path` a write without a known
// reason failed on for the limit on file size: one whose next pages (of 64
// KiB at most) would pass it; "" for none.
std::string PastFileSizeLimit(const std::string& path) {
    // Without a limit, or when it cannot be read, the limit cannot be the reason and the answer is
    // "".
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    // The log and the journal come before the database file itself, so with several files near the
    // limit one of those two is named.
    for (const char* suffix : {"-wal", "-journal", ""}) {
        struct stat st {};
        const std::string file = path + suffix;
        // With a limit of 1048576 bytes, a file of 1000000 bytes is named, as 1000000 + 65536 =
        // 1065536 passes it; a file of 900000 bytes is not. A file that does not exist fails stat
        // and is passed over.
        if (::stat(file.c_str(), &st) == 0 && rlim_t(st.st_size) + 65536 > limit.rlim_cur)
            return file;
    }
    return {};
}

// What a disk error of a connection on `path` adds to its text: the file and
// the system's reason where it is known (a write past the limit on file
// size, say), as the caller knows no more of it than this text; "" for
// nothing.
std::string DiskErrorText(int error, int extended, const std::string& path) {
    // These are extended result codes; the plain SQLITE_IOERR does not tell a write from a read,
    // and a failure that is none of these three is worded as a read.
    const bool write = extended == SQLITE_IOERR_WRITE || extended == SQLITE_IOERR_TRUNCATE ||
                       extended == SQLITE_IOERR_FSYNC;
    // The file's record of its last error may be older than this failure (a
    // journal looked for and not found): a write on an open file fails only
    // for reasons of these kinds.
    const bool writeReason = error == EFBIG || error == ENOSPC || error == EDQUOT || error == EIO ||
                             error == EROFS || error == EPERM || error == EACCES;
    // An ENOENT left from looking for a journal, for example, is dropped here, and the test
    // against the file size limit below then gets its chance to find the reason.
    if (write && !writeReason) error = 0;
    std::string file = path;
    if (error == 0 && write)
        if (std::string past = PastFileSizeLimit(path); !past.empty()) {
            file = std::move(past);
            error = EFBIG;
        }
    if (path.empty()) return {};
    return com::DisplayPath(file) + (write ? " could not be written" : " could not be read") +
           (error ? ": " + std::string(std::strerror(error)) : std::string()) + ".";
}

// A string shorter than the prefix compares as unequal, so no length check is needed before the
// call.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A database file starts with this header; anything else (an empty file, a
// truncated or foreign one) is refused before SQLite would take it for a new
// empty database.
bool HasDatabaseHeader(const std::string& path) {
    static const char kHeader[16] = "SQLite format 3";  // and its terminating zero
    char head[16] = {};
    std::ifstream in(path, std::ios::binary);
    // A file of fewer than 16 bytes makes the read fail, and a file that cannot be opened does
    // too, so both answer false without the comparison.
    return in.read(head, sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
}

}  // namespace

// Fills the name into the number's text and throws through com::Raise: FieldRequired with "Age"
// gives "The field 'Age' cannot contain a Null value.". For a text without '%' the name is
// dropped, except for Reserved, where it becomes the whole text, and DiskError, where it is
// appended. Callers count on this not returning: DeclaredType ends in it without a value.
void Raise(int32_t number, const char* source, const std::string& name) {
    std::string text = Template(number);
    if (auto at = text.find('%'); at != std::string::npos)
        text.replace(at, 1, name);
    else if (number == err::Reserved && !name.empty())
        text = name;
    else if (number == err::DiskError && !name.empty())
        text += " " + name;  // the file and the system's reason
    com::Raise(number, source, text);
}

// Folds the letters A to Z and leaves other bytes as they are, so UTF-8 text stays valid. The keys
// of tables_ and indexes_ are made with it, so look-ups there have to fold the same way.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool SameName(const std::string& a, const std::string& b) {
    // Lower's folding, without the copies: field look-ups by name run per row.
    if (a.size() != b.size()) return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// An FNV-1a hash over the folded bytes. It has to fold exactly as SameName does: names that
// FoldedEqual takes for equal must hash alike, or a map would hold "Name" and "NAME" as two
// entries.
size_t FoldedHash::operator()(const std::string& s) const noexcept {
    size_t h = 14695981039346656037ull;
    for (char c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The cast keeps bytes above 127 from being sign-extended, which would flip the upper bits
        // of the hash where char is signed.
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

bool FoldedEqual::operator()(const std::string& a, const std::string& b) const noexcept {
    return SameName(a, b);
}

// Makes a name fit for SQL text as an identifier, with quotes inside it doubled: a"b becomes
// "a""b". Names with spaces or that are SQL keywords work this way too.
std::string QuoteId(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The same for a text literal, with single quotes: it's becomes 'it''s'.
std::string QuoteText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// The column type written into CREATE statements. ParseDeclaredType reads these words back into
// the same field types, so a change here needs its counterpart there, or existing columns change
// their type when read.
std::string DeclaredType(int16_t type, int32_t size) {
    switch (type) {
        case dbBoolean:
            return "BOOLEAN";
        case dbByte:
            return "TINYINT";
        case dbInteger:
            return "SMALLINT";
        case dbLong:
            return "INTEGER";
        case dbSingle:
            return "FLOAT";
        case dbDouble:
            return "DOUBLE";
        case dbText:
            // A size of zero or less becomes 255, the size ParseDeclaredType also assumes where
            // none is given. The collation is the one the Connection constructor registers; a
            // connection without it cannot compare or sort by this column.
            return "VARCHAR(" + std::to_string(size > 0 ? size : 255) + ") COLLATE " + kNoCase;
        case dbLongBinary:
            return "BLOB";
        case dbMemo:
            return std::string("LONGTEXT COLLATE ") + kNoCase;
    }
    Raise(err::InvalidFieldType, "DAO.Field");
}

// The reverse of DeclaredType, which also has to make sense of types other programs declare. The
// order of the tests matters: TINYINT and SMALLINT both contain INT, and VARCHAR contains CHAR, so
// the exact words are tried before the parts. BIGINT becomes dbLong, an empty type dbLongBinary,
// and what fits nothing, such as NUMERIC, becomes dbDouble.
void ParseDeclaredType(const std::string& declared, int16_t& type, int32_t& size) {
    std::string d;
    // toupper is undefined for negative values, hence the cast to unsigned char for bytes above
    // 127.
    for (char c : declared) d += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size = 0;
    auto has = [&](const char* part) { return d.find(part) != std::string::npos; };
    if (StartsWith(d, "BOOLEAN") || StartsWith(d, "BIT"))
        type = dbBoolean;
    else if (StartsWith(d, "TINYINT"))
        type = dbByte;
    else if (StartsWith(d, "SMALLINT"))
        type = dbInteger;
    else if (StartsWith(d, "FLOAT"))
        type = dbSingle;
    else if (StartsWith(d, "VARCHAR")) {
        type = dbText;
        size = 255;
        // atoi stops at the first character that is no digit, so "VARCHAR(50) COLLATE ..." gives
        // 50.
        if (auto p = d.find('('); p != std::string::npos) size = std::atoi(d.c_str() + p + 1);
    } else if (has("INT"))
        type = dbLong;
    else if (has("CHAR") || has("CLOB") || has("TEXT"))
        type = dbMemo;
    else if (d.empty() || has("BLOB"))
        type = dbLongBinary;
    else
        type = dbDouble;
}

// Converts a value to the form in which a field of this type holds it in the file. Null passes for
// each type; whether a field may be Null is left to the NOT NULL constraint, which Fail turns into
// FieldRequired.
Value ToStorage(const Value& v, int16_t type) {
    if (v.IsNull()) return v;
    auto convert = [&]() -> Value {
        switch (type) {
            case dbBoolean:
                // True is stored as -1, as in VB, and Stmt::Bind writes a Boolean the same way, so
                // a bound True equals a stored one.
                return Value(int32_t(v.AsBoolean() ? -1 : 0));
            case dbByte:
            case dbInteger:
            case dbLong: {
                int32_t n = v.AsLong();
                // AsLong has already refused what does not fit 32 bits; this narrows it to the
                // field's own range. 256 overflows a dbByte but fits a dbInteger, and 40000 fits a
                // dbLong alone of the three.
                if ((type == dbByte && (n < 0 || n > 255)) ||
                    (type == dbInteger && (n < -32768 || n > 32767)))
                    com::Raise(com::err::Overflow, "DAO.Field");
                return Value(n);
            }
            case dbSingle:
                // A float 0.1f is stored as the double 0.1, not as its widened value
                // 0.10000000149..., so that it matches the literal 0.1 in a query.
                return Value(SingleStorage(v.AsSingle()));
            case dbDouble:
                return Value(v.AsDouble());
            case dbText:
            case dbMemo:
                if (v.kind() == Value::Kind::Binary) Raise(err::ConversionError, "DAO.Field");
                return Value(v.AsText());
            case dbLongBinary:
                return Value(v.AsBytes());
        }
        return v;
    };
    try {
        return convert();
    } catch (const com::Error& e) {
        // Text that is no number raises a type mismatch in Value; for a field this is reported as
        // DAO's conversion error. Other errors, overflow among them, pass unchanged.
        if (e.Number() == com::err::TypeMismatch) Raise(err::ConversionError, "DAO.Field");
        throw;
    }
}

// True where ToStorage would give back an equal value, so the conversion and its copy can be
// spared. Numbers and Booleans answer false even where the type fits, as they may need a range
// check or another form.
bool StoredAsIs(const Value& v, int16_t type) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return true;
        case Value::Kind::Text:
            return type == dbText || type == dbMemo;
        case Value::Kind::Binary:
            return type == dbLongBinary;
        default:
            return false;
    }
}

// A linear search, null when no column has the name. The pointer leads into this TableInfo's own
// vector and goes with it when SchemaChanged empties the table cache.
const ColumnInfo* TableInfo::Column(const std::string& n) const {
    for (const auto& c : columns)
        if (SameName(c.name, n)) return &c;
    return nullptr;
}

// ---- statements ----

Stmt::Stmt(Connection& c, const std::string& sql, const char* source)
    : c_(c), source_(source), sql_(sql) {
    // Sets owned_ as well, which tells the destructor whether the statement is to be finalized or
    // returned to the cache. If this throws, no destructor runs, and there is nothing to give
    // back.
    s_ = c.Acquire(sql, owned_, source);
}

Stmt::~Stmt() {
    c_.Give(sql_, s_, owned_);
}

// SQLite takes its own copy of text and bytes, so the value may go right after the call.
void Stmt::Bind(int index, const Value& v) {
    Bind(index, v, SQLITE_TRANSIENT);
}

// Spares the copy for text and bytes: SQLite reads them from the value's own memory while
// stepping. The value must stay alive and unchanged until the parameter is bound anew or the Stmt
// ends, as Give clears the bindings.
void Stmt::BindBorrowed(int index, const Value& v) {
    Bind(index, v, SQLITE_STATIC);
}

void Stmt::Bind(int index, const Value& v, sqlite3_destructor_type keep) {
    int rc = SQLITE_OK;
    switch (v.kind()) {
        case Value::Kind::Null:
            rc = sqlite3_bind_null(s_, index);
            break;
        case Value::Kind::Boolean:
            rc = sqlite3_bind_int(s_, index, v.AsBoolean() ? -1 : 0);
            break;
        case Value::Kind::Long:
            rc = sqlite3_bind_int(s_, index, v.AsLong());
            break;
        // A Single compares as it is stored.
        case Value::Kind::Single:
            rc = sqlite3_bind_double(s_, index, SingleStorage(v.AsSingle()));
            break;
        case Value::Kind::Double:
            rc = sqlite3_bind_double(s_, index, v.AsDouble());
            break;
        case Value::Kind::Text: {
            const std::string& t = *v.IfText();
            // The length is passed rather than relying on a terminating zero, so zero characters
            // inside the text are kept.
            rc = sqlite3_bind_text(s_, index, t.data(), static_cast<int>(t.size()), keep);
            break;
        }
        case Value::Kind::Binary: {
            const Bytes& b = *v.IfBytes();
            rc = sqlite3_bind_blob(s_, index, b.data(), static_cast<int>(b.size()), keep);
            break;
        }
    }
    // SQLITE_RANGE means that the statement has no parameter of this number.
    if (rc == SQLITE_RANGE) Raise(err::TooFewParameters, source_);
    if (rc != SQLITE_OK) c_.Fail(rc, sql_, source_);
}

// SQLite counts parameters from 1: with first = 1, three values go to ?1, ?2 and ?3. Text and
// bytes are copied, so the vector need not outlive the call.
void Stmt::BindAll(const std::vector<Value>& values, int first) {
    for (size_t i = 0; i < values.size(); ++i) Bind(first + static_cast<int>(i), values[i]);
}

// True while there is a row to read, false at the end; errors do not return but leave through
// Fail.
bool Stmt::Step() {
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Ends the failed run so that the statement does not stay active. The reset reports the same
    // error again, so Fail still finds its message and code on the connection.
    sqlite3_reset(s_);
    c_.Fail(rc, sql_, source_);
}

std::string Stmt::Text(int col) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    // The text is fetched before its length: sqlite3_column_bytes then counts the UTF-8 form just
    // made. Null becomes "", so a caller who must tell the two apart uses Get.
    return p ? std::string(p, sqlite3_column_bytes(s_, col)) : std::string();
}

// The field's type decides the kind of the result, not the way SQLite happens to hold the value. A
// Null in the column is Null for each type.
Value Stmt::Get(int col, int16_t type) const {
    // Asked before a column is read, because reading it in another form can convert it in place
    // and leave its type undefined.
    int st = sqlite3_column_type(s_, col);
    if (st == SQLITE_NULL) return {};
    switch (type) {
        case dbBoolean:
            // Anything but zero is True, so a 1 written by another program counts like the -1
            // stored here.
            return Value(sqlite3_column_int64(s_, col) != 0);
        case dbByte:
        case dbInteger:
        case dbLong: {
            if (st == SQLITE_INTEGER) {
                int64_t n = sqlite3_column_int64(s_, col);
                // A whole number beyond 32 bits does not fit a Long and is returned as a Double
                // instead of being cut: 3000000000 comes back as 3000000000.0. A fraction in such
                // a column also ends in the Double below.
                if (n >= std::numeric_limits<int32_t>::min() &&
                    n <= std::numeric_limits<int32_t>::max())
                    return Value(static_cast<int32_t>(n));
            }
            return Value(sqlite3_column_double(s_, col));
        }
        case dbSingle:
            // Turns the double of SingleStorage back into the float it came from: 0.1 becomes 0.1f
            // again.
            return Value(static_cast<float>(sqlite3_column_double(s_, col)));
        case dbDouble:
            return Value(sqlite3_column_double(s_, col));
        case dbText:
        case dbMemo:
            return Value(Text(col));
        case dbLongBinary: {
            auto p = static_cast<const uint8_t*>(sqlite3_column_blob(s_, col));
            int n = sqlite3_column_bytes(s_, col);
            // An empty blob comes as a null pointer with length 0, which makes an empty vector and
            // not Null.
            return Value(Bytes(p, p + n));
        }
    }
    // Untyped (an expression of a query): as SQLite holds it.
    switch (st) {
        case SQLITE_INTEGER: {
            int64_t n = sqlite3_column_int64(s_, col);
            if (n >= std::numeric_limits<int32_t>::min() &&
                n <= std::numeric_limits<int32_t>::max())
                return Value(static_cast<int32_t>(n));
            // A Value has no 64-bit integer kind, so a larger number becomes a Double.
            return Value(static_cast<double>(n));
        }
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(s_, col));
        case SQLITE_TEXT:
            return Value(Text(col));
        default: {
            auto p = static_cast<const uint8_t*>(sqlite3_column_blob(s_, col));
            return Value(Bytes(p, p + sqlite3_column_bytes(s_, col)));
        }
    }
}

// ---- connection ----

namespace {
// Serials start at 1 and, unlike a connection's address, are not given out again in the process.
// The counter is atomic, so connections may be made on several threads.
int64_t NextConnectionSerial() {
    static std::atomic<int64_t> next{0};
    return ++next;
}
}  // namespace

// Goes from cheap checks to expensive ones: can the file be read, does it have the header, does
// SQLite open it, can the schema be read. The settings follow once the file is known to be a
// database. An existing file is checked before sqlite3_open_v2; with create the first two checks
// are left out, as there may be no file yet.
Connection::Connection(const std::string& path, bool create, bool readOnly)
    : serial(NextConnectionSerial()), path_(path) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create) flags |= SQLITE_OPEN_CREATE;
    // SQLite then does no locking of its own around this connection, so two threads must not use
    // it at the same time.
    flags |= SQLITE_OPEN_NOMUTEX;
    if (!create && !UnreadableReason(path).empty())
        com::Raise(err::CannotRead, "DAO.Workspace", UnreadableMessage("file", path, {}));
    if (!create && !HasDatabaseHeader(path)) Raise(err::UnrecognizedFormat, "DAO.Workspace", path);
    // A disk that fails is no missing or foreign file: the caller must not
    // take a good document for a damaged one.
    auto refuse = [&](int rc, int32_t otherwise) {
        // The codes and the system's reason are taken before the close, since they belong to the
        // handle that goes away with it.
        const int extended = db_ ? sqlite3_extended_errcode(db_) : rc;
        const int system = SystemError(db_);
        // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778
        // & 0xff is 10, SQLITE_IOERR.
        int primary = extended & 0xff;
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too;
        // closing a null one does nothing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (primary == SQLITE_IOERR)
            Raise(err::DiskError, "DAO.Workspace", DiskErrorText(system, extended, path));
        if (primary == SQLITE_FULL) Raise(err::DiskFull, "DAO.Workspace");
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            Raise(err::FileInUse, "DAO.Workspace", path);
        // Read-only, with the journal of an unfinished write beside it.
        if (primary == SQLITE_READONLY) Raise(err::ReadOnly, "DAO.Workspace");
        Raise(otherwise, "DAO.Workspace", path);
    };
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) refuse(rc, err::FileNotFound);
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // Registered before statements run, because columns declared by DeclaredType name this
    // collation and SQLite looks it up when it prepares a comparison or an ordering on them.
    sqlite3_create_collation_v2(db_, kNoCase, SQLITE_UTF8, nullptr, CompareFolded, nullptr);
    // Reading the schema tells a database from any other file.
    char* msg = nullptr;
    // sqlite3_open_v2 alone does not read the file. This is the first real access, so locks, a
    // journal left to be rolled back and disk errors show up here.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) refuse(rc, err::UnrecognizedFormat);
    // Pages kept in memory up to 32 MiB: a long import's transaction
    // otherwise reads back from the file pages it wrote a moment ago, and
    // spills to the journal before it commits.
    sqlite3_exec(db_, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    if (!readOnly) {
        // A rollback journal, synced, unless the owner asks for the commit
        // log: after every commit the file alone holds the whole database, so
        // a copy of it taken at any commit (a user's backup) is complete. A
        // file left in log mode (a working copy after a crash) is brought
        // back to one file here; another connection that works in log mode
        // keeps it, and this one reads through it: the switch waits for
        // nobody.
        sqlite3_busy_timeout(db_, 0);
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    if (create) {
        try {
            EnsureCatalog();  // also writes the file's first page
        } catch (...) {
            Close();  // no destructor runs for a constructor that throws
            throw;
        }
    }
}

Connection::~Connection() {
    Close();
}

// The way to the handle for code that needs it open: after Close it raises ObjectInvalid instead
// of passing null on to SQLite.
sqlite3* Connection::Db() const {
    if (!db_) Raise(err::ObjectInvalid, "DAO.Database");
    return db_;
}

void Connection::Close() {
    // Makes a second call harmless, such as the destructor's after an explicit Close.
    if (!db_) return;
    // Cached statements are finalized even while a Stmt still holds one. That Stmt must not be
    // used any more; when it ends, Give sees the closed connection and leaves the pointer alone.
    for (auto& [sql, c] : cache_) sqlite3_finalize(c.stmt);
    cache_.clear();
    tables_.clear();
    indexes_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    triggersOff_ = false;
}

// After SQLite has rolled back a transaction by itself, the connection is in autocommit. Later
// statements of the same work would then be kept one by one and leave half of it in the file, so
// they are refused with the first error.
void Connection::RefuseWhenLost(const char* source) const {
    if (lostError_) Raise(lostError_, source, lostText_);
}

// Runs statements whose rows nobody reads; the text may hold several, and SQLite stops at the
// first that fails.
void Connection::Exec(const std::string& sql, const char* source) {
    RefuseWhenLost(source);
    // An insert may have turned the triggers off for its own use. Other statements need them to
    // keep relations intact, so they come back on here unless quiet_ is set.
    if (!quiet_) TriggersOn();
    char* msg = nullptr;
    int rc = sqlite3_exec(Db(), sql.c_str(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) Fail(rc, sql, source);
}

// From here on the latest commits may stand in the "-wal" file beside the database, so a copy of
// the database file alone can lack them.
void Connection::UseCommitLog() {
    RefuseWhenLost("DAO.Database");
    // In log mode a normal sync setting syncs at the fold-back only.
    Exec("PRAGMA journal_mode=WAL", "DAO.Database");
    Exec("PRAGMA synchronous=NORMAL", "DAO.Database");
}

// Turns an SQLite failure into a DAO error and throws it. The more exact sources come first: the
// message of a relation trigger, the extended code, the primary code, and last the wording of the
// message. A trigger's error is itself a constraint failure, so testing the codes first would hide
// its number.
void Connection::Fail(int rc, const std::string& sql, const char* source) const {
    // Message and code are copied at once, as later calls on the same handle may replace them.
    std::string msg = db_ ? sqlite3_errmsg(db_) : "";
    int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const std::string diskText =
        (ext & 0xff) == SQLITE_IOERR ? DiskErrorText(SystemError(db_), ext, path_) : "";
    // Autocommit being on although a transaction is counted means that SQLite has ended it by a
    // rollback. The first such error is kept for RefuseWhenLost; later ones do not replace it, as
    // they would hide the cause.
    if (db_ && transactionDepth > 0 && sqlite3_get_autocommit(db_) && !lostError_) {
        lostError_ = (ext & 0xff) == SQLITE_FULL ? err::DiskFull : err::DiskError;
        lostText_ = lostError_ == err::DiskError ? diskText : "";
    }
    // Relation triggers raise "zdao:<number>:<table>".
    if (auto at = msg.find("zdao:"); at != std::string::npos) {
        // The number starts right after the five characters of "zdao:", and the table's name after
        // the next colon: "zdao:N:Orders" raises N with the name Orders.
        int32_t number = std::atoi(msg.c_str() + at + 5);
        auto colon = msg.find(':', at + 5);
        Raise(number, source, colon == std::string::npos ? "" : msg.substr(colon + 1));
    }
    switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            Raise(err::DuplicateKey, source);
        case SQLITE_CONSTRAINT_NOTNULL: {
            // SQLite names the column with its table, as in "NOT NULL constraint failed:
            // Orders.Customer"; the part after the last dot, Customer, is the field's name.
            auto dot = msg.rfind('.');
            Raise(err::FieldRequired, source, dot == std::string::npos ? msg : msg.substr(dot + 1));
        }
        default:
            break;
    }
    switch (ext & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            Raise(err::Locked, source);
        case SQLITE_FULL:
            Raise(err::DiskFull, source);
        case SQLITE_READONLY:
            Raise(err::ReadOnly, source);
        case SQLITE_IOERR:
            Raise(err::DiskError, source, diskText);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            Raise(err::UnrecognizedFormat, source, path_);
        case SQLITE_CANTOPEN:
            // A file a statement makes (VACUUM INTO, ATTACH) is named in the
            // message: that one could not be created, not this database.
            if (StartsWith(msg, "unable to open database: "))
                Raise(err::CannotWrite, source,
                      msg.substr(std::strlen("unable to open database: ")));
            Raise(err::FileNotFound, source, path_);
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
            Raise(err::ConversionError, source);
        default:
            break;
    }
    auto after = [&](const char* prefix) { return msg.substr(std::strlen(prefix)); };
    if (StartsWith(msg, "no such table: "))
        Raise(err::InputTableNotFound, source, after("no such table: "));
    // DAO takes an unknown name in a query for a parameter, so a missing column is reported as a
    // parameter without a value.
    if (StartsWith(msg, "no such column: ")) Raise(err::TooFewParameters, source);
    if (StartsWith(msg, "ambiguous column name: "))
        Raise(err::AmbiguousField, source, after("ambiguous column name: "));
    if (msg.find("syntax error") != std::string::npos || StartsWith(msg, "near ") ||
        StartsWith(msg, "unrecognized token") || StartsWith(msg, "incomplete input") ||
        StartsWith(msg, "no such function") || StartsWith(msg, "wrong number of arguments"))
        Raise(err::SyntaxInQuery, source, sql);
    // What none of the cases above knows keeps SQLite's own message: for Reserved, Raise uses the
    // name as the whole text.
    Raise(err::Reserved, source, msg.empty() ? std::string("Database failure.") : msg);
}

// Lends out a prepared statement for this SQL. With owned false it belongs to the cache and is
// marked busy until Give; with owned true it is the caller's own, and Give finalizes it. Whoever
// calls this has to hand the statement back through Give with the same text and flag, or the entry
// stays busy and is not used again.
sqlite3_stmt* Connection::Acquire(const std::string& sql, bool& owned, const char* source) {
    sqlite3* db = Db();
    RefuseWhenLost(source);
    if (!quiet_) TriggersOn();
    auto it = cache_.find(sql);
    // The same SQL can be running further up the call chain. Sharing its statement would reset
    // that loop's position and bindings, so a busy one is left alone and a second is prepared.
    if (it != cache_.end() && !it->second.busy) {
        it->second.busy = true;
        owned = false;
        return it->second.stmt;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        Fail(rc, sql, source);
    }
    if (!s) Raise(err::SyntaxInQuery, source, sql);  // empty text
    if (it != cache_.end()) {
        owned = true;  // the cached one is in use further up
        return s;
    }
    // Bounded: queries built with IDs in their text are many and used once.
    if (cache_.size() >= 512) DropIdle();
    // Entered as busy, since the caller holds it from now on. DropIdle spares busy entries, so the
    // cache can grow past 512 while many are in use.
    cache_.emplace(sql, Cached{s, true});
    owned = false;
    return s;
}

void Connection::Give(const std::string& sql, sqlite3_stmt* s, bool owned) {
    if (!s) return;
    if (owned || !db_) {
        if (db_) sqlite3_finalize(s);
        return;
    }
    // The reset ends the read that the statement may still hold open. Clearing the bindings drops
    // pointers to values given to BindBorrowed and lets the next user start with Null parameters.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    auto it = cache_.find(sql);
    if (it != cache_.end()) it->second.busy = false;
}

// Forgets what was derived from the schema. Pointers and references handed out by Table, Indexes,
// Plan and Checks are invalid afterwards, while a FieldLayout lives on with those who share it.
// Parsed queries stay, as they depend on their text alone.
void Connection::SchemaChanged() {
    tables_.clear();
    indexes_.clear();
    layouts_.clear();
    queryTexts_.clear();
    plans_.clear();
    checks_.clear();
    // A statement prepared before the change describes the old columns until
    // it is stepped again: prepare afresh.
    DropIdle();
}

void Connection::DropIdle() {
    for (auto c = cache_.begin(); c != cache_.end();) {
        // A busy statement is still held by a Stmt, which would be left with a dangling pointer.
        if (c->second.busy) {
            ++c;
        } else {
            sqlite3_finalize(c->second.stmt);
            c = cache_.erase(c);
        }
    }
}

// The catalog keeps what SQLite's schema does not tell. A row of kind 'relation' has the primary
// table and its field in tbl and field, and the foreign side in ftbl and ffield; a row of kind
// 'primary' names a table's primary index. An existing catalog is left as it is.
void Connection::EnsureCatalog() {
    Exec(std::string("CREATE TABLE IF NOT EXISTS ") + kCatalog +
             "(kind TEXT NOT NULL, name TEXT NOT NULL COLLATE NOCASE, tbl TEXT NOT NULL COLLATE "
             "NOCASE, field TEXT COLLATE NOCASE, ftbl TEXT COLLATE NOCASE, ffield TEXT COLLATE "
             "NOCASE, attributes INTEGER)",
         "DAO.Database");
}

// Describes a table from SQLite's schema and keeps the result under its folded name until
// SchemaChanged. A missing table gives null, which is not remembered, so a table made later is
// found.
const TableInfo* Connection::Table(const std::string& name) {
    std::string key = Lower(name);
    if (auto it = tables_.find(key); it != tables_.end()) return it->second.get();
    std::string stored, sql;
    {
        Stmt q(*this,
               "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
               "COLLATE NOCASE");
        q.Bind(1, Value(name));
        if (!q.Step()) return nullptr;
        stored = q.Text(0);
        sql = q.Text(1);
    }
    auto info = std::make_unique<TableInfo>();
    info->name = stored;
    bool autoinc = Lower(sql).find("autoincrement") != std::string::npos;
    Stmt cols(*this, "SELECT name, type, pk FROM pragma_table_info(?1)");
    cols.Bind(1, Value(stored));
    int pkCount = 0;
    while (cols.Step()) {
        ColumnInfo c;
        c.name = cols.Text(0);
        ParseDeclaredType(cols.Text(1), c.type, c.size);
        // pk is the column's place in the primary key, counted from 1, and 0 for columns outside
        // it.
        if (cols.Int64(2) > 0) {
            ++pkCount;
            // SQLite makes a primary key the rowid itself when it is declared INTEGER. A key
            // declared INT also reads as dbLong but has an index of its own, hence the test of the
            // declared word.
            if (c.type == dbLong && Lower(cols.Text(1)).rfind("integer", 0) == 0) {
                c.rowidAlias = true;
                c.autoNumber = autoinc;
            }
        }
        info->columns.push_back(std::move(c));
    }
    // A key of two or more columns is not the rowid, and their number is known only after the
    // loop, so the marks set there are taken back here.
    if (pkCount != 1)
        for (auto& c : info->columns) c.rowidAlias = c.autoNumber = false;
    for (size_t i = 0; i < info->columns.size(); ++i)
        if (info->columns[i].rowidAlias) info->rowidColumn = static_cast<int>(i);
    const TableInfo* result = info.get();
    tables_[key] = std::move(info);
    return result;
}

// Describes the columns of a query's result: their names, their types and the table columns they
// come from. The base table is part of the key, because the same SQL gives other base columns for
// another base table.
std::shared_ptr<const FieldLayout> Connection::Layout(sqlite3_stmt* s, const std::string& sql,
                                                      const std::string& baseTable) {
    const int n = sqlite3_column_count(s);
    std::string key = baseTable + '\n' + sql;
    // The column count is compared too: the same text, "SELECT *" for instance, can yield other
    // columns after a change of the table, and the old layout must not be used then.
    if (auto it = layouts_.find(key);
        it != layouts_.end() && it->second->columns.size() == static_cast<size_t>(n))
        return it->second;
    auto layout = std::make_shared<FieldLayout>();
    auto index = std::make_shared<NameIndex>();
    std::unordered_map<std::string, int, FoldedHash, FoldedEqual> uses;
    // Counted by folded name, so "ID" and "Id" are one name used twice.
    for (int i = 0; i < n; ++i) ++uses[sqlite3_column_name(s, i)];
    for (int i = 0; i < n; ++i) {
        FieldLayout::Column c;
        c.name = sqlite3_column_name(s, i);
        // Both are null for an expression such as a sum or a count, which then keeps no stored
        // type and no base column.
        const char* originTable = sqlite3_column_table_name(s, i);
        const char* originColumn = sqlite3_column_origin_name(s, i);
        if (originTable && originColumn)
            if (const TableInfo* t = Table(originTable))
                if (const ColumnInfo* col = t->Column(originColumn)) {
                    c.storeType = col->type;
                    c.size = col->size;
                    c.autoNumber = col->autoNumber;
                    // Only columns that come from the base table get a base name; those of joined
                    // tables keep their type and size but not the name.
                    if (!baseTable.empty() && SameName(t->name, baseTable)) {
                        c.base = col->name;
                        if (col->rowidAlias) layout->rowidField = i;
                    }
                }
        if (c.storeType) c.type = c.storeType;
        // If Orders and Customers both yield ID, the columns are called Orders.ID and
        // Customers.ID. An expression has no table to name and keeps its name as it is.
        if (uses[c.name] > 1 && originTable) c.name = std::string(originTable) + "." + c.name;
        index->positions.emplace(c.name, i);
        layout->columns.push_back(std::move(c));
    }
    layout->byName = std::move(index);
    // Bounded like the statements: queries with IDs in their text are many.
    if (layouts_.size() >= 512) layouts_.clear();
    layouts_[key] = layout;
    return layout;
}

// Builds the INSERT text for these fields once and keeps it with their types, in the order of the
// fields, so parameter i + 1 has the type types[i]. The reference holds until SchemaChanged or
// until a later call finds the cache full and empties it.
const Connection::InsertPlan& Connection::Plan(const std::string& table,
                                               const std::vector<std::string>& fields,
                                               const char* source) {
    std::string key = table;
    for (const auto& f : fields) {
        // The zero byte keeps lists apart that would otherwise run together: "ab", "c" and "a",
        // "bc".
        key += '\0';
        key += f;
    }
    if (auto it = plans_.find(key); it != plans_.end()) return it->second;
    const TableInfo& info = RequireTable(table, source);
    InsertPlan plan;
    std::string columns, marks;
    for (size_t i = 0; i < fields.size(); ++i) {
        const ColumnInfo* column = info.Column(fields[i]);
        if (!column) Raise(err::ItemNotFound, source, fields[i]);
        plan.types.push_back(column->type);
        columns += (i ? ", " : "") + QuoteId(column->name);
        marks += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    // For the fields A and B of the table T this gives INSERT INTO "T" ("A", "B") VALUES (?1, ?2).
    plan.sql = "INSERT INTO " + QuoteId(info.name) + " (" + columns + ") VALUES (" + marks + ")";
    if (plans_.size() >= 256) plans_.clear();
    return plans_[key] = std::move(plan);
}

// Tells whether an insert can do without the table's triggers when the caller checks its relations
// itself. Null means it cannot and the triggers must run. Otherwise parents lists, for each
// relation to a primary table, the position of the field's value and the query that must find a
// row for it.
const Connection::InsertChecks* Connection::Checks(const std::string& table,
                                                   const std::vector<std::string>& fields,
                                                   const std::string& insertSql,
                                                   const char* source) {
    // Another connection may have added a trigger since.
    Stmt version(*this, "PRAGMA schema_version", source);
    version.Step();
    // SQLite raises this number with a change of the schema, also by another connection, so a kept
    // answer counts only while the number is the same.
    const int64_t schema = version.Int64(0);
    if (auto it = checks_.find(insertSql); it != checks_.end() && it->second.schema == schema)
        return it->second.checkable ? &it->second : nullptr;
    const TableInfo& info = RequireTable(table, source);
    InsertChecks checks;
    checks.schema = schema;
    checks.checkable = true;
    // The triggers an insert into the table may pass over: its relations'.
    std::unordered_set<std::string, FoldedHash, FoldedEqual> known;
    if (Table(kCatalog)) {
        Stmt q(*this, std::string("SELECT name, tbl, ftbl, field, ffield FROM ") + kCatalog +
                          " WHERE kind = 'relation' ORDER BY rowid");
        while (q.Step()) {
            // As the primary side of a relation the table needs no parent row for an insert, so
            // the triggers are noted as known and no check is added. A table related to itself
            // goes on to the foreign side below as well.
            if (SameName(q.Text(1), info.name))
                for (const char* s : kPrimaryTableTriggers)
                    known.insert(RelationTriggerName(q.Text(0), s));
            if (!SameName(q.Text(2), info.name)) continue;
            for (const char* s : kForeignTableTriggers)
                known.insert(RelationTriggerName(q.Text(0), s));
            // The size of the list stands for "not among the inserted fields", as it is no valid
            // position.
            size_t field = fields.size();
            for (size_t i = 0; i < fields.size(); ++i)
                if (SameName(fields[i], q.Text(4))) field = i;
            // A field left out takes its default, which the trigger checks.
            if (field == fields.size() || !Table(q.Text(1))) {
                checks.checkable = false;
                continue;
            }
            // For a relation to the ID of Customers this makes SELECT 1 FROM "Customers" WHERE
            // "ID" = ?1.
            checks.parents.push_back({field, "SELECT 1 FROM " + QuoteId(Table(q.Text(1))->name) +
                                                 " WHERE " + QuoteId(q.Text(3)) + " = ?1"});
        }
    }
    // Temporary triggers fire whatever the setting: only the file's count.
    Stmt triggers(*this, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger'");
    // What a trigger that belongs to no relation does is not known here, so a single one on this
    // table means that triggers cannot be passed over.
    while (triggers.Step())
        if (SameName(triggers.Text(1), info.name) && !known.count(triggers.Text(0)))
            checks.checkable = false;
    if (checks_.size() >= 256) checks_.clear();
    // Kept even when the answer is no, so the next insert with the same text does not read the
    // catalog and the triggers again.
    const InsertChecks& kept = checks_[insertSql] = std::move(checks);
    return kept.checkable ? &kept : nullptr;
}

// Exec and Acquire undo this unless quiet_ is set, so without quiet_ the insert's statement has to
// be acquired first.
void Connection::TriggersOff() {
    if (triggersOff_) return;
    // Every prepared statement is made again at its next step, without them.
    sqlite3_db_config(Db(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    triggersOff_ = true;
}

void Connection::TriggersOn() {
    // The flag spares the call when nothing changes; otherwise prepared statements would have to
    // be made again for nothing.
    if (!triggersOff_) return;
    sqlite3_db_config(Db(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
    triggersOff_ = false;
}

// Texts are compared exactly, case and spaces included. The set is emptied by SchemaChanged and
// when it is full, so false means not noted at present, not that the text is no query.
bool Connection::KnownQueryText(const std::string& source) const {
    return queryTexts_.count(source) != 0;
}

void Connection::NoteQueryText(const std::string& source) {
    if (queryTexts_.size() >= 1024) queryTexts_.clear();
    queryTexts_.insert(source);
}

// Parses a query once for each text. If parsing throws, nothing is kept. The reference is good
// until a later call with a new text finds 512 entries and empties the map, so it should not be
// held across other calls.
const Query& Connection::Parsed(const std::string& sql) {
    if (auto it = queries_.find(sql); it != queries_.end()) return it->second;
    Query q = ParseQuery(sql);
    if (queries_.size() >= 512) queries_.clear();
    return queries_.emplace(sql, std::move(q)).first->second;
}

// Table for callers that cannot go on without it: a missing table raises InputTableNotFound with
// the name as given.
const TableInfo& Connection::RequireTable(const std::string& name, const char* source) {
    const TableInfo* t = Table(name);
    if (!t) Raise(err::InputTableNotFound, source, name);
    return *t;
}

std::vector<std::string> Connection::TableNames() {
    std::vector<std::string> names;
    // The underscore is escaped because LIKE takes it for any single character: without that, a
    // user's table called "sqliteX" would be left out along with SQLite's own.
    Stmt q(*this,
           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
           "ESCAPE '\\' AND name NOT LIKE 'zdao\\_%' ESCAPE '\\' ORDER BY rowid");
    while (q.Step()) names.push_back(q.Text(0));
    return names;
}

const std::vector<IndexInfo>& Connection::Indexes(const std::string& table) {
    static const std::vector<IndexInfo> none;
    const TableInfo* t = Table(table);
    if (!t) return none;
    auto cached = indexes_.find(Lower(t->name));
    if (cached != indexes_.end()) return cached->second;
    std::vector<IndexInfo> result;
    // Names of primary indexes, kept in the catalog.
    std::vector<std::string> primaries;
    if (Table(kCatalog)) {
        Stmt q(*this, std::string("SELECT name FROM ") + kCatalog +
                          " WHERE kind = 'primary' AND tbl = ?1");
        q.Bind(1, Value(t->name));
        while (q.Step()) primaries.push_back(q.Text(0));
    }
    auto isPrimary = [&](const std::string& n) {
        return std::any_of(primaries.begin(), primaries.end(),
                           [&](const std::string& p) { return SameName(p, n); });
    };
    if (t->rowidColumn >= 0) {
        const std::string& col = t->columns[t->rowidColumn].name;
        IndexInfo ix;
        // The rowid key is named after its column unless the catalog has a primary name for which
        // no index exists in the file. Such a name can only mean the rowid key, so it is taken
        // instead.
        ix.name = col;
        for (const auto& p : primaries) {
            Stmt q(*this, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1");
            q.Bind(1, Value(t->name + "." + p));
            if (!q.Step()) ix.name = p;
        }
        ix.primary = ix.unique = ix.rowid = true;
        ix.columns = {col};
        result.push_back(std::move(ix));
    }
    std::string prefix = Lower(t->name) + ".";
    Stmt list(*this, "SELECT name, \"unique\" FROM pragma_index_list(?1) ORDER BY seq DESC");
    list.Bind(1, Value(t->name));
    std::vector<IndexInfo> found;
    while (list.Step()) {
        std::string stored = list.Text(0);
        // Index names are unique in the whole SQLite file, so they are stored with the table in
        // front: Orders.ByDate is the index ByDate of Orders. Those SQLite makes for constraints,
        // such as sqlite_autoindex_Orders_1, lack the prefix and are passed over.
        if (Lower(stored).rfind(prefix, 0) != 0) continue;  // not one of ours
        IndexInfo ix;
        ix.name = stored.substr(prefix.size());
        ix.unique = list.Int64(1) != 0;
        ix.primary = isPrimary(ix.name);
        found.push_back(std::move(ix));
    }
    for (auto& ix : found) {
        Stmt cols(*this, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        cols.Bind(1, Value(t->name + "." + ix.name));
        while (cols.Step()) ix.columns.push_back(cols.Text(0));
        result.push_back(std::move(ix));
    }
    return indexes_[Lower(t->name)] = std::move(result);
}

// Starts a step that is undone unless Release is called. Savepoints may nest under the same name,
// as SQLite takes the innermost one; they must therefore end in the reverse order of their start.
Connection::Savepoint::Savepoint(Connection& c, const char* source) : c_(c), source_(source) {
    c_.Exec("SAVEPOINT zdao_step", source_);
}

Connection::Savepoint::~Savepoint() {
    if (!done_ && c_.IsOpen()) {
        // Called directly and not through Exec, which could throw from a destructor. ROLLBACK TO
        // undoes the changes but leaves the savepoint open, so RELEASE has to follow.
        sqlite3_exec(c_.db_, "ROLLBACK TO zdao_step; RELEASE zdao_step", nullptr, nullptr, nullptr);
        ++c_.rollbacks;
        // The undone step may have made or changed tables, and what the caches say of them would
        // no longer be true.
        c_.SchemaChanged();
    }
}

void Connection::Savepoint::Release() {
    c_.Exec("RELEASE zdao_step", source_);
    // Set only after the release has succeeded: if it throws, the destructor still rolls the step
    // back.
    done_ = true;
}

}  // namespace dao
