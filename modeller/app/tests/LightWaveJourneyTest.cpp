// File > Import > LightWave through the converter's reader: a file of more
// layers than one import reads is refused with their count, one the library
// stops on is refused with how it stopped, and a whole file comes in; the
// program goes on after each.
#include "JourneyHarness.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace journey {

namespace {

std::string Be(uint32_t v, int bytes) {
    std::string out;
    for (int b = bytes - 1; b >= 0; --b) out += char(v >> (8 * b));
    return out;
}

// An LWO2 file of `n` layers, one triangle each.
std::string Layers(size_t n) {
    std::string chunks;
    for (size_t i = 0; i < n; ++i) {
        std::string points;
        for (const float v : {float(i), 0.f, 0.f, float(i) + 1, 0.f, 0.f, float(i), 1.f, 0.f}) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            points += Be(bits, 4);
        }
        chunks += "LAYR" + Be(18, 4) + Be(uint32_t(i), 2) + std::string(16, '\0');
        chunks += "PNTS" + Be(36, 4) + points;
        chunks += "POLS" + Be(12, 4) + "FACE" + Be(3, 2) + Be(0, 2) + Be(1, 2) + Be(2, 2);
    }
    return "FORM" + Be(uint32_t(chunks.size() + 4), 4) + "LWO2" + chunks;
}

}  // namespace

TEST_F(JourneyTest, LightWaveFilesOfTooManyLayersOrDamagedAreRefusedAndWholeOnesComeIn) {
    const std::string box = kModels + "LWO/LWO2/boxuv.lwo";
    REQUIRE_OUTSIDE(win::FileExists(box), box);
    std::ifstream in(box, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    std::string damaged = whole;
    ASSERT_NE(damaged.find("PROJ"), std::string::npos);
    damaged[damaged.find("PROJ") + 6] = char(0xFF);  // the library aborts on it

    frmMain& w = Start("");
    QAction* import = w.findChild<QAction*>("mnuFileImportLightWave");
    ASSERT_NE(import, nullptr);
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } refused[] = {
        {"layers.lwo", Layers(20'000),
         "the file holds 20,000 layers, more than 8,000, the most one import reads"},
        {"damaged.lwo", damaged, "the file is damaged: the model library stopped on it (SIGABRT)"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.file(r.name);
        std::ofstream(path, std::ios::binary) << r.bytes;
        prompts->AnswerOpen(path).AnswerMsgBox(win::vbOK);
        Trigger(import);
        ASSERT_FALSE(prompts->Shown().empty());
        const std::string text = prompts->Shown().back().text;
        EXPECT_NE(text.find(r.said), std::string::npos) << text;
        EXPECT_TRUE(ObjectKeys(w).empty());
    }

    prompts->AnswerOpen(box);
    Trigger(import);
    EXPECT_EQ(ObjectKeys(w).size(), 1u);
    ExpectTreeTrue(w, "imported");
    prompts->AnswerMsgBox(win::vbNo);  // not saved on closing
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
