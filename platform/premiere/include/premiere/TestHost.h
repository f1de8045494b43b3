// A host for export plug-ins in tests and benchmarks: loads a plug-in (or
// takes its entry), plays the host's part of every selector, and feeds an
// export with colour bars carrying a frame counter and a 1 kHz sine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "premiere/Host.h"

namespace premiere {

class TestHost {
public:
    // Loads the library; loaded() tells whether it and its entry were found.
    explicit TestHost(const std::string& plugin_path);
    explicit TestHost(zp_entry_fn entry);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool loaded() const { return entry_ != nullptr; }
    const std::string& error() const { return error_; }
    // A symbol of the loaded library (null for an entry given directly).
    void* symbol(const char* name) const;

    intptr_t call(int32_t selector, intptr_t param1 = 0, intptr_t param2 = 0);

    // Selector 5 on the stored settings block (created by the plug-in when
    // null); the block stays the host's.
    intptr_t settings_dialog();
    std::vector<uint8_t>& stored_settings() { return stored_; }
    void* stored_block() const { return stored_block_; }
    int32_t stored_bytes() const { return stored_bytes_; }
    // Replaces the stored block by a copy of `bytes`.
    void store(const std::vector<uint8_t>& bytes);

    // The export the next run_export() asks for.
    struct source {
        int32_t width = 720, height = 480;
        int32_t rate_num = 30000, rate_div = 1001;
        int32_t audio_rate = 48000;
        bool stereo = true;
        bool video = true, audio = true;
        int32_t first = 0, end = 100;
        // Frame fetches fail from this frame on (-1: never).
        int32_t fail_from = -1;
        bool fail_audio = false;
        // Frames made from 24 moving pictures a second by 3:2 pulldown.
        bool telecine = false;
        // When set, paints frame n (bottom-up B, G, R, X rows of width x height) in place of
        // the colour bars.
        std::function<void(int32_t n, std::vector<uint8_t>& pixels)> paint;
    } src;
    intptr_t run_export(const std::string& output_path);
    zp_export_record last_record{};

    // The main window's caption, and every text it was given.
    std::string caption = "Untitled project";
    std::vector<std::string> captions;
    // Blocks handed out and not yet disposed.
    int32_t live_blocks() const;

    // The test picture of frame n (bottom-up B, G, R, X rows) and the audio
    // of frame n.
    static void paint_frame(int32_t n, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                            int32_t shift = 0);
    // Frame n of a 3:2 pulldown of pictures that move 8 pixels each.
    static void paint_telecined(int32_t n, int32_t width, int32_t height,
                                std::vector<uint8_t>& pixels);
    std::vector<int16_t> frame_audio(int32_t n) const;

    // Set by a frame fetch: time spent painting, nanoseconds.
    int64_t paint_ns = 0;

private:
    friend struct host_callbacks;
    void* library_ = nullptr;
    zp_entry_fn entry_ = nullptr;
    std::string error_;
    zp_memory_funcs memory_{};
    zp_host_funcs funcs_{};
    zp_window_funcs windows_{};
    zp_suites suites_{};
    zp_std_params std_{};
    std::vector<uint8_t> stored_;
    void* stored_block_ = nullptr;
    int32_t stored_bytes_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<int16_t> audio_;
    int16_t* audio_ptr_ = nullptr;
    void setup();
};

}  // namespace premiere
