#include "win/Settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "../src/HiveFiles.h"
#include "TempFolder.h"
#include "com/Error.h"
#include "com/testing/ErrorOf.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;

using com::testing::ErrorOf;

TEST(Settings, RoundTripTextAndDefaults) {
    TempFolder temp;
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "Debug", "0"), "0");
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "Debug"), "");

    // Texts the INI format treats specially survive as they are.
    const std::string values[] = {"1", "", "a, b; c", "  padded  ", "@ByteArray", "x=y",
                                  "\"quoted\"", "line\nbreak", "Grüße", "C:\\folder", "#hash",
                                  // Paths that are no UTF-8 keep their bytes; texts
                                  // that look like the store's tags stay texts.
                                  "/home/u/caf\xE9.ztr", "bad\xFF\xFE", "cut\xC3", "bytes:x",
                                  "binary:x", "dword:1"};
    for (const auto& v : values) {
        win::SaveSetting("Zintra", "Application", "Key", v);
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Key", "default"), v);
    }
    // Names compare without regard to case, as the registry does.
    win::SaveSetting("Zintra", "ScaleSix", "X", "2.5");
    EXPECT_EQ(win::GetSetting("ZINTRA", "scalesix", "x"), "2.5");
    win::SaveSetting("zintra", "SCALESIX", "x", "3");
    EXPECT_EQ(win::GetSetting("Zintra", "ScaleSix", "X"), "3");
    EXPECT_EQ(win::GetAllSettings("Zintra", "ScaleSix").size(), 1u);
}

TEST(Settings, GetAllAndDelete) {
    TempFolder temp;
    EXPECT_TRUE(win::GetAllSettings("Zintra", "Bend").empty());
    win::SaveSetting("Zintra", "Bend", "Angle", "90");
    win::SaveSetting("Zintra", "Bend", "Axis", "1");
    win::SaveSetting("Zintra", "Bend", "Odd/Name@", "x");  // separators stay inside the name
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(win::GetAllSettings("Zintra", "Bend"),
              (Pairs{{"Angle", "90"}, {"Axis", "1"}, {"Odd/Name@", "x"}}));

    win::DeleteSetting("Zintra", "Bend", "angle");
    EXPECT_EQ(win::GetSetting("Zintra", "Bend", "Angle", "none"), "none");
    EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Bend", "Angle"); }),
              com::err::InvalidProcedureCall);

    win::DeleteSetting("Zintra", "Bend");
    EXPECT_TRUE(win::GetAllSettings("Zintra", "Bend").empty());
    EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Bend"); }),
              com::err::InvalidProcedureCall);
}

TEST(Settings, RefusesEmptyNamesAndSeparators) {
    TempFolder temp;
    for (auto [app, section, key] :
         {std::tuple{"", "S", "K"}, {"A", "", "K"}, {"A", "S", ""}, {"A", "S/../T", "K"}})
        EXPECT_EQ(ErrorOf([&] { win::SaveSetting(app, section, key, "v"); }),
                  com::err::InvalidProcedureCall);
}

