// For tests: a built library's bytes, edited in place where its headers
// say, and written to a copy.
#pragma once

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace com::testing {

class LibraryBytes {
public:
    explicit LibraryBytes(const std::filesystem::path& from) {
        std::ifstream in(from, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }
    template <class T>
    T Get(size_t at) const {
        T value;
        std::memcpy(&value, bytes_.data() + at, sizeof value);
        return value;
    }
    template <class T>
    void Set(size_t at, const T& value) {
        std::memcpy(bytes_.data() + at, &value, sizeof value);
    }
    std::vector<Elf64_Phdr> Segments() const {
        const auto header = Get<Elf64_Ehdr>(0);
        std::vector<Elf64_Phdr> segments;
        for (size_t i = 0; i < header.e_phnum; ++i)
            segments.push_back(Get<Elf64_Phdr>(header.e_phoff + i * sizeof(Elf64_Phdr)));
        return segments;
    }
    void SetSegment(size_t i, const Elf64_Phdr& segment) {
        Set(Get<Elf64_Ehdr>(0).e_phoff + i * sizeof(Elf64_Phdr), segment);
    }
    // The range the loader makes read-only after relocating (PT_GNU_RELRO)
    // widened over all the writable segments, to the end of their last page.
    void WidenReadOnlyOverWritable() {
        const auto segments = Segments();
        uint64_t end = 0;
        for (const auto& s : segments)
            if (s.p_type == PT_LOAD && (s.p_flags & PF_W))
                end = std::max(end, s.p_vaddr + s.p_memsz);
        end = (end + 4095) / 4096 * 4096;
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].p_type == PT_GNU_RELRO) {
                Elf64_Phdr widened = segments[i];
                widened.p_memsz = end - widened.p_vaddr;
                SetSegment(i, widened);
            }
    }
    // The file offset of the dynamic entry of `tag`.
    size_t Entry(int64_t tag) const {
        for (const auto& s : Segments())
            if (s.p_type == PT_DYNAMIC)
                for (size_t at = s.p_offset; at < s.p_offset + s.p_filesz; at += sizeof(Elf64_Dyn))
                    if (Get<Elf64_Dyn>(at).d_tag == tag) return at;
        throw std::runtime_error("no dynamic entry " + std::to_string(tag));
    }
    uint64_t Value(int64_t tag) const { return Get<Elf64_Dyn>(Entry(tag)).d_un.d_val; }
    void SetValue(int64_t tag, uint64_t value) {
        Set(Entry(tag) + offsetof(Elf64_Dyn, d_un), value);
    }
    void SetTag(int64_t tag, int64_t to) { Set(Entry(tag), to); }
    // Where the bytes of `address` are in the file.
    size_t FileOffset(uint64_t address) const {
        for (const auto& s : Segments())
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
                return s.p_offset + (address - s.p_vaddr);
        throw std::runtime_error("not mapped from the file");
    }
    void Write(const std::filesystem::path& to) const {
        std::ofstream(to, std::ios::binary).write(bytes_.data(), std::streamsize(bytes_.size()));
    }
    const std::vector<char>& All() const { return bytes_; }

private:
    std::vector<char> bytes_;
};

}  // namespace com::testing
