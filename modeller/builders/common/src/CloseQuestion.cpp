#include "buildercommon/CloseQuestion.h"

#include <win/Prompt.h>

namespace buildercommon {

bool MayCloseAfterAsking(bool changed, const std::function<void()>& save) {
    if (!changed) return true;
    const int32_t answer = win::MsgBox("Object has Changed. Update object in document?",
                                       win::vbYesNoCancel | win::vbQuestion);
    if (answer == win::vbCancel) return false;
    if (answer == win::vbYes) save();
    return true;
}

}  // namespace buildercommon