TEST(Settings, WritersInThreadsAndProcessesLoseNothing) {
    TempFolder temp;
    constexpr int kKeys = 25;
    auto writeKeys = [](const std::string& prefix) {
        for (int i = 0; i < kKeys; ++i)
            win::SaveSetting("Zintra", "Shared", prefix + std::to_string(i), std::to_string(i));
    };
    pid_t child = ::fork();
    if (child == 0) {
        writeKeys("process");
        std::_Exit(0);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(writeKeys, "thread" + std::to_string(t));
    for (auto& th : threads) th.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(win::GetAllSettings("Zintra", "Shared").size(), 4u * kKeys);
    EXPECT_EQ(win::GetSetting("Zintra", "Shared", "process7"), "7");
}

// A store written by hand (no key markers, names in another case) reads
// and updates as one the program wrote: a name spelled as stored and one in
// another case find the same value, and a save changes it rather than
// adding a second.
TEST(Settings, AHandWrittenStoreReadsInAnyCase) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "config/registry");
    std::ofstream(temp / "config/registry/HKEY_CURRENT_USER.ini")
        << "[Software]\n"
           "VB%20and%20VBA%20Program%20Settings\\zintra\\APPLICATION\\Shown=1\n"
           "VB%20and%20VBA%20Program%20Settings\\zintra\\APPLICATION\\Width=640\n";
    for (const auto& [app, section, key, value] :
         {std::tuple{"zintra", "APPLICATION", "Shown", "1"},
          {"Zintra", "Application", "shown", "1"},
          {"ZINTRA", "application", "WIDTH", "640"},
          {"zintra", "APPLICATION", "Height", "none"}})
        EXPECT_EQ(win::GetSetting(app, section, key, "none"), value)
            << app << "/" << section << "/" << key;
    win::SaveSetting("Zintra", "Application", "SHOWN", "0");
    EXPECT_EQ(win::GetSetting("zintra", "APPLICATION", "Shown"), "0");
    const auto all = win::GetAllSettings("ZINTRA", "Application");
    EXPECT_EQ(all.size(), 2u);
    // Once the program has written to it, the key reads as before.
    win::SaveSetting("zintra", "application", "Width", "800");
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "WIDTH"), "800");
    EXPECT_EQ(win::GetAllSettings("zintra", "APPLICATION").size(), 2u);
    // Only ASCII letters fold.
    win::SaveSetting("Zintra", "Application", "Größe", "9");
    EXPECT_EQ(win::GetSetting("zintra", "application", "GRößE", "none"), "9");
    EXPECT_EQ(win::GetSetting("zintra", "application", "GRÖßE", "none"), "none");
}

// Two settings folders in turn, whose stores' files are of one size and
// time: each session reads its own.
TEST(Settings, EachSettingsFolderReadsItsOwnFile) {
    TempFolder temp;
    std::vector<std::string> roots;
    for (const char* value : {"1", "2", "3"}) {
        const std::string root = temp / (std::string("config") + value),
                          file = root + "/registry/HKEY_CURRENT_USER.ini";
        fs::create_directories(root + "/registry");
        std::ofstream(file) << "[Software]\n"
                               "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\Shown="
                            << value << "\n";
        const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        roots.push_back(root);
    }
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < roots.size(); ++i) {
            win::SetSettingsRoot(roots[i]);
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "Shown"), std::to_string(i + 1))
                << roots[i];
        }
}

// Many keys saved and deleted at once land as one SaveSetting and
// DeleteSetting each would leave them, in one write of the store however
// many they are.
TEST(Settings, ManyKeysAreSavedAndDeletedInOneWrite) {
    TempFolder temp;
    win::SaveSetting("Zintra", "Checks", "Kept", "1");
    win::SaveSetting("Zintra", "Checks", "Gone", "2");
    win::SaveSetting("Zintra", "Checks", "Changed", "3");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const uint64_t before = win::RegStoreRevision();
    win::SaveSettings("Zintra", "checks", {{"CHANGED", "30"}, {"New/One", "4"}},
                      {"gone", "Missing"});
    const uint64_t one = win::RegStoreRevision() - before;
    EXPECT_EQ(win::GetAllSettings("Zintra", "Checks"),
              (Pairs{{"Changed", "30"}, {"Kept", "1"}, {"New/One", "4"}}));

    Pairs many;
    for (int i = 0; i < 300; ++i) many.emplace_back("Key" + std::to_string(i), std::to_string(i));
    const uint64_t start = win::RegStoreRevision();
    win::SaveSettings("Zintra", "Many", many);
    EXPECT_EQ(win::RegStoreRevision() - start, one);
    EXPECT_EQ(win::GetAllSettings("Zintra", "Many").size(), many.size());
    EXPECT_EQ(win::GetSetting("Zintra", "Many", "key299"), "299");
    EXPECT_EQ(ErrorOf([] {
                  win::SaveSettings("Zintra", "Many", {{"", "v"}});
              }),
              com::err::InvalidProcedureCall);
}

