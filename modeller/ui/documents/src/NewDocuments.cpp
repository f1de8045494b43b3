#include "documents/NewDocuments.h"

#include <document/modDocumentCreation.h>
#include <win/Files.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <outfile/Output.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace documents {

namespace {

// Far above any new document; a bigger file is no copy of ours.
constexpr off_t kMaxKeptSize = 64 << 20;

std::string Hex(std::string_view bytes, size_t digits) {
    const QByteArray sum =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256);
    return sum.toHex().left(static_cast<qsizetype>(digits)).toStdString();
}

// A file by its path, size and modification time: a rebuilt or upgraded
// library reads as another one.
std::string FileIdentity(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0) return std::string("?") + (path ? path : "");
    return std::string(path) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

int AddSqlite(dl_phdr_info* info, size_t, void* out) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "libsqlite3"))
        *static_cast<std::string*>(out) += "|" + FileIdentity(info->dlpi_name);
    return 0;
}

// What decides a new document's bytes: the code that builds it (with the
// database layer linked into it) and the database library.
const std::string& CodeIdentity() {
    static const std::string identity = [] {
        std::string id;
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&modDocumentCreation::CreateDocumentDatabase), &info))
            id = FileIdentity(info.dli_fname);
        else
            id = "?";
        dl_iterate_phdr(AddSqlite, &id);
        return id;
    }();
    return identity;
}

std::string KindPrefix(int32_t fileType) {
    return "new" + std::to_string(fileType) + "-";
}

// The folder when it is ours alone: made if missing, never through a link.
bool UsableFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The kept copy's bytes when its name and content agree; every other copy
// of the kind (another build's, a damaged one) is deleted.
bool ReadKept(const std::string& folder, int32_t fileType, const std::string& prefix,
              std::string& data) {
    bool found = false;
    for (const std::string& name : win::ListFiles(folder, KindPrefix(fileType) + "*.db")) {
        const std::string path = win::JoinPath(folder, name);
        struct stat st {};
        std::string bytes;
        const bool good = !found && name.rfind(prefix, 0) == 0 && ::lstat(path.c_str(), &st) == 0 &&
                          S_ISREG(st.st_mode) && st.st_size <= kMaxKeptSize &&
                          win::ReadFile(path, bytes) && name == prefix + Hex(bytes, 32) + ".db";
        if (good) {
            data = std::move(bytes);
            found = true;
        } else {
            win::DeleteFile(path);
        }
    }
    return found;
}

}  // namespace

std::string KeptDocumentsFolder() {
    const std::string temp = win::TempFolder();
    return temp.empty() ? std::string() : win::JoinPath(temp, "documents");
}

NewDocumentSource MakeNewDocument(const std::string& path, int32_t fileType,
                                  const std::string& keptFolder) {
    const bool usable = UsableFolder(keptFolder);
    const std::string prefix = KindPrefix(fileType) + Hex(CodeIdentity(), 16) + "-";
    std::string data;
    if (usable && ReadKept(keptFolder, fileType, prefix, data)) {
        win::DeleteFile(path);
        if (outfile::WriteWhole(path, data)) return NewDocumentSource::Copied;
    }
    modDocumentCreation::CreateDocumentDatabase(path, fileType);
    // Keeping the copy is only a saving: a failure leaves the next start to
    // make its document again.
    if (usable && win::ReadFile(path, data))
        outfile::WriteWhole(win::JoinPath(keptFolder, prefix + Hex(data, 32) + ".db"), data);
    return NewDocumentSource::Made;
}

}  // namespace documents
