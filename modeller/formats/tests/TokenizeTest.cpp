/*
 * Checks how text is split into tokens, how files that cannot be read are refused, how numbers are
 * parsed and how file text is quoted for messages. Tokens calls TokenizeText, and Texts turns the
 * resulting list into one string, so a whole expectation fits in one comparison. Refusals arrive
 * as com::Error and are told apart by their number. The one message box is caught by a scripted
 * prompt service that must be swapped in before the file is read.
 */
#include "formats/ImportTokens.h"

#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace formats::modImport {
namespace {

// The tokens as texts, a line end shown as "|".
std::string Texts(const TokenList& t) {
    std::string out;
    // The angle brackets keep a word that reads "[EOL]" apart from a real line end: "<[EOL]>"
    // against "|".
    for (size_t i = 0; i < t.size(); ++i) out += (t.IsEOL(i) ? "|" : "<" + t.Text(i) + ">");
    return out;
}

TokenList Tokens(std::string_view text, bool eol = true, std::string_view marker = "#") {
    // The flag is dropped here, so a test that cares about open quotes calls TokenizeText itself.
    bool unterminated = false;
    return TokenizeText(text, eol, marker, unterminated);
}

TEST(Tokenize, EveryLineEndEndsALine) {
    for (const char* end : {"\n", "\r", "\r\n"}) {
        // The doubled end makes an empty last line, hence "||". CR LF has to count as one end, or
        // there would be more bars.
        const std::string text = std::string("v 1 2 3") + end + "v 1 5 3" + end + end;
        const TokenList t = Tokens(text);
        EXPECT_EQ(Texts(t), "<v><1><2><3>|<v><1><5><3>||") << "line end " << int(end[0]);
        // Repeated words share their entry.
        EXPECT_EQ(t.words, (std::vector<std::string>{"v", "1", "2", "3", "5"}));
    }
    EXPECT_EQ(Texts(Tokens("a\n\rb")), "<a>||<b>|");  // LF then CR: two line ends
    // Without line ends in the list, only the words remain.
    EXPECT_EQ(Texts(Tokens("a\n", false)), "<a>");
    // Empty text gives no line end either, while a last line without its own end, such as "a;;b"
    // below, is still closed by one.
    EXPECT_EQ(Texts(Tokens("")), "");
}

TEST(Tokenize, SeparatorsCommentsAndQuotes) {
    // Runs of separators give no empty tokens, and a marker cuts even inside a word. A quote may
    // open within a word and joins it, but its closing mark ends the token, so "x"y is two. Empty
    // quotes give no token.
    const struct {
        const char* text;
        const char* marker;
        const char* tokens;
    } cases[] = {
        {"a;;b", "#", "<a><b>|"},
        {"a  b", "#", "<a><b>|"},
        {"a\tb\bc", "#", "<a><b><c>|"},
        {"ab#cd ef", "#", "<ab>|"},
        {"1.5//x", "//", "<1.5>|"},
        {"map_Kd \"my file.bmp\"", "#", "<map_Kd><my file.bmp>|"},
        {"ab\"c d\"", "#", "<abc d>|"},
        {"\"x\"y", "#", "<x><y>|"},
        {"\"\"", "#", "|"},
        {"\"a # b\" c", "#", "<a # b><c>|"},
        {"[EOL] x", "#", "<[EOL]><x>|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(Tokens(c.text, true, c.marker)), c.tokens) << c.text;
    // A literal "[EOL]" is data, not a line end.
    EXPECT_FALSE(Tokens("[EOL]").IsEOL(0));
}

TEST(Tokenize, WordsIgnoreCase) {
    const TokenList t = Tokens("Sphere sphere SPHERE", false);
    // A token is an index into words, so all three spellings share entry 0, which keeps the
    // spelling met first.
    EXPECT_EQ(t.tokens, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(t.words, std::vector<std::string>{"Sphere"});
    EXPECT_TRUE(IsWord("USEMTL", "usemtl"));
    EXPECT_FALSE(IsWord("usemtl2", "usemtl"));
}

TEST(Tokenize, AnOpenQuoteEndsAtTheLineEndAndIsSaidOncePerFile) {
    bool unterminated = false;
    // The open quote keeps its blank, "b c", and the next line starts unquoted.
    EXPECT_EQ(Texts(TokenizeText("a \"b c\nd \"e\n", true, "#", unterminated)), "<a><b c>|<d><e>|");
    EXPECT_TRUE(unterminated);

    com::testing::TempDir dir("tokenize");
    const std::string file = dir.file("q.obj");
    std::ofstream(file) << "\"a\n\"b\n\"c\n";
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerMsgBox(win::vbOK);
    const auto previous = win::SetPromptService(prompts);
    EXPECT_EQ(Texts(TokenizeFile(file, true, "#")), "<a>|<b>|<c>|");
    // Put back before the assertions, because a failing ASSERT leaves the test at once.
    win::SetPromptService(previous);
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, kEndQuoteMessage);
}

// Only regular files are read: a folder, a FIFO without a writer or a
// device is refused at once, a missing file says so.
TEST(Tokenize, OnlyRegularFiles) {
    com::testing::TempDir dir("tokenize");
    // Opening a FIFO for reading normally waits for a writer, so a reader that did not look at the
    // file type first would hang here.
    ASSERT_EQ(::mkfifo(dir.file("fifo.obj").c_str(), 0600), 0);
    const struct {
        std::string path;
        int32_t error;
    } cases[] = {
        {dir.path().string(), kInvalidFileFormat},
        {dir.file("fifo.obj"), kInvalidFileFormat},
        {"/dev/zero", kInvalidFileFormat},
        {dir.file("missing.obj"), 53},
    };
    for (const auto& c : cases) {
        try {
            TokenizeFile(c.path, true, "#");
            ADD_FAILURE() << c.path << " was read";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), c.error) << c.path;
            EXPECT_EQ(e.Source(), kSource);
        }
    }
}

TEST(Tokenize, ParseSingleRefusesWhatIsNoFiniteSingle) {
    EXPECT_EQ(ParseSingle("-0.25"), -0.25f);
    // 1e39 is past the largest finite single, about 3.4e38, and "1,5" must not be read as 1.
    for (const char* text : {"abc", "1e39", "nan", "1,5"}) {
        try {
            ParseSingle(text);
            ADD_FAILURE() << text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), kTypeMismatch) << text;
        }
    }
}

