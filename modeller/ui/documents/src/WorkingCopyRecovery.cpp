#include "documents/WorkingCopyRecovery.h"

#include "documents/WorkingCopyOwner.h"

#include <com/Error.h>
#include <dao/Dao.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <algorithm>
#include <filesystem>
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

bool OfferRecovery(const std::vector<std::string>& copies, const std::string& working) {
    for (const std::string& copy : copies) {
        const int32_t answer = win::MsgBox(kRecoverQuestion, win::vbYesNo);
        bool recovered = false;
        if (answer == win::vbYes) {
            // Through the engine: the copy takes in the commits still in the
            // old copy's log. A copy that failed before left nothing to keep.
            std::error_code ec;
            recovered = !fs::exists(fs::symlink_status(working, ec)) || win::DeleteFile(working);
            if (recovered) try {
                    dao::DBEngine::CopyDatabase(copy, working);
                } catch (const com::Error&) {
                    recovered = false;
                }
            if (!recovered) win::MsgBox(kRecoverFailed, win::vbOKOnly);
        }
        // The old copy goes only once its content is safe or was refused,
        // with the log a crash leaves beside it.
        if (recovered || answer != win::vbYes) {
            for (const char* suffix : {"", "-wal", "-shm"}) win::DeleteFile(copy + suffix);
            win::DeleteFile(OwnerFile(copy));
        }
        if (recovered) return true;
    }
    return false;
}

}  // namespace documents
