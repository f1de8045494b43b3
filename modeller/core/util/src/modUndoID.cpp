/*
 * Hands out undo IDs from the tick count, falling back to the last ID plus one.
 */
#include "util/modUndoID.h"

#include <win/Clock.h>

namespace util {

namespace {
int32_t lastID = 0;
bool issued = false;
}  // namespace

int32_t NextUndoID() {
    int32_t id = static_cast<int32_t>(win::TickCount());
    // The unsigned difference read as signed keeps the order right when the tick count wraps; two
    // calls within one tick give, say, 500 and then 501.
    if (issued &&
        static_cast<int32_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(lastID)) <= 0)
        id = static_cast<int32_t>(static_cast<uint32_t>(lastID) + 1u);
    lastID = id;
    issued = true;
    return id;
}

}  // namespace util
