/*
 * Checks the model layer against fixed numbers: timecodes and frame-rate codes, number texts,
 * resampler weights, sound headers, stored settings and templates, and the job list with its
 * control files and command line. The plain tests call free routines directly. Tests that touch
 * the key store run in a fixture that installs a scripted prompt service before it reads the
 * program settings, so an answer must be queued before the call that shows its box, and an
 * unplanned box fails the test. The job list tests work on short movies made once and shared
 * through one folder by the whole suite.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <com/testing/RequireTool.h>

#include <QLocale>

#include <cstring>
#include <fstream>
#include <numeric>

#include <win/testing/ScriptedPrompt.h>
#include "vireo/sources/Resampler.h"
#include "vireosp/model/CommandLine.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/PcmWriter.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Templates.h"
#include "vireosp/model/Text.h"
#include "vireosp/model/Timecode.h"
#include "vireosp/testing/AppTest.h"
#include "win/Prompt.h"
#include "win/Registry.h"

namespace vireosp {
namespace {

using test::Sandbox;

// Packs one field into each byte, hours on top, so tc(0, 1, 0, 2) is 0x00010002 and codes compare
// in time order. No field is checked: a value over 255 would run into the next one.
uint32_t tc(int h, int m, int s, int f) {
    return uint32_t(h) << 24 | uint32_t(m) << 16 | uint32_t(s) << 8 | uint32_t(f);
}

TEST(Timecode, FrameRateCodesAndConversions) {
    // Frames per second are rate / scale. Near forms of one rate share a code: 24000/1001 and
    // 23976/1000 both give 1, 30000/1001 and 2997/100 both give 4. Code 0 is the refusal, for 50
    // and 60 frames as well as for a scale of zero, which must not be divided by.
    struct {
        uint32_t scale, rate;
        int32_t code;
    } rates[] = {{1001, 24000, 1}, {1001, 30000, 4}, {1, 25, 3},       {1, 30, 5},     {1, 24, 2},
                 {1, 50, 0},       {1, 60, 0},       {1000, 23976, 1}, {100, 2997, 4}, {0, 25, 0}};
    for (const auto& r : rates)
        EXPECT_EQ(sources::frame_rate_index(r.scale, r.rate), r.code) << r.rate << "/" << r.scale;
    // Drop-frame numbering skips labels 0 and 1 of each minute except every tenth, so frame 1800
    // is labelled 00:01:00:02. Ten minutes hold 10 × 1800 - 9 × 2 = 17982 frames and an hour six
    // times that, 107892. The 25-frame row ends at 24:00:00:00: a full day is not wrapped to zero.
    struct {
        sources::tc_converter to_tc, to_frames;
        uint32_t frame, code;
    } conversions[] = {
        {sources::frames_to_tc_30_drop, sources::tc_to_frames_30_drop, 1799, tc(0, 0, 59, 29)},
        {sources::frames_to_tc_30_drop, sources::tc_to_frames_30_drop, 1800, tc(0, 1, 0, 2)},
        {sources::frames_to_tc_30_drop, sources::tc_to_frames_30_drop, 17982, tc(0, 10, 0, 0)},
        {sources::frames_to_tc_30_drop, sources::tc_to_frames_30_drop, 107892, tc(1, 0, 0, 0)},
        {sources::frames_to_tc_30, sources::tc_to_frames_30, 108000, tc(1, 0, 0, 0)},
        {sources::frames_to_tc_25, sources::tc_to_frames_25, 24 * 3600 * 25, tc(24, 0, 0, 0)},
        {sources::frames_to_tc_24, sources::tc_to_frames_24, 0, 0},
    };
    for (const auto& c : conversions) {
        EXPECT_EQ(c.to_tc(c.frame), c.code) << c.frame;
        EXPECT_EQ(c.to_frames(c.code), c.frame) << c.frame;
    }
}

// Steps the counter once from labels where a carry, a dropped label or an odd start matters. Frame
// 40 at 25 frames a second is past the end of its second and carries to frame 0 of the next. A
// start on the dropped label 00:01:00:00 steps to frame 3, as if it had begun at frame 2. Minute
// 10 drops nothing, and code 9 has no rate, so its value stands still.
TEST(Timecode, CounterStepsAcrossDroppedLabels) {
    struct {
        int32_t index;
        bool drop;
        uint32_t start, next;
    } cases[] = {
        {4, true, tc(0, 0, 59, 29), tc(0, 1, 0, 2)},  {4, true, tc(0, 9, 59, 29), tc(0, 10, 0, 0)},
        {4, false, tc(0, 0, 59, 29), tc(0, 1, 0, 0)}, {3, false, tc(0, 0, 0, 24), tc(0, 0, 1, 0)},
        {3, false, tc(0, 0, 0, 40), tc(0, 0, 1, 0)},  {4, true, tc(0, 1, 0, 0), tc(0, 1, 0, 3)},
        {1, true, tc(0, 2, 59, 23), tc(0, 3, 0, 2)},  {5, false, tc(0, 59, 59, 29), tc(1, 0, 0, 0)},
        {7, false, tc(0, 0, 0, 5), tc(0, 0, 0, 6)},   {9, false, tc(0, 0, 0, 5), tc(0, 0, 0, 5)},
    };
    for (const auto& c : cases) {
        // A new counter for each case, so no rate or drop rule is carried over from the case
        // before.
        timecode_counter counter;
        counter.start(c.index, c.start, c.drop);
        counter.next();
        EXPECT_EQ(counter.value(), c.next) << std::hex << c.start;
    }
}

// Numbers take the user's thousands separator, one of several bytes too, and the digits reader
// reads every one of them back.
TEST(Text, NumbersAndDigits) {
    // A default-constructed QLocale is the current default. It is kept because setDefault changes
    // the whole process and would alter the number texts of later tests. The checks up to the
    // restore are EXPECTs, which go on after a failure, so the restore is still reached.
    const QLocale before;
    const struct {
        QLocale locale;
        const char *big, *negative;
    } locales[] = {
        {QLocale::c(), "1,234,567", "-1,000"},
        {QLocale(QLocale::German, QLocale::Germany), "1.234.567", "-1.000"},
        {QLocale(QLocale::German, QLocale::Switzerland), "1\u2019234\u2019567", "-1\u2019000"},
    };
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale.name().toStdString());
        QLocale::setDefault(l.locale);
        EXPECT_EQ(number_text(1234567), l.big);
        EXPECT_EQ(number_text(-1000), l.negative);
        EXPECT_EQ(number_text(999), "999");
        EXPECT_EQ(number_text(-999), "-999");
        EXPECT_EQ(digits_value(l.big), 1234567);
    }
    QLocale::setDefault(before);
    // Skipped characters do not end the number: the digits on both sides of the space join, 1 and
    // 500 to 1500.
    EXPECT_EQ(digits_value("1 500 kbit"), 1500);
    EXPECT_EQ(digits_value("15,000"), 15000);
    // A text without digits reads as 0, the same as a real zero; a caller that must tell the two
    // apart asks holds_digits.
    EXPECT_EQ(digits_value("none"), 0);
    EXPECT_EQ(error_text(2), "No such file or directory(2)");
}

// The digits of the desktops that write their own are digits too: the reader takes them as it
// takes "0" to "9", whatever stands between them; other characters still do not count.
TEST(Text, DigitsOfEveryScript) {
    // Each row gives the value and whether a digit was found at all, since value 0 alone would not
    // tell. Scripts may mix within one number: a plain 1 followed by an Arabic-Indic 5 is 15.
    // Superscripts and circled numbers carry a number in Unicode but are not decimal digits, so a
    // test on the numeric value alone would wrongly take them.
    const struct {
        const char* text;
        int32_t value;
        bool digits;
    } cases[] = {
        {"\u0663\u0663\u0663\u0663", 3333, true},        // Arabic-Indic
        {"\u06F3\u06F3\u06F3\u06F3", 3333, true},        // Persian
        {"\u0666\u066C\u0660\u0660\u0660", 6000, true},  // with the Arabic group sign
        {"6\u066C000", 6000, true},                      // as the boxes write it there
        {"\u0967\u0968", 12, true},                      // Devanagari
        {"1\u0665", 15, true},
        {"\u00B2\u00B3\u2460", 0, false},  // superscripts and circled numbers are no digits
        {"kbit/s", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digits_value(c.text), c.value) << c.text;
        EXPECT_EQ(holds_digits(c.text), c.digits) << c.text;
    }
    // Only the digits are exchanged; the sign, the space and the letter stay in their places.
    EXPECT_EQ(ascii_digits("-\u0661\u0662 a"), "-12 a");
}

// Decimals take the user's decimal sign, so that beside the counts' groups neither reads as
// the other.
TEST(Text, DecimalsTakeTheDesktopsSign) {
    // The process-wide default is saved here and put back after the loop, as the rows below
    // replace it.
    const QLocale before;
    // Width 6 with two decimals pads the four characters of 2.97 with two spaces in front. The
    // padding stays plain spaces even where the group separator is U+202F.
    const struct {
        const char* locale;
        const char *count, *rate;
    } cases[] = {{"es_ES", "1.499.240", "  2,97"},
                 {"de_DE", "1.499.240", "  2,97"},
                 {"en_US", "1,499,240", "  2.97"},
                 {"fr_FR", "1\u202F499\u202F240", "  2,97"}};
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(number_text(1499240), c.count) << c.locale;
        EXPECT_EQ(fixed_text(2.9712, 6, 2), c.rate) << c.locale;
    }
    QLocale::setDefault(before);
}

TEST(Resampler, WeightsSumTo8192AndConstantsStayConstant) {
    // With equal rates phase 0 falls right on an input sample. The weights are the cubic
    // B-spline's 1/6, 4/6 and 1/6 of 8192. Rounded singly they would be 1365, 5461 and 1365, which
    // make 8191, so the middle one takes the missing unit and is 5462.
    sources::resampler r(44100, 44100, 1);
    EXPECT_EQ(r.phase(0), (sources::resampler::weights{1365, 5462, 1365, 0}));
    // The sum must be exact at every phase. The weighted sum is shifted down by 13 bits, so a
    // total of 8193 would turn a constant 32767 into 32771, outside 16 bits, and 8191 would lower
    // it to 32763.
    for (int i = 0; i <= 512; ++i) {
        const auto& w = r.phase(i);
        EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 8192) << "phase " << i;
    }
    // The table runs to index 512 inclusive, and this last entry repeats the one before it.
    EXPECT_EQ(r.phase(512), r.phase(511));
    // Full-scale constants, in blocks, through a final mirrored block.
    for (int16_t level : {int16_t(32767), int16_t(-32768), int16_t(1000)}) {
        for (int channels : {1, 2}) {
            sources::resampler s(48000, 44100, channels);
            std::vector<int16_t> in(size_t(500 * channels), level), out;
            // Two calls form one stream: the first leaves it open, the second marks the end and
            // flushes the tail. Each call appends to `out`, so the size checked below is that of
            // both blocks, near 918.75 frames per channel.
            s.run(in.data(), 500, false, out);
            s.run(in.data(), 500, true, out);
            ASSERT_FALSE(out.empty());
            for (int16_t v : out) ASSERT_EQ(v, level);
            // About 1,000 × 44,100 / 48,000 frames, the tail included.
            EXPECT_NEAR(double(out.size()) / channels, 1000.0 * 44100 / 48000, 6.0);
        }
    }
}

TEST(Resampler, FinalBlockMirrorsItsTail) {
    sources::resampler r(1, 1, 1);
    // A rising line makes the mirror visible: inside the block the output follows the line, while
    // at the end the reflected samples bend it down.
    std::vector<int16_t> in = {0, 100, 200, 300, 400, 500, 600, 700}, out;
    r.run(in.data(), in.size(), true, out);
    // Step 1: n + 4 input frames give n + 2 outputs; the last read x[n+1] = x[n-3].
    ASSERT_EQ(out.size(), in.size() + 2);
    // Output 3 is centred on x[3]: (1365 × 200 + 5462 × 300 + 1365 × 400 + 4096) >> 13 is 300. The
    // added 4096 is half of 8192 and rounds to nearest.
    EXPECT_EQ(out[3], 300);  // B-spline of a straight line keeps it
    // Both neighbours are 600, so the result is 667 rather than 700, and a tail that was extended
    // along the line or held at 700 would fail here.
    const int32_t last = (1365 * 600 + 5462 * 700 + 1365 * 600 + 4096) >> 13;  // x[8] = x[6]
    EXPECT_EQ(out[7], last);
}

TEST(PcmHeaders, AiffRateAndWavLayoutReadBySoxi) {
    // The sampling rate as an 80-bit extended number in the COMM chunk.
    const std::vector<uint8_t> comm = aiff_header(0, 2, 44100);
    // 44100 is 0xAC44, between 2^15 and 2^16, so the exponent field is 16383 + 15 = 0x400E. The
    // mantissa keeps its leading one and starts with AC 44. The number begins at byte 28, after
    // the 12-byte FORM head, the 8-byte COMM head and 8 bytes of channels, frame count and sample
    // size.
    const uint8_t expected[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(comm.data() + 28, expected, 10), 0);
    test::TempDir dir;
    for (bool aiff : {false, true}) {
        // One second of 16-bit stereo at 4 bytes a frame, so the number of samples per channel
        // that soxi prints equals the rate. The data is all zeros, which reads the same in the
        // byte order of either format.
        const uint32_t data = 44100 * 4;
        std::vector<uint8_t> file = aiff ? aiff_header(data, 2, 44100) : wav_header(data, 2, 44100);
        EXPECT_EQ(file.size(), aiff ? 54u : 44u);
        file.resize(file.size() + data, 0);
        const std::string path = dir.file(aiff ? "a.aif" : "a.wav");
        sources::test::write_file(path, file);
        // The three runs add to the same string, so the expected text is the rate, the channels
        // and the samples in the order of the flags.
        std::string out;
        for (const char* flag : {"-r", "-c", "-s"})
            ASSERT_EQ(test::run({"soxi", flag, path}, &out), 0);
        EXPECT_EQ(out, "44100\n2\n44100\n") << path;
    }
}

// --- settings, templates, job list ---

struct Model : ::testing::Test {
    // Members are destroyed from the last to the first, so the scope ends before the prompt
    // service it was given, and the sandbox goes last.
    Sandbox box;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    std::unique_ptr<win::ScopedPromptService> scope;
    Model() {
        // The service is in place before the settings are read: that call already writes defaults
        // to the key store and would report a refused write through a prompt.
        scope = std::make_unique<win::ScopedPromptService>(prompts);
        prompts->OnUnexpected(
            [](const std::string& p) { ADD_FAILURE() << "unexpected prompt: " << p; });
        read_program_settings();
    }
    // The texts of every box since the test began, oldest first. Nothing is taken out by reading
    // them, so a test with several steps compares the last text or remembers the count before a
    // step.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const win::testing::Prompt& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }
    // Opens the templates' key or creates it, so the helpers work both before and after a menu
    // set-up. The values it already holds are kept.
    static win::RegKey template_root() {
        win::RegKey key;
        win::RegKey::Create(win::Hive::CurrentUser, std::string(kProductKey) + "/template", key);
        return key;
    }
    // Writes a template directly, without the menu: just its name as the key's default value and
    // the video type. The stored slot list and the current slot are not touched, so a test that
    // needs them sets them itself. `slot` must be 0 to 15; 10 becomes the key "a".
    static void store_template(int slot, const std::string& name, uint32_t video_type) {
        win::RegKey key;
        template_root().CreateSubKey(std::string(1, "0123456789abcdef"[slot]), key);
        key.SetString("", name);
        key.SetDWord("Video type", video_type);
    }
};

TEST_F(Model, FirstStartWritesEveryDefaultAndTheStandardTemplate) {
    win::RegKey key;
    // Opened without creating: the key must already be there from the fixture's constructor.
    ASSERT_EQ(open_product_key(key, false), win::RegResult::Success);
    std::vector<std::string> values;
    key.EnumValues(values);
    EXPECT_EQ(values.size(), 16u);
    TemplateMenu menu;
    auto defaults = make_job();
    menu.setup(*defaults);
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_EQ(menu.items()[0].name, "Standard");
    EXPECT_TRUE(menu.items()[0].checked);
    win::RegKey slot;
    ASSERT_EQ(template_root().OpenSubKey("0", slot), win::RegResult::Success);
    values.clear();
    slot.EnumValues(values);
    EXPECT_TRUE(values.empty());  // only the name
    // At the next start the table's defaults come in: "DVD compliant" 1.
    TemplateMenu again;
    again.setup(*defaults);
    EXPECT_TRUE(defaults->settings.flags & sources::flag::kDvdCompliant);
    EXPECT_EQ(defaults->settings.start_timecode, 0u);
}

TEST_F(Model, TemplateSlotsCommandsNamesAndMatrices) {
    // The list's order decides the order of the items, not the slot numbers: slots 0, 10 and 3
    // give commands 32785, 32795 and 32788. "check" holds a slot number too, so 10 marks the
    // second item, whose video type 32 is loaded into the defaults.
    template_root().SetString("", "0a3");
    template_root().SetDWord("check", 10);
    store_template(0, "zero", 1);
    store_template(10, "ten", 32);
    store_template(3, "three", 512);
    TemplateMenu menu;
    auto defaults = make_job();
    menu.setup(*defaults);
    std::vector<int> commands;
    for (const template_item& i : menu.items()) commands.push_back(i.command());
    EXPECT_EQ(commands, (std::vector<int>{32785, 32795, 32788}));
    EXPECT_TRUE(menu.items()[1].checked);
    EXPECT_EQ(defaults->settings.video_type, 32u);
    // Two templates of one name: the higher slot wins.
    store_template(3, "ten", 128);
    auto by_name = make_job();
    ASSERT_TRUE(load_template_by_name("ten", *by_name));
    EXPECT_EQ(by_name->settings.video_type, 32u);
    // Slot 12 is not in the stored list "0a3" and is still found, so a search by name goes through
    // the slots themselves rather than the menu's list.
    store_template(12, "ten", 64);
    ASSERT_TRUE(load_template_by_name("ten", *by_name));
    EXPECT_EQ(by_name->settings.video_type, 64u);
    EXPECT_FALSE(load_template_by_name("TEN", *by_name));
    // A missing "Qmat value" keeps the record's matrices.
    std::memset(by_name->settings.qmat_value, 77, 128);
    load_template_by_name("zero", *by_name);
    EXPECT_EQ(by_name->settings.qmat_value[100], 77);
    // Saved and loaded back, every value survives.
    by_name->title = "round";
    // The pattern has set and clear bits all over the word, so a lost or shifted flag shows in the
    // comparison. kKeepBit is left out of it: the round trip is required of the other bits only.
    by_name->settings.flags = 0x5aa5f00fu & ~sources::flag::kKeepBit;
    by_name->settings.h_filter_idx = 9;
    save_template(5, *by_name);
    auto back = make_job();
    ASSERT_TRUE(load_template_slot(5, *back));
    EXPECT_EQ(back->title, "round");
    EXPECT_EQ(back->settings.flags, by_name->settings.flags);
    EXPECT_EQ(back->settings.h_filter_idx, 9);
    EXPECT_EQ(std::memcmp(back->settings.qmat_value, by_name->settings.qmat_value, 128), 0);
}

TEST_F(Model, SixteenTemplatesLeaveNoRoomAndDeleteKeepsCheck) {
    TemplateMenu menu;
    auto defaults = make_job();
    // The first set-up already fills slot 0 with "Standard" and makes it current, so the loop adds
    // 15 more and the first free slot is always the loop's number.
    menu.setup(*defaults);
    auto record = make_job();
    for (int i = 1; i < 16; ++i) {
        record->title = "t" + std::to_string(i);
        EXPECT_EQ(menu.add(*record, false, *defaults), i);
    }
    EXPECT_EQ(menu.add(*record, false, *defaults), -1);
    EXPECT_EQ(template_slot_list().size(), 16u);
    menu.remove(0);
    EXPECT_EQ(menu.items().size(), 15u);
    // The 99 can only disappear if the query finds a value. Slot 0 is gone but "check" still names
    // it, so a menu set up afterwards has no item to mark, and none of the others takes its place.
    uint32_t check = 99;
    template_root().QueryDWord("check", check);
    EXPECT_EQ(check, 0u);
    TemplateMenu after;
    after.setup(*defaults);
    for (const template_item& i : after.items()) EXPECT_FALSE(i.checked);
}

struct Movies : Model {
    // Static, as the movies are made once for the suite. Files that one test writes here are still
    // there for the next, so names must not clash and "missing.avi" must never be created in this
    // folder.
    static inline std::unique_ptr<test::TempDir> media;
    static inline std::string pal, ntsc, small, big, fifty;
    static void SetUpTestSuite() {
        media = std::make_unique<test::TempDir>();
        // 25 frames a second for 0.4 seconds make 10 frames, the count that the row texts and the
        // two-clip total rely on.
        pal = test::make_avi(*media, "pal.avi", 720, 576, "25", 0.4, 48000);
        ntsc = test::make_avi(*media, "ntsc.avi", 720, 480, "30000/1001", 0.4, 32000);
        small = test::make_avi(*media, "small.avi", 704, 480, "24", 0.5, 0);
        big = test::make_avi(*media, "big.avi", 800, 600, "25", 0.2, 0);
        fifty = test::make_avi(*media, "fifty.avi", 352, 288, "50", 0.2, 0);
    }
    static void TearDownTestSuite() { media.reset(); }
};

TEST_F(Movies, AddedFilesTakeTheirSourceAndRowTexts) {
    JobList list;
    size_t at = 0;
    // add_file inserts at `at` and moves it one on, so the same variable passed again appends the
    // files in the order of the calls.
    ASSERT_TRUE(list.add_file(pal, at, false));
    ASSERT_TRUE(list.add_file(ntsc, at, false));
    ASSERT_TRUE(list.add_file(small, at, false));
    EXPECT_EQ(at, 3u);
    // One row for each file. 704x480 at 24 frames takes the same colour values as the NTSC file
    // but video format 5, so the format does not follow from the height alone. A sample rate of
    // 0xffffffff means that the rate is not compared.
    struct {
        int video_format, primaries, transfer, matrix, rate_code;
        uint32_t sample_rate;
    } expected[] = {{1, 5, 5, 6, 3, 48000}, {2, 6, 6, 6, 4, 32000}, {5, 6, 6, 6, 2, 0xffffffffu}};
    for (size_t i = 0; i < 3; ++i) {
        const sources::job& j = list.at(i);
        EXPECT_EQ(j.settings.video_format, expected[i].video_format) << i;
        EXPECT_EQ(j.settings.color_primaries, expected[i].primaries) << i;
        EXPECT_EQ(j.settings.transfer_characteristics, expected[i].transfer) << i;
        EXPECT_EQ(j.settings.matrix_coefficients, expected[i].matrix) << i;
        EXPECT_EQ(j.settings.frame_rate, expected[i].rate_code) << i;
        if (expected[i].sample_rate != 0xffffffffu) {
            // The unary plus hands EXPECT_EQ a value of its own, where it would otherwise bind a
            // reference to the field inside the format record.
            EXPECT_EQ(+j.audio.output_format.samples_per_sec, expected[i].sample_rate) << i;
        }
    }
    EXPECT_EQ(list_row_texts(list.at(0)),
              (row_texts{"pal.avi", "1", "10", "00:00:00:10", "CBR: 6000 kbps",
                         "MPEG Joint Stereo 256 kbps"}));
    // With the default output choice 0 the names stay in the input's folder, and only the
    // extension changes, to the ones in the program settings.
    EXPECT_EQ(list.at(0).output_file, media->file("pal.mpv"));
    EXPECT_EQ(list.at(0).vaf_file, media->file("pal.vaf"));
    EXPECT_EQ(list.at(0).audio_file, media->file("pal.mpa"));
    EXPECT_EQ(list.window_title(), "Vireo Studio -- noname *");
    EXPECT_TRUE(shown().empty());
}

// Movies the media layer reads keep their sound's rate as an AVI does: the job learns it
// before the sound is opened.
TEST_F(Movies, MediaLayerMoviesKeepTheirSoundRate) {
    // A rate is not always taken over as it stands: the 22050 of the last movie becomes 44100 in
    // the job.
    const struct {
        const char* name;
        const char* sound;
        uint32_t rate;
    } movies[] = {{"aac.mp4", "-c:a aac -ar 48000", 48000},
                  {"pcm.mkv", "-c:a pcm_s16le -ar 32000", 32000},
                  {"odd.mov", "-c:a pcm_s16le -ar 22050", 44100}};
    for (const auto& m : movies) {
        SCOPED_TRACE(m.name);
        const std::string path = media->file(m.name);
        ASSERT_EQ(test::run(com::testing::Words(
                      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=176x144:rate=25 "
                      "-f lavfi -i sine=f=440 -t 0.4 -ac 2 -c:v mjpeg " +
                          std::string(m.sound) + " {}",
                      {path})),
                  0);
        JobList list;
        size_t at = 0;
        ASSERT_TRUE(list.add_file(path, at, false));
        EXPECT_EQ(+list.at(0).audio.output_format.samples_per_sec, m.rate);
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(Movies, RowTextsFollowModeAndAudio) {
    auto j = make_job();
    j->total_frames = 1234567;
    // The bitrate index stays 6 in all rows, yet monaural reads 112 kbps and the two-channel modes
    // 224, so the index means nothing without the stereo mode. Likewise the video type decides
    // which of the rates are shown: VCD gives 1150 whatever the job's average is.
    struct {
        uint32_t type;
        int32_t audio_mode, stereo;
        row_texts::value_type video, audio;
    } cases[] = {
        {2, 0, 0, "MP CBR: 6000 kbps", "MPEG Monaural 112 kbps"},
        {4, 0, 1, "OPV: Q 60 (2000-9000 kbps)", "MPEG Stereo 224 kbps"},
        {8, 0, 3, "VBR1: 6000 (2000-9000) kbps", "MPEG Dual Channel 224 kbps"},
        {16, 2, 0, "VBR: 6000 (2000-9000) kbps", "Wave format"},
        {256, 3, 0, "SVCD: 6000 kbps", "AIFF format"},
        {512, 1, 0, "VCD: 1150 kbps", ""},
    };
    for (const auto& c : cases) {
        j->settings.video_type = c.type;
        j->audio.audio_mode = c.audio_mode;
        j->audio.stereo_mode = c.stereo;
        j->audio.audio_bitrate_index = 6;
        const row_texts t = list_row_texts(*j);
        EXPECT_EQ(t[2], "1,234,567");
        EXPECT_EQ(t[4], c.video);
        EXPECT_EQ(t[5], c.audio);
    }
    // The type is still 512, which gave "VCD: 1150 kbps" a moment ago; with video_out at 0 the
    // column is blank all the same.
    j->video_out = j->audio_out = 0;
    EXPECT_EQ(list_row_texts(*j)[4], "");
    EXPECT_EQ(list_row_texts(*j)[5], "");
}

TEST_F(Movies, RefusedFilesAddNothing) {
    JobList list;
    size_t at = 0;
    // Four boxes are expected for five refused files, as the file without an extension is passed
    // over silently. A fifth box would fail the test.
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK).AnswerMsgBox(
        win::vbOK);
    EXPECT_FALSE(list.add_file(big, at, false));
    EXPECT_FALSE(list.add_file(fifty, at, false));
    EXPECT_FALSE(list.add_file(media->file("missing.avi"), at, false));
    // A dotted folder with a file without extension: nothing, not even a message.
    EXPECT_FALSE(list.add_file(media->file("a.b/clip"), at, false));
    // The control-list extension compares case-sensitively: "LIST.ECL" is taken for a movie.
    ASSERT_TRUE(list.write_control_list(media->file("LIST.ECL")));
    EXPECT_FALSE(list.add_file(media->file("LIST.ECL"), at, false));
    EXPECT_EQ(list.size(), 0u);
    const std::vector<std::string> texts = shown();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0],
              "Frame size 800x600 is not supported. Supported frame size is up to 720x576.");
    EXPECT_EQ(texts[1].rfind("Frame rate 50/1 is not supported.", 0), 0u) << texts[1];
}

TEST_F(Movies, DroppedFolderAddsItsFilesAndShiftAsksPerJob) {
    test::TempDir folder;
    std::filesystem::copy_file(pal, folder.file("1.avi"));
    std::filesystem::copy_file(ntsc, folder.file("2.avi"));
    // A folder with a movie's extension: the drop must neither add it nor ask about it, which the
    // counts of 2 below show.
    std::filesystem::create_directory(folder.file("sub.avi"));
    JobList list;
    int asked = 0;
    // A result of 0 cancels the job in question, 1 accepts it. The second drop asks twice and
    // loses the first, so the list grows from 2 to 3.
    list.ask_settings = [&](sources::job&) { return ++asked == 1 ? 0 : 1; };
    list.add_dropped({folder.path().string()}, false);
    EXPECT_EQ(list.size(), 2u);
    list.add_dropped({folder.path().string()}, true);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(list.size(), 3u);  // the first asked job was cancelled
}

TEST_F(Movies, CommandLineWords) {
    // Puts the program's name in front, since the words are read as an argv whose first element is
    // skipped.
    auto make = [&](std::vector<std::string> words, JobList& list) {
        words.insert(words.begin(), "vireosp");
        return process_command_line(list, words);
    };
    store_template(0, "Standard", 1);
    // The name is "emplate" because "-template" is read as "-t" with the attached name "emplate";
    // the last words of the second block depend on it.
    store_template(1, "emplate", 64);
    store_template(2, "PS", 32);
    {
        JobList list;
        // A template holds for the files after it, so each movie gets its own, and -a goes to the
        // job added last. The value may be attached, as in "-tPS", or be the next word. A second
        // -batch changes nothing.
        EXPECT_TRUE(
            make({"-tPS", pal, "-t", "emplate", ntsc, "-a", small, "-batch", "-batch"}, list));
        EXPECT_EQ(list.run_mode, 2);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.at(0).settings.video_type, 32u);
        EXPECT_EQ(list.at(1).settings.video_type, 64u);
        EXPECT_EQ(list.at(1).first_clip->audio_path, small);
    }
    {
        JobList list;
        // Words that are not known, here "-x" and a lone "/", are passed over: the jobs and the
        // options beside them still count.
        EXPECT_FALSE(make({pal, "-a" + ntsc, "-VERBOSE", "-v", "-x", "/"}, list));
        EXPECT_TRUE(list.verbose);
        EXPECT_EQ(list.at(0).first_clip->audio_path, ntsc);
        EXPECT_EQ(list.run_mode, 0);
        // A folder is no audio file: its message, and a word not done.
        prompts->AnswerMsgBox(win::vbOK);
        // More words go to the same list. The refused -a leaves the earlier sound file in place
        // and does not stop the words behind it.
        EXPECT_TRUE(make({"-a", media->path().string(), "-auto", "-template"}, list));
        EXPECT_EQ(list.at(0).first_clip->audio_path, ntsc);
        EXPECT_EQ(list.files_failed, 1);
        EXPECT_EQ(list.run_mode, 1);
        EXPECT_EQ(list.defaults().settings.video_type, 64u);  // "emplate"
    }
    {
        JobList list;
        size_t at = 0;
        list.add_file(pal, at, false);
        const std::string ecl = media->file("list.ecl");
        ASSERT_TRUE(list.write_control_list(ecl));
        JobList other;
        // The second -ecl is followed by another option and not by a path: it reads nothing and
        // shows no box, so the one job of the first remains.
        make({"-ecl", ecl, "-ecl", "-exyz"}, other);
        EXPECT_EQ(other.size(), 1u);
    }
    // The word must stand alone after the program's name, in lower case, with either sign;
    // anything longer is an ordinary command line.
    EXPECT_TRUE(is_uninstall_command({"p", "-uninstall"}));
    EXPECT_TRUE(is_uninstall_command({"p", "/uninstall"}));
    EXPECT_FALSE(is_uninstall_command({"p", "-Uninstall"}));
    EXPECT_FALSE(is_uninstall_command({"p", "-uninstall", "x"}));
    EXPECT_FALSE(is_uninstall_command({"p", "-uninstallx"}));
}

// A control list read into a list that holds rows (from -ecl, a file word on the command line
// or handed over, a drop) adds its jobs and leaves the list under its own name with the mark:
// the rows that were in no file, or in another, are asked about at the exit and never saved
// into the file that was read. A list of no row becomes the file read.
TEST_F(Movies, AListReadIntoHeldRowsKeepsItsNameAndIsModified) {
    const std::string de = media->file("de.ecl"), lang = media->file("lang.ecl");
    {
        JobList two;
        // add_file moves `at` on, which is what ends this loop after two rows.
        for (size_t at = 0; at < 2;) ASSERT_TRUE(two.add_file(ntsc, at, false));
        ASSERT_TRUE(two.write_control_list(de));
    }
    // Kept to prove later that saving the combined list never writes to the file that was read.
    const std::string de_text = test::read_all(de);
    enum class held { nothing, unnamed_rows, named_changed, named_saved };
    enum class read { option, file_word, drop };
    const struct {
        held before;
        read how;
        std::string title;  // after the read
        size_t rows;
    } cases[] = {
        {held::nothing, read::option, "Vireo Studio -- " + de, 2},
        {held::nothing, read::drop, "Vireo Studio -- " + de, 2},
        // A file word marks the list changed, as any added file does.
        {held::nothing, read::file_word, "Vireo Studio -- " + de + " *", 2},
        {held::unnamed_rows, read::option, "Vireo Studio -- noname *", 3},
        {held::unnamed_rows, read::file_word, "Vireo Studio -- noname *", 3},
        {held::unnamed_rows, read::drop, "Vireo Studio -- noname *", 3},
        {held::named_changed, read::option, "Vireo Studio -- " + lang + " *", 4},
        {held::named_saved, read::option, "Vireo Studio -- " + lang + " *", 3},
        {held::named_saved, read::drop, "Vireo Studio -- " + lang + " *", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.before)) + "/" + std::to_string(int(c.how)));
        JobList list;
        size_t at = 0;
        if (c.before != held::nothing) {
            ASSERT_TRUE(list.add_file(pal, at, false));
        }
        // Writing gives the list its name and clears its mark. The row added after it in the next
        // step is what makes named_changed differ from named_saved.
        if (c.before == held::named_changed || c.before == held::named_saved) {
            ASSERT_TRUE(list.write_control_list(lang));
        }
        if (c.before == held::named_changed) {
            ASSERT_TRUE(list.add_file(small, at, false));
        }
        if (c.before == held::unnamed_rows) list.set_modified(true);
        switch (c.how) {
            case read::option:
                process_command_line(list, {"vireosp", "-ecl", de});
                break;
            case read::file_word:
                process_command_line(list, {"vireosp", de});
                break;
            case read::drop:
                list.add_dropped({de}, false);
                break;
        }
        EXPECT_EQ(list.files_failed, 0);
        EXPECT_EQ(list.size(), c.rows);
        EXPECT_EQ(list.window_title(), c.title);
        // Two rows mean that nothing was held before, so there is no earlier name to protect and
        // the exit question is not tried.
        if (c.rows == 2) continue;
        // The exit asks about the list under its own name; Yes writes every row there (or asks
        // for a name), and the file read stays as it was.
        const std::string name = c.before == held::unnamed_rows ? "noname" : lang;
        const std::string target = c.before == held::unnamed_rows ? media->file("new.ecl") : lang;
        prompts->AnswerMsgBox(win::vbYes);
        // The answers are used in the order of the boxes: first the question, then the dialog for
        // a name, which appears only for a list without one.
        if (c.before == held::unnamed_rows) prompts->AnswerSave(target);
        // Taken before the question, so this is the index of its text among all the boxes shown so
        // far.
        const size_t asked = shown().size();
        EXPECT_TRUE(list.save_question(true));
        ASSERT_GT(shown().size(), asked);
        EXPECT_EQ(shown()[asked], "Save changes to '" + name + "' ?");
        EXPECT_EQ(prompts->PendingAnswers(), 0u);
        EXPECT_FALSE(list.modified());
        EXPECT_NE(test::read_all(target).find("\njobs " + std::to_string(c.rows) + "\n"),
                  std::string::npos);
        EXPECT_EQ(test::read_all(de), de_text);
    }
    // A list of no jobs read into held rows changes nothing.
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(pal, at, false));
    ASSERT_TRUE(list.write_control_list(lang));
    const std::string none = media->file("none.ecl");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line reads it.
    std::ofstream(none) << "Vireo Studio control list 1\njobs 0\n";
    ASSERT_TRUE(list.read_control_list(none));
    EXPECT_EQ(list.window_title(), "Vireo Studio -- " + lang);
}

TEST_F(Movies, ControlListRoundTripsATwoClipJob) {
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(pal, at, false));
    sources::job& j = list.at(0);
    // There is no delete here: once appended, the clip belongs to the job's chain, and `second` is
    // later used only to compare.
    auto* second = new sources::clip;
    sources::clip_copy(second, j.first_clip);
    // Frames 2 to 7 add 5 to the 10 of the first clip, which gives the 15 set as the total below.
    second->in_point = 2, second->out_point = 7;
    second->chapter_count = 2;
    second->chapters[1].frame = 5;
    // Spaces in names and paths and percent signs in the title are what a line-based text file
    // could split or misread, so each must come back unchanged.
    std::strcpy(second->chapters[1].name, "two words");
    second->audio_path = "/music with space.wav";
    sources::job_append_clip(&j, second);
    j.clip_count = 2;
    j.total_frames = 15;
    j.title = "a title % with 100%";
    j.settings.chapter_count = 1;
    j.settings.chapter_frames[0] = {3, 9};
    const std::string path = media->file("two.ecl");
    ASSERT_TRUE(list.write_control_list(path));
    EXPECT_EQ(list.window_title(), "Vireo Studio -- " + path);
    JobList back;
    ASSERT_TRUE(back.read_control_list(path));
    ASSERT_EQ(back.size(), 1u);
    const sources::job& b = back.at(0);
    EXPECT_EQ(b.title, j.title);
    EXPECT_EQ(b.clip_count, 2);
    EXPECT_EQ(b.total_frames, 15);
    EXPECT_EQ(list_row_texts(b), list_row_texts(j));
    ASSERT_NE(b.last_clip, nullptr);
    EXPECT_EQ(b.last_clip->in_point, 2);
    EXPECT_EQ(b.last_clip->audio_path, second->audio_path);
    EXPECT_STREQ(b.last_clip->chapters[1].name, "two words");
    EXPECT_EQ(b.settings.chapter_frames[0].second, 9u);
    EXPECT_EQ(b.settings.flags, j.settings.flags);
    EXPECT_EQ(std::memcmp(b.settings.qmat_value, j.settings.qmat_value, 128), 0);
    EXPECT_EQ(b.output_file, j.output_file);
    // Read again, the list appends.
    ASSERT_TRUE(back.read_control_list(path));
    EXPECT_EQ(back.size(), 2u);
}

TEST_F(Movies, BrokenControlListsAreRefusedAndLeaveTheList) {
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(pal, at, false));
    const std::string good = media->file("good.ecl");
    ASSERT_TRUE(list.write_control_list(good));
    const std::string text = test::read_all(good);
    std::vector<std::string> broken;
    // Cuts the file every 97 bytes, starting with an empty one. The bound leaves out the whole
    // text and the text that lacks only its last character.
    for (size_t cut = 0; cut + 1 < text.size(); cut += 97) broken.push_back(text.substr(0, cut));
    broken.push_back("something else\n");
    std::string big_count = text;
    // Each replacement relies on finding its text: std::string::replace throws when the position
    // is npos, so a change of the file's wording fails the test instead of leaving the list
    // intact.
    big_count.replace(big_count.find("chapters 0"), 10, "chapters 129");
    broken.push_back(big_count);
    std::string huge = text;
    // The count does not fit in 32 bits, so a reader that narrowed it would see some other number
    // of jobs.
    huge.replace(huge.find("jobs 1"), 6, "jobs 99999999999");
    broken.push_back(huge);
    std::string bad_hex = text;
    // "settings " is 9 characters long, so offset 12 is the fourth character of the value, well
    // inside the hex digits.
    bad_hex[bad_hex.find("settings ") + 12] = 'z';
    broken.push_back(bad_hex);
    std::string long_title = text;
    long_title.replace(long_title.find("title "), 6, "title " + std::string(200, 'x'));
    broken.push_back(long_title);
    const std::string path = media->file("broken.ecl");
    JobList target;
    at = 0;
    ASSERT_TRUE(target.add_file(pal, at, false));
    for (const std::string& b : broken) {
        sources::test::write_file(path, sources::test::Bytes(b.begin(), b.end()));
        prompts->AnswerMsgBox(win::vbOK);
        // Each broken file meets the same list of one row. The size must stay 1 wherever the
        // damage lies, so no job may be added before the file has proved whole.
        EXPECT_FALSE(target.read_control_list(path));
        EXPECT_EQ(target.size(), 1u);
    }
    const std::vector<std::string> texts = shown();
    // The empty file fails at its first line and is called no ECL; the last one has a good first
    // line and is damaged further down, which gets the other message.
    EXPECT_EQ(texts[0], path + " is not a ECL for Vireo Studio.");
    EXPECT_EQ(texts.back(),
              "Can't open ecl file.\ncannot open " + path + ": its jobs are not whole");
}

// A Yes whose save fails stops the command that asked, as Cancel does: the list keeps its rows,
// its name and its mark, and the box names the file and the reason. Named lists and those saved
// under a name chosen in the dialog, with and without the exit question's Cancel.
TEST_F(Movies, AFailedSaveStopsTheCommandAndKeepsTheList) {
    struct row {
        const char* what;
        std::string path;  // where the list is written
        bool named;        // the list's own name, or one chosen in the save dialog
        const char* reason;
        bool needs_user = false;  // a refusal that the superuser does not meet
    };
    std::filesystem::create_directory(box.file("gone"));
    sources::test::write_file(box.file("afile"), {'x'});
    sources::test::write_file(box.file("prot.ecl"), {'x'});
    std::filesystem::permissions(box.file("prot.ecl"), std::filesystem::perms(0444));
    const row rows[] = {
        {"a folder gone", box.file("gone/list.ecl"), true, "No such file or directory"},
        {"a folder that is a file", box.file("afile/list.ecl"), false, "Not a directory"},
        {"a name that does not fit", box.file(std::string(252, 'n') + ".ecl"), false,
         "File name too long"},
        {"a read-only list", box.file("prot.ecl"), true, "Permission denied", true},
        // Refused at once: the window never waits on a pipe.
        {"a FIFO no program reads", box.file("pipe.ecl"), false, "no program reads this pipe"},
    };
    ASSERT_EQ(::mkfifo(box.file("pipe.ecl").c_str(), 0600), 0);
    // Removed only after its path has been taken, so the save meets a parent folder that no longer
    // exists.
    std::filesystem::remove(box.file("gone"));
    for (const row& r : rows) {
        // The superuser reads and writes a file whatever its mode; the other rows' refusals
        // hold for every user.
        if (r.needs_user && ::geteuid() == 0) continue;
        for (const bool with_cancel : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (with_cancel ? ", exit question" : ""));
            JobList list;
            for (size_t at = 0; at < 2;) ASSERT_TRUE(list.add_file(pal, at, false));
            if (r.named) list.set_file_name(r.path);
            list.set_modified(true);
            const std::string name = list.file_name();
            // Answers for up to three boxes: Yes to the question, the path for an unnamed list,
            // and OK to the failure. None may be left over, which shows that each box did appear.
            prompts->AnswerMsgBox(win::vbYes);
            if (!r.named) prompts->AnswerSave(r.path);
            prompts->AnswerMsgBox(win::vbOK);
            EXPECT_FALSE(list.save_question(with_cancel));
            EXPECT_EQ(prompts->PendingAnswers(), 0u);
            EXPECT_EQ(list.size(), 2u);
            EXPECT_TRUE(list.modified());
            // A name chosen in the dialog is not taken over when its save fails.
            EXPECT_EQ(list.file_name(), name);
            // Hides the fixture's `box` for the rest of this block; sandbox paths must be built
            // before it.
            const win::testing::Prompt box = prompts->Shown().back();
            const std::string said = std::string(" ") + r.path + ": " + r.reason;
            EXPECT_EQ(box.text.rfind("Can't save ecl file.\ncannot ", 0), 0u) << box.text;
            EXPECT_TRUE(box.text.ends_with(said)) << box.text;
            // The bits 0x70 of a box's style select its icon; the others, such as the buttons, are
            // not compared.
            EXPECT_EQ(box.style & 0x70, win::vbExclamation);
        }
    }
    EXPECT_EQ(test::read_all(box.file("afile")), "x");
}

// A list takes every name the system allows (the new file beside it has a short name of its own
// and leaves nothing behind), and a list opened through a link is saved to the file the link
// leads to, which the link goes on naming.
TEST_F(Movies, ListsAreSavedUnderEveryNameTheSystemAllowsAndThroughLinks) {
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(pal, at, false));
    std::filesystem::create_directory(box.file("long"));
    // Lengths of the whole name, the extension included. At 255 not one more byte fits, so a
    // temporary name made by adding to the list's own would be refused.
    for (size_t length : {241u, 242u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string path = box.file("long/" + std::string(length - 4, 'n') + ".ecl");
        ASSERT_TRUE(list.write_control_list(path));
        JobList back;
        ASSERT_TRUE(back.read_control_list(path));
        EXPECT_EQ(back.size(), 1u);
        std::filesystem::remove(path);
        // The list itself was just removed, so anything still here would be a leftover of the
        // save.
        EXPECT_TRUE(std::filesystem::is_empty(box.file("long")));
    }

    std::filesystem::create_directory(box.file("real"));
    ASSERT_TRUE(list.write_control_list(box.file("real/jobs.ecl")));
    // The target is relative and is resolved from the link's folder, not from the working
    // directory.
    std::filesystem::create_symlink("real/jobs.ecl", box.file("link.ecl"));
    JobList linked;
    ASSERT_TRUE(linked.read_control_list(box.file("link.ecl")));
    at = linked.size();
    ASSERT_TRUE(linked.add_file(ntsc, at, false));
    ASSERT_TRUE(linked.write_control_list(linked.file_name()));
    // A rename onto the link's own path would have put a regular file in its place and left the
    // two-job list out of "real".
    EXPECT_TRUE(std::filesystem::is_symlink(box.file("link.ecl")));
    EXPECT_NE(test::read_all(box.file("real/jobs.ecl")).find("\njobs 2\n"), std::string::npos);
    EXPECT_EQ(linked.file_name(), box.file("link.ecl"));
    std::vector<std::string> in_real;
    for (auto& f : std::filesystem::directory_iterator(box.file("real")))
        in_real.push_back(f.path().filename().string());
    EXPECT_EQ(in_real, std::vector<std::string>{"jobs.ecl"});
}

// A list that cannot be opened is named in the box with the reason.
TEST_F(Movies, ControlListsThatCannotBeOpenedSayWhichAndWhy) {
    std::filesystem::create_directory(box.file("folder.ecl"));
    // Opening a FIFO for reading waits until a program writes to it, so the reader must find out
    // what kind of file it is without waiting.
    ASSERT_EQ(::mkfifo(box.file("fifo.ecl").c_str(), 0600), 0);
    const std::string head = "Vireo Studio control list 1\n";
    // A correct first line with nothing behind it: the file counts as a control list, but an
    // incomplete one.
    sources::test::write_file(box.file("cut.ecl"), sources::test::Bytes(head.begin(), head.end()));
    sources::test::write_file(box.file("locked.ecl"),
                              sources::test::Bytes(head.begin(), head.end()));
    std::filesystem::permissions(box.file("locked.ecl"), std::filesystem::perms::none);
    const struct {
        const char* name;
        const char* why;
        bool needs_user;
    } rows[] = {
        {"missing.ecl", "No such file or directory", false},
        {"folder.ecl", "it is a folder", false},
        {"fifo.ecl", "it is not a regular file", false},
        {"cut.ecl", "its jobs are not whole", false},
        {"locked.ecl", "Permission denied", true},
    };
    for (const auto& r : rows) {
        // The superuser reads and writes a file whatever its mode; the other rows' refusals
        // hold for every user.
        if (r.needs_user && ::geteuid() == 0) continue;
        SCOPED_TRACE(r.name);
        JobList list;
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_FALSE(list.read_control_list(box.file(r.name)));
        EXPECT_EQ(list.size(), 0u);
        EXPECT_EQ(shown().back(),
                  "Can't open ecl file.\ncannot open " + box.file(r.name) + ": " + r.why);
    }
}

// A file name in a message shows each byte that is no UTF-8, and each control character, as
// U+FFFD, on the terminal as in the box; the file itself is still read and written under its
// own bytes.
TEST_F(Movies, MessagesShowFileNamesInTheirDisplayForm) {
    // 0xff can never occur in UTF-8, and 0x1b followed by "[31m" would switch a terminal's colour.
    // Each of the two bytes becomes one U+FFFD, and the printable rest stays.
    const std::string raw = "bad_\xff\x1b[31m", display = "bad_\uFFFD\uFFFD[31m";
    const std::string folder = media->path().string() + "/";
    JobList list;
    size_t at = 0;
    ASSERT_TRUE(list.add_file(pal, at, false));
    ASSERT_TRUE(list.write_control_list(folder + raw + ".ecl"));
    list.set_modified(true);
    // No returns true, so the command goes on, and the list is not written again.
    prompts->AnswerMsgBox(win::vbNo);
    EXPECT_TRUE(list.save_question(false));
    sources::test::write_file(folder + raw + ".txt.ecl", {'x', '\n'});
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(list.read_control_list(folder + raw + ".txt.ecl"));
    EXPECT_FALSE(list.add_file(folder + raw + ".avi", at, false));
    JobList back;
    // The saved list opens under the raw bytes. If the display form had been used for the file,
    // this path would not exist.
    EXPECT_TRUE(back.read_control_list(folder + raw + ".ecl"));
    EXPECT_EQ(back.size(), 1u);
    const std::vector<std::string> texts = shown();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Save changes to '" + folder + display + ".ecl' ?");
    EXPECT_EQ(texts[1], folder + display + ".txt.ecl is not a ECL for Vireo Studio.");
    EXPECT_EQ(texts[2].rfind("CreateFile(\"" + folder + display + ".avi\") : ", 0), 0u) << texts[2];
}

}  // namespace
}  // namespace vireosp

namespace vireosp {
namespace {

TEST_F(Movies, CopyMoveAndTitleRules) {
    JobList list;
    size_t at = 0;
    for (const std::string& f : {pal, ntsc, small}) ASSERT_TRUE(list.add_file(f, at, false));
    list.set_modified(false);
    EXPECT_EQ(list.window_title(), "Vireo Studio -- noname");
    EXPECT_FALSE(list.save_enabled());
    // The copy goes directly below its original, so the rows are pal, ntsc, ntsc, small.
    list.copy_row(1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(1).title, "ntsc.avi");
    EXPECT_EQ(list.at(2).title, "ntsc.avi");
    EXPECT_NE(list.at(1).first_clip, list.at(2).first_clip);  // the copy has clips of its own
    EXPECT_TRUE(list.modified());
    EXPECT_TRUE(list.save_as_enabled());
    EXPECT_FALSE(list.save_enabled());  // unnamed: Save stays as it was
    // Row 0 moves to place 1, and the row that was there moves up.
    list.move(0, 1);
    EXPECT_EQ(list.at(0).title, "ntsc.avi");
    EXPECT_EQ(list.at(1).title, "pal.avi");
    ASSERT_TRUE(list.write_control_list(media->file("rules.ecl")));
    EXPECT_EQ(list.window_title(), "Vireo Studio -- " + media->file("rules.ecl"));
    list.remove(3);
    list.set_modified(true);
    // Save needs both a name and a change: the unnamed list above was changed but had no name.
    EXPECT_TRUE(list.save_enabled());
    EXPECT_EQ(list.window_title(), "Vireo Studio -- " + media->file("rules.ecl") + " *");
    // Without a name, Save is off again, and Save as goes off with it.
    list.set_unnamed();
    EXPECT_FALSE(list.save_enabled());
    EXPECT_FALSE(list.save_as_enabled());
}

}  // namespace
}  // namespace vireosp
