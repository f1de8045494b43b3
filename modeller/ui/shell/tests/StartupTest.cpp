#include "ShellFixture.h"

#include <document/modDocumentCreation.h>
#include <documents/WorkingCopyOwner.h>
#include <documents/WorkingCopyRecovery.h>
#include <documents/testing/OwnerProcesses.h>
#include <documents/testing/SceneDocuments.h>
#include <libraries/LibraryFiles.h>
#include <platformui/CoolBar.h>
#include <scene/clsSceneDataBase.h>
#include <shell/testing/frmMainAccess.h>
#include <win/Registry.h>

#include <shell/InstanceLock.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <outfile/Output.h>
#include <win/testing/ScriptedPrompt.h>
#include <win/testing/SmallDisk.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

enum class Lock { Taken, Held, Failed };

// What a start in another process finds of the lock on `file`.
Lock OtherStartFinds(const std::string& file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool held = false;
        const auto lock = shell::InstanceLock::Take(file, &held);
        ::_exit(lock ? 0 : held ? 1 : 2);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return Lock::Failed;
    return WEXITSTATUS(status) == 0   ? Lock::Taken
           : WEXITSTATUS(status) == 1 ? Lock::Held
                                      : Lock::Failed;
}

TEST_F(ShellTest, VersionAndValidationKey) {
    EXPECT_EQ(modMain::VersionNumber(6, 0, 1), 601);
    EXPECT_EQ(modMain::VersionNumber(6, 1, 0), modMain::VersionNumber(6, 0, 10));
    EXPECT_EQ(modMain::ValidationKey(), "601ValidSystem");
}

TEST_F(ShellTest, CrashFlagsAskTheFirstQuestionOnly) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        int32_t answer;             // 0: no question expected
        const char* questionStart;  // of the one question
        const char* mode;           // "CompatibilityMode" afterwards
        const char* operation;      // "OperationComplete" afterwards
    };
    const Case cases[] = {
        {"load and operation",
         {{"LoadComplete", "0"},
          {"OperationComplete", "0"},
          {"RecoveryFile", "/t/~RecoverZTR1.ztr"}},
         win::vbYes,
         "Zintra failed to run on its last attempt.",
         "2",
         "<missing>"},
        {"skin attach",
         {{"SkeletalComplete", "0"}},
         win::vbYes,
         "Zintra failed to complete a skin attach request.",
         "1",
         "<missing>"},
        {"answered no",
         {{"OperationComplete", "0"}},
         win::vbNo,
         "Zintra failed to complete an operation.",
         "<missing>",
         "0"},
        {"not a number",
         {{"LoadComplete", "abc"}, {"OperationComplete", "1,0"}},
         0,
         "",
         "<missing>",
         "1,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSection();
        for (auto [k, v] : c.stored) Put(k, v);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        if (c.answer) prompts->AnswerMsgBox(c.answer);
        if (c.answer == win::vbYes) prompts->AnswerMsgBox(win::vbOK);
        modMain::CheckCrashFlags();
        auto shown = prompts->Shown();
        ASSERT_EQ(shown.size(), c.answer == 0 ? 0u : c.answer == win::vbYes ? 2u : 1u);
        if (c.answer) {
            EXPECT_EQ(shown[0].text.rfind(c.questionStart, 0), 0u) << shown[0].text;
            EXPECT_EQ(shown[0].style, win::vbYesNo);
        }
        EXPECT_EQ(Get("CompatibilityMode"), c.mode);
        EXPECT_EQ(Get("OperationComplete"), c.operation);
        if (c.answer == win::vbYes) {
            EXPECT_EQ(shown[1].style, win::vbExclamation);
            EXPECT_EQ(Get("601ValidSystem"), "1");
            EXPECT_EQ(Get("LoadComplete"), "<missing>");
        }
    }
    // The recovery pointer of the crashed run survives the reset.
    ClearSection();
    Put("LoadComplete", "0");
    Put("RecoveryFile", "/t/~RecoverZTR1.ztr");
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    modMain::CheckCrashFlags();
    EXPECT_EQ(Get("RecoveryFile"), "/t/~RecoverZTR1.ztr");
    EXPECT_NE(prompts->Shown().back().text.find("\r\rBackground Image\rSnapshot\rRecord\rUnWrap"),
              std::string::npos);
}

