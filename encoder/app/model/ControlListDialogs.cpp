#include "vireosp/model/ControlListDialogs.h"

#include "vireosp/model/Settings.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

win::FileDialogRequest control_list_request(int32_t flags) {
    win::FileDialogRequest r;
    const std::string& ext = settings().eclext;
    r.filter = "Encoder Control List (*." + ext + ")|*." + ext + "|All Files|*.*";
    r.defaultExt = ext;
    r.flags = flags | win::cdlOFNHideReadOnly;
    return r;
}

}  // namespace

std::string choose_control_list_to_save(const std::string& current) {
    win::FileDialogRequest r = control_list_request(win::cdlOFNOverwritePrompt);
    r.fileName = current;
    return win::ShowSave(r);
}

std::string choose_control_list_to_open() {
    return win::ShowOpen(control_list_request(win::cdlOFNFileMustExist));
}

}  // namespace vireosp
