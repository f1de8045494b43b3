// The media classes over their FFmpeg side in zmedia_ff.so, loaded with the first object
// made: FFmpeg with what it pulls in is about a hundred libraries to load and bind, which a
// program reading only its own formats (uncompressed AVI, WAV) has no use for.
#include "media/Media.h"

#include "MediaBackend.h"
#include "ModuleTable.h"

namespace media {

namespace {

// The module's table, or null with the reason in `error`.
const MediaBackend* Backend(std::string& error) {
    // Must outlive the call: the load is tried once per process, and after a failure each later
    // caller gets its message from this stored reason.
    static std::string why;
    // Initialised on the first call, with threads that arrive meanwhile waiting for it. A null
    // result is kept too, so a failed load is not tried again.
    static const MediaBackend* backend =
        LoadModuleTable<MediaBackend>(kMediaModule, kMediaEntry, kMediaBackendVersion, why);
    if (!backend) error = "the media module cannot be loaded: " + why;
    return backend;
}

}  // namespace

// Takes over an Impl that the module made. Since open() passes on only non-null ones, the methods
// below use impl_ without a check.
VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header, because deleting an Impl needs its full type, which
// MediaBackend.h supplies. Its virtual destructor then runs the module's own clean-up.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(uint32_t compression, uint32_t handler, int width,
                                                 int height, int bits, const uint8_t* extra,
                                                 size_t extra_size, std::string& error) {
    const MediaBackend* b = Backend(error);
    // When the module is absent, `error` already holds Backend's message; otherwise the module's
    // function fills it if it fails.
    auto impl = b ? b->open_video_decoder(compression, handler, width, height, bits, extra,
                                          extra_size, error)
                  : nullptr;
    // Plain new, because std::make_unique cannot reach the private constructor.
    return impl ? std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl))) : nullptr;
}

int VideoDecoder::decode(const uint8_t* data, size_t size, Layout layout, uint8_t* dst,
                         size_t capacity, std::string& error) {
    return impl_->decode(data, size, layout, dst, capacity, error);
}

void VideoDecoder::flush() {
    impl_->flush();
}

const std::string& VideoDecoder::codec_name() const {
    return impl_->codec_name();
}

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoFile::~VideoFile() = default;

// Null has two causes, a module that did not load or a file that it refused; `error` tells which.
std::unique_ptr<VideoFile> VideoFile::open(const std::string& path, std::string& error) {
    const MediaBackend* b = Backend(error);
    auto impl = b ? b->open_video_file(path, error) : nullptr;
    return impl ? std::unique_ptr<VideoFile>(new VideoFile(std::move(impl))) : nullptr;
}

const VideoInfo& VideoFile::info() const {
    return impl_->info();
}

bool VideoFile::has_audio() const {
    return impl_->has_audio();
}

// The status passes through as the module gave it, so 1 for past the end stays distinct from -1
// for a failure.
int VideoFile::read(int64_t index, Layout layout, uint8_t* dst, size_t capacity,
                    std::string& error) {
    return impl_->read(index, layout, dst, capacity, error);
}

AudioFile::AudioFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioFile::~AudioFile() = default;

// The channel count is settled here for the life of the object; read() takes no count of its own.
std::unique_ptr<AudioFile> AudioFile::open(const std::string& path, int out_channels,
                                           std::string& error) {
    const MediaBackend* b = Backend(error);
    auto impl = b ? b->open_audio_file(path, out_channels, error) : nullptr;
    return impl ? std::unique_ptr<AudioFile>(new AudioFile(std::move(impl))) : nullptr;
}

const AudioInfo& AudioFile::info() const {
    return impl_->info();
}

int AudioFile::out_channels() const {
    return impl_->out_channels();
}

int AudioFile::seek(int64_t sample, std::string& error) {
    return impl_->seek(sample, error);
}

int AudioFile::read(int16_t* dst, uint32_t frames, uint32_t* got, std::string& error) {
    return impl_->read(dst, frames, got, error);
}

AudioDecoder::AudioDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDecoder::~AudioDecoder() = default;

// Same path as the other open functions: load the module if needed, let it build the Impl, wrap it
// only when there is one.
std::unique_ptr<AudioDecoder> AudioDecoder::open(const uint8_t* wave_format, size_t size,
                                                 int out_channels, std::string& error) {
    const MediaBackend* b = Backend(error);
    auto impl = b ? b->open_audio_decoder(wave_format, size, out_channels, error) : nullptr;
    return impl ? std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(impl))) : nullptr;
}

int AudioDecoder::decode(const uint8_t* data, size_t size, std::vector<int16_t>& out,
                         std::string& error) {
    return impl_->decode(data, size, out, error);
}

int AudioDecoder::flush(std::vector<int16_t>& out, std::string& error) {
    return impl_->flush(out, error);
}

// A constructor has no null to return, so a missing module leaves impl_ empty and the object still
// usable.
Resampler::Resampler(int in_rate, int out_rate, int channels) {
    std::string ignored;  // ok() tells
    if (const MediaBackend* b = Backend(ignored))
        impl_ = b->make_resampler(in_rate, out_rate, channels);
}

Resampler::~Resampler() = default;

// Covers both failures: no module, or a converter that the module made but that cannot convert
// these rates or channels.
bool Resampler::ok() const {
    return impl_ && impl_->ok();
}

// Without an Impl it returns 0 and leaves `out` untouched, so a caller that loops until it has
// enough frames must check ok() first.
uint32_t Resampler::run(const int16_t* in, uint32_t frames, int16_t* out, uint32_t out_frames) {
    return impl_ ? impl_->run(in, frames, out, out_frames) : 0;
}

}  // namespace media
