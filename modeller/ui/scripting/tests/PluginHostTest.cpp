/*
 * Checks how plug-in libraries are found in a folder, listed, shown in a menu and run. Most tests
 * put library files into a Plugins folder, call DiscoverPlugins on it, and compare the plug-ins
 * listed and the LoadReport of files left out. The tests that run a plug-in discover it first,
 * then go through UsePlugin with a FakeHost that counts the calls it gets, and read stored data
 * back from the scene's database. The last tests compare the state of the process, such as limits,
 * masks, environment and working folder, before and after calls into a plug-in. Settings and
 * prompts are replaced by test ones.
 */
#include "scripting/PluginMenu.h"
#include "scripting/ScriptMenus.h"

#include <Zintra6/AutomationHost.h>
#include <Zintra6/PluginHost.h>
#include <com/CheckLibrary.h>
#include <com/ClassRegistry.h>
#include <com/testing/DamagedLibrary.h>
#include <document/modDataBase.h>
#include <scene/testing/SceneFixture.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace scripting {
namespace {

namespace fs = std::filesystem;

// Folder of the libraries built for these tests, given by the build as a macro. Tests work on
// copies of them, so they can damage, replace or touch a file without changing what the other
// tests start from.
const std::string kBuilt = ZSCRIPTING_TEST_PLUGINS;

// QApplication keeps references to argc and argv for as long as it lives, so they are static and
// not locals of one call. There can be one application per process: the first test that comes here
// makes it, later ones find it, and it stays until the process ends.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "scripting_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Stands in for the program when a plug-in is run: each callback counts itself or keeps its last
// value, so a test can tell which steps UsePlugin took and how often. The database pointer is
// borrowed and must be set before a run that reads or stores data.
class FakeHost : public PluginRunHost {
public:
    int32_t AlternateSelectionMode() override { return alt; }
    com::Ref<com::Object> NewApplication() override {
        return com::New<Zintra6::ZintraApplication>();
    }
    void ClearUndoStacks() override { ++cleared; }
    void SetBusy(bool on) override { busy = on; }
    void RenderViews() override { ++rendered; }
    void CleanUp() override { ++cleanUps; }
    void ReleaseHighlights() override { ++released; }
    dao::Database* SceneDatabase() override { return db; }
    // Zero lets a run go ahead; UseThatRunsNothing sets 1 and expects the run to be refused with a
    // message.
    int32_t alt = 0;
    int cleared = 0, rendered = 0, cleanUps = 0, released = 0;
    bool busy = false;
    dao::Database* db = nullptr;
};

// The arrays start as {-1} and not empty, so that an array which reading leaves alone can be told
// from one that was stored. A test must not store {-1} itself, as it would look like Null when
// read back.
struct UserData {
    std::string text;
    std::vector<float> singles{-1};
    std::vector<int32_t> longs{-1};
};

class PluginHostTest : public scene::testing::SceneTest {
protected:
    // dir and db are inherited, so the base's set-up runs before they are used. The settings root
    // moves into the test's own folder before any discovery, because the Enabled or Disabled state
    // of a plug-in is read from the settings.
    void SetUp() override {
        SceneTest::SetUp();
        EnsureApp();
        win::SetSettingsRoot(dir.file("config"));
        folder = dir.file("Plugins");
        fs::create_directory(folder);
        host.db = db.Get();
    }
    // The settings root holds for the whole process, so it is cleared here; otherwise the next
    // test would go on using this test's folder.
    void TearDown() override {
        win::SetSettingsRoot({});
        SceneTest::TearDown();
    }
    // Overwrites a file of the same name, which lets a test put a whole library in the place of a
    // broken one.
    void Put(const std::string& name) {
        fs::copy_file(kBuilt + "/" + name + ".so", folder + "/" + name + ".so",
                      fs::copy_options::overwrite_existing);
    }
    // What is stored under key; an array left as passed means Null.
    UserData Stored(const std::string& key) {
        UserData d;
        modDataBase::GetExtendedAttributes(*db, key, d.text, d.singles, d.longs);
        return d;
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // content.
    static std::vector<std::string> Captions(const std::vector<Zintra6::PluginListing>& list) {
        std::vector<std::string> captions;
        for (const auto& p : list) captions.push_back(p.Caption);
        return captions;
    }

    std::string folder;
    FakeHost host;
};

// Of the twelve entries put in the folder, four are listed, six are left out with a reason, and
// two are passed over without a word. Upper and lower case do not matter to the order: comparing
// file names byte by byte would put "beta" last, after "Gamma", but it is expected second.
TEST_F(PluginHostTest, ListsMadePluginsInNameOrderAndPassesOverTheRestWithTheProgramRunning) {
    for (const char* name :
         {"Alpha", "beta", "Gamma", "Delta", "WrongAbi", "NoEntry", "ByName", "BadName"})
        Put(name);
    std::ofstream(folder + "/NotElf.so") << "not a library";
    // A real library that loads but was not made as a plug-in, so it fails at the missing ABI
    // number and not in the loader.
    fs::copy_file("/lib/x86_64-linux-gnu/libz.so.1", folder + "/Zlib.so");
    // A working library under a name that starts with a dot, and a folder whose name ends in .so.
    // Neither is in the list or in the report, which the count of reasons below confirms.
    fs::copy_file(kBuilt + "/Alpha.so", folder + "/.Hidden.so");
    fs::create_directory(folder + "/Folder.so");
    // The value is compared with its case: Delta's "enabled" does not switch it on, so Enabled()
    // leaves out Delta as well as Gamma. Alpha and beta have no setting saved by this test and
    // count as enabled. All four stay in Plugins.
    win::SaveSetting("Zintra", "Gamma", "PlugIn", "Disabled");
    win::SaveSetting("Zintra", "Delta", "PlugIn", "enabled");

    const Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(folder);
    EXPECT_EQ(Captions(found.Plugins),
              (std::vector<std::string>{"Alpha Tool", "Beta Tool", "Delta Tool", "Gamma Tool"}));
    EXPECT_EQ(Captions(found.Enabled()), (std::vector<std::string>{"Alpha Tool", "Beta Tool"}));
    EXPECT_EQ(found.Plugins[1].Name, "beta");
    EXPECT_EQ(found.Plugins[1].Author, "beta author");

    std::map<std::string, std::string> reasons;
    // Keyed by file name, so the order of the report does not matter to the test.
    for (const auto& s : found.LoadReport) reasons[s.File] = s.Reason;
    const std::map<std::string, std::string> expected = {
        {"WrongAbi.so", "ABI 2, this host needs 1"},
        {"NoEntry.so", "no entry point zintra_register_classes"},
        {"NotElf.so", "NotElf.so"},
        {"Zlib.so", "no ABI number zintra_plugin_abi"},
        {"ByName.so", "makes no plug-in object"},
        {"BadName.so", "GetName failed: no name today"},
    };
    ASSERT_EQ(reasons.size(), expected.size());
    // The reason has to contain the expected text, not equal it. For NotElf.so just the file name
    // is asked for, since the rest of the message is the loader's own wording.
    for (const auto& [file, reason] : expected)
        EXPECT_NE(reasons[file].find(reason), std::string::npos) << file << ": " << reasons[file];
    // A library built for another layout never ran its entry point.
    EXPECT_FALSE(com::ClassRegistry::Instance().IsRegistered("ZintraPlugin.WrongAbi"));
    // A library that makes no object cannot be created by its name either. The second name holds a
    // path: it gives no plug-in, although Alpha itself was listed.
    EXPECT_FALSE(Zintra6::CreatePlugin("ByName"));
    EXPECT_FALSE(Zintra6::CreatePlugin("../Alpha"));
}

// The text file fails to load as beta.so, then the whole library is copied over it under the same
// name. The second discovery must list it and report nothing, so the first refusal may not stick
// to the name. A folder that does not exist gives an empty list and no error.
TEST_F(PluginHostTest, ALibraryPassedOverIsTriedAgainAtTheNextDiscovery) {
    std::ofstream(folder + "/beta.so") << "still copying";
    EXPECT_TRUE(Zintra6::DiscoverPlugins(folder).Plugins.empty());
    Put("beta");
    const auto found = Zintra6::DiscoverPlugins(folder);
    EXPECT_EQ(Captions(found.Plugins), (std::vector<std::string>{"Beta Tool"}));
    EXPECT_TRUE(found.LoadReport.empty());
    EXPECT_TRUE(Zintra6::DiscoverPlugins(dir.file("none")).Plugins.empty());
}

// Libraries damaged in their program headers, not cut short, end a process
// that loads them (in the loader or in their own code): each is left out with
// its reason, and this process, which runs the discovery, goes on with the
// whole one.
TEST_F(PluginHostTest, ADamagedLibraryIsLeftOutAndTheWholeOneIsListed) {
    using com::testing::Damage;
    Put("Renamer");
    struct Variant {
        Damage damage;
        unsigned seed;
    };
    // The seed is 0 for the four named kinds of damage, which are told apart by their kind alone.
    std::vector<Variant> variants = {{Damage::SecondLoadEmpty, 0},
                                     {Damage::FirstLoadNull, 0},
                                     {Damage::DynamicFarAway, 0},
                                     {Damage::WritableLoadNull, 0}};
    // Twelve more files differ just in their seed, which makes sixteen damaged files with the four
    // above. The seed is also part of the file name, so no copy overwrites another.
    for (unsigned seed = 1; seed <= 12; ++seed) variants.push_back({Damage::Flips, seed});
    std::map<std::string, Damage> damaged;
    for (const auto& v : variants) {
        const std::string file =
            std::string("Damaged") + com::testing::DamageName(v.damage) + std::to_string(v.seed);
        com::testing::WriteDamagedCopy(kBuilt + "/Renamer.so", folder + "/" + file + ".so",
                                       v.damage, v.seed);
        damaged[file + ".so"] = v.damage;
    }

    const auto found = Zintra6::DiscoverPlugins(folder);
    EXPECT_EQ(Captions(found.Plugins), (std::vector<std::string>{"Renamer Tool"}));
    std::map<std::string, std::string> reasons;
    for (const auto& s : found.LoadReport) reasons[s.File] = s.Reason;
    // Every damaged file must be reported and nothing else, so sixteen reasons are expected here.
    // It is an ASSERT because the loop below looks reasons up by file name, which would quietly
    // add an empty one for a missing file.
    ASSERT_EQ(reasons.size(), damaged.size());
    for (const auto& [file, damage] : damaged) {
        SCOPED_TRACE(file + ": " + reasons[file]);
        EXPECT_FALSE(reasons[file].empty());
        // The three named damages are caught before the library registers
        // anything; a flip may leave a library that loads.
        if (damage != Damage::Flips)
            EXPECT_EQ(reasons[file].find("does not register"), std::string::npos);
        // The loader would write into whatever another library mapped where
        // the writable segment was, which a trial may survive: it is named
        // from the headers.
        if (damage == Damage::WritableLoadNull)
            EXPECT_EQ(reasons[file],
                      "the library's headers are damaged: a relocation writes outside the "
                      "segments it maps writable");
    }
    // After the sixteen failures the whole library must still be usable in this process, not
    // merely listed.
    EXPECT_TRUE(Zintra6::CreatePlugin("Renamer"));
}

// A library is tried in a child once per content of its file: a second
// discovery, and a second start with the same settings, try none again; a
// file written anew is tried again.
TEST_F(PluginHostTest, TheVerdictOnAFileIsKeptUntilTheFileChanges) {
    Put("Alpha");
    com::testing::WriteDamagedCopy(kBuilt + "/Alpha.so", folder + "/Damaged.so",
                                   com::testing::Damage::SecondLoadEmpty);
    // The counter runs on over all tests of the process, so just the difference from here on means
    // something.
    const uint64_t before = com::LibraryTrials();
    const auto first = Zintra6::DiscoverPlugins(folder);
    // One trial for each of the two files, the whole one and the damaged one.
    EXPECT_EQ(com::LibraryTrials() - before, 2u);
    ASSERT_EQ(first.LoadReport.size(), 1u);

    const auto second = Zintra6::DiscoverPlugins(folder);
    // Still 2: the second discovery took both verdicts from what was kept, the refusal with its
    // reason included.
    EXPECT_EQ(com::LibraryTrials() - before, 2u);
    EXPECT_EQ(Captions(second.Plugins), (std::vector<std::string>{"Alpha Tool"}));
    ASSERT_EQ(second.LoadReport.size(), 1u);
    EXPECT_EQ(second.LoadReport[0].Reason, first.LoadReport[0].Reason);

    // The same file with another time, and a whole copy over the damaged one.
    const auto alpha = fs::path(folder) / "Alpha.so";
    // The bytes stay the same and the time moves by one second, which is enough for the file to
    // count as changed. With the replaced Damaged.so that makes two new trials, so the count goes
    // from 2 to 4.
    fs::last_write_time(alpha, fs::last_write_time(alpha) + std::chrono::seconds(1));
    fs::copy_file(kBuilt + "/Alpha.so", folder + "/Damaged.so",
                  fs::copy_options::overwrite_existing);
    const auto third = Zintra6::DiscoverPlugins(folder);
    EXPECT_EQ(com::LibraryTrials() - before, 4u);
    EXPECT_EQ(Captions(third.Plugins), (std::vector<std::string>{"Alpha Tool"}));
    ASSERT_EQ(third.LoadReport.size(), 1u);
    // The file now loads, but it is a copy of Alpha. The class a library must register is derived
    // from its file name, so ZintraPlugin.Damaged is looked for and not found.
    EXPECT_EQ(third.LoadReport[0].Reason, "does not register ZintraPlugin.Damaged");
}

// Three enabled plug-ins make three items. With beta disabled, Gamma moves up from item 2 to item
// 1, and the third action stays in the menu but hidden. Tag gives the plug-in's name and Caption
// the text shown, both by item number.
TEST_F(PluginHostTest, TheMenuFillsFromItemZeroAndHidesSurplusItems) {
    QMenu menu;
    std::vector<int> clicked;
    PluginMenu items(&menu, [&](int k) { clicked.push_back(k); });
    for (const char* name : {"Alpha", "beta", "Gamma"}) Put(name);
    EXPECT_EQ(items.Fill(Zintra6::DiscoverPlugins(folder).Enabled()), 3);
    EXPECT_EQ(items.Tag(1), "beta");
    EXPECT_EQ(items.Caption(2), "Gamma Tool");

    win::SaveSetting("Zintra", "beta", "PlugIn", "Disabled");
    EXPECT_EQ(items.Fill(Zintra6::DiscoverPlugins(folder).Enabled()), 2);
    ASSERT_EQ(items.Items().size(), 3u);
    EXPECT_EQ(items.Caption(1), "Gamma Tool");
    EXPECT_FALSE(items.Items()[2]->isVisible());
    // The click reports the item's place in the menu, not the plug-in, so a caller has to look the
    // name up after the latest Fill.
    items.Items()[1]->trigger();
    EXPECT_EQ(clicked, std::vector<int>{1});

    // With nothing to list Fill returns 0, yet item 0 stays visible and shows the text for an
    // empty menu. The return value counts plug-ins, not visible items.
    EXPECT_EQ(items.Fill({}), 0);
    EXPECT_EQ(items.Caption(0), kNoneAvailable);
    EXPECT_TRUE(items.Items()[0]->isVisible());
    EXPECT_FALSE(items.Items()[1]->isVisible());
}

TEST_F(PluginHostTest, MainGetsEmptyDataFirstThenWhatItStored) {
    Put("Alpha");
    // Discovery has to come before UsePlugin, which finds the plug-in by name among those already
    // loaded; without it the run ends in "Unable to load plugin".
    ASSERT_EQ(Zintra6::DiscoverPlugins(folder).Plugins.size(), 1u);
    UsePlugin(host, "Alpha Tool", "Alpha");
    UserData d = Stored("Alpha");
    EXPECT_EQ(d.text, "first");
    EXPECT_EQ(d.singles, std::vector<float>{1});
    EXPECT_EQ(d.longs, std::vector<int32_t>{7});

    UsePlugin(host, "Alpha Tool", "Alpha");
    d = Stored("Alpha");
    // The text grew from "first" to "first+again", which shows that the second Main was handed
    // what the first one had stored under the plug-in's name.
    EXPECT_EQ(d.text, "first+again");
    EXPECT_EQ(d.singles, std::vector<float>{2});
    EXPECT_EQ(d.longs, std::vector<int32_t>{-1});  // left empty: stored as Null
    // Two runs, so each callback is expected twice, once per run. The busy state must be off again
    // at the end, and no message was shown.
    EXPECT_EQ(host.cleared, 2);
    EXPECT_EQ(host.released, 2);
    EXPECT_EQ(host.rendered, 2);
    EXPECT_EQ(host.cleanUps, 2);
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(prompts->Shown().empty());
}

TEST_F(PluginHostTest, AFailingMainIsReportedAndStoresNothing) {
    Put("BadMain");
    ASSERT_EQ(Zintra6::DiscoverPlugins(folder).Plugins.size(), 1u);
    // Data stored beforehand makes a wrong write visible: after the failure the old text and
    // singles must still be there.
    modDataBase::SetExtendedAttributes(*db, "BadMain", "kept", {3}, {4});
    // The answer is queued before the call, because UsePlugin shows its message box and waits for
    // the answer while it runs.
    prompts->AnswerMsgBox(win::vbOK);
    UsePlugin(host, "Bad Main", "BadMain");
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "The plug-in \"Bad Main\" failed: Out of paint");
    const UserData d = Stored("BadMain");
    EXPECT_EQ(d.text, "kept");
    EXPECT_EQ(d.singles, std::vector<float>{3});
    // A failing Main still gets the undo stacks cleared, the views drawn, the clean-up done and
    // the busy state ended, just as one that returns.
    EXPECT_EQ(host.cleared, 1);
    EXPECT_EQ(host.rendered, 1);
    EXPECT_EQ(host.cleanUps, 1);
    EXPECT_FALSE(host.busy);
}

// Three ways in which UsePlugin ends before Main: the placeholder entry of an empty menu,
// alt-selected hierarchies, and a name no discovery loaded. None of them may clear the undo stacks
// or draw the views.
TEST_F(PluginHostTest, UseThatRunsNothing) {
    struct Case {
        const char* caption;
        const char* name;
        int32_t alt;
        const char* message;  // "" for none
        int cleanUps;
    };
    // The placeholder returns at once, without a message and without CleanUp. The other two show
    // their message and still call CleanUp once.
    const Case cases[] = {
        {kNoneAvailable, "", 0, "", 0},
        {"Alpha Tool", "Alpha", 1, "Plug-ins cannot be used on alt-selected hierarchies.", 1},
        {"Gone", "NeverLoaded", 0, "Unable to load plugin", 1},
    };
    for (const Case& c : cases) {
        // A new host for each case starts its counters at zero. The prompts are shared by the
        // cases, so the number shown so far is taken first and compared afterwards.
        FakeHost h;
        h.db = db.Get();
        h.alt = c.alt;
        const size_t shown = prompts->Shown().size();
        // An answer is queued just where a message is expected, so none is left over for the next
        // case.
        if (*c.message) prompts->AnswerMsgBox(win::vbOK);
        UsePlugin(h, c.caption, c.name);
        EXPECT_EQ(h.cleanUps, c.cleanUps) << c.caption;
        EXPECT_EQ(h.cleared, 0) << c.caption;
        EXPECT_EQ(h.rendered, 0) << c.caption;
        if (*c.message) {
            ASSERT_EQ(prompts->Shown().size(), shown + 1) << c.caption;
            EXPECT_EQ(prompts->Shown().back().text, c.message);
        } else {
            EXPECT_EQ(prompts->Shown().size(), shown);
        }
    }
}

// The program's state a plug-in may change in any call, as the tests read it.
struct ProgramState {
    rlimit fileSize{}, cpu{};
    mode_t umask = 0;
    sighandler_t term = SIG_DFL;
    std::string data, cache;

