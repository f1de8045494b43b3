/*
 * Decides how the program carries on after an error: an installed handler answers when there is
 * one, otherwise a fixed table by error number does. The application question falls back to the
 * general one, and that to the table, so the fatal flag is lost on the way down. Both handlers sit
 * in process-wide slots with no lock around them.
 */
#include "util/ErrorTrap.h"

namespace util {

namespace {
// Built on first use, so a handler can be set even while other files' statics are being
// initialised.
GeneralErrorHandler& GeneralSlot() {
    static GeneralErrorHandler slot;
    return slot;
}
ApplicationErrorHandler& ApplicationSlot() {
    static ApplicationErrorHandler slot;
    return slot;
}
}  // namespace

void SetGeneralErrorHandler(GeneralErrorHandler handler) {
    GeneralSlot() = std::move(handler);
}

void SetApplicationErrorHandler(ApplicationErrorHandler handler) {
    ApplicationSlot() = std::move(handler);
}

int32_t ClassifyError(int32_t number) {
    switch (number) {
        case com::err::Overflow:
        case com::err::DivisionByZero:
        case 16:                                 // expression too complex
        case 3075:                               // database: syntax error in query expression
        case 3077:                               // database: syntax error in expression
        // The top bit is set, so the cast makes the label the negative number an int32_t holds.
        case static_cast<int32_t>(0x88760315u):  // engine: transient render error
            return ZGXResume;
        case 32755:  // file dialog cancelled
            return ZGXExitSub;
        default:
            return ZGXUnrecoverable;
    }
}

int32_t AskGeneralHandler(const com::Error& error, const std::string& location, bool show) {
    if (auto& handler = GeneralSlot()) return handler(error, location, show);
    return ClassifyError(error.Number());
}

int32_t AskApplicationHandler(const com::Error& error, const std::string& location, bool fatal,
                              bool show) {
    if (auto& handler = ApplicationSlot()) return handler(error, location, fatal, show);
    return AskGeneralHandler(error, location, show);
}

}  // namespace util