TEST_F(ShellTest, CommandLineNamesTheFirstVisibleMatch) {
    fs::create_directories(dir.file("scenes"));
    for (const char* name : {"b.ztr", "a.ztr", ".hidden.ztr", "c.zlt", "bad\xFF\xFE.ZTR"})
        Touch(dir.file("scenes/" + std::string(name)));
    const std::string latin1 = dir.file("caf\xE9");
    fs::create_directories(latin1);
    Touch(latin1 + "/sc\xE8ne.ztr");
    const std::string folder = dir.file("scenes") + "/";
    struct Case {
        std::string commandLine, current, expected;
    };
    const Case cases[] = {
        {folder + "*.ztr", "/", folder + "a.ztr"},
        {"scenes/*.ZTR", dir.path().string(), folder + "a.ztr"},
        {"\"" + folder + "c.zlt\"", "/", folder + "c.zlt"},
        {folder + "missing.ztr", "/", folder + "missing.ztr"},
        {folder + "missing*.ztr", "/", folder},
        {folder + ".*", "/", folder},
        {"", "/", ""},
        // Names that are no UTF-8 keep their bytes: the folder, the name, a
        // pattern's match, the current folder.
        {folder + "bad\xFF\xFE.ZTR", "/", folder + "bad\xFF\xFE.ZTR"},
        {" \"" + folder + "bad\xFF*\" ", "/", folder + "bad\xFF\xFE.ZTR"},
        {"sc\xE8ne.ztr", latin1, latin1 + "/sc\xE8ne.ztr"},
        {"../caf\xE9/./*.ztr", dir.file("scenes"), latin1 + "/sc\xE8ne.ztr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modMain::ResolveCommandLineFile(c.commandLine, c.current), c.expected)
            << c.commandLine;
}

TEST_F(ShellTest, AMissingFileOnTheCommandLineIsReportedBeforeANewScene) {
    Put("TipOfTheDay", "0");
    prompts->AnswerMsgBox(win::vbOK);
    ASSERT_TRUE(Start(dir.file("Gone.ztr")));
    const auto shown = Messages();
    EXPECT_NE(
        std::find(shown.begin(), shown.end(), "File Not Found. Opening a New Zintra Document."),
        shown.end());
    EXPECT_EQ(modMain::MainWindow()->windowTitle().toStdString(), "Zintra - New Scene");
}

TEST_F(ShellTest, StartUpRunsOnceAndMarksTheLoadComplete) {
    Put("TipOfTheDay", "0");
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Get("LoadComplete"), "1");
    EXPECT_EQ(tips, 0);
    EXPECT_EQ(w->windowTitle().toStdString(), "Zintra - New Scene");
    EXPECT_GE(w->RenderCount(), 1);
    EXPECT_TRUE(Internals(w).startup.firstRegistration);
    EXPECT_TRUE(win::FileExists(w->Documents().WorkingCopyFile()));
    EXPECT_EQ(Get("RecoveryFile"), w->Documents().WorkingCopyFile());
    // The temp folder is this user's alone.
    struct stat st {};
    ASSERT_EQ(lstat(win::TempFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(win::FolderOf(w->Documents().WorkingCopyFile()), win::TempFolder());
}

TEST_F(ShellTest, ASecondInstanceOnlySaysSo) {
    ASSERT_TRUE(Start());
    std::string before;
    win::ReadFile(win::SettingsRoot() + "/registry/HKEY_CURRENT_USER.ini", before);
    prompts->AnswerMsgBox(win::vbOK);
    // The running instance holds the lock; another process's start finds it.
    EXPECT_EQ(OtherStartFinds(win::TempFolder() + "/zintra.lock"), Lock::Held);
    frmMain* first = modMain::MainWindow();
    modMain::SetMainWindow(nullptr);
    EXPECT_FALSE(Start());
    modMain::SetMainWindow(first);
    EXPECT_EQ(Messages().back(), modMain::kAlreadyRunning);
    // Above the other start's main window, which may map after it.
    EXPECT_TRUE(prompts->Shown().back().style & win::vbSystemModal);
    std::string after;
    win::ReadFile(win::SettingsRoot() + "/registry/HKEY_CURRENT_USER.ini", after);
    EXPECT_EQ(before, after);
}

// Where the single-instance lock cannot be taken (a folder at its name), two
// programs A and B ran side by side, each on its working copy, and one or
// both were killed: a start offers each dead one's copy, whichever the
// recovery setting names, and never the live one's; an answered copy is not
// offered again. The owner files' locks taken, or refused as on an NFS home
// without a lock service.
TEST_F(ShellTest, WithoutTheLockAStartOffersEachDeadCopyAndNoLiveOne) {
    const std::string temp = modMain::PrepareTempFolder(nullptr);
    ASSERT_FALSE(temp.empty());
    fs::create_directory(temp + "/zintra.lock");
    const std::string copyA = temp + "/~RecoverZTR100.tmp", copyB = temp + "/~RecoverZTR200.tmp";
    struct Case {
        const char* what;
        bool locksRefused;
        bool killA, killB;
        std::vector<int32_t> answers;  // to the questions, newest copy first
        int objects;                   // of the recovered scene; -1 none recovered
    };
    const Case cases[] = {
        {"A killed", false, true, false, {win::vbYes}, 1},
        {"B killed, the one the setting names", false, false, true, {win::vbYes}, 3},
        {"A killed, locks refused", true, true, false, {win::vbYes}, 1},
        {"B killed, locks refused, declined", true, false, true, {win::vbNo}, -1},
        {"both killed: B's declined, A's taken up", false, true, true, {win::vbNo, win::vbYes}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        documents::testing::MakeSceneDocument(copyA, 1);
        documents::testing::MakeSceneDocument(copyB, 3);
        // B started after A, and wrote last.
        fs::last_write_time(copyA, fs::last_write_time(copyB) - std::chrono::minutes(5));
        auto a = documents::testing::ProgramOn(copyA, c.locksRefused);
        auto b = documents::testing::ProgramOn(copyB, c.locksRefused);
        ASSERT_TRUE(a->Ready() && b->Ready());
        Put("RecoveryFile", copyB);
        if (c.killA) a.reset();
        if (c.killB) b.reset();
        const documents::OwnerLockCall previous = documents::SetOwnerLockCall(
            c.locksRefused ? [](int, int, struct flock*) { return ENOLCK; }
                           : documents::OwnerLockCall());

        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbOK);
        for (const int32_t answer : c.answers) prompts->AnswerMsgBox(answer);
        ASSERT_TRUE(Start());
        std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1 + c.answers.size());
        // Said in the window, with the lock and the reason.
        EXPECT_EQ(shown[0].rfind(modMain::kNoInstanceLock, 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find("zintra.lock: "), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(modMain::kNoInstanceGuard), std::string::npos) << shown[0];
        EXPECT_EQ(prompts->Shown()[0].style, win::vbExclamation);
        for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], documents::kRecoverQuestion);
        frmMain* w = modMain::MainWindow();
        EXPECT_EQ(w->windowTitle().toStdString(),
                  c.objects < 0 ? "Zintra - New Scene" : "Zintra - Recovered Scene");
        EXPECT_EQ(w->Scene()->colMeshBuilders().Count(), std::max(c.objects, 0));
        // A dead one's copy goes once answered; the live one's stays, its
        // owner noted.
        EXPECT_EQ(fs::exists(copyA), !c.killA);
        EXPECT_EQ(fs::exists(documents::OwnerFile(copyA)), !c.killA);
        EXPECT_EQ(fs::exists(copyB), !c.killB);
        EXPECT_EQ(fs::exists(documents::OwnerFile(copyB)), !c.killB);
        EXPECT_EQ(Get("RecoveryFile"), w->Documents().WorkingCopyFile());
        CloseWindow();
        modMain::ReleaseInstanceLock();

        // The next start asks nothing more.
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbOK);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Messages().size(), 1u);
        CloseWindow();
        modMain::ReleaseInstanceLock();
        documents::SetOwnerLockCall(previous);
        a.reset();
        b.reset();
        for (const std::string& copy : {copyA, copyB}) {
            fs::remove(copy);
            fs::remove(documents::OwnerFile(copy));
        }
    }
}

