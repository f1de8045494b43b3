#include "document/ErrorHandlers.h"

#include <util/AppSettings.h>
#include <util/BuildSettings.h>
#include <util/ErrorTrap.h>

#include <com/Error.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <cstdlib>

namespace modZintraGeneralErrorHandler {

std::string MessageText(int32_t number, const std::string& description) {
    using modZintraApplicationErrorHandler::kFailure;
    using modZintraApplicationErrorHandler::kRefusal;
    const std::string contact =
        std::string("If you continue to receive this message please contact Korvane at ") +
        util::build::SupportAddress + ". ";
    std::string text;
    if (number == kFailure || number == kRefusal)
        text = description;
    else if (number == com::err::OutOfMemory)
        text = "Out of memory. Please close all programs and run Zintra again. ";
    else if (number < 0)
        text =
            "An unrecoverable error has occured. Often errors such as these can be resolved by "
            "updating the drivers for your display adapter (video card). " +
            contact;
    else
        text = "An unrecoverable error has occured. " + contact;
    return text + " (#" + std::to_string(number) + ")";
}

int32_t HandleError(int32_t number, const std::string& location, const std::string& description,
                    bool show) {
    // A full disk is for the user to clear, not a fault of the program, and
    // ending would lose the session's work: the step ends where it is, the
    // user is told, and the program and its scene go on.
    if (number == kDiskFull || number == kDatabaseDiskFull) {
        try {
            if (show) win::MsgBox(description + " " + kLeftOff, win::vbExclamation);
        } catch (...) {
        }
        return util::ZGXExitSub;
    }
    // The classification is the utilities' default; this handler adds the boxes.
    int32_t answer = util::ClassifyError(number);
    if (answer != util::ZGXUnrecoverable || !show) return answer;
    try {
        win::MsgBox(MessageText(number, description), win::vbCritical);
        if (win::GetSetting(util::kSettingsApp, util::kSectionApplication, "Debug", "0") == "1")
            win::MsgBox("Debug Data - Location: " + location + " Description: " + description,
                        win::vbOKOnly);
    } catch (...) {
        // Reporting an error must not raise one of its own.
    }
    return util::ZGXUnrecoverable;
}

}  // namespace modZintraGeneralErrorHandler

namespace modZintraApplicationErrorHandler {

namespace {
std::function<void()>& EndSlot() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetEndProgramHook(std::function<void()> hook) {
    EndSlot() = std::move(hook);
}

int32_t HandleError(int32_t number, const std::string& location, const std::string& description,
                    bool fatal, bool show) {
    int32_t answer = modZintraGeneralErrorHandler::HandleError(number, location, description, show);
    bool end = (answer == util::ZGXUnrecoverable && number != kRefusal) || fatal ||
               number == kFailure || answer == util::ZGXUnrecognized;
    if (!end) return answer;
    if (auto& hook = EndSlot()) {
        hook();
        return util::ZGXUnrecoverable;
    }
    // Nothing of the modeller may run any more: no handlers, no saving.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace modZintraApplicationErrorHandler

namespace document {

void InstallErrorHandlers() {
    util::SetGeneralErrorHandler([](const com::Error& e, const std::string& location, bool show) {
        return modZintraGeneralErrorHandler::HandleError(e.Number(), location, e.Description(),
                                                         show);
    });
    util::SetApplicationErrorHandler(
        [](const com::Error& e, const std::string& location, bool fatal, bool show) {
            return modZintraApplicationErrorHandler::HandleError(e.Number(), location,
                                                                 e.Description(), fatal, show);
        });
}

}  // namespace document
