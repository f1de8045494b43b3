#include <sndfile.h>

#include <com/testing/TempDir.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code;
    std::string err;
};

fs::path Dir() {
    static com::testing::TempDir d{"dspfx_test"};
    return d.path();
}

Result Dspfx(const std::string& args) {
    std::string exe = (fs::path(ZINTRA_BIN_DIR) / "dspfx").string();
    fs::path err = Dir() / "stderr.txt";
    std::string cmd = exe + " " + args + " 2>" + err.string() + " >/dev/null";
    int rc = std::system(cmd.c_str());
    std::ifstream e(err);
    std::string text((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text};
}

template <class T>
void WriteWav(const fs::path& p, int channels, int rate, int subtype,
              const std::vector<T>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    if constexpr (sizeof(T) == 2)
        sf_writef_short(f, samples.data(), samples.size() / channels);
    else if constexpr (std::is_same_v<T, float>)
        sf_writef_float(f, samples.data(), samples.size() / channels);
    else
        sf_writef_int(f, samples.data(), samples.size() / channels);
    sf_close(f);
}

template <class T>
std::vector<T> ReadWav(const fs::path& p, SF_INFO& info) {
    info = {};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<T> v(info.frames * info.channels);
    if constexpr (sizeof(T) == 2)
        sf_readf_short(f, v.data(), info.frames);
    else if constexpr (std::is_same_v<T, float>)
        sf_readf_float(f, v.data(), info.frames);
    else
        sf_readf_int(f, v.data(), info.frames);
    sf_close(f);
    return v;
}

}  // namespace

TEST(Dspfx, PassesAudioThroughUnchangedWithNoEffect) {
    std::vector<short> s16(2 * 5000);
    for (size_t i = 0; i < s16.size(); ++i) s16[i] = static_cast<short>(i * 7919 % 60000 - 30000);
    WriteWav(Dir() / "a.wav", 2, 44100, SF_FORMAT_PCM_16, s16);
    ASSERT_EQ(Dspfx((Dir() / "a.wav").string() + " " + (Dir() / "b.wav").string()).code, 0);
    SF_INFO info;
    EXPECT_EQ(ReadWav<short>(Dir() / "b.wav", info), s16);

    std::vector<int> s24(6 * 3000);
    for (size_t i = 0; i < s24.size(); ++i)
        s24[i] = static_cast<int>((i * 104729 % 16000000) - 8000000) * 256;
    WriteWav(Dir() / "c.wav", 6, 48000, SF_FORMAT_PCM_24, s24);
    ASSERT_EQ(Dspfx((Dir() / "c.wav").string() + " " + (Dir() / "d.wav").string()).code, 0);
    EXPECT_EQ(ReadWav<int>(Dir() / "d.wav", info), s24);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
    EXPECT_EQ(info.channels, 6);
}

TEST(Dspfx, OutputPrecisionAndEffectsFromSettings) {
    std::vector<short> s16(2 * 4096, 1000);
    WriteWav(Dir() / "e.wav", 2, 44100, SF_FORMAT_PCM_16, s16);
    auto r = Dspfx("--set 3=3 " + (Dir() / "e.wav").string() + " " + (Dir() / "f.wav").string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    SF_INFO info;
    auto f = ReadWav<float>(Dir() / "f.wav", info);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    ASSERT_EQ(f.size(), s16.size());
    EXPECT_FLOAT_EQ(f[100], 1000.0f / 32768.0f);

    r = Dspfx((Dir() / "e.wav").string() + " " + (Dir() / "g.wav").string() +
              " --set 105=1 --set 1201=1.0");
    ASSERT_EQ(r.code, 0) << r.err;
    auto g = ReadWav<short>(Dir() / "g.wav", info);
    ASSERT_EQ(g.size(), s16.size());
    EXPECT_NE(g[2 * 2000], 1000);  // the echo answers
}

TEST(Dspfx, RefusalsAreClearAndLeaveTheTargetAlone) {
    std::ofstream(Dir() / "keep.wav") << "precious";
    struct Case {
        const char* what;
        std::string args;
        const char* message;
    };
    std::vector<short> mono(1000, 5);
    WriteWav(Dir() / "mono.wav", 1, 44100, SF_FORMAT_PCM_16, mono);
    std::vector<short> u8(2000, 5);
    WriteWav(Dir() / "u8.wav", 2, 44100, SF_FORMAT_PCM_U8, u8);
    std::ofstream(Dir() / "junk.wav") << "not a wave file at all";
    WriteWav(Dir() / "e.wav", 2, 44100, SF_FORMAT_PCM_16, std::vector<short>(2000, 3));
    const std::string keep = (Dir() / "keep.wav").string();
    Case cases[] = {
        {"mono", (Dir() / "mono.wav").string() + " " + keep, "refused the format"},
        {"8-bit", (Dir() / "u8.wav").string() + " " + keep, "refused the format"},
        {"not audio", (Dir() / "junk.wav").string() + " " + keep, "cannot read"},
        {"missing", (Dir() / "none.wav").string() + " " + keep, "cannot read"},
        {"bad setting", (Dir() / "mono.wav").string() + " " + keep + " --set 105", "ID=VALUE"},
        {"refused value", (Dir() / "e.wav").string() + " " + keep + " --set 0=20",
         "refused the value"},
    };
    for (const auto& c : cases) {
        auto r = Dspfx(c.args);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        std::ifstream k(Dir() / "keep.wav");
        std::string text;
        k >> text;
        EXPECT_EQ(text, "precious") << c.what;
    }
    EXPECT_EQ(Dspfx("--help").code, 0);
    EXPECT_EQ(Dspfx("only-one.wav").code, 2);
}

#ifdef DSPFX_PAGES
TEST(Dspfx, PagesOptionIsDocumentedAndChecksItsInputFirst) {
    std::string exe = (fs::path(ZINTRA_BIN_DIR) / "dspfx").string();
    FILE* p = ::popen((exe + " --help").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string help;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) help.append(buf, n);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_NE(help.find("--pages"), std::string::npos) << help;

    // Refusals come before the frame would open, so none of these waits.
    auto r = Dspfx("--pages --set 0=20");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("refused the value"), std::string::npos) << r.err;
    r = Dspfx("--pages " + (Dir() / "none.wav").string() + " " + (Dir() / "out.wav").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}
#endif
