// The host members the program answers although the piece behind them is
// not built yet. Each is listed once with the words of the README's "What
// the system doesn't do" that tell the user so; the user sees what that
// line says (mostly: nothing happens) and nothing more.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace program {

struct NotBuiltMember {
    // "Interface::Member".
    const char* member;
    // Words of the README's line about the missing piece.
    const char* readme;
};

// Every such member, in interface order.
const std::vector<NotBuiltMember>& NotBuiltMembers();

// The one answer of such a member: notes "<member> is not built yet" and
// does nothing else. A member missing from the list above raises an error,
// so an unlisted answer cannot hide.
void NotBuiltYet(std::string_view member);

// The notes made so far, one per member reached, oldest first, and emptying
// them (for tests).
const std::vector<std::string>& NotBuiltNotes();
void ClearNotBuiltNotes();

}  // namespace program
