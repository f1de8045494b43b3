/*
 * Stores job settings as templates in registry slots and keeps the menu that lists them. One table
 * ties each registry value to a job field and a default, and loading, saving and copying all walk
 * it. Each slot is a subkey named by a hex digit; the parent key's unnamed value lists the used
 * digits in menu order, and "check" holds the current slot. When TemplateMenu selects, adds,
 * replaces or removes a slot, it commits the registry writes first and touches its items and the
 * caller's defaults only if they succeeded.
 */
#include "vireosp/model/Templates.h"

#include <algorithm>
#include <cstring>

#include "vireosp/model/Settings.h"

namespace vireosp {

namespace {

using sources::job;
namespace flag = sources::flag;

// number is a 32-bit field, byte an 8-bit one, and flag and bits are parts of settings.flags. text
// and binary stand for the matrix name and values, which the callers handle themselves because
// store() and fetch() carry only a uint32_t.
enum class kind { number, byte, flag, bits, text, binary };

// The kind decides which members count: number and byte need their accessor, flag and bits need
// shift and width. A row without the accessor its kind needs would make store() call a null
// pointer.
struct value_def {
    const char* name;
    kind k;
    uint32_t fallback;
    int shift = 0, width = 0;  // flag and bit fields of the option word
    // 32-bit fields, by their bytes: some lie unaligned in the packed audio format.
    unsigned char* (*number)(job&) = nullptr;
    uint8_t* (*byte)(job&) = nullptr;  // byte fields
};

// The assertion stops a field of another size at compile time, since store() and fetch() copy
// exactly four bytes. The lambda captures nothing, so it converts to the plain function pointer in
// value_def.
#define NUM(expr)                                         \
    [](job& j) -> unsigned char* {                        \
        static_assert(sizeof(expr) == 4);                 \
        return reinterpret_cast<unsigned char*>(&(expr)); \
    }
#define BYTE(expr) [](job& j) -> uint8_t* { return &(expr); }

// The names are the stored registry names, so renaming a row makes existing templates fall back to
// the default for it. The fields of the option word must not overlap: bits 0 to 16 hold the
// sequence header and GOP values, and bits 17 to 30 hold one flag each.
const std::vector<value_def>& table() {
    static const std::vector<value_def> t = {
        {"Video type", kind::number, 1, 0, 0, NUM(j.settings.video_type)},
        {"Video out", kind::number, 1, 0, 0, NUM(j.video_out)},
        {"Vaf out", kind::number, 1, 0, 0, NUM(j.vaf_out)},
        {"Audio out", kind::number, 1, 0, 0, NUM(j.audio_out)},
        {"Packet size", kind::number, 2048, 0, 0, NUM(j.settings.packet_size)},
        {"Timecode ref offset", kind::number, 0x01000000, 0, 0, NUM(j.settings.tc_ref_offset)},
        {"TC ref frame", kind::number, 0, 0, 0, NUM(j.settings.tc_ref_frame)},
        {"Drop frame", kind::flag, 0, 17, 1},
        {"Frame rate", kind::number, 5, 0, 0, NUM(j.settings.frame_rate)},
        {"CBR bitrate", kind::number, 6000, 0, 0, NUM(j.settings.cbr_bitrate)},
        {"Q factor", kind::number, 60, 0, 0, NUM(j.settings.q_factor)},
        {"OPV bitrate (min)", kind::number, 2000, 0, 0, NUM(j.settings.opv_bitrate_min)},
        {"OPV bitrate (max)", kind::number, 9000, 0, 0, NUM(j.settings.opv_bitrate_max)},
        {"VBR bitrate (avg)", kind::number, 6000, 0, 0, NUM(j.settings.vbr_bitrate_avg)},
        {"VBR bitrate (min)", kind::number, 2000, 0, 0, NUM(j.settings.vbr_bitrate_min)},
        {"VBR bitrate (max)", kind::number, 9000, 0, 0, NUM(j.settings.vbr_bitrate_max)},
        {"VBR pass #", kind::number, 3, 0, 0, NUM(j.settings.vbr_pass)},
        {"Create new vaf", kind::flag, 0, 18, 1},
        {"Sequence Endcode", kind::flag, 1, 19, 1},
        {"Offset line", kind::number, 1, 0, 0, NUM(j.settings.offset_line)},
        {"Half width", kind::flag, 0, 20, 1},
        {"Half height", kind::flag, 0, 21, 1},
        {"DVD compliant", kind::flag, 1, 22, 1},
        {"Luminance level", kind::flag, 0, 23, 1},
        {"Aspect ratio", kind::number, 2, 0, 0, NUM(j.settings.aspect_ratio)},
        {"GOP (M)", kind::bits, 3, 15, 2},
        {"GOP (N/M)", kind::bits, 5, 12, 3},
        {"GOP length", kind::bits, 15, 8, 4},
        {"Sequence header", kind::bits, 1, 0, 8},
        {"All closed GOP", kind::flag, 0, 24, 1},
        {"Fixed GOP length", kind::flag, 0, 25, 1},
        {"Fixed VBV delay", kind::flag, 0, 26, 1},
        {"Pulldown detection", kind::flag, 0, 27, 1},
        {"PanScan", kind::flag, 0, 28, 1},
        {"Display Width", kind::number, 540, 0, 0, NUM(j.settings.display_width)},
        {"Display Height", kind::number, 480, 0, 0, NUM(j.settings.display_height)},
        {"Color Description", kind::flag, 1, 29, 1},
        {"Video Format", kind::byte, 2, 0, 0, nullptr, BYTE(j.settings.video_format)},
        {"Color Primaries", kind::byte, 6, 0, 0, nullptr, BYTE(j.settings.color_primaries)},
        {"Transfer Characteristics", kind::byte, 6, 0, 0, nullptr,
         BYTE(j.settings.transfer_characteristics)},
        {"Matrix Coefficients", kind::byte, 6, 0, 0, nullptr, BYTE(j.settings.matrix_coefficients)},
        {"USCC", kind::flag, 0, 30, 1},
        {"Qmat index", kind::number, 0, 0, 0, NUM(j.settings.qmat_index)},
        {"Qmat name", kind::text, 0},
        {"Qmat value", kind::binary, 0},
        {"Audio mode", kind::number, 0, 0, 0, NUM(j.audio.audio_mode)},
        {"Audio bitrate index", kind::number, 7, 0, 0, NUM(j.audio.audio_bitrate_index)},
        {"Stereo mode", kind::number, 2, 0, 0, NUM(j.audio.stereo_mode)},
        {"CRC", kind::number, 1, 0, 0, NUM(j.audio.audio_crc)},
        {"Sampling frequency", kind::number, 0xffffffffu, 0, 0,
         NUM(j.audio.output_format.samples_per_sec)},
        {"Letterbox hint", kind::byte, 0, 0, 0, nullptr, BYTE(j.settings.letterbox_hint)},
        {"Progressive", kind::byte, 0, 0, 0, nullptr, BYTE(j.settings.progressive)},
        {"Intra DC precision", kind::byte, 2, 0, 0, nullptr, BYTE(j.settings.intra_dc_precision)},
        {"Alternate scan", kind::byte, 1, 0, 0, nullptr, BYTE(j.settings.alternate_scan)},
        {"pict_type", kind::byte, 0, 0, 0, nullptr, BYTE(j.settings.pict_type)},
        {"pict_level", kind::byte, 2, 0, 0, nullptr, BYTE(j.settings.pict_level)},
        {"q_char_f", kind::byte, 16, 0, 0, nullptr, BYTE(j.settings.q_char_f)},
        {"h_filter", kind::byte, 0, 0, 0, nullptr, BYTE(j.settings.h_filter)},
        {"h_filter_idx", kind::byte, 8, 0, 0, nullptr, BYTE(j.settings.h_filter_idx)},
        {"v_filter", kind::byte, 1, 0, 0, nullptr, BYTE(j.settings.v_filter)},
        {"v_filter_val", kind::byte, 4, 0, 0, nullptr, BYTE(j.settings.v_filter_val)},
        {"dither", kind::byte, 0, 0, 0, nullptr, BYTE(j.settings.dither)},
        {"dither_max", kind::byte, 8, 0, 0, nullptr, BYTE(j.settings.dither_max)},
    };
    return t;
}

#undef NUM
#undef BYTE

// Width 4 at shift 8 gives 0xf00. Width 32 is handled apart because shifting a 32-bit value by 32
// is undefined.
uint32_t field_mask(const value_def& v) {
    return (v.width >= 32 ? 0xffffffffu : ((1u << v.width) - 1)) << v.shift;
}

void store(job& j, const value_def& v, uint32_t value) {
    switch (v.k) {
        case kind::number:
            // memcpy works at any address, while a store through a uint32_t pointer would need an
            // aligned field.
            std::memcpy(v.number(j), &value, sizeof value);
            break;
        case kind::byte:
            *v.byte(j) = uint8_t(value);
            break;
        case kind::flag:
        case kind::bits:
            // Only the row's own bits change, and a value too wide for them is cut. For GOP
            // length, 15 becomes 0xf00, while 20 becomes 0x1400, is masked to 0x400 and reads back
            // as 4.
            j.settings.flags =
                (j.settings.flags & ~field_mask(v)) | ((value << v.shift) & field_mask(v));
            break;
        default:
            break;
    }
}

uint32_t fetch(const job& cj, const value_def& v) {
    // The accessors take a non-const job, so the const is cast away; nothing is written through
    // the result.
    job& j = const_cast<job&>(cj);
    switch (v.k) {
        case kind::number: {
            uint32_t value = 0;
            std::memcpy(&value, v.number(j), sizeof value);
            return value;
        }
        case kind::byte:
            return *v.byte(j);
        case kind::flag:
        case kind::bits:
            return (j.settings.flags & field_mask(v)) >> v.shift;
        default:
            return 0;
    }
}

// Without create a missing template key is an error, which the loading functions treat as having
// no templates.
win::RegResult template_key(win::RegKey& key, bool create) {
    win::RegKey product;
    win::RegResult r = open_product_key(product, create);
    if (r != win::RegResult::Success) return r;
    return create ? product.CreateSubKey("template", key) : product.OpenSubKey("template", key);
}

std::string slot_name(int slot) {
    const char* digits = "0123456789abcdef";
    // Only the low four bits count, so slot 10 is "a" and slot 16 would share the name of slot 0.
    return std::string(1, digits[slot & 15]);
}

// Fills the record from an open slot key: missing values take their defaults.
void read_slot(const win::RegKey& key, job& j) {
    for (const value_def& v : table()) {
        if (v.k == kind::text) {
            std::string name;
            if (key.QueryString(v.name, name) != win::RegResult::Success) name.clear();
            // Clearing the field and copying at most one byte less than its size keeps the name
            // terminated.
            std::memset(j.settings.qmat_name, 0, sizeof j.settings.qmat_name);
            std::strncpy(j.settings.qmat_name, name.c_str(), sizeof j.settings.qmat_name - 1);
        } else if (v.k == kind::binary) {
            std::vector<uint8_t> bytes;
            // Only a value of exactly 128 bytes is taken; otherwise the record keeps the matrices
            // it came with.
            if (key.QueryBinary(v.name, bytes) == win::RegResult::Success && bytes.size() == 128)
                std::memcpy(j.settings.qmat_value, bytes.data(), 128);
        } else {
            uint32_t value = v.fallback;
            // The default is set again after a failed query, so it holds whatever the call left in
            // value.
            if (key.QueryDWord(v.name, value) != win::RegResult::Success) value = v.fallback;
            store(j, v, value);
            // start_timecode has no row in the table. It is cleared along with this row, so each
            // slot read resets it.
            if (std::strcmp(v.name, "Packet size") == 0) j.settings.start_timecode = 0;
        }
    }
}

// At most one slot stays checked; a slot that is not in the list clears every mark.
void set_checked(std::vector<template_item>& items, int slot) {
    for (template_item& i : items) i.checked = i.slot == slot;
}

// The digits follow the order of the vector, which is the menu order: 0, 3 and 10 are stored as
// "03a". Results are not returned, so callers judge the write by their batch.
void store_slot_list(const std::vector<int>& slots) {
    win::RegKey key;
    if (template_key(key, true) != win::RegResult::Success) return;
    std::string text;
    for (int s : slots) text += slot_name(s);
    key.SetString("", text);
}

void store_check(int slot) {
    win::RegKey key;
    if (template_key(key, true) == win::RegResult::Success) key.SetDWord("check", uint32_t(slot));
}

}  // namespace

// Reads the used slots back in stored order. Characters other than 0 to 9 and lower-case a to f
// are skipped, so "0g3" gives 0 and 3. A missing key or value gives an empty list.
std::vector<int> template_slot_list() {
    std::vector<int> slots;
    win::RegKey key;
    std::string text;
    if (template_key(key, false) != win::RegResult::Success ||
        key.QueryString("", text) != win::RegResult::Success)
        return slots;
    for (char c : text.substr(0, kTemplateSlots)) {
        int slot = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (slot >= 0) slots.push_back(slot);
    }
    return slots;
}

// Returns false with the record untouched if the slot cannot be opened. A slot without a name
// still loads, titled "(noname)".
bool load_template_slot(int slot, job& record) {
    win::RegKey parent, key;
    if (template_key(parent, false) != win::RegResult::Success ||
        parent.OpenSubKey(slot_name(slot), key) != win::RegResult::Success)
        return false;
    std::string name;
    if (key.QueryString("", name) != win::RegResult::Success) name = "(noname)";
    record.title = name.substr(0, 127);
    read_slot(key, record);
    return true;
}

// Tries the slot keys themselves instead of the stored list, and compares at most 255 bytes of
// each name. The search does not stop at a match, so among equal names the highest slot decides
// the record. The record's title is left alone.
bool load_template_by_name(const std::string& name, job& record) {
    win::RegKey parent;
    if (template_key(parent, false) != win::RegResult::Success) return false;
    bool found = false;
    for (int slot = 0; slot < kTemplateSlots; ++slot) {
        win::RegKey key;
        std::string stored;
        if (parent.OpenSubKey(slot_name(slot), key) != win::RegResult::Success ||
            key.QueryString("", stored) != win::RegResult::Success)
            continue;
        if (stored.substr(0, 255) != name.substr(0, 255)) continue;
        read_slot(key, record);
        found = true;
    }
    return found;
}

// Writes the title as the slot's unnamed value and then one value for each table row, the mirror
// image of read_slot(). add() and replace() call it within a batch of their own and go by that
// batch's result.
win::RegResult save_template(int slot, const job& record) {
    win::RegBatch batch;
    win::RegKey parent, key;
    if (template_key(parent, true) != win::RegResult::Success ||
        parent.CreateSubKey(slot_name(slot), key) != win::RegResult::Success) {
        batch.Commit();
        // Reported as AccessDenied whatever the cause of the failed open.
        return win::RegResult::AccessDenied;
    }
    key.SetString("", record.title.substr(0, 127));
    for (const value_def& v : table()) {
        if (v.k == kind::text) {
            // The read is bounded in case the name is not terminated within the field.
            key.SetString(v.name, std::string(record.settings.qmat_name,
                                              strnlen(record.settings.qmat_name, 127)));
        } else if (v.k == kind::binary) {
            key.SetBinary(v.name, std::vector<uint8_t>(record.settings.qmat_value,
                                                       record.settings.qmat_value + 128));
        } else {
            key.SetDWord(v.name, fetch(record, v));
        }
    }
    return batch.Commit();
}

// Takes over a record's settings as the new defaults without going through the registry. The time
// code reference offset and the frame rate of the defaults are kept: the table walk overwrites
// both, so they are saved before it and put back after it.
void copy_template_settings(job& defaults, const job& record) {
    const uint32_t tc_ref_offset = defaults.settings.tc_ref_offset;
    const int32_t frame_rate = defaults.settings.frame_rate;
    defaults.title = record.title;
    for (const value_def& v : table()) {
        if (v.k == kind::text) {
            std::memcpy(defaults.settings.qmat_name, record.settings.qmat_name,
                        sizeof defaults.settings.qmat_name);
        } else if (v.k == kind::binary) {
            std::memcpy(defaults.settings.qmat_value, record.settings.qmat_value, 128);
        } else {
            store(defaults, v, fetch(record, v));
        }
    }
    defaults.settings.tc_ref_offset = tc_ref_offset;
    defaults.settings.frame_rate = frame_rate;
    // Copied by hand because the table has no row for it.
    defaults.settings.start_timecode = record.settings.start_timecode;
    sources::wave_format& f = defaults.audio.output_format;
    // The wave format must agree with the stereo mode the loop has just copied: mode 0 means one
    // channel, any other two. At two bytes a sample, 48000 Hz in stereo gives a block of 4 bytes
    // and 48000 * 2 * 2 = 192000 bytes a second.
    f.channels = defaults.audio.stereo_mode == 0 ? 1 : 2;
    f.block_align = uint16_t(f.channels * 2);
    f.samples_per_sec = record.audio.output_format.samples_per_sec;
    f.avg_bytes_per_sec = f.samples_per_sec * 2u * f.channels;
}

// Fills the menu from the registry and loads the checked template into defaults. If the key cannot
// be opened or created, the menu stays empty and defaults are not touched.
void TemplateMenu::setup(job& defaults) {
    items_.clear();
    win::RegKey key;
    if (template_key(key, true) != win::RegResult::Success) return;
    std::string list;
    // With no slot list yet, a first template "Standard" is made in slot 0 and checked. Only its
    // name is written, so its settings come from the table defaults when it is read.
    if (key.QueryString("", list) != win::RegResult::Success || list.empty()) {
        win::RegBatch batch;
        key.SetString("", "0");
        win::RegKey slot;
        if (key.CreateSubKey("0", slot) == win::RegResult::Success) slot.SetString("", "Standard");
        key.SetDWord("check", 0);
        stored(batch, "saved");
        // The item is listed whether or not the write went through; after a refusal failure_ holds
        // the reason.
        items_.push_back({0, "Standard", true});
        // The record is started afresh before slot 0 is loaded over it. If the slot cannot be
        // opened, the load changes nothing and the job_init() values stand.
        sources::job_delete(&defaults, 0);
        sources::job_init(&defaults);
        // What every later start loads from the new slot: its table defaults.
        load_template_slot(0, defaults);
        return;
    }
    // This value matches no slot, so without a stored check nothing is marked and defaults stay as
    // they are.
    uint32_t check = 0xffffffffu;
    if (key.QueryDWord("check", check) != win::RegResult::Success) check = 0xffffffffu;
    for (int slot : template_slot_list()) {
        win::RegKey sk;
        std::string name;
        if (key.OpenSubKey(slot_name(slot), sk) != win::RegResult::Success ||
            sk.QueryString("", name) != win::RegResult::Success)
            name = "(noname)";
        items_.push_back({slot, name.substr(0, 127), uint32_t(slot) == check});
        if (uint32_t(slot) == check) load_template_slot(slot, defaults);
    }
}

// Commits the batch, so it must come after the writes it is to cover. failure_ is emptied on
// success; otherwise it gets a sentence completed by what, such as "saved", with the specific
// reason preferred over the general result text.
bool TemplateMenu::stored(win::RegBatch& batch, const char* what) {
    const win::RegResult r = batch.Commit();
    failure_.clear();
    if (r == win::RegResult::Success) return true;
    std::string why = win::RegWriteFailure(win::Hive::CurrentUser);
    if (why.empty()) why = win::RegResultText(r);
    failure_ = std::string("The template could not be ") + what + ": " + why;
    return false;
}

bool TemplateMenu::select(int slot, job& defaults) {
    win::RegBatch batch;
    store_check(slot);
    // On a refused write the old check mark and the defaults stay, in step with what is stored.
    if (!stored(batch, "selected")) return false;
    set_checked(items_, slot);
    load_template_slot(slot, defaults);
    return true;
}

// Returns the new slot, or -1 both when all slots are taken and when the write is refused.
// failure_ tells these apart: it is empty in the first case and holds the reason in the second.
int TemplateMenu::add(const job& record, bool make_current, job& defaults) {
    failure_.clear();
    std::vector<int> slots = template_slot_list();
    int slot = -1;
    // Takes the lowest free slot. With 0, 1 and 3 in use the new one is 2, but it goes at the end
    // of the list, which is then stored as "0132".
    for (int s = 0; s < kTemplateSlots && slot < 0; ++s)
        if (std::find(slots.begin(), slots.end(), s) == slots.end()) slot = s;
    if (slot < 0 || slots.size() >= size_t(kTemplateSlots)) return -1;
    win::RegBatch batch;
    if (make_current) store_check(slot);
    save_template(slot, record);
    slots.push_back(slot);
    store_slot_list(slots);
    if (!stored(batch, "saved")) return -1;
    // Added unchecked, so a template that is not made current leaves the existing mark where it
    // is.
    items_.push_back({slot, record.title.substr(0, 127), false});
    if (make_current) {
        set_checked(items_, slot);
        // Copied from the record, not reloaded from the slot, so the frame rate and time code
        // offset in defaults survive.
        copy_template_settings(defaults, record);
    }
    return slot;
}

// Overwrites a slot in place. The stored slot list is left alone, so the template keeps its menu
// position, and only the name of its item is refreshed.
bool TemplateMenu::replace(int slot, const job& record, bool make_current, job& defaults) {
    win::RegBatch batch;
    if (make_current) store_check(slot);
    save_template(slot, record);
    if (!stored(batch, "saved")) return false;
    for (template_item& i : items_)
        if (i.slot == slot) i.name = record.title.substr(0, 127);
    if (make_current) {
        set_checked(items_, slot);
        copy_template_settings(defaults, record);
    }
    return true;
}

// Takes the slot off the stored list and deletes its subkey within one batch, then drops the menu
// item. After a refusal the item stays and false is returned.
bool TemplateMenu::remove(int slot) {
    win::RegBatch batch;
    std::vector<int> slots = template_slot_list();
    slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
    store_slot_list(slots);
    win::RegKey key;
    // Opened without create, since there is nothing to delete when the key does not exist.
    if (template_key(key, false) == win::RegResult::Success) key.DeleteSubKeyTree(slot_name(slot));
    if (!stored(batch, "deleted")) return false;
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [slot](const template_item& i) { return i.slot == slot; }),
                 items_.end());
    return true;
}

}  // namespace vireosp
