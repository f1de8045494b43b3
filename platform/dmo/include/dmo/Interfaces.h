// COM-shaped interfaces of the media-object layer: reference counting with
// QueryInterface by interface id, the media object, its buffers, the property
// set, persistence over a byte stream, class factories and property pages.
#pragma once

#include "dmo/Types.h"

namespace dmo {

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IMediaObject;
extern const IID IID_IMediaBuffer;
extern const IID IID_IKsPropertySet;
extern const IID IID_IPersist;
extern const IID IID_IPersistStream;
extern const IID IID_IStream;
extern const IID IID_ISpecifyPropertyPages;
extern const IID IID_IPropertyPage;
extern const IID IID_IPropertyPageSite;

class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Holds one reference to an interface, like a smart COM pointer.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    Ptr(const Ptr& o) : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ptr() { reset(); }
    Ptr& operator=(Ptr o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
        return *this;
    }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    // Takes over a reference the caller already owns.
    static Ptr adopt(T* p) {
        Ptr r;
        r.p_ = p;
        return r;
    }
    // For out-parameters: releases what is held and gives the slot.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    virtual HRESULT LockServer(int32_t lock) = 0;
};

class IMediaBuffer : public IUnknown {
public:
    virtual HRESULT SetLength(uint32_t length) = 0;
    virtual HRESULT GetMaxLength(uint32_t* maxLength) = 0;
    virtual HRESULT GetBufferAndLength(uint8_t** buffer, uint32_t* length) = 0;
};

struct DMO_OUTPUT_DATA_BUFFER {
    IMediaBuffer* pBuffer;
    uint32_t dwStatus;
    int64_t rtTimestamp;
    int64_t rtTimelength;
};

class IMediaObject : public IUnknown {
public:
    virtual HRESULT GetStreamCount(uint32_t* inputs, uint32_t* outputs) = 0;
    virtual HRESULT GetInputStreamInfo(uint32_t index, uint32_t* flags) = 0;
    virtual HRESULT GetOutputStreamInfo(uint32_t index, uint32_t* flags) = 0;
    virtual HRESULT GetInputType(uint32_t index, uint32_t typeIndex, DMO_MEDIA_TYPE* mt) = 0;
    virtual HRESULT GetOutputType(uint32_t index, uint32_t typeIndex, DMO_MEDIA_TYPE* mt) = 0;
    virtual HRESULT SetInputType(uint32_t index, const DMO_MEDIA_TYPE* mt, uint32_t flags) = 0;
    virtual HRESULT SetOutputType(uint32_t index, const DMO_MEDIA_TYPE* mt, uint32_t flags) = 0;
    virtual HRESULT GetInputCurrentType(uint32_t index, DMO_MEDIA_TYPE* mt) = 0;
    virtual HRESULT GetOutputCurrentType(uint32_t index, DMO_MEDIA_TYPE* mt) = 0;
    virtual HRESULT GetInputSizeInfo(uint32_t index, uint32_t* size, uint32_t* lookahead,
                                     uint32_t* alignment) = 0;
    virtual HRESULT GetOutputSizeInfo(uint32_t index, uint32_t* size, uint32_t* alignment) = 0;
    virtual HRESULT GetInputMaxLatency(uint32_t index, int64_t* latency) = 0;
    virtual HRESULT SetInputMaxLatency(uint32_t index, int64_t latency) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT Discontinuity(uint32_t index) = 0;
    virtual HRESULT AllocateStreamingResources() = 0;
    virtual HRESULT FreeStreamingResources() = 0;
    virtual HRESULT GetInputStatus(uint32_t index, uint32_t* flags) = 0;
    virtual HRESULT ProcessInput(uint32_t index, IMediaBuffer* buffer, uint32_t flags,
                                 int64_t timestamp, int64_t timelength) = 0;
    virtual HRESULT ProcessOutput(uint32_t flags, uint32_t count, DMO_OUTPUT_DATA_BUFFER* buffers,
                                  uint32_t* status) = 0;
    virtual HRESULT Lock(int32_t lock) = 0;
};

class IKsPropertySet : public IUnknown {
public:
    virtual HRESULT Set(const GUID& set, uint32_t id, void* instance, uint32_t instanceSize,
                        void* data, uint32_t dataSize) = 0;
    virtual HRESULT Get(const GUID& set, uint32_t id, void* instance, uint32_t instanceSize,
                        void* data, uint32_t dataSize, uint32_t* returned) = 0;
    virtual HRESULT QuerySupported(const GUID& set, uint32_t id, uint32_t* support) = 0;
};

inline constexpr uint32_t KSPROPERTY_SUPPORT_GET = 1;
inline constexpr uint32_t KSPROPERTY_SUPPORT_SET = 2;

class IStream : public IUnknown {
public:
    virtual HRESULT Read(void* data, uint32_t size, uint32_t* read) = 0;
    virtual HRESULT Write(const void* data, uint32_t size, uint32_t* written) = 0;
};

class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

class IPersistStream : public IPersist {
public:
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, int32_t clearDirty) = 0;
    virtual HRESULT GetSizeMax(uint64_t* size) = 0;
};

// A counted array of class ids; the callee allocates elems with new[], the
// caller frees them with delete[].
struct CAUUID {
    uint32_t cElems;
    GUID* pElems;
};

class ISpecifyPropertyPages : public IUnknown {
public:
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

struct PROPPAGEINFO {
    std::string title;
    int32_t width;
    int32_t height;
    std::string docString;
    std::string helpFile;
};

// Flags of IPropertyPageSite::OnStatusChange.
inline constexpr uint32_t PROPPAGESTATUS_DIRTY = 0x01;
inline constexpr uint32_t PROPPAGESTATUS_VALIDATE = 0x02;
inline constexpr uint32_t PROPPAGESTATUS_CLEAN = 0x04;

// The frame side of a page: the page tells it when its state changes.
class IPropertyPageSite : public IUnknown {
public:
    virtual HRESULT OnStatusChange(uint32_t flags) = 0;
};

// A property page edits the objects it is given. Its window is the concern of
// the user-interface library that implements it: Activate receives that
// library's parent window (a QWidget* for the suite's Qt pages) and builds the
// page's controls in it; Deactivate destroys them.
class IPropertyPage : public IUnknown {
public:
    // Holds a reference to the site until called again with null.
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    virtual HRESULT SetObjects(uint32_t count, IUnknown** objects) = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    virtual HRESULT Activate(void* parentWindow) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT Show(bool visible) = 0;
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
};

}  // namespace dmo
