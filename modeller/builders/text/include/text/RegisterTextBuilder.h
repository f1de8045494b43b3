// Makes the text builder (object source 5) known to the main window.
#pragma once

namespace text {

void RegisterTextBuilder();

}  // namespace text
