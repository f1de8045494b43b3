// Arrays of any rank: one dimension as a plain Variant::Array (what hosts
// take and give), more, or none yet, with the array's shape.
#include <algorithm>

#include "Engine.h"
#include "script/ScriptControl.h"

namespace script::detail {

namespace {

int32_t IndexOf(const Variant& v) {
    if (auto* i = v.Get<int32_t>()) return *i;
    if (auto* s = v.Get<int16_t>()) return *s;
    if (v.IsObject() && v.ToObject()) return com::CLng(DefaultValue(v));
    return com::CLng(v);
}

// The offset of an element, or -1 when it is not there.
int64_t Offset(const Variant::Array& a, const int32_t* index, size_t count) {
    if (!a.shape) {
        if (count != 1 || index[0] < 0 || static_cast<size_t>(index[0]) >= a.size()) return -1;
        return index[0];
    }
    const std::vector<int32_t>& upper = *a.shape;
    if (count != upper.size() || count == 0) return -1;
    int64_t offset = 0, stride = 1;
    for (size_t i = 0; i < count; ++i) {
        int64_t size = int64_t{upper[i]} + 1;
        if (index[i] < 0 || index[i] >= size) return -1;
        offset += index[i] * stride;
        stride *= size;
    }
    return offset;
}

Variant* Find(Variant& array, const int32_t* index, size_t count) {
    auto* a = array.Get<Variant::Array>();
    if (!a) return nullptr;
    int64_t at = Offset(*a, index, count);
    return at < 0 ? nullptr : &(*a)[static_cast<size_t>(at)];
}

// How deep arrays nest in v, counting v.
int ArrayDepth(const Variant& v, int limit) {
    const Variant::Array* items = v.Get<Variant::Array>();
    if (!items) return 0;
    if (limit <= 0) return 1;
    int deepest = 0;
    for (const Variant& e : *items)
        if (e.IsArray()) {
            deepest = std::max(deepest, ArrayDepth(e, limit - 1));
            if (deepest >= limit) break;
        }
    return deepest + 1;
}

}  // namespace

Variant NewArray(const std::vector<int32_t>& upper) {
    if (upper.size() > MaxRank) Fail(com::err::SubscriptOutOfRange);
    // Sizes in 64 bits: an upper bound of 2147483647 has one element more
    // than a Long holds.
    uint64_t total = upper.empty() ? 0 : 1;
    for (int32_t u : upper) {
        if (u < -1) Fail(com::err::SubscriptOutOfRange);
        total *= static_cast<uint64_t>(int64_t{u} + 1);
        if (total > MaxArrayElements) Fail(com::err::OutOfMemory);
    }
    Variant::Array a(static_cast<size_t>(total));
    if (upper.size() != 1) a.shape = std::make_unique<std::vector<int32_t>>(upper);
    return a;
}

Variant& Element(Variant& array, const Variant* indices, size_t count) {
    if (!array.IsArray()) Fail(com::err::TypeMismatch);
    int32_t fixed[4];
    std::vector<int32_t> more;
    int32_t* index = fixed;
    if (count > 4) {
        more.resize(count);
        index = more.data();
    }
    for (size_t i = 0; i < count; ++i) index[i] = IndexOf(indices[i]);
    Variant* v = Find(array, index, count);
    if (!v) Fail(com::err::SubscriptOutOfRange);
    return *v;
}

Variant& Element(Variant& array, const Args& indices) {
    return Element(array, indices.data(), indices.size());
}

std::vector<int32_t> Indices(const Variant* indices, size_t count) {
    std::vector<int32_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = IndexOf(indices[i]);
    return out;
}

Variant* Place::Get() const {
    if (index.empty()) return var;
    return Find(*var, index.data(), index.size());
}

int32_t Rank(const Variant& array) {
    auto* a = array.Get<Variant::Array>();
    if (!a) Fail(com::err::TypeMismatch);
    return a->shape ? static_cast<int32_t>(a->shape->size()) : 1;
}

int32_t UpperBound(const Variant& array, int32_t dim) {
    int32_t rank = Rank(array);
    if (dim < 1 || dim > rank) Fail(com::err::SubscriptOutOfRange);
    const Variant::Array& a = *array.Get<Variant::Array>();
    if (!a.shape) return static_cast<int32_t>(a.size()) - 1;
    return (*a.shape)[static_cast<size_t>(dim - 1)];
}

void Redimension(Variant& v, Variant fresh, bool preserve) {
    if (!preserve || !v.IsArray() || Rank(v) == 0) {
        v = std::move(fresh);
        return;
    }
    // Preserve: only the last dimension may change; the elements stay.
    if (Rank(v) != Rank(fresh)) Fail(com::err::SubscriptOutOfRange);
    Variant::Array& old = *v.Get<Variant::Array>();
    Variant::Array& now = *fresh.Get<Variant::Array>();
    if (old.shape && !std::equal(old.shape->begin(), old.shape->end() - 1, now.shape->begin()))
        Fail(com::err::SubscriptOutOfRange);
    // The last dimension varies slowest: the kept elements stay in place.
    old.resize(now.size());
    old.shape = std::move(now.shape);
}

void EraseArray(Variant& v, bool fixed) {
    if (!v.IsArray()) Fail(com::err::TypeMismatch);
    if (!fixed) {
        v = NewArray({});
        return;
    }
    for (Variant& e : *v.Get<Variant::Array>()) e = Variant();
}

void CheckNesting(const Variant& v, int levelsAbove) {
    // Copying and freeing nested arrays recurses once per level.
    if (v.IsArray() && ArrayDepth(v, MaxArrayNesting) + levelsAbove > MaxArrayNesting)
        Fail(com::err::OutOfMemory);
}

}  // namespace script::detail