// The file checks of this thread are made as a user without root's rights
// while one lives: a read-only mode stops no one with them.
class WithoutRootsRights {
public:
    WithoutRootsRights() {
        if (root_) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~WithoutRootsRights() {
        if (root_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    WithoutRootsRights(const WithoutRootsRights&) = delete;
    WithoutRootsRights& operator=(const WithoutRootsRights&) = delete;

private:
    bool root_ = ::geteuid() == 0;
};

void SetMode(const std::string& path, fs::perms mode) {
    fs::permissions(path, mode);
}

// A settings folder that takes no write, from the start or from the middle
// of a session on: every write raises nothing, reads back as written until
// the store takes writes again, and is told once with the system's reason.
// The next write the store takes writes what was kept with it.
TEST(Settings, AFolderThatTakesNoWriteKeepsTheSessionsWrites) {
    struct Case {
        const char* name;
        // Makes the folder unwritable (after a value was stored, where it
        // could be); gives it back.
        std::string (*shut)(const TempFolder&);
        void (*open)(const TempFolder&);
        const char* reason;
        // Said of the store's file rather than of the settings folder.
        bool ofFile = false;
    };
    const Case cases[] = {
        {"parent is a file",
         [](const TempFolder& t) {
             std::ofstream(t / "file") << "x";
             return t / "file/zintra";
         },
         [](const TempFolder& t) {
             fs::remove(t / "file");
             fs::create_directory(t / "file");
         },
         "Not a directory"},
        {"the folder is a file",
         [](const TempFolder& t) {
             std::ofstream(t / "zintra") << "x";
             return t / "zintra";
         },
         [](const TempFolder& t) { fs::remove(t / "zintra"); }, "Not a directory"},
        {"its store's folder is a file",
         [](const TempFolder& t) {
             std::filesystem::create_directories(t / "zintra");
             std::ofstream(t / "zintra/registry") << "x";
             return t / "zintra";
         },
         [](const TempFolder& t) { fs::remove(t / "zintra/registry"); }, "Not a directory"},
        {"a read-only folder mid-session",
         [](const TempFolder& t) {
             win::SaveSetting("Zintra", "Application", "Stored", "before");
             const std::string root = t / "config";
             SetMode(root, fs::perms(0555));
             SetMode(root + "/registry", fs::perms(0555));
             return root;
         },
         [](const TempFolder& t) {
             SetMode(t / "config", fs::perms(0755));
             SetMode(t / "config/registry", fs::perms(0755));
         },
         "Permission denied"},
        {"the store's file is read-only mid-session, in a folder that takes files",
         [](const TempFolder& t) {
             win::SaveSetting("Zintra", "Application", "Stored", "before");
             const std::string root = t / "config";
             SetMode(root, fs::perms(0777));
             SetMode(root + "/registry", fs::perms(0777));
             SetMode(root + "/registry/HKEY_CURRENT_USER.ini", fs::perms(0444));
             return root;
         },
         [](const TempFolder& t) {
             SetMode(t / "config/registry/HKEY_CURRENT_USER.ini", fs::perms(0644));
         },
         "Permission denied", true},
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the user without root's rights may pass, wherever TMPDIR lies.
        TempFolder temp{com::testing::TempBaseOthersCanPass()};
        SetMode(temp.Path(), fs::perms(0755));
        const std::string root = c.shut(temp);
        win::SetSettingsRoot(root);
        const bool stored = win::GetSetting("Zintra", "Application", "Stored") == "before";
        std::vector<std::string> told;
        Pairs application{{"LoadComplete", "0"}, {"Stored", "during"}};
        win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });
        {
            WithoutRootsRights rights;
            const uint64_t revision = win::RegStoreRevision();
            EXPECT_EQ(
                ErrorOf([] { win::SaveSetting("Zintra", "Application", "LoadComplete", "0"); }), 0);
            EXPECT_NE(win::RegStoreRevision(), revision) << "a cache of a read would not see it";
            const std::string where = c.ofFile ? root + "/registry/HKEY_CURRENT_USER.ini" : root;
            EXPECT_EQ(told, std::vector<std::string>{where + ": " + c.reason});
            EXPECT_EQ(win::GetSetting("zintra", "APPLICATION", "loadcomplete"), "0");

            EXPECT_EQ(ErrorOf([] {
                          win::SaveSettings("Zintra", "Checks", {{"a", "1"}, {"B", "2"}});
                          win::SaveSettings("Zintra", "checks", {{"b", "3"}, {"c", "4"}}, {"A"});
                          win::SaveSetting("Zintra", "Application", "Stored", "during");
                      }),
                      0);
            EXPECT_EQ(win::GetAllSettings("Zintra", "Checks"), (Pairs{{"B", "3"}, {"c", "4"}}));
            EXPECT_EQ(win::GetAllSettings("Zintra", "Application"), application);

            // Deletions hold as writes do; what is not there is still not
            // there to delete.
            win::DeleteSetting("Zintra", "Checks", "c");
            EXPECT_EQ(win::GetSetting("Zintra", "Checks", "C", "none"), "none");
            EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Checks", "c"); }),
                      com::err::InvalidProcedureCall);
            EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Nothing"); }),
                      com::err::InvalidProcedureCall);
            win::SaveSetting("Zintra", "Gone", "k", "v");
            win::DeleteSetting("Zintra", "Gone");
            EXPECT_TRUE(win::GetAllSettings("Zintra", "Gone").empty());
            EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Gone"); }),
                      com::err::InvalidProcedureCall);
            if (stored) {
                win::DeleteSetting("Zintra", "Application", "Stored");
                application.pop_back();
                EXPECT_EQ(win::GetAllSettings("Zintra", "Application"), application);
                win::SaveSetting("Zintra", "Application", "Stored", "during");
                application.emplace_back("Stored", "during");
            }
            EXPECT_EQ(told.size(), 1u) << "told once";
        }

        // Written again: the next write takes what was kept, as another
        // session (another settings folder and back) reads.
        c.open(temp);
        win::SaveSetting("Zintra", "Application", "After", "1");
        application.emplace(application.begin(), "After", "1");
        win::SetSettingsRoot(temp / "elsewhere");
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "LoadComplete", "none"), "none");
        win::SetSettingsRoot(root);
        EXPECT_EQ(win::GetAllSettings("Zintra", "Application"), application);
        EXPECT_EQ(win::GetAllSettings("Zintra", "Checks"), (Pairs{{"B", "3"}}));
        EXPECT_TRUE(win::GetAllSettings("Zintra", "Gone").empty());
        EXPECT_EQ(told.size(), 1u);
    }
    // A store that takes writes refuses none; what was told before stays
    // told.
    TempFolder temp;
    bool told = false;
    win::TellSettingsRefusal([&](const std::string&) { told = true; });
    win::SaveSetting("Zintra", "Application", "LoadComplete", "0");
    win::DeleteSetting("Zintra", "Application");
    EXPECT_FALSE(told);
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "LoadComplete", "none"), "none");
}

