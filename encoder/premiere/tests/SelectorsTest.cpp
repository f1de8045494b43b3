/*
 * Sends selectors to the plug-in's entry and checks the answers, the records filled in and the
 * settings block the host ends up holding. The PluginLibrary tests load the built library from
 * PLUGIN_PATH, which lets them check its exported symbols, while the fixture's tests call the
 * entry linked into the test program and can therefore look at the plug-in's state. Settings tests
 * replace the modal runner, so dialogs are answered by code. The last two tests use no host and
 * call the timecode counter and the rate lookup directly.
 */
#include <dlfcn.h>

#include <QDialog>
#include <QLineEdit>

#include <cstring>
#include <vector>

#include "Support.h"
#include "vireosp/model/Timecode.h"

namespace {

using plugin_test::PluginFixture;
using vireo_premiere::settings_record;

// Works without the fixture, so it creates the application itself before loading the library and
// sends its own startup and shutdown.
TEST(PluginLibrary, ExportsItsEntriesAndAnswersTheEnumerations) {
    plugin_test::app();
    premiere::TestHost host(PLUGIN_PATH);
    ASSERT_TRUE(host.loaded()) << host.error();
    EXPECT_NE(host.symbol("vireo_premiere_pipl"), nullptr);
    EXPECT_NE(host.symbol("vireo_premiere_uninstall"), nullptr);
    // The core's callbacks and internals stay inside.
    for (const char* hidden : {"app_video_frame_get", "fexp_get_buffer", "vireo_create"})
        EXPECT_EQ(host.symbol(hidden), nullptr) << hidden;

    zp_compiler_info info{};
    EXPECT_EQ(host.call(zp_sel_startup, reinterpret_cast<intptr_t>(&info)), 0);
    EXPECT_EQ(info.file_type, 0x4D504732u);
    EXPECT_EQ(info.subtype, ZP_FOURCC('V', 'I', 'R', '2'));
    EXPECT_STREQ(info.format_name, "Framewright MPEG-2/1");
    EXPECT_EQ(info.interface_version, 2);
    // One sum covers three flags: if each is 0 or 1, a total of 3 means that all of them are set.
    EXPECT_EQ(info.can_video + info.can_audio + info.can_compile, 3);

    zp_video_format video;
    EXPECT_EQ(host.call(zp_sel_video_format, reinterpret_cast<intptr_t>(&video), 0), 0);
    EXPECT_EQ(video.subtype, 0x4D504732u);
    EXPECT_STREQ(video.name, "MPEG-2 MP@ML");
    EXPECT_EQ(video.max_width, 720);
    EXPECT_EQ(video.max_height, 576);
    EXPECT_EQ(video.rate_max, 15);
    EXPECT_EQ(video.quality_default, -1);

    // Counted before the call so that the difference shows exactly one new block from the host's
    // allocator, the one behind audio.rates.
    const int before = host.live_blocks();
    zp_audio_format audio;
    EXPECT_EQ(host.call(zp_sel_audio_format, reinterpret_cast<intptr_t>(&audio), 0), 0);
    EXPECT_EQ(audio.subtype, 0x4D504731u);
    EXPECT_STREQ(audio.name, "MPEG-1 Audio");
    EXPECT_EQ(host.live_blocks(), before + 1);  // the host's, from its allocator
    ASSERT_NE(audio.rates, nullptr);
    const int32_t rates[3] = {48000, 44100, 32000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.rates[i].flags, 12);
        EXPECT_EQ(audio.rates[i].rate, rates[i]);
    }
    host.call(zp_sel_shutdown);
}

TEST_F(PluginFixture, FurtherIndexesAndOtherSelectors) {
    for (int32_t selector : {zp_sel_video_format, zp_sel_audio_format}) {
        // The buffer is as long as both records together, so it is large enough for whichever one
        // the selector takes. The 0xab filling makes a stray write visible, including one that
        // merely clears fields.
        std::vector<uint8_t> record(sizeof(zp_video_format) + sizeof(zp_audio_format), 0xab);
        const std::vector<uint8_t> untouched = record;
        // Index 1 lies past the single format offered. The answer 1 ends the enumeration, and the
        // record must come back untouched.
        EXPECT_EQ(host->call(selector, reinterpret_cast<intptr_t>(record.data()), 1), 1);
        EXPECT_EQ(record, untouched) << selector;
    }
    // Selectors the plug-in has no work for, including the made-up 99 and -1, are answered with 0
    // even when both parameters are 0.
    for (int32_t selector : {4, 6, 7, 9, 10, 11, 12, 99, -1})
        EXPECT_EQ(host->call(selector, 0, 0), 0) << selector;
}

