// The clip pipeline: a clip's source object, the walk over a job's clips that
// delivers its frames into the ring, and the audio delivery across clips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vireo/sources/Job.h"
#include "vireo/sources/MediaSource.h"

namespace sources {

// --- choosing and opening a clip's source ---

// True when files of this extension (without its dot) are read through the
// media layer's general demuxer.
bool avifile_ext_handler(const std::string& extension);
// True when this extension is a movie of the QuickTime family.
bool clip_is_quicktime(const std::string& extension);

std::unique_ptr<media_source> make_avi_source();
std::unique_ptr<media_source> make_avifile_source();
std::unique_ptr<media_source> make_quicktime_source();
std::unique_ptr<media_source> make_image_source();

int clip_open_source(clip* c, std::string& errbuf, int32_t stream_index);

// --- video ---

int source_open(job* j, std::string& errbuf);
int open_clip_video(job* j, std::string& errbuf);
int source_open_clip(job* j, std::string& errbuf);
int get_frame(job* j, std::string& errbuf, int32_t n, uint8_t* buffer, int32_t* chapter);
int source_close(job* j, std::string& errbuf);

// The conversion callback for a delivered format and the settings' flags
// byte B; null for an unknown format.
convert_fn choose_convert(int32_t format, uint8_t flags_b);

int convert_yuy2_full(job*, std::string&, int32_t, uint8_t*);
int convert_yuy2_half_width(job*, std::string&, int32_t, uint8_t*);
int convert_yuy2_half_height(job*, std::string&, int32_t, uint8_t*);
int convert_yuy2_half_both(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_full(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_half_width(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_half_height(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_half_both(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_topdown_full(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_topdown_half_width(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_topdown_half_height(job*, std::string&, int32_t, uint8_t*);
int convert_rgb32_topdown_half_both(job*, std::string&, int32_t, uint8_t*);
int convert_rgb24_full(job*, std::string&, int32_t, uint8_t*);
int convert_rgb24_half_width(job*, std::string&, int32_t, uint8_t*);
int convert_rgb24_half_height(job*, std::string&, int32_t, uint8_t*);
int convert_rgb24_half_both(job*, std::string&, int32_t, uint8_t*);

// --- audio ---

// Frame rates by frame-rate code (0 has none).
double frame_rate_of_code(int32_t code);

int open_clip_audio(job* j, std::string& errbuf);
int source_open_audio(job* j, std::string& errbuf);
int source_close_audio(job* j, std::string& errbuf);

// The job's sample-rate converter: set up for a source rate, an output rate
// and a channel count of 16-bit samples.
void resample_init(job* j, int32_t source_rate, int32_t output_rate, int32_t channels);
// Converts `frames` source sample frames from `in`; writes at most `capacity`
// bytes to `out` (the rest stays in the converter) and returns the bytes written.
uint32_t resample_run(job* j, uint32_t frames, const int16_t* in, int16_t* out, uint32_t capacity);

}  // namespace sources
