/*
 * Checks how modScripting takes a script text apart into language and body, and how it reads,
 * writes, deletes, finds and limits scripts on disk. The ScriptHeader tests work on strings alone.
 * The ScriptFolder tests run in a temporary folder that holds the script files and the settings
 * root, so each test starts without stored settings. Failures are matched by error number and by
 * the source "modScripting".
 */
#include "scene/modScripting.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

TEST(ScriptHeader, LanguageAndBodyKeepTheLineNumbering) {
    struct Case {
        const char* text;
        const char* language;
        const char* body;  // nullptr: no header, the body fails with 5
    };
    const Case cases[] = {
        {" \t language \b =  VBScript  \r\nx", "VBScript", "\r\nx"},
        {"Language = VBScript\r\nx = 1", "VBScript", "\r\nx = 1"},
        {"language=VBScript\nx", "VBScript", "\nx"},
        {"LANGUAGE\t=\tVBScript  ", "VBScript", ""},
        {"Language = VB Script\r\nx", "", nullptr},
        {"Language =\r\nVBScript", "", nullptr},
        {"Language: VBScript\r\nx", "", nullptr},
        {"Language == VBScript\r\nx", "", nullptr},
        {"\r\nLanguage = VBScript", "", nullptr},
        {"x = 1\r\nLanguage = VBScript", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(modScripting::GetScriptLanguage(c.text), c.language);
        if (c.body) {
            EXPECT_EQ(modScripting::GetScriptBody(c.text), c.body);
        } else {
            try {
                modScripting::GetScriptBody(c.text);
                // Reached when the call returns normally; without it a missing error would pass
                // unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const com::Error& e) {
                EXPECT_EQ(e.Number(), 5);
                EXPECT_EQ(e.Source(), "modScripting");
            }
        }
    }
    // Empty text has no header either, yet its body is empty instead of failing with 5.
    EXPECT_EQ(modScripting::GetScriptLanguage(""), "");
    EXPECT_EQ(modScripting::GetScriptBody(""), "");
}

TEST(ScriptHeader, ParseLeavesTheOutputsWithoutAHeader) {
    std::string language = "kept";
    int32_t start = 42;
    EXPECT_FALSE(modScripting::ParseScriptHeader("Language VBScript", language, start));
    EXPECT_EQ(language, "kept");
    EXPECT_EQ(start, 42);
    EXPECT_TRUE(modScripting::ParseScriptHeader("Language = VBScript\r\n", language, start));
    EXPECT_EQ(language, "VBScript");
    // One-based: "Language = VBScript" has 19 characters, so position 20 is the \r, where the body
    // begins.
    EXPECT_EQ(start, 20);
}

// The destructor's body runs before dir_ is destroyed, so the settings root is reset while its
// folder still exists.
class ScriptFolder : public ::testing::Test {
protected:
    ScriptFolder() { win::SetSettingsRoot(dir_.path().string() + "/config"); }
    ~ScriptFolder() override { win::SetSettingsRoot({}); }

    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    // Binary mode keeps \n and \r\n exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete on return.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // Gives 0 when nothing is thrown, so an expected number also proves that the call failed.
    // Exceptions other than com::Error pass through and fail the test.
    int32_t ErrorOf(const std::function<void()>& f) const {
        try {
            f();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Source(), "modScripting");
            return e.Number();
        }
        return 0;
    }

    com::testing::TempDir dir_{"scripts"};
};

TEST_F(ScriptFolder, ReadsUtf8AndWindows1252CharacterForCharacter) {
    Write("utf8.zs", "Language = VBScript\r\nx = \"\xC3\xA9\xE2\x82\xAC\"\r\n");
    // \xE9 followed by a blank is not valid UTF-8, so the bytes are taken as Windows-1252: \xE9
    // becomes C3 A9 and \x80 the euro sign, E2 82 AC. \x81 has no character there and is kept as
    // U+0081, C2 81.
    Write("ansi.zs", "Language = VBScript\r\nx = \"\xE9 \x80\x81\"\r\n");
    Write("lf.zs", "Language = VBScript\nx = 1\n");
    EXPECT_EQ(modScripting::ReadScriptFile(Path("utf8.zs")),
              "Language = VBScript\r\nx = \"\xC3\xA9\xE2\x82\xAC\"\r\n");
    EXPECT_EQ(modScripting::ReadScriptFile(Path("ansi.zs")),
              "Language = VBScript\r\nx = \"\xC3\xA9 \xE2\x82\xAC\xC2\x81\"\r\n");
    // Reading leaves lone \n line ends alone; only writing turns them into \r\n.
    EXPECT_EQ(modScripting::ReadScriptFile(Path("lf.zs")), "Language = VBScript\nx = 1\n");
    EXPECT_EQ(modScripting::GetScriptBody(modScripting::ReadScriptFile(Path("lf.zs"))),
              "\nx = 1\n");
}

