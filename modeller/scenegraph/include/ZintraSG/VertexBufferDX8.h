// Vertex buffers of 36-byte vertices (position, normal, colour, texture
// coordinates) kept in memory, and the device that makes them. Nothing draws
// them yet; a renderer that does will subclass the device.
#pragma once

#include <com/Ref.h>

#include <cstdint>
#include <vector>

namespace ZintraSG {

// Vertex format flags: position, normal, diffuse colour, one texture
// coordinate pair.
inline constexpr int32_t kFVF_XYZ = 0x002, kFVF_NORMAL = 0x010, kFVF_DIFFUSE = 0x040,
                         kFVF_TEX1 = 0x100;
inline constexpr int32_t kVertexFormatDX8 = kFVF_XYZ | kFVF_NORMAL | kFVF_DIFFUSE | kFVF_TEX1;
inline constexpr int32_t kPoolDefault = 0;

class Direct3DVertexBuffer8 : public com::Object {
public:
    Direct3DVertexBuffer8(int32_t length, int32_t usage, int32_t format, int32_t pool);

    int32_t GetLength() const { return int32_t(bytes_.size()); }
    int32_t GetUsage() const { return usage_; }
    int32_t GetFormat() const { return format_; }
    int32_t GetPool() const { return pool_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Copies size bytes from data to offset; a range outside the buffer
    // raises error 5 and copies nothing.
    void SetData(int32_t offset, int32_t size, int32_t flags, const void* data);

private:
    std::vector<uint8_t> bytes_;
    int32_t usage_, format_, pool_;
};

class Direct3DDevice8 : public com::Object {
public:
    // A zeroed buffer of length bytes; a length below 1 raises error 5.
    virtual com::Ref<Direct3DVertexBuffer8> CreateVertexBuffer(int32_t length, int32_t usage,
                                                               int32_t format, int32_t pool);
};

}  // namespace ZintraSG
