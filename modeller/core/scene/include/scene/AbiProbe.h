// Reads a plug-in library's ABI number before its entry point runs, so that a
// library built for another layout never registers anything, and so that a
// damaged library never ends the program: the library is loaded by a checker
// in a fresh process the first time its file is seen (com::CheckLibrary), and
// the verdict is kept in the user's settings for the next start. Shared by the
// hosts of tool and outside plug-ins.
//
// The settings folder also holds the note of the file the program is loading
// itself (com::LoadNotes, kept for every load through the class registry once
// this library is loaded): a start that ended in a load leaves that file out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <com/CheckLibrary.h>

namespace scene {

class AbiProbe {
public:
    // symbol: the name of the library's exported int32_t ABI number.
    AbiProbe(const std::string& path, const char* symbol);
    // The probes of a folder's files, in the order of `paths`: the files not
    // yet judged are tried side by side, their objects asked `questions`
    // (com::CheckLibraries) when given.
    static std::vector<AbiProbe> All(const std::vector<std::string>& paths, const char* symbol,
                                     const char* questions = nullptr);

    // Empty, with the reason, when the library or its number cannot be read.
    const std::optional<int32_t>& Abi() const { return abi_; }
    const std::string& Reason() const { return reason_; }

    // The reason a library is passed over when it does not carry `wanted`,
    // or "" when it does.
    std::string Mismatch(int32_t wanted) const;

private:
    explicit AbiProbe(com::LibraryCheck check);

    std::optional<int32_t> abi_;
    std::string reason_;
};

// A scan of a folder's plug-ins: the verdicts of the probes made while one
// lives are written to the settings in one go, before the first library is
// loaded or when the last one ends, and the kept verdicts on files that are
// gone are dropped then. A probe outside any scan writes its verdict at once.
class ProbeScan {
public:
    ProbeScan();
    ~ProbeScan();
    ProbeScan(const ProbeScan&) = delete;
    ProbeScan& operator=(const ProbeScan&) = delete;
};

// Keeps `reason` as the verdict on the plug-in file at `path`, probed with
// `symbol` and `questions`, for one the host refused itself: later starts
// leave it out without loading it (com::KeepRefusal).
void KeepRefusal(const std::string& path, const std::string& reason, const char* symbol,
                 const char* questions = nullptr);

// Says on stderr that the plug-in file at `path` is left out and why, once
// per file and process however often its folder is scanned.
void TellLeftOut(const std::string& path, const std::string& reason);

}  // namespace scene
