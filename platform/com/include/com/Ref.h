// Intrusive reference counting in place of COM's IUnknown.
//
// Objects derive from com::Object; com::Ref<T> holds one reference. The count
// is readable because the scene graph's garbage collection decides by it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace com {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    uint32_t AddRef() const noexcept { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() const noexcept {
        uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }
    uint32_t RefCount() const noexcept { return refs_.load(std::memory_order_acquire); }

private:
    mutable std::atomic<uint32_t> refs_{0};
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.Get())) {}
    template <class U>
    Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.Detach())) {}
    ~Ref() { Reset(); }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }

    void Reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(p_, nullptr); }
    void Swap(Ref& o) noexcept { std::swap(p_, o.p_); }

    T* Get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    bool Is(const T* other) const noexcept { return p_ == other; }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return p_ == o.Get();
    }
    bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// VB's Nothing: `Ref<Frame> f = Nothing;`, `if (f == Nothing)`.
inline constexpr std::nullptr_t Nothing = nullptr;

template <class T, class... Args>
Ref<T> New(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Checked downcast, like QueryInterface: Nothing when the object is not a T.
template <class T, class U>
Ref<T> As(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace com