// Writers in threads on a store that refuses them: each keeps what it
// wrote, and the refusal is told once.
TEST(Settings, WritersInThreadsOnAFolderThatTakesNoWriteLoseNothing) {
    TempFolder temp;
    std::ofstream(temp / "config") << "x";
    std::atomic<int> told = 0;
    win::TellSettingsRefusal([&](const std::string&) { ++told; });
    constexpr int kKeys = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kKeys; ++i)
                win::SaveSetting("Zintra", "Shared", std::to_string(t) + "/" + std::to_string(i),
                                 std::to_string(i));
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(win::GetAllSettings("Zintra", "Shared").size(), 4u * kKeys);
    EXPECT_EQ(win::GetSetting("Zintra", "Shared", "3/7"), "7");
}

// Another process's settings session on `root` saves `values` in the
// Application section.
void SaveInAnotherProcess(const std::string& root,
                          const std::vector<std::pair<std::string, std::string>>& values) {
    const pid_t other = ::fork();
    if (other == 0) {
        win::SetSettingsRoot(root);
        win::SaveSettings("Zintra", "Application", values);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The store's file, or the settings folder, turned into what cannot be read
// while the session runs, or so from the start: nothing waits on it or
// writes through it, reads give what the session last read from it with
// what it wrote since, and each refusal is told once with what is in the
// way. Once the store is back, the next write saves the session's own
// writes into it as another process left it meanwhile: what the session
// only read is not written back over that.
TEST(Settings, AStoreThatCannotBeReadGivesWhatWasLastRead) {
    // A store read from a FIFO would wait for a writer: the test ends then.
    struct Alarm {
        Alarm() { ::alarm(120); }
        ~Alarm() { ::alarm(0); }
    } alarm;
    struct Case {
        const char* name;
        bool folder;  // the settings folder goes, else the store's file
        void (*put)(const std::string& path, const std::string& aside);  // in its place
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO for the store's file", false,
         [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); },
         "Not a regular file"},
        {"a folder for the store's file", false,
         [](const std::string& path, const std::string&) { fs::create_directory(path); },
         "Is a directory"},
        {"a link to a FIFO for the store's file", false,
         [](const std::string& path, const std::string& aside) {
             ::mkfifo((aside + ".fifo").c_str(), 0600);
             fs::create_symlink(aside + ".fifo", path);
         },
         "Not a regular file"},
        {"a file for the settings folder", true,
         [](const std::string& path, const std::string&) { std::ofstream(path) << "x"; },
         "Not a directory"},
        {"the settings folder gone", true, [](const std::string&, const std::string&) {},
         "No such file or directory"},
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const Pairs stored{
        {"MRUFile1", "b.ztr"}, {"MRUFile2", "a.ztr"}, {"TipOfTheDay", "0"}, {"UndoEntries", "55"}};
    for (const Case& c : cases)
        for (const bool readBefore : {true, false}) {
            if (c.folder && !readBefore) continue;  // a folder missing at the start is a new one
            SCOPED_TRACE(std::string(c.name) + (readBefore ? ", mid-session" : ", at the start"));
            TempFolder temp;
            const std::string root = temp / "config",
                              file = root + "/registry/HKEY_CURRENT_USER.ini";
            const std::string gone = c.folder ? root : file, aside = temp / "aside";
            win::SaveSettings("Zintra", "Application", stored);
            if (!readBefore) win::SetSettingsRoot(temp / "elsewhere");
            fs::rename(gone, aside);
            c.put(gone, aside);
            const fs::file_type put = fs::symlink_status(gone).type();
            std::string held;
            if (!c.folder) win::ReadFile(aside, held);
            if (!readBefore) win::SetSettingsRoot(root);
            std::vector<std::string> told;
            win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });

            EXPECT_EQ(win::GetAllSettings("Zintra", "Application"), readBefore ? stored : Pairs{});
            EXPECT_EQ(win::GetSetting("zintra", "application", "undoentries", "100"),
                      readBefore ? "55" : "100");
            win::SaveSetting("Zintra", "Application", "MRUFile1", "c.ztr");
            win::SaveSetting("Zintra", "Application", "MRUFile2", "b.ztr");
            // A key never read is not there to delete.
            EXPECT_EQ(ErrorOf([] { win::DeleteSetting("Zintra", "Application", "TipOfTheDay"); }),
                      readBefore ? 0 : com::err::InvalidProcedureCall);
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "MRUFile1"), "c.ztr");
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "TipOfTheDay", "1"), "1");
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "UndoEntries", "100"),
                      readBefore ? "55" : "100");
            EXPECT_EQ(told, std::vector<std::string>{(c.folder ? root : file) + ": " + c.reason});
            // What stands in the store's place is as it was put, and so is
            // the file a link leads to.
            EXPECT_EQ(fs::symlink_status(gone).type(), put);
            if (!c.folder) {
                std::string now;
                win::ReadFile(aside, now);
                EXPECT_EQ(now, held);
            }
            EXPECT_EQ(win::GetAllSettings("Zintra", "Application").size(), readBefore ? 3u : 2u);

            // Back, with another process's writes in it meanwhile.
            fs::remove(gone);
            fs::rename(aside, gone);
            SaveInAnotherProcess(root, {{"UndoEntries", "77"}, {"Other", "1"}});
            win::SaveSetting("Zintra", "Window", "Left", "10");
            win::SetSettingsRoot(temp / "elsewhere");  // a new session reads the file alone
            win::SetSettingsRoot(root);
            Pairs after{{"MRUFile1", "c.ztr"},
                        {"MRUFile2", "b.ztr"},
                        {"Other", "1"},
                        {"UndoEntries", "77"}};
            if (!readBefore) after.insert(after.begin() + 3, {"TipOfTheDay", "0"});
            EXPECT_EQ(win::GetAllSettings("Zintra", "Application"), after);
            EXPECT_EQ(win::GetSetting("Zintra", "Window", "Left"), "10");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(told.size(), 1u);
        }
}

