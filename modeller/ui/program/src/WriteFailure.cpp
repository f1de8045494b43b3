#include "program/WriteFailure.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <win/Prompt.h>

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

bool WriteOrSay(const std::function<void()>& write, const std::string& lead) {
    try {
        write();
        return true;
    } catch (const com::Error& e) {
        if (!IsFileError(e.Number())) throw;
        win::MsgBox(lead.empty() ? e.Description() : lead + " " + e.Description(),
                    win::vbExclamation);
        return false;
    }
}

}  // namespace program
