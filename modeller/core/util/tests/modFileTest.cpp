/*
 * Checks how paths are split, stored relative to the program folder and found again, and how the
 * user's own folders come into play. The fixture builds a small program folder in a temporary
 * place and registers it as the application folder. Later tests also redirect the environment to
 * temporary home and data folders, and follow a shipped file from its first write into the user's
 * copy. Program folder, application folder and environment are shared by the whole process, so
 * they are put back afterwards.
 */
#include "TestSupport.h"

#include "util/AppSettings.h"
#include "util/modFile.h"

#include <win/Files.h>
#include <win/Settings.h>
#include <win/UserFolders.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;  // "?" when the argument keeps its earlier value
};

TEST(SplitPath, TakesPathsApart) {
    // The last separator of either kind ends the folder, and the last dot after it starts the
    // extension. In "C:\\Scenes.old\\house" the dot belongs to the folder, so the extension
    // argument is left alone, while "name." sets it to an empty text. Only the extension changes
    // to upper case.
    const SplitCase cases[] = {
        {"C:\\Scenes\\house.ztr", "C:\\Scenes\\", "house", "ZTR"},
        {"C:\\Scenes.old\\house", "C:\\Scenes.old\\", "house", "?"},
        {"house.tar.gz", "", "house.tar", "GZ"},
        {".bmp", "", "", "BMP"},
        {"C:\\x\\name.", "C:\\x\\", "name", ""},
        {"C:\\Scenes\\", "C:\\Scenes\\", "", "?"},
        {"", "", "", "?"},
        {"/home/u/scenes/house.ztr", "/home/u/scenes/", "house", "ZTR"},
        {"/home/u/v1.2/readme", "/home/u/v1.2/", "readme", "?"},
        {".\\Media\\Textures\\stone.bmp", ".\\Media\\Textures\\", "stone", "BMP"},
        {"C:\\mixed/sub\\file.Ztr", "C:\\mixed/sub\\", "file", "ZTR"},
        {"data/straße.zto", "data/", "straße", "ZTO"},
    };
    for (const auto& c : cases) {
        // The seeds show which arguments are written: "old" must vanish in every case, but "?"
        // stays when the name has no dot.
        std::string folder = "old", name = "old", extension = "?";
        modFile::SplitPath(c.path, folder, name, extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(SplitPath, FileNameUpperCasesTheExtension) {
    EXPECT_EQ(modFile::GetFileName("C:\\x\\Stone.bmp"), "Stone.BMP");
    // The dot is added even when there is no extension.
    EXPECT_EQ(modFile::GetFileName("/x/README"), "README.");
}

// A program folder with a texture in it and a sibling whose name starts alike.
class ApplicationPaths : public testsupport::UtilTest {
protected:
    void SetUp() override {
        UtilTest::SetUp();
        app = TempPath("App");
        QDir().mkpath(QString::fromStdString(app + "/Media/Textures"));
        // AppData begins with the same letters as App, so a plain comparison of prefixes would
        // wrongly place its files inside the program folder.
        QDir().mkpath(QString::fromStdString(TempPath("AppData")));
        Touch(app + "/Media/Textures/stone.bmp");
        Touch(TempPath("AppData/other.bmp"));
        modFile::SetApplicationFolder(app);
    }
    void TearDown() override {
        modFile::SetApplicationFolder({});
        UtilTest::TearDown();
    }
    static void Touch(const std::string& path) {
        QFile f(QString::fromStdString(path));
        // A failed assertion leaves only this helper, not the calling test, but the failure is
        // still recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Gives one spelling for paths that name the same file. It throws for a path that does not
    // exist, so it is used on existing files only.
    std::string Canonical(const std::string& p) const { return fs::canonical(p).string(); }

    std::string app;
};

TEST_F(ApplicationPaths, RelativeFormOnlyForFilesInsideTheProgramFolder) {
    std::string stone = app + "/Media/Textures/stone.bmp";
    EXPECT_EQ(modFile::MakeApplicationRelativePath(stone), ".\\Media\\Textures\\stone.bmp");
    // The stored form takes the spelling found on disk, not the one passed in.
    std::string upper = app + "/MEDIA/textures/Stone.BMP";
    EXPECT_EQ(modFile::MakeApplicationRelativePath(upper), ".\\Media\\Textures\\stone.bmp");
    std::string sibling = TempPath("AppData/other.bmp");
    EXPECT_EQ(modFile::MakeApplicationRelativePath(sibling), sibling);
    std::string missing = app + "/Media/missing.bmp";
    // A missing file keeps its full path, and so does the program folder itself below.
    EXPECT_EQ(modFile::MakeApplicationRelativePath(missing), missing);
    EXPECT_EQ(modFile::MakeApplicationRelativePath(app), app);
}

TEST_F(ApplicationPaths, ResolvingAStoredPathIgnoresLetterCaseAndSeparator) {
    std::string stone = Canonical(app + "/Media/Textures/stone.bmp");
    EXPECT_EQ(Canonical(modFile::ResolveApplicationPath(".\\Media\\Textures\\stone.bmp")), stone);
    EXPECT_EQ(Canonical(modFile::ResolveApplicationPath(".\\MEDIA\\textures\\STONE.bmp")), stone);
    EXPECT_EQ(Canonical(modFile::ResolveApplicationPath("./Media/Textures/stone.bmp")), stone);
    // Round trip through the stored form.
    EXPECT_EQ(
        Canonical(modFile::ResolveApplicationPath(modFile::MakeApplicationRelativePath(stone))),
        stone);
    // A file that does not exist still resolves, with its separators changed to "/"; a full path,
    // as in the next check, comes back untouched.
    EXPECT_EQ(modFile::ResolveApplicationPath(".\\Media\\x.bmp"), app + "/Media/x.bmp");
    EXPECT_EQ(modFile::ResolveApplicationPath("C:\\Maps\\x.bmp"), "C:\\Maps\\x.bmp");
    EXPECT_EQ(modFile::ResolveApplicationPath("..\\x.bmp"), app + "./x.bmp");
    EXPECT_EQ(modFile::ResolveApplicationPath(""), "");
}

TEST_F(ApplicationPaths, ShortPathIsEmptyForAMissingFile) {
    EXPECT_EQ(modFile::GetShortPath(app + "/nothing"), "");
    EXPECT_EQ(modFile::GetShortPath(""), "");
    // The lower case "media" finds the folder "Media" and returns its real spelling.
    EXPECT_EQ(modFile::GetShortPath(app + "/media"), Canonical(app + "/Media"));
}

// Dialogs start in the user's documents folder until a folder was used;
// the folders used are kept in the user's data folder, never in the
// program's.
TEST_F(ApplicationPaths, FavouriteFoldersStartDialogsWithoutChangingTheCurrentFolder) {
    const std::string data = TempPath("data"), home = TempPath("home");
    QDir().mkpath(QString::fromStdString(home));
    // A null from getenv must not reach the string, so an unset variable is held as an empty text.
    const std::string previousData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    const std::string previousHome = getenv("HOME") ? getenv("HOME") : "";
    // From here on the folders used are recorded below the temporary folder and not in the real
    // user's data.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    auto before = fs::current_path();
    // Read after HOME has changed, so that it matches what the calls below fall back to.
    const std::string start = win::DocumentsFolder();
    EXPECT_NE(start, app);
    EXPECT_EQ(modFile::GetFavouriteTextureFolder(), start);  // nothing stored

    std::string textures = app + "/Media/Textures";
    // The path of a file is passed, and the folder holding it is what comes back.
    modFile::SaveFavouriteTextureFolder(textures + "/stone.bmp");
    EXPECT_EQ(fs::path(modFile::GetFavouriteTextureFolder()), fs::path(textures));
    EXPECT_TRUE(fs::exists(data + "/zintra/RecentFolders.ini"));
    EXPECT_EQ(modFile::GetFavouriteDocumentFolder(), start);  // kinds are independent
    EXPECT_EQ(fs::current_path(), before);

    // A folder an earlier version kept in the settings still counts, while
    // it exists.
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "FavouriteObjectFolder",
                     app + "/gone");
    // The stored folder does not exist, so the start folder is used; once the setting names a real
    // folder, that one wins.
    EXPECT_EQ(modFile::GetFavouriteObjectFolder(), start);
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "FavouriteObjectFolder", app);
    EXPECT_EQ(modFile::GetFavouriteObjectFolder(), app);

    modFile::SaveFavouriteDocumentFolder("");  // cancelled dialog: nothing stored
    EXPECT_EQ(modFile::GetFavouriteDocumentFolder(), start);

    // A data folder that cannot take the folder used (here one under a file,
    // as a full home cannot) lets the command that chose the file go on.
    const std::string plain = TempPath("plain");
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // next step uses it.
    std::ofstream(plain) << "a file, not a folder";
    // No folder can be made below a plain file, so the save that follows has nowhere to write; it
    // must not throw, and the start folder still applies.
    setenv("XDG_DATA_HOME", (plain + "/data").c_str(), 1);
    EXPECT_NO_THROW(modFile::SaveFavouriteDocumentFolder(textures + "/scene.ztr"));
    EXPECT_EQ(modFile::GetFavouriteDocumentFolder(), start);
    setenv("XDG_DATA_HOME", previousData.c_str(), 1);
    setenv("HOME", previousHome.c_str(), 1);
}

// Two copies of the program and the user's data folder: a shipped library
// of either copy is read and written through the user's copy, kept by its
// place in a program folder; a file elsewhere is the user's own.
TEST_F(ApplicationPaths, ShippedFilesOfAnyCopyOfTheProgramChangeInTheUsersCopy) {
    const std::string running = TempPath("running"), earlier = TempPath("earlier"),
                      data = TempPath("data"), own = TempPath("own");
    // Both copies get the executable and the folders that mark a program folder, and the same
    // library at the same place within it.
    for (const std::string& bin : {running, earlier}) {
        QDir().mkpath(QString::fromStdString(bin + "/System"));
        QDir().mkpath(QString::fromStdString(bin + "/Operations"));
        QDir().mkpath(QString::fromStdString(bin + "/Media/Textures"));
        Touch(bin + "/zintra");
        Touch(bin + "/Media/Textures/Gems.zlm");
    }
    // Not a program folder: no executable beside its folders.
    QDir().mkpath(QString::fromStdString(own + "/System"));
    QDir().mkpath(QString::fromStdString(own + "/Operations"));
    Touch(own + "/mine.zlm");
    const std::string previousData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    win::SetProgramFolder(running);
    modFile::SetApplicationFolder(running);
    // The user's copy keeps the library's place below the program folder, so both program copies
    // share this one file.
    const std::string twin = data + "/zintra/Media/Textures/Gems.zlm";

    for (const std::string& bin : {running, earlier}) {
        SCOPED_TRACE(bin);
        const std::string shipped = bin + "/Media/Textures/Gems.zlm";
        EXPECT_TRUE(modFile::InProgramFolder(shipped));
        EXPECT_EQ(modFile::StoredPath(shipped), ".\\Media\\Textures\\Gems.zlm");
        // A path into the earlier copy is led to the same place in the running one.
        EXPECT_EQ(modFile::PathFromStored(shipped), running + "/Media/Textures/Gems.zlm");
        EXPECT_EQ(modFile::UserTwin(shipped), twin);
    }
    // The first write makes the user's copy; reads then take it.
    EXPECT_EQ(modFile::FileToRead(earlier + "/Media/Textures/Gems.zlm"),
              earlier + "/Media/Textures/Gems.zlm");
    // Asking for the file to write is what creates the user's copy; before this call the read
    // above still gave the shipped file.
    EXPECT_EQ(modFile::FileToWrite(earlier + "/Media/Textures/Gems.zlm"), twin);
    EXPECT_TRUE(fs::is_regular_file(twin));
    // The file in the running copy was never written, yet it now reads from the user's copy too,
    // because both have the same place.
    EXPECT_EQ(modFile::FileToRead(running + "/Media/Textures/Gems.zlm"), twin);
    EXPECT_EQ(modFile::FileToRead(earlier + "/Media/Textures/Gems.zlm"), twin);

    // The user's copy lies outside every program folder, so it is treated like any file of the
    // user's own and no copy of a copy arises.
    for (const std::string& path : {own + "/mine.zlm", twin}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(modFile::InProgramFolder(path));
        EXPECT_EQ(modFile::StoredPath(path), path);
        EXPECT_EQ(modFile::FileToWrite(path), path);
    }
    // The fixture resets only the application folder, so the program folder has to be cleared
    // here.
    win::SetProgramFolder({});
    setenv("XDG_DATA_HOME", previousData.c_str(), 1);
}

}  // namespace
