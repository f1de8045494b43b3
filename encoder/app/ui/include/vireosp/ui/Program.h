// The program's entry and its built-in uninstall.
#pragma once

#include <QByteArray>
#include <QDataStream>

#include <string>
#include <vector>

namespace vireosp {

// The whole program; returns its exit code: 0 only when every named file was
// added and every job of a -batch or -auto run succeeded.
int program_main(int argc, char** argv);

// The name the running window listens on for a second start's words: one
// per user and settings root.
std::string instance_server_name();

// A second start's words and the folder it was started in, as the running
// window receives them: bytes as they are. The reader takes a whole block
// or, when it has not all come yet, nothing.
QByteArray hand_over_block(const std::vector<std::string>& words, const std::string& folder);
bool read_hand_over_block(QDataStream& in, std::vector<std::string>& words, std::string& folder);

// Removes the program file (a link, never its target), the five files beside
// it and the program's keys.
void builtin_uninstall(const std::string& program_file);

}  // namespace vireosp
