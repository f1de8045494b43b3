#include "com/CheckLibrary.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "com/ClassRegistry.h"
#include "com/testing/DamagedLibrary.h"
#include "com/testing/FileNotes.h"
#include "com/testing/MapVerdicts.h"
#include "com/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

using com::testing::FileNotes;
using com::testing::MapVerdicts;

// A store that takes no notes.
class RefusingNotes final : public com::LoadNotes {
public:
    std::string Left() override { return {}; }
    int Note(const std::string&) override { throw std::runtime_error("read-only"); }
};

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether the process is gone (or only waits to be reaped by someone).
bool Gone(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

// Each library is tried in a fresh process that holds nothing of this one but
// the answer: whatever it does there, this process goes on, and the verdict
// names what it did. What a library starts there does not live on.
TEST(CheckLibrary, HostileLibrariesAreJudgedByWhatTheyDoWhenLoaded) {
    struct Case {
        const char* kind;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"fork", "the library starts a process that lives on when loaded"},
        {"fork_session", "the library starts a process that lives on when loaded"},
        {"writes", "the library writes to files it did not open when loaded"},
        {"floods", "the library writes to files it did not open when loaded"},
        {"exits", "the library ends the program when loaded (exit 0)"},
        {"loops", "the library does not finish loading (no end after 10 s)"},
        {"sleeps", "the library does not finish loading (no end after 10 s)"},
        {"stops", "the library does not finish loading (no end after 10 s)"},
        // A child that its trial made its sibling, a thousand children, one
        // started by the entry point the program calls next.
        {"sibling", "the library starts a process that lives on when loaded"},
        {"many", "the library starts a process that lives on when loaded"},
        {"entry_forks", "the library starts a process that lives on when loaded"},
        // A fault in the entry point, the checker killed at once.
        {"entry_faults", "the library ends the program when loaded (SIGSEGV)"},
        {"kills_parent", "the library ends the program when loaded (SIGKILL)"},
        // An entry that closes every descriptor, the answer pipe with them;
        // a finaliser that faults, run as the trial exits.
        {"entry_closes", "the library's trial could not send its answer (Bad file descriptor)"},
        {"exit_faults", "the library ends the program as it exits (SIGSEGV)"},
    };
    com::testing::TempDir dir("com_hostile");
    const fs::path pids = dir.path() / "pids";
    ::setenv("HOSTILE_PIDS", pids.c_str(), 1);
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(std::string(ZCOM_HOSTILE_DIR) + "/hostile_" + c.kind + ".so");
    MapVerdicts verdicts;
    const uint64_t before = com::LibraryTrials();
    const std::vector<com::LibraryCheck> checks =
        com::CheckLibraries(paths, "zintra_test_abi", &verdicts);
    ::unsetenv("HOSTILE_PIDS");
    EXPECT_EQ(com::LibraryTrials() - before, cases.size());
    ASSERT_EQ(checks.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        EXPECT_EQ(checks[i].Reason, cases[i].reason);
        EXPECT_FALSE(checks[i].Abi);
    }
    const std::vector<std::string> started = Lines(pids);
    EXPECT_EQ(started.size(), 5u);
    for (const std::string& pid : started) EXPECT_TRUE(Gone(pid)) << pid;

    // Asked again, no file is tried again: the hanging ones wait for the
    // next start, and are kept as seen hanging once.
    const std::vector<com::LibraryCheck> again =
        com::CheckLibraries(paths, "zintra_test_abi", &verdicts);
    EXPECT_EQ(com::LibraryTrials() - before, cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(again[i].Reason, cases[i].reason);
    for (const char* kind : {"loops", "sleeps", "stops"}) {
        const std::string record =
            verdicts.kept[std::string(ZCOM_HOSTILE_DIR) + "/hostile_" + kind + ".so"];
        EXPECT_NE(record.find("did not finish loading at one start"), std::string::npos) << record;
    }

    // The next start (the kept verdicts, a store of its own) tries those
    // once more, and keeps them left out when they hang again; the start
    // after tries nothing.
    MapVerdicts next, third;
    next.kept = verdicts.kept;
    const auto second = com::CheckLibraries(paths, "zintra_test_abi", &next);
    EXPECT_EQ(com::LibraryTrials() - before, cases.size() + 3);
    third.kept = next.kept;
    const auto last = com::CheckLibraries(paths, "zintra_test_abi", &third);
    EXPECT_EQ(com::LibraryTrials() - before, cases.size() + 3);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        const bool hangs = cases[i].reason.find("does not finish") != std::string::npos;
        const std::string reason =
            hangs ? "the library does not finish loading (no end after 10 s at two starts)"
                  : cases[i].reason;
        EXPECT_EQ(second[i].Reason, reason);
        EXPECT_EQ(last[i].Reason, reason);
    }
}

