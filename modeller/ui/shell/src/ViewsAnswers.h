// The program's answers to the edit views window, built once its views
// exist: the event handlers' host and the views window's shell, over the
// services they share and the window's calls.
#pragma once

#include "ViewEventAnswers.h"
#include "ViewsServices.h"
#include "ViewsShellAnswers.h"
#include "ViewsWindowCalls.h"

namespace shell {

struct ViewsAnswers {
    ViewsAnswers(const ViewsServices& services, const ViewsWindowCalls& calls)
        : events(services, calls), shell(services, calls) {}

    ViewEventAnswers events;
    ViewsShellAnswers shell;
};

}  // namespace shell
