/*
 * Keeps pulldown entries sorted by first_key in a fixed array and turns them into display text. A
 * first_key of 0 ends the list, so the count is found by scanning, and inserting or removing must
 * keep the used entries packed at the front. Two parallel tables translate between a phase and
 * code pair and one of ten cycle positions.
 */
#include "vireosp/model/PulldownList.h"

#include <cstdio>
#include <cstring>

#include "vireosp/model/PhaseCalculator.h"

namespace vireosp {

namespace {

// (in-point phase, phase code) by cycle position A1 .. D3.
constexpr int kPairs[10][2] = {{0, 5}, {1, 4}, {0, 3}, {1, 2}, {0, 1},
                               {1, 5}, {0, 4}, {1, 3}, {0, 2}, {1, 1}};
// Indexed by the same position as kPairs, so the two tables must keep the same order.
constexpr const char* kPositions[10] = {"A1", "A2", "B1", "B2", "B3", "C1", "C2", "D1", "D2", "D3"};

}  // namespace

int pulldown_count(const pulldown_entry* list) {
    int n = 0;
    while (n < kPulldownEntries && list[n].first_key != 0) ++n;
    return n;
}

// Returns the entry's index, or -1 for key 0, which would read as the end mark, and for a new key
// in a full list. With keys 10 and 30, adding 20 moves 30 to index 2 and returns 1. An existing
// key is overwritten in place.
int pulldown_set(pulldown_entry* list, uint32_t t, int phase, int code) {
    if (t == 0) return -1;
    const int count = pulldown_count(list);
    int i = 0;
    while (i < count && list[i].first_key < t) ++i;
    if (i == count || list[i].first_key != t) {
        if (count == kPulldownEntries) return -1;
        std::memmove(&list[i + 1], &list[i], sizeof(pulldown_entry) * size_t(count - i));
        list[i] = pulldown_entry{};
    }
    pulldown_entry& e = list[i];
    e.first_key = t;
    e.second_key = 0;
    e.parity = uint8_t(phase);
    e.parity_copy = 0;
    e.kind = uint8_t(code);
    e.state = 0;
    return i;
}

void pulldown_remove(pulldown_entry* list, int i) {
    const int count = pulldown_count(list);
    if (i < 0 || i >= count) return;
    std::memmove(&list[i], &list[i + 1], sizeof(pulldown_entry) * size_t(count - i - 1));
    // Clearing the last used entry restores the end mark after the shift.
    list[count - 1] = pulldown_entry{};
}

int cycle_position(int phase, int code) {
    for (int p = 0; p < 10; ++p)
        if (kPairs[p][0] == phase && kPairs[p][1] == code) return p;
    return -1;
}

void cycle_pair(int position, int& phase, int& code) {
    // A position outside the table leaves phase and code as the caller set them.
    if (position < 0 || position > 9) return;
    phase = kPairs[position][0];
    code = kPairs[position][1];
}

std::string pulldown_tc_text(const pulldown_entry& e) {
    const uint32_t t = e.first_key;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u / %d", t >> 24, t >> 16 & 0xff,
                  t >> 8 & 0xff, t & 0xff, e.parity + 1);
    return text;
}

std::string pulldown_fields_text(const pulldown_entry* list, int count, int i) {
    // The last entry has no successor to measure to, so its text is empty.
    if (i + 1 >= count) return {};
    const int64_t d = field_of(list[i + 1].first_key, list[i + 1].parity) -
                      field_of(list[i].first_key, list[i].parity);
    return d == 0 ? std::string() : std::to_string(d);
}

// Codes 0, 6 and 8 have fixed labels whatever the phase. Others go through the table: phase 1 with
// code 3 is position 7, shown as "3 / D1", and an unlisted pair gives an empty string.
std::string pulldown_phase_text(int phase, int code) {
    switch (code) {
        case 0:
            return "AUTO";
        case 6:
            return "Video";
        case 8:
            return "EOF";
        default:
            break;
    }
    const int p = cycle_position(phase, code);
    return p < 0 ? std::string() : std::to_string(code) + " / " + kPositions[p];
}

}  // namespace vireosp