// A folder of the store moved away between a write's look at it and the
// write itself: the write makes no folder in its place and is kept by the
// session, as one that finds the folder gone is; renamed back, with another
// process's writes in it meanwhile, the folder takes the session's writes
// beside those.
TEST(Settings, AFolderThatGoesDuringAWriteIsNotMadeAgain) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    for (const char* gone : {"config/registry", "config"}) {
        SCOPED_TRACE(gone);
        TempFolder temp;
        const std::string root = temp / "config", folder = temp / gone, aside = temp / "aside";
        win::SaveSetting("Zintra", "Application", "Stored", "before");
        std::vector<std::string> told;
        win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });
        bool moved = false;
        win::detail::SetBeforeHiveWrite([&] {
            if (!std::exchange(moved, true)) fs::rename(folder, aside);
        });
        win::SaveSetting("Zintra", "Application", "During", "1");
        win::detail::SetBeforeHiveWrite(nullptr);
        ASSERT_TRUE(moved);
        EXPECT_FALSE(fs::exists(folder)) << "made again";
        EXPECT_EQ(told, std::vector<std::string>{folder + ": No such file or directory"});
        win::SaveSetting("Zintra", "Application", "Later", "2");
        EXPECT_FALSE(fs::exists(folder)) << "made again";
        EXPECT_EQ(win::GetAllSettings("Zintra", "Application"),
                  (Pairs{{"During", "1"}, {"Later", "2"}, {"Stored", "before"}}));

        std::error_code error;
        fs::rename(aside, folder, error);
        ASSERT_FALSE(error) << error.message();
        SaveInAnotherProcess(root, {{"Other", "3"}});
        win::SaveSetting("Zintra", "Window", "Left", "10");
        win::SetSettingsRoot(temp / "elsewhere");  // a new session reads the file alone
        win::SetSettingsRoot(root);
        EXPECT_EQ(win::GetAllSettings("Zintra", "Application"),
                  (Pairs{{"During", "1"}, {"Later", "2"}, {"Other", "3"}, {"Stored", "before"}}));
        EXPECT_EQ(win::GetSetting("Zintra", "Window", "Left"), "10");
        EXPECT_EQ(told.size(), 1u);
    }
}

