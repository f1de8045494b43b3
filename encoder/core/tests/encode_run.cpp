/*
 * Runs a complete encode against the test host and measures what comes out. host_frames lays out
 * the input, encode_pass feeds it through the library and collects the streams, and the file
 * helpers save a stream so that ffmpeg and ffprobe can read it back. measure then compares the
 * decoded pictures with the source. encode_pass works on the one shared host(), so passes have to
 * run one after another.
 */
#include "vireo/testing/encode_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "vireo/testing/test_host.h"

#include <com/testing/TempDir.h>
#include <com/testing/TimeScale.h>

namespace vireo::test {

// Rows are twice the width in bytes and each buffer has four more than the picture. At 720x480
// that is 484 rows of 1440 bytes, with the picture starting at byte 1440. A source frame must hold
// at least width * 2 * height bytes.
std::vector<std::vector<uint8_t>> host_frames(const std::vector<harness::frame_422>& frames,
                                              int width, int height) {
    const size_t row = size_t(width) * 2;
    std::vector<std::vector<uint8_t>> out;
    out.reserve(frames.size());
    for (const harness::frame_422& f : frames) {
        // One line above the picture (the offset line) and spare lines below it.
        std::vector<uint8_t> b(row * size_t(height + 4), 128);
        std::copy(f.packed.begin(), f.packed.begin() + ptrdiff_t(row * size_t(height)),
                  b.begin() + ptrdiff_t(row));
        out.push_back(std::move(b));
    }
    return out;
}

encode_result encode_pass(const vireo_params& params,
                          const std::vector<std::vector<uint8_t>>& frames, int processors,
                          int limit_s) {
    encode_result r;
    char text[VIREO_ERRTEXT_MAX] = "";
    // Reset comes first, since it would otherwise act on the frame list just assigned.
    host().reset();
    host().frame_list = frames;
    // If creation fails there is nothing to terminate. From here on, each way out calls
    // vireo_terminate.
    if (vireo_create(text, processors, 0, 0) != 0) {
        r.status = -1, r.error = text;
        return r;
    }
    const auto t0 = std::chrono::steady_clock::now();
    // The || keeps vireo_encoding_start from running after a failed init, so text still holds the
    // first error.
    if (vireo_encoding_init(text, &params, 0, &host().writers[0], &host().writers[1]) != 0 ||
        vireo_encoding_start(text) != 0) {
        r.status = -1, r.error = text;
        vireo_terminate(text);
        return r;
    }
    const auto end = t0 + std::chrono::seconds(limit_s * com::testing::kTimeScale);
    while (host().encoding_stops.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The counter is read again because the loop also ends at the deadline. Only then is a stop
    // requested; the wait below is needed in both cases.
    if (host().encoding_stops.load() == 0) {
        r.status = -1, r.error = "the encoding did not end in time";
        vireo_encoding_stop(text);
    }
    vireo_encoding_stop_sync(text);
    // An error reported by the library replaces the timeout message, as it is closer to the cause.
    if (vireo_get_error(text) > 0) r.status = -1, r.error = text;
    // Results are copied after the synchronous stop, when the encoding has ended, because the next
    // pass resets the host.
    r.output = host().writers[0].data;
    r.audio = host().writers[1].data;
    r.pictures = host().last_pictures_coded;
    vireo_terminate(text);
    return r;
}

// Counts the surplus zeros in front of a 1 byte. A start code needs two, and a third is tolerated:
// a run of 3 adds nothing, a run of 5 adds 3. Zeros before another value or at the end of the
// stream are not counted.
size_t stuffing_bytes(const std::vector<uint8_t>& stream) {
    size_t total = 0, run = 0;
    for (uint8_t b : stream) {
        if (b == 0) {
            ++run;
            continue;
        }
        if (b == 1 && run > 3) total += run - 2;
        run = 0;
    }
    return total;
}

// One folder per test process: CTest runs the tests of one fixture in parallel processes, and
// they must not write or decode each other's files.
std::string temp_file(const std::string& name) {
    // Being static, the folder is created on the first call and kept until the process ends, so
    // returned paths stay usable across tests.
    static com::testing::TempDir folder{"vireo_e2e"};
    return folder.file(name);
}

void write_file(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// A file that cannot be opened gives an empty vector, so a failed ffmpeg or ffprobe run shows up
// as no pictures.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty result means the stream decoded without complaint. A failure that printed nothing gets
// a text of its own, so that it cannot pass for success.
std::string decoder_messages(const std::string& path) {
    std::string err;
    const int status = harness::run_command(
        "ffmpeg -nostdin -v error -err_detect +explode -i {} -f null -", {path}, &err);
    if (status != 0 && err.empty()) err = "ffmpeg exit status " + std::to_string(status);
    return err;
}

std::string picture_types(const std::string& path) {
    const std::string out = path + ".types";
    harness::run_command(
        "ffprobe -v error -select_streams v -show_entries frame=pict_type -of csv=p=0 {}", {path},
        nullptr, out);
    std::string types;
    // ffprobe writes one entry per line; keeping just the three letters turns I, B, B, P lines
    // into "IBBP".
    for (uint8_t ch : read_file(out))
        if (ch == 'I' || ch == 'P' || ch == 'B') types += char(ch);
    std::remove(out.c_str());
    return types;
}

// Raw output has no frame boundaries, so width and height must match the stream. Passthrough keeps
// ffmpeg from repeating or dropping pictures, which would shift the pairing in measure.
std::vector<harness::planes_420> decode_pictures(const std::string& path, int width, int height) {
    const std::string out = path + ".yuv";
    harness::run_command(
        "ffmpeg -nostdin -v error -y -i {} -fps_mode passthrough -f rawvideo -pix_fmt yuv420p {}",
        {path, out}, nullptr);
    const std::vector<uint8_t> raw = read_file(out);
    std::remove(out.c_str());
    // At 720x480 this gives 345600 + 2 * 86400 = 518400 bytes per picture. An incomplete last
    // picture is left out.
    const size_t ys = size_t(width) * height, cs = ys / 4, frame = ys + 2 * cs;
    std::vector<harness::planes_420> pictures;
    for (size_t at = 0; at + frame <= raw.size(); at += frame) {
        harness::planes_420 p;
        p.y.assign(raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + ys));
        p.cb.assign(raw.begin() + ptrdiff_t(at + ys), raw.begin() + ptrdiff_t(at + ys + cs));
        p.cr.assign(raw.begin() + ptrdiff_t(at + ys + cs), raw.begin() + ptrdiff_t(at + frame));
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// Pairs pictures by index and stops at the shorter list; q.pictures tells the caller how many were
// compared. Only luma is scored.
quality measure(const std::vector<harness::frame_422>& source,
                const std::vector<harness::planes_420>& decoded, int width, int height) {
    quality q;
    q.psnr_min = 1e9;
    const size_t n = std::min(source.size(), decoded.size());
    double mse = 0;
    for (size_t i = 0; i < n; ++i) {
        const harness::planes_420 s = harness::source_planes(source[i], width, height);
        const double p = harness::psnr(s.y.data(), decoded[i].y.data(), s.y.size());
        q.psnr_mean += p;
        // Turns decibels back into a squared error, so 40 dB becomes 65025 / 10000 = 6.5.
        mse += 255.0 * 255.0 / std::pow(10.0, p / 10.0);
        q.psnr_min = std::min(q.psnr_min, p);
        q.ssim += harness::ssim(s.y.data(), decoded[i].y.data(), width, height);
    }
    q.pictures = int(n);
    if (n == 0) {
        q.psnr_min = 0;
        return q;
    }
    q.psnr_mean /= double(n), q.ssim /= double(n);
    // Averages errors, not decibels: pictures at 30 and 50 dB have a mean of 40 but an overall
    // value of about 33. A zero error sum would divide by zero, so 99 is used.
    q.psnr_overall = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 * double(n) / mse) : 99.0;
    return q;
}

}  // namespace vireo::test
