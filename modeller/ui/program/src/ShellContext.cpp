#include "program/ShellContext.h"

namespace program {

namespace {
ShellContext* shell = nullptr;
}

ShellContext* Shell() {
    return shell;
}

void SetShell(ShellContext* s) {
    shell = s;
}

}  // namespace program
