// What a reader's refusal quotes of a file is its excerpt: well-formed
// UTF-8 and at most forty characters, however the file's bytes run.
#include "ConvertTestSupport.h"

#include <com/MessageText.h>
#include <com/testing/Utf8.h>
#include <convert/Readers.h>

#include <gmock/gmock.h>

#include <functional>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

// Repeats a whole text because the string constructor that repeats takes a single char, and the
// characters passed in here are several bytes long in UTF-8.
std::string Times(size_t n, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
}

// Each kind of refusal meets each byte string in a file of its own. No byte string holds a space
// or a line end, so it stays one word of the script and the line numbers in the expected messages
// hold.
TEST(QuotedBytes, EveryReadersRefusalQuotesAnExcerpt) {
    const fs::path folder = FreshFolder("quoted-bytes");
    // Bytes that are no characters, and names far past forty characters.
    const std::string bytes[] = {
        "\xE0\x80\x80",            // overlong
        "\xED\xA0\x80",            // a surrogate
        "\xF4\x90\x80\x80",        // past U+10FFFF
        "a\x01\xC3",               // a control byte, a cut character
        std::string(300, '\xFF'),  //
        Times(300, "é"),           //
        Times(300, "漢"),          //
        Times(300, "😀"),           //
    };
    using Read = std::function<Model(const std::string&)>;
    const struct {
        const char* what;
        const char* file;
        Read read;
        std::function<std::string(const std::string&)> text, said;
    } roads[] = {
        {"a DXF group code", "bad.dxf", ReadDxf,
         [](const std::string& b) { return "0\nSECTION\n2\nENTITIES\n" + b + "\n3DFACE\n"; },
         [](const std::string& b) { return "line 5: " + com::Quoted(b) + " is not a group code"; }},
        {"a DXF number", "bad.dxf", ReadDxf,
         [](const std::string& b) { return "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\n" + b + "\n"; },
         [](const std::string& b) { return "line 8: " + com::Quoted(b) + " is not a number"; }},
        {"an RWX number", "bad.rwx", ReadRwx,
         [](const std::string& b) { return "modelbegin\nclumpbegin\nvertex 1" + b + " 0 0\n"; },
         [](const std::string& b) { return com::Quoted("1" + b) + " is not a number"; }},
        {"a VRML USE name", "bad.wrl", ReadVrml,
         [](const std::string& b) { return "#VRML V2.0 utf8\nShape { geometry USE " + b + " }\n"; },
         [](const std::string& b) { return "USE of an undefined name " + com::Quoted(b); }},
        {"a VRML prototype's name", "bad.wrl", ReadVrml,
         [](const std::string& b) { return "#VRML V2.0 utf8\nPROTO " + b + " [\n"; },
         [](const std::string& b) { return "the file ends inside PROTO " + com::Excerpt(b); }},
        {"a VRML node's type", "bad.wrl", ReadVrml,
         [](const std::string& b) { return "#VRML V2.0 utf8\nShape { geometry " + b + " {\n"; },
         [](const std::string& b) { return "the file ends inside " + com::Excerpt(b); }},
        {"a VRML node left out", "bad.wrl", ReadVrml,
         [](const std::string& b) { return "#VRML V2.0 utf8\n" + b + " { }\n"; },
         [](const std::string& b) {
             // The file holds one node and nothing else, so the count is 1. The bytes stand here
             // as a bare excerpt, where the DXF and RWX messages use com::Quoted.
             return "left out: 1 " + com::Excerpt(b) +
                    " node: not a node of VRML 97 that the reader knows";
         }},
    };
    for (const auto& road : roads)
        for (const std::string& b : bytes) {
            // The trace shows the excerpt too, as the raw bytes may be malformed or hundreds long.
            SCOPED_TRACE(std::string(road.what) + ": " + com::Excerpt(b));
            WriteText(folder / road.file, road.text(b));
            const std::string why = Refusal(folder / road.file, road.read);
            // The whole message is checked, not just the quoted part, so a character cut in half
            // anywhere in it fails here.
            EXPECT_TRUE(com::testing::IsUtf8(why)) << why;
            EXPECT_THAT(why, ::testing::HasSubstr(road.said(b)));
        }
    // The checks in the loop are EXPECTs, so a failed pair neither stops the others nor skips this
    // removal.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert
