#include "program/WriteFailure.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <win/Prompt.h>

#include <cerrno>
#include <cstring>

namespace program {

std::string CouldNotWrite(const std::string& path, const std::string& why) {
    return "The file " + com::DisplayPath(path) + " could not be written: " + why;
}

bool IsFileError(int32_t number) {
    switch (number) {
        case 52:  // bad file name or number
        case com::err::FileNotFound:
        case 57:  // device I/O error
        case com::err::FileAlreadyExists:
        case 61:  // disk full
        case 67:  // too many files
        case 68:  // device unavailable
        case com::err::PermissionDenied:
        case 71:  // disk not ready
        case 75:  // path/file access error
        case com::err::PathNotFound:
            return true;
        default:
            return false;
    }
}

namespace {

// The database layer's numbers for a file it could not write.
constexpr int32_t kDiskFull = 3026, kDiskError = 3043, kCannotWrite = 3051;

void Say(const std::string& lead, const std::string& words) {
    win::MsgBox(lead.empty() ? words : lead + " " + words, win::vbExclamation);
}

}  // namespace

bool IsDatabaseWriteError(int32_t number) {
    return number == kDiskFull || number == kDiskError || number == kCannotWrite;
}

std::string DatabaseWriteCause(const com::Error& e) {
    if (e.Number() == kDiskFull) return std::strerror(ENOSPC);
    return WriteCause(e);
}

std::string WriteCause(const com::Error& e) {
    std::string text = e.Description();
    // "... 'file': reason.", "... file could not be written: reason." or
    // "Cannot write the file 'file'. Reason."
    for (const char* before : {" could not be written: ", "': ", "'. "}) {
        const size_t at = text.rfind(before);
        if (at == std::string::npos) continue;
        text.erase(0, at + std::strlen(before));
        if (std::strcmp(before, "'. ") == 0 && !text.empty() && text[0] >= 'A' && text[0] <= 'Z')
            text[0] = char(text[0] - 'A' + 'a');
        break;
    }
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

bool WriteOrSay(const std::function<void()>& write, const std::string& lead) {
    try {
        write();
        return true;
    } catch (const com::Error& e) {
        if (!IsFileError(e.Number())) throw;
        Say(lead, e.Description());
        return false;
    }
}

bool WriteOrSay(const std::string& path, const std::function<void()>& write,
                const std::string& lead) {
    try {
        return WriteOrSay(write, lead);
    } catch (const com::Error& e) {
        if (!IsDatabaseWriteError(e.Number())) throw;
        Say(lead, CouldNotWrite(path, DatabaseWriteCause(e)));
        return false;
    }
}

}  // namespace program
