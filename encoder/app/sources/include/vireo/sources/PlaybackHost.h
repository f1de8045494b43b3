// Host for the playback modules of real-time video boards (clip preview).
// No such module exists on this platform: the plug-in folder is never found,
// so opening returns no seek function and the preview uses its next player.
#pragma once

#include <cstdint>
#include <string>

#include "vireo/sources/Job.h"
#include "vireo/sources/MediaSource.h"

namespace sources {

using preview_seek_fn = int (*)(int32_t frame);

// 0 no clip open in a play module, 1 open and stopped, 2 playing.
extern int32_t prm_state;
extern int32_t prm_position;

// The folder of the board's plug-ins; false when there is none.
bool prm_plugin_folder(std::string* folder);
// Loads the play module once; false (with no message) when it is missing.
bool prm_load_plugins(void* owner_window);
// The preview's seek function, or null when this player cannot be used.
preview_seek_fn prm_preview_open(void* dialog, clip* c);

int prm_preview_play(int32_t = 0);
int prm_preview_stop(int32_t = 0);
int prm_preview_pause(int32_t = 0);
int avi_begin(int32_t = 0);
int avi_end(int32_t = 0);

// The settings a play module asks its host for, from the clip's information.
int32_t prm_get_setting(int32_t selector, const video_info& info, const wave_format& audio);

}  // namespace sources
