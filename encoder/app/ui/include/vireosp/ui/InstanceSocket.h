// Where the running window listens for a second start's words, so that no
// other user can listen in its place or reach it: a socket in a folder that
// only the user can reach, one per settings root.
#pragma once

#include <sys/types.h>

#include <string>

namespace vireosp {

// $XDG_RUNTIME_DIR when it is a folder of the user's own that no one else
// can reach, else "vireosp-<uid>" in the temp folder, made mode 0700 and
// checked: a folder (no link) of the user's own, its mode put right. Empty
// when neither is, and `why` says why.
std::string instance_socket_folder(std::string* why = nullptr);

// The socket's path in that folder; empty as the folder is.
std::string instance_socket_path(std::string* why = nullptr);

// Whether the process at the other end of the connected local socket runs as
// `uid` (the system says so, not the peer).
bool peer_runs_as(int socket, uid_t uid);

}  // namespace vireosp
