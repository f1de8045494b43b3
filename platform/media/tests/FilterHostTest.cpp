/*
 * Runs small gmic commands through `media::FilterHost` and checks the picture, the recorded
 * settings and the files left behind. The fixture writes the command files into one temporary
 * folder, points the host at it, and sends temporary files to a second folder that must end up
 * empty. A test fetches a filter by name, hands it a script and a pointer to a picture, and calls
 * `DoIt`. The outcome is read back from the picture, `TextScript` and `Cancelled`, or from a
 * thrown `com::Error`.
 */
#include "media/FilterHost.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// `zfill` alone takes a value, and its `${1=0}` supplies the default that later shows up as "gmic
// zfill 0" and as the prompt's default text. `zhalf` has its body on the line of its name, so the
// listing has to cope with both forms.
constexpr const char* kFilters = R"(#@gui a comment line
zinvert :
  mul -1 add 255
zfill :
  # the value, 0 when none is given
  fill ${1=0}
zloop :
  do wait 50 while 1
zhuge :
  resize 5000,5000
zhalf : resize 50%,50%
zfail :
  error "broken on purpose"
)";

class FilterHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder.file("basic.gmic")) << kFilters;
        // The second `zinvert` would fill with 7; the run test expects inverted colours, so the
        // definition in basic.gmic has to win. The upper-case ending must still count as a gmic
        // file.
        std::ofstream(folder.file("more.GMIC")) << "zinvert :\n  fill 7\nzmirror :\n  mirror x\n";
        std::ofstream(folder.file("notes.txt")) << "znotes :\n  negate\n";
        host.Path = folder.path().string();
        // Room for a loaded machine; the hanging case sets its own.
        host.Runner.timeLimit = std::chrono::seconds(60);
        // TearDown clears this before the fixture's members, and with them the folder, are
        // destroyed.
        win::SetTempFolder(temp.path().string());
        picture = QImage(8, 6, QImage::Format_RGB32);
        picture.fill(qRgb(10, 100, 200));
    }
    void TearDown() override { win::SetTempFolder({}); }

    bool TempEmpty() const { return std::filesystem::is_empty(temp.path()); }

    com::testing::TempDir folder{"zintra-filters"}, temp{"zintra-filtertemp"};
    media::FilterHost host;
    QImage picture;
};

TEST_F(FilterHostTest, ListsEveryCommandOfTheGmicFilesOnce) {
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& p : host.Plugins()) {
        EXPECT_EQ(p.Type, "Filter");
        seen.emplace_back(p.Name, p.Scriptable);
    }
    // The names come in file order, basic.gmic first; more.GMIC adds just `zmirror`, its `zinvert`
    // being listed already. The flag is true where the command takes a value.
    const std::vector<std::pair<std::string, bool>> expected{
        {"zinvert", false}, {"zfill", true},  {"zloop", false},  {"zhuge", false},
        {"zhalf", false},   {"zfail", false}, {"zmirror", false}};
    EXPECT_EQ(seen, expected);
    // `znotes` stands in a .txt file, which is not read for commands, and no file of the folder
    // defines `blur`.
    EXPECT_THROW(host.GetFilter("znotes"), com::Error);
    EXPECT_THROW(host.GetFilter("blur"), com::Error);
}

TEST_F(FilterHostTest, RunsOverThePictureInPlaceAndRecordsItsSettings) {
    struct Case {
        const char* name;
        std::string script;  // "" = the defaults
        // The fixture's colour is (10, 100, 200), so `mul -1 add 255` gives 255 - 10 = 245, 255 -
        // 100 = 155 and 255 - 200 = 55.
        QRgb expected;
        // An empty script comes back with the default written out, so the recorded text can repeat
        // the run.
        const char* scriptAfter;
    } cases[] = {
        {"zinvert", "", qRgb(245, 155, 55), "gmic zinvert"},
        {"zfill", "", qRgb(0, 0, 0), "gmic zfill 0"},
        {"zfill", "gmic zfill 255", qRgb(255, 255, 255), "gmic zfill 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.script));
        QImage p = picture;
        auto filter = host.GetFilter(c.name);
        filter->TextScript = c.script;
        // The filter keeps a plain pointer, so `p` has to outlive the call to `DoIt`.
        filter->Image.Picture = &p;
        filter->DoIt();
        EXPECT_FALSE(filter->Cancelled);
        EXPECT_EQ(p.size(), picture.size());
        EXPECT_EQ(p.format(), picture.format());
        EXPECT_EQ(p.pixel(3, 2), c.expected);
        EXPECT_EQ(filter->TextScript, c.scriptAfter);
    }
    EXPECT_TRUE(TempEmpty());
}

TEST_F(FilterHostTest, FailuresLeaveThePictureAndNoFiles) {
    // Every case fails whatever the time: a short limit only ends the hang.
    host.Runner.timeLimit = std::chrono::milliseconds(1500);
    // `zhalf` would turn 8 x 6 into 4 x 3: a run that gmic itself completes still fails when the
    // size changes.
    struct Case {
        const char* name;
        std::string script;
    } cases[] = {
        {"zloop", ""},                       // overruns the time limit
        {"zhuge", ""},                       // far larger picture
        {"zhalf", ""},                       // another size
        {"zfail", ""},                       // gmic reports an error
        {"zfill", "gmic zinvert 3"},         // settings of another filter
        {"zfill", "gmic zfill 1 -o x.png"},  // more than values
        {"zfill", "gmic zfill ${x}"},
        {"zfill", "gmic zfill -o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.script));
        QImage p = picture;
        auto filter = host.GetFilter(c.name);
        filter->TextScript = c.script;
        filter->Image.Picture = &p;
        EXPECT_THROW(filter->DoIt(), com::Error);
        // QImage compares size and pixels, so a half-written result would show here.
        EXPECT_EQ(p, picture);
    }
    EXPECT_TRUE(TempEmpty());
}

TEST_F(FilterHostTest, WithoutGmicTheRunFailsCleanly) {
    host.Runner.program = "/nonexistent/gmic";
    auto filter = host.GetFilter("zinvert");
    filter->Image.Picture = &picture;
    try {
        filter->DoIt();
        // FAIL returns from the test rather than throwing, so the catch below does not swallow it.
        FAIL() << "ran without gmic";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::CannotCreateObject);
    }
    EXPECT_EQ(picture.pixel(0, 0), qRgb(10, 100, 200));
    EXPECT_TRUE(TempEmpty());
}

TEST_F(FilterHostTest, InteractiveRunAsksForTheSettings) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    // The first answer becomes the value 128; the empty second one makes the second run count as
    // cancelled.
    prompts->AnswerInput("128").AnswerInput("");
    win::ScopedPromptService scoped(prompts);
    auto filter = host.GetFilter("zfill");
    filter->Silent = false;
    filter->Image.Picture = &picture;
    filter->DoIt();
    EXPECT_FALSE(filter->Cancelled);
    EXPECT_EQ(filter->TextScript, "gmic zfill 128");
    EXPECT_EQ(picture.pixel(0, 0), qRgb(128, 128, 128));
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].defaultText, "0");

    // A fresh colour tells an untouched picture from one still holding the first run's 128s.
    picture.fill(qRgb(1, 2, 3));
    filter->DoIt();  // cancelled
    EXPECT_TRUE(filter->Cancelled);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(1, 2, 3));
}

}  // namespace