TEST_F(ScriptFolder, RefusesWhatIsNoScriptFile) {
    std::filesystem::create_directory(Path("x.zs"));
    Write("big.zs", "");
    // Grows the empty file to 17 MiB without writing the content out.
    std::filesystem::resize_file(Path("big.zs"), 17u << 20);
    // A folder bearing a script's name reads like a missing file: both give 53.
    EXPECT_EQ(ErrorOf([&] { modScripting::ReadScriptFile(Path("x.zs")); }), 53);
    EXPECT_EQ(ErrorOf([&] { modScripting::ReadScriptFile(Path("missing.zs")); }), 53);
    EXPECT_EQ(ErrorOf([&] { modScripting::ReadScriptFile(Path("big.zs")); }), 7);
    // A write that cannot replace the file leaves it as it was.
    EXPECT_EQ(ErrorOf([&] { modScripting::WriteScriptFile(Path("x.zs"), "y"); }), 75);
    EXPECT_TRUE(std::filesystem::is_directory(Path("x.zs")));
    // Deleting a missing script is an error, and its number differs from the 53 of reading one.
    EXPECT_EQ(ErrorOf([&] { modScripting::DeleteScriptFile(Path("missing.zs")); }), 75);
}

TEST_F(ScriptFolder, WritesCrLfLinesAndAFinalLineEnd) {
    Write("a.zs", "old");
    // Three cases in one text: a lone \n gains its \r, an existing \r\n is not doubled, and the
    // unended last line is closed. The shorter "old" is replaced whole.
    modScripting::WriteScriptFile(Path("a.zs"), "Language = VBScript\nx = 1\r\ny");
    std::string bytes;
    ASSERT_TRUE(win::ReadFile(Path("a.zs"), bytes));
    EXPECT_EQ(bytes, "Language = VBScript\r\nx = 1\r\ny\r\n");
    EXPECT_EQ(modScripting::ReadScriptFile(Path("a.zs")), bytes);
}

TEST_F(ScriptFolder, ListsEnabledScriptsInNameOrderWithoutCase) {
    for (const char* name : {"b.ZS", "A.zs", "c.zs", "d.zs", ".hidden.zs", "e.txt", "f.zs.bak"})
        Write(name, "");
    std::filesystem::create_directory(Path("g.zs"));
    win::SaveSetting("Zintra", "c", "Script", "Disabled");
    // A and b have no setting and count as enabled; d drops out along with c, although its value
    // reads "enabled".
    win::SaveSetting("Zintra", "d", "Script", "enabled");
    EXPECT_EQ(modScripting::ListScriptNames(dir_.path().string()),
              (std::vector<std::string>{"A", "b", "c", "d"}));
    EXPECT_EQ(modScripting::ListEnabledScripts(dir_.path().string()),
              (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(modScripting::ListScriptNames(Path("none")).empty());
    const std::string folder = dir_.path().string();
    // An existing script is found with its extension as spelled on disk; a name without a file
    // gets ".zs".
    EXPECT_EQ(modScripting::ScriptPathIn(folder, "b"), Path("b.ZS"));
    EXPECT_EQ(modScripting::ScriptPathIn(folder, "new"), Path("new.zs"));
}

// The ceiling in MiB when the setting is a positive whole number.
TEST_F(ScriptFolder, MemoryLimitComesFromTheSetting) {
    // Not a multiple of 1 MiB, so no setting could yield it and a match proves the fallback.
    constexpr size_t kDefault = 12345;
    EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), kDefault);
    // "256" gives 268435456 bytes. The last text exceeds 64 bits and must fall back, not wrap or
    // be cut to a maximum.
    const std::pair<const char*, size_t> cases[] = {
        {"256", size_t{256} << 20}, {"0", kDefault},    {"-5", kDefault},
        {"1.5", kDefault},          {"lots", kDefault}, {"99999999999999999999", kDefault},
    };
    for (const auto& [text, bytes] : cases) {
        win::SaveSetting("Zintra", "Application", "ScriptMemoryLimit", text);
        EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), bytes) << text;
    }
    // Read again after each change: a setting deleted, and another folder of
    // settings, with and without the key.
    win::SaveSetting("Zintra", "Application", "ScriptMemoryLimit", "8");
    EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), size_t{8} << 20);
    win::DeleteSetting("Zintra", "Application", "ScriptMemoryLimit");
    EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), kDefault);
    win::SaveSetting("Zintra", "Application", "ScriptMemoryLimit", "8");
    win::SetSettingsRoot(Path("other"));
    EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), kDefault);
    win::SaveSetting("Zintra", "Application", "ScriptMemoryLimit", "16");
    EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), size_t{16} << 20);
    // Back in the first folder the 8 is still there: the 16 went only to the other root.
    win::SetSettingsRoot(Path("config"));
    EXPECT_EQ(modScripting::ScriptMemoryLimit(kDefault), size_t{8} << 20);
}

}  // namespace
