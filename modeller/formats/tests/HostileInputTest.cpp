// Every reader on cut and corrupted copies of valid files: each copy reads
// or is refused with an error of the reader's, never more.
#include "ImportFixture.h"

#include "formats/ImportTokens.h"
#include "formats/modImportBVH.h"
#include "formats/modImportNFF.h"
#include "formats/modImportOBJ.h"
#include "formats/modImportRaw.h"

#include <com/Error.h>
#include <com/testing/Utf8.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace formats::testing {
namespace {

// One format under test. `name` doubles as the extension of the file written, `text` is a valid
// file to damage, and `read` drops the reader's result, since the tests ask only whether it
// returns or throws.
struct Reader {
    const char* name;
    std::string text;
    std::function<void(const std::string&)> read;
};

// The texts stay short because the first test writes and reads a copy for every byte of them, yet
// they reach indexed and nested parts, such as negative OBJ indices and a joint within a joint.
std::vector<Reader> Readers() {
    return {
        {"obj",
         "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\ng a\nusemtl red\n"
         "f 1/1/1 2/2/1 3/1/1\nf -3 -2 -1\n",
         [](const std::string& f) { modImportOBJ::ReadFile(f, true); }},
        {"raw", "Wing 0 0 0 1 0 0 0 1 0\nTail 0 0 1 1 0 1 0 1 1\n",
         [](const std::string& f) { modImportRaw::ReadFile(f); }},
        {"nff",
         "nff\nversion 2.0\nA 3\n0 0 0 norm 0 0 1 uv 0 0\n1 0 0 norm 0 0 1 uv 1 0\n"
         "0 1 0 norm 0 0 1 uv 0 1\n1\n3 0 1 2 0xf00 both _t_b.bmp\n",
         [](const std::string& f) { modImportNFF::ReadFile(f, false, false); }},
        {"bvh",
         "HIERARCHY\nROOT Hips\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition "
         "Zrotation Yrotation Xrotation\nJOINT Leg\n{\nOFFSET 0 -1 0\nCHANNELS 3 Zrotation "
         "Yrotation Xrotation\nEnd Site\n{\nOFFSET 0 -1 0\n}\n}\n}\nMOTION\nFrames: 2\n"
         "Frame Time: 0.5\n1 2 3 4 5 6 7 8 9\n9 8 7 6 5 4 3 2 1\n",
         [](const std::string& f) { modImportBVH::ReadFile(f); }},
    };
}

using HostileInput = ImportTest;

// Only com::Error is caught below, so any other exception, such as std::out_of_range from a string
// call, leaves the test body and fails the test.
TEST_F(HostileInput, CutAndCorruptedFilesReadOrAreRefused) {
    Write("m.mtl", "newmtl red\nKd 1 0 0\nNs 5\nmap_Kd tex.png\n");
    // A quote left open is said and read on: the message may come.
    prompts->OnUnexpected([](const std::string& what) {
        if (what.find(modImport::kEndQuoteMessage) == std::string::npos)
            ADD_FAILURE() << "unexpected prompt: " << what;
    });
    // A fixed seed and plain remainders give the same copies on each run, so a failure can be
    // repeated. The generator runs on from one reader to the next: a reader added in the middle
    // changes the copies of those after it.
    std::mt19937 random(73);
    // Bytes that mean something to a text reader, with a NUL and a byte that UTF-8 never uses. A
    // braced list adds no terminator, so sizeof gives 13 and each entry can be drawn.
    const char noise[] = {'\0', '\n', '\r', '"', '/', '-', '{', '}', 'x', '9', '.', ' ', '\xff'};
    for (const Reader& r : Readers()) {
        std::vector<std::string> copies;
        // Cut 0 gives an empty file; the whole text is left out, so each of these copies lacks at
        // least its last byte.
        for (size_t cut = 0; cut < r.text.size(); ++cut) copies.push_back(r.text.substr(0, cut));
        for (int i = 0; i < 200; ++i) {
            std::string s = r.text;
            // The length stays the same. Two draws may hit one place, or put back the byte already
            // there, so a copy differs in at most three bytes.
            for (int k = 0; k < 3; ++k) s[random() % s.size()] = noise[random() % sizeof(noise)];
            copies.push_back(s);
        }
        for (const std::string& copy : copies) {
            // The same file is written over for each copy of a reader's text.
            const std::string file = Write(std::string("h.") + r.name, copy);
            try {
                r.read(file);
            } catch (const com::Error&) {
                // refused: what a damaged file may do
            }
        }
    }
}

std::string Times(size_t n, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
}

// What a reader's refusal quotes of a file is its quoted excerpt:
// well-formed UTF-8 and at most forty characters, bytes that are no
// characters escaped, however the file's bytes run.
TEST_F(HostileInput, RefusalsQuoteAnExcerptOfTheFile) {
    // In order: an overlong form, a surrogate, a code point past U+10FFFF, and a control character
    // followed by a lead byte without its continuation. The long ones repeat units of one, two,
    // three and four bytes, so a cut made by counting bytes would split some character.
    const std::string bytes[] = {
        "\xE0\x80\x80",           "\xED\xA0\x80",  "\xF4\x90\x80\x80", "a\x01\xC3",
        std::string(300, '\xFF'), Times(300, "é"), Times(300, "漢"),   Times(300, "😀"),
    };
    // Each road puts the bytes into one token of an otherwise short file, and `said` builds the
    // words the refusal must hold. A valid character stands before the bytes, as in "1" + b, so
    // the excerpt must quote the whole token and not just its bad part.
    const struct {
        const char* what;
        const char* file;
        std::function<void(const std::string&)> read;
        std::function<std::string(const std::string&)> text, said;
    } roads[] = {
        {"an OBJ number", "q.obj", [](const std::string& f) { modImportOBJ::ReadFile(f, true); },
         [](const std::string& b) { return "v 0 0 1" + b + "\n"; },
         [](const std::string& b) { return modImport::Quoted("1" + b) + " is no number"; }},
        {"an OBJ index", "q.obj", [](const std::string& f) { modImportOBJ::ReadFile(f, true); },
         [](const std::string& b) { return "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3" + b + "\n"; },
         [](const std::string& b) {
             return "the vertex index " + modImport::Quoted("3" + b) + " is no whole number";
         }},
        {"an NFF colour", "q.nff",
         [](const std::string& f) { modImportNFF::ReadFile(f, false, false); },
         [](const std::string& b) {
             return "nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2 0x" + b + "\n";
         },
         [](const std::string& b) { return modImport::Quoted("0x" + b) + " is no colour"; }},
        {"an NFF object's name", "q.nff",
         [](const std::string& f) { modImportNFF::ReadFile(f, false, false); },
         [](const std::string& b) {
             // The face line ends after its indices, without a colour; that is what makes the
             // reader refuse and name the object.
             return "nff\nA" + b + " 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2\n";
         },
         [](const std::string& b) {
             return "a polygon of " + modImport::Quoted("A" + b) + " has no colour";
         }},
        {"a raw object's name", "q.raw", [](const std::string& f) { modImportRaw::ReadFile(f); },
         [](const std::string& b) { return "W" + b + " 0 0 0 1 0 0 0 1\n"; },
         [](const std::string& b) { return "the triangles of " + modImport::Quoted("W" + b); }},
        {"a BVH joint's name", "q.bvh", [](const std::string& f) { modImportBVH::ReadFile(f); },
         [](const std::string& b) { return "HIERARCHY\nROOT H" + b + "\n{\n}\n"; },
         [](const std::string& b) { return "joint " + modImport::Quoted("H" + b); }},
    };
    for (const auto& road : roads)
        for (const std::string& b : bytes) {
            // The trace quotes the bytes too, so that a failure prints readably.
            SCOPED_TRACE(std::string(road.what) + ": " + modImport::Quoted(b));
            std::string why;
            try {
                road.read(Write(road.file, road.text(b)));
                // Reaching this line means the file was accepted. `why` then stays empty and the
                // search below fails as well.
                ADD_FAILURE() << "read";
            } catch (const com::Error& e) {
                why = e.Description();
            }
            EXPECT_TRUE(com::testing::IsUtf8(why)) << why;
            // A search and not a comparison, so the message may say more around the excerpt, such
            // as where in the file it stands.
            EXPECT_NE(why.find(road.said(b)), std::string::npos) << why;
        }
}

}  // namespace
}  // namespace formats::testing
