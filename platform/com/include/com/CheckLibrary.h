// Whether a library of a folder the user fills can be loaded without ending
// the program. The loader trusts a library's headers and its constructors
// run at once: a damaged file ends the process in the loader or in its own
// code, and no header check catches every damage. So a library seen for the
// first time is loaded by a checker program in a fresh process (after the
// cheap cut-short check), and the verdict is kept per file (path, size,
// times, inode), so that a file already judged costs no trial.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace com {

// Where verdicts are kept between starts: one record per library path.
class LibraryVerdicts {
public:
    virtual ~LibraryVerdicts() = default;
    // The record kept for `path`, or nothing.
    virtual std::optional<std::string> Find(const std::string& path) = 0;
    virtual void Keep(const std::string& path, const std::string& record) = 0;
};

struct LibraryCheck {
    // Why the library is left out, or "" when it loads (and carries its ABI
    // number, when one was asked for).
    std::string Reason;
    std::optional<int32_t> Abi;
};

// The verdict on the library at `path`. With `abiSymbol`, the library must
// export an int32_t of that name, read as Abi. Verdicts are taken from and
// kept in `verdicts` when given. With `questions` (and `abiSymbol`), the file
// name of a library beside the program that exports
// "zintra_trial_questions", void(com::Object*): the trial calls it with each
// object it makes, so that it asks what the host asks as it lists a
// plug-in, and a library whose answers harm the process is left out too.
LibraryCheck CheckLibrary(const std::string& path, const char* abiSymbol = nullptr,
                          LibraryVerdicts* verdicts = nullptr, const char* questions = nullptr);

// The verdicts on many libraries, in the order of `paths`. The files not yet
// judged are tried side by side, so that libraries which hang cost one time
// limit together; one that hangs at two starts is left out until its file
// changes.
std::vector<LibraryCheck> CheckLibraries(const std::vector<std::string>& paths,
                                         const char* abiSymbol = nullptr,
                                         LibraryVerdicts* verdicts = nullptr,
                                         const char* questions = nullptr);

// Keeps `reason` in `verdicts` as the verdict on the library at `path`, as
// CheckLibraries asked with `abiSymbol` and `questions`, for a library the
// program refused itself (a call into it lowered a hard limit, which no
// trial saw): later checks leave this content of the file out.
void KeepRefusal(const std::string& path, const std::string& reason, const char* abiSymbol,
                 LibraryVerdicts* verdicts, const char* questions = nullptr);

// How many libraries this process has tried so far.
uint64_t LibraryTrials();

// Where the program notes the library it is loading itself, so that a start
// after one that ended in that loading leaves the file out: the loader and
// the library's constructors run in the program's own process, and no trial
// rules out that they end it (a damage the trial's process happened to
// survive, a library that tells its checker it passed). The class registry
// notes each library it loads and clears the note once the library's
// classes are registered. A crash in the load (MarkLoadsEndedByCrash) marks
// the note: CheckLibrary then leaves that file out at the next start, with
// "ended the program when loaded at the last start". A note without the mark
// (the program was killed, the power went) blames nothing yet: the file
// loads again at the next start, and is left out ("the program ended while
// it loaded, at two starts in a row") when that start ends in the same load
// too. Either verdict is kept until the file changes.
class LoadNotes {
public:
    virtual ~LoadNotes() = default;
    // The note the last start left (read with NoteOfEndedLoad when this
    // process first asked, before it noted anything); "" for none.
    virtual std::string Left() = 0;
    // Keeps `note` in place of the last one, "" for none. Gives a descriptor
    // open for writing on the kept note, the caller's to close, or -1 (none,
    // or a store that keeps no file). A store that takes no writes is passed
    // over.
    virtual int Note(const std::string& note) = 0;
};

// A note kept in a file of its own, as the program's store keeps it: read
// only when it is a regular file of a note's size ("" for anything else, a
// FIFO, a folder, a link or a read error), written without following a link
// (a link, a FIFO or a second name of another file in its place is replaced,
// never written through). WriteNoteFile gives the descriptor on the written
// note, or -1 with errno (ENOENT: no folder).
std::string ReadNoteFile(const std::string& file);
int WriteNoteFile(const std::string& file, const std::string& note);

// Has the program's crash signals (SEGV, BUS, ILL, FPE, ABRT) mark the note
// that stands when they come, before they end the process as they would
// have. The program calls it once at its start.
void MarkLoadsEndedByCrash();

// The program's store of notes; without one nothing is noted.
void SetLoadNotes(LoadNotes* notes);

// The note that `read` gives, when the process that wrote it has ended in
// that load; "" otherwise. A note names the process that wrote it: a process
// that still runs (another program on the same settings, loading as this one
// starts), or that went on to clear its note, blames no file.
std::string NoteOfEndedLoad(const std::function<std::string()>& read);

// While one lives, the program is noted as loading the library at `path`;
// its end clears the note. The class registry notes its own loads; a host
// that makes a library's first object right after loading it keeps one
// across both, so that a start which ends there leaves the file out too. A
// load inside another (a library's entry loading one more) is counted as
// the outer one's.
class LoadingLibrary {
public:
    explicit LoadingLibrary(const std::string& path);
    ~LoadingLibrary();
    LoadingLibrary(const LoadingLibrary&) = delete;
    LoadingLibrary& operator=(const LoadingLibrary&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    LoadNotes* noted_ = nullptr;
};

}  // namespace com
