// The modeller's two error handlers as the utilities see them, and the two
// trap patterns built on them. The handlers themselves belong to the
// application; it installs them at start-up. Until then a default classifies
// errors the way the general handler does, without showing anything.
#pragma once

#include <com/Error.h>

#include <cstdint>
#include <functional>
#include <string>

namespace util {

// The handlers' answers.
enum ErrorAnswer : int32_t {
    ZGXResume = 0,
    ZGXResumeNext = 1,
    ZGXExitSub = 2,
    ZGXUnrecoverable = 3,
    ZGXUnrecognized = 4,
};

using GeneralErrorHandler =
    std::function<int32_t(const com::Error& error, const std::string& location, bool show)>;
using ApplicationErrorHandler = std::function<int32_t(
    const com::Error& error, const std::string& location, bool fatal, bool show)>;

// An empty function restores the default.
void SetGeneralErrorHandler(GeneralErrorHandler handler);
void SetApplicationErrorHandler(ApplicationErrorHandler handler);

// The default classification: resume for the errors that a retry may cure
// (overflow, division by zero and the engine's transient errors), exit for a
// cancelled file dialog, unrecoverable for the rest.
int32_t ClassifyError(int32_t number);

int32_t AskGeneralHandler(const com::Error& error, const std::string& location, bool show);
int32_t AskApplicationHandler(const com::Error& error, const std::string& location, bool fatal,
                              bool show);

// Module procedures: run the step; on an error ask the general handler
// (no message); on "resume" run the step once more, and raise whatever
// fails then, or any other answer, again with `location` as the source.
template <class F>
decltype(auto) Trapped(const std::string& location, F&& step) {
    for (int attempt = 0;; ++attempt) {
        try {
            return com::WithSource(location, step);
        } catch (const com::Error& e) {
            if (attempt > 0 || AskGeneralHandler(e, location, false) != ZGXResume) throw;
        }
    }
}

// Form event handlers: report to the application handler with the form's
// caption, shown and not fatal; on "resume" run the step once more, and
// report a second failure as fatal; else the handler ends. Nothing escapes
// into the event loop.
template <class F>
void TrappedEvent(const std::string& caption, F&& step) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            com::WithSource(caption, step);
            return;
        } catch (const com::Error& e) {
            // A statement that fails again after "resume" is not cured by
            // retrying: it is reported as fatal, which ends the program.
            bool retried = attempt > 0;
            if (AskApplicationHandler(e, caption, retried, true) != ZGXResume || retried) return;
        }
    }
}

// A window procedure trapped statement by statement: each one as
// TrappedEvent; once one has failed, the later ones do not run.
class EventSteps {
public:
    explicit EventSteps(std::string caption) : caption_(std::move(caption)) {}
    template <class F>
    bool operator()(F&& statement) {
        if (!ok_) return false;
        bool done = false;
        TrappedEvent(caption_, [&] {
            statement();
            done = true;
        });
        ok_ = done;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::string caption_;
    bool ok_ = true;
};

}  // namespace util
