// The program's entry and its built-in uninstall.
#pragma once

#include <string>

namespace vireosp {

// The whole program; returns its exit code: 0 only when every named file was
// added and every job of a -batch or -auto run succeeded.
int program_main(int argc, char** argv);

// The name the running window listens on for a second start's words: one
// per user and settings root.
std::string instance_server_name();

// Removes the program file (a link, never its target), the five files beside
// it and the program's keys.
void builtin_uninstall(const std::string& program_file);

}  // namespace vireosp
