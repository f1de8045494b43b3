// What the loader would read wrongly in a library's headers, found before
// any process loads it.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "com/CheckLibrary.h"
#include "com/OpenLibrary.h"
#include "com/testing/CraftedLibrary.h"
#include "com/testing/DamagedLibrary.h"
#include "com/testing/LibraryBytes.h"
#include "com/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Bytes = com::testing::LibraryBytes;

const fs::path kWhole = fs::path(ZCOM_TEST_PLUGIN_DIR) / "com_test_plugin.so";
const std::string kDamaged = "the library's headers are damaged: ";

// Each damage is named without a trial; what the loader reads as it should
// passes, text relocations included, where the loader makes every segment
// writable while it relocates. Values past the file or past 2^64 are
// damage, not a read out of bounds.
TEST(LibraryDamage, RelocationsDynamicSectionAndGotOutsideWritableSegmentsAreNamed) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
        std::string reason;  // "" for a library that passes
    };
    const auto firstRelocation = [](Bytes& b) { return b.FileOffset(b.Value(DT_RELA)); };
    const std::string writesOutside =
        kDamaged + "a relocation writes outside the segments it maps writable";
    const std::string tablesOutside = kDamaged + "its relocations lie outside the segments it maps";
    const std::vector<Case> cases = {
        {"whole", [](Bytes&) {}, ""},
        {"a relocation into the first page",
         [&](Bytes& b) { b.Set<uint64_t>(firstRelocation(b), 0); }, writesOutside},
        {"the same with text relocations",
         [&](Bytes& b) {
             b.Set<uint64_t>(firstRelocation(b), 0);
             b.SetTag(DT_RELACOUNT, DT_TEXTREL);
         },
         ""},
        {"a relocation past 2^64",
         [&](Bytes& b) { b.Set<uint64_t>(firstRelocation(b), ~uint64_t(3)); }, writesOutside},
        {"a table longer than the file", [](Bytes& b) { b.SetValue(DT_RELASZ, uint64_t(1) << 62); },
         tablesOutside},
        {"a table past 2^64", [](Bytes& b) { b.SetValue(DT_RELA, ~uint64_t(7)); }, tablesOutside},
        // The loader takes the first so many entries as relative ones and
        // goes on after them.
        {"more relative relocations than the table holds",
         [](Bytes& b) { b.SetValue(DT_RELACOUNT, b.Value(DT_RELASZ) / sizeof(Elf64_Rela) + 1); },
         kDamaged + "it names more relative relocations than its table holds"},
        {"every entry counted as relative",
         [](Bytes& b) { b.SetValue(DT_RELACOUNT, b.Value(DT_RELASZ) / sizeof(Elf64_Rela)); }, ""},
        {"entries of another size", [](Bytes& b) { b.SetValue(DT_RELAENT, 7); },
         kDamaged + "its relocations are of a kind the loader does not read"},
        {"calls through a table of another kind", [](Bytes& b) { b.SetValue(DT_PLTREL, 99); },
         kDamaged + "its relocations are of a kind the loader does not read"},
        {"the GOT in the first page", [](Bytes& b) { b.SetValue(DT_PLTGOT, 0); },
         kDamaged + "its GOT lies outside the segments it maps writable"},
        {"a data segment with more file bytes than memory",
         [](Bytes& b) {
             const auto segments = b.Segments();
             for (size_t i = 0; i < segments.size(); ++i)
                 if (segments[i].p_type == PT_LOAD && (segments[i].p_flags & PF_W)) {
                     Elf64_Phdr s = segments[i];
                     s.p_memsz = s.p_filesz - 8;
                     b.SetSegment(i, s);
                 }
         },
         kDamaged + "a segment holds more bytes of the file than it maps"},
        {"no end to the dynamic section", [](Bytes& b) { b.SetTag(DT_NULL, DT_DEBUG); },
         kDamaged + "its dynamic section has no end"},
        {"the dynamic section in the code",
         [](Bytes& b) {
             const auto header = b.Get<Elf64_Ehdr>(0);
             const auto segments = b.Segments();
             for (size_t i = 0; i < segments.size(); ++i)
                 if (segments[i].p_type == PT_DYNAMIC) {
                     Elf64_Phdr d = segments[i];
                     d.p_vaddr = 0;
                     b.Set(header.e_phoff + i * sizeof d, d);
                 }
         },
         kDamaged + "its dynamic section lies outside the segments it maps writable"},
    };
    com::testing::TempDir dir("com_damage");
    const uint64_t trials = com::LibraryTrials();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(kWhole);
        c.edit(bytes);
        const std::string file = dir.file("Case" + std::to_string(n++) + ".so");
        bytes.Write(file);
        EXPECT_EQ(com::LibraryDamage(file), c.reason);
        if (!c.reason.empty()) {
            EXPECT_EQ(com::CheckLibrary(file).Reason, c.reason);
        }
    }
    EXPECT_EQ(com::LibraryTrials(), trials);

    // The damages the tests make of the program headers that leave the
    // loader's reading wrong: the writable segment gone (one byte), the
    // dynamic section far away, the first segment gone.
    using com::testing::Damage;
    for (Damage damage :
         {Damage::WritableLoadNull, Damage::DynamicFarAway, Damage::FirstLoadNull}) {
        SCOPED_TRACE(com::testing::DamageName(damage));
        const std::string file = dir.file(std::string(com::testing::DamageName(damage)) + ".so");
        com::testing::WriteDamagedCopy(kWhole.string(), file, damage);
        EXPECT_EQ(com::LibraryDamage(file).rfind(kDamaged, 0), 0u) << com::LibraryDamage(file);
    }
    const std::vector<char> whole = Bytes(kWhole).All();
    const std::vector<char> one = Bytes(dir.file("WritableLoadNull.so")).All();
    ASSERT_EQ(one.size(), whole.size());
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != one[i];
    EXPECT_EQ(differ, 1u);
}

}  // namespace