// Only a running holder keeps another start out: not a copy of it made by
// fork that lives on after it was killed (a plug-in's child), and not the
// file it left. A link or a FIFO in the lock's place is replaced.
TEST(InstanceLock, OnlyARunningHolderKeepsAnotherStartOut) {
    com::testing::TempDir dir("shell_lock");
    const std::string file = dir.file("zintra.lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        bool held = false;
        const auto lock = shell::InstanceLock::Take(file, &held);
        const pid_t copy = lock ? ::fork() : -1;
        if (copy == 0)
            for (;;) ::pause();
        const int said[2] = {lock ? 1 : 0, int(copy)};
        [[maybe_unused]] const ssize_t n = ::write(ready[1], said, sizeof said);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    int said[2] = {};
    ASSERT_EQ(::read(ready[0], said, sizeof said), ssize_t(sizeof said));
    ::close(ready[0]);
    ASSERT_EQ(said[0], 1);
    const pid_t copy = said[1];
    EXPECT_EQ(OtherStartFinds(file), Lock::Held);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The copy lives on, its descriptor on the file open.
    ASSERT_EQ(::kill(copy, 0), 0);
    EXPECT_EQ(OtherStartFinds(file), Lock::Taken);
    ::kill(copy, SIGKILL);

    fs::remove(file);
    fs::create_symlink(dir.file("elsewhere"), file);
    EXPECT_EQ(OtherStartFinds(file), Lock::Taken);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(OtherStartFinds(file), Lock::Taken);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
}

TEST_F(ShellTest, ATempFolderThatIsALinkStopsTheStart) {
    fs::create_directories(dir.file("cache"));
    fs::create_directories(dir.file("elsewhere"));
    fs::create_directory_symlink(dir.file("elsewhere"),
                                 dir.file("cache") + "/zintra-" + std::to_string(getuid()));
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(Start());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("not a folder of its own"), std::string::npos);
    EXPECT_EQ(Get("LoadComplete"), "<missing>");
}

