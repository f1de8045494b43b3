#include "vireo/sources/Pipeline.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "vireo/sources/FileSources.h"
#include "vireo/sources/FrameRing.h"
#include "vireo/sources/ImageSource.h"
#include "vireo/sources/Targa.h"
#include "vireo/sources/WavReader.h"
#include "vireo/sources/testing/TestFiles.h"

namespace sources {
namespace {

// A source of `frames` frames whose every byte is its frame number.
struct fake_source : media_source {
    int32_t format, w, h, frames;
    bool open = false;
    std::vector<int32_t>* reads;
    fake_source(int32_t format, int32_t w, int32_t h, int32_t frames, std::vector<int32_t>* reads)
        : format(format), w(w), h(h), frames(frames), reads(reads) {}
    std::unique_ptr<media_source> clone() const override {
        return std::make_unique<fake_source>(format, w, h, frames, reads);
    }
    int close(std::string& e) override { return close_video(e); }
    int open_video(std::string&, const std::string&) override {
        open = true;
        return 0;
    }
    bool is_video_open() const override { return open; }
    int close_video(std::string&) override {
        open = false;
        return 0;
    }
    int get_video_info(std::string&, video_info* info) override {
        info->width = w;
        info->height = h;
        info->frame_count = frames;
        return 0;
    }
    int select_format(std::string&, int32_t* f) override {
        *f = format;
        read_frame_fn = [this](std::string& e, int32_t frame, uint8_t* b) {
            if (frame >= frames) {
                e = "no more data.";
                return -1;
            }
            reads->push_back(frame);
            std::memset(b, frame & 0xff, frame_bytes(format, w, h));
            return 0;
        };
        return 0;
    }
};

struct Pipeline : ::testing::Test {
    std::unique_ptr<job> j = std::make_unique<job>();
    std::vector<int32_t> reads;
    std::vector<uint8_t> frame = std::vector<uint8_t>(kSpareBufferBytes);
    std::string err;

