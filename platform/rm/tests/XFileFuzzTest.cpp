// Truncated and corrupted .x data must give errors, never crashes, overreads
// or huge allocations (run this under AddressSanitizer too).
#include "rm/Frame.h"
#include "rm/XFile.h"

#include <rm/testing/XFileFixtures.h>
#include "MeshFixtures.h"
#include "XFileSamples.h"

#include <com/Error.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace rm;

namespace {

// Parses and, when that succeeds, builds every mesh and picks it through the
// middle of its box (which cuts its faces into triangles): true when it was
// read.
bool Feed(const std::string& bytes) {
    try {
        xfile::XFileData d = xfile::Parse(bytes);
        for (const auto& m : d.meshes) {
            auto b = com::New<MeshBuilder>();
            xfile::ToMeshBuilder(m, *b, {});
            // Without a vertex there is nothing to start the box from.
            if (m.positions.empty()) continue;
            Vector lo = m.positions[0], hi = lo;
            for (const Vector& p : m.positions) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            auto frame = com::New<Frame>();
            frame->AddVisual(b.Get());
            const Vector mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
            // The ray starts one unit below the box and runs along +z through its middle: for a
            // box from 0 to 1 it starts at (0.5, 0.5, -1). What it hits is ignored; the call is
            // there to run the picking code on whatever faces were read.
            frame->RayPick(nullptr, {{0, 0, 1}, {mid.x, mid.y, lo.z - 1}}, 0);
        }
        return true;
    } catch (const com::Error&) {
        // Only com::Error counts as a refusal. Another exception, such as a failed huge
        // allocation, passes through and fails the test. Errors from building or picking a mesh
        // end here too, so false does not always mean that Parse refused.
        return false;
    }
}

// Gives both text and binary files, one of them written by the library itself from a cube with
// normals, a vertex colour and a named material.
std::vector<std::string> Seeds() {
    auto cube = MakeCube();
    cube->GenerateNormals(0.3f, kGenerateNormalsUseCreaseAngle);
    cube->SetVertexColor(2, 0x80112233);
    auto mat = com::New<Material>(4.0f);
    mat->SetName("m");
    cube->GetFace(2)->SetMaterial(mat.Get());
    return {xfile::FormatText(xfile::FromMeshBuilder(*cube, save::All), save::All), kFramedText,
            MakeBinarySample(), rmtest::ExporterText(), MakeBinaryTemplatesSample()};
}

}  // namespace

// The other tests damage these seeds, which would prove little if a seed were already refused when
// whole.
TEST(XFileFuzzTest, SeedsAreReadWhole) {
    for (const auto& s : Seeds()) EXPECT_TRUE(Feed(s));
}

TEST(XFileFuzzTest, EveryTruncationIsHandledAndNeverGivesHalfAMesh) {
    for (const auto& s : Seeds()) {
        const xfile::XFileData whole = xfile::Parse(s);
        // Starts at 0, so cuts inside the header are tried as well.
        for (size_t n = 0; n < s.size(); ++n) {
            std::string cut = s.substr(0, n);
            // Refusing a cut file is a good result; only cuts that still read are compared. Feed
            // returns no data, so the cut is parsed again below.
            if (!Feed(cut)) continue;
            // What still reads is a complete prefix of the file.
            const xfile::XFileData part = xfile::Parse(cut);
            // Has to stop the test, because the loop uses the same index in both files.
            ASSERT_LE(part.meshes.size(), whole.meshes.size());
            for (size_t m = 0; m < part.meshes.size(); ++m) {
                EXPECT_EQ(part.meshes[m].positions.size(), whole.meshes[m].positions.size()) << n;
                EXPECT_EQ(part.meshes[m].faces.counts, whole.meshes[m].faces.counts) << n;
                EXPECT_EQ(part.meshes[m].materials.size(), whole.meshes[m].materials.size()) << n;
            }
        }
    }
}

TEST(XFileFuzzTest, CorruptedBytesAreHandled) {
    // A fixed seed repeats the same edits from run to run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    // Values at or past the limits of number types: 4294967295 is the largest unsigned 32-bit
    // value, 2147483648 is one more than a signed one holds, and 1e39 is beyond a float.
    const std::string bigNumbers[] = {"99999999", "4294967295", "-1", "1e39", "2147483648", "0"};
    for (const auto& seed : Seeds()) {
        const bool binary = seed.compare(8, 4, "bin ") == 0;
        for (int i = 0; i < 3000; ++i) {
            std::string s = seed;
            int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // The 16 header bytes are left alone, so that edits reach the parser's body. The
                // size must stay above 16, or the remainder would divide by zero.
                size_t at = 16 + rng() % (s.size() - 16);
                switch (rng() % 4) {
                    case 0:
                        s[at] = char(rng());
                        break;
                    case 1:
                        s.erase(at, 1 + rng() % 8);
                        break;
                    case 2:
                        if (binary) {
                            uint32_t big = rng() % 2 ? 0xFFFFFFFFu : 0x7FFFFFFFu;
                            // Near the end fewer than 4 bytes are replaced but 4 are still
                            // written: with 2 left, the data grows by 2.
                            s.replace(at, std::min<size_t>(4, s.size() - at),
                                      std::string(reinterpret_cast<const char*>(&big), 4));
                        } else {
                            s.insert(at, bigNumbers[rng() % std::size(bigNumbers)]);
                        }
                        break;
                    case 3:
                        // Copies 1 to 16 bytes from elsewhere in the body, which can repeat or
                        // misplace braces, counts and names.
                        s.insert(at, s.substr(16 + rng() % (s.size() - 16), 1 + rng() % 16));
                        break;
                }
                // Erasing can shrink the data: with 17 bytes, a cut at 16 leaves only the header
                // and no position for the next edit.
                if (s.size() <= 17) break;
            }
            Feed(s);  // must return or raise com::Error
        }
    }
}

// A reader that called itself for each level without a limit would run out of stack here. The
// frames are never closed, so false is the right answer in any case; what matters is that Feed
// returns.
TEST(XFileFuzzTest, DeepNestingIsRefused) {
    std::string s = "xof 0303txt 0032\n";
    for (int i = 0; i < 100000; ++i) s += "Frame {";
    EXPECT_FALSE(Feed(s));
    // The same depth in plain braces under an unknown name, to cover data that is passed over as
    // well as frames that are read.
    std::string skipped = "xof 0303txt 0032\nUnknown {";
    for (int i = 0; i < 100000; ++i) skipped += "{";
    EXPECT_FALSE(Feed(skipped));
}
