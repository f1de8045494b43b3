// The library's error source and the trap-and-raise pattern of its members.
#pragma once

#include <com/Error.h>
#include <com/Ref.h>

#include <string>
#include <utility>

namespace ZintraSG {

inline const std::string kSource = "Zintra Scene Graph";

// Runs f; any error leaves with this library's source.
template <class F>
decltype(auto) Trap(F&& f) {
    return com::WithSource(kSource, std::forward<F>(f));
}

// A required object argument that is Nothing: VB's error 91, raised before
// anything changes.
template <class T>
void Require(const T& object) {
    if (!object) com::Raise(com::err::ObjectVariableNotSet, kSource);
}

// The object a wrapper holds; error 91 when it holds none.
template <class T>
T& Deref(const com::Ref<T>& object) {
    Require(object);
    return *object;
}

[[noreturn]] inline void RaiseBadIndex(const std::string& description = {}) {
    com::Raise(com::err::SubscriptOutOfRange, kSource, description);
}

}  // namespace ZintraSG
