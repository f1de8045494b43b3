/*
 * Checks the calculations behind the script editor without making a window: from line and column
 * to a place in the text, taking away indentation, validating a script and laying out the
 * controls. Each is a plain call whose result is compared, mostly from a table of cases.
 */
#include "scripting/ScriptEditing.h"

#include <com/testing/RequireTool.h>
#include <win/Files.h>

#include <gtest/gtest.h>

namespace scripting {
namespace {

TEST(ScriptCaret, LinesCountLineFeedsAndColumnsEveryOtherCharacter) {
    struct Case {
        int32_t line, column;
        int offset;
    };
    const QString text = "ab\r\ncd";
    const Case cases[] = {{1, 0, 0}, {2, 0, 4}, {1, 2, 2}, {1, 3, 3}, {2, 2, 6},
                          {1, 9, 6}, {3, 0, 6}, {0, 0, 6}, {-1, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << "," << c.column);
        EXPECT_EQ(CaretOffset(text, c.line, c.column), c.offset);
    }
}

// Six spaces before the caret lose four and keep two. In "  a b" the one space before the caret
// goes and the leading ones stay. A tab directly before the caret stops it, so nothing is removed.
TEST(ScriptCaret, OutdentRemovesUpToFourSpacesDirectlyBeforeTheCaret) {
    struct Case {
        const char* text;
        int start;
        const char* after;
        int caret;
    };
    const Case cases[] = {
        {"a  b", 3, "ab", 1},    {"      x", 6, "  x", 2}, {"x", 0, "x", 0},
        {"  a b", 4, "  ab", 3}, {" \tb", 2, " \tb", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outdented o = Outdent(c.text, c.start);
        EXPECT_EQ(o.text, QString(c.after));
        EXPECT_EQ(o.caret, c.caret);
    }
}

// Empty text and a lone header are valid. Warnings about the header carry no position, while a
// syntax error does.
TEST(ScriptValidation, WarnsAboutHeaderLanguageAndCode) {
    struct Case {
        const char* text;
        bool ok;
        const char* message;
        int32_t line, column;
    };
    const Case cases[] = {
        {"", true, "", 1, 0},
        {"Language = VBScript", true, "", 1, 0},
        {"Language = VBScript\r\nSub Main(z)\r\nEnd Sub\r\n", true, "", 1, 0},
        {"x = 1\r\n", false, kNoLanguageLine, 1, 0},
        {"Language = Klingon\r\nx = 1", false, kUnknownLanguage, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Validation v = ValidateScript(c.text);
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_EQ(v.message, c.message);
        EXPECT_FALSE(v.hasPosition);
    }
    const Validation bad = ValidateScript("Language = VBScript\r\nx = 1\r\nIf x Then x = (\r\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.message.empty());
    EXPECT_TRUE(bad.hasPosition);
    EXPECT_EQ(bad.line, 3);
}

// Text nobody here wrote: a licence behind a header is no script.
TEST(ScriptValidation, ForeignTextGivesASyntaxErrorWithItsPosition) {
    std::string licence;
    REQUIRE_OUTSIDE(win::ReadFile("/usr/share/common-licenses/GPL-3", licence),
                    "/usr/share/common-licenses/GPL-3");
    const Validation v = ValidateScript("Language = VBScript\r\n" + licence);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.hasPosition);
    EXPECT_GE(v.line, 2);
    EXPECT_GE(v.column, 0);
}

TEST(ScriptLayout, ButtonsSitBelowTheTextBoxRightAligned) {
    const EditorLayout l = LayOut(kInitialClientWidth, kInitialClientHeight);
    EXPECT_EQ(l.text.left, 60);
    EXPECT_EQ(l.text.top, 390);
    EXPECT_EQ(l.text.width, 6345);
    // This comes to 3300, so the buttons' top is 390 + 3300 + 30 = 3720, and the right edge shared
    // with Cancel is 60 + 6345 = 6405.
    EXPECT_EQ(l.text.height, 4065 - 390 - 315 - 60);
    EXPECT_EQ(l.ok.top, l.text.top + l.text.height + 30);
    EXPECT_EQ(l.cancel.left + l.cancel.width, l.text.left + l.text.width);
    EXPECT_EQ(l.ok.left, l.cancel.left - 945 - 30);
    EXPECT_EQ(l.validate.left, 60);
}

}  // namespace
}  // namespace scripting
