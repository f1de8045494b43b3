/*
 * Checks the path, wildcard, file and folder helpers in win, partly on plain strings and partly on
 * real files in a scratch folder that each test makes for itself. Failure is checked through
 * return values, false or an empty string, with an optional error text beside them. The program
 * and temp folders are process-wide settings that a test can override, and the unique-file and
 * private-folder helpers create their entries under the temp folder.
 */
#include "win/Files.h"
#include "win/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <thread>

#include <outfile/Output.h>
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(Files, PathPieces) {
    EXPECT_EQ(win::JoinPath("/a/b", "c.x"), "/a/b/c.x");
    // The join leaves exactly one slash even when both sides bring one, and an empty folder adds
    // none, so the name stays relative.
    EXPECT_EQ(win::JoinPath("/a/b/", "/c.x"), "/a/b/c.x");
    EXPECT_EQ(win::JoinPath("", "c.x"), "c.x");
    EXPECT_EQ(win::FolderOf("/a/b/c.tar.gz"), "/a/b");
    // The root keeps its slash, while a bare name has an empty folder.
    EXPECT_EQ(win::FolderOf("/c"), "/");
    EXPECT_EQ(win::FolderOf("c"), "");
    EXPECT_EQ(win::FileNameOf("/a/b/c.tar.gz"), "c.tar.gz");
    // Only the last dot of the last path part counts: "c.tar.GZ" gives "GZ" with its case kept,
    // and the dot in "b.d" gives "c" no extension.
    EXPECT_EQ(win::ExtensionOf("/a/b.d/c.tar.GZ"), "GZ");
    EXPECT_EQ(win::ExtensionOf("/a/b.d/c"), "");
    EXPECT_EQ(win::BaseNameOf("/a/b/Scene.ZTR"), "Scene");
    EXPECT_TRUE(win::HasExtension("/a/Scene.ZTR", "ztr"));
    EXPECT_TRUE(win::HasExtension("/a/Scene.ztr", ".ZTR"));
    EXPECT_FALSE(win::HasExtension("/a.ztr/Scene", "ztr"));
}

