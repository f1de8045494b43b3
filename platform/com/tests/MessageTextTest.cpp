#include "com/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A file's text in a message: printable, and a quoted name or token cut
// after forty characters, whole characters counted, not bytes.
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
    };
    for (const auto& c : cases) EXPECT_EQ(com::Quoted(c.text), c.quoted) << c.text;
    EXPECT_EQ(com::Printable(std::string(300, '9') + "\x01"), std::string(300, '9') + "?");
}

}  // namespace
