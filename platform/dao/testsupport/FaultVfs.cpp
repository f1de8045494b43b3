#include "dao/testing/FaultVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace dao::testing {

namespace {

struct State {
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs vfs{};
    Fault kind = Fault::Read;
    int target = 0;  // 0: disarmed
    bool persistent = false;
    bool fired = false;
    int reads = 0, writes = 0, syncs = 0, creates = 0, changes = 0;
    std::function<void(int)> hook;
    bool installed = false;
};
State* g = nullptr;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// Counts the operation; true when it is to fail.
bool Fails(Fault kind) {
    int& count = kind == Fault::Read     ? g->reads
                 : kind == Fault::Sync   ? g->syncs
                 : kind == Fault::Create ? g->creates
                                         : g->writes;
    ++count;
    if (g->target == 0) return false;
    bool matches = g->kind == kind || (kind == Fault::Write && g->kind == Fault::Full);
    if (!matches) return false;
    if (count == g->target || (g->persistent && count > g->target)) {
        g->fired = true;
        return true;
    }
    return false;
}

void Changing() {
    ++g->changes;
    if (g->hook) g->hook(g->changes);
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (Fails(Fault::Read)) return SQLITE_IOERR_READ;
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    Changing();
    if (Fails(Fault::Write)) return g->kind == Fault::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Changing();
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file*, int) {
    Changing();
    return Fails(Fault::Sync) ? SQLITE_IOERR_FSYNC : SQLITE_OK;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
// No memory-mapped reads: every read goes through Read and is counted.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->base.pMethods = nullptr;
    std::error_code ec;
    // A new database: no file, or the empty one a writer staged for it.
    if (name && (flags & SQLITE_OPEN_CREATE) && (flags & SQLITE_OPEN_MAIN_DB) &&
        (!std::filesystem::exists(name, ec) || std::filesystem::file_size(name, ec) == 0) &&
        Fails(Fault::Create))
        return SQLITE_CANTOPEN;
    int rc = g->base->xOpen(g->base, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Changing();
    return g->base->xDelete(g->base, name, syncDir);
}

}  // namespace

FaultVfs::FaultVfs() {
    if (g && g->installed) throw std::logic_error("one FaultVfs at a time");
    sqlite3_initialize();
    if (!g) {
        // Kept for the run: a database opened through the layer may be
        // closed after the instance is gone, and its log file is deleted
        // through the layer then.
        g = new State;
        g->base = sqlite3_vfs_find(nullptr);
        // Everything but opening and deleting is the replaced layer's own.
        g->vfs = *g->base;
        g->vfs.zName = "zdao-fault";
        g->vfs.szOsFile = static_cast<int>(sizeof(File)) + g->base->szOsFile;
        g->vfs.pNext = nullptr;
        g->vfs.xOpen = Open;
        g->vfs.xDelete = Delete;
    }
    g->target = 0;
    g->fired = false;
    g->reads = g->writes = g->syncs = g->creates = g->changes = 0;
    g->hook = nullptr;
    g->installed = true;
    sqlite3_vfs_register(&g->vfs, 1);
}

FaultVfs::~FaultVfs() {
    // Files still open go on through the layer, unarmed.
    sqlite3_vfs_unregister(&g->vfs);
    sqlite3_vfs_register(g->base, 1);
    g->target = 0;
    g->hook = nullptr;
    g->installed = false;
}

void FaultVfs::Arm(Fault kind, int n, bool persistent) {
    g->kind = kind;
    g->target = n;
    g->persistent = persistent;
    g->fired = false;
    g->reads = g->writes = g->syncs = g->creates = 0;
}

void FaultVfs::Disarm() {
    g->target = 0;
}

bool FaultVfs::Fired() const {
    return g->fired;
}

int FaultVfs::Count(Fault kind) const {
    return kind == Fault::Read     ? g->reads
           : kind == Fault::Sync   ? g->syncs
           : kind == Fault::Create ? g->creates
                                   : g->writes;
}

void FaultVfs::OnChange(std::function<void(int step)> hook) {
    g->changes = 0;
    g->hook = std::move(hook);
}

int ForEachFault(FaultVfs& vfs, const std::function<void()>& prepare,
                 const std::function<void()>& run,
                 const std::function<void(const std::string&, const com::Error*, bool)>& check,
                 int every) {
    struct Kind {
        Fault fault;
        const char* name;
    } kinds[] = {{Fault::Read, "read"},
                 {Fault::Write, "write"},
                 {Fault::Sync, "sync"},
                 {Fault::Full, "full disk at write"}};
    int runs = 0;
    for (const Kind& k : kinds) {
        prepare();
        vfs.Arm(k.fault, INT_MAX);
        run();
        const int steps = vfs.Count(k.fault);
        vfs.Disarm();
        for (int n = 1; n <= steps; n = n < steps && n + every > steps ? steps : n + every) {
            prepare();
            vfs.Arm(k.fault, n, k.fault == Fault::Full);
            std::optional<com::Error> error;
            try {
                run();
            } catch (const com::Error& e) {
                error = e;
            }
            const bool fired = vfs.Fired();
            vfs.Disarm();
            check(std::string(k.name) + " " + std::to_string(n), error ? &*error : nullptr, fired);
            ++runs;
        }
    }
    return runs;
}

std::string Dump(dao::Database& db) {
    std::string out;
    for (const auto& td : db.TableDefs()) {
        out += "[" + td->Name() + "]\n";
        bool hasID = static_cast<bool>(td->Fields().Find("ID"));
        auto rs =
            db.OpenRecordset("SELECT * FROM [" + td->Name() + "]" + (hasID ? " ORDER BY ID" : ""),
                             dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            for (const auto& f : rs->Fields()) {
                dao::Value v = f->GetValue();
                out += f->Name() + "=";
                if (v.IsNull())
                    out += "Null";
                else if (v.kind() == dao::Value::Kind::Binary)
                    out += std::to_string(v.AsBytes().size()) +
                           "b:" + std::to_string(std::hash<std::string>{}(v.AsText()));
                else
                    out += v.AsText();
                out += ";";
            }
            out += "\n";
        }
    }
    for (const auto& r : db.Relations())
        out += r->Name() + " " + std::to_string(r->Attributes()) + "\n";
    return out;
}

std::string Dump(const std::string& path) {
    // For writing: a journal left by a failed write is rolled back on opening.
    auto db = dao::DBEngine::OpenDatabase(path);
    std::string out = Dump(*db);
    db->Close();
    return out;
}

bool IsDiskError(int32_t number) {
    return number == dao::err::DiskError || number == dao::err::DiskFull;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dao::testing
