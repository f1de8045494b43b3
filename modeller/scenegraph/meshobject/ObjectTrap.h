// The mesh object's error source and the checked list access its members
// share (not part of the library's interface).
#pragma once

#include "ZintraSG/SGForward.h"
#include "ZintraSG/ZGXTypes.h"

#include <com/Error.h>
#include <com/Ref.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rm {
class Face;
class Material;
}  // namespace rm

namespace ZintraSG {

inline const std::string kObjectSource = "ZintraObject2";

template <class F>
decltype(auto) ObjectTrap(F&& f) {
    return com::WithSource(kObjectSource, std::forward<F>(f));
}

[[noreturn]] inline void RaiseObjectBadIndex() {
    com::Raise(com::err::SubscriptOutOfRange, kObjectSource);
}

// Entry i of a list whose used entries are 0 to count - 1; error 9 outside.
template <class List>
auto& Used(List& list, int32_t count, int32_t i) {
    if (i < 0 || i >= count || size_t(i) >= list.size()) RaiseObjectBadIndex();
    return list[size_t(i)];
}

// Entry i of an array; error 9 outside its bounds.
template <class List>
auto& Element(List& list, int64_t i) {
    if (i < 0 || size_t(i) >= list.size()) RaiseObjectBadIndex();
    return list[size_t(i)];
}

// Stores value at count, growing the list by one entry, and counts it.
template <class List>
void Append(List& list, int32_t& count, const typename List::value_type& entry) {
    if (count < 0) RaiseObjectBadIndex();
    const auto value = entry;  // entry may lie in list, which may move
    // Room for a few at once: a point's faces and edges come one by one.
    if (list.capacity() < size_t(count) + 1)
        list.reserve(std::max<size_t>({4, size_t(count) + 1, 2 * list.capacity()}));
    if (list.size() == size_t(count)) {
        list.emplace_back(value);  // inlined where push_back is not
    } else {
        list.resize(size_t(count) + 1);
        list[size_t(count)] = value;
    }
    ++count;
}

// A hash table of 65536 buckets (type 1) above 4000 entries, else 256.
inline void MakeHashTable(std::vector<int32_t>& table, int32_t& type, double entries) {
    type = entries > 4000 ? 1 : 0;
    table.assign(type ? 65536 : 256, 0);
}

inline bool SameMaterial(const ZGXMaterial& a, const ZGXMaterial& b) {
    return a.RaytraceAttributes == b.RaytraceAttributes && a.Color == b.Color &&
           a.Power == b.Power && a.AmbientRed == b.AmbientRed && a.AmbientGreen == b.AmbientGreen &&
           a.AmbientBlue == b.AmbientBlue && a.EmissiveRed == b.EmissiveRed &&
           a.EmissiveGreen == b.EmissiveGreen && a.EmissiveBlue == b.EmissiveBlue &&
           a.SpecularRed == b.SpecularRed && a.SpecularGreen == b.SpecularGreen &&
           a.SpecularBlue == b.SpecularBlue && a.Texture == b.Texture;
}

// The face-material entry that a face with that material reads as.
ZGXMaterial FaceMaterialRecord(const rm::Face& Face, const rm::Material& Material);

// A new material of power 0 with the values of a face-material entry.
com::Ref<ZintraMaterialTwo> MakeEntryMaterial(ZintraSceneGraph& sceneGraph,
                                              const ZGXMaterial& entry);

}  // namespace ZintraSG
