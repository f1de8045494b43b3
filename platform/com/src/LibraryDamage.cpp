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

// What real libraries never pass, so that a crafted file costs no more to
// check than a real one: they map two to five segments, and the largest
// hold some hundred thousand relocations.
constexpr size_t kMostLoads = 32;
constexpr uint64_t kMostRelocations = uint64_t(1) << 24;

// A file read at offsets; a read past its end fails.
class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = uint64_t(st.st_size);
            // Fewer bytes on disk than its size: holes, or a file system that
            // compresses.
            gaps_ = uint64_t(st.st_blocks) * 512 < *size_;
        }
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
    // Whether the file holds bytes on disk all through [offset, offset +
    // count): a hole reads as zeros as slowly as data, and no table of a real
    // library lies in one. A file system that cannot tell holes holds all.
    bool Holds(uint64_t offset, uint64_t count) const {
        if (!gaps_ || count == 0 || offset >= *size_) return true;
        const off_t hole = ::lseek(fd_, off_t(offset), SEEK_HOLE);
        return hole < 0 || uint64_t(hole) - offset >= count;
    }

private:
    int fd_;
    std::optional<uint64_t> size_;
    bool gaps_ = false;
};

// Whether [start, start + size) lies inside [from, to).
bool Inside(uint64_t start, uint64_t size, uint64_t from, uint64_t to) {
    return start >= from && start <= to && size <= to - start;
}

// Address ranges, sorted and merged once, so that each look-up is a search.
class Ranges {
public:
    void Add(uint64_t from, uint64_t to) { ranges_.push_back({from, to}); }
    void Merge() {
        std::sort(ranges_.begin(), ranges_.end());
        std::vector<std::pair<uint64_t, uint64_t>> merged;
        for (const auto& r : ranges_)
            if (!merged.empty() && r.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, r.second);
            else
                merged.push_back(r);
        ranges_ = std::move(merged);
    }
    bool Covers(uint64_t address, uint64_t size) const {
        auto after = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                      [](uint64_t a, const auto& r) { return a < r.first; });
        if (after == ranges_.begin()) return false;
        const auto& r = *std::prev(after);
        return Inside(address, size, r.first, r.second);
    }

private:
    std::vector<std::pair<uint64_t, uint64_t>> ranges_;
};

// The segments as the loader maps them.
class Image {
public:
    explicit Image(std::vector<Elf64_Phdr> loads) : loads_(std::move(loads)) {
        const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
        // The loader maps whole pages.
        for (const Elf64_Phdr& s : loads_) {
            if (s.p_memsz > UINT64_MAX - page || s.p_vaddr > UINT64_MAX - page - s.p_memsz)
                continue;
            const uint64_t end = (s.p_vaddr + s.p_memsz + page - 1) / page * page;
            mapped_.Add(s.p_vaddr, end);
            if (s.p_flags & PF_W) writable_.Add(s.p_vaddr, end);
        }
        mapped_.Merge();
        writable_.Merge();
    }

    // Where the bytes at [address, address + size) come from in the file, when
    // one segment maps them from it.
    std::optional<uint64_t> FileOffset(uint64_t address, uint64_t size) const {
        for (const Elf64_Phdr& s : loads_)
            if (s.p_vaddr <= UINT64_MAX - s.p_filesz &&
                Inside(address, size, s.p_vaddr, s.p_vaddr + s.p_filesz))
                return s.p_offset + (address - s.p_vaddr);
        return std::nullopt;
    }
    // Whether the segments map [address, address + size), mapped writable
    // when `writable`.
    bool Maps(uint64_t address, uint64_t size, bool writable) const {
        return (writable ? writable_ : mapped_).Covers(address, size);
    }

private:
    std::vector<Elf64_Phdr> loads_;
    Ranges mapped_, writable_;
};

std::string Damaged(const std::string& what) {
    return "the library's headers are damaged: " + what;
}

