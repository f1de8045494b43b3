// Still pictures as clips: one file per frame of a numbered sequence, read as
// Targa, raw UYVY, or any format the image readers know.
#pragma once

#include <string>

#include "vireo/sources/ImageSequence.h"
#include "vireo/sources/MediaSource.h"

namespace sources {

// True when the image readers are available (they stand where a run-time
// loaded imaging library was).
bool image_readers_available();

class image_source : public media_source {
public:
    enum image_kind { kind_image = 0, kind_targa = 1, kind_uyvy = 2 };

    image_source();
    std::unique_ptr<media_source> clone() const override;
    int close(std::string& errbuf) override;
    int open_video(std::string& errbuf, const std::string& path) override;
    bool is_video_open() const override;
    int close_video(std::string& errbuf) override;
    int get_video_info(std::string& errbuf, video_info* info) override;
    int select_format(std::string& errbuf, int32_t* format) override;

    const name_pattern& pattern() const { return pattern_; }

private:
    // Checks that picture `path` has the sequence's size.
    int check_size(std::string& errbuf, const std::string& path, int32_t w, int32_t h) const;
    int read_targa(std::string& errbuf, int32_t frame, uint8_t* buffer);
    int read_uyvy(std::string& errbuf, int32_t frame, uint8_t* buffer, bool rgb);
    int read_image(std::string& errbuf, int32_t frame, uint8_t* buffer, bool yuy2);

    int32_t scale_ = 1, rate_ = 24;
    int32_t width_ = 0, height_ = 0;
    int32_t bits_ = 0;
    image_kind kind_ = kind_image;
    int32_t first_number_ = 0, end_number_ = 0;
    name_pattern pattern_;
    bool open_ = false;
};

}  // namespace sources
