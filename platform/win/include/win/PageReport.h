// The message for a page (help or web) that no program on the machine could
// show, naming where it is so that the user can open it by hand.
#pragma once

#include <string>

namespace win {

// A box: "The page WHERE could not be opened: no program to show it was
// found.", WHERE being the file of a file:// address, the address otherwise.
void ReportPageNotShown(const std::string& url);

}  // namespace win
