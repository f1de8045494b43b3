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

// A second start's words and the folder it was started in, as the running
// window receives them: bytes as they are. The reader takes a whole block
// or, when it has not all come yet, nothing.
QByteArray hand_over_block(const std::vector<std::string>& words, const std::string& folder);
bool read_hand_over_block(QDataStream& in, std::vector<std::string>& words, std::string& folder);

// Removes the five files beside the program file, then the program file (a
// link, never its target) and the program's keys; the file and the keys go
// only once the others are gone. Says what stayed; returns the exit code: 0,
// or 1 when anything stayed.
int builtin_uninstall(const std::string& program_file);

}  // namespace vireosp
