// The program's answers to the edit views window, built once its views
// exist: the event handlers' host and the views window's shell, over the
// services they share and the window's calls.
#pragma once

#include "ViewEventAnswers.h"
#include "ViewsServices.h"
#include "ViewsShellAnswers.h"
#include "ViewsWindowCalls.h"

#include <utility>

namespace shell {

struct ViewsAnswers {
    ViewsAnswers(const ViewsServices& services, ViewsWindowCalls windowCalls)
        : calls(std::move(windowCalls)), events(services, calls), shell(services, calls) {}

    const ViewsWindowCalls calls;
    ViewEventAnswers events;
    ViewsShellAnswers shell;
};

}  // namespace shell