// File text in messages: control bytes and broken UTF-8 escaped, sound
// UTF-8 kept, long text cut.
TEST(Tokenize, QuotedEscapesAndCuts) {
    EXPECT_EQ(Quoted("abc"), "'abc'");
    // The length is given because the NUL would otherwise end the literal. The backslash is
    // doubled so that it cannot be mistaken for the start of an escape.
    EXPECT_EQ(Quoted(std::string("a\0b\x1b\\", 5)), "'a\\x00b\\x1B\\\\'");
    // C3 opens a two-byte character, but "(" cannot continue it, so only C3 is escaped and "("
    // stays.
    EXPECT_EQ(Quoted("caf\xc3\xa9 \xc3(\xff"), "'caf\xc3\xa9 \\xC3(\\xFF'");
    EXPECT_EQ(Quoted(std::string(100, 'x')), "'" + std::string(40, 'x') + "...'");
    EXPECT_EQ(Quoted(""), "''");
    // Overlong forms, surrogates and code points past U+10FFFF are no
    // characters.
    EXPECT_EQ(Quoted("\xE0\x80\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xF4\x8F\xBF\xBF"),
              "'\\xE0\\x80\\x80 \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \xF4\x8F\xBF\xBF'");
}

TEST(Tokenize, LinesOfTokens) {
    bool open = false;
    const TokenList t = TokenizeText("a b\n\r\nc\rd e", false, "#", open);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t.LineOf(0), 1);
    EXPECT_EQ(t.LineOf(1), 1);
    EXPECT_EQ(t.LineOf(2), 3);
    EXPECT_EQ(t.LineOf(3), 4);
    EXPECT_EQ(t.LineOf(4), 4);
}

}  // namespace
}  // namespace formats::modImport
