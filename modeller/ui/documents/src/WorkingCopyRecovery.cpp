#include "documents/WorkingCopyRecovery.h"

#include "documents/WorkingCopyOwner.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <dao/Dao.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace documents {

namespace fs = std::filesystem;

bool IsWorkingCopyPath(const std::string& path) {
    std::error_code ec;
    const fs::path p(path);
    if (!p.is_absolute() || !win::MatchesWildcard(p.filename().string(), "~RecoverZTR*.tmp"))
        return false;
    const fs::path folder = fs::canonical(win::TempFolder(), ec);
    if (ec || fs::canonical(p.parent_path(), ec) != folder || ec) return false;
    const fs::file_status status = fs::symlink_status(p, ec);
    return !fs::exists(status) || fs::is_regular_file(status);
}

std::vector<std::string> AbandonedWorkingCopies(const std::string& own) {
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    const std::string folder = win::TempFolder();
    for (const std::string& name : win::ListFiles(folder, "~RecoverZTR*.tmp")) {
        const std::string copy = win::JoinPath(folder, name);
        std::error_code ec;
        if (copy == own || fs::equivalent(copy, own, ec) || !IsWorkingCopyPath(copy)) continue;
        if (JudgeOwner(copy) != Owner::Gone) continue;
        const fs::file_time_type written = fs::last_write_time(copy, ec);
        if (!ec) found.emplace_back(written, copy);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> copies;
    for (auto& [written, copy] : found) copies.push_back(std::move(copy));
    return copies;
}

namespace {

// Renames `from` to `to` where no file is there yet.
bool RenameNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename so still links without replacing.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

// Deletes a working copy with its log and owner record.
void WithdrawWorkingCopy(const std::string& copy) {
    for (const char* suffix : {"", "-wal", "-shm"}) win::DeleteFile(copy + suffix);
    win::DeleteFile(OwnerFile(copy));
}

// Renames a damaged working copy, and its log, to its name with ".damaged"
// for ".tmp" (a number before it where that is taken), which no start
// offers, and drops its owner record; the new name, or empty where it could
// not be renamed (the copy stays) or was empty (it is gone).
std::string SetAsideDamaged(const std::string& copy) {
    std::error_code ec;
    // An empty copy holds nothing: a run ended before it wrote its first page.
    if (fs::file_size(copy, ec) == 0 && !ec) {
        WithdrawWorkingCopy(copy);
        return {};
    }
    const std::string stem = copy.substr(0, copy.size() - std::string_view(".tmp").size());
    for (int n = 1; n < 100; ++n) {
        const std::string aside = stem + (n > 1 ? "." + std::to_string(n) : "") + ".damaged";
        if (!RenameNew(copy, aside)) {
            if (errno == EEXIST) continue;
            return {};
        }
        // Its log goes along: what is left of it is in the pair.
        for (const char* suffix : {"-wal", "-shm"}) RenameNew(copy + suffix, aside + suffix);
        win::DeleteFile(OwnerFile(copy));
        return aside;
    }
    return {};
}

}  // namespace

bool OfferRecovery(const std::vector<std::string>& copies, const std::string& working) {
    for (const std::string& copy : copies) {
        const int32_t answer = win::MsgBox(kRecoverQuestion, win::vbYesNo);
        bool recovered = false;
        if (answer == win::vbYes) {
            // Through the engine: the copy takes in the commits still in the
            // old copy's log. A copy that failed before left nothing to keep.
            std::error_code ec;
            recovered = !fs::exists(fs::symlink_status(working, ec)) || win::DeleteFile(working);
            bool damaged = false;
            if (recovered) try {
                    dao::DBEngine::CopyDatabase(copy, working);
                } catch (const com::Error& e) {
                    recovered = false;
                    damaged = e.Number() == dao::err::UnrecognizedFormat;
                }
            // A copy the engine cannot read would be offered at every start:
            // it goes aside, under a name that is offered no more. One that
            // could not be copied for another reason stays, to be offered
            // again.
            const std::string aside = damaged ? SetAsideDamaged(copy) : std::string();
            if (!recovered)
                win::MsgBox(aside.empty() ? std::string(kRecoverFailed)
                                          : std::string(kRecoverFailed) + " " + kRecoverKeptAside +
                                                " \"" + com::DisplayPath(aside) + "\".",
                            win::vbOKOnly);
            if (damaged) continue;
        }
        // The old copy goes only once its content is safe or was refused,
        // with the log a crash leaves beside it.
        if (recovered || answer != win::vbYes) WithdrawWorkingCopy(copy);
        if (recovered) return true;
    }
    return false;
}

}  // namespace documents
