// The timeline's key commands on the scene document: move, copy, stretch
// and delete the live keys of the selected rows, and the named sequences
// stored beside them. Group keys (both rows of a slot) and layer keys are
// rows of the document; light and camera keys go through their classes.
//
// Each command changes the document in one transaction: when a statement
// fails, nothing of the command stays, the runtime animations of the rows
// touched are read again and the failure is raised to the caller, which
// rebuilds the timeline rows from the document. Light and camera rows are
// changed after the document's rows are committed, so a failure there
// leaves the group and layer changes in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
class KeySlotLists;
}  // namespace scene

namespace timeline {

// A row's item by its code, record ID × 100 + kind.
enum class RowKind { None, Group, Layer, Light, Camera };
RowKind KindOfRow(int32_t code);

// Stored sequence names are refused when empty or longer than the
// document's column (nothing happens), or when they begin with a space
// (the user is told).
enum class NameCheck { Accepted, Ignored, LeadingSpace };
NameCheck CheckSequenceName(const std::string& name);
inline constexpr const char* kLeadingSpaceMessage = "A sequence name may not begin with a space.";
inline constexpr const char* kKeptKeyMessage =
    "Some keyframes were not deleted. A minimum of one keyframe is required for each scene "
    "component.";

// A light's or the camera's key lists as its row's code held them.
struct ItemKeyLists {
    int32_t code = 0;
    std::shared_ptr<const scene::KeySlotLists> lists;
};

class KeyEdits {
public:
    // keyFrames: the last key slot, K.
    KeyEdits(scene::clsSceneDataBase& scene, int32_t keyFrames);

    // The key lists of the light and camera rows as they stand, and of
    // those the ones an edit has changed since: what its undo puts back.
    std::vector<ItemKeyLists> ItemLists(const std::vector<int32_t>& rows) const;
    std::vector<ItemKeyLists> Changed(std::vector<ItemKeyLists> before) const;

    // Slots first..last of every row travel by amount; a key replaces the
    // row's key on its target slot, slots in the block's gaps keep theirs.
    void MoveCopy(const std::vector<int32_t>& rows, int32_t first, int32_t last, int32_t amount,
                  bool copy);
    // Slots first..last spread or squeeze about first; of keys meeting on
    // one slot the earliest stays, but the block's last key always does.
    void Stretch(const std::vector<int32_t>& rows, int32_t first, int32_t last, float factor);
    static int32_t StretchedSlot(int32_t first, float time, float factor);
    // Deletes the live keys in slots first..last; a row whose every shown
    // key is selected keeps its first. Answers whether some row kept one.
    bool Delete(const std::vector<int32_t>& rows, int32_t first, int32_t last);

    // The live keys of first..last stored under name, shifted to start at 0.
    void CreateSequence(const std::vector<int32_t>& rows, const std::string& name, int32_t first,
                        int32_t last);
    void DeleteSequence(const std::vector<int32_t>& rows, const std::string& name);
    void RetitleSequence(const std::vector<int32_t>& rows, const std::string& from,
                         const std::string& to);
    // The stored keys land from slot start on, replacing the live keys of
    // the slots they cover.
    void AppendSequence(const std::vector<int32_t>& rows, const std::string& name, int32_t start);

private:
    struct Touched;
    template <class Change>
    void InTransaction(const std::vector<int32_t>& rows, Change&& change);

    scene::clsSceneDataBase& scene_;
    int32_t keyFrames_;
};

}  // namespace timeline
