// Where the running window listens for a second start's words: a socket in
// the abstract namespace, one name per user and settings root. It has no file,
// so nothing in a shared folder can stand in its way, and its name fits
// whatever the folders' lengths. Anyone may take an abstract name first, so
// each side asks the system who is at the other end: a start talks only to a
// window of the user's own, and the window takes words only from the user's
// own starts. Where another user holds the name, the window listens at a name
// of chance that the user's settings record.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vireosp {

// The names a window takes, in order: "vireosp-<uid>-<hash of the settings
// root>", then the one the settings record, if any.
std::vector<std::string> instance_socket_names();

// A socket connected to a window of the user's own at one of those names, or
// -1 when no such window listens; never one of another user's. The recorded
// name is tried first, and every name once without waiting; only where no
// window of the user's took the start at once, a name whose queue was full
// (a burst of starts, or another user's flood of connections) is waited on
// for room, at most two seconds a name.
int connect_to_window();

// A non-blocking listening socket at the first of those names that is free,
// else at a new one that the settings then record; -1 with `why` when there
// is none.
int listen_for_starts(std::string* why = nullptr);

// Takes the connections waiting at `listener`, at most `most` a call, so that
// a flood leaves the window its turn: `take` gets each one of the user's own
// starts (a non-blocking connected socket it then owns); another user's is
// closed unheard. False when the system accepts no more for now (no
// descriptor left): the caller tries again a moment later.
bool take_waiting_starts(int listener, const std::function<void(int)>& take, int most = 256);

// Whether the process at the other end of the connected local socket runs as
// `uid` (the system says so, not the peer).
bool peer_runs_as(int socket, uid_t uid);

}  // namespace vireosp
