#include "com/CheckLibrary.h"

#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

#include "KeptByContent.h"
#include "LibraryTrials.h"
#include "LoadNotes.h"
#include "com/OpenLibrary.h"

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

// A verdict of a trial, and whether it holds for the file's content: a
// checker that could not be started, or stopped at the time limit, may have
// met a busy machine rather than the library, so the file is tried again.
struct Trial {
    LibraryCheck check;
    bool lasting = true;
    bool hung = false;
};

std::string DoesNotFinish(const std::string& how) {
    return "the library does not finish loading (" + how + ")";
}

// The record of a file that did not finish loading at one start: it is
// tried once more at the next, and left out for good when it hangs again.
const std::string kHungOnce = "the library did not finish loading at one start";

Trial Judge(const TrialOutcome& outcome, const char* symbol) {
    Trial trial;
    LibraryCheck& check = trial.check;
    using End = TrialOutcome::End;
    switch (outcome.ending) {
        case End::NoChild:
            check.Reason = "the library could not be tried: " + outcome.how;
            trial.lasting = false;
            return trial;
        case End::TimedOut:
            check.Reason = DoesNotFinish(outcome.how);
            trial.lasting = false;
            trial.hung = true;
            return trial;
        case End::NotTried:
            check.Reason = "the library could not be tried: " + outcome.how;
            trial.lasting = false;
            trial.hung = true;
            return trial;
        case End::Ended:
            check.Reason = "the library ends the program when loaded (" + outcome.how + ")";
            return trial;
        case End::EndedAtExit:
            check.Reason = "the library ends the program as it exits (" + outcome.how + ")";
            return trial;
        case End::Unsent:
            check.Reason = "the library's trial could not send its answer (" + outcome.how + ")";
            return trial;
        case End::LeftProcess:
            check.Reason = "the library starts a process that lives on when loaded";
            return trial;
        case End::Garbled:
            check.Reason = "the library writes to files it did not open when loaded";
            return trial;
        case End::Answered:
            break;
    }
    const std::string& said = outcome.said;
    if (said[0] == '!') {
        check.Reason = said.substr(1);
    } else if (said[0] == '?') {
        check.Reason = std::string("no ABI number ") + (symbol ? symbol : "");
    } else if (symbol) {
        int32_t number = 0;
        auto [end, ec] = std::from_chars(said.data() + 1, said.data() + said.size(), number);
        if (ec == std::errc() && end == said.data() + said.size() && said.size() > 1) {
            check.Abi = number;
        } else {
            check.Reason = "the library could not be tried";
            trial.lasting = false;
        }
    }
    return trial;
}

// Files that did not finish loading in this process, by store and path, with
// their stamp and symbol: a second scan of one start does not wait for them
// again.
using HungHere = KeptByContent<std::pair<const LibraryVerdicts*, std::string>, LibraryCheck>;

HungHere& Hung() {
    static HungHere hung;
    return hung;
}

// LibraryDamage verdicts by path, with the stamp of the content judged.
KeptByContent<std::string, std::string>& Damage() {
    static KeptByContent<std::string, std::string> damage;
    return damage;
}

}  // namespace

std::optional<std::string> FileStamp(const std::string& path) {
    return Stamp(path);
}

std::string KnownDamage(const std::string& path, const std::optional<std::string>& known) {
    // The stamp is taken before the file is read: a change meanwhile gives
    // another stamp, and the next ask checks again.
    const std::optional<std::string> stamp = known ? known : Stamp(path);
    if (!stamp) return LibraryDamage(path);
    if (auto damage = Damage().Find(path, *stamp)) return *damage;
    std::string damage = LibraryDamage(path);
    Damage().Keep(path, *stamp, damage);
    return damage;
}

void PassedDamage(const std::string& path, const std::string& stamp) {
    Damage().Keep(path, stamp, {});
}

// What a verdict names its trial asked: one made without the questions
// holds for no trial that asks them.
std::string Asked(const char* abiSymbol, const char* questions) {
    return abiSymbol ? std::string(abiSymbol) + (questions ? std::string("+") + questions : "")
                     : "";
}

