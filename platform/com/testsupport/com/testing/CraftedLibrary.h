// For tests and benchmarks: library files made from nothing, as an attacker
// makes them, whose headers are in order but cost a naive header check much:
// thousands of segments, packed relocations, tables in the hole of a sparse
// file. No loader is meant to load them; they hold no code.
#pragma once

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace com::testing {

struct CraftedLibrary {
    // Segments that map nothing, before the one that maps the file.
    size_t emptyLoads = 0;
    // The one segment that maps the file from address 0, writable: as many
    // bytes as it maps from the file (at least the file's bytes), and in memory.
    uint64_t memory = uint64_t(1) << 30;
    // More writable segments that map no bytes of the file: address and size.
    std::vector<std::pair<uint64_t, uint64_t>> writable;
    // The packed relative relocations (DT_RELR), in the file's bytes.
    std::vector<uint64_t> relr;
    // The file's size; past its bytes it is a hole. 0: its bytes alone.
    uint64_t size = 0;
    // A table of that many bytes of Elf64_Rela at the file's end, in the hole.
    uint64_t relaInHole = 0;
};

// Writes `library` to `path`.
inline void WriteCraftedLibrary(const std::string& path, const CraftedLibrary& library) {
    const size_t phnum = library.emptyLoads + 2 + library.writable.size();
    const uint64_t phoff = sizeof(Elf64_Ehdr);
    const uint64_t dynamicAt = phoff + phnum * sizeof(Elf64_Phdr);
    const size_t dynamicCount = 1 + (library.relr.empty() ? 0 : 3) + (library.relaInHole ? 3 : 0);
    const uint64_t relrAt = dynamicAt + dynamicCount * sizeof(Elf64_Dyn);
    const uint64_t bytes = relrAt + library.relr.size() * sizeof(uint64_t);
    const uint64_t size = std::max(bytes, library.size);
    const uint64_t relaAt = (size - library.relaInHole) / 8 * 8;
    if (library.relaInHole && relaAt < bytes) throw std::runtime_error("no hole for the table");
    std::vector<Elf64_Dyn> dynamic;
    dynamic.reserve(dynamicCount);
    if (!library.relr.empty()) {
        dynamic.push_back({DT_RELR, {relrAt}});
        dynamic.push_back({DT_RELRSZ, {library.relr.size() * sizeof(uint64_t)}});
        dynamic.push_back({DT_RELRENT, {sizeof(uint64_t)}});
    }
    if (library.relaInHole) {
        dynamic.push_back({DT_RELA, {relaAt}});
        dynamic.push_back({DT_RELASZ, {library.relaInHole}});
        dynamic.push_back({DT_RELAENT, {sizeof(Elf64_Rela)}});
    }
    dynamic.push_back({DT_NULL, {0}});

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_phoff = phoff;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = uint16_t(phnum);
    if (phnum > 0xffff) throw std::runtime_error("too many segments for e_phnum");

    std::vector<Elf64_Phdr> segments;
    Elf64_Phdr empty{};
    empty.p_type = PT_LOAD;
    empty.p_flags = PF_R;
    empty.p_align = 0x1000;
    segments.assign(library.emptyLoads, empty);
    Elf64_Phdr file{};
    file.p_type = PT_LOAD;
    file.p_flags = PF_R | PF_W;
    file.p_filesz = size;
    file.p_memsz = std::max(size, library.memory);
    file.p_align = 0x1000;
    segments.push_back(file);
    for (const auto& [address, length] : library.writable) {
        Elf64_Phdr more = file;
        more.p_offset = 0;
        more.p_filesz = 0;
        more.p_vaddr = more.p_paddr = address;
        more.p_memsz = length;
        segments.push_back(more);
    }
    Elf64_Phdr d{};
    d.p_type = PT_DYNAMIC;
    d.p_flags = PF_R | PF_W;
    d.p_offset = d.p_vaddr = d.p_paddr = dynamicAt;
    d.p_filesz = d.p_memsz = dynamic.size() * sizeof(Elf64_Dyn);
    d.p_align = 8;
    segments.push_back(d);

    std::vector<char> out(bytes);
    std::memcpy(out.data(), &header, sizeof header);
    std::memcpy(out.data() + phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr));
    std::memcpy(out.data() + dynamicAt, dynamic.data(), dynamic.size() * sizeof(Elf64_Dyn));
    if (!library.relr.empty())
        std::memcpy(out.data() + relrAt, library.relr.data(),
                    library.relr.size() * sizeof(uint64_t));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    const bool written = ::write(fd, out.data(), out.size()) == ssize_t(out.size()) &&
                         ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write " + path);
}

// Packed relocations of every word of [from, from + 8 * 63 * bitmaps): an
// address, then bitmaps with every bit set.
inline std::vector<uint64_t> EveryWord(uint64_t from, size_t bitmaps) {
    std::vector<uint64_t> relr{from};
    relr.insert(relr.end(), bitmaps, ~uint64_t(0));
    return relr;
}

}  // namespace com::testing
