// The function table of a module of the media layer, loaded at first use.
#pragma once

#include <com/LazyLibrary.h>

#include <string>

namespace media {

// The table that `module`'s `entry` returns when its version is `version`,
// else null with the reason in `why`.
template <class Table>
const Table* LoadModuleTable(const char* module, const char* entry, int version, std::string& why) {
    using Fn = const Table* (*)();
    auto fn = reinterpret_cast<Fn>(com::LazyEntry(module, entry, &why));
    const Table* table = fn ? fn() : nullptr;
    if (fn && (!table || table->version != version))
        why = std::string(module) + " is of another version";
    return table && table->version == version ? table : nullptr;
}

}  // namespace media