TEST(PluginLibrary, PropertyListBytes) {
    plugin_test::app();
    premiere::TestHost host(PLUGIN_PATH);
    ASSERT_TRUE(host.loaded()) << host.error();
    auto pipl =
        reinterpret_cast<int32_t (*)(uint8_t*, int32_t)>(host.symbol("vireo_premiere_pipl"));
    ASSERT_NE(pipl, nullptr);
    static const char expected[] =
        "\x01\x00"
        "\x00\x00\x00\x00"
        "\x06\x00\x00\x00"
        "MIB8"
        "dnik"
        "\x00\x00\x00\x00"
        "\x04\x00\x00\x00"
        "MPMC"
        "MIB8"
        "eman"
        "\x00\x00\x00\x00"
        "\x18\x00\x00\x00"
        "\x13"
        "Vireo Studio MPEG-2"
        "\x00\x00\x00\x00"
        "MIB8"
        "ANMe"
        "\x00\x00\x00\x00"
        "\x10\x00\x00\x00"
        "\x0c"
        "Vireo Studio"
        "\x00\x00\x00"
        "MIB8"
        "RVPe"
        "\x00\x00\x00\x00"
        "\x04\x00\x00\x00"
        "\x02\x00\x01\x00"
        "MIB8"
        "RVSe"
        "\x00\x00\x00\x00"
        "\x04\x00\x00\x00"
        "\x01\x00\x00\x00"
        "MIB8"
        "REVe"
        "\x00\x00\x00\x00"
        "\x04\x00\x00\x00"
        "\x00\x00\x30\x00";
    // The length comes from sizeof because the data contains zero bytes, at which strlen would
    // stop. The 1 taken off is the terminator the compiler adds to a string literal.
    const std::vector<uint8_t> want(expected, expected + sizeof expected - 1);
    // Called twice: with no buffer it returns the size needed, and then it fills a buffer of that
    // size. Comparing the vectors checks the returned length along with the bytes.
    const int32_t n = pipl(nullptr, 0);
    std::vector<uint8_t> got(static_cast<size_t>(n), 0);
    pipl(got.data(), n);
    EXPECT_EQ(got, want);
}

// The runner answers -1 as a cancelled dialog would, yet a host that had no block must be left
// with a complete one of defaults.
TEST_F(PluginFixture, NullSettingsGetDefaultsEvenOnCancel) {
    win::SetModalRunner([](QDialog&) { return -1; });
    EXPECT_EQ(host->settings_dialog(), 0);
    ASSERT_NE(host->stored_block(), nullptr);
    EXPECT_EQ(host->stored_bytes(), 204720);
    const settings_record& s = record();
    EXPECT_EQ(s.stamp, 0x00020014u);
    EXPECT_EQ(s.mode, 1u);
    EXPECT_EQ(s.cbr_rate, 6000);
    // The shift binds tighter than &, so these lines pick out bit fields: N in bits 8 to 11, M in
    // bits 15 and 16, and bit 19 as a flag. The values expected here together make 0x98f01.
    EXPECT_EQ(s.options >> 8 & 15, 15u);  // N
    EXPECT_EQ(s.options >> 15 & 3, 3u);   // M
    EXPECT_EQ(s.options & 0xff, 1u);
    EXPECT_TRUE(s.options & 1u << 19);
    EXPECT_EQ(s.start_timecode, 0x01000000u);
    EXPECT_EQ(s.timecode_rate, 2);
    EXPECT_EQ(s.aspect_ratio, 2);
    EXPECT_EQ(s.audio_rate_index, 7);
    EXPECT_EQ(s.audio_mode, 2);
    EXPECT_EQ(s.audio_crc, 1);
    EXPECT_EQ(s.vinfo_output, 1);
    EXPECT_EQ(s.intra_matrix[0], 8);
    EXPECT_EQ(s.nonintra_matrix[63], 33);
}

