// Named sets of encoding settings kept under the product key's template
// subkey (at most 16 slots, "0" to "f"), the Template menu's items and the
// current template, which is loaded into the default settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"
#include "win/Registry.h"

namespace vireosp {

inline constexpr int kTemplateSlots = 16;
inline constexpr int kTemplateCommand = 32785;  // + slot

struct template_item {
    int slot = 0;
    std::string name;
    bool checked = false;
    int command() const { return kTemplateCommand + slot; }
};

// The Template menu with the operations on the stored templates.
class TemplateMenu {
public:
    // Builds the items from the key store and loads the current template into
    // `defaults`; on a first start creates "Standard" in slot 0.
    void setup(sources::job& defaults);

    const std::vector<template_item>& items() const { return items_; }
    // Each change below is one write of the key store. One the store refuses
    // changes nothing, neither the items nor `defaults`: it returns false
    // (add: -1), and failure() says why.
    // Plain click on an unchecked item: it becomes current and is loaded.
    bool select(int slot, sources::job& defaults);
    // A new template in the first free slot; -1 when all 16 are used.
    int add(const sources::job& record, bool make_current, sources::job& defaults);
    bool replace(int slot, const sources::job& record, bool make_current, sources::job& defaults);
    bool remove(int slot);
    // Why the last change (or the set-up's first template) could not be
    // stored: "The template could not be saved: <settings file>: <reason>";
    // empty when it was.
    const std::string& failure() const { return failure_; }

private:
    bool stored(win::RegBatch& batch, const char* what);

    std::vector<template_item> items_;
    std::string failure_;
};

// Loaders and the writer of one slot.
bool load_template_slot(int slot, sources::job& record);
// Loads every slot named `name` (case-sensitive); the highest wins. False
// when none has the name.
bool load_template_by_name(const std::string& name, sources::job& record);
// One write of the store; its result.
win::RegResult save_template(int slot, const sources::job& record);
// defaults <- record: the title and the template's settings except
// "Timecode ref offset" and "Frame rate", with the wave format rebuilt.
void copy_template_settings(sources::job& defaults, const sources::job& record);

// The stored slot list ("0a3"): slots in creation order, at most 16.
std::vector<int> template_slot_list();

}  // namespace vireosp