// What the loader reads of the dynamic section.
struct Dynamic {
    uint64_t rela = 0, relaSize = 0, relaEntry = sizeof(Elf64_Rela), relaCount = 0;
    uint64_t rel = 0, relSize = 0, relEntry = sizeof(Elf64_Rel);
    uint64_t relr = 0, relrSize = 0, relrEntry = sizeof(Elf64_Relr);
    uint64_t jmprel = 0, pltSize = 0, pltType = DT_RELA;
    uint64_t pltgot = 0;
    bool hasRela = false, hasRel = false, hasRelr = false, hasJmprel = false, hasPltgot = false;
    bool textRelocations = false;
};

const char* const kTablesOutside = "its relocations lie outside the segments it maps";
const char* const kWritesOutside = "a relocation writes outside the segments it maps writable";

// Where a table of `size` bytes at `address` lies in the file, or why it
// cannot be read there. `left` is what the relocation bound leaves, for
// `count` relocations at most.
std::string Locate(const File& file, const Image& image, uint64_t address, uint64_t size,
                   uint64_t count, uint64_t left, uint64_t* offset) {
    const auto at = image.FileOffset(address, size);
    if (!at) return Damaged(kTablesOutside);
    if (count > left) return Damaged("it names more relocations than a library holds");
    if (!file.Holds(*at, size)) return Damaged("its relocations lie where the file holds no bytes");
    *offset = *at;
    return {};
}

// Checks the relocations of one table: each one's target must lie where the
// loader may write. `rela`: Elf64_Rela entries, else Elf64_Rel.
std::string CheckTable(const File& file, const Image& image, uint64_t address, uint64_t size,
                       bool rela, bool anywhere, uint64_t* left) {
    const uint64_t entry = rela ? sizeof(Elf64_Rela) : sizeof(Elf64_Rel);
    uint64_t offset = 0;
    if (std::string why = Locate(file, image, address, size, size / entry, *left, &offset);
        !why.empty())
        return why;
    *left -= size / entry;
    // A chunk at a time: a table holds as many entries as the file has room for.
    constexpr uint64_t kChunk = 4096;
    std::vector<char> bytes(kChunk * entry);
    for (uint64_t done = 0; done + entry <= size;) {
        const uint64_t count = std::min(kChunk, (size - done) / entry);
        if (!file.Read(offset + done, bytes.data(), count * entry)) return Damaged(kTablesOutside);
        for (uint64_t i = 0; i < count; ++i) {
            Elf64_Rel r;  // r_offset and r_info lead both forms
            std::memcpy(&r, bytes.data() + i * entry, sizeof r);
            if (ELF64_R_TYPE(r.r_info) == 0) continue;  // R_*_NONE writes nothing
            if (!image.Maps(r.r_offset, sizeof(uint64_t), !anywhere))
                return Damaged(kWritesOutside);
        }
        done += count * entry;
    }
    return {};
}

