// Why a write through the routine failed, in the words a message about that
// file goes on with: its Error() without the "cannot write NAME: " that
// names it, so that a caller naming the file itself says the name once.
#pragma once

#include "outfile/Output.h"

#include <string>

namespace outfile {

// "No space left on device", "no program reads this pipe"; empty when the
// output has not failed.
std::string Reason(const Output& out);

}  // namespace outfile
