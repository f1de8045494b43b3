// Key lists over the key slots, as lights and the animation camera keep
// them: every list holds two entries per slot s, entry 2s the slot's value
// and entry 2s + 1 its key-frame type (0 none, 1 key frame, 2 first key of a
// path or sub-path). The lists share one length (should they not, only the
// slots the shortest holds count); the first list's type is the one read, a
// type change is written to all of them.
//
// The timeline edits here walk the slots so that no slot is read after it
// was overwritten; redrawing and saving are the owner's work.
#pragma once

#include "scene/clsCamera.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scene {

class KeySlotLists {
public:
    // How a shrinking scale settles slots that land on one, and whether an
    // edit may leave the lists without any key.
    struct Rules {
        bool earliestKeyWins = false;  // else a later slot, even an empty one, replaces
        bool keepOneKey = false;       // an edit that would leave no key changes nothing
        bool operator==(const Rules&) const = default;
    };

    KeySlotLists(int32_t intLists, int32_t floatLists, int32_t lastSlot, Rules rules);

    int32_t LastSlot() const;
    bool InLists(int32_t slot) const { return slot >= 0 && slot <= LastSlot(); }
    int32_t KeyType(int32_t slot) const;
    // The lowest slot with a key; -1 without keys.
    int32_t FirstKey() const;
    bool HasKey() const { return FirstKey() >= 0; }
    void SetType(int32_t slot, int32_t type);
    // Both entries of a slot in every list.
    void Carry(int32_t from, int32_t to);
    // Keeps the slots that still fit; new slots hold no key.
    void Resize(int32_t lastSlot);
    // Every value and type of every list; an undo entry holds a copy.
    bool operator==(const KeySlotLists&) const = default;

    std::vector<int32_t>& Ints(size_t i) { return ints_[i]; }
    const std::vector<int32_t>& Ints(size_t i) const { return ints_[i]; }
    std::vector<float>& Floats(size_t i) { return floats_[i]; }
    const std::vector<float>& Floats(size_t i) const { return floats_[i]; }

    // ---- timeline edits: each answers whether the lists changed ----
    bool CopyMove(int32_t start, int32_t end, int32_t amount, bool copy);
    // factor ≥ 0; a new slot rounds half to even.
    bool Scale(int32_t start, int32_t end, float factor);
    bool Delete(int32_t start, int32_t end);
    // The slot becomes a copy of the first key and every later key goes.
    void CloseAt(int32_t slot);

    KeyButtonState ToggleButtons(int32_t slider, int32_t style) const;
    // Appends and fills the owner's row; the first and last columns to
    // shade, nothing without a key.
    std::optional<std::pair<int32_t, int32_t>> DrawRow(TimelineRows& grid, const std::string& label,
                                                       int32_t rowData, const char* picture,
                                                       int32_t style) const;

private:
    bool Keep(const KeySlotLists& before);

    std::vector<std::vector<int32_t>> ints_;
    std::vector<std::vector<float>> floats_;
    Rules rules_;
};

}  // namespace scene
