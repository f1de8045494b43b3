// Shared libraries opened once per process: whoever asks for a library
// again (the class registry loading a folder, a module loaded at first use)
// gets the handle of the first open, and no library is ever unloaded: once
// its constructors have run, a thread they started, an exit handler or a
// factory handed out may point into its code.
#pragma once

#include <string>

namespace com {

// How the functions a library calls are bound: all at its opening, or each at
// its first call, as a program's own libraries are at its start.
enum class Binding { AtOnce, AtFirstCall };

// The handle of the library at `path`, opened with its symbols bound as
// `binding` says (a library already open stays as it was) and kept to itself;
// null with `error` when it cannot be loaded.
void* OpenLibrary(const std::string& path, std::string* error = nullptr,
                  Binding binding = Binding::AtOnce);

// Why the library file at `path` would end the process that loads it before
// any of its code runs, read from its headers as the loader reads them, or ""
// when nothing shows or it is no library of this machine's kind, which the
// loader refuses on its own: a file that holds less than its headers name (a
// copy cut short, a download stopped half-way), which the loader maps and
// the process dies of a bus error on the first page past its end; a dynamic
// section, relocation targets or a GOT outside the segments the loader maps
// writable, which it writes into whatever lies there. What no real library
// has (more than 32 loadable segments or 2^24 relocations, tables where a
// sparse file holds no bytes) is refused as damage before the tables are
// read, so that a crafted file costs no more than a real one. Whoever opens
// a library from a folder a user fills asks this first.
std::string LibraryDamage(const std::string& path);

}  // namespace com