// The cache folder's disk full before the start, or filled while it runs:
// the start says so in a box, never as a display adapter's failure, and ends
// with a failure leaving no working copy and no flag of a failed start.
TEST_F(ShellTest, AFullCacheDiskEndsTheStartWithItsWordsAndLeavesNothing) {
    const std::string cache = dir.file("cache");
    fs::create_directories(cache);
    std::shared_ptr<void> undo;
    if (const std::string skip = win::testing::MountSmallDisk(cache, "4m", undo); !skip.empty())
        GTEST_SKIP() << skip;
    const std::string temp = cache + "/zintra-" + std::to_string(getuid());
    const struct {
        const char* what;
        bool during;
        const char* loadComplete;
    } cases[] = {
        {"full before", false, "<missing>"},
        {"filled during", true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbOK);
        if (c.during)
            modMain::SetStartupHooks({[&] {
                                          win::testing::LeaveFree(cache, 0);
                                          return true;
                                      },
                                      [this] { ++tips; },
                                      {},
                                      {}});
        else
            win::testing::LeaveFree(cache, 0);
        EXPECT_FALSE(Start());
        EXPECT_TRUE(modMain::StartFailed());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(
            Messages()[0].rfind(
                "Zintra cannot start: the disk of its working folder " + temp + " is full", 0),
            0u)
            << Messages()[0];
        EXPECT_EQ(Get("LoadComplete"), c.loadComplete);
        EXPECT_EQ(Get("RecoveryFile", ""), "");
        EXPECT_EQ(fs::exists(temp), c.during);
        if (c.during) {
            EXPECT_TRUE(win::ListFiles(temp, "~RecoverZTR*").empty());
            EXPECT_TRUE(win::ListFiles(temp, "~ZTR*").empty());
        }
        CloseWindow();
        modMain::SetMainWindow(nullptr);
        fs::remove(cache + "/filler");
        modMain::SetStartupHooks({[] { return true; }, [this] { ++tips; }, {}, {}});
    }
    // With room the start goes on.
    prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(modMain::StartFailed());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShellTest, ShutDownDeletesOnlyTheProgramsTempFiles) {
    ASSERT_TRUE(Start());
    const std::string temp = win::TempFolder();
    const std::string working = modMain::MainWindow()->Documents().WorkingCopyFile();
    const std::string clipboard = Internals(modMain::MainWindow()).clipboardDocument.File();
    Touch(temp + "/~ZTRpicture.bmp");
    Touch(temp + "/keep.txt");
    Touch(dir.file("~ZTRoutside.bmp"));
    CloseWindow();
    EXPECT_FALSE(win::FileExists(working));
    EXPECT_FALSE(win::FileExists(clipboard));
    EXPECT_FALSE(win::FileExists(temp + "/~ZTRpicture.bmp"));
    EXPECT_TRUE(win::FileExists(temp + "/keep.txt"));
    EXPECT_TRUE(win::FileExists(dir.file("~ZTRoutside.bmp")));
    EXPECT_EQ(Get("RecoveryFile"), "");
    for (const char* flag : {"OperationComplete", "TextureSelectionComplete",
                             "ObjectPropertiesComplete", "SkeletalComplete"})
        EXPECT_EQ(Get(flag), "1") << flag;
}

