/*
 * Checks sequence, GOP and picture headers byte by byte, and the VBV delay that picture headers
 * carry. Each writer takes a word buffer and a start bit and returns the end bit; bytesOf then
 * puts the words into stream order for comparison. Parameters are set before setUp(), while later
 * changes go straight into core().params.
 */
#include "ControlFixture.h"
#include "vireo/control/headers.h"

namespace vireo::test {
namespace {

// The first stream byte is the top byte of a word, whatever the machine's byte order: byte 5 is
// words[1] >> 16. Bits beyond the last whole byte are dropped.
std::vector<uint8_t> bytesOf(const uint32_t* words, uint32_t bits) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < bits / 8; ++i)
        out.push_back(words[i / 4] >> (24 - 8 * (i % 4)) & 0xFF);
    return out;
}

const uint16_t kIntra[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                             19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                             22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                             26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

class Headers : public ControlTest {
protected:
    uint32_t words[512];
    void SetUp() override {
        ControlTest::SetUp();
        // Starting from all ones exposes a writer that leaves zero bits or padding as it found
        // them.
        std::fill(std::begin(words), std::end(words), 0xFFFFFFFFu);
    }
};

TEST_F(Headers, SequenceHeaderWithDefaultMatricesAndItsExtension) {
    params->ve_exec_mode = VE_EXEC_MODE_CBR;
    params->ve_CBR_brate_avg_idx = 15000;  // 6 Mbit/s
    params->ve_aspect_ratio = 2;
    params->ve_frame_rate_idx = 4;
    params->ve_display_ext = 0;
    setUp();
    core().params.ve_VBV_buffer_size_idx = 112;
    uint16_t flat[64];
    std::fill(std::begin(flat), std::end(flat), 16);
    const uint32_t end = write_sequence_header(words, 0, kIntra, flat);
    EXPECT_EQ(end, 192u);
    // 720 x 480, 4:3, 29.97, 15000 x 400 bit/s, marker, VBV 112, no matrices.
    const std::vector<uint8_t> want = {0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0, 0x24,
                                       0x0E, 0xA6, 0x23, 0x80, 0x00, 0x00, 0x01, 0xB5,
                                       0x14, 0x82, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytesOf(words, end), want);
    // The word after the end must be cleared too, since it started as all ones.
    EXPECT_EQ(words[end / 32], 0u);
}

// The picture's own size, the lowest level that holds the stream, and for MPEG-1 the pel
// aspect of the display aspect at that size.
TEST_F(Headers, SizeLevelAndAspectFollowThePicture) {
    struct Case {
        int w, h, rate_idx, mpeg1, bits, aspect;
        int want_aspect, want_level;
    } cases[] = {
        {720, 480, 4, 0, 6000000, 2, 2, 0x48},  {720, 576, 3, 0, 15000000, 2, 2, 0x48},
        {720, 576, 3, 0, 20000000, 2, 2, 0x46}, {720, 576, 5, 0, 6000000, 3, 3, 0x46},
        {768, 576, 3, 0, 6000000, 2, 2, 0x46},  {720, 480, 8, 0, 6000000, 2, 2, 0x46},
        {720, 576, 3, 0, 70000000, 2, 2, 0x44}, {352, 240, 4, 0, 2000000, 4, 4, 0x48},
        {352, 288, 3, 1, 1150000, 2, 8, -1},    {352, 240, 4, 1, 1150000, 2, 12, -1},
        {352, 288, 3, 1, 1150000, 3, 3, -1},    {352, 240, 1, 1, 1150000, 3, 6, -1},
        {352, 288, 3, 1, 1150000, 1, 1, -1},    {320, 240, 4, 1, 1150000, 2, 1, -1},
        {704, 576, 3, 1, 3000000, 2, 8, -1},    {352, 240, 4, 1, 1150000, 12, 12, -1},
        {352, 288, 3, 1, 1150000, 8, 8, -1},    {352, 288, 3, 1, 1150000, 14, 14, -1},
    };
    // MPEG-1 rows turn display aspects 2 and 3 into a pel aspect: 352 x 288 at 4:3 gives (352 * 3)
    // / (288 * 4) = 0.917, which is code 8. The other aspect codes in the table pass through. In
    // the MPEG-2 rows 15 Mbit/s still fits level 0x48, while 20 Mbit/s, 50 frames a second or a
    // width of 768 need 0x46.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " rate " << c.rate_idx << " mpeg1 "
                                        << c.mpeg1 << " " << c.bits << " aspect " << c.aspect);
        params->ve_w = c.w, params->ve_h = c.h, params->ve_frame_rate_idx = c.rate_idx;
        params->ve_mpeg1 = c.mpeg1, params->ve_mpeg1_cpf = 0;
        params->ve_exec_mode = VE_EXEC_MODE_CBR;
        params->ve_CBR_brate_avg_idx = c.bits / 400;
        params->ve_aspect_ratio = c.aspect;
        params->ve_display_ext = 0;
        setUp();
        core().params.ve_VBV_buffer_size_idx = c.mpeg1 ? 20 : 112;
        uint16_t flat[64];
        std::fill(std::begin(flat), std::end(flat), 16);
        const std::vector<uint8_t> b =
            bytesOf(words, write_sequence_header(words, 0, kIntra, flat));
        EXPECT_EQ(b[4] << 4 | b[5] >> 4, c.w);
        EXPECT_EQ((b[5] & 15) << 8 | b[6], c.h);
        EXPECT_EQ(b[7] >> 4, c.want_aspect);
        if (c.mpeg1) {
            EXPECT_EQ(b.size(), 12u);  // no extension
        } else {
            // Stops the test before b[16] and b[17] could be read out of range. The level byte
            // straddles both: 0x14 0x82 gives 0x48.
            ASSERT_GE(b.size(), 18u);
            EXPECT_EQ((b[16] & 15) << 4 | b[17] >> 4, c.want_level);
        }
    }
}