// The same for a table of packed relative relocations: an address, then
// bitmaps of the words that follow it.
std::string CheckRelr(const File& file, const Image& image, uint64_t address, uint64_t size,
                      bool anywhere, uint64_t* left) {
    const uint64_t words = size / sizeof(Elf64_Relr);
    uint64_t offset = 0;
    if (std::string why = Locate(file, image, address, size, words, *left, &offset); !why.empty())
        return why;
    constexpr uint64_t kChunk = 4096;
    std::vector<Elf64_Relr> chunk(kChunk);
    uint64_t where = 0;
    for (uint64_t done = 0; done < words;) {
        const uint64_t count = std::min(kChunk, words - done);
        if (!file.Read(offset + done * sizeof(Elf64_Relr), chunk.data(),
                       count * sizeof(Elf64_Relr)))
            return Damaged(kTablesOutside);
        done += count;
        for (uint64_t i = 0; i < count; ++i) {
            const Elf64_Relr word = chunk[i];
            if ((word & 1) == 0) {
                if (*left == 0) return Damaged("it names more relocations than a library holds");
                --*left;
                if (!image.Maps(word, sizeof(uint64_t), !anywhere)) return Damaged(kWritesOutside);
                where = word + sizeof(uint64_t);
                continue;
            }
            const uint64_t bits = word >> 1;
            if (bits != 0) {
                const uint64_t n = uint64_t(__builtin_popcountll(bits));
                if (n > *left) return Damaged("it names more relocations than a library holds");
                *left -= n;
                // The words from the first to the last marked, when one
                // range holds them all; else each marked one.
                const uint64_t first = uint64_t(__builtin_ctzll(bits)) * sizeof(uint64_t);
                const uint64_t last = (63 - uint64_t(__builtin_clzll(bits))) * sizeof(uint64_t);
                if (where > UINT64_MAX - last - sizeof(uint64_t)) return Damaged(kWritesOutside);
                if (!image.Maps(where + first, last - first + sizeof(uint64_t), !anywhere))
                    for (uint64_t bit = 0; bit < 63; ++bit)
                        if ((bits >> bit) & 1 &&
                            !image.Maps(where + bit * sizeof(uint64_t), 8, !anywhere))
                            return Damaged(kWritesOutside);
            }
            if (where > UINT64_MAX - 63 * sizeof(uint64_t)) return Damaged(kWritesOutside);
            where += 63 * sizeof(uint64_t);
        }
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
    // The loader maps a segment's file bytes and clears the rest of its
    // memory: more bytes than memory maps past where the segment ends.
    for (const auto& s : loads)
        if (s.p_filesz > s.p_memsz)
            return Damaged("a segment holds more bytes of the file than it maps");
    if (loads.size() > kMostLoads)
        return Damaged("it names " + std::to_string(loads.size()) +
                       " loadable segments, more than a library has");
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
    // Read as far as its end, a chunk at a time: a section as long as the
    // file is read only when the file holds that many entries.
    Dynamic dyn;
    bool ended = false;
    const uint64_t count = d.p_filesz / sizeof(Elf64_Dyn);
    std::vector<Elf64_Dyn> entries(std::min<uint64_t>(count, 256));
    for (uint64_t done = 0; done < count && !ended;) {
        const uint64_t n = std::min<uint64_t>(entries.size(), count - done);
        if (!file.Read(*at + done * sizeof(Elf64_Dyn), entries.data(), n * sizeof(Elf64_Dyn)))
            return outside;
        done += n;
        for (uint64_t i = 0; i < n && !ended; ++i) {
            const Elf64_Dyn& e = entries[i];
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
                case DT_RELACOUNT:
                    dyn.relaCount = v;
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
    }
    if (!ended) return Damaged("its dynamic section has no end");
    // The loader stops at entries of another size or kind.
    if (dyn.relaEntry != sizeof(Elf64_Rela) || dyn.relEntry != sizeof(Elf64_Rel) ||
        dyn.relrEntry != sizeof(Elf64_Relr) || (dyn.pltType != DT_RELA && dyn.pltType != DT_REL))
        return Damaged("its relocations are of a kind the loader does not read");

    // The loader applies that many of the table's first entries as relative
    // ones, and the rest of the table after them: a count past its end
    // leaves every other relocation undone (this machine's loader reads no
    // table of the other form).
    if (dyn.hasRela && dyn.relaCount > dyn.relaSize / sizeof(Elf64_Rela))
        return Damaged("it names more relative relocations than its table holds");
    // With text relocations the loader makes every segment writable while it
    // relocates.
    const bool anywhere = dyn.textRelocations;
    uint64_t left = kMostRelocations;
    std::string why;
    if (dyn.hasRela) why = CheckTable(file, image, dyn.rela, dyn.relaSize, true, anywhere, &left);
    if (why.empty() && dyn.hasRel)
        why = CheckTable(file, image, dyn.rel, dyn.relSize, false, anywhere, &left);
    if (why.empty() && dyn.hasJmprel)
        why = CheckTable(file, image, dyn.jmprel, dyn.pltSize, dyn.pltType == DT_RELA, anywhere,
                         &left);
    if (why.empty() && dyn.hasRelr)
        why = CheckRelr(file, image, dyn.relr, dyn.relrSize, anywhere, &left);
    if (!why.empty()) return why;
    // With calls through the procedure table, the loader writes its own
    // entries into the GOT's first words.
    if (dyn.hasJmprel && dyn.hasPltgot && !image.Maps(dyn.pltgot, 3 * sizeof(uint64_t), true))
        return Damaged("its GOT lies outside the segments it maps writable");
    return {};
}

}  // namespace com
