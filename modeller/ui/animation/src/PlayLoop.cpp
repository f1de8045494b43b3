#include "animation/PlayLoop.h"

#include <cmath>
#include <cstdio>

namespace animation {

namespace {

std::string Rate(const char* what, int32_t value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s: %d Frames/Second", what, value);
    return buf;
}

int32_t RunPasses(int32_t mode, PlayLoopHost& host, bool& playing, const LoopOptions& options,
                  int32_t start, bool& stoppedAtEnd) {
    const int32_t R = host.SlotsPerSecond();
    const int32_t rate = options.rate > 0 ? options.rate : options.fps;
    host.BeginRun(mode);
    host.SetSliderTime(host.SliderValue());
    bool warmUp = true;
    playing = true;
    int32_t n = 0;
    // The written pass at which the range last restarted.
    int32_t repeatPass = 0;
    uint32_t previous = host.Now();
    uint32_t now = host.Now();
    uint32_t lastDisplay = now;
    int32_t counted = 0;
    float t = 0;
    const Selection sel = host.SliderSelection();
    const int32_t framesPerPass = FramesPerPass(sel.SelStart, sel.SelLength, start, R, options.fps);

    while (playing) {
        now = host.Now();
        if (now < previous) previous = now;
        if (mode != kRecord) {
            if (now >= lastDisplay + 1000) {
                host.Status(Rate("Animating", counted));
                counted = 0;
                lastDisplay = now;
            }
        } else {
            host.Status(Rate("Recording", options.fps));
        }
        ++counted;
        const uint32_t elapsed = now - previous;
        if (!warmUp) {
            switch (mode) {
                case kPlay:
                case kFullScreen:
                    t = static_cast<float>(R) * (static_cast<float>(elapsed) / 1000.0f) + t;
                    break;
                case kGhost:
                    t = static_cast<float>(n);
                    break;
                case kRecord:
                    t = RecordOffset(R, n, rate, repeatPass);
                    break;
                default:
                    break;
            }
        }
        const float time = static_cast<float>(start) + t;
        const double ms = std::nearbyint(static_cast<double>(t) * 1000.0) + start * 1000.0;
        host.ShowTime(mode, time, FormatSeconds(static_cast<float>(ms / (R > 0 ? R : 1) / 1000.0)));
        previous = now;
        host.Yield();
        if (mode == kGhost) host.RestoreGhostColours();
        if (!playing) break;
        if (warmUp) {
            warmUp = false;
            previous = host.Now();
            if (mode == kGhost) host.StartAccumulation();
        } else {
            if (mode == kRecord) host.WriteFrame(n, framesPerPass);
            if (mode == kOnePicture) playing = false;
            ++n;
        }
        const Selection now_sel = host.SliderSelection();
        const bool ended = static_cast<float>(start) + t -
                               static_cast<float>(now_sel.SelStart + now_sel.SelLength) >
                           -0.001f;
        if (ended) {
            if (mode != kGhost && host.AutoRepeat()) {
                host.SetSliderValue(start);
                t = 0;
                repeatPass = n;
            } else {
                playing = false;
                stoppedAtEnd = true;
            }
        } else {
            host.SetSliderValue(RoundEven(t) + start);
        }
    }
    return n;
}

}  // namespace

int32_t PlayAnimation(int32_t mode, PlayLoopHost& host, bool& playing, const LoopOptions& options) {
    const int32_t start = host.SliderSelection().SelStart;
    bool stoppedAtEnd = false;
    int32_t passes = 0;
    try {
        passes = RunPasses(mode, host, playing, options, start, stoppedAtEnd);
    } catch (...) {
        // A failed set-up or pass still gives the user back the views, the
        // controls and each item's own look; the error is the one reported.
        playing = false;
        try {
            if (mode == kGhost) host.RestoreGhostColours();
            host.EndRun(mode, false, start);
        } catch (...) {
        }
        throw;
    }
    host.EndRun(mode, stoppedAtEnd, start);
    return passes;
}

}  // namespace animation