    Pipeline() {
        job_init(j.get());
        j->audio_out = 0;
        j->settings.source_width = j->settings.frame_width = 64;
        j->settings.source_height = j->settings.frame_height = 32;
    }
    ~Pipeline() override { job_clear_clips(j.get()); }
    clip* add(int32_t format, int32_t in, int32_t out, int32_t frames = 100) {
        clip* c = new clip;
        c->video_path = "clip.fake";
        c->source = std::make_unique<fake_source>(format, 64, 32, frames, &reads);
        int32_t start = 0;
        for (clip* p = j->first_clip; p; p = p->next) start += p->out_point - p->in_point;
        c->start_frame = start;
        c->in_point = in;
        c->out_point = out;
        job_append_clip(j.get(), c);
        ++j->clip_count;
        return c;
    }
    int get(int32_t n, int32_t* chapter = nullptr) {
        int32_t ch = 0;
        int rc = get_frame(j.get(), err, n, frame.data(), &ch);
        if (chapter) *chapter = ch;
        return rc;
    }
};

TEST_F(Pipeline, WalksClipsFromTheirInPoints) {
    add(PF_YUY2, 5, 8);
    add(PF_RGB32, 2, 4);
    ASSERT_EQ(source_open(j.get(), err), 0) << err;
    EXPECT_EQ(j->convert, convert_yuy2_full);
    for (int n = 0; n < 5; ++n) ASSERT_EQ(get(n), 0) << err;
    EXPECT_EQ(j->convert, convert_rgb32_full);  // each clip its own callback
    EXPECT_EQ(get(5), 1);
    EXPECT_EQ(reads, (std::vector<int32_t>{5, 6, 7, 2, 3}));
    EXPECT_EQ(source_close(j.get(), err), 0);
    EXPECT_EQ(j->settings.current_video_clip, nullptr);
}

TEST_F(Pipeline, ChaptersAreFlaggedInFrameOrder) {
    clip* c = add(PF_YUY2, 10, 30);
    // Out of order, one before the in point and one never reached.
    uint32_t frames[] = {20, 12, 3, 15, 99};
    for (uint32_t f : frames) c->chapters[c->chapter_count++].frame = f;
    ASSERT_EQ(source_open(j.get(), err), 0);
    std::vector<int32_t> flagged;
    for (int n = 0; n < 20; ++n) {
        int32_t ch = 0;
        ASSERT_EQ(get(n, &ch), 0);
        if (ch) flagged.push_back(n + 10);
    }
    EXPECT_EQ(flagged, (std::vector<int32_t>{12, 15, 20}));
}

TEST_F(Pipeline, RefusesWhatItCannotRead) {
    EXPECT_EQ(source_open(j.get(), err), -1);
    EXPECT_EQ(err, "No file is specified.");

    clip c;
    c.video_path = "/no/extension/here";
    EXPECT_EQ(clip_open_source(&c, err, 0), -1);
    EXPECT_EQ(err, "/no/extension/here : unknown type");
    c.video_path = "/x/clip.AVI";
    EXPECT_EQ(clip_open_source(&c, err, 1), -1);
    EXPECT_EQ(err, "multiple video streams not supported.");
    EXPECT_EQ(clip_open_source(&c, err, 0), -1);  // missing file: the reader's message
    EXPECT_EQ(c.source, nullptr);
    EXPECT_NE(err.find("/x/clip.AVI"), std::string::npos);

    add(PF_RGB32 + 1, 0, 3);
    EXPECT_EQ(source_open(j.get(), err), -1);
    EXPECT_EQ(err, "unknown video format.");
}

// A FIFO named as an input is refused at once by each way in, where opening it would wait for a
// writer: a movie of each kind through the clip's source, the separate sound and the readers'
// own opens. A socket, which cannot be opened at all, is said to be no regular file as well.
TEST(Inputs, AFifoOrASocketIsRefusedWithoutWaiting) {
    test::TempDir dir("fifo-inputs");
    const auto by_clip = [](const std::string& path) {
        clip c;
        c.video_path = path;
        std::string err;
        EXPECT_EQ(clip_open_source(&c, err, 0), -1);
        return err;
    };
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> open;
    } cases[] = {
        {"pipe.avi", by_clip},
        {"pipe.mov", by_clip},
        {"pipe.tga", by_clip},
        {"pipe.wav",
         [](const std::string& path) {
             wav_reader r;
             EXPECT_NE(r.wav_open(path), 0);
             return r.message();
         }},
        {"reader.avi",
         [](const std::string& path) {
             avi_reader r;
             EXPECT_NE(r.avi_open(path, true), 0);
             return r.message();
         }},
        {"pipe.tga",
         [](const std::string& path) {
             std::string err;
             int32_t w = 0, h = 0, bits = 0;
             EXPECT_NE(tga_read_header(err, path, &w, &h, &bits), 0);
             return err;
         }},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        std::filesystem::remove(path);
        ASSERT_TRUE(test::make_socket_file(path)) << c.name;
        EXPECT_EQ(c.open(path), path + " is not a regular file") << c.name << " (a socket)";
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        auto said = std::async(std::launch::async, c.open, path);
        if (said.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Released by a writer, so that the test ends.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << c.name << ": the open waits for a writer";
        }
        EXPECT_EQ(said.get(), path + " is not a regular file") << c.name;
    }
}

TEST_F(Pipeline, ChoosesTheKindByExtension) {
    EXPECT_TRUE(dynamic_cast<avi_source*>(make_avi_source().get()));
    EXPECT_TRUE(clip_is_quicktime("MOV"));
    EXPECT_TRUE(avifile_ext_handler("Dv"));
    EXPECT_FALSE(avifile_ext_handler("avi"));
    EXPECT_FALSE(clip_is_quicktime("bmp"));
}

TEST(ConvertChoice, FollowsFormatAndFlags) {
    EXPECT_EQ(choose_convert(PF_RGB24, 0x10), convert_rgb24_half_width);
    EXPECT_EQ(choose_convert(PF_RGB32_TOPDOWN, 0x20), convert_rgb32_topdown_half_height);
    EXPECT_EQ(choose_convert(PF_YUY2, 0x30), convert_yuy2_half_both);
    EXPECT_EQ(choose_convert(PF_RGB32, 0x70), convert_rgb32_full);  // DVD ignores the halves
    EXPECT_EQ(choose_convert(0, 0), nullptr);
    EXPECT_EQ(choose_convert(3, 0), nullptr);
}

TEST(FrameRing, SlotsAndSpareBuffers) {
    ASSERT_EQ(frame_ring_create(), 0);
    frame_ring& r = the_frame_ring();
    uint8_t* base = r.memory.get();
    EXPECT_EQ(r.slot[0].frame, base + 2944);
    EXPECT_EQ(r.slot[63].frame, base + 63 * 835328 + 2944);
    EXPECT_EQ(r.spare_a, base + 64 * 835328);
    EXPECT_EQ(r.spare_b, r.spare_a + 1658880);
    EXPECT_FALSE(r.slot[5].free_event.is_set());
    r.slot[5].free_event.set();
    EXPECT_TRUE(r.slot[5].free_event.wait(0));
    EXPECT_FALSE(r.slot[5].free_event.wait(0));  // auto-reset
    ASSERT_EQ(frame_ring_create(), 0);           // once only
    EXPECT_EQ(r.memory.get(), base);
}

// The core gets a slot's frame with its offset lines before the picture, in the
// room before the slot's frame; more lines than fit there are refused.
TEST(FrameRing, OffsetLinesLieBeforeThePicture) {
    ASSERT_EQ(frame_ring_create(), 0);
    const frame_slot& slot = the_frame_ring().slot[0];
    ASSERT_TRUE(set_offset_lines(1, 1440));
    EXPECT_EQ(core_frame(slot), slot.frame - 1440);
    ASSERT_TRUE(set_offset_lines(2, 1440));
    EXPECT_EQ(core_frame(slot), slot.frame - 2880);
    for (int32_t lines : {3, -1}) EXPECT_FALSE(set_offset_lines(lines, 1440)) << lines;
    EXPECT_EQ(core_frame(slot), slot.frame - 2880);
    ASSERT_TRUE(set_offset_lines(4, 704));
    ASSERT_TRUE(set_offset_lines(0, 1440));
    EXPECT_EQ(core_frame(slot), slot.frame);
}

// A 720 x 360 YUY2 picture centred in a 720 x 480 frame of a ring slot.
TEST_F(Pipeline, DvdPlacementInARingSlot) {
    ASSERT_EQ(frame_ring_create(), 0);
    uint8_t* slot = the_frame_ring().slot[1].frame;
    std::memset(slot, 0xEE, 720 * 480 * 2);
    job_settings& s = j->settings;
    s.source_width = s.frame_width = 720;
    s.source_height = 360;
    s.frame_height = 480;
    s.flags |= flag::kDvdCompliant;
    clip* c = new clip;
    c->source = std::make_unique<fake_source>(PF_YUY2, 720, 360, 10, &reads);
    c->out_point = 10;
    c->video_path = "a.fake";
    job_append_clip(j.get(), c);
    j->clip_count = 1;
    ASSERT_EQ(source_open(j.get(), err), 0);
    int32_t ch;
    ASSERT_EQ(get_frame(j.get(), err, 7, slot, &ch), 0);
    auto line = [&](int y) { return slot + size_t(y) * 1440; };
    EXPECT_EQ(line(57)[0], 0xEE);
    for (int y : {58, 59, 420, 421}) EXPECT_EQ(std::memcmp(line(y), "\x10\x80\x10\x80", 4), 0) << y;
    for (int y : {60, 419}) EXPECT_EQ(line(y)[1439], 7) << y;
    EXPECT_EQ(line(422)[0], 0xEE);
}

// A YUY2 width that is not a multiple of 16 goes through the conversion path:
// the picture is 352 pixels wide, cropped evenly.
TEST_F(Pipeline, NarrowYuy2IsConvertedNotReadStraight) {
    job_settings& s = j->settings;
    s.source_width = s.frame_width = 360;
    s.source_height = s.frame_height = 32;
    clip* c = new clip;
    c->source = std::make_unique<fake_source>(PF_YUY2, 360, 32, 4, &reads);
    c->out_point = 4;
    c->video_path = "a.fake";
    job_append_clip(j.get(), c);
    j->clip_count = 1;
    std::memset(frame.data(), 0xEE, frame.size());
    ASSERT_EQ(source_open(j.get(), err), 0);
    ASSERT_EQ(get(2), 0);
    EXPECT_EQ(frame[352 * 2 * 32 - 1], 2);
    EXPECT_EQ(frame[352 * 2 * 32], 0xEE);  // nothing past the picture's lines
}

// --- still pictures ---

struct Images : ::testing::Test {
    test::TempDir dir;
    std::string err;
    void save(const std::string& name, int w, int h, QColor colour = Qt::red) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QString::fromStdString(dir.file(name)), "BMP"));
    }
};

