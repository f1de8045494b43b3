// Little-endian fields of the binary game-model files: a writer that
// appends to a byte string and a reader that refuses to pass the end of
// its bytes, and fixed text fields that hold UTF-8 cut at a character
// boundary.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace formats {

class BinaryWriter {
public:
    void Int32(int32_t v) { Raw(&v, 4); }
    void Int16(int16_t v) { Raw(&v, 2); }
    void UInt16(uint16_t v) { Raw(&v, 2); }
    void Byte(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void Float(float v) { Raw(&v, 4); }
    // `text` in a field of `size` bytes, zeros after it; no terminator when
    // it fills the field.
    void Text(std::string_view text, size_t size);
    void Zeros(size_t n) { bytes_.append(n, '\0'); }
    std::string& Bytes() { return bytes_; }
    void Reserve(size_t n) { bytes_.reserve(n); }

private:
    void Raw(const void* p, size_t n) { bytes_.append(static_cast<const char*>(p), n); }
    std::string bytes_;
};

class BinaryReader {
public:
    // A read past the end raises 321 with `source`.
    BinaryReader(std::string_view bytes, const char* source) : bytes_(bytes), source_(source) {}
    void Seek(uint64_t at) {
        if (at > bytes_.size()) Fail("an offset lies beyond the end of the file");
        at_ = size_t(at);
    }
    size_t Size() const { return bytes_.size(); }
    [[noreturn]] void Fail(const std::string& why) const;
    size_t At() const { return at_; }
    int32_t Int32() { return Get<int32_t>(); }
    int16_t Int16() { return Get<int16_t>(); }
    uint16_t UInt16() { return Get<uint16_t>(); }
    uint8_t Byte() { return Get<uint8_t>(); }
    float Float() { return Get<float>(); }
    // The bytes of a text field up to its first zero.
    std::string Text(size_t size);

private:
    template <class T>
    T Get() {
        if (bytes_.size() - at_ < sizeof(T)) Fail("the file ends early");
        T v;
        std::memcpy(&v, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }
    std::string_view bytes_;
    const char* source_;
    size_t at_ = 0;
};

// The longest start of `text` of at most `size` bytes that ends at a whole
// UTF-8 character.
std::string_view CutUtf8(std::string_view text, size_t size);

}  // namespace formats
