/*
 * Drives the remover against a temporary installation folder, with message boxes answered from a
 * script, and compares the files, registry keys and box texts that are left. The fixture lays out
 * an installation folder and a second folder beside it that a removal must not touch. A case
 * writes the registry values with keys(), queues its answers, then runs the remover, directly or
 * through a helper that collects the boxes. The order matters: a box that comes up with no answer
 * queued is a test failure. Cases in one test share the folders and the list of shown boxes, so
 * they restore what the previous case removed and count boxes from where it stopped.
 */
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <win/testing/ScriptedPrompt.h>
#include "com/testing/TempDir.h"
#include "vireo/tools/Removal.h"
#include "vireo/tools/Remover.h"
#include "win/Prompt.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace {

namespace fs = std::filesystem;

// Creates the file or cuts an existing one back to one byte, so a loop can call it again to
// restore a set of which some were removed.
void touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

class RemoverRun : public ::testing::Test {
protected:
    // Declared first because install and elsewhere are built from its path. Members are destroyed
    // in reverse order, so the prompt scope ends before the folder goes.
    com::testing::TempDir root{"remover"};
    fs::path install = root.path() / "install", elsewhere = root.path() / "elsewhere";
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    // A pointer, so that the scope starts in SetUp, once the service has its handler for
    // unexpected boxes.
    std::unique_ptr<win::ScopedPromptService> scope;

    void SetUp() override {
        // Comes before any key is written, so that the records of the cases land under the
        // temporary folder; TearDown sets the root back to empty.
        win::SetSettingsRoot((root.path() / "config").string());
        fs::create_directories(install);
        fs::create_directories(elsewhere);
        for (const char* name :
             {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid", "res.dat"})
            touch(install / name);
        // The plug-in's file name is here too, so a removal that follows the wrong folder shows up
        // as a missing file.
        for (const char* name : {"cm-mpeg-vireo.so", "outside.dat", "keep.txt"})
            touch(elsewhere / name);
        // The name is that of an installed file with ".tmp" after it. It must survive, which shows
        // that names are matched whole and not by their beginning.
        fs::create_symlink(elsewhere / "keep.txt", install / "cm-mpeg-vireot.gid.tmp");
        prompts->OnUnexpected([](const std::string& s) { ADD_FAILURE() << s; });
        scope = std::make_unique<win::ScopedPromptService>(prompts);
    }
    void TearDown() override { win::SetSettingsRoot({}); }

    // Writes the records as an installation leaves them. An empty install_path deletes the value
    // rather than skipping it, because an earlier case in the same test may have set it. An empty
    // resource leaves that value as it is.
    void keys(const std::string& install_path, const std::string& resource) {
        win::RegKey k;
        ASSERT_EQ(win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kProductKey, k),
                  win::RegResult::Success);
        if (install_path.empty())
            k.DeleteValue("InstallPath");
        else
            k.SetString("InstallPath", install_path);
        win::RegKey::Create(win::Hive::LocalMachine, vireo_removal::kUninstallKey, k);
        // Two levels below the product key, so that deleting the key has to take a tree with it
        // and not just a leaf.
        win::RegKey::Create(win::Hive::CurrentUser,
                            std::string(vireo_removal::kProductKey) + "\\qmat\\preset", k);
        win::RegKey::Create(win::Hive::CurrentUser, vireo_removal::kProductKey, k);
        if (!resource.empty()) k.SetString("resource", resource);
    }
    // True only when the key opens; any other result counts as gone.
    static bool key(win::Hive hive, const std::string& path) {
        win::RegKey k;
        return win::RegKey::Open(hive, path, k) == win::RegResult::Success;
    }
    // The three keys the remover deletes, as present (true) or gone.
    static std::vector<bool> records() {
        return {key(win::Hive::LocalMachine, vireo_removal::kProductKey),
                key(win::Hive::LocalMachine, vireo_removal::kUninstallKey),
                key(win::Hive::CurrentUser, vireo_removal::kProductKey)};
    }

    struct Outcome {
        // Stays -1 when no exit code was obtained, which no case expects.
        int code = -1;
        std::vector<std::string> texts;  // the boxes after the question
        // Set only by the read-only run, when the system refused the mounts.
        bool skipped = false;
    };
    // Yes to the question, OK to what follows; the boxes it showed.
    Outcome remove_with_yes() {
        // The list of boxes grows over the whole test. With 2 shown before, this run's question is
        // at index 2 and its texts start at index 3, hence before + 1 below.
        const size_t before = prompts->Shown().size();
        prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
        Outcome o;
        o.code = remover::run(install.string());
        const auto shown = prompts->Shown();
        for (size_t i = before + 1; i < shown.size(); ++i) o.texts.push_back(shown[i].text);
        return o;
    }
    // The same run with the installation folder read-only, in a mount namespace of its own
    // (a root's write passes any permission bits); skipped where the system has none.
    Outcome remove_with_yes_read_only() {
        int fds[2];
        // Without a pipe the outcome keeps code -1 and no texts, so the caller's checks fail
        // instead of passing as skipped.
        if (::pipe(fds) != 0) return {};
        // The child works on the same files and settings on disk but on its own copy of the
        // prompts, so the box texts have to come back through the pipe. It leaves by _exit on each
        // path: a return would carry on with the test in two processes and run the fixture's
        // clean-up twice.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string at = install.string();
            // The order is needed. The new namespace comes first, then its mounts are made private
            // so that nothing spreads to the rest of the system. The folder is bound onto itself
            // to become a mount point, and a second call makes it read-only, since Linux ignores
            // that flag on the first bind. The settings lie beside the folder, so they stay
            // writable. 77 tells the parent to skip.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                    0)
                ::_exit(77);
            const Outcome o = remove_with_yes();
            for (const std::string& t : o.texts) {
                // The texts contain line breaks, so a zero byte ends each one.
                const std::string line = t + '\0';
                // A short or failed write ends in 99, which fails the case rather than comparing
                // half a text.
                if (::write(fds[1], line.data(), line.size()) != ssize_t(line.size())) ::_exit(99);
            }
            ::_exit(o.code);
        }
        ::close(fds[1]);
        std::string all;
        char buf[4096];
        // Ends when read returns 0, which needs all write ends closed: the parent's was closed
        // above, the child's closes as it exits.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
        ::close(fds[0]);
        // Waited for after the reading, because a child with more text than the pipe holds would
        // block in write and never exit.
        int status = 0;
        ::waitpid(pid, &status, 0);
        Outcome o;
        // A child ended by a signal has no exit code and gives -1.
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.skipped = o.code == 77;
        // Splits at the zero bytes: "a\0b\0" gives "a" and "b". Bytes after the last zero are
        // dropped as an unfinished text.
        for (size_t from = 0, end; (end = all.find('\0', from)) != std::string::npos;
             from = end + 1)
            o.texts.push_back(all.substr(from, end - from));
        return o;
    }
};

