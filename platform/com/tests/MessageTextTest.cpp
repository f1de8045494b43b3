#include "com/MessageText.h"
#include "com/testing/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Times(size_t n, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
}

// A file's text in a message: printable, well-formed UTF-8, and a quoted
// name or token cut after forty characters, whole characters counted, not
// bytes.
TEST(MessageText, QuotedTextIsPrintableAndShort) {
    const std::string forty(40, 'a');
    const std::string accents = std::string(39, 'a') + "\xC3\xA9\xC3\xA9";  // 41 characters
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"Frame", "\"Frame\""},
        {"", "\"\""},
        {forty, "\"" + forty + "\""},
        {forty + "b", "\"" + forty + "…\""},
        {std::string(300, '9'), "\"" + std::string(40, '9') + "…\""},
        {accents, "\"" + std::string(39, 'a') + "\xC3\xA9…\""},
        {"tab\there", "\"tab?here\""},
        {"cut \xC3", "\"cut ?\""},
        {"\xFF\xFEname", "\"??name\""},
        // Overlong forms, surrogates and code points past U+10FFFF are no
        // characters: each of their bytes shows as '?'.
        {"\xE0\x80\x80", "\"???\""},
        {"\xC0\x80", "\"??\""},
        {"\xED\xA0\x80", "\"???\""},
        {"\xF0\x80\x80\x80", "\"????\""},
        {"\xF4\x90\x80\x80", "\"????\""},
        // The first and last characters of each length stay.
        {"\xC2\x80\xDF\xBF", "\"\xC2\x80\xDF\xBF\""},
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80", "\"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\""},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "\"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},
        {std::string(300, '\xFF'), "\"" + std::string(40, '?') + "…\""},
        {Times(300, "é"), "\"" + Times(40, "é") + "…\""},
        {Times(300, "漢"), "\"" + Times(40, "漢") + "…\""},
        {Times(300, "😀"), "\"" + Times(40, "😀") + "…\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(com::Quoted(c.text), c.quoted) << c.text;
        EXPECT_EQ("\"" + com::Excerpt(c.text) + "\"", c.quoted) << c.text;
        EXPECT_TRUE(com::testing::IsUtf8(com::Printable(c.text))) << c.text;
    }
    EXPECT_EQ(com::Printable(std::string(300, '9') + "\x01"), std::string(300, '9') + "?");
}

// A path in a message: whole, each byte that is no UTF-8, each control
// character and each direction mark as U+FFFD, the rest as it is.
TEST(MessageText, PathsShowTheirDisplayForm) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string path, shown;
    } cases[] = {
        {"/tmp/scene.3ds", "/tmp/scene.3ds"},
        {"/tmp/caf\xC3\xA9/\xE6\xBC\xA2.obj", "/tmp/caf\xC3\xA9/\xE6\xBC\xA2.obj"},
        {"/tmp/name_\xFF\xFE.3ds", "/tmp/name_" + r + r + ".3ds"},
        {"cut\xC3", "cut" + r},
        {"\xED\xA0\x80", r + r + r},
        {"line\nbreak", "line" + r + "break"},
        {"caf\xE9.x", "caf" + r + ".x"},
        {"tab\tdel\x7F", "tab" + r + "del" + r},
        {"esc\x1B[31m.x", "esc" + r + "[31m.x"},
        // C1 controls (NEL, CSI) show as one U+FFFD a character, their
        // neighbours U+007F and U+00A0 as they are.
        {"a\xC2\x85"
         "b\xC2\x9B"
         "c\xC2\x80\xC2\x9F",
         "a" + r + "b" + r + "c" + r + r},
        {"\xC2\xA0\xC2\xA9.x", "\xC2\xA0\xC2\xA9.x"},
        // Marks, embeddings, overrides and isolates that turn the text:
        // "n_<RLO>gpj.exe.3ds" would read as a picture.
        {"n_\xE2\x80\xAEgpj.exe.3ds", "n_" + r + "gpj.exe.3ds"},
        {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", r + r + r},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", r + r + r + r},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", r + r + r + r},
        // Their neighbours stay: the zero-width joiner, a hyphen, a narrow
        // space, a superscript, an Arabic sign and letter.
        {"\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xB0\xD8\x9B\xD8\xA8",
         "\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xB0\xD8\x9B\xD8\xA8"},
        {"/tmp/name_" + std::string(300, '\xFF'), "/tmp/name_" + Times(300, r)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(com::DisplayPath(c.path), c.shown) << c.path;
        EXPECT_TRUE(com::testing::IsUtf8(com::DisplayPath(c.path))) << c.path;
    }
}

}  // namespace
