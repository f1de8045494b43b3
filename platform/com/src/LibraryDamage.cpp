#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "com/OpenLibrary.h"

namespace com {

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "the machine the loader reads libraries for"
#endif

// A file read at offsets; a read past its end fails.
class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = uint64_t(st.st_size);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Only a regular file is read: a pipe or a device the loader refuses.
    bool Opened() const { return size_.has_value(); }
    uint64_t Size() const { return *size_; }
    bool Read(uint64_t offset, void* to, uint64_t count) const {
        if (offset > *size_ || count > *size_ - offset) return false;
        auto* bytes = static_cast<char*>(to);
        while (count > 0) {
            const ssize_t n = ::pread(fd_, bytes, count, off_t(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes += n;
            offset += uint64_t(n);
            count -= uint64_t(n);
        }
        return true;
    }

private:
    int fd_;
    std::optional<uint64_t> size_;
};

// Whether [start, start + size) lies inside [from, to).
bool Inside(uint64_t start, uint64_t size, uint64_t from, uint64_t to) {
    return start >= from && start <= to && size <= to - start;
}

// The segments as the loader maps them.
class Image {
public:
    explicit Image(std::vector<Elf64_Phdr> loads)
        : loads_(std::move(loads)), page_(uint64_t(::sysconf(_SC_PAGESIZE))) {}

    // Where the bytes at [address, address + size) come from in the file, when
    // one segment maps them from it.
    std::optional<uint64_t> FileOffset(uint64_t address, uint64_t size) const {
        for (const Elf64_Phdr& s : loads_)
            if (s.p_vaddr <= UINT64_MAX - s.p_filesz &&
                Inside(address, size, s.p_vaddr, s.p_vaddr + s.p_filesz))
                return s.p_offset + (address - s.p_vaddr);
        return std::nullopt;
    }
    // Whether a segment maps [address, address + size), one mapped writable
    // when `writable`. The loader maps whole pages.
    bool Maps(uint64_t address, uint64_t size, bool writable) const {
        for (const Elf64_Phdr& s : loads_) {
            if (writable && !(s.p_flags & PF_W)) continue;
            if (s.p_memsz > UINT64_MAX - page_ || s.p_vaddr > UINT64_MAX - page_ - s.p_memsz)
                continue;
            const uint64_t end = (s.p_vaddr + s.p_memsz + page_ - 1) / page_ * page_;
            if (Inside(address, size, s.p_vaddr, end)) return true;
        }
        return false;
    }

private:
    std::vector<Elf64_Phdr> loads_;
    uint64_t page_;
};

std::string Damaged(const std::string& what) {
    return "the library's headers are damaged: " + what;
}

// What the loader reads of the dynamic section.
struct Dynamic {
    uint64_t rela = 0, relaSize = 0, relaEntry = sizeof(Elf64_Rela);
    uint64_t rel = 0, relSize = 0, relEntry = sizeof(Elf64_Rel);
    uint64_t relr = 0, relrSize = 0, relrEntry = sizeof(Elf64_Relr);
    uint64_t jmprel = 0, pltSize = 0, pltType = DT_RELA;
    uint64_t pltgot = 0;
    bool hasRela = false, hasRel = false, hasRelr = false, hasJmprel = false, hasPltgot = false;
    bool textRelocations = false;
};

// Checks the relocations of one table: each one's target must lie where the
// loader may write. `rela`: Elf64_Rela entries, else Elf64_Rel.
std::string CheckTable(const File& file, const Image& image, uint64_t address, uint64_t size,
                       bool rela, bool anywhere) {
    const uint64_t entry = rela ? sizeof(Elf64_Rela) : sizeof(Elf64_Rel);
    const auto offset = image.FileOffset(address, size);
    if (!offset) return Damaged("its relocations lie outside the segments it maps");
    // A chunk at a time: a table holds as many entries as the file has room for.
    constexpr uint64_t kChunk = 4096;
    std::vector<char> bytes(kChunk * entry);
    for (uint64_t done = 0; done + entry <= size;) {
        const uint64_t count = std::min(kChunk, (size - done) / entry);
        if (!file.Read(*offset + done, bytes.data(), count * entry))
            return Damaged("its relocations lie outside the segments it maps");
        for (uint64_t i = 0; i < count; ++i) {
            Elf64_Rel r;  // r_offset and r_info lead both forms
            std::memcpy(&r, bytes.data() + i * entry, sizeof r);
            if (ELF64_R_TYPE(r.r_info) == 0) continue;  // R_*_NONE writes nothing
            if (!image.Maps(r.r_offset, sizeof(uint64_t), !anywhere))
                return Damaged("a relocation writes outside the segments it maps writable");
        }
        done += count * entry;
    }
    return {};
}

// The same for a table of packed relative relocations: an address, then
// bitmaps of the words that follow it.
std::string CheckRelr(const File& file, const Image& image, uint64_t address, uint64_t size,
                      bool anywhere) {
    const auto offset = image.FileOffset(address, size);
    if (!offset) return Damaged("its relocations lie outside the segments it maps");
    const std::string outside =
        Damaged("a relocation writes outside the segments it maps writable");
    uint64_t where = 0;
    for (uint64_t done = 0; done + sizeof(Elf64_Relr) <= size; done += sizeof(Elf64_Relr)) {
        Elf64_Relr word = 0;
        if (!file.Read(*offset + done, &word, sizeof word))
            return Damaged("its relocations lie outside the segments it maps");
        if ((word & 1) == 0) {
            if (!image.Maps(word, sizeof(uint64_t), !anywhere)) return outside;
            where = word + sizeof(uint64_t);
            continue;
        }
        for (uint64_t bit = 1; bit < 64; ++bit)
            if ((word >> bit) & 1) {
                const uint64_t step = (bit - 1) * sizeof(uint64_t);
                if (where > UINT64_MAX - step || !image.Maps(where + step, 8, !anywhere))
                    return outside;
            }
        where += 63 * sizeof(uint64_t);
    }
    return {};
}

}  // namespace

std::string LibraryDamage(const std::string& path) {
    const File file(path);
    if (!file.Opened()) return {};
    const uint64_t size = file.Size();
    Elf64_Ehdr header{};
    if (!file.Read(0, &header, sizeof header)) return {};
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_machine != kMachine || header.e_phentsize != sizeof(Elf64_Phdr))
        return {};
    auto cut = [&](uint64_t needed) {
        return "the library file is cut short: it holds " + std::to_string(size) +
               " bytes of the " + std::to_string(needed) + " its headers name";
    };
    const uint64_t tableEnd = header.e_phoff + uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    if (header.e_phoff > size || tableEnd > size) return cut(tableEnd);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!file.Read(header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr)))
        return cut(tableEnd);
    uint64_t needed = 0;
    std::vector<Elf64_Phdr> loads;
    std::optional<Elf64_Phdr> dynamicSegment;
    for (const auto& s : segments) {
        if (s.p_type == PT_LOAD) {
            loads.push_back(s);
            needed = s.p_offset <= UINT64_MAX - s.p_filesz
                         ? std::max(needed, s.p_offset + s.p_filesz)
                         : UINT64_MAX;
        }
        // As the loader does: the last one that holds bytes.
        if (s.p_type == PT_DYNAMIC && s.p_filesz != 0) dynamicSegment = s;
    }
    if (needed > size) return cut(needed);
    // The loader refuses a library without one on its own.
    if (!dynamicSegment) return {};

    // The loader reads the dynamic section where it is mapped, and writes to
    // it unless the segment says it is read-only.
    const Image image(std::move(loads));
    const Elf64_Phdr& d = *dynamicSegment;
    const auto at = image.FileOffset(d.p_vaddr, d.p_filesz);
    const std::string outside = Damaged("its dynamic section lies outside the segments it maps");
    if (!at) return outside;
    if ((d.p_flags & PF_W) && !image.Maps(d.p_vaddr, d.p_filesz, true))
        return Damaged("its dynamic section lies outside the segments it maps writable");
    std::vector<Elf64_Dyn> entries(d.p_filesz / sizeof(Elf64_Dyn));
    if (!file.Read(*at, entries.data(), entries.size() * sizeof(Elf64_Dyn))) return outside;
    Dynamic dyn;
    bool ended = false;
    for (const Elf64_Dyn& e : entries) {
        const uint64_t v = e.d_un.d_val;
        switch (e.d_tag) {
            case DT_RELA:
                dyn.rela = v;
                dyn.hasRela = true;
                break;
            case DT_RELASZ:
                dyn.relaSize = v;
                break;
            case DT_RELAENT:
                dyn.relaEntry = v;
                break;
            case DT_REL:
                dyn.rel = v;
                dyn.hasRel = true;
                break;
            case DT_RELSZ:
                dyn.relSize = v;
                break;
            case DT_RELENT:
                dyn.relEntry = v;
                break;
            case DT_RELR:
                dyn.relr = v;
                dyn.hasRelr = true;
                break;
            case DT_RELRSZ:
                dyn.relrSize = v;
                break;
            case DT_RELRENT:
                dyn.relrEntry = v;
                break;
            case DT_JMPREL:
                dyn.jmprel = v;
                dyn.hasJmprel = true;
                break;
            case DT_PLTRELSZ:
                dyn.pltSize = v;
                break;
            case DT_PLTREL:
                dyn.pltType = v;
                break;
            case DT_PLTGOT:
                dyn.pltgot = v;
                dyn.hasPltgot = true;
                break;
            case DT_TEXTREL:
                dyn.textRelocations = true;
                break;
            case DT_FLAGS:
                dyn.textRelocations = dyn.textRelocations || (v & DF_TEXTREL) != 0;
                break;
            default:
                break;
        }
        if (e.d_tag == DT_NULL) {
            ended = true;
            break;
        }
    }
    if (!ended) return Damaged("its dynamic section has no end");
    // The loader stops at entries of another size or kind.
    if (dyn.relaEntry != sizeof(Elf64_Rela) || dyn.relEntry != sizeof(Elf64_Rel) ||
        dyn.relrEntry != sizeof(Elf64_Relr) || (dyn.pltType != DT_RELA && dyn.pltType != DT_REL))
        return Damaged("its relocations are of a kind the loader does not read");

    // With text relocations the loader makes every segment writable while it
    // relocates.
    const bool anywhere = dyn.textRelocations;
    std::string why;
    if (dyn.hasRela) why = CheckTable(file, image, dyn.rela, dyn.relaSize, true, anywhere);
    if (why.empty() && dyn.hasRel)
        why = CheckTable(file, image, dyn.rel, dyn.relSize, false, anywhere);
    if (why.empty() && dyn.hasJmprel)
        why = CheckTable(file, image, dyn.jmprel, dyn.pltSize, dyn.pltType == DT_RELA, anywhere);
    if (why.empty() && dyn.hasRelr) why = CheckRelr(file, image, dyn.relr, dyn.relrSize, anywhere);
    if (!why.empty()) return why;
    // With calls through the procedure table, the loader writes its own
    // entries into the GOT's first words.
    if (dyn.hasJmprel && dyn.hasPltgot && !image.Maps(dyn.pltgot, 3 * sizeof(uint64_t), true))
        return Damaged("its GOT lies outside the segments it maps writable");
    return {};
}

}  // namespace com
