#include "program/BuilderWindows.h"

#include <map>

namespace program {
namespace {

std::map<int32_t, BuilderWindow>& Windows() {
    static std::map<int32_t, BuilderWindow> windows;
    return windows;
}

}  // namespace

void RegisterBuilderWindow(int32_t kind, BuilderWindow window) {
    Windows()[kind] = std::move(window);
}

const BuilderWindow* FindBuilderWindow(int32_t kind) {
    const auto it = Windows().find(kind);
    return it == Windows().end() || !it->second ? nullptr : &it->second;
}

}  // namespace program
