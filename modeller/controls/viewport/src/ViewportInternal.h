// What the control's source files share.
#pragma once

#include "ViewportWorkings.h"

#include <com/Error.h>
#include <rm/Device.h>
#include <rm/Math.h>
#include <util/ErrorTrap.h>

#include <optional>

namespace ZintraViewport {

// The device a view takes for its own device property: the program's chosen
// one when there is one.
std::string StartDevice(int32_t own);

// The procedures' convention: report under "Viewport" without a message,
// run the step once more on "resume", else raise again with that source.
template <class F>
decltype(auto) InViewport(F&& step) {
    return util::Trapped(kLocation, std::forward<F>(step));
}

// A reference the code calls through: VB's error 91 when it is none.
template <class T>
T& Need(const com::Ref<T>& ref) {
    if (!ref) com::Raise(com::err::ObjectVariableNotSet, kLocation);
    return *ref;
}

// Runs its action when the scope ends, on every path: code that lends a
// live frame to another parent, or turns it, puts it back. A failure of the
// action is not the error the caller hears of.
template <class F>
class Finally {
public:
    explicit Finally(F action) : action_(std::move(action)) {}
    ~Finally() { com::ResumeNext(action_); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F action_;
};

// An OLE colour as 0x00BBGGRR: a system colour (high bit set) through the
// application's palette.
int32_t ResolveOleColor(int32_t color);

// The built-in picture of the picture plate.
QImage LogoImage();

// How many stored properties the control has.
int StoredPropertyCount();

// A container event's statement: an error goes to the general handler;
// "resume" runs it once more; anything else halts the control, and the
// event goes on with its next statement.
// Answers whether the step went through; an input handler ends when not.
template <class F>
bool Viewport::ContainerStep(F&& step) {
    const std::optional<com::Error> error =
        com::ResumeNext([&] { util::RetryOnResume(step, util::AskGeneralOnce(kControlLocation)); });
    if (!error) return true;
    ReleaseScene(error->Number(), error->Description());
    return false;
}

}  // namespace ZintraViewport