void KeepRefusal(const std::string& path, const std::string& reason, const char* abiSymbol,
                 LibraryVerdicts* verdicts, const char* questions) {
    const std::optional<std::string> stamp = Stamp(path);
    if (!verdicts || !stamp || reason.empty()) return;
    LibraryCheck refused;
    refused.Reason = reason;
    const std::string asked = Asked(abiSymbol, questions);
    verdicts->Keep(path, Record(*stamp, abiSymbol ? asked.c_str() : nullptr, refused));
}

std::vector<LibraryCheck> CheckLibraries(const std::vector<std::string>& paths,
                                         const char* abiSymbol, LibraryVerdicts* verdicts,
                                         const char* questions) {
    if (!abiSymbol) questions = nullptr;
    const std::string askedText = Asked(abiSymbol, questions);
    const char* asked = abiSymbol ? askedText.c_str() : nullptr;
    std::vector<LibraryCheck> checks(paths.size());
    std::vector<std::optional<std::string>> stamps(paths.size());
    std::vector<bool> hungBefore(paths.size());
    // Files never tried go first, files seen hanging once after them: a
    // good file queued behind many that hang waits at most one start.
    std::vector<size_t> never, once;
    auto keep = [&](size_t i) {
        const std::string record = Record(*stamps[i], asked, checks[i]);
        if (verdicts && verdicts->Find(paths[i]) != record) verdicts->Keep(paths[i], record);
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::optional<std::string>& stamp = stamps[i] = Stamp(path);
        if (stamp) {
            if (std::string ended = EndedInLoad(path, *stamp); !ended.empty()) {
                checks[i].Reason = std::move(ended);
                keep(i);
                continue;
            }
            const std::string key = *stamp + "\t" + (asked ? asked : "");
            if (auto here = Hung().Find({verdicts, path}, key)) {
                checks[i] = *here;
                continue;
            }
        }
        // A verdict kept for this content was made after its static check
        // (or is that check's), which is not paid again.
        if (verdicts && stamp)
            if (auto kept = verdicts->Find(path))
                if (auto known = Read(*kept, *stamp, asked)) {
                    hungBefore[i] = known->Reason == kHungOnce;
                    if (hungBefore[i]) {
                        once.push_back(i);
                        continue;
                    }
                    if (known->Reason.empty()) PassedDamage(path, *stamp);
                    checks[i] = *known;
                    continue;
                }
        checks[i].Reason = KnownDamage(path, stamp);
        if (!checks[i].Reason.empty()) {
            if (stamp) keep(i);
            continue;
        }
        never.push_back(i);
    }
    std::vector<size_t> untried = std::move(never);
    untried.insert(untried.end(), once.begin(), once.end());
    std::vector<TrialRequest> requests;
    for (const size_t i : untried) requests.push_back({paths[i], abiSymbol, questions});
    trials += requests.size();
    const std::vector<TrialOutcome> outcomes = RunTrials(requests, kLoadLimit);
    for (size_t n = 0; n < untried.size(); ++n) {
        const size_t i = untried[n];
        Trial trial = Judge(outcomes[n], abiSymbol);
        const std::optional<std::string>& stamp = stamps[i];
        if (trial.hung && stamp) {
            // Hanging at two starts is the file's own doing, not a busy
            // machine's: it is left out until it changes. A file the
            // deadline came before is as it was: never tried, or seen
            // hanging once.
            const bool tried = outcomes[n].ending != TrialOutcome::End::NotTried;
            if (hungBefore[i] && tried) {
                trial.check.Reason = DoesNotFinish(outcomes[n].how + " at two starts");
                trial.lasting = true;
            } else if (verdicts && !hungBefore[i] && tried) {
                LibraryCheck once;
                once.Reason = kHungOnce;
                verdicts->Keep(paths[i], Record(*stamp, asked, once));
            }
            Hung().Keep({verdicts, paths[i]}, *stamp + "\t" + (asked ? asked : ""), trial.check);
        }
        if (verdicts && stamp && trial.lasting)
            verdicts->Keep(paths[i], Record(*stamp, asked, trial.check));
        checks[i] = std::move(trial.check);
    }
    return checks;
}

LibraryCheck CheckLibrary(const std::string& path, const char* abiSymbol, LibraryVerdicts* verdicts,
                          const char* questions) {
    return CheckLibraries({path}, abiSymbol, verdicts, questions).front();
}

uint64_t LibraryTrials() {
    return trials.load();
}

}  // namespace com
