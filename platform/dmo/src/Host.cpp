#include "dmo/Host.h"

#include <algorithm>
#include <cstring>

namespace dmo {

Ptr<MemoryBuffer> MemoryBuffer::Create(uint32_t maxLength) {
    return Ptr<MemoryBuffer>(new MemoryBuffer(maxLength));
}

HRESULT MemoryBuffer::SetLength(uint32_t length) {
    if (length > data_.size()) return E_INVALIDARG;
    length_ = length;
    return S_OK;
}

HRESULT MemoryBuffer::GetMaxLength(uint32_t* maxLength) {
    if (!maxLength) return E_POINTER;
    *maxLength = static_cast<uint32_t>(data_.size());
    return S_OK;
}

HRESULT MemoryBuffer::GetBufferAndLength(uint8_t** buffer, uint32_t* length) {
    if (!buffer && !length) return E_POINTER;
    if (buffer) *buffer = data_.data();
    if (length) *length = length_;
    return S_OK;
}

Ptr<MemoryStream> MemoryStream::Create(std::vector<uint8_t> initial) {
    return Ptr<MemoryStream>(new MemoryStream(std::move(initial)));
}

HRESULT MemoryStream::Read(void* data, uint32_t size, uint32_t* read) {
    if (!data && size) return E_POINTER;
    size_t n = std::min<size_t>(size, bytes_.size() - pos_);
    if (n) std::memcpy(data, bytes_.data() + pos_, n);
    pos_ += n;
    if (read) *read = static_cast<uint32_t>(n);
    return n == size ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* data, uint32_t size, uint32_t* written) {
    if (!data && size) return E_POINTER;
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    if (written) *written = size;
    return S_OK;
}

}  // namespace dmo
