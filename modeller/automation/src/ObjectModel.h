// What the object model's classes share: the trap with the class name, the
// errors they raise themselves, the open scene and the file-name rule.
#pragma once

#include "Zintra6/AutomationHost.h"

#include <ZintraSG/ZintraObject2.h>

#include <com/Error.h>
#include <com/Variant.h>
#include <util/ErrorTrap.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
}

namespace Zintra6 {

inline constexpr const char* kApplicationClass = "ZintraApplication";
inline constexpr const char* kObjectClass = "ZintraObject";
inline constexpr const char* kFaceClass = "ZintraFace";
inline constexpr const char* kMaterialClass = "ZintraMaterial";
inline constexpr const char* kSceneClass = "ZintraScene";
inline constexpr const char* kGroupClass = "ZintraGroup";
inline constexpr const char* kBoneClass = "ZintraBone";
inline constexpr const char* kLightClass = "ZintraLight";
inline constexpr const char* kCameraClass = "ZintraCamera";

// A member's body: errors go to the general handler without a message, a
// "resume" runs the body once more, and what fails then is raised again with
// the class as source.
template <class F>
decltype(auto) Trap(const char* className, F&& body) {
    return util::Trapped(className, std::forward<F>(body));
}

[[noreturn]] inline void RaiseNotSet() {
    com::Raise(com::err::ObjectVariableNotSet, "");
}
[[noreturn]] inline void RaiseOutOfRange() {
    com::Raise(com::err::SubscriptOutOfRange, "");
}

// 9 with the class as source: an index outside the list it names.
[[noreturn]] inline void RaiseIndex(const char* className) {
    com::Raise(com::err::SubscriptOutOfRange, className);
}
// entry i of a list, 9 outside it.
template <class List>
decltype(auto) Entry(const List& list, int32_t i, const char* className) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) RaiseIndex(className);
    return list[static_cast<size_t>(i)];
}

// What a mesh of `points` points and `faces` faces takes in memory, roughly
// (the engine's builder, the scene graph's levels and their buffers): what a
// call that makes one asks of a script's memory ceiling.
inline size_t MeshBytes(int64_t points, int64_t faces) {
    constexpr size_t kPerPoint = 128, kPerFace = 512;
    return size_t(std::max<int64_t>(points, 0)) * kPerPoint +
           size_t(std::max<int64_t>(faces, 0)) * kPerFace;
}

// A count as the object model's VARIANT additions leave it: Empty for
// none, a 16-bit integer while it fits, else 32 bits.
com::Variant AddedCount(int32_t count);

// A new ZintraFace for face `index` of the mesh, with its corners' normals.
com::Variant WrapFace(ZintraSG::ZintraObject2& mesh, int32_t index);

// The open scene database; error 91 when none is open.
scene::clsSceneDataBase& OpenScene();

// The name a stored path is reported by: the bare name, a dot and the
// extension in capitals ("C:\Tex\Wood.bmp" gives "Wood.BMP", "bump" gives
// "bump.").
std::string ReportedFileName(const std::string& path);

// The object of a variant that must hold an object of class T: 91 for
// Nothing, 13 for anything else.
template <class T>
com::Ref<T> ObjectArgument(const com::Variant& v) {
    auto object = v.ToObject();
    if (!object) RaiseNotSet();
    auto typed = com::Ref<T>(dynamic_cast<T*>(object.Get()));
    if (!typed) com::Raise(com::err::TypeMismatch, "");
    return typed;
}

}  // namespace Zintra6