TEST_F(ShellTest, WindowPlacementKeys) {
    // Far right of any screen: the window comes back to the left edge.
    Put("MainLeft", "9999999");
    Put("MainWindowState", "2");
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    Put("MainLeft", "1234");
    Put("MainWidth", "5678");
    CloseWindow();
    EXPECT_EQ(Get("MainWindowState"), "2");
    EXPECT_EQ(Get("MainLeft"), "1234");
    EXPECT_EQ(Get("MainWidth"), "5678");
    EXPECT_EQ(Get("MainCoolbarBand1"), "3390");
    EXPECT_EQ(Get("EditCoolbarBand1NewRow"), "False");

    ClearSection();
    Put("MainLeft", "9999999");
    Put("MainWindowState", "0");
    ASSERT_TRUE(Start());
    EXPECT_EQ(modMain::MainWindow()->x(), 0);
}

TEST_F(ShellTest, ChangedSceneCloseFollowsTheAnswerAndTheSave) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    w->Documents().SetChanged(true);
    Internals(w).Clock().SetRunning(true);
    // Cancel, then Yes with a cancelled save: the window stays, the loop too.
    prompts->AnswerMsgBox(win::vbCancel);
    EXPECT_FALSE(w->close());
    prompts->AnswerMsgBox(win::vbYes).AnswerSave("");
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(Internals(w).Clock().Running());
    EXPECT_EQ(Get("MainWindowState"), "<missing>");
    // Yes with a name: saved, the loop stopped, and the window closes with its keys.
    const std::string target = dir.file("saved.ztr");
    prompts->AnswerMsgBox(win::vbYes).AnswerSave(target);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(win::FileExists(target));
    EXPECT_FALSE(Internals(w).Clock().Running());
    EXPECT_EQ(Get("MainWindowState"), "0");
    delete w;
}

TEST_F(ShellTest, CommandLineDocumentsOpenFromACopy) {
    const std::string scene = dir.file("house.ztr");
    modDocumentCreation::CreateDocumentDatabase(scene, 0);
    std::string original;
    ASSERT_TRUE(win::ReadFile(scene, original));
    const std::string broken = dir.file("broken.ztr");
    outfile::WriteWhole(broken, "not a scene");
    const std::string library = dir.file("stone.zlt");
    libraries::CreateTextureLibraryFile(library);
    struct Case {
        std::string file, caption, messageStart;
    };
    const Case cases[] = {
        {scene, "Zintra - house", ""},
        {broken, "Zintra - New Scene", "File Format Invalid. Opening a New Zintra Document."},
        {library, "Zintra - New Scene", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        if (!c.messageStart.empty()) prompts->AnswerMsgBox(win::vbOK);
        ASSERT_TRUE(Start(c.file));
        frmMain* w = modMain::MainWindow();
        EXPECT_EQ(w->windowTitle().toStdString(), c.caption);
        EXPECT_NE(w->Documents().WorkingCopyFile(), c.file);
        if (c.messageStart.empty())
            EXPECT_TRUE(Messages().empty());
        else
            EXPECT_EQ(Messages().at(0).rfind(c.messageStart, 0), 0u) << Messages().at(0);
        CloseWindow();
    }
    EXPECT_EQ(Get("TextureLibrary601"), library);
    std::string after;
    ASSERT_TRUE(win::ReadFile(scene, after));
    EXPECT_TRUE(after == original);
    ASSERT_TRUE(win::ReadFile(broken, after));
    EXPECT_EQ(after, "not a scene");
}

TEST_F(ShellTest, BandsComeBackFromTheirKeys) {
    Put("MainCoolbarBand2", "2000");
    Put("MainCoolbarBand1NewRow", "True");
    Put("MainCoolbarBand2NewRow", "False");
    Put("EditCoolbarBand1", "0");
    Put("EditCoolbarBand2", "0");
    Put("EditCoolbarBand1NewRow", "True");  // all widths 0: the design layout stays
    Put("CompatibilityMode", "1");
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    EXPECT_FLOAT_EQ(w->Band("Main")->Width(0), 0);
    EXPECT_FLOAT_EQ(w->Band("Main")->Width(1), 2000);
    EXPECT_TRUE(w->Band("Main")->NewRow(0));
    EXPECT_FLOAT_EQ(w->Band("Edit")->Width(0), 3540);
    EXPECT_FALSE(w->Band("Edit")->NewRow(0));
    QAction* compat = w->Button("tbCompatibility", "Compatibility");
    EXPECT_TRUE(compat->isVisible() && compat->isChecked());
}

}  // namespace
}  // namespace shelltest