TEST(Files, WildcardsMatchLikeDir) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The pattern must cover the whole name. "~ZTR" fails "~ZTR*.*" because it has no dot, "?"
    // needs exactly one character, and "*" may match nothing or run past a dot, as "a.b" does in
    // "a.b.c".
    const Case cases[] = {
        {"~ZTR123.tmp", "~ztr*.*", true},
        {"~ZTR", "~ZTR*.*", false},
        {"a.x", "*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a.b.c", "*.c", true},
        {"aXbXc", "a*b*c", true},
        {"abd", "a*c", false},
        {"", "*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(Files, CopyMoveDeleteReportFailure) {
    TempFolder temp;
    std::string error;
    ASSERT_TRUE(outfile::WriteWhole(temp / "a.txt", "alpha"));
    EXPECT_TRUE(win::CopyFile(temp / "a.txt", temp / "b.txt"));
    EXPECT_TRUE(win::MoveFile(temp / "b.txt", temp / "c.txt"));
    EXPECT_FALSE(win::FileExists(temp / "b.txt"));
    std::string data;
    ASSERT_TRUE(win::ReadFile(temp / "c.txt", data));
    EXPECT_EQ(data, "alpha");
    // The listing gives bare names, and the pattern ignores case.
    EXPECT_EQ(win::ListFiles(temp.Path(), "*.TXT"), (std::vector<std::string>{"a.txt", "c.txt"}));

    EXPECT_FALSE(win::CopyFile(temp / "missing", temp / "d.txt", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(win::MoveFile(temp / "missing", temp / "d.txt"));
    EXPECT_TRUE(win::DeleteFile(temp / "c.txt"));
    EXPECT_FALSE(win::DeleteFile(temp / "c.txt", &error));
    // A folder is refused even though it exists.
    EXPECT_FALSE(win::DeleteFile(temp.Path()));
    // Neither "x" nor "y" exists yet, so the parent has to be made too.
    EXPECT_TRUE(win::MakeFolder(temp / "x/y"));
    EXPECT_TRUE(win::FolderExists(temp / "x/y"));
    EXPECT_FALSE(win::ReadFile(temp / "x", data));
}

TEST(Files, FindFileAnyCaseMatchesTheNameInOtherLetters) {
    TempFolder temp;
    ASSERT_TRUE(outfile::WriteWhole(temp / "BARK.TGA", "x"));
    ASSERT_TRUE(win::MakeFolder(temp / "Sub"));
    EXPECT_EQ(win::FindFileAnyCase(temp / "BARK.TGA"), temp / "BARK.TGA");
    // The result has the spelling found on disk, not the one asked for.
    EXPECT_EQ(win::FindFileAnyCase(temp / "bark.tga"), temp / "BARK.TGA");
    EXPECT_EQ(win::FindFileAnyCase(temp / "bark.gif"), "");
    // A pattern is no name, and a folder is no file.
    EXPECT_EQ(win::FindFileAnyCase(temp / "*.tga"), "");
    EXPECT_EQ(win::FindFileAnyCase(temp / "sub"), "");
    EXPECT_EQ(win::FindFileAnyCase(temp / "missing/bark.tga"), "");
}

TEST(Files, UniqueNamesAreTakenAtomically) {
    TempFolder temp;
    std::vector<std::string> paths(64);
    std::vector<std::thread> threads;
    // Thread t fills slots t, t+4, t+8 and so on, 16 each. No two threads touch the same string
    // and the vector is never resized, so the slots need no lock.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < 64; i += 4) paths[i] = win::CreateUniqueFile("~ZTR", ".tmp");
        });
    for (auto& th : threads) th.join();
    std::set<std::string> unique(paths.begin(), paths.end());
    // A name handed out twice would leave fewer than 64 entries in the set.
    EXPECT_EQ(unique.size(), 64u);
    for (const auto& p : paths) {
        EXPECT_EQ(win::FolderOf(p), temp.Path());
        EXPECT_TRUE(win::MatchesWildcard(win::FileNameOf(p), "~ZTR*.tmp"));
        EXPECT_TRUE(win::FileExists(p));
    }
    std::string error;
    EXPECT_EQ(win::CreateUniqueFile("x", "", temp / "missing", &error), "");
    EXPECT_FALSE(error.empty());
}

TEST(Files, ProgramAndTempFolders) {
    EXPECT_TRUE(win::FileExists(win::JoinPath(win::ProgramFolder(), "win_tests")));
    win::SetProgramFolder("/opt/zintra");
    EXPECT_EQ(win::ProgramFolder(), "/opt/zintra");
    // An empty path drops the override; otherwise later code in this process would still see
    // "/opt/zintra".
    win::SetProgramFolder({});
    EXPECT_TRUE(win::FileExists(win::JoinPath(win::ProgramFolder(), "win_tests")));
    win::SetTempFolder("/custom");
    EXPECT_EQ(win::TempFolder(), "/custom");
    win::SetTempFolder({});
    EXPECT_TRUE(win::FolderExists(win::TempFolder()));
}

}  // namespace

namespace {

TEST(Files, PrivateFolderIsOwnersOnlyAndGoesWithItsFiles) {
    TempFolder temp;
    std::string made;
    {
        win::PrivateFolder folder("~ZTR");
        ASSERT_FALSE(folder.Path().empty()) << folder.Error();
        made = folder.Path();
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        // The mask drops the file type bits, leaving the permissions: 0700 is full access for the
        // owner and none for others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_TRUE(outfile::WriteWhole(folder.File("~ZTR.obj"), "v 1 2 3\n"));
        win::PrivateFolder second("~ZTR");
        EXPECT_NE(second.Path(), made);
    }
    // The folder still held "~ZTR.obj" when its object left the scope, so removal has to take the
    // contents along.
    EXPECT_FALSE(win::FolderExists(made));
    // A temp folder that doesn't exist forces creation to fail, which shows as an empty path and
    // an error text.
    win::SetTempFolder(temp / "missing");
    win::PrivateFolder failed("~ZTR");
    EXPECT_TRUE(failed.Path().empty());
    EXPECT_FALSE(failed.Error().empty());
}

}  // namespace