// Two programs writing their keys while their settings folder (the store's
// folder, or the settings folder above it) is renamed away and back, round
// after round: once it is back for good and each has written once more,
// the store holds every key of both.
TEST(Settings, TwoProgramsOnAFolderThatComesAndGoesLoseNoKey) {
    TempFolder temp;
    const std::string root = temp / "config", aside = temp / "aside";
    constexpr int kKeys = 150, kRounds = 12;
    win::SaveSetting("Zintra", "Start", "Made", "1");
    // Each writer says on its pipe that it is ready and then that it wrote
    // each key; it writes its last key once `go` is closed.
    struct Writer {
        pid_t pid = -1;
        int says = -1;
    };
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<Writer> writers;
    for (const char* name : {"a", "b"}) {
        int says[2];
        ASSERT_EQ(::pipe(says), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(says[0]);
            ::close(go[1]);
            win::SetSettingsRoot(root);
            win::SaveSetting("Zintra", "Keys", std::string(name) + "-ready", "1");
            bool ok = ::write(says[1], "r", 1) == 1;
            for (int i = 0; i < kKeys && ok; ++i) {
                win::SaveSetting("Zintra", "Keys", name + std::to_string(i), std::to_string(i));
                ok = ::write(says[1], "k", 1) == 1;
            }
            ::close(says[1]);
            char c;
            while (::read(go[0], &c, 1) > 0) {
            }
            win::SaveSetting("Zintra", "Keys", std::string(name) + "-done", "1");
            std::_Exit(ok ? 0 : 1);
        }
        ::close(says[1]);
        writers.push_back({pid, says[0]});
    }
    ::close(go[0]);
    // Waits for a word from each writer: false once one has written all.
    auto heard = [&] {
        bool all = true;
        for (const Writer& w : writers) {
            char c;
            all = ::read(w.says, &c, 1) == 1 && all;
        }
        return all;
    };
    EXPECT_TRUE(heard());  // ready
    int rounds = 0;
    for (; rounds < kRounds; ++rounds) {
        const std::string folder = rounds % 2 ? root : root + "/registry";
        fs::rename(folder, aside);
        const bool more = heard();
        std::error_code error;
        fs::rename(aside, folder, error);
        ASSERT_FALSE(error) << "round " << rounds << ": " << error.message();
        if (!more || !heard()) break;
    }
    ::close(go[1]);
    for (const Writer& w : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(w.pid, &status, 0), w.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(w.says);
    }
    EXPECT_GT(rounds, 0);
    win::SetSettingsRoot(temp / "elsewhere");  // a new session reads the file alone
    win::SetSettingsRoot(root);
    const auto keys = win::GetAllSettings("Zintra", "Keys");
    EXPECT_EQ(keys.size(), 2u * kKeys + 4);
    for (const char* name : {"a", "b"})
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(win::GetSetting("Zintra", "Keys", name + std::to_string(i), "lost"),
                      std::to_string(i))
                << name << i;
}

