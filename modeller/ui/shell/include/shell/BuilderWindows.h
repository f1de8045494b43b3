// The builder windows the program has, by object source kind (2 lathe, 3
// extrude, ...). The program registers them at start-up; the main window
// opens an object's source or a dropped builder picture through them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class frmMain;

namespace shell {

// Shows the kind's window modally on the builder document at `path`.
using BuilderWindow = std::function<void(frmMain& main, int32_t kind, const std::string& path)>;

void RegisterBuilderWindow(int32_t kind, BuilderWindow window);
// Null when the kind has no window.
const BuilderWindow* FindBuilderWindow(int32_t kind);

}  // namespace shell
