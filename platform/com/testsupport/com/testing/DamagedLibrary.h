// For tests: copies of a built library whose program headers are damaged the
// ways a disk or a bad copy damages them, without cutting the file short.
#pragma once

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace com::testing {

enum class Damage {
    SecondLoadEmpty,  // the second PT_LOAD maps no bytes of the file
    FirstLoadNull,    // the first PT_LOAD is PT_NULL
    DynamicFarAway,   // PT_DYNAMIC's address is 2^40
    // The last PT_LOAD that maps writable (.data, .got.plt, .bss) is PT_NULL:
    // one byte of the file.
    WritableLoadNull,
    Flips,            // a few bytes of the program headers flipped (by seed)
};

inline const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::SecondLoadEmpty:
            return "SecondLoadEmpty";
        case Damage::FirstLoadNull:
            return "FirstLoadNull";
        case Damage::DynamicFarAway:
            return "DynamicFarAway";
        case Damage::WritableLoadNull:
            return "WritableLoadNull";
        case Damage::Flips:
            return "Flips";
    }
    return "";
}

// Writes the library `from` to `to` with `damage`; `seed` picks the flipped
// bytes.
inline void WriteDamagedCopy(const std::string& from, const std::string& to, Damage damage,
                             unsigned seed = 0) {
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) throw std::runtime_error("no library: " + from);
    std::memcpy(&header, bytes.data(), sizeof header);
    const size_t table = header.e_phoff, count = header.e_phnum;
    if (table + count * sizeof(Elf64_Phdr) > bytes.size())
        throw std::runtime_error("no program headers: " + from);
    auto segment = [&](size_t i) {
        Elf64_Phdr p;
        std::memcpy(&p, bytes.data() + table + i * sizeof p, sizeof p);
        return p;
    };
    auto put = [&](size_t i, const Elf64_Phdr& p) {
        std::memcpy(bytes.data() + table + i * sizeof p, &p, sizeof p);
    };
    auto nth = [&](uint32_t type, int n) {
        for (size_t i = 0; i < count; ++i)
            if (segment(i).p_type == type && n-- == 0) return i;
        throw std::runtime_error("no such segment in " + from);
    };
    switch (damage) {
        case Damage::SecondLoadEmpty: {
            const size_t i = nth(PT_LOAD, 1);
            Elf64_Phdr p = segment(i);
            p.p_filesz = 0;
            put(i, p);
            break;
        }
        case Damage::FirstLoadNull: {
            const size_t i = nth(PT_LOAD, 0);
            Elf64_Phdr p = segment(i);
            p.p_type = PT_NULL;
            put(i, p);
            break;
        }
        case Damage::DynamicFarAway: {
            const size_t i = nth(PT_DYNAMIC, 0);
            Elf64_Phdr p = segment(i);
            p.p_vaddr = uint64_t(1) << 40;
            put(i, p);
            break;
        }
        case Damage::WritableLoadNull: {
            size_t last = count;
            for (size_t i = 0; i < count; ++i)
                if (segment(i).p_type == PT_LOAD && (segment(i).p_flags & PF_W)) last = i;
            if (last == count) throw std::runtime_error("no writable segment in " + from);
            Elf64_Phdr p = segment(last);
            p.p_type = PT_NULL;
            put(last, p);
            break;
        }
        case Damage::Flips: {
            std::mt19937 random(seed);
            std::uniform_int_distribution<size_t> at(0, count * sizeof(Elf64_Phdr) - 1);
            std::uniform_int_distribution<int> bit(0, 7);
            for (int k = 0; k < 4; ++k) bytes[table + at(random)] ^= char(1 << bit(random));
            break;
        }
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + to);
}

}  // namespace com::testing