// A store's file that is a link into a folder that is not there, from the
// start or from the middle of a session on, is told as such, naming that
// folder; once the folder is there, the next write lands in the file the
// link leads to.
TEST(Settings, AStoreLinkedIntoAMissingFolderSaysSo) {
    for (const bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore ? "mid-session" : "at the start");
        TempFolder temp;
        const std::string root = temp / "config", file = root + "/registry/HKEY_CURRENT_USER.ini",
                          missing = temp / "usb/zintra";
        win::SaveSetting("Zintra", "Application", "Stored", "1");
        fs::create_directories(missing);
        fs::rename(file, missing + "/settings.ini");
        fs::create_symlink("../../usb/zintra/settings.ini", file);
        win::SetSettingsRoot(temp / "elsewhere");  // a new session reads through the link
        win::SetSettingsRoot(root);
        if (readBefore) {
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "Stored"), "1");
        }
        fs::rename(missing, temp / "usb/away");
        std::vector<std::string> told;
        win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });
        win::SaveSetting("Zintra", "Application", "Kept", "2");
        EXPECT_EQ(told,
                  std::vector<std::string>{file + ": Links into the missing folder " + missing});
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Stored", "none"),
                  readBefore ? "1" : "none");

        fs::rename(temp / "usb/away", missing);
        win::SaveSetting("Zintra", "Application", "After", "3");
        EXPECT_TRUE(fs::is_symlink(file));
        win::SetSettingsRoot(temp / "elsewhere");
        win::SetSettingsRoot(root);
        EXPECT_EQ(win::GetAllSettings("Zintra", "Application"),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"After", "3"}, {"Kept", "2"}, {"Stored", "1"}}));
    }
}