    static ProgramState Now() {
        ProgramState s;
        ::getrlimit(RLIMIT_FSIZE, &s.fileSize);
        ::getrlimit(RLIMIT_CPU, &s.cpu);
        // The umask can be read only by setting it: the call returns the old mask, and the next
        // line puts that back at once. Between the two the mask is 022.
        s.umask = ::umask(022);
        ::umask(s.umask);
        // With no new action given, sigaction changes nothing and just reports the current one.
        struct sigaction term {};
        ::sigaction(SIGTERM, nullptr, &term);
        s.term = term.sa_handler;
        const char* data = ::getenv("XDG_DATA_HOME");
        const char* cache = ::getenv("XDG_CACHE_HOME");
        // Copied into strings, since a later setenv or unsetenv may change what getenv pointed to.
        // The word "(unset)" keeps a missing variable apart from one that is set but empty.
        s.data = data ? data : "(unset)";
        s.cache = cache ? cache : "(unset)";
        return s;
    }
    // Names each piece that differs, and for the two variables the value found in o, the later
    // state. An empty result means that nothing changed, which is what the tests compare with.
    std::string Differences(const ProgramState& o) const {
        std::string d;
        if (fileSize.rlim_cur != o.fileSize.rlim_cur || fileSize.rlim_max != o.fileSize.rlim_max)
            d += " file size limit;";
        if (cpu.rlim_cur != o.cpu.rlim_cur || cpu.rlim_max != o.cpu.rlim_max) d += " cpu limit;";
        if (umask != o.umask) d += " umask;";
        if (term != o.term) d += " SIGTERM;";
        if (data != o.data) d += " XDG_DATA_HOME " + o.data + ";";
        if (cache != o.cache) d += " XDG_CACHE_HOME " + o.cache + ";";
        return d;
    }
};

// Each piece of the program's state a plug-in changes, in each call into
// it (its entry, its name methods, its constructor, Main), is as it was
// after the listing and the run, the file named; one that lowers the hard
// limit on file size is left out by its trial, with the reason, before the
// program calls it, wherever the listing calls it.
TEST_F(PluginHostTest, WhatAPluginChangesInAnyCallIsPutBackOrItIsLeftOut) {
    const std::vector<std::string> pieces = {"FileSize", "Cpu", "Umask", "Signal", "Xdg"};
    const std::vector<std::string> calls = {"Entry", "Name", "Author", "Constructor", "Main"};
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    // One of the two variables is set and the other is missing when this is taken, so the
    // comparison covers both putting a value back and leaving a variable unset.
    const ProgramState before = ProgramState::Now();
    // Gives one library a full life: an emptied folder, discovery, creation and Main, with
    // everything written to stderr meanwhile. It returns the discovery and that text. If the
    // library was left out there is no plug-in to create, so Main is skipped.
    auto run = [&](const std::string& name) {
        fs::remove_all(folder);
        fs::create_directory(folder);
        Put(name);
        ::testing::internal::CaptureStderr();
        const Zintra6::PluginDiscovery found = Zintra6::DiscoverPlugins(folder);
        auto plugin = found.Plugins.size() == 1 ? Zintra6::CreatePlugin(name) : nullptr;
        if (plugin) {
            com::Ref<Zintra6::ZintraApplication> app;
            Zintra6::RunPlugin(*plugin, app, nullptr, name);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        return std::make_pair(found, said);
    };
    for (const std::string& piece : pieces)
        for (const std::string& call : calls) {
            // Five pieces times five calls give twenty-five libraries, with names such as
            // KeepsUmaskAuthor, each changing one thing in one call.
            const std::string name = "Keeps" + piece + call;
            SCOPED_TRACE(name);
            const auto [found, said] = run(name);
            EXPECT_EQ(before.Differences(ProgramState::Now()), "");
            ASSERT_EQ(found.Plugins.size(), 1u);
            EXPECT_TRUE(found.LoadReport.empty());
            // The trial's process is not the program's: what the entry
            // changed there is not said.
            EXPECT_NE(said.find(" changed the program's "), std::string::npos) << said;
        }
    // A process without special rights can lower its hard limit but not raise it again, so this
    // change cannot be put back afterwards and must be caught in the trial. Main is not among the
    // calls here, as the rule covers those the listing makes.
    for (const char* call : {"Entry", "Name", "Author", "Constructor"}) {
        const std::string name = "KeepsHardFileSize" + std::string(call);
        SCOPED_TRACE(name);
        const auto [found, said] = run(name);
        EXPECT_EQ(before.Differences(ProgramState::Now()), "");
        EXPECT_TRUE(found.Plugins.empty());
        ASSERT_EQ(found.LoadReport.size(), 1u);
        EXPECT_EQ(found.LoadReport[0].Reason,
                  "the library lowers the program's limit on file size, which cannot be raised "
                  "again");
        EXPECT_NE(said.find("the plug-in " + folder + "/" + name + ".so is left out"),
                  std::string::npos)
            << said;
        // Found in the trial: the program never ran the call.
        EXPECT_EQ(said.find(" changed the program's "), std::string::npos) << said;
    }
    ::unsetenv("XDG_DATA_HOME");
}

// A Main that lowers the limit on open files, blocks a signal and moves the
// working folder, whether it returns or fails, leaves the program as it
// was, and the plug-in's file is named.
TEST(PluginInterface, WhatMainChangesOfTheProgramIsPutBack) {
    // Defined here and handed to RunPlugin as an object, so no library is loaded for this test.
    // All three changes are made before the error is raised, so the failing pass has as much to
    // put back as the other.
    class Lowers : public Zintra6::Plugin {
    public:
        explicit Lowers(bool fails) : fails_(fails) {}
        void Main(com::Ref<Zintra6::ZintraApplication>&, std::string&, std::vector<float>&,
                  std::vector<int32_t>&) override {
            // The present limits are read first so that just the soft one changes. The hard limit
            // stays as it was, which is what allows the soft one to be raised again.
            rlimit files{};
            ::getrlimit(RLIMIT_NOFILE, &files);
            files.rlim_cur = 24;
            ::setrlimit(RLIMIT_NOFILE, &files);
            sigset_t mask;
            sigemptyset(&mask);
            sigaddset(&mask, SIGUSR1);
            ::pthread_sigmask(SIG_BLOCK, &mask, nullptr);
            // The result is kept in an unused variable because chdir may be declared so that
            // ignoring its result gives a warning.
            [[maybe_unused]] const int moved = ::chdir("/");
            if (fails_) com::Raise(1001, "Lowers", "Out of paint");
        }

    private:
        bool fails_;
    };
    const fs::path folder = fs::current_path();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "Main fails" : "Main returns");
        rlimit before{};
        ::getrlimit(RLIMIT_NOFILE, &before);
        auto plugin = com::New<Lowers>(fails);
        com::Ref<Zintra6::ZintraApplication> app;
        ::testing::internal::CaptureStderr();
        const auto failed = Zintra6::RunPlugin(*plugin, app, nullptr, "Lowers");
        const std::string said = ::testing::internal::GetCapturedStderr();
        rlimit after{};
        ::getrlimit(RLIMIT_NOFILE, &after);
        // Without a new set the call just reads the mask, and its first argument has no effect.
        sigset_t mask;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        // What RunPlugin left is read first; then the test sets the file limit and the folder
        // itself, before any check, so that a failed pass does not spoil the next one.
        const fs::path now = fs::current_path();
        ::setrlimit(RLIMIT_NOFILE, &before);
        fs::current_path(folder);

        // RunPlugin returns a value when Main failed and none when it came back normally; the
        // error does not leave the call.
        EXPECT_EQ(failed.has_value(), fails);
        EXPECT_EQ(after.rlim_cur, before.rlim_cur);
        EXPECT_EQ(sigismember(&mask, SIGUSR1), 0);
        EXPECT_EQ(now, folder);
        // The file named is put together from the plug-ins folder and the name passed in, even
        // though no such file was loaded. The three changes share one message.
        EXPECT_NE(
            said.find(": the plug-in " + win::JoinPath(Zintra6::PluginsFolder(), "Lowers.so") +
                      " changed the program's limit on open files, signal mask and "
                      "working folder; they are put back\n"),
            std::string::npos)
            << said;
    }
}

TEST(PluginInterface, TheProgramsOwnPluginDoesNothing) {
    auto plugin = com::New<Zintra6::Plugin>();
    EXPECT_EQ(plugin->GetName(), "");
    EXPECT_EQ(plugin->GetAuthor(), "");
    com::Ref<Zintra6::ZintraApplication> app;
    // The arguments start with content, so a Main that emptied or replaced them would be noticed.
    std::string text = "x";
    std::vector<float> singles{1};
    std::vector<int32_t> longs{2};
    plugin->Main(app, text, singles, longs);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(singles, std::vector<float>{1});
    EXPECT_EQ(longs, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace scripting
