/*
 * Compares the size of a 64-bit ELF file with the furthest byte its program headers name, and
 * describes any shortfall. An empty result also covers a file that cannot be opened or is not of
 * that kind.
 */
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "com/OpenLibrary.h"

namespace com {

std::string CutLibrary(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto size = static_cast<uint64_t>(in.tellg());
    Elf64_Ehdr header{};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return {};
    auto cut = [&](uint64_t needed) {
        return "the library file is cut short: it holds " + std::to_string(size) +
               " bytes of the " + std::to_string(needed) + " its headers name";
    };
    const uint64_t tableEnd = header.e_phoff + uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    // The offset is tested by itself too, since one near the top of 64 bits could wrap the sum to
    // a small number that passes.
    if (header.e_phoff > size || tableEnd > size) return cut(tableEnd);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    in.seekg(std::streamoff(header.e_phoff));
    if (!in.read(reinterpret_cast<char*>(segments.data()),
                 std::streamsize(segments.size() * sizeof(Elf64_Phdr))))
        return cut(tableEnd);
    uint64_t needed = 0;
    // Only bytes stored in the file count: a segment at 4096 with 512 bytes needs 4608. An end
    // that would overflow becomes the largest number, which no real file reaches.
    for (const auto& s : segments)
        if (s.p_type == PT_LOAD && s.p_offset <= UINT64_MAX - s.p_filesz)
            needed = std::max(needed, s.p_offset + s.p_filesz);
        else if (s.p_type == PT_LOAD)
            needed = UINT64_MAX;
    return needed > size ? cut(needed) : std::string();
}

}  // namespace com
