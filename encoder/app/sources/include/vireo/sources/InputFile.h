// Input files opened without waiting: a FIFO or a device named as a movie, a
// sound or a picture is refused at once ("<name> is not a regular file"),
// where opening it would block until something writes into it.
#pragma once

#include <string>

namespace sources {

// The descriptor of the regular file at `path`, opened for reading; -1 when
// it cannot be: `why` then names the file that is not a regular file, or is
// empty and errno says why, for the reader's own message.
int open_input_file(const std::string& path, std::string& why);

// False, with `errbuf` saying so, when `path` is there but is not a regular
// file; for the readers that open their files by name.
bool regular_when_there(const std::string& path, std::string& errbuf);

}  // namespace sources
