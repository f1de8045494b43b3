// The help of the program and of the export plug-in: HTML pages in the help
// folder beside the binaries, a page a dialog and an anchor a control, named
// for the control's pop-up topic ("topic-" and 0x20000 + the control's id),
// shown by the desktop's browser.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace vireosp {

constexpr int32_t kPopupTopicBase = 0x20000;

// The folder the help pages are read from: by default "help" beside the
// running program; the plug-in names the one beside its own library.
void set_help_folder(std::string folder);
const std::string& help_folder();

// The address of `page` (a file name without ".html") at `topic`; topic 0
// gives the page's top.
std::string help_url(const std::string& page, int32_t topic = 0);

// F1 and What's This on a control of `dialog` open `page` at the control's
// pop-up topic (the page's top where no control has the focus). A second call
// names another page for the same dialog.
void watch_help(QWidget* dialog, const char* page);

// The help button of a sheet: the contents page.
void open_help_contents();

}  // namespace vireosp