TEST_F(Headers, OwnNonIntraMatrixIsAlwaysSent) {
    setUp();
    uint16_t custom[64];
    for (int i = 0; i < 64; ++i) custom[i] = static_cast<uint16_t>(16 + i % 3);
    // 96 bits of header, 512 of matrix and 96 of extension make 704, above the bound of 672.
    const uint32_t end = write_sequence_header(words, 0, kIntra, custom);
    // 64 more bytes of matrix, then the word-aligned extension.
    EXPECT_GT(end, 192u + 64 * 8 - 32);
    EXPECT_EQ(bytesOf(words, end)[11] & 1, 1);  // load_non_intra_quantiser_matrix
}

TEST_F(Headers, GopHeaderAndItsReservedBytes) {
    params->ve_gop_reserved_bytes = 1;
    setUp();
    // Drop flag 1, 1 h 2 min 3 s 4 frames and closed flag 1 pack, with a marker bit after the
    // minutes, into 84 28 62 40. Starting at bit 32 shows that the offset is kept.
    const uint32_t end = write_gop_header(words, 32, 1, 1, 2, 3, 4, 1);
    EXPECT_EQ(end, 32u + 64 + 960);
    const std::vector<uint8_t> b = bytesOf(words, end);
    const std::vector<uint8_t> head = {0x00, 0x00, 0x01, 0xB8, 0x84, 0x28, 0x62, 0x40};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 4, b.begin() + 12), head);
    for (size_t i = 12; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(b.size(), 12u + 120);
}

TEST_F(Headers, PictureHeaderFcodesByType) {
    params->ve_exec_mode = VE_EXEC_MODE_OPV;
    setUp();
    vireo_rc_start();
    picture_header_args a{};
    a.display_index = 5;
    a.gop_first = 3;
    a.type = 1;
    a.f_code[0] = a.f_code[1] = a.f_code[2] = a.f_code[3] = 3;
    a.top_field_first = 1;
    a.intra_dc_precision = 2;
    uint32_t end = write_picture_header(words, 0, a);
    EXPECT_EQ(end, 64u + 96);
    std::vector<uint8_t> b = bytesOf(words, end);
    // temporal_reference 2, I, vbv_delay 0xFFFF (not CBR).
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00, 0x00, 0x8F, 0xFF, 0xF8}));
    EXPECT_EQ(b[12], 0x8F);  // extension id 8, f_code[0][0] 15
    EXPECT_EQ(b[13], 0xFF);
    EXPECT_EQ(b[14], 0xFB);  // f_code[1][1] 15, intra_dc_precision 2, picture_structure 3
    // A P picture's forward_f_code field pushes the extension into the next word.
    a.type = 2;
    // This goes over the first header in the same words, so its old bits must be overwritten.
    end = write_picture_header(words, 0, a);
    EXPECT_EQ(end, 96u + 96);
    b = bytesOf(words, end);
    EXPECT_EQ(b[16], 0x83);
    EXPECT_EQ(b[17], 0x3F);
    EXPECT_EQ(b[18], 0xFB);
}

TEST_F(Headers, VbvDelayOnlyInCbrAndLimitedToSixteenBits) {
    params->ve_exec_mode = VE_EXEC_MODE_CBR;
    params->ve_CBR_brate_avg_idx = 15000;
    setUp();
    vireo_rc_start();
    const vireo_rate_control& R = rate();
    const double x = R.initial_fullness - 4;
    // The delay counts 90 kHz ticks: at 6,000,000 bit/s, 1000 bytes take 8000 * 90000 / 6000000 =
    // 120.
    EXPECT_EQ(vbv_delay(0, 0), static_cast<int>(std::nearbyint(x * 8 * 90000 / R.rate)));
    // A large first argument would make the delay negative, so it stops at 0; a large second one
    // stops at 65535, the same value the later checks expect for a fixed delay or outside CBR.
    EXPECT_EQ(vbv_delay(int64_t(10) * 1000 * 1000, 0), 0);
    EXPECT_EQ(vbv_delay(0, 100000), 65535);
    core().params.ve_fixed_vbv_delay = 1;
    EXPECT_EQ(vbv_delay(0, 0), 0xFFFF);
    // Cleared so that the last check depends on the mode alone.
    core().params.ve_fixed_vbv_delay = 0;
    core().params.ve_exec_mode = VE_EXEC_MODE_OPV;
    EXPECT_EQ(vbv_delay(0, 0), 0xFFFF);
}

}  // namespace
}  // namespace vireo::test
