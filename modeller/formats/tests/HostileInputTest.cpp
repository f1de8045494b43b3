// Every reader on cut and corrupted copies of valid files: each copy reads
// or is refused with an error of the reader's, never more.
#include "ImportFixture.h"

#include "formats/ImportTokens.h"
#include "formats/modImportBVH.h"
#include "formats/modImportNFF.h"
#include "formats/modImportOBJ.h"
#include "formats/modImportRaw.h"

#include <com/Error.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace formats::testing {
namespace {

struct Reader {
    const char* name;
    std::string text;
    std::function<void(const std::string&)> read;
};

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

TEST_F(HostileInput, CutAndCorruptedFilesReadOrAreRefused) {
    Write("m.mtl", "newmtl red\nKd 1 0 0\nNs 5\nmap_Kd tex.png\n");
    // A quote left open is said and read on: the message may come.
    prompts->OnUnexpected([](const std::string& what) {
        if (what.find(modImport::kEndQuoteMessage) == std::string::npos)
            ADD_FAILURE() << "unexpected prompt: " << what;
    });
    std::mt19937 random(73);
    const char noise[] = {'\0', '\n', '\r', '"', '/', '-', '{', '}', 'x', '9', '.', ' ', '\xff'};
    for (const Reader& r : Readers()) {
        std::vector<std::string> copies;
        for (size_t cut = 0; cut < r.text.size(); ++cut) copies.push_back(r.text.substr(0, cut));
        for (int i = 0; i < 200; ++i) {
            std::string s = r.text;
            for (int k = 0; k < 3; ++k) s[random() % s.size()] = noise[random() % sizeof(noise)];
            copies.push_back(s);
        }
        for (const std::string& copy : copies) {
            const std::string file = Write(std::string("h.") + r.name, copy);
            try {
                r.read(file);
            } catch (const com::Error&) {
                // refused: what a damaged file may do
            }
        }
    }
}

}  // namespace
}  // namespace formats::testing