TEST_F(Images, SequenceCountRateAndSizeCheck) {
    for (const char* name : {"a0998.bmp", "a0999.bmp", "a1000.bmp"}) save(name, 720, 576);
    image_source src;
    ASSERT_EQ(src.open_video(err, dir.file("a0998.bmp")), 0) << err;
    video_info info;
    src.get_video_info(err, &info);
    EXPECT_EQ(info.frame_count, 3u);
    EXPECT_EQ(info.rate, 25u);
    EXPECT_EQ(info.scale, 1u);
    int32_t fmt = PF_RGB32;
    ASSERT_EQ(src.select_format(err, &fmt), 0);
    EXPECT_EQ(fmt, PF_RGB32);
    std::vector<uint8_t> buf(kSpareBufferBytes);
    ASSERT_EQ(src.read_frame(err, 2, buf.data()), 0) << err;
    EXPECT_EQ(buf[2], 255);  // red, bottom line first
    EXPECT_EQ(buf[0], 0);
    fmt = PF_YUY2;
    ASSERT_EQ(src.select_format(err, &fmt), 0);
    ASSERT_EQ(src.read_frame(err, 0, buf.data()), 0) << err;
    save("a0999.bmp", 640, 480);  // a picture of another size in the sequence
    EXPECT_EQ(src.read_frame(err, 1, buf.data()), -1);
    EXPECT_NE(err.find("640x480"), std::string::npos);

    save("v.bmp", 640, 480);
    ASSERT_EQ(src.open_video(err, dir.file("v.bmp")), 0);
    src.get_video_info(err, &info);
    EXPECT_EQ(info.rate, 24u);
    EXPECT_EQ(src.open_video(err, dir.file("missing.bmp")), -1);
    EXPECT_EQ(err, "Invalid file name.");
    EXPECT_FALSE(src.is_video_open());
}