// What SetUp puts into the installation folder, apart from the link. "res.dat" belongs to it only
// through the "resource" value.
const char* const kInstalled[] = {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp",
                                  "cm-mpeg-vireot.gid", "res.dat"};

TEST_F(RemoverRun, YesRemovesOwnFilesAndKeysOnly) {
    // A link inside the folder named like a plug-in file goes; its target stays.
    fs::remove(install / "cm-mpeg-vireot.hlp");
    fs::create_symlink(elsewhere / "keep.txt", install / "cm-mpeg-vireot.hlp");
    // InstallPath ends in a slash while run() gets the folder without one; both spellings have to
    // count as the same folder.
    keys(install.string() + "/", (install / "res.dat").string());
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    EXPECT_EQ(remover::run(install.string()), 0);
    EXPECT_EQ(prompts->Shown().at(1).text, "The uninstaller has been removed.");

    // symlink_status looks at the entry itself, so a link left behind would be found even if its
    // target were gone.
    for (const char* name :
         {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid", "res.dat"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(install / name))) << name;
    // exists() follows the link, so this needs both the link and its target to be there.
    EXPECT_TRUE(fs::exists(install / "cm-mpeg-vireot.gid.tmp"));
    for (const char* name : {"cm-mpeg-vireo.so", "outside.dat", "keep.txt"})
        EXPECT_TRUE(fs::exists(elsewhere / name)) << name;
    EXPECT_FALSE(key(win::Hive::LocalMachine, vireo_removal::kProductKey));
    EXPECT_FALSE(key(win::Hive::LocalMachine, vireo_removal::kUninstallKey));
    EXPECT_FALSE(key(win::Hive::CurrentUser, vireo_removal::kProductKey));
    EXPECT_FALSE(key(win::Hive::CurrentUser, std::string(vireo_removal::kProductKey) + "\\qmat"));

    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Are you sure you want to uninstall Vireo Studio for Adobe Premiere ?");
    EXPECT_EQ(shown[0].style, win::vbYesNo | win::vbQuestion);
    EXPECT_EQ(shown[1].title, "Vireo Studio for Adobe Premiere uninstall");
}

TEST_F(RemoverRun, JapaneseTextsWhenInstalled) {
    // Static because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "remover";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    // The texts stay installed while the application does: the cases after this one, run in
    // the same process, see the English ones again.
    struct Drop {
        // A destructor, so that the application also goes when an ASSERT leaves the test early.
        ~Drop() { delete QCoreApplication::instance(); }
    } drop;
    ASSERT_TRUE(remover::install_texts(true));
    keys(install.string() + "/", "");
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    remover::run(install.string());
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    // The product name goes into the translated question as into the English one.
    EXPECT_EQ(shown[0].text,
              "Adobe Premiere 用 Vireo Studio をアンインストールしてもよろしいですか ?");
    EXPECT_EQ(shown[1].text, "アンインストーラを削除しました。");

    // The boxes of a removal that did not finish, each from its Japanese text.
    const fs::path at = fs::canonical(install);
    // The first run deleted the records, so they are written anew. InstallPath now names a folder
    // that holds a plug-in file, which leads to the refusal.
    keys(elsewhere.string(), (elsewhere / "outside.dat").string());
    EXPECT_EQ(remove_with_yes().texts,
              std::vector<std::string>{
                  "プラグインは \"" + elsewhere.string() +
                  "\" にインストールされています。このアンインストーラのフォル"
                  "ダ \"" +
                  install.string() + "\" ではないため、何も削除しませんでした。\"" +
                  elsewhere.string() + "\" にあるアンインストーラを実行してください。"});
    keys(install.string(), (elsewhere / "outside.dat").string());
    // The first run removed the file of this name, so a folder can take its place.
    fs::create_directories(install / "cm-mpeg-vireo.so");
    EXPECT_EQ(remove_with_yes().texts,
              std::vector<std::string>{"次のファイルを削除できませんでした:\n\"" + at.string() +
                                       "/cm-mpeg-vireo.so\": it is a folder\n\nインストール情報"
                                       "は残してあります。もう一度アンインストーラを実行すると削除"
                                       "を完了できます。"});
    fs::remove(install / "cm-mpeg-vireo.so");
    // With the obstacle gone the same records lead to success, and the outside file is named in
    // the closing box.
    EXPECT_EQ(
        remove_with_yes().texts,
        std::vector<std::string>{"アンインストーラを削除しました。\n\n設定に記録されたファイル "
                                 "\"" +
                                 (elsewhere / "outside.dat").string() +
                                 "\" はインストールフォルダの外にあるため、残してあります。"});
}

// A resource outside the folder is never removed; the records go, and the last box names it.
TEST_F(RemoverRun, ResourceOutsideTheFolderIsLeftAndNamed) {
    // The second path begins with the installation folder's own text and leaves it through "..",
    // so comparing beginnings would wrongly take it as inside.
    const struct {
        const char* what;
        std::string resource;
    } cases[] = {
        {"resource outside", (elsewhere / "outside.dat").string()},
        {"resource via ..", (install / ".." / "elsewhere" / "outside.dat").string()},
    };
    // The second case finds the plug-in's files already removed by the first; missing files are no
    // failure, and the code is still 0.
    for (const auto& c : cases) {
        keys(install.string(), c.resource);
        const Outcome o = remove_with_yes();
        EXPECT_EQ(o.code, 0) << c.what;
        ASSERT_EQ(o.texts.size(), 1u) << c.what;
        // The box quotes the value as the settings spell it, with the ".." kept.
        EXPECT_EQ(o.texts[0], "The uninstaller has been removed.\n\nThe file \"" + c.resource +
                                  "\" that the settings name was left in place: it lies outside "
                                  "the installation folder.")
            << c.what;
        for (const char* name : {"cm-mpeg-vireo.so", "outside.dat", "keep.txt"})
            EXPECT_TRUE(fs::exists(elsewhere / name)) << c.what << ": " << name;
        EXPECT_EQ(records(), (std::vector<bool>{false, false, false})) << c.what;
    }
    // It lies in the folder, but here no value names it, so it stays.
    EXPECT_TRUE(fs::exists(install / "res.dat"));
}

// InstallPath naming another folder: files there are its own uninstaller's. While one is left
// the box says where, and the records stay for that uninstaller; once none is, they go.
TEST_F(RemoverRun, AnotherFoldersInstallationIsSaidAndKeepsItsRecords) {
    const fs::path empty = root.path() / "empty";
    fs::create_directories(empty);
    const struct {
        const char* what;
        fs::path folder;
        // Whether plug-in files remain in the named folder; this decides the exit code, the text
        // and the fate of the records.
        bool left;
    } cases[] = {
        {"plug-in files there", elsewhere, true},
        {"a folder without them", empty, false},
        {"a folder that is gone", root.path() / "gone", false},
        {"the root folder", "/", false},
    };
    for (const auto& c : cases) {
        // The root is passed as it is, since adding the slash would make it "//".
        keys(c.folder == "/" ? "/" : c.folder.string() + "/", (install / "res.dat").string());
        const Outcome o = remove_with_yes();
        ASSERT_EQ(o.texts.size(), 1u) << c.what;
        // The remover's own folder is untouched in all four cases, even where the code is 0 and
        // the resource names a file in it.
        for (const char* name : kInstalled)
            EXPECT_TRUE(fs::exists(install / name)) << c.what << ": " << name;
        EXPECT_TRUE(fs::exists(elsewhere / "cm-mpeg-vireo.so")) << c.what;
        if (c.left) {
            EXPECT_EQ(o.code, 1) << c.what;
            EXPECT_EQ(o.texts[0], "The plug-in is installed in \"" + c.folder.string() +
                                      "\", not in this uninstaller's folder \"" + install.string() +
                                      "\", so nothing was removed. Run the uninstaller that lies "
                                      "in \"" +
                                      c.folder.string() + "\".")
                << c.what;
            EXPECT_EQ(records(), (std::vector<bool>{true, true, true})) << c.what;
        } else {
            EXPECT_EQ(o.code, 0) << c.what;
            EXPECT_EQ(o.texts[0], "The uninstaller has been removed.") << c.what;
            EXPECT_EQ(records(), (std::vector<bool>{false, false, false})) << c.what;
        }
    }
}

// A file that stays is named with the reason; the uninstaller and every record stay, so that
// a second run, once the obstacle is gone, finishes.
TEST_F(RemoverRun, FilesThatStayKeepTheRecordsForASecondRun) {
    const struct {
        const char* what;
        bool read_only;
        // In the order the box lists them. The remover stays too but is not listed. Each entry
        // starts after the opening quote and the folder, which are added when the expected text is
        // built.
        std::vector<std::string> kept;  // "name: reason"
    } cases[] = {
        {"a folder under the plug-in's name", false, {"cm-mpeg-vireo.so\": it is a folder"}},
        {"a read-only installation folder",
         true,
         {"cm-mpeg-vireo.so\": Read-only file system",
          "cm-mpeg-vireot.hlp\": Read-only file system",
          "cm-mpeg-vireot.gid\": Read-only file system", "res.dat\": Read-only file system"}},
    };
    // The box shows the resolved path, which differs from install when the temporary folder is
    // reached through a link.
    const std::string at = fs::canonical(install).string();
    for (const auto& c : cases) {
        // The case before ended with a complete removal, so the files are put back.
        for (const char* name : kInstalled) touch(install / name);
        keys(install.string() + "/", (install / "res.dat").string());
        if (!c.read_only) {
            fs::remove(install / "cm-mpeg-vireo.so");
            fs::create_directories(install / "cm-mpeg-vireo.so");
            touch(install / "cm-mpeg-vireo.so" / "inside");
        }
        // The read-only mount ends with the child, so the second run below finds the folder
        // writable again.
        const Outcome o = c.read_only ? remove_with_yes_read_only() : remove_with_yes();
        if (o.skipped) {
            std::printf("[ skipped  ] %s: no mount namespace of its own\n", c.what);
            continue;
        }
        EXPECT_EQ(o.code, 1) << c.what;
        ASSERT_EQ(o.texts.size(), 1u) << c.what;
        std::string expected = "These files could not be removed:\n";
        for (const std::string& k : c.kept) expected += "\"" + at + "/" + k + "\n";
        expected +=
            "\nThe installation records are kept, so that running the uninstaller again "
            "can finish the removal.";
        EXPECT_EQ(o.texts[0], expected) << c.what;
        EXPECT_TRUE(fs::exists(install / "remover")) << c.what;
        EXPECT_TRUE(fs::exists(install / "cm-mpeg-vireo.so")) << c.what;
        EXPECT_EQ(records(), (std::vector<bool>{true, true, true})) << c.what;

        // The second run, with the folder put right.
        fs::remove_all(install / "cm-mpeg-vireo.so");
        // The plug-in file itself is already gone in both cases; the run has to accept that and
        // remove the rest.
        const Outcome again = remove_with_yes();
        EXPECT_EQ(again.code, 0) << c.what;
        EXPECT_EQ(again.texts, std::vector<std::string>{"The uninstaller has been removed."})
            << c.what;
        for (const char* name : kInstalled)
            EXPECT_FALSE(fs::exists(fs::symlink_status(install / name))) << c.what << ": " << name;
        EXPECT_EQ(records(), (std::vector<bool>{false, false, false})) << c.what;
    }
}

// A "resource" value that names one of the installation's own files does not list it twice
// when it stays, however the value spells its folder.
TEST_F(RemoverRun, AResourceNamingAnOwnFileListsItOnce) {
    const std::string at = fs::canonical(install).string();
    // The second spelling has an extra "." in it, so the two values differ as text but name one
    // file.
    for (const std::string& resource :
         {(install / "cm-mpeg-vireo.so").string(), (install / "." / "cm-mpeg-vireo.so").string()}) {
        SCOPED_TRACE(resource);
        for (const char* name : kInstalled) touch(install / name);
        keys(install.string(), resource);
        fs::remove(install / "cm-mpeg-vireo.so");
        // The folder is empty, so a plain remove would succeed on it; it must still be kept and
        // reported.
        fs::create_directories(install / "cm-mpeg-vireo.so");
        const Outcome o = remove_with_yes();
        EXPECT_EQ(o.code, 1);
        ASSERT_EQ(o.texts.size(), 1u);
        // The whole text is compared, so a second line for the same file would fail here.
        EXPECT_EQ(o.texts[0], "These files could not be removed:\n\"" + at +
                                  "/cm-mpeg-vireo.so\": it is a folder\n\nThe installation "
                                  "records are kept, so that running the uninstaller again can "
                                  "finish the removal.");
        EXPECT_TRUE(fs::exists(install / "remover"));
        fs::remove_all(install / "cm-mpeg-vireo.so");
    }
}

// The remover's own folder is where its file lies, however it was started.
TEST(RemoverFolder, TheRunningProgramsFolderIsWhereItsFileLies) {
    // The expected side is resolved too, as the build folder may be reached through a link.
    EXPECT_EQ(vireo_removal::folder_of_binary(nullptr), fs::canonical(TEST_BINARY_DIR).string());
    EXPECT_EQ(vireo_removal::program_folder(), fs::canonical(TEST_BINARY_DIR).string());
}

TEST_F(RemoverRun, NoOrMissingInstallPathChangesNothing) {
    const struct {
        const char* what;
        int answer;
        bool install_path;
        // Boxes shown in the run, the question included.
        size_t prompts;
    } cases[] = {
        {"No", win::vbNo, true, 1},
        {"no InstallPath", win::vbYes, false, 1},
    };
    for (const auto& c : cases) {
        // An empty path deletes the InstallPath that the first case left behind.
        keys(c.install_path ? install.string() : std::string(), (install / "res.dat").string());
        const size_t before = prompts->Shown().size();
        // One answer is queued, so a box after the question would be reported as unexpected.
        prompts->AnswerMsgBox(c.answer);
        EXPECT_EQ(remover::run(install.string()), 0);
        EXPECT_EQ(prompts->Shown().size() - before, c.prompts) << c.what;
        for (const char* name : {"remover", "cm-mpeg-vireo.so", "res.dat"})
            EXPECT_TRUE(fs::exists(install / name)) << c.what << ": " << name;
        EXPECT_TRUE(key(win::Hive::CurrentUser, vireo_removal::kProductKey)) << c.what;
        EXPECT_TRUE(key(win::Hive::LocalMachine, vireo_removal::kUninstallKey)) << c.what;
    }
}

}  // namespace
