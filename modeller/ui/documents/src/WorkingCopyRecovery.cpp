#include "documents/WorkingCopyRecovery.h"

#include "WorkingCopyProgress.h"
#include "documents/WorkingCopyOwner.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <dao/Dao.h>
#include <program/WriteFailure.h>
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

// What the engine keeps beside a database file while it works on it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Deletes a working copy with its log and owner record.
void WithdrawWorkingCopy(const std::string& copy) {
    win::DeleteFile(copy);
    for (const char* suffix : kCompanions) win::DeleteFile(copy + suffix);
    win::DeleteFile(OwnerFile(copy));
}

// A copy of no bytes with no log of any: a run ended before it wrote its
// first page, and there is nothing to recover. The shared index holds no
// content (it is rebuilt from the log) and a killed run always leaves it.
bool IsEmptyCopy(const std::string& copy) {
    std::error_code ec;
    if (fs::file_size(copy, ec) != 0 || ec) return false;
    for (const char* suffix : kCompanions)
        if (std::string_view(suffix) != "-shm" &&
            fs::exists(fs::symlink_status(copy + suffix, ec)) &&
            (fs::file_size(copy + suffix, ec) != 0 || ec))
            return false;
    return true;
}

// A name for the set-aside copy that neither it nor any file the engine
// pairs with it by name has: a log left beside another's copy would be
// taken for that one's.
bool NameAndCompanionsFree(const std::string& name) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return false;
    for (const char* suffix : kCompanions)
        if (fs::exists(fs::symlink_status(name + suffix, ec))) return false;
    return true;
}

// Renames a damaged working copy, and its log, to its name with ".damaged"
// for ".tmp" (a number before it where that or a companion's name is taken),
// which no start offers, and drops its owner record; the new name, or empty
// where it could not be renamed (the copy stays).
std::string SetAsideDamaged(const std::string& copy) {
    const std::string stem = copy.substr(0, copy.size() - std::string_view(".tmp").size());
    for (int n = 1; n < 100; ++n) {
        const std::string aside = stem + (n > 1 ? "." + std::to_string(n) : "") + ".damaged";
        if (!NameAndCompanionsFree(aside)) continue;
        if (!RenameNew(copy, aside)) {
            if (errno == EEXIST) continue;
            return {};
        }
        // Its log goes along: what is left of it is in the pair.
        std::error_code ec;
        for (const char* suffix : kCompanions)
            if (fs::exists(fs::symlink_status(copy + suffix, ec)))
                RenameNew(copy + suffix, aside + suffix);
        win::DeleteFile(OwnerFile(copy));
        return aside;
    }
    return {};
}

enum class Taken { Recovered, Damaged, Failed };

struct TakeUpResult {
    Taken taken = Taken::Failed;
    // Where it failed for want of room or a refused write: the folder and
    // the cause, as the user is told them.
    std::string why;
};

// Why the temp folder took no copy, from the engine's or the file layer's
// error.
std::string NoRoomWhy(const com::Error& e) {
    if (!program::IsDatabaseWriteError(e.Number())) return {};
    return "The folder \"" + com::DisplayPath(win::TempFolder()) +
           "\" cannot hold it: " + program::DatabaseWriteCause(e) + ".";
}

// `working` made from the files of the copy as they are: a scratch copy of
// them that the engine reads, which takes the commits of its log in and
// rolls an unfinished write back, then checked whole (pages copied as they
// are, one damaged page would be taken into the new document). The copy and
// its log stay as the crash left them until their content is safe, where
// the temp folder has room for the scratch copy. A copy whose log drops
// commits or is no regular file, that fails the check, or that the engine
// cannot read at all is damaged, and `working` stays as it was before. A
// failure of another kind (a full disk) leaves the copy to be offered again.
TakeUpResult TakeUp(const std::string& copy, const std::string& working) {
    RecoveryProgress progress(4);
    progress.Step("Checking the unsaved document...");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(working, ec)) && !win::DeleteFile(working))
        return {Taken::Failed, {}};
    if (!dao::DBEngine::FindLogDamage(copy).empty()) return {Taken::Damaged, {}};
    progress.Step("Copying the unsaved document...");
    const std::string scratch = win::CreateUniqueFile("~RecoveringZTR", ".tmp");
    const auto dropScratch = [&] {
        if (scratch.empty()) return;
        win::DeleteFile(scratch);
        for (const char* suffix : kCompanions) win::DeleteFile(scratch + suffix);
    };
    bool copied = !scratch.empty() && win::CopyFile(copy, scratch);
    for (const char* suffix : kCompanions) {
        if (!scratch.empty()) win::DeleteFile(scratch + suffix);
        // The shared index of the log is rebuilt from the log.
        if (copied && std::string_view(suffix) != "-shm" &&
            fs::exists(fs::symlink_status(copy + suffix, ec)))
            copied = win::CopyFile(copy + suffix, scratch + suffix);
    }
    // Where the scratch copy finds no room, the copy itself: its log, found
    // whole, goes into it, which loses nothing committed.
    if (!copied) dropScratch();
    TakeUpResult result;
    try {
        progress.Step("Recovering the unsaved document...");
        dao::DBEngine::CopyDatabase(copied ? scratch : copy, working);
        // Taken up once, and read wrongly ever after where an index no longer
        // matches its rows: the whole check.
        progress.Step("Checking the recovered document...");
        result.taken =
            dao::DBEngine::FindDamage(working, true).empty() ? Taken::Recovered : Taken::Damaged;
    } catch (const com::Error& e) {
        if (e.Number() == dao::err::UnrecognizedFormat)
            result.taken = Taken::Damaged;
        else
            result.why = NoRoomWhy(e);
    }
    dropScratch();
    if (result.taken != Taken::Recovered) win::DeleteFile(working);
    return result;
}

}  // namespace

bool OfferRecovery(const std::vector<std::string>& copies, const std::string& working) {
    for (const std::string& copy : copies) {
        if (IsEmptyCopy(copy)) {
            WithdrawWorkingCopy(copy);
            continue;
        }
        if (win::MsgBox(kRecoverQuestion, win::vbYesNo) != win::vbYes) {
            WithdrawWorkingCopy(copy);
            continue;
        }
        const TakeUpResult result = TakeUp(copy, working);
        // The old copy goes only once its content is safe in the new one.
        if (result.taken == Taken::Recovered) {
            WithdrawWorkingCopy(copy);
            return true;
        }
        // A damaged copy would be offered at every start: it goes aside,
        // under a name that is offered no more. One that could not be copied
        // for another reason stays, to be offered again.
        const std::string aside =
            result.taken == Taken::Damaged ? SetAsideDamaged(copy) : std::string();
        std::string words = kRecoverFailed;
        if (!aside.empty())
            words += std::string(" ") + kRecoverKeptAside + " \"" + com::DisplayPath(aside) + "\".";
        else if (!result.why.empty())
            words += " " + result.why + " " + kRecoverKeptForLater;
        win::MsgBox(words, win::vbOKOnly);
    }
    return false;
}

}  // namespace documents