TEST_F(Images, UyvyFrameSize) {
    test::write_file(dir.file("f1.uyvy"), test::Bytes(829440, 0x80));
    image_source src;
    ASSERT_EQ(src.open_video(err, dir.file("f1.uyvy")), 0) << err;
    video_info info;
    src.get_video_info(err, &info);
    EXPECT_EQ(info.width, 720u);
    EXPECT_EQ(info.height, 576u);
    int32_t fmt = PF_YUY2;
    ASSERT_EQ(src.select_format(err, &fmt), 0);
    EXPECT_EQ(fmt, PF_YUY2);
    fmt = 0;
    ASSERT_EQ(src.select_format(err, &fmt), 0);
    EXPECT_EQ(fmt, PF_RGB32);
}

// A 16-bit Targa opens but the pipeline refuses it.
TEST_F(Images, SixteenBitTargaIsRefused) {
    test::Bytes tga(18, 0);
    tga[2] = 2;
    tga[12] = 16, tga[14] = 16, tga[16] = 16;
    tga.resize(18 + 16 * 16 * 2, 0x11);
    test::write_file(dir.file("t.tga"), tga);
    job j;
    job_init(&j);
    j.audio_out = 0;
    clip* c = new clip;
    c->video_path = dir.file("t.tga");
    c->out_point = 1;
    job_append_clip(&j, c);
    j.clip_count = 1;
    ASSERT_EQ(clip_open_source(c, err, 0), 0) << err;
    EXPECT_EQ(source_open(&j, err), -1);
    EXPECT_EQ(err, "unknown video format.");
    job_clear_clips(&j);
}

}  // namespace
}  // namespace sources
