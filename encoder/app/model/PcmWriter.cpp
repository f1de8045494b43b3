/*
 * Decodes the audio of a job's clips and writes it as 16-bit PCM in a WAV or AIFF file. In a
 * seekable file the samples go in behind a gap and the header fills it last, when the length is
 * known; a pipe must get its header first, with an estimated length. Progress callbacks count in
 * units of 64 KiB and can cancel the run. write_pcm_audio returns 0 on success and on cancel, 1 if
 * the final header cannot be written and -1 for other failures.
 */
#include "vireosp/model/PcmWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "vireo/pcm_header.h"
#include "vireo/sources/Pipeline.h"
#include "vireosp/model/Text.h"

#include <outfile/Output.h>
#include <outfile/PipeWait.h>

namespace vireosp {

namespace {

// At `at` in a file; in order where the name is a pipe or a device, through the output, whose
// pipe asks the thread's waiter while its reader takes nothing.
bool write_all(outfile::Output& out, int fd, const uint8_t* p, size_t n, off_t at, bool seekable) {
    // The output's own error goes into errno, so callers test errno, ECANCELED included, the same
    // way for pipes and files.
    if (!seekable) {
        if (out.Write({reinterpret_cast<const char*>(p), n})) return true;
        errno = out.Errno();
        return false;
    }
    while (n > 0) {
        ssize_t w = seekable ? ::pwrite(fd, p, n, at) : ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write that takes nothing sets no errno, so one is supplied for the caller's
            // message.
            if (w == 0) errno = ENOSPC;
            return false;
        }
        // A write may be partial; pointer, count and offset move together so the next round takes
        // up the rest.
        p += w, n -= size_t(w), at += w;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> wav_header(uint32_t data_bytes, int channels, uint32_t rate) {
    std::vector<uint8_t> b(44);
    vireo::audio_build_wav_header(b.data(), channels, int(rate), data_bytes);
    return b;
}

// The 54 bytes are the FORM header (12), the COMM chunk (26) and the start of the SSND chunk (16).
std::vector<uint8_t> aiff_header(uint32_t data_bytes, int channels, uint32_t rate) {
    std::vector<uint8_t> b(54);
    vireo::audio_build_aiff_header(b.data(), channels, int(rate), data_bytes);
    return b;
}

int write_pcm_audio(sources::job& j, std::string& message, const pcm_progress* progress) {
    const bool aiff = j.audio.audio_mode == 3;
    const int channels = j.audio.output_format.channels == 1 ? 1 : 2;
    const uint32_t rate = j.audio.output_format.samples_per_sec;
    // Samples start at this offset, so it must equal the size of the vector that wav_header or
    // aiff_header returns.
    const uint32_t header = aiff ? 54 : 44;
    const double fps = sources::frame_rate_of_code(j.settings.frame_rate);
    // Two bytes per sample: 250 frames at 25 fps in 48000 Hz stereo give 2 * 250 * 48000 * 2 / 25
    // = 1920000 bytes, or 29 progress units. An unknown frame rate gives 0.
    const double expected = fps > 0 ? 2.0 * j.total_frames * rate * channels / fps : 0.0;
    if (progress && progress->begin) progress->begin(uint32_t(expected / 65536));
    struct stat st {};
    // Asked before Open, which may itself bring the file into being; the answer decides at the end
    // whether a cancelled run may be committed.
    const bool existed = ::stat(j.audio_file.c_str(), &st) == 0;
    outfile::Output out;
    if (!out.Open(j.audio_file)) {
        message = "CreateFile : " + out.Error();
        return -1;
    }
    const int fd = out.Fd();
    const bool seekable = out.Seekable();
    uint64_t bytes = 0;
    // A pipe whose reader takes nothing keeps the window answering, and its Cancel (or the
    // stop of a run without one) gives the write up as a cancel at once.
    std::optional<outfile::PipeWaitScope> waiter;
    // step returns true to cancel, while the waiter wants true to go on waiting, hence the
    // negation. bytes is captured by reference, so it reports the current amount.
    if (progress && progress->step)
        waiter.emplace(
            [&](const std::string&) { return !progress->step(uint32_t(bytes / 65536)); });
    j.settings.current_video_clip = j.first_clip;
    j.audio.current_audio_clip = j.first_clip;
    j.audio.clip_end = 0;
    std::string text;
    sources::clip* clip = j.first_clip;
    if (clip == nullptr) {
        message = "No file is specified.";
        return -1;
    }
    if ((!clip->source || !clip->source->is_video_open()) &&
        sources::source_open_clip(&j, text) != 0) {
        message = text;
        return -1;
    }
    if (sources::source_open_audio(&j, text) != 0) {
        std::string ignored;
        sources::source_close(&j, ignored);
        message = text;
        return -1;
    }
    if (!seekable) {
        // A pipe takes the header first, with the length the job should give.
        const uint32_t guess = uint32_t(std::min(expected, double(0xffffffffu - header)));
        // Clearing the low two bits keeps the length a multiple of 4, which is whole 16-bit stereo
        // frames. The guess is capped so that length plus header still fits in 32 bits.
        std::vector<uint8_t> head = aiff ? aiff_header(guess & ~3u, channels, rate)
                                         : wav_header(guess & ~3u, channels, rate);
        if (!write_all(out, fd, head.data(), head.size(), 0, false)) {
            std::string ignored;
            sources::source_close(&j, ignored);
            if (errno == ECANCELED) return 0;
            message = "WriteFile : " + error_text(errno);
            return -1;
        }
    }
    std::vector<uint8_t> buffer(40000);
    int64_t position = 0;
    bool cancelled = false;
    for (;;) {
        uint32_t got_bytes = 0, got_frames = 0;
        // The loop ends when there is no fetch function, when the fetch returns an error or when
        // it delivers nothing. The header then counts the bytes written up to there.
        if (!j.file_audio_fetch ||
            j.file_audio_fetch(&j, text, position, 1024, buffer.data(), uint32_t(buffer.size()),
                               &got_bytes, &got_frames) != 0 ||
            got_bytes == 0)
            break;
        // Keeps the swap and the write inside the buffer whatever count the fetch reports.
        got_bytes = std::min<uint32_t>(got_bytes, uint32_t(buffer.size()));
        // AIFF stores samples with the high byte first, so the two bytes of each are exchanged;
        // WAV takes them as they come.
        if (aiff)
            for (uint32_t i = 0; i + 1 < got_bytes; i += 2) std::swap(buffer[i], buffer[i + 1]);
        if (!write_all(out, fd, buffer.data(), got_bytes, off_t(header + bytes), seekable)) {
            if (errno == ECANCELED) {
                cancelled = true;
                break;
            }
            message = "WriteFile : " + error_text(errno);
            std::string ignored;
            sources::source_close(&j, ignored);
            return -1;
        }
        bytes += got_bytes;
        // position counts audio frames for the next fetch, while bytes sets the file offset.
        position += got_frames;
        if (progress && progress->step && progress->step(uint32_t(bytes / 65536))) {
            cancelled = true;
            break;
        }
    }
    std::string ignored;
    sources::source_close(&j, ignored);
    // Header lengths have 32 bits, so a longer recording is written in full but its stated length
    // stops at the cap.
    const uint32_t data = uint32_t(std::min<uint64_t>(bytes, 0xffffffffu - header));
    std::vector<uint8_t> head =
        aiff ? aiff_header(data, channels, rate) : wav_header(data, channels, rate);
    int result = 0;
    if (seekable && !write_all(out, fd, head.data(), head.size(), 0, true)) {
        message = "WriteFile : " + error_text(errno);
        result = 1;
    }
    // A cancelled file replaces nothing that stood before.
    if (result == 0 && (!cancelled || !existed) && !out.Commit()) {
        message = "WriteFile : " + out.Error();
        result = -1;
    }
    return result;
}

}  // namespace vireosp
