#include "com/CheckLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>

#include "com/OpenLibrary.h"
#include "com/RunInChild.h"

namespace com {

namespace {

// A library whose constructors take longer than this is taken as hanging.
constexpr std::chrono::seconds kLoadLimit(10);

std::atomic<uint64_t> trials{0};

std::string Time(const timespec& t) {
    return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
}

// What identifies one content of a file: its size and modification time,
// which a user may set back (touch -r) on another content, and the file's
// device, inode and change time, which no one can set: a file written in
// place changes its change time, one put in its place has another inode.
std::optional<std::string> Stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::to_string(st.st_size) + " " + Time(st.st_mtim) + " " + std::to_string(st.st_dev) +
           ":" + std::to_string(st.st_ino) + " " + Time(st.st_ctim);
}

// A kept record: "<stamp>\t<symbol>\t<abi or ->\t<reason>".
std::string Record(const std::string& stamp, const char* symbol, const LibraryCheck& check) {
    return stamp + "\t" + (symbol ? symbol : "") + "\t" +
           (check.Abi ? std::to_string(*check.Abi) : "-") + "\t" + check.Reason;
}

// The verdict a record keeps for the file's content now, or nothing (the
// file is tried again): a record of another content or of an older stamp,
// or one that is not what Record writes. A library that loads carries the
// number asked for, and one left out says why.
std::optional<LibraryCheck> Read(const std::string& record, const std::string& stamp,
                                 const char* symbol) {
    const std::string head = stamp + "\t" + (symbol ? symbol : "") + "\t";
    if (record.compare(0, head.size(), head) != 0) return std::nullopt;
    const size_t tab = record.find('\t', head.size());
    if (tab == std::string::npos) return std::nullopt;
    LibraryCheck check;
    const std::string abi = record.substr(head.size(), tab - head.size());
    if (abi != "-") {
        int32_t number = 0;
        auto [end, ec] = std::from_chars(abi.data(), abi.data() + abi.size(), number);
        if (ec != std::errc() || end != abi.data() + abi.size()) return std::nullopt;
        check.Abi = number;
    }
    check.Reason = record.substr(tab + 1);
    const bool loads = check.Reason.empty();
    if (check.Abi.has_value() != (loads && symbol)) return std::nullopt;
    return check;
}

// A verdict of a child, and whether it holds for the file's content: a child
// that could not be started, or stopped at the time limit, may have met a
// busy machine rather than the library, so the file is tried again next time.
struct Trial {
    LibraryCheck check;
    bool lasting = true;
};

// Loads the library in a child: "!" and the loader's text when it refuses
// it, "=" and the ABI number when asked, "?" when that number is missing.
Trial TryInChild(const std::string& path, const char* symbol) {
    ++trials;
    ChildRun run = RunInChild(
        [&]() -> std::string {
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* text = dlerror();
                return "!" + std::string(text ? text : "cannot load " + path);
            }
            if (!symbol) return "=";
            auto* number = static_cast<const int32_t*>(dlsym(handle, symbol));
            return number ? "=" + std::to_string(*number) : "?";
        },
        kLoadLimit);
    Trial trial;
    LibraryCheck& check = trial.check;
    switch (run.Ending) {
        case ChildRun::End::NoChild:
            check.Reason = "the library could not be tried: " + run.How;
            trial.lasting = false;
            return trial;
        case ChildRun::End::Stopped:
            if (run.How.rfind("no end", 0) == 0) {
                check.Reason = "the library does not finish loading (" + run.How + ")";
                trial.lasting = false;
            } else {
                check.Reason = "the library ends the program when loaded (" + run.How + ")";
            }
            return trial;
        case ChildRun::End::Finished:
            break;
    }
    const std::string& said = run.Said;
    if (said.empty() || said[0] == '!') {
        check.Reason = said.empty() ? "the library could not be tried" : said.substr(1);
        trial.lasting = !said.empty();
    } else if (said[0] == '?') {
        check.Reason = std::string("no ABI number ") + symbol;
    } else if (symbol) {
        int32_t number = 0;
        auto [end, ec] = std::from_chars(said.data() + 1, said.data() + said.size(), number);
        if (ec == std::errc() && end == said.data() + said.size()) {
            check.Abi = number;
        } else {
            check.Reason = "the library could not be tried";
            trial.lasting = false;
        }
    }
    return trial;
}

}  // namespace

LibraryCheck CheckLibrary(const std::string& path, const char* abiSymbol,
                          LibraryVerdicts* verdicts) {
    LibraryCheck check;
    check.Reason = CutLibrary(path);
    if (!check.Reason.empty()) return check;
    const std::optional<std::string> stamp = Stamp(path);
    if (verdicts && stamp)
        if (auto kept = verdicts->Find(path))
            if (auto known = Read(*kept, *stamp, abiSymbol)) return *known;
    const Trial trial = TryInChild(path, abiSymbol);
    if (verdicts && stamp && trial.lasting)
        verdicts->Keep(path, Record(*stamp, abiSymbol, trial.check));
    return trial.check;
}

uint64_t LibraryTrials() {
    return trials.load();
}

}  // namespace com
