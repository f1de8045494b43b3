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

// The one retry rule of every trap: run the step; when it fails, `answer`
// says what to do (retried: this is the second failure); "resume" to the
// first failure runs the step once more, and a second failure is final. The
// error that ends it is thrown on.
template <class F, class Answer>
decltype(auto) RetryOnResume(F&& step, Answer&& answer) {
    for (bool retried = false;; retried = true) {
        try {
            return step();
        } catch (const com::Error& e) {
            if (answer(e, retried) != ZGXResume || retried) throw;
        }
    }
}

// The answer of the general handler (no message) to a first failure; a
// second one is final without asking again.
inline auto AskGeneralOnce(std::string location) {
    return [location = std::move(location)](const com::Error& e, bool retried) -> int32_t {
        return retried ? ZGXUnrecoverable : AskGeneralHandler(e, location, false);
    };
}

// Module procedures: run the step; on an error ask the general handler
// (no message); on "resume" run the step once more, and raise whatever
// fails then, or any other answer, again with `location` as the source.
template <class F>
decltype(auto) Trapped(const std::string& location, F&& step) {
    return RetryOnResume([&]() -> decltype(auto) { return com::WithSource(location, step); },
                         AskGeneralOnce(location));
}

// Form event handlers: report to the application handler with the form's
// caption, shown and not fatal; on "resume" run the step once more, and
// report a second failure as fatal; else the handler ends. Nothing escapes
// into the event loop. True when the step went through.
template <class F>
bool TrappedEvent(const std::string& caption, F&& step) {
    // A statement that fails again after "resume" is not cured by retrying:
    // it is reported as fatal, which ends the program.
    return !com::ResumeNext([&] {
        RetryOnResume([&] { com::WithSource(caption, step); },
                      [&](const com::Error& e, bool retried) {
                          return AskApplicationHandler(e, caption, retried, true);
                      });
    });
}

// A window procedure trapped statement by statement: each one as
// TrappedEvent; once one has failed, the later ones do not run.
class EventSteps {
public:
    explicit EventSteps(std::string caption) : caption_(std::move(caption)) {}
    template <class F>
    bool operator()(F&& statement) {
        if (!ok_) return false;
        ok_ = TrappedEvent(caption_, statement);
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::string caption_;
    bool ok_ = true;
};

}  // namespace util
