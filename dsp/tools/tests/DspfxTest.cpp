/*
 * Drives the built dspfx program from outside: each test makes its input files, runs the program
 * as a child process, then checks the exit status, the text on stderr and the file written.
 * WriteWav and WriteClaimingWav build inputs with known samples, while Sox and SameNoise make
 * noise and tones with the sox tool. Everything goes through a folder named after the running
 * test, so names such as out.wav can recur in several tests. The tests need the sndfile library,
 * sox, timeout and env at run time, and ZINTRA_BIN_DIR set at build time to find the program.
 */
#include <sndfile.h>

#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one run leaves to check: its exit status and the whole of its stderr. Stdout is not kept,
// so the test that reads the help text calls RunProgram itself.
struct Result {
    int code;
    std::string err;
};

// A folder for each test, so that what one test leaves behind (an output, a
// pipe) does not meet the next when they run in one process.
fs::path Dir() {
    // Static, so one temporary root serves the whole process and lasts until it exits. The folders
    // below it are made on demand, and a repeated call in the same test gives the same folder
    // again.
    static com::testing::TempDir d{"dspfx_test"};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = d.path() / (test != nullptr ? test->name() : "shared");
    fs::create_directories(dir);
    return dir;
}

using Args = std::vector<std::string>;
using com::testing::Joined;
using com::testing::Words;

// `locale`, where one is given, is the run's LC_ALL.
Result Dspfx(const Args& args, const std::string& locale = {}) {
    // Bounded, so that a run that would never end fails instead.
    Args command = {"timeout", "-k", "5", "120"};
    // The env words go after the timeout words and before the program, so the final command reads
    // timeout, env, dspfx, arguments. With an empty locale the run inherits the environment of the
    // tests.
    if (!locale.empty()) command = Joined(command, {"env", "LC_ALL=" + locale});
    const auto run = com::testing::RunProgram(
        Joined(Joined(command, {(fs::path(ZINTRA_BIN_DIR) / "dspfx").string()}), args));
    const std::string& text = run.err;
    const std::string shown = com::testing::ShellLine(args);
    // Under the sanitizers a fault shows here, whatever the exit code says.
    EXPECT_EQ(text.find("runtime error:"), std::string::npos) << shown << ": " << text;
    // EXPECT rather than ASSERT, because this function returns a value and a fatal assertion needs
    // a void function. The caller still gets its Result and goes on with its own checks.
    EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << shown << ": " << text;
    return {run.status, text};
}

// Writes interleaved samples as a WAV file of the given subtype. The sample type T picks the
// sndfile call: two bytes means short, then float, and anything else is handed over as int. The
// sample count should be a multiple of the channel count, since the division into frames drops a
// remainder.
template <class T>
void WriteWav(const fs::path& p, int channels, int rate, int subtype,
              const std::vector<T>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    // A fatal failure leaves only this helper, not the test that called it; the test is marked
    // failed and runs on.
    ASSERT_NE(f, nullptr);
    if constexpr (sizeof(T) == 2)
        sf_writef_short(f, samples.data(), samples.size() / channels);
    else if constexpr (std::is_same_v<T, float>)
        sf_writef_float(f, samples.data(), samples.size() / channels);
    else
        sf_writef_int(f, samples.data(), samples.size() / channels);
    sf_close(f);
}

