// What a host needs to drive a media object: a memory buffer, a memory
// stream and a reference-counted base for small interface implementations.
#pragma once

#include "dmo/Interfaces.h"

#include <atomic>
#include <vector>

namespace dmo {

// Reference count and QueryInterface for an object with one interface I.
template <class I>
class Unknown : public I {
public:
    virtual ~Unknown() = default;
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == ownIid()) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override {
        uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual const IID& ownIid() const = 0;

private:
    std::atomic<uint32_t> refs_{0};
};

// A media buffer over memory of a fixed maximum length.
class MemoryBuffer : public Unknown<IMediaBuffer> {
public:
    // Created with one reference held by the returned pointer.
    static Ptr<MemoryBuffer> Create(uint32_t maxLength);
    HRESULT SetLength(uint32_t length) override;
    HRESULT GetMaxLength(uint32_t* maxLength) override;
    HRESULT GetBufferAndLength(uint8_t** buffer, uint32_t* length) override;
    uint8_t* data() { return data_.data(); }
    uint32_t length() const { return length_; }

protected:
    const IID& ownIid() const override { return IID_IMediaBuffer; }

private:
    explicit MemoryBuffer(uint32_t maxLength) : data_(maxLength) {}
    std::vector<uint8_t> data_;
    uint32_t length_ = 0;
};

// A byte stream in memory: writes append, reads go on from the read position.
class MemoryStream : public Unknown<IStream> {
public:
    static Ptr<MemoryStream> Create(std::vector<uint8_t> initial = {});
    HRESULT Read(void* data, uint32_t size, uint32_t* read) override;
    HRESULT Write(const void* data, uint32_t size, uint32_t* written) override;
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void rewind() { pos_ = 0; }

protected:
    const IID& ownIid() const override { return IID_IStream; }

private:
    explicit MemoryStream(std::vector<uint8_t> b) : bytes_(std::move(b)) {}
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace dmo
