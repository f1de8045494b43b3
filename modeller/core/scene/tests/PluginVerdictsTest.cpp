// The verdicts on plug-in libraries kept in the settings: what a record
// holds for, and how a scan reads and writes them.
#include "SceneTest.h"

#include "scene/AbiProbe.h"

#include <com/CheckLibrary.h>
#include <com/Names.h>
#include <com/testing/DamagedLibrary.h>
#include <win/Registry.h>

#include <ZintraOperation6/Operation.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using scenetest::kTestOperations;
using scenetest::SceneTest;

constexpr const char* kSection = "PlugInChecks";
const std::string kSymbol = ZINTRA_OPERATION_ABI_SYMBOL;

std::string Kept(const std::string& path) {
    return win::GetSetting(util::kSettingsApp, kSection, path);
}
void KeepRecord(const std::string& path, const std::string& record) {
    win::SaveSetting(util::kSettingsApp, kSection, path, record);
}

std::string FileText(const std::string& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file's modification time set back to `was`, as touch -r does.
void SetTimeBack(const std::string& path, const struct stat& was) {
    const timespec times[2] = {was.st_atim, was.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

using VerdictsTest = SceneTest;

// A kept verdict holds for the content it was made on, in the form the
// probe writes: another content under the same size and modification time,
// a pass without the number asked for, and a record of an earlier stamp
// are tried again; a kept refusal stands.
TEST_F(VerdictsTest, ARecordHoldsOnlyForTheContentAndTheFormItWasMadeFor) {
    struct Case {
        const char* name;
        // Changes the judged file or its record (the stamp is the record's
        // first field).
        std::function<void(const std::string& file, const std::string& stamp)> change;
        bool tried;
        bool loads;
    };
    const auto damaged = [](const std::string& to) {
        com::testing::WriteDamagedCopy(kTestOperations + "/Move.so", to,
                                       com::testing::Damage::SecondLoadEmpty);
    };
    // The record edited to hold `tail` (the number and the reason) after the
    // stamp, or after its first two fields (the earlier stamp's), and the
    // symbol.
    const auto Edit = [](std::string tail, std::string symbol = kSymbol, bool earlier = false) {
        return [=](const std::string& file, const std::string& stamp) {
            const std::string head =
                earlier ? stamp.substr(0, stamp.find(' ', stamp.find(' ') + 1)) : stamp;
            KeepRecord(file, head + "\t" + symbol + tail);
        };
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const std::string&) {}, false, true},
        {"written anew in place, its size and time as before",
         [&](const std::string& file, const std::string&) {
             struct stat was {};
             ::stat(file.c_str(), &was);
             damaged(file);
             SetTimeBack(file, was);
         },
         true, false},
        {"another file put in its place, its size and time as before",
         [&](const std::string& file, const std::string&) {
             struct stat was {};
             ::stat(file.c_str(), &was);
             damaged(file + ".new");
             SetTimeBack(file + ".new", was);
             fs::rename(file + ".new", file);
         },
         true, false},
        {"a pass without its number", Edit("\t-\t"), true, true},
        {"a number that is no number", Edit("\t6x\t"), true, true},
        {"a number beside a reason", Edit("\t6\tleft out"), true, true},
        {"the number of another symbol", Edit("\t6\t", "zintra_plugin_abi"), true, true},
        {"a record of the earlier stamp (size and modification time)",
         Edit("\t" + std::to_string(ZINTRA_OPERATION_ABI) + "\t", kSymbol, true), true, true},
        {"a kept refusal", Edit("\t-\tkept reason"), false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = tmp.file("Case" + std::to_string(n++) + ".so");
        fs::copy_file(kTestOperations + "/Move.so", file);
        uint64_t trials = com::LibraryTrials();
        ASSERT_EQ(scene::AbiProbe(file, kSymbol.c_str()).Abi(), ZINTRA_OPERATION_ABI);
        ASSERT_EQ(com::LibraryTrials() - trials, 1u);
        const std::string record = Kept(file);
        ASSERT_EQ(record, record.substr(0, record.find('\t')) + "\t" + kSymbol + "\t" +
                              std::to_string(ZINTRA_OPERATION_ABI) + "\t");

        c.change(file, record.substr(0, record.find('\t')));
        trials = com::LibraryTrials();
        const scene::AbiProbe again(file, kSymbol.c_str());
        EXPECT_EQ(com::LibraryTrials() - trials, c.tried ? 1u : 0u);
        EXPECT_EQ(again.Mismatch(ZINTRA_OPERATION_ABI).empty(), c.loads) << again.Reason();
        // What was tried again is kept in the probe's own form, and holds.
        trials = com::LibraryTrials();
        scene::AbiProbe(file, kSymbol.c_str());
        EXPECT_EQ(com::LibraryTrials() - trials, 0u);
    }
}

// A scan reads the kept verdicts, writes the new ones once (before the first
// library it loads, not once per library) and drops the records of files
// that are gone at its end; a scan that finds every verdict kept writes
// nothing to the store, and leaves no note of a load.
TEST_F(VerdictsTest, AScanWritesItsVerdictsOnceAndDropsThoseOfFilesGone) {
    const std::string folder = tmp.file("Operations");
    fs::create_directory(folder);
    for (const char* name : {"Move", "Params", "Refusing", "WrongAbi", "NoEntry"})
        fs::copy_file(kTestOperations + "/" + name + ".so", folder + "/" + name + ".so");
    const std::string other = tmp.file("Other.so");
    fs::copy_file(kTestOperations + "/Move.so", other);
    const std::map<std::string, std::string> before = {
        {other, "kept for another program folder"},
        {tmp.file("Gone.so"), "its file was deleted"},
        {tmp.file("GoneFolder/Move.so"), "its folder was deleted"},
    };
    uint64_t writes = win::RegStoreRevision();
    for (const auto& [path, record] : before) KeepRecord(path, record);
    const uint64_t oneWrite = (win::RegStoreRevision() - writes) / before.size();

    uint64_t trials = com::LibraryTrials();
    writes = win::RegStoreRevision();
    {
        scene::ProbeScan outer;  // scans inside scans write the rest once, at the end
        const scene::OperationPluginLoader loader(folder);
        EXPECT_EQ(loader.Names(), (std::vector<std::string>{"Move", "Params", "Refusing"}));
        EXPECT_EQ(win::RegStoreRevision() - writes, oneWrite);
        EXPECT_NE(Kept(folder + "/WrongAbi.so"), "");
    }
    EXPECT_EQ(com::LibraryTrials() - trials, 5u);
    EXPECT_EQ(win::RegStoreRevision() - writes, 2 * oneWrite);
    std::vector<std::string> paths;
    for (const auto& [path, record] : win::GetAllSettings(util::kSettingsApp, kSection))
        paths.push_back(path);
    std::vector<std::string> expected = {other};
    for (const char* name : {"Move", "NoEntry", "Params", "Refusing", "WrongAbi"})
        expected.push_back(folder + "/" + name + ".so");
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return com::LowerAscii(a) < com::LowerAscii(b); });
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(Kept(other), "kept for another program folder");

    trials = com::LibraryTrials(), writes = win::RegStoreRevision();
    const scene::OperationPluginLoader again(folder);
    EXPECT_EQ(again.Names(), (std::vector<std::string>{"Move", "Params", "Refusing"}));
    EXPECT_EQ(com::LibraryTrials(), trials);
    EXPECT_EQ(win::RegStoreRevision(), writes);
    EXPECT_FALSE(fs::exists(tmp.file("settings/plugin-loading")));
}

