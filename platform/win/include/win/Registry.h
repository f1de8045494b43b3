// A hierarchical key/value store in place of the Windows registry, for code
// that uses registry keys directly (the encoder's templates, the DSP module's
// settings, file-type lookups).
//
// Each hive is an INI file in the settings root (Settings.h), in the form
// QSettings reads and writes, so that the files of earlier releases load.
// A write replaces the file by a whole, synced copy; one that fails leaves
// it as it was, and one that changes nothing writes nothing. Key paths use
// "/" or "\" between names; key and value names compare without regard to
// case. Every call reports failure by its result, like the Win32 calls: the
// callers test for RegResult::FileNotFound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

enum class Hive { CurrentUser, LocalMachine, ClassesRoot };

// The Win32 error numbers the results stand for.
enum class RegResult : int32_t {
    Success = 0,
    FileNotFound = 2,  // no such key or value
    AccessDenied = 5,  // the store could not be written
    InvalidParameter = 87,
    KeyDeleted = 1018,       // the key was deleted while open
    UnsupportedType = 1630,  // the value has another type than the one asked for
};

// A count of this process's writes to the store (a batch's included), the
// settings a session keeps for a store that refuses them included
// (Settings.h): a value read is still current while the count and the
// settings root stay.
uint64_t RegStoreRevision();
// Counts a change that readers of the store see and no sync made.
void CountRegStoreChange();

// Why the store's file of a hive can be neither read nor written now: the
// file, or the settings folder or the store's folder in it where that is
// what is missing or a file, and
// the reason ("/home/ann/.config/zintra/registry/HKEY_CURRENT_USER.ini: Is a
// directory"); empty when it can. Such a file is never opened for what it
// holds: a FIFO, a folder, a symbolic link or a device in its place, and one
// gone after it was read, with its folder or alone, or a link into a folder
// that is missing ("<file>: Links into the missing folder /mnt/usb/zintra").
// While it lasts, every read gives what the session last read from the file
// and every write is refused (AccessDenied); a file that is missing and was
// never there is a new, empty store. The store's folder is made only by the
// first write of a session that never found it: one found and gone since is
// never made again, also when it goes in the middle of a write (which is then
// refused), so that it can be put back. Writes are refused too, and this
// names it, while the file's lock beside it ("<file>.lock") is anything but
// a regular file.
std::string RegHiveProblem(Hive hive);

// Why the last write of the hive's file failed: the file and the system's
// reason ("/home/ann/.config/zintra/registry/HKEY_CURRENT_USER.ini: No space
// left on device"), else what RegHiveProblem says; empty when it went
// through. A write that fails leaves the file as it was.
std::string RegWriteFailure(Hive hive);

// Calls `tell` with the words for each file of the store found not written
// whole (cut short by a crash or a full disk), once for each: those found
// before at once, later ones once the call that found one has let the store
// go. Such a file (one of this release without its last line, or one
// QSettings reads nothing from) is renamed "<file>.damaged" (".damaged.1"
// and on where that is taken), and the store goes on as a new one. A file
// taken whose last line has no end (an earlier release's, or one with lines
// another program added) is told too, with a copy of it as it was kept as
// "<file>.kept" (".kept.1" and on), once for the same bytes.
void TellRegStoreDamage(std::function<void(const std::string& words)> tell);

// Holds the writes of this thread to the store until the batch ends, so
// that a caller that writes many values writes each file once. Batches
// nest: the outermost writes. Reads see the writes held.
class RegBatch {
public:
    RegBatch();
    ~RegBatch();  // Commit() unless done
    RegBatch(const RegBatch&) = delete;
    RegBatch& operator=(const RegBatch&) = delete;
    // Writes what is held: AccessDenied, and nothing written, when a write
    // of the batch was refused or the store's file could not be written
    // (RegWriteFailure).
    RegResult Commit();

private:
    bool done_ = false;
    RegResult result_ = RegResult::Success;
};

// The system's text for a result ("The system cannot find the file specified.").
std::string RegResultText(RegResult r);

enum class RegType : uint32_t { None = 0, String = 1, Binary = 3, DWord = 4 };

// An open key: a hive and a path. Copyable; nothing to close.
class RegKey {
public:
    RegKey() = default;

    // Opens an existing key.
    static RegResult Open(Hive hive, std::string_view path, RegKey& key);
    // Opens a key, creating it and any missing parents.
    static RegResult Create(Hive hive, std::string_view path, RegKey& key);

    bool IsOpen() const noexcept { return open_; }
    Hive GetHive() const noexcept { return hive_; }
    // The key's path, "/"-separated, with the case of the stored names.
    const std::string& Path() const noexcept { return path_; }

    RegResult OpenSubKey(std::string_view name, RegKey& key) const;
    RegResult CreateSubKey(std::string_view name, RegKey& key) const;

    // An empty value name is the key's default value.
    RegResult QueryType(std::string_view name, RegType& type) const;
    RegResult QueryString(std::string_view name, std::string& value) const;
    RegResult QueryDWord(std::string_view name, uint32_t& value) const;
    RegResult QueryBinary(std::string_view name, std::vector<uint8_t>& value) const;

    RegResult SetString(std::string_view name, std::string_view value) const;
    RegResult SetDWord(std::string_view name, uint32_t value) const;
    RegResult SetBinary(std::string_view name, const std::vector<uint8_t>& value) const;

    // Sets and deletes many values in one write of the store: a name missing
    // from the key is passed over in `deleted`, which go first.
    RegResult SetStrings(const std::vector<std::pair<std::string, std::string>>& values,
                         const std::vector<std::string>& deleted = {}) const;

    RegResult DeleteValue(std::string_view name) const;
    // Deletes a subkey with everything below it.
    RegResult DeleteSubKeyTree(std::string_view name) const;

    // Names of the subkeys and of the values (the default value excluded), in
    // name order.
    RegResult EnumSubKeys(std::vector<std::string>& names) const;
    RegResult EnumValues(std::vector<std::string>& names) const;
    // The values that hold text, with their names, in name order: one read of
    // the store for the whole key.
    RegResult EnumStrings(std::vector<std::pair<std::string, std::string>>& values) const;

private:
    RegKey(Hive hive, std::string path) : hive_(hive), path_(std::move(path)), open_(true) {}

    Hive hive_ = Hive::CurrentUser;
    std::string path_;
    bool open_ = false;
};

// A name a user typed, as one key name: "%", "/" and "\" are escaped, and so
// is a name of dots only, so that it never splits into keys or names a
// parent. RegKeyNameText turns a stored name (as EnumSubKeys gives it) back.
std::string RegKeyName(std::string_view text);
std::string RegKeyNameText(std::string_view stored);

// Deletes a key with everything below it.
RegResult RegDeleteTree(Hive hive, std::string_view path);

}  // namespace win
