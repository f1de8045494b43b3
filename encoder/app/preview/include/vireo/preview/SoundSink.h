// Where the clip preview's sound goes: the desktop's sound output while the
// program runs, a file or nothing in tests. The player hands each picture's
// samples over as it shows the picture, so that the sound follows the
// pictures through play, pause, stop and seeks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace preview {

// 16-bit interleaved samples.
struct sound_format {
    int rate = 0;
    int channels = 0;
};

class sound_sink {
public:
    virtual ~sound_sink() = default;
    // Gets ready for samples of `format`; false when it cannot play them (the
    // pictures then play without sound).
    virtual bool start(const sound_format& format) = 0;
    // `frames` sample frames, the first of them sample `position` of the
    // clip's sound, handed over as picture `picture` is shown.
    virtual void write(const int16_t* samples, uint32_t frames, int64_t position,
                       int32_t picture) = 0;
    // Drops what is still queued (pause, stop, a seek, closing the clip).
    virtual void stop() = 0;
};

// The desktop's default sound output, through Qt Multimedia.
std::unique_ptr<sound_sink> make_desktop_sound_sink();

// Makes the sink a clip's preview plays into; empty (the default) gives the
// desktop's. Returns the factory it replaces.
using sound_sink_factory = std::function<std::unique_ptr<sound_sink>()>;
sound_sink_factory set_sound_sink_factory(sound_sink_factory factory);

}  // namespace preview