// A store's file that is a link of the user's to a file elsewhere (a
// folder of dotfiles) is read and written there, and stays a link.
TEST(Settings, AStoreReachedByALinkIsTheFileItLeadsTo) {
    TempFolder temp;
    const std::string file = temp / "config/registry/HKEY_CURRENT_USER.ini",
                      kept = temp / "dotfiles.ini";
    win::SaveSetting("Zintra", "Application", "UndoEntries", "55");
    fs::rename(file, kept);
    fs::create_symlink(kept, file);
    win::SetSettingsRoot(temp / "elsewhere");  // a new session reads the file alone
    win::SetSettingsRoot(temp / "config");
    std::vector<std::string> told;
    win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "UndoEntries", "100"), "55");
    win::SaveSetting("Zintra", "Application", "UndoEntries", "60");
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_TRUE(fs::is_symlink(file));
    std::string held;
    win::ReadFile(kept, held);
    EXPECT_NE(held.find("UndoEntries=60"), std::string::npos) << held;
}

// The lock beside the store's file as what is not a regular file: the store
// reads as it is, every write is kept by the session and told once with what
// is in the way, and none waits on it. Once it is gone, the next write saves
// what was kept.
TEST(Settings, ALockThatIsNoRegularFileRefusesWritesOnly) {
    // A lock read from a FIFO would wait for a writer: the test ends then.
    struct Alarm {
        Alarm() { ::alarm(120); }
        ~Alarm() { ::alarm(0); }
    } alarm;
    const std::pair<void (*)(const std::string&), const char*> locks[] = {
        {[](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, "Not a regular file"},
        {[](const std::string& path) { fs::create_directory(path); }, "Is a directory"},
        {[](const std::string& path) { fs::create_symlink("/dev/null", path); },
         "Is a symbolic link"},
    };
    for (const auto& [put, reason] : locks) {
        SCOPED_TRACE(reason);
        TempFolder temp;
        const std::string lock = temp / "config/registry/HKEY_CURRENT_USER.ini.lock";
        win::SaveSetting("Zintra", "Application", "Stored", "1");
        put(lock);
        std::vector<std::string> told;
        win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });
        win::SaveSetting("Zintra", "Application", "Kept", "2");
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Kept"), "2");
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Stored"), "1");
        EXPECT_EQ(told, std::vector<std::string>{lock + ": " + reason});
        fs::remove(lock);
        win::SaveSetting("Zintra", "Application", "After", "3");
        win::SetSettingsRoot(temp / "elsewhere");
        win::SetSettingsRoot(temp / "config");
        EXPECT_EQ(win::GetAllSettings("Zintra", "Application"),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"After", "3"}, {"Kept", "2"}, {"Stored", "1"}}));
    }
}

TEST(Settings, TheRootComesFromTheEnvironmentUnlessSet) {
    win::SetSettingsRoot({});
    ::setenv("ZINTRA_CONFIG_DIR", "/some/where", 1);
    EXPECT_EQ(win::SettingsRoot(), "/some/where");
    win::SetSettingsRoot("/else/where");
    EXPECT_EQ(win::SettingsRoot(), "/else/where");
    win::SetSettingsRoot({});
    ::unsetenv("ZINTRA_CONFIG_DIR");
    EXPECT_NE(win::SettingsRoot(), "/some/where");
}

}  // namespace
