/*
 * Runs whole encodings through the multiplexer and inspects the bytes that come out. runMux drives
 * the calls in the order an encoder would, from stream start through pictures and audio to the
 * final step, and returns the file along with the elementary streams it should contain. The tests
 * compare that file with a parser, a timing model and ffmpeg, then check the layout of each
 * format. The Super Video CD tests go on to patch the file on disk and read the addresses back.
 * Core parameters and the stream host are global, so each run sets them up again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <com/testing/TempDir.h>

#include "es_fixture.h"
#include "vireo/audio/audio.h"
#include "vireo/audio/l2.h"
#include "vireo/audio/testing/l2_support.h"
#include "vireo/audio/testing/stream_host.h"
#include "vireo/core.h"
#include "vireo/mux/mux.h"
#include "vireo/mux/testing/stream_check.h"

namespace vireo::test {
namespace {

constexpr int kSector = 2324;

// Holds the output beside what it ought to contain: file is what the writer received, while the
// two _es members are built independently of the multiplexer. The tick defaults are 90 kHz
// durations for 25 pictures a second (3600) and 1152 samples at 48 kHz (2160); runMux replaces
// both.
struct MuxRun {
    std::vector<uint8_t> file;
    std::vector<uint8_t> video_es;  // what we handed over
    std::vector<uint8_t> audio_es;
    ParsedStream parsed;
    double frame_ticks = 3600;
    double audio_ticks = 2160;
    std::string path;
};

// Starts from the library defaults and returns a copy, so a test can override single fields before
// passing it on. kind is one of the XE_EXEC_MODE values.
vireo_params baseParams(int kind) {
    vireo_params p;
    vireo_params_default(&p);
    p.xe_exec_mode = kind;
    p.xe_packet_size = 2048;
    p.xe_packets_per_pack = 1;
    p.ve_exec_mode = VE_EXEC_MODE_CBR;
    p.ve_CBR_brate_avg_idx = 15000;  // 6 Mbit/s
    p.ve_frame_rate_idx = 3;
    p.ve_seq_end_code = 1;
    p.ve_video_enable = 1;
    p.ae_exec_mode = AE_EXEC_MODE_MPG;
    p.ae_mpg_mode = AE_MPG_MODE_STEREO;
    p.ae_mpg_brate = 224;
    p.ae_mpg_crc = 1;
    p.ve_VBV_buffer_size_idx = 112;
    return p;
}

std::string tempPath(const std::string& name) {
    // One directory serves all tests of the program, created at the first call. Tests need
    // distinct names, or they overwrite each other's files.
    static com::testing::TempDir dir{"vireo_mux"};
    return dir.file(name);
}

// Runs one multiplexed encoding of the hand-built pictures with the real Layer II audio.
// With threaded set the audio thread codes the frames while the multiplexer writes.
MuxRun runMux(const vireo_params& p, const EsSpec& es, int audioRate, const std::string& name,
              bool threaded = false) {
    MuxRun run;
    streamHost().reset();
    streamHost().rate = audioRate;
    vireo_error_reset();
    core().params = p;
    // The output is collected in writers[0] of the stream host and read back from there after the
    // final step.
    core().mux_writer = writerHandle(0);
    char text[VIREO_ERRTEXT_MAX] = {};
    audio_encoding_init(text, nullptr);
    // The thread is started before the streams and stopped before the final step, so it is not
    // running during the drain.
    if (threaded) audio_thread_start(0);
    const auto pictures = buildEs(es);
    EXPECT_EQ(vireo_streams_start(text, 0), 0) << text;
    // Pictures come in coding order. Times are counted in fields, two per picture: display
    // position 3 is presented at field 6.
    for (const Picture& pic : pictures) {
        EXPECT_EQ(
            vireo_mux_picture(text, pic.unit.data(), static_cast<int>(pic.unit.size()),
                              2 * pic.display, 2 * pic.coding, 2, pic.type, pic.picture_start),
            0)
            << text;
        // Requests audio up to the end of this picture's display time, so both queues grow
        // together and the writer has something to interleave.
        EXPECT_EQ(audio_advance(threaded ? 0 : -1, text, 2 * (pic.display + 1)), 0) << text;
        run.video_es.insert(run.video_es.end(), pic.unit.begin(), pic.unit.end());
    }
    // The last picture coded need not be the last displayed, so audio is brought up to the full
    // length: 60 pictures end at field 120.
    EXPECT_EQ(audio_advance(threaded ? 0 : -1, text, 2 * es.frames), 0) << text;
    EXPECT_EQ(audio_finish(), 0);
    if (threaded) audio_thread_stop();
    // Comes after audio_finish, so the drain sees the complete audio.
    EXPECT_EQ(mux_step_final(text), 0) << text;
    // The sequence end code is not part of any picture handed over, but it does appear in the
    // video stream, so the expected copy gets it as well.
    if (p.ve_seq_end_code) run.video_es.insert(run.video_es.end(), {0, 0, 1, 0xB7});
    // The audio we expect: the same samples through the same coder.
    const int frames = static_cast<int>(audio_done_samples() / kL2FrameSamples);
    // Whole Layer II frames of two interleaved channels; the left sample of pair i sits at 2 * i,
    // the right one after it.
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * kL2FrameSamples * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i)
        for (int c = 0; c < 2; ++c)
            pcm[2 * i + c] = streamHost().sample(static_cast<int64_t>(i), c);
    // Video CD audio is expected in plain stereo even if the parameters ask for joint stereo.
    const int mode = p.xe_exec_mode == XE_EXEC_MODE_VCD          ? L2_STEREO
                     : p.ae_mpg_mode == AE_MPG_MODE_JOINT_STEREO ? L2_JOINT_STEREO
                                                                 : L2_STEREO;
    run.audio_es = codeSignal(
        {mode, p.ae_mpg_crc, l2_bitrate_index(p.ae_mpg_brate), l2_sampling_index(audioRate)}, pcm,
        2);
    run.file = streamHost().writers[0].data;
    run.parsed = parseStream(run.file);
    run.frame_ticks = 90000.0 / vireo_frame_rates[p.ve_frame_rate_idx];
    // A Layer II frame is 1152 samples: at 44.1 kHz it lasts about 2351.02 ticks of the 90 kHz
    // clock.
    run.audio_ticks = 1152 * 90000.0 / audioRate;
    run.path = tempPath(name);
    // The bytes also go to disk because ffmpeg and vireo_SVCD_phase2 work on a path.
    writeFile(run.path, run.file);
    return run;
}

// The elementary streams an independent demultiplexer copies out of the file.
void expectIndependentDemuxAgrees(const MuxRun& run) {
    const std::string v = run.path + ".video", a = run.path + ".audio";
    int status = 0;
    // Needs ffmpeg on the machine. Both streams are copied without recoding, so the results can be
    // compared byte for byte.
    const std::string log = runCommand(
        "ffmpeg -v error -nostdin -y -i {} -map 0:v -c copy -f rawvideo {} -map 0:a -c "
        "copy -f mp2 {}",
        {run.path, v, a}, &status);
    // A failed ASSERT leaves this helper but not the calling test, which carries on with its own
    // checks.
    ASSERT_EQ(status, 0) << log;
    const auto video = readFile(v), audio = readFile(a);
    EXPECT_EQ(video.size(), run.video_es.size());
    // Compared as a bool, so a mismatch prints the short message and not the contents of two long
    // vectors.
    EXPECT_TRUE(video == run.video_es) << "video differs";
    EXPECT_EQ(audio.size(), run.audio_es.size());
    EXPECT_TRUE(audio == run.audio_es) << "audio differs";
}

// videoBuffer is the most bytes of video the decoder model may hold at once; audio is held to 4096
// for every format.
void expectOnTime(const MuxRun& run, int64_t videoBuffer) {
    ASSERT_EQ(run.parsed.error, "");
    const TimingReport r = checkTiming(run.parsed, run.frame_ticks, run.audio_ticks);
    EXPECT_EQ(r.late, 0) << r.first_late;
    // Guards against passing on an almost empty stream, where nothing could be late.
    EXPECT_GT(r.units, 50);
    EXPECT_GT(r.worst_margin, 0);
    EXPECT_LE(r.peak_video, videoBuffer);
    EXPECT_LE(r.peak_audio, 4096);
}

TEST(ProgramStream, UnitsPacksHeaderUnitAndEndCode) {
    struct Case {
        int kind, packet, per_pack;
        bool mpeg2;
    };
    // Covers both program stream kinds: MPEG-2 with a pack in every unit, and MPEG-1 with a pack
    // in every second one.
    for (const Case c :
         {Case{XE_EXEC_MODE_PS, 2048, 1, true}, Case{XE_EXEC_MODE_MPEG1_SYSTEM, 2324, 2, false}}) {
        SCOPED_TRACE(c.kind);
        vireo_params p = baseParams(c.kind);
        p.xe_packet_size = c.packet;
        p.xe_packets_per_pack = c.per_pack;
        EsSpec es;
        es.mpeg2 = c.mpeg2;
        es.frames = 60;
        es.size_i = 60000, es.size_p = 35000, es.size_b = 22000;
        const MuxRun run = runMux(p, es, 48000, c.mpeg2 ? "ps.mpg" : "system.mpg");
        const auto& f = run.file;
        // Whole units, then the four bytes of the program end code.
        ASSERT_EQ(f.size() % c.packet, 4u);
        EXPECT_EQ(std::vector<uint8_t>(f.end() - 4, f.end()),
                  (std::vector<uint8_t>{0, 0, 1, 0xB9}));
        const size_t units = f.size() / c.packet;
        for (size_t u = 0; u < units; ++u) {
            // With two packets per pack, units 0, 2, 4 and so on open with a pack header and the
            // odd ones must not.
            const bool pack = u % c.per_pack == 0;
            const uint8_t* b = &f[u * c.packet];
            EXPECT_EQ(b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0xBA, pack) << "unit " << u;
        }
        // The header unit: pack, system header, padding, no stream data.
        const ParsedStream& s = run.parsed;
        ASSERT_EQ(s.system_headers.size(), 1u);
        // The system header directly follows the pack header, which takes 14 bytes in MPEG-2 and
        // 12 in MPEG-1.
        EXPECT_EQ(s.system_headers[0], c.mpeg2 ? 14u : 12u);
        ASSERT_FALSE(s.chunks.empty());
        // Unit 0 is the header unit, so stream data may begin at unit 1 at the earliest.
        EXPECT_GE(s.chunks[0].pos, static_cast<size_t>(c.packet));
        EXPECT_EQ(s.packs[0].mpeg2, c.mpeg2);
        EXPECT_EQ(s.end_codes.size(), 1u);
        // The first picture and the first audio frame are presented at the same instant.
        const Chunk* v = nullptr;
        const Chunk* a = nullptr;
        for (const Chunk& ch : s.chunks) {
            if (!v && ch.stream == 0xE0) v = &ch;
            if (!a && ch.stream == 0xC0) a = &ch;
        }
        ASSERT_TRUE(v && a && v->has_pts && a->has_pts);
        EXPECT_EQ(v->pts, a->pts);
        expectIndependentDemuxAgrees(run);
        // 229,376 is the VBV size of 112 from baseParams in steps of 2,048 bytes; one more packet
        // of 2,048 is allowed on top.
        expectOnTime(run, c.mpeg2 ? 229376 + 2048 : 1 << 20);
    }
}

TEST(ProgramStream, PacketsArriveBeforeDecodingInEveryRateMode) {
    // The bursts reach the mode's peak rate; the CBR field is left at a lower, stale value.
    struct Case {
        int mode;
        const char* name;
    };
    for (const Case c : {Case{VE_EXEC_MODE_CBR, "cbr"}, Case{VE_EXEC_MODE_OPV, "opv"},
                         Case{VE_EXEC_MODE_MULTIPASS_VBR, "vbr"}}) {
        SCOPED_TRACE(c.name);
        vireo_params p = baseParams(XE_EXEC_MODE_PS);
        p.ve_exec_mode = c.mode;
        EsSpec es;
        es.frames = 96;
        es.size_i = 50000, es.size_p = 25000, es.size_b = 12000;
        // Constant rate gets a field just above the stream's rate. The other modes get a CBR field
        // far too low, so packets would come late if mux_peak_video_rate took that field for them.
        if (c.mode == VE_EXEC_MODE_CBR) {
            p.ve_CBR_brate_avg_idx = 10000;  // 4 Mbit/s for a 3.6 Mbit/s stream
        } else {
            p.ve_CBR_brate_avg_idx = 5000;                            // stale 2 Mbit/s
            p.ve_OPV_brate_max_idx = p.ve_VBR_brate_max_idx = 22500;  // 9 Mbit/s peak
            es.burst_every = 2;
            es.burst_factor = 2.2;
        }
        const MuxRun run = runMux(p, es, 44100, std::string(c.name) + ".mpg");
        expectOnTime(run, 229376 + 2048);
        expectIndependentDemuxAgrees(run);
    }
}

TEST(ProgramStream, AudioThreadFeedsTheMultiplexerWhileItWrites) {
    vireo_params p = baseParams(XE_EXEC_MODE_PS);
    // The expected audio in runMux follows this setting, so joint stereo is compared with joint
    // stereo.
    p.ae_mpg_mode = AE_MPG_MODE_JOINT_STEREO;
    EsSpec es;
    es.frames = 120;
    const MuxRun run = runMux(p, es, 48000, "threaded.mpg", true);
    EXPECT_FALSE(audio_failed());
    expectIndependentDemuxAgrees(run);
    expectOnTime(run, 229376 + 2048);
}

TEST(VideoCd, SectorsHeadersAndTimeStamps) {
    vireo_params p = baseParams(XE_EXEC_MODE_VCD);
    p.ve_CBR_brate_avg_idx = 2875;  // 1,150 kbit/s
    EsSpec es;
    es.mpeg2 = false;
    es.width = 352, es.height = 288;
    es.frames = 75;
    es.size_i = 14000, es.size_p = 6000, es.size_b = 3500;
    const MuxRun run = runMux(p, es, 44100, "vcd.mpg");
    const auto& f = run.file;
    // No separate tail here: the end code lies inside the last sector, so the size divides evenly.
    ASSERT_EQ(f.size() % kSector, 0u);
    const size_t sectors = f.size() / kSector;
    const ParsedStream& s = run.parsed;
    ASSERT_EQ(s.packs.size(), sectors);
    for (size_t k = 0; k < sectors; ++k) {
        ASSERT_EQ(s.packs[k].pos, k * kSector);
        // One sector takes 1200 ticks of 90 kHz, or 1/75 second: sector 75 must read 126,000, one
        // second after sector 0.
        EXPECT_EQ(s.packs[k].scr, 36000 + 1200.0 * k);
        // The rate field counts 50 bytes a second: 3528 * 50 = 176,400, which is 75 raw CD sectors
        // of 2352 bytes.
        EXPECT_EQ(s.packs[k].rate, 3528);
    }
    ASSERT_EQ(s.system_headers.size(), 2u);
    // The second system header sits in sector 1 after a 12-byte pack header, at byte 2336.
    EXPECT_EQ(s.system_headers[1], kSector + 12u);
    for (const Chunk& c : s.chunks) {
        const size_t sector = c.pos / kSector;
        const size_t end = c.payload_pos + c.length;
        if (c.stream == 0xC0) {
            // Audio sectors end with 20 zero bytes.
            EXPECT_LE(end, sector * kSector + 2304);
            for (size_t i = sector * kSector + 2304; i < (sector + 1) * kSector; ++i)
                ASSERT_EQ(f[i], 0);
        }
    }
    // One end code, in the last sector; only an audio sector's zero bytes may follow it.
    ASSERT_EQ(s.end_codes.size(), 1u);
    EXPECT_GE(s.end_codes[0], f.size() - kSector);
    for (size_t i = s.end_codes[0] + 4; i < f.size(); ++i) ASSERT_EQ(f[i], 0);
    // The first picture and the first audio frame at 62,400 + 3,600.
    for (int stream : {0xE0, 0xC0})
        for (const Chunk& c : s.chunks)
            if (c.stream == stream) {
                EXPECT_EQ(c.pts, 66000);
                break;
            }
    expectIndependentDemuxAgrees(run);
    expectOnTime(run, 47104);
}

// Reads the 12 bytes of scan information of each I-picture sector.
struct Scan {
    size_t sector;
    uint8_t info[12];
};
std::vector<Scan> scans(const std::vector<uint8_t>& f) {
    std::vector<Scan> out;
    for (size_t k = 0; k * kSector < f.size(); ++k) {
        const uint8_t* b = &f[k * kSector];
        if (!(b[14] == 0 && b[15] == 0 && b[16] == 1 && b[17] == 0xE0 && b[36] == 0 && b[37] == 0 &&
              b[38] == 1 && b[39] == 0xB3))
            continue;
        for (size_t i = 40; i + 6 < kSector; ++i)
            if (b[i] == 0 && b[i + 1] == 0 && b[i + 2] == 1 && b[i + 3] == 0xB2) {
                Scan s{k, {}};
                std::memcpy(s.info, b + i + 6, 12);
                out.push_back(s);
                break;
            }
    }
    return out;
}

// Undoes svcd_sector_address: 12 B4 D6 loses its top bits and gives 54,000 + 2,550 + 56 = 56,606.
// A first byte of 0xFF cannot be BCD minutes, so it stands for an address that was not filled in
// and yields -1.
int64_t sectorOf(const uint8_t* a) {
    if (a[0] == 0xFF) return -1;
    auto unbcd = [](int v) { return (v >> 4) * 10 + (v & 15); };
    return unbcd(a[0]) * 4500 + unbcd(a[1] & 0x7F) * 75 + unbcd(a[2] & 0x7F);
}

TEST(SuperVideoCd, SectorsIntraPlacementAndPhaseTwoAddresses) {
    vireo_params p = baseParams(XE_EXEC_MODE_SVCD);
    p.ve_CBR_brate_avg_idx = 6250;  // 2.5 Mbit/s
    p.ve_frame_rate_idx = 4;
    EsSpec es;
    es.svcd_user_data = true;
    es.frame_rate_code = 4;
    // The time codes must count 30 pictures a second, the base on which the patching code computes
    // GOP times.
    es.fps_timecode = 30;
    es.gop = 15;
    es.frames = 480;  // 16 seconds
    es.size_i = 16000, es.size_p = 8000, es.size_b = 5000;
    MuxRun run = runMux(p, es, 44100, "svcd.mpg");
    const auto& f = run.file;
    ASSERT_EQ(f.size() % kSector, 0u);
    const ParsedStream& s = run.parsed;
    ASSERT_EQ(s.packs.size(), f.size() / kSector);
    for (size_t k = 0; k < s.packs.size(); ++k) ASSERT_EQ(s.packs[k].pos, k * kSector);
    // 6972 * 50 = 348,600 bytes a second, or 150 sectors of 2324 bytes.
    EXPECT_LE(s.packs[0].rate, 6972);
    // A packet up to 8 bytes short fills its sector with header stuffing.
    for (const Chunk& c : s.chunks) {
        if (c.length < 2280 || c.length > 2288) continue;
        // A full packet carries 2288 bytes behind 13 bytes of header data. A payload of 2285
        // leaves three bytes over, so the header must grow to 16.
        EXPECT_EQ(c.header_data_length, 13 + 2288 - static_cast<int>(c.length));
        EXPECT_EQ(c.payload_pos + c.length, (c.pos / kSector + 1) * kSector);
    }
    EXPECT_EQ(std::vector<uint8_t>(f.end() - 4, f.end()), (std::vector<uint8_t>{0, 0, 1, 0xB9}));
    // Every I picture opens a video packet at sector byte 36 and that packet is stamped.
    int intra = 0;
    for (const Chunk& c : s.chunks) {
        if (c.stream != 0xE0) continue;
        // Looks for sequence headers lying wholly inside one packet. One split across two packets
        // would be missed here, and the count of 32 below would then fail.
        for (size_t i = c.es_begin; i + 4 <= c.es_begin + c.length; ++i) {
            const auto& v = s.video;
            if (v[i] == 0 && v[i + 1] == 0 && v[i + 2] == 1 && v[i + 3] == 0xB3) {
                ++intra;
                EXPECT_EQ(i, c.es_begin);
                EXPECT_EQ(c.payload_pos % kSector, 36u);
                EXPECT_TRUE(c.has_pts && c.has_dts);
            }
        }
    }
    EXPECT_EQ(intra, 32);
    expectIndependentDemuxAgrees(run);
    expectOnTime(run, 235520);

    char message[VIREO_ERRTEXT_MAX];
    // Patches the file on disk; f still holds the bytes from before and serves as the reference.
    ASSERT_EQ(vireo_SVCD_phase2(message, run.path.c_str()), 0) << message;
    const auto patched = readFile(run.path);
    ASSERT_EQ(patched.size(), f.size());
    const auto list = scans(patched);
    ASSERT_EQ(list.size(), 32u);
    for (size_t i = 0; i < list.size(); ++i) {
        const uint8_t* info = list[i].info;
        // The first picture has no previous one and the last no next one; those fields keep the
        // filler they were written with, which sectorOf reads as -1.
        EXPECT_EQ(sectorOf(info), i == 0 ? -1 : static_cast<int64_t>(list[i - 1].sector));
        EXPECT_EQ(sectorOf(info + 3),
                  i + 1 == list.size() ? -1 : static_cast<int64_t>(list[i + 1].sector));
        // Landmarks are every tenth I picture (five seconds apart): forward the first one at
        // least five seconds later, else the last I picture; backward the latest one at least
        // five seconds earlier, else the first.
        size_t forward = list.size() - 1;
        // Picture 11 looks forward to 30, the first multiple of ten from 21 on, and back to 0.
        // Picture 21 finds no landmark from 31 on, so it falls back to the last picture, 31.
        for (size_t k = 0; k < list.size(); k += 10)
            if (k >= i + 10) {
                forward = k;
                break;
            }
        size_t back = 0;
        for (size_t k = 0; k + 10 <= i; k += 10) back = k;
        EXPECT_EQ(sectorOf(info + 6), static_cast<int64_t>(list[back].sector)) << i;
        EXPECT_EQ(sectorOf(info + 9), static_cast<int64_t>(list[forward].sector)) << i;
    }
    // Nothing outside the scan information changed.
    size_t changed = 0;
    for (size_t i = 0; i < f.size(); ++i) changed += f[i] != patched[i];
    // An upper limit and not an exact count: two addresses stay untouched, and a new byte may
    // equal the old one.
    EXPECT_LE(changed, 32u * 12);
}

TEST(SuperVideoCd, SectorAddressesInMinutesSecondsSectors) {
    struct Case {
        int64_t sector;
        uint8_t bytes[3];
    };
    // 76 is one second and one sector; the last case gives each of the three fields a different
    // two-digit value.
    for (const Case c : {Case{76, {0x00, 0x81, 0x81}}, Case{0, {0x00, 0x80, 0x80}},
                         Case{4500 * 12 + 75 * 34 + 56, {0x12, 0xB4, 0xD6}}}) {
        uint8_t out[3];
        svcd_sector_address(c.sector, out);
        EXPECT_EQ(std::memcmp(out, c.bytes, 3), 0) << c.sector;
    }
}

TEST(SuperVideoCd, PhaseTwoRefusesFilesItCannotRead) {
    char message[VIREO_ERRTEXT_MAX];
    const std::string path = tempPath("bad.mpg");
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // Filled with 0xFF so that the start codes placed below are the only ones in the sector.
    std::vector<uint8_t> sector(kSector, 0xFF);
    const uint8_t pack[4] = {0, 0, 1, 0xBA};
    std::memcpy(sector.data(), pack, 4);
    std::vector<uint8_t> intraNoGop = sector;
    const uint8_t video[4] = {0, 0, 1, 0xE0}, seq[4] = {0, 0, 1, 0xB3};
    std::memcpy(&intraNoGop[14], video, 4);
    std::memcpy(&intraNoGop[36], seq, 4);
    std::vector<uint8_t> badTag = intraNoGop;
    // Placed at byte 40, this reads as a GOP header with time 0, a picture start code at 48 and
    // user data at 56. Its tag is 0x11 where 0x10 is required, while the length of 14 is valid, so
    // the tag check is the one that fails.
    const uint8_t tail[] = {0, 0, 1, 0xB8, 0, 0, 0, 0, 0,    0,    1,
                            0, 0, 0, 0,    0, 0, 0, 1, 0xB2, 0x11, 14};
    std::memcpy(&badTag[40], tail, sizeof tail);
    std::vector<uint8_t> short1 = sector;
    // One full sector and 100 bytes of a second: the short read must count as a failure and not as
    // the end of the file.
    short1.insert(short1.end(), sector.begin(), sector.begin() + 100);
    for (const Case& c :
         {Case{std::vector<uint8_t>(kSector, 0x47), "Could not read the PACK START CODE"},
          Case{short1, "*** Could not read the file <"},
          Case{intraNoGop, "Could not find the GOP start code in sector 0"},
          Case{badTag, "Could not rerad the <Tag> in User data in Picture header"}}) {
        writeFile(path, c.bytes);
        EXPECT_EQ(vireo_SVCD_phase2(message, path.c_str()), -1);
        // A prefix match, because the rest of the message carries the path and the system's error
        // text.
        EXPECT_EQ(std::string(message).rfind(c.text, 0), 0u) << message;
        // Each of these files is refused before the first write, so it must be unchanged.
        EXPECT_TRUE(readFile(path) == c.bytes);
    }
    EXPECT_EQ(vireo_SVCD_phase2(message, (path + ".missing").c_str()), -1);
    EXPECT_EQ(std::string(message).rfind("*** Could not open the file <", 0), 0u) << message;
}

}  // namespace
}  // namespace vireo::test
