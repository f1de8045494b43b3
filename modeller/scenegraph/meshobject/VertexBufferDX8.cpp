/*
 * Keeps vertex buffers in ordinary memory: the device hands out a zero-filled block of bytes whose
 * length is fixed at creation, and data is copied in only where it fits.
 */
#include "ZintraSG/VertexBufferDX8.h"

#include "ObjectTrap.h"

#include <cstring>

namespace ZintraSG {

Direct3DVertexBuffer8::Direct3DVertexBuffer8(int32_t length, int32_t usage, int32_t format,
                                             int32_t pool)
    : bytes_(size_t(length), 0), usage_(usage), format_(format), pool_(pool) {}

void Direct3DVertexBuffer8::SetData(int32_t offset, int32_t size, int32_t /*flags*/,
                                    const void* data) {
    // The sum is taken in 64 bits, since an offset of 2147483647 plus a size of 1 would overflow
    // 32. Null data is accepted when the size is 0.
    if (offset < 0 || size < 0 || int64_t(offset) + size > int64_t(bytes_.size()) ||
        (size > 0 && !data))
        com::Raise(com::err::InvalidProcedureCall, kObjectSource,
                   "The data does not fit the vertex buffer.");
    if (size > 0) std::memcpy(bytes_.data() + offset, data, size_t(size));
}

com::Ref<Direct3DVertexBuffer8> Direct3DDevice8::CreateVertexBuffer(int32_t length, int32_t usage,
                                                                    int32_t format, int32_t pool) {
    if (length < 1)
        com::Raise(com::err::InvalidProcedureCall, kObjectSource, "Invalid vertex buffer length.");
    return com::New<Direct3DVertexBuffer8>(length, usage, format, pool);
}

}  // namespace ZintraSG
