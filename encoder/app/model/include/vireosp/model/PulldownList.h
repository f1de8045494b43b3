// The 3:2 pulldown list of a job as its dialog edits it: up to 8,192 entries
// sorted by in-point timecode, ended by the first entry whose in point is 0.
// An entry's in-point phase (0 first field, 1 second) and phase code (0
// automatic, 1..5 the first copy field, 6 video, 8 end of stream) give its
// position in the A1 .. D3 cycle.
#pragma once

#include <cstdint>
#include <string>

#include "vireo/sources/Job.h"

namespace vireosp {

using pulldown_entry = sources::job_chapter;
inline constexpr int kPulldownEntries = sources::kMaxJobChapters;

int pulldown_count(const pulldown_entry* list);
// Stores in point t with its phases: an entry at t is changed in place,
// otherwise the later entries move up. The index, or -1 when t is 0 or a new
// in point finds the list full.
int pulldown_set(pulldown_entry* list, uint32_t t, int phase, int code);
// Removes entry i; the freed last slot is zeroed.
void pulldown_remove(pulldown_entry* list, int i);

// Cycle position 0..9 (A1 .. D3) of a pair, or -1; and the pair of a position.
int cycle_position(int phase, int code);
void cycle_pair(int position, int& phase, int& code);

// The list's three columns of entry i.
std::string pulldown_tc_text(const pulldown_entry& e);
std::string pulldown_fields_text(const pulldown_entry* list, int count, int i);
std::string pulldown_phase_text(int phase, int code);

}  // namespace vireosp
