// The builder windows the program has, by object source kind (2 lathe, 3
// extrude, ...). The builders register them at start-up; the main window
// opens an object's source or a dropped builder picture through them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace program {

class ShellContext;

// Shows the kind's window modally on the builder document at `path`.
using BuilderWindow =
    std::function<void(ShellContext& shell, int32_t kind, const std::string& path)>;

void RegisterBuilderWindow(int32_t kind, BuilderWindow window);
// Null when the kind has no window.
const BuilderWindow* FindBuilderWindow(int32_t kind);

}  // namespace program