// Files made to cost the check much: what no real library has (thousands of
// segments, more relocations than any holds, tables in a hole of a sparse
// file) is refused by that, before the tables are read; packed relocations
// over writable memory pass, each marked word judged whether the words
// between are mapped or not.
TEST(LibraryDamage, CraftedFilesAreRefusedForWhatNoLibraryHas) {
    using com::testing::CraftedLibrary;
    using com::testing::EveryWord;
    struct Case {
        const char* name;
        CraftedLibrary library;
        std::string reason;
    };
    const uint64_t GB = uint64_t(1) << 30;
    // After a relocation at 0x1ff0, a bitmap of the words from 0x1ff8 on:
    // the memory is writable up to 0x2000 and from 0x2100.
    const uint64_t start = 0x1ff0, bitmap = 1, at1ff8 = 1 << 1, at2000 = 1 << 2,
                   at2100 = uint64_t(1) << 34;
    const std::string outside =
        kDamaged + "a relocation writes outside the segments it maps writable";
    const std::vector<Case> cases = {
        // 512 bitmaps mark the words of [0x10000, 0x4f000).
        {"packed relocations over writable memory", {0, 0x4f000, {}, EveryWord(0xfff8, 512)}, ""},
        {"the last page not writable", {0, 0x4e000, {}, EveryWord(0xfff8, 512)}, outside},
        {"words on both sides of a gap",
         {0, 0x2000, {{0x2100, 0x100}}, {start, bitmap | at1ff8 | at2100}},
         ""},
        {"a word in the gap",
         {0, 0x2000, {{0x2100, 0x100}}, {start, bitmap | at1ff8 | at2000 | at2100}},
         outside},
        {"thousands of empty segments",
         {9362, GB, {}, EveryWord(0x10000, 64000)},
         kDamaged + "it names 9363 loadable segments, more than a library has"},
        {"a table in a hole",
         {0, GB, {}, {}, 64 * GB, 100 << 20},
         kDamaged + "its relocations lie where the file holds no bytes"},
        {"more relocations than a library holds",
         {0, GB, {}, {}, 64 * GB, GB},
         kDamaged + "it names more relocations than a library holds"},
    };
    com::testing::TempDir dir("com_crafted");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("Crafted" + std::to_string(n++) + ".so");
        com::testing::WriteCraftedLibrary(file, c.library);
        EXPECT_EQ(com::LibraryDamage(file), c.reason);
    }
}