// A start that crashes while the program loads a plug-in (one that tells its
// checker it passed) leaves the file out at the next start and every start
// after until the file changes, even when the next start ends in another
// such file; the note names the file in the settings folder only while it
// loads.
TEST_F(VerdictsTest, APlugInThatEndedTheLastStartIsLeftOutUntilItChanges) {
    const std::string folder = tmp.file("Operations");
    fs::create_directory(folder);
    fs::copy_file(kTestOperations + "/Move.so", folder + "/Move.so");
    const std::string forged = folder + "/Forged.so";
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_forges.so", forged);
    EXPECT_EXIT(
        {
            com::MarkLoadsEndedByCrash();
            scene::OperationPluginLoader first(folder);
            std::_Exit(0);
        },
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");
    const std::string note = tmp.file("settings/plugin-loading");
    EXPECT_NE(FileText(note).find(forged), std::string::npos) << FileText(note);

    // The start after ends in another such file: what it judged of the first
    // one is kept all the same.
    const std::string again = folder + "/Forged again.so";
    fs::copy_file(forged, again);
    EXPECT_EXIT(
        {
            com::MarkLoadsEndedByCrash();
            scene::OperationPluginLoader second(folder);
            std::_Exit(0);
        },
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");
    EXPECT_NE(FileText(note).find(again), std::string::npos) << FileText(note);

    const std::string ended = "ended the program when loaded at the last start";
    const uint64_t trials = com::LibraryTrials();
    {
        const scene::OperationPluginLoader next(folder);
        EXPECT_EQ(next.Names(), std::vector<std::string>{"Move"});
        ASSERT_EQ(next.LoadReport().size(), 2u);
        for (const auto& skipped : next.LoadReport()) EXPECT_EQ(skipped.Reason, ended);
    }
    EXPECT_EQ(com::LibraryTrials(), trials);
    EXPECT_FALSE(fs::exists(note));
    EXPECT_NE(Kept(forged).find(ended), std::string::npos);
    EXPECT_EQ(scene::AbiProbe(forged, kSymbol.c_str()).Reason(), ended);

    // Another content is tried again.
    fs::copy_file(kTestOperations + "/Move.so", forged, fs::copy_options::overwrite_existing);
    const scene::AbiProbe changed(forged, kSymbol.c_str());
    EXPECT_EQ(changed.Abi(), ZINTRA_OPERATION_ABI) << changed.Reason();
    EXPECT_EQ(com::LibraryTrials() - trials, 1u);
}

// A settings folder that takes no write (a file stands where its parent
// should be) keeps no note: the plug-ins load all the same.
TEST_F(VerdictsTest, PlugInsLoadWhereNoNoteCanBeKept) {
    std::ofstream(tmp.file("config-file")) << "a file, not a folder";
    win::SetSettingsRoot(tmp.file("config-file") + "/zintra");
    const scene::OperationPluginLoader loader(kTestOperations);
    EXPECT_EQ(loader.Names(), (std::vector<std::string>{"Broken", "Move", "Params", "Refusing"}));
}

}  // namespace