// Reads a whole file as interleaved samples of type T, converted by sndfile from whatever the file
// holds. A file that cannot be opened gives an empty vector rather than a test failure, so a
// caller that must tell the two apart checks the size, the frames or the file's existence.
template <class T>
std::vector<T> ReadWav(const fs::path& p, SF_INFO& info) {
    info = {};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return {};
    // The buffer counts samples, while the readf calls below count frames: 3000 frames of 6
    // channels need 18000 elements.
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

// Runs sox quietly and fails with its command line and stderr if it does not exit with 0. The
// assertion ends only this helper, so a test whose input could not be made still runs on to its
// own checks.
void Sox(const Args& args) {
    const auto run = com::testing::RunProgram(Joined({"sox", "-q"}, args));
    ASSERT_EQ(run.status, 0) << com::testing::ShellLine(args) << ": " << run.err;
}

// Fixed words, the file, fixed words.
void Sox(const std::string& before, const std::string& file, const std::string& after) {
    Sox(Words(before + " {} " + after, {file}));
}

// The path of a name in the current test's folder, as the string a command line needs. It creates
// the folder through Dir but not the file.
std::string P(const std::string& name) {
    return (Dir() / name).string();
}

// Interleaved 16-bit samples, one vector per channel.
std::vector<std::vector<short>> Channels(const fs::path& p) {
    SF_INFO info;
    auto v = ReadWav<short>(p, info);
    std::vector<std::vector<short>> c(info.channels);
    // Sample i belongs to channel i modulo the channel count: in a 6-channel file, samples 3, 9
    // and 15 all go to channel 3. An unreadable file has no samples, so the loop never divides by
    // a zero count.
    for (size_t i = 0; i < v.size(); ++i) c[i % info.channels].push_back(v[i]);
    return c;
}

// The same noise in every channel of a 16-bit file.
void SameNoise(const std::string& name, int channels, int rate, double seconds) {
    // One mono file is made first and then copied into every channel, because noise generated per
    // channel would differ between them. The name mono.wav is overwritten in the test's folder at
    // each call.
    Sox({"-n", "-r", std::to_string(rate), "-c", "1", "-b", "16", P("mono.wav"), "synth",
         std::to_string(seconds), "whitenoise", "vol", "0.3"});
    std::string remix;
    // The remix effect takes one word per output channel naming its source, so six channels give "
    // 1 1 1 1 1 1".
    for (int c = 0; c < channels; ++c) remix += " 1";
    Sox(Joined({P("mono.wav"), P(name), "remix"}, Words(remix)));
}

// A raw impulse: 20000 frames of a decaying alternating click, left channel only.
void WriteImpulse(const std::string& name) {
    std::ofstream f(Dir() / name, std::ios::binary);
    for (int i = 0; i < 20000; ++i) {
        // The sign flips every frame and the size shrinks by a thousandth, so the left channel
        // starts near 20000, -19980, 19960. After about 9900 frames the value is below 1 and the
        // cast makes it 0. Each frame is two 16-bit values, 4 bytes, which makes the file 80000
        // bytes long.
        int16_t frame[2] = {static_cast<int16_t>((i % 2 ? -20000 : 20000) * std::pow(0.999, i)), 0};
        f.write(reinterpret_cast<const char*>(frame), 4);
    }
}

// Reads every byte, white space and zeros included, so it also serves to compare whole binary
// files.
std::string ReadText(const fs::path& p) {
    std::ifstream f(p);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace

// With no setting given, 16-bit stereo and 24-bit six-channel audio must come back sample for
// sample, and the 24-bit file must stay 24-bit.
TEST(Dspfx, PassesAudioThroughUnchangedWithNoEffect) {
    std::vector<short> s16(2 * 5000);
    // The multiplier spreads the values over -30000 to 29999 so that swapped, lost or repeated
    // frames show. The subtraction wraps in size_t, and the cast to short brings back the negative
    // number: i = 8 gives 63352, then 3352, then -26648.
    for (size_t i = 0; i < s16.size(); ++i) s16[i] = static_cast<short>(i * 7919 % 60000 - 30000);
    WriteWav(Dir() / "a.wav", 2, 44100, SF_FORMAT_PCM_16, s16);
    ASSERT_EQ(Dspfx({P("a.wav"), P("b.wav")}).code, 0);
    SF_INFO info;
    EXPECT_EQ(ReadWav<short>(Dir() / "b.wav", info), s16);

    // The 24-bit values sit in the upper bits of an int, which is how sndfile passes them.
    // Multiplying by 256 keeps the low byte zero, so nothing is lost in the file and the
    // comparison can be exact; the lowest value, -8000000 * 256 = -2048000000, still fits in an
    // int.
    std::vector<int> s24(6 * 3000);
    for (size_t i = 0; i < s24.size(); ++i)
        s24[i] = static_cast<int>((i * 104729 % 16000000) - 8000000) * 256;
    WriteWav(Dir() / "c.wav", 6, 48000, SF_FORMAT_PCM_24, s24);
    ASSERT_EQ(Dspfx({P("c.wav"), P("d.wav")}).code, 0);
    EXPECT_EQ(ReadWav<int>(Dir() / "d.wav", info), s24);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
    EXPECT_EQ(info.channels, 6);
}

// Checks that a setting can change the sample format of the output, that an effect changes the
// audio, and that --set is accepted both before and after the file names.
TEST(Dspfx, OutputPrecisionAndEffectsFromSettings) {
    std::vector<short> s16(2 * 4096, 1000);
    WriteWav(Dir() / "e.wav", 2, 44100, SF_FORMAT_PCM_16, s16);
    auto r = Dspfx({"--set", "3=3", P("e.wav"), P("f.wav")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    SF_INFO info;
    auto f = ReadWav<float>(Dir() / "f.wav", info);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    ASSERT_EQ(f.size(), s16.size());
    // Full scale for 16 bits is 32768, so the constant 1000 must become about 0.0305 as a float.
    EXPECT_FLOAT_EQ(f[100], 1000.0f / 32768.0f);

    r = Dspfx({P("e.wav"), P("g.wav"), "--set", "105=1", "--set", "1201=1.0"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto g = ReadWav<short>(Dir() / "g.wav", info);
    ASSERT_EQ(g.size(), s16.size());
    // Index 4000 is the left sample of frame 2000. The input is 1000 everywhere, so another value
    // there can only come from the effect.
    EXPECT_NE(g[2 * 2000], 1000);  // the echo answers
}

// A decimal value is read with "." or "," under every locale, and with the thousands grouped as
// the user's locale groups them: the echo's gain written either way gives the same stream, a
// grouped thousand is refused by the echo as the thousand it is, and anything else is refused
// with the signs it takes.
TEST(Dspfx, DecimalValuesTakeEitherSignAndTheUsersGrouping) {
    WriteWav(Dir() / "e.wav", 2, 44100, SF_FORMAT_PCM_16, std::vector<short>(2 * 4096, 1000));
    // The two reference files, 0.5.wav and 1.wav, are made first with plain values; the accepted
    // cases below name one of them in `as` and are compared with it.
    for (const char* gain : {"0.5", "1"})
        ASSERT_EQ(Dspfx({P("e.wav"), P(gain + std::string(".wav")), "--set", "105=1", "--set",
                         std::string("1201=") + gain})
                      .code,
                  0);
    // Each row fills either `as` or `refusal`, never both. The same text can land on either side
    // by locale: "1.000" is the gain 1 under en_US but a thousand under de_DE, where the point
    // groups digits, and a thousand is outside what property 1201 takes.
    const struct {
        const char* locale;
        const char* value;
        const char* as;       // the gain it is taken for, or null
        const char* refusal;  // what is said otherwise
    } cases[] = {
        {"de_DE.UTF-8", "0,5", "0.5", nullptr},
        {"de_DE.UTF-8", "0.5", "0.5", nullptr},
        {"de_DE.UTF-8", " 0,50", "0.5", nullptr},
        {"de_DE.UTF-8", "0.500", "0.5", nullptr},
        {"C", "0,5", "0.5", nullptr},
        {"en_US.UTF-8", "0,5", "0.5", nullptr},
        {"en_US.UTF-8", "1.000", "1", nullptr},
        {"de_DE.UTF-8", "1,000", "1", nullptr},
        {"C", "1,000", "1", nullptr},
        {"de_DE.UTF-8", "1.000", nullptr, "property 1201 refused the value \"1.000\""},
        {"en_US.UTF-8", "1,000", nullptr, "property 1201 refused the value \"1,000\""},
        {"de_DE.UTF-8", "0,5,", nullptr,
         "bad number in \"1201=0,5,\" (a decimal number, with \".\" or \",\"; \".\" groups "
         "thousands, as in 1.000)"},
        {"en_US.UTF-8", "1234,567", nullptr, "bad number in \"1201=1234,567\""},
        {"de_DE.UTF-8", "1,000.5", nullptr, "bad number in \"1201=1,000.5\""},
        {"C", "+-1", nullptr, "bad number in \"1201=+-1\" (a decimal number, with \".\" or \",\")"},
        {"C", "0.5x", nullptr, "bad number in \"1201=0.5x\""},
        {"C", "infinity", nullptr, "bad number in \"1201=infinity\""},
    };
    for (const auto& c : cases) {
        const std::string set = std::string("1201=") + c.value, out = P("out.wav");
        // The output of an earlier row must go, or it could pass for this row's result or break
        // the check that a refusal creates no file.
        fs::remove(out);
        const auto r = Dspfx({P("e.wav"), out, "--set", "105=1", "--set", set}, c.locale);
        if (c.refusal) {
            EXPECT_EQ(r.code, 1) << c.locale << " " << set;
            EXPECT_NE(r.err.find(std::string("dspfx: ") + c.refusal), std::string::npos)
                << c.locale << " " << set << ": " << r.err;
            EXPECT_FALSE(fs::exists(out));
        } else {
            ASSERT_EQ(r.code, 0) << c.locale << " " << set << ": " << r.err;
            // Compares the files byte for byte, headers included, so the value must have been read
            // as exactly the same gain.
            EXPECT_EQ(ReadText(out), ReadText(Dir() / (c.as + std::string(".wav"))))
                << c.locale << " " << set;
        }
    }
}

// Each refused run must exit with 1, say why, and leave the existing output file as it was. A
// wrong number of file names is told apart by status 2.
TEST(Dspfx, RefusalsAreClearAndLeaveTheTargetAlone) {
    std::ofstream(Dir() / "keep.wav") << "precious";
    struct Case {
        const char* what;
        Args args;
        const char* message;
    };
    std::vector<short> mono(1000, 5);
    WriteWav(Dir() / "mono.wav", 1, 44100, SF_FORMAT_PCM_16, mono);
    std::vector<short> u8(2000, 5);
    WriteWav(Dir() / "u8.wav", 2, 44100, SF_FORMAT_PCM_U8, u8);
    std::ofstream(Dir() / "junk.wav") << "not a wave file at all";
    WriteWav(Dir() / "e.wav", 2, 44100, SF_FORMAT_PCM_16, std::vector<short>(2000, 3));
    const std::string keep = (Dir() / "keep.wav").string();
    // Every row has a different reason to fail. The "bad setting" row also uses the mono file,
    // which is refused by itself, so its message shows that the settings are parsed before the
    // input's format is judged.
    Case cases[] = {
        {"mono", {P("mono.wav"), keep}, "refused the format"},
        {"8-bit", {P("u8.wav"), keep}, "refused the format"},
        {"not audio", {P("junk.wav"), keep}, "cannot read"},
        {"missing", {P("none.wav"), keep}, "cannot read"},
        {"bad setting", {P("mono.wav"), keep, "--set", "105"}, "ID=VALUE"},
        {"refused value", {P("e.wav"), keep, "--set", "0=20"}, "refused the value"},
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
    EXPECT_EQ(Dspfx({"--help"}).code, 0);
    EXPECT_EQ(Dspfx({"only-one.wav"}).code, 2);
}

#ifdef DSPFX_PAGES
// Built only where DSPFX_PAGES is defined. Dspfx keeps no stdout, so the help text is fetched with
// RunProgram directly.
TEST(Dspfx, PagesOptionIsDocumentedAndChecksItsInputFirst) {
    std::string exe = (fs::path(ZINTRA_BIN_DIR) / "dspfx").string();
    const auto run = com::testing::RunProgram({exe, "--help"});
    const std::string& help = run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(help.find("--pages"), std::string::npos) << help;

    // Refusals come before the frame would open, so none of these waits.
    auto r = Dspfx({"--pages", "--set", "0=20"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("refused the value"), std::string::npos) << r.err;
    r = Dspfx({"--pages", P("none.wav"), P("out.wav")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}
#endif

// All six channels carry the same noise, so an effect that reaches all of them alike must leave
// them equal. A second run without the setting under test then shows that the setting did
// something.
TEST(Dspfx, SettingsReachEveryChannelOfASixChannelFile) {
    SameNoise("six.wav", 6, 48000, 0.5);
    WriteImpulse("ir.raw");
    const Args in = {P("six.wav"), P("out.wav")};
    struct Case {
        const char* what;
        Args set, without;  // the settings, and the same without the one under test
    } cases[] = {
        {"echo preset", Words("--set 5=28789 --set 105=1 --set 1203=3"),
         Words("--set 5=28789 --set 105=1")},
        {"loaded impulse", {"--set", "107=1", "--set", "1412=" + P("ir.raw")}, {"--set", "107=1"}},
    };
    for (const auto& c : cases) {
        auto r = Dspfx(Joined(in, c.set));
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.err;
        auto with = Channels(Dir() / "out.wav");
        ASSERT_EQ(with.size(), 6u);
        for (int ch = 1; ch < 6; ++ch) EXPECT_EQ(with[ch], with[0]) << c.what << ", channel " << ch;
        ASSERT_EQ(Dspfx(Joined(in, c.without)).code, 0);
        // Channel 5 alone is enough here: the loop above has compared every channel with the
        // first, and the last one is the likeliest to be missed by code that thinks in stereo.
        EXPECT_NE(Channels(Dir() / "out.wav")[5], with[5]) << c.what << " made no difference";
    }
}

// Property 1704 is a mask of speaker positions, not of channel numbers. The value 8 picks the
// low-frequency speaker, channel 3 of six; 48 = 16 + 32 picks the two rear speakers, which are
// channels 2 and 3 of a 4-channel file. The channels outside the mask must come through exactly.
TEST(Dspfx, ChannelSelectionReachesThoseChannelsAlone) {
    SameNoise("six.wav", 6, 48000, 0.3);
    SameNoise("four.wav", 4, 48000, 0.3);
    auto six = Channels(Dir() / "six.wav"), four = Channels(Dir() / "four.wav");
    // The low-frequency channel muted.
    auto r =
        Dspfx(Joined({P("six.wav"), P("out.wav")}, Words("--set 110=1 --set 1704=8 --set 1703=1")));
    ASSERT_EQ(r.code, 0) << r.err;
    auto out = Channels(Dir() / "out.wav");
    ASSERT_EQ(out.size(), 6u);
    for (int ch = 0; ch < 6; ++ch) {
        if (ch == 3)
            EXPECT_EQ(out[ch], std::vector<short>(six[ch].size(), 0));
        else
            EXPECT_EQ(out[ch], six[ch]) << "channel " << ch;
    }
    // The rear pair of a 4-channel file at twice the gain.
    r = Dspfx(
        Joined({P("four.wav"), P("out.wav")}, Words("--set 110=1 --set 1704=48 --set 1701=2.0")));
    ASSERT_EQ(r.code, 0) << r.err;
    out = Channels(Dir() / "out.wav");
    ASSERT_EQ(out.size(), 4u);
    for (int ch = 0; ch < 4; ++ch) {
        std::vector<short> want = four[ch];
        if (ch >= 2)
            for (short& v : want) v = static_cast<short>(std::clamp(2 * v, -32768, 32767));
        // The product above is worked out as an int and clamped before the cast, so a sample of
        // 20000 would give 32767 and not wrap to a negative value.
        EXPECT_EQ(out[ch], want) << "channel " << ch;
    }
}

// Guards the end of the stream: the output must have as many frames as the input, and its last
// frames must hold sound rather than padding, whether or not an effect is on.
TEST(Dspfx, OutputAsLongAsTheInputWithItsTail) {
    Sox("-n -r 44100 -c 2 -b 16", P("st.wav"), "synth 3 whitenoise vol 0.3");
    SameNoise("six.wav", 6, 48000, 3);
    for (const char* file : {"st.wav", "six.wav"}) {
        auto in = Channels(Dir() / file);
        const size_t n = in[0].size();
        for (const char* set : {"", "--set 100=1", "--set 4=28789"}) {
            auto r = Dspfx(Joined({P(file), P("out.wav")}, Words(set)));
            ASSERT_EQ(r.code, 0) << file << " " << set << ": " << r.err;
            auto out = Channels(Dir() / "out.wav");
            ASSERT_EQ(out[0].size(), n) << file << " " << set;
            for (size_t ch = 0; ch < out.size(); ++ch) {
                double energy = 0;
                // Mean square over the last 256 frames of each channel. The limit of 1e5 is a
                // level of about 316 out of 32768, low enough for an effect to colour the noise
                // but far above silence.
                for (size_t i = n - 256; i < n; ++i) energy += double(out[ch][i]) * out[ch][i];
                EXPECT_GT(energy / 256, 1e5)
                    << file << " " << set << ": silent tail, channel " << ch;
            }
            // This setting changes the sound, so only its length and tail can be checked, not its
            // samples.
            if (std::string(set) == "--set 4=28789") continue;
            // No effect, or the flat equaliser: the input itself, to the last frame.
            int worst = 0;
            for (size_t ch = 0; ch < out.size(); ++ch)
                for (size_t i = 0; i < n; ++i)
                    worst = std::max(worst, std::abs(out[ch][i] - in[ch][i]));
            // Two steps of 16 bits are allowed for rounding on the way through the equaliser.
            EXPECT_LE(worst, 2) << file << " " << set;
        }
    }
}

// Each value gets a run of its own, so that one refusal cannot hide the acceptance of another. All
// runs share one output name, and its old content must survive the whole table.
TEST(Dspfx, OutOfRangeValuesAreRefused) {
    Sox("-n -r 44100 -c 2 -b 16", P("st.wav"), "synth 0.2 whitenoise vol 0.3");
    std::ofstream(Dir() / "keep.wav") << "precious";
    const std::vector<std::pair<int, std::vector<const char*>>> table = {
        {0, {"20", "-1"}},
        {2, {"11", "-1"}},
        {3, {"4", "-1"}},
        {1003, {"nan", "inf", "1e30", "-21"}},
        {1010, {"-1e30", "nan"}},
        {1100, {"-20", "14", "12", "inf", "nan"}},
        {1101, {"-3", "-inf"}},
        {1102, {"0", "-1", "1e30", "nan"}},
        {1103, {"0", "-1", "inf"}},
        {1104, {"2", "-1"}},
        {1201, {"nan", "-0.1", "1.5"}},
        {1202, {"-1", "10001"}},
        {1203, {"4", "-1"}},
        {1400, {"-1", "1001"}},
        {1401, {"2000000000"}},
        {1411, {"9"}},
        {1600, {"nan", "-1", "1"}},
        {1601, {"2", "0.5"}},
        {1602, {"inf", "3", "-0.5"}},
        {1603, {"4"}},
        {1700, {"-1", "1e9", "nan"}},
        {1701, {"inf", "5", "-1"}},
        {1704, {"64", "-1"}},
        {1705, {"-1", "101"}},
        {1706, {"1000"}},
        {1707, {"-5"}},
        {1708, {"101"}},
        {1709, {"-1"}},
        {1710, {"1000", "-2147483648"}},
    };
    for (const auto& [id, values] : table)
        for (const char* v : values) {
            const std::string set = "--set " + std::to_string(id) + "=" + v;
            auto r = Dspfx(
                Joined(Words("--set 4=28789 --set 110=1 " + set), {P("st.wav"), P("keep.wav")}));
            EXPECT_EQ(r.code, 1) << set;
            // No "nan" or infinity is a number to type; the object's own refusal of them is the
            // media object's tests'.
            const bool number = std::string_view(v).find_first_of("ai") == std::string_view::npos;
            // Only "nan" and the forms of "inf" contain an "a" or an "i". A value such as "1e30"
            // parses as a number, so it must be refused for its size and not for its spelling.
            EXPECT_NE(r.err.find(number ? "refused the value" : "bad number"), std::string::npos)
                << set << ": " << r.err;
        }
    EXPECT_EQ(ReadText(Dir() / "keep.wav"), "precious");
}

// The impulse file is named by the user in property 1412, so a path that is endless, blocking, too
// large or missing must end in a clear message and no output file.
TEST(Dspfx, ImpulseFilesOtherThanSmallRegularFilesAreRefused) {
    Sox("-n -r 48000 -c 4 -b 16", P("four.wav"), "synth 0.2 whitenoise vol 0.3");
    {
        // The inner block closes the stream, which leaves an empty file on disk for resize_file to
        // stretch.
        std::ofstream big(Dir() / "big.raw");  // sparse: takes no room
    }
    // 256 * 4096 * 4 is 4194304 bytes, the limit named in the message; the 4 more are one stereo
    // 16-bit frame beyond it.
    fs::resize_file(Dir() / "big.raw", 256 * 4096 * 4 + 4);
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {{"/dev/zero", "not a regular file"},
                 {Dir().string(), "not a regular file"},
                 {P("fifo"), "not a regular file"},
                 {P("big.raw"), "more than the 4194304 allowed"},
                 {P("none.raw"), "No such file"}};
    for (const auto& c : cases) {
        // A read of a device or pipe would not end: the limit makes it fail instead.
        auto r = Dspfx({"--set", "107=1", "--set", "1412=" + c.path, P("four.wav"), P("out.wav")});
        EXPECT_EQ(r.code, 1) << c.path;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.path << ": " << r.err;
    }
    // Checked once after the loop: no run may have created the output, since none of them removes
    // it.
    EXPECT_FALSE(fs::exists(Dir() / "out.wav"));
}

// The rate must be refused both with no effect and with one switched on, and the file at the
// output path must keep its content.
TEST(Dspfx, UnsupportedRatesAreRefusedClearly) {
    Sox("-n -r 384000 -c 4 -b 16", P("fast.wav"), "synth 0.05 sine 1000");
    std::ofstream(Dir() / "keep.wav") << "precious";
    for (const char* set : {"", "--set 103=1"}) {
        auto r = Dspfx(Joined({P("fast.wav"), P("keep.wav")}, Words(set)));
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("sample rate of 384000 Hz, which the module does not support"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(ReadText(Dir() / "keep.wav"), "precious");
}

// Walks through the kinds of thing an output path can name. The first half must take the new audio
// while the link, the permissions or the second name survive; the second half must be refused
// untouched.
TEST(Dspfx, OutputReplacesOnlyWhatTheUserMayWrite) {
    Sox("-n -r 44100 -c 2 -b 16", P("st.wav"), "synth 1 whitenoise vol 0.3");
    const Args in = {P("st.wav")};
    auto isWave = [](const fs::path& p) {
        SF_INFO info;
        // The input lasts 1 s at 44100 Hz, so the frame count tells complete new audio from the
        // short text put there before. ReadWav fills info before the right side of && reads it.
        return !ReadWav<short>(p, info).empty() && info.frames == 44100;
    };
    // A link is followed: the file it names gets the audio, the link stays.
    fs::create_directories(Dir() / "real");
    std::ofstream(Dir() / "real" / "t.wav") << "old";
    // The target is relative, so it is looked up from the folder that holds the link and not from
    // the working directory.
    fs::create_symlink("real/t.wav", Dir() / "link.wav");
    auto r = Dspfx(Joined(in, {P("link.wav")}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(Dir() / "link.wav"));
    EXPECT_TRUE(isWave(Dir() / "real" / "t.wav"));
    // The permissions stay; a name like the old temporary file's is not touched.
    std::ofstream(Dir() / "private.wav") << "old";
    fs::permissions(Dir() / "private.wav", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(Dir() / "private.wav.dspfx-tmp") << "mine";
    ASSERT_EQ(Dspfx(Joined(in, {P("private.wav")})).code, 0);
    EXPECT_TRUE(isWave(Dir() / "private.wav"));
    EXPECT_EQ(fs::status(Dir() / "private.wav").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(Dir() / "private.wav.dspfx-tmp"), "mine");
    // A file with a second hard link is written in place: both names see the audio.
    std::ofstream(Dir() / "one.wav") << "old";
    // Renaming a new file over one.wav would leave two.wav with the old content, so reading both
    // names afterwards shows which way the program took.
    fs::create_hard_link(Dir() / "one.wav", Dir() / "two.wav");
    r = Dspfx(Joined(in, {P("one.wav")}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(isWave(Dir() / "one.wav"));
    EXPECT_TRUE(isWave(Dir() / "two.wav"));
    // Refused: a write-protected file (even to the superuser), a folder, a
    // special file (a pipe of our own stands for the devices a broken run
    // would replace).
    std::ofstream(Dir() / "ro.wav") << "precious";
    fs::permissions(Dir() / "ro.wav", fs::perms::owner_read);
    // Nobody reads from this pipe, so a run that opened it for writing would wait until the time
    // limit in Dspfx ends it.
    ASSERT_EQ(::mkfifo(P("pipe").c_str(), 0600), 0);
    struct Case {
        std::string out, message;
    } refused[] = {{P("ro.wav"), "write-protected"},
                   {P("real"), "not a regular file"},
                   {P("pipe"), "not a regular file"}};
    for (const auto& c : refused) {
        r = Dspfx(Joined(in, {c.out}));
        EXPECT_EQ(r.code, 1) << c.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.out << ": " << r.err;
    }
    EXPECT_EQ(ReadText(Dir() / "ro.wav"), "precious");
    EXPECT_TRUE(fs::is_fifo(Dir() / "pipe"));
}

// A write that fails halfway must give status 1 and a message, keep the old file whole and leave
// nothing else in its folder.
TEST(Dspfx, FailedWriteLeavesTheOldFileAndNoTemporary) {
    Sox("-n -r 44100 -c 2 -b 16", P("st.wav"), "synth 2 whitenoise vol 0.3");
    fs::create_directories(Dir() / "full");
    std::ofstream(Dir() / "full" / "out.wav") << "precious";
    // A file size limit stands in for a full disk: writes beyond it fail.
    const std::string exe = (fs::path(ZINTRA_BIN_DIR) / "dspfx").string();
    // A process that passes the limit is normally killed by SIGXFSZ. The empty trap ignores that
    // signal, and ignored signals stay ignored across exec, so the write returns an error the
    // program can report. The second "sh" fills $0, which makes "$@" start at the program. In
    // 512-byte blocks the limit is 32 KiB, far below the 352800 bytes of 2 s of audio.
    const auto run =
        com::testing::RunProgram({"sh", "-c", "trap '' XFSZ; ulimit -f 64; exec \"$@\"", "sh", exe,
                                  P("st.wav"), P("full/out.wav")});
    EXPECT_EQ(run.status, 1) << run.signal;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(Dir() / "full" / "out.wav"), "precious");
    // The output has a folder to itself, so any second entry would be a leftover of the failed
    // run.
    int files = 0;
    for (auto& e : fs::directory_iterator(Dir() / "full")) files += e.exists();
    EXPECT_EQ(files, 1);
}

// Property 1413 names a file to save the loaded impulse to. It is held to the same rules as the
// audio output: a link is followed, the permissions stay, and a pipe or folder is refused and left
// in place.
TEST(Dspfx, SavedImpulseGoesOnlyToARegularFile) {
    Sox("-n -r 44100 -c 2 -b 16", P("st.wav"), "synth 0.2 whitenoise vol 0.3");
    WriteImpulse("ir.raw");
    fs::create_directories(Dir() / "real");
    std::ofstream(Dir() / "real" / "hall.nvl") << "old";
    fs::permissions(Dir() / "real" / "hall.nvl", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/hall.nvl", Dir() / "hall-link");
    // The list ends in an open "--set", which each run completes with its own 1413 value. The load
    // thus comes before the save on the command line.
    const Args load = {"--set", "1412=" + P("ir.raw"), "--set"};
    auto r = Dspfx(Joined(load, {"1413=" + P("hall-link"), P("st.wav"), P("out.wav")}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(Dir() / "hall-link"));
    // The old text "old" must be gone and the file must start with the letters NVL, read through
    // the real path and not the link.
    EXPECT_EQ(ReadText(Dir() / "real" / "hall.nvl").substr(0, 3), "NVL");
    EXPECT_EQ(fs::status(Dir() / "real" / "hall.nvl").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(::mkfifo(P("pipe").c_str(), 0600), 0);
    for (const std::string& bad : {P("pipe"), P("real")}) {
        r = Dspfx(Joined(load, {"1413=" + bad, P("st.wav"), P("out.wav")}));
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_fifo(Dir() / "pipe"));
    EXPECT_TRUE(fs::is_directory(Dir() / "real"));
}

// Input other than 16-bit runs without the pitch shift, high-frequency and
// delay/gain effects: a note says which of those switched on were skipped,
// and the audio comes out as it went in.
TEST(Dspfx, SkippedEffectsOfWideInputAreNamed) {
    std::vector<int> s24(2 * 3000);
    for (size_t i = 0; i < s24.size(); ++i)
        s24[i] = static_cast<int>((i * 104729 % 16000000) - 8000000) * 256;
    WriteWav(Dir() / "w24.wav", 2, 44100, SF_FORMAT_PCM_24, s24);
    std::vector<float> sf(2 * 3000);
    // A sine at half of full scale, so no sample comes near the limits of the float range from -1
    // to 1.
    for (size_t i = 0; i < sf.size(); ++i) sf[i] = std::sin(0.01f * float(i)) * 0.5f;
    WriteWav(Dir() / "wf.wav", 2, 44100, SF_FORMAT_FLOAT, sf);
    std::vector<short> s16(2 * 3000, 1000);
    WriteWav(Dir() / "w16.wav", 2, 44100, SF_FORMAT_PCM_16, s16);
    // `named` lists texts that must appear in stderr and `unnamed` those that must not. The first
    // row switches on two effects and so expects "they are", the second only one and expects "it
    // is"; an effect that was not switched on must not be mentioned.
    const struct {
        const char* in;
        const char* settings;
        std::vector<std::string> named, unnamed;
    } cases[] = {
        {"w24.wav",
         "--set 103=1 --set 110=1",
         {"24-bit", "pitch shift (103)", "(110)", "they are"},
         {"(109)"}},
        {"wf.wav",
         "--set 109=1",
         {"float samples", "high-frequency enhancer (109)", "it is"},
         {"(103)", "(110)"}},
        {"wf.wav", "--set 105=1", {}, {"note"}},   // the echo runs on floats
        {"w16.wav", "--set 103=1", {}, {"note"}},  // all run on 16-bit input
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + c.settings);
        const Result r = Dspfx(Joined(Words(c.settings), {P(c.in), P("out.wav")}));
        ASSERT_EQ(r.code, 0) << r.err;
        for (const std::string& text : c.named)
            EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
        for (const std::string& text : c.unnamed)
            EXPECT_EQ(r.err.find(text), std::string::npos) << r.err;
    }
    SF_INFO info;
    const Result r =
        Dspfx(Joined(Words("--set 103=1 --set 109=1 --set 110=1"), {P("w24.wav"), P("o24.wav")}));
    ASSERT_EQ(r.code, 0) << r.err;
    // With all three effects switched on and skipped, the 24-bit samples must equal the input
    // exactly.
    EXPECT_EQ(ReadWav<int>(Dir() / "o24.wav", info), s24);
}

namespace {

// Appends the low `bytes` bytes of v, lowest first, as WAV headers need whatever the machine's own
// byte order: 529200 is 0x81330 and gives 30 13 08 00.
void Put(std::string& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
}

// A 16-bit stereo 44.1 kHz WAV file by hand: its header claims `claimed` bytes of audio,
// `actual` bytes follow (a ramp), and `list` puts a chunk between the format and the data.
void WriteClaimingWav(const fs::path& p, uint32_t claimed, uint32_t actual, bool list) {
    std::string b = "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, and the LIST chunk adds 12. It follows the claimed length,
    // so the header agrees with itself and only the file's end contradicts it.
    Put(b, claimed + 36 + (list ? 12 : 0), 4);
    b += "WAVEfmt ";
    // Five 32-bit words stand for the whole format chunk, with two 16-bit fields packed into one
    // word where needed: the chunk size 16; format 1 with 2 channels; the rate; the bytes per
    // second; 4 bytes per frame with 16 bits per sample.
    for (uint32_t v : {16u, 1u | (2u << 16), 44100u, 44100u * 4, 4u | (16u << 16)}) Put(b, v, 4);
    // The explicit length of 12 is needed because the chunk's size field holds zero bytes, at
    // which a plain string literal would be cut off.
    if (list) b += std::string("LIST\4\0\0\0INFO", 12);
    b += "data";
    Put(b, claimed, 4);
    // All four bytes of a frame are the same and go up by one per frame, starting again after 199,
    // so a shift by a frame or by a byte would show.
    for (uint32_t i = 0; i < actual; ++i) b += static_cast<char>(i / 4 % 200);
    std::ofstream(p, std::ios::binary) << b;
}

}  // namespace

// A file that ends before its header says is played as far as it goes, and said: the header's
// bytes and seconds beside what was read, the output kept and the status 0, as other audio
// tools keep theirs.
TEST(Dspfx, FileShorterThanItsHeaderIsSaidAndItsAudioKept) {
    // The bytes in one second of 16-bit stereo, 176400; the claims and the lengths below are built
    // from it, so 3 s is the 529200 in the messages.
    constexpr uint32_t kSecond = 44100 * 4;
    const struct {
        const char* what;
        uint32_t claimed, actual;
        bool list;
        const char* said;  // null: no word
    } cases[] = {
        {"a bare header claiming 3 s", 3 * kSecond, 0, false,
         "promises 529200 bytes of audio (3.000 s), the file gave 0 (0.000 s)"},
        {"cut after 1 s", 3 * kSecond, kSecond, false,
         "promises 529200 bytes of audio (3.000 s), the file gave 176400 (1.000 s)"},
        {"cut inside a frame, a chunk before the data", 2 * kSecond, kSecond / 2 + 3, true,
         "promises 352800 bytes of audio (2.000 s), the file gave 88200 (0.500 s)"},
        {"whole", kSecond, kSecond, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteClaimingWav(Dir() / "in.wav", c.claimed, c.actual, c.list);
        fs::remove(Dir() / "out.wav");
        const Result r = Dspfx({P("in.wav"), P("out.wav")});
        EXPECT_EQ(r.code, 0) << r.err;
        if (c.said) {
            // The whole of stderr is compared, so the warning must be the only thing said; for the
            // whole file stderr must be empty.
            EXPECT_EQ(r.err, "dspfx: warning: \"" + P("in.wav") + "\" ends early: its header " +
                                 c.said + "; \"" + P("out.wav") + "\" holds what was read\n");
        } else {
            EXPECT_EQ(r.err, "");
        }
        SF_INFO info;
        const std::vector<short> out = ReadWav<short>(Dir() / "out.wav", info);
        // Needed beside the frame count: for the bare header 0 frames are expected, and ReadWav
        // would report 0 for a missing file too.
        ASSERT_TRUE(fs::exists(Dir() / "out.wav"));
        EXPECT_EQ(info.frames, c.actual / 4);
        // The audio read goes through unchanged.
        SF_INFO in_info;
        // The short input is read back through sndfile as well, so both sides hold just the whole
        // frames that are really there.
        EXPECT_EQ(out, ReadWav<short>(Dir() / "in.wav", in_info));
    }
}