// A library that loads in its own process gives its number; a well-made one
// without it is refused for that, not for anything else.
TEST(CheckLibrary, AWholeLibraryGivesItsNumber) {
    MapVerdicts verdicts;
    const std::string plugin = std::string(ZCOM_TEST_PLUGIN_DIR) + "/com_test_plugin.so";
    const auto checks = com::CheckLibraries(
        {plugin, std::string(ZCOM_HOSTILE_DIR) + "/hostile_none.so"}, "zintra_test_abi", &verdicts);
    EXPECT_EQ(checks[0].Reason, "no ABI number zintra_test_abi");
    EXPECT_NE(checks[1].Reason.find("hostile_none.so"), std::string::npos) << checks[1].Reason;
    const com::LibraryCheck plain = com::CheckLibrary(plugin);
    EXPECT_EQ(plain.Reason, "");
}

// A hard limit lowered by a library's constructor or entry point stays low
// for the rest of the program's run: such a library is refused by its name.
// A soft limit the program puts back after each call, so that one passes.
TEST(CheckLibrary, ALibraryThatLowersAHardLimitIsRefused) {
    struct Case {
        const char* kind;
        std::string reason;
        std::optional<int32_t> abi;
    };
    const std::vector<Case> cases = {
        {"lowers_fsize",
         "the library lowers the program's limit on file size, which cannot be raised again",
         std::nullopt},
        {"lowers_files",
         "the library lowers the program's limit on open files, which cannot be raised again",
         std::nullopt},
        {"lowers_soft", "", 6},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(std::string(ZCOM_HOSTILE_DIR) + "/hostile_" + c.kind + ".so");
    MapVerdicts verdicts;
    const std::vector<com::LibraryCheck> checks =
        com::CheckLibraries(paths, "zintra_test_abi", &verdicts);
    ASSERT_EQ(checks.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        EXPECT_EQ(checks[i].Reason, cases[i].reason);
        EXPECT_EQ(checks[i].Abi, cases[i].abi);
    }
}

// The program notes each library it loads until its classes are registered.
// A start that crashes in the loading (here of a library that tells its
// checker it passed) leaves the file out at the next without a trial, and
// that verdict is kept until the file changes.
TEST(CheckLibrary, ALibraryThatEndedTheLastStartIsLeftOutUntilItChanges) {
    com::testing::TempDir dir("com_notes");
    const std::string forged = dir.file("Forged.so"), bend = dir.file("Bend.so");
    fs::copy_file(fs::path(ZCOM_HOSTILE_DIR) / "hostile_forges.so", forged);
    fs::copy_file(fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so", bend);
    const fs::path notes = dir.path() / "notes";
    MapVerdicts verdicts;
    for (const auto& check : com::CheckLibraries({forged, bend}, nullptr, &verdicts))
        EXPECT_EQ(check.Reason, "");
    {
        FileNotes first(notes);
        com::SetLoadNotes(&first);
        com::ClassRegistry registry;
        EXPECT_TRUE(registry.LoadLibrary(bend));
        EXPECT_EQ(first.Stored(), "");
        com::SetLoadNotes(nullptr);
    }
    EXPECT_EXIT(
        {
            com::MarkLoadsEndedByCrash();
            FileNotes first(notes);
            com::SetLoadNotes(&first);
            com::ClassRegistry registry;
            registry.LoadLibrary(forged);
            std::_Exit(0);
        },
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");

    FileNotes next(notes);
    EXPECT_NE(next.Left().find(forged), std::string::npos) << next.Left();
    com::SetLoadNotes(&next);
    const uint64_t trials = com::LibraryTrials();
    const std::string ended = "ended the program when loaded at the last start";
    auto checks = com::CheckLibraries({forged, bend}, nullptr, &verdicts);
    EXPECT_EQ(checks[0].Reason, ended);
    EXPECT_EQ(checks[1].Reason, "");
    EXPECT_NE(verdicts.kept[forged].find(ended), std::string::npos);

    // The start after, whose note the last one cleared, keeps it left out;
    // a new content is tried again.
    next.Note({});
    FileNotes third(notes);
    com::SetLoadNotes(&third);
    EXPECT_EQ(com::CheckLibrary(forged, nullptr, &verdicts).Reason, ended);
    EXPECT_EQ(com::LibraryTrials(), trials);
    fs::copy_file(bend, forged, fs::copy_options::overwrite_existing);
    EXPECT_EQ(com::CheckLibrary(forged, nullptr, &verdicts).Reason, "");
    EXPECT_EQ(com::LibraryTrials() - trials, 1u);

    // A note of a process that still runs, loading as this one starts on the
    // same settings, blames no file.
    struct Unclearable final : com::LoadNotes {
        std::string Left() override { return {}; }
        int Note(const std::string& note) override {
            if (!note.empty()) kept = note;
            return -1;
        }
        std::string kept;
    } running;
    com::SetLoadNotes(&running);
    com::ClassRegistry loading;
    EXPECT_TRUE(loading.LoadLibrary(bend));
    ASSERT_NE(running.kept, "");
    std::ofstream(notes, std::ios::trunc) << running.kept;
    FileNotes beside(notes);
    com::SetLoadNotes(&beside);
    EXPECT_EQ(com::CheckLibrary(bend, nullptr, &verdicts).Reason, "");

    // A store that takes no note does not keep a library from loading.
    RefusingNotes readOnly;
    com::SetLoadNotes(&readOnly);
    com::ClassRegistry registry;
    EXPECT_TRUE(registry.LoadLibrary(bend));
    com::SetLoadNotes(nullptr);
}

// Copies of one plug-in register the same class: the first file keeps it, the
// others are left out with the reason, and leave no factory behind.
TEST(CheckLibrary, ACopyOfALoadedPlugInIsLeftOut) {
    com::testing::TempDir dir("com_copies");
    const fs::path whole = fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so";
    fs::copy_file(whole, dir.path() / "A.so");
    fs::copy_file(whole, dir.path() / "B.so");
    com::ClassRegistry registry;
    const auto errors = registry.LoadFolder(dir.path().string());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(fs::path(errors[0].path).filename(), "B.so");
    EXPECT_EQ(errors[0].message, "its class ZintraTest.Bend is registered already by A.so");
    EXPECT_TRUE(registry.IsRegistered("ZintraTest.Bend"));

    // A library that must register a class it does not is refused whole.
    com::ClassRegistry other;
    std::string why;
    EXPECT_FALSE(other.LoadLibrary((dir.path() / "B.so").string(), &why, "ZintraTest.Other"));
    EXPECT_EQ(why, "does not register ZintraTest.Other");
    EXPECT_FALSE(other.IsRegistered("ZintraTest.Bend"));

    // Once the first file is gone, a copy may serve its class, and makes it.
    fs::remove(dir.path() / "A.so");
    EXPECT_TRUE(registry.LoadLibrary((dir.path() / "B.so").string(), &why)) << why;
    EXPECT_TRUE(registry.IsRegistered("ZintraTest.Bend"));
    EXPECT_TRUE(registry.Create("ZintraTest.Bend"));
}

// The header check's verdict is kept with the file's stamp, as the trial's
// is: a scan of an unchanged file takes it from the store and reads no
// header again; another content is checked again.
TEST(CheckLibrary, TheHeaderChecksVerdictIsKeptWithTheFilesStamp) {
    com::testing::TempDir dir("com_kept_damage");
    const std::string plugin = std::string(ZCOM_TEST_PLUGIN_DIR) + "/com_test_plugin.so";
    const std::string damaged = dir.file("Damaged.so");
    com::testing::WriteDamagedCopy(plugin, damaged, com::testing::Damage::WritableLoadNull);
    MapVerdicts verdicts;
    const uint64_t trials = com::LibraryTrials();
    const std::string reason = com::CheckLibrary(damaged, "zintra_test_abi", &verdicts).Reason;
    ASSERT_NE(reason.find("headers are damaged"), std::string::npos) << reason;
    EXPECT_EQ(com::LibraryTrials(), trials);
    std::string& record = verdicts.kept[damaged];
    ASSERT_EQ(record.substr(record.size() - reason.size()), reason) << record;

    // What the store holds for this content is what a scan gives.
    record.replace(record.size() - reason.size(), reason.size(), "as kept");
    EXPECT_EQ(com::CheckLibrary(damaged, "zintra_test_abi", &verdicts).Reason, "as kept");
    fs::copy_file(plugin, damaged, fs::copy_options::overwrite_existing);
    EXPECT_EQ(com::CheckLibrary(damaged, "zintra_test_abi", &verdicts).Reason,
              "no ABI number zintra_test_abi");
}

}  // namespace