TEST_F(PluginFixture, BadBlocksAreReplacedByDefaults) {
    // Each block fails for one reason. The first has the right length but a zero stamp. The second
    // begins with 14 00 02 00, which is the valid stamp 0x00020014 in little-endian order, so its
    // length alone condemns it.
    const struct {
        const char* what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"bad stamp", std::vector<uint8_t>(204720, 0)},
        {"short block", std::vector<uint8_t>{0x14, 0x00, 0x02, 0x00, 1, 2, 3, 4}},
    };
    // The dialog is cancelled in both cases, so the defaults found afterwards come from the
    // replacement of the bad block and not from accepting the dialog.
    win::SetModalRunner([](QDialog&) { return -1; });
    for (const auto& c : cases) {
        host->store(c.block);
        prompts->AnswerMsgBox(win::vbOK);
        host->settings_dialog();
        ASSERT_EQ(host->stored_bytes(), 204720) << c.what;
        EXPECT_EQ(record().stamp, 0x00020014u) << c.what;
        EXPECT_EQ(record().cbr_rate, 6000) << c.what;
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().back(), "Received invalid parameter info. Using default.");
    }
}

TEST_F(PluginFixture, CancelKeepsTheBlockAndASecondRequestIsIgnored) {
    store([](settings_record& s) {
        s.cbr_rate = 4321;
        s.pulldown_count = 100000;  // a foreign block's count: clamped in the working copy
    });
    // A copy of the bytes, not a pointer, since the comparison is about whether the host's block
    // was changed in the meantime.
    const std::vector<uint8_t> before(static_cast<uint8_t*>(host->stored_block()),
                                      static_cast<uint8_t*>(host->stored_block()) + 204720);
    int dialogs = 0;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        if (auto* cbr = d.findChild<QLineEdit*>("1041")) {
            cbr->setText("9999");
            // QLineEdit does not send textEdited when setText changes the text from code, so the
            // signal is sent by hand to look like typing.
            emit cbr->textEdited("9999");
        }
        // If this nested request opened a dialog, the runner would be entered again and the count
        // would go past 1.
        host->settings_dialog();  // while open: ignored
        d.reject();
        return d.result();
    });
    host->settings_dialog();
    EXPECT_EQ(dialogs, 1);
    const std::vector<uint8_t> after(static_cast<uint8_t*>(host->stored_block()),
                                     static_cast<uint8_t*>(host->stored_block()) + 204720);
    EXPECT_TRUE(before == after);
    // The cancelled 9999 must not reach the working copy. The clamp of 100000 to 8192 does show
    // there, while the host's block keeps its original count, as the byte comparison proves.
    EXPECT_EQ(vireo_premiere::state().working->cbr_rate, 4321);
    EXPECT_EQ(vireo_premiere::state().working->pulldown_count, 8192);
}

TEST(PluginTimecode, CounterAtTheHighRates) {
    const struct {
        int32_t code;
        uint32_t start;
        bool drop;
        uint32_t after_one;
    } cases[] = {
        {6, VIREO_KEY(1, 0, 0, 49), false, VIREO_KEY(1, 0, 1, 0)},
        {8, VIREO_KEY(1, 0, 0, 59), false, VIREO_KEY(1, 0, 1, 0)},
        // 59.94 with drop frame skips four numbers at each minute but the tenth.
        {7, VIREO_KEY(1, 0, 59, 59), true, VIREO_KEY(1, 1, 0, 4)},
        {7, VIREO_KEY(1, 9, 59, 59), true, VIREO_KEY(1, 10, 0, 0)},
        {7, VIREO_KEY(1, 0, 59, 59), false, VIREO_KEY(1, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        vireosp::timecode_counter t;
        t.start(c.code, c.start, c.drop);
        // next() hands out the current number and then steps, so the first call returns the start
        // itself and value() afterwards shows the number that follows.
        EXPECT_EQ(t.next(), c.start);
        EXPECT_EQ(t.value(), c.after_one) << c.code;
    }
}

// Rates are told apart by their fraction: 24000/1001 is code 1 and 24/1 is code 2. A rate outside
// the table, such as 15, gives 0, and so does a zero divisor.
TEST(PluginRates, FrameRateCodes) {
    const struct {
        int32_t num, div, code;
    } cases[] = {{24000, 1001, 1}, {24, 1, 2},       {25, 1, 3}, {30000, 1001, 4}, {30, 1, 5},
                 {50, 1, 6},       {60000, 1001, 7}, {60, 1, 8}, {15, 1, 0},       {30, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(vireo_premiere::frame_rate_code(c.num, c.div), c.code) << c.num << "/" << c.div;
}

}  // namespace
