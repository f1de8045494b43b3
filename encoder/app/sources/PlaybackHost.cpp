/*
 * Answers an export plug-in's questions about the project and stands in for a playback module that
 * is not there. The preview calls load nothing and return no seek function, and the play controls
 * do nothing. prm_get_setting is the working part: it logs each selector by name and returns a
 * number drawn from the video and sound formats or a fixed value.
 */
#include "vireo/sources/PlaybackHost.h"

#include <cstdio>

namespace sources {

int32_t prm_state = 0;
int32_t prm_position = 0;

namespace {
clip* preview_clip = nullptr;
}

bool prm_plugin_folder(std::string*) {
    return false;
}

bool prm_load_plugins(void*) {
    std::string folder;
    return prm_plugin_folder(&folder);
}

preview_seek_fn prm_preview_open(void* dialog, clip* c) {
    // The clip is remembered even though the preview does not start.
    preview_clip = c;
    if (!prm_load_plugins(dialog)) return nullptr;
    return nullptr;
}

// The controls act only in the play states that permit them; without a play
// module the state never leaves 0 and they do nothing.
int prm_preview_play(int32_t) {
    return 0;
}
int prm_preview_stop(int32_t) {
    return 0;
}
int prm_preview_pause(int32_t) {
    return 0;
}
int avi_begin(int32_t) {
    // Acts only in state 1; in any other state it still reports success.
    if (prm_state != 1) return 0;
    std::puts("avi_begin()");
    prm_position = 0;
    return 0;
}
int avi_end(int32_t) {
    if (prm_state != 1) return 0;
    std::puts("avi_end()");
    return 0;
}

int32_t prm_get_setting(int32_t selector, const video_info& info, const wave_format& audio) {
    static const char* const names[] = {
        nullptr,          "VidWidth",          "VidHeight",     "CapDrive",       "TempVideo",
        "TempAudio",      "FieldType",         "VideoFileType", "IsStereo",       "Is16BitAudio",
        "GetAudRate",     "ProjectSampleSize", "ProjectScale",  "TimeFormat",     "CompilerPrivate",
        "SubtypePrivate", "AudSubtypePrivate", "ProjectDrive",  "PlaymodPrivate", "Subtype"};
    // The range check also keeps the null entry at index 0 from being printed.
    if (selector < 1 || selector > 19) {
        char text[32];
        std::snprintf(text, sizeof text, "?? %ld ??", long(selector));
        std::printf("** %-17s\n", text);
        return 0;
    }
    std::printf("** %-17s\n", names[selector]);
    switch (selector) {
        case 1:
            return int32_t(info.width);
        case 2:
            return int32_t(info.height);
        case 6:
            return 2;
        case 8:
            return 1;
        case 9:
            return 1;
        case 10:
            return int32_t(audio.samples_per_sec);
        case 11:
            return 100;
        case 12:
            // The frame rate in hundredths, matching the fixed 100 returned for selector 11:
            // 30000/1001 gives 2997. The 64-bit product cannot overflow, and a zero scale gives 0
            // instead of a division by zero.
            return info.scale ? int32_t(100ull * info.rate / info.scale) : 0;
        case 13:
            return 0x4001E;
        default:
            return 0;
    }
}

}  // namespace sources
