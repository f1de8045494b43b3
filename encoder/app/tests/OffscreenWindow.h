// The program's windows shown offscreen in the test process: the
// application, the frame ring and the writers made once, a key store of the
// test's own read as the program reads it, and boxes answered by script.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

#include <win/testing/ScriptedPrompt.h>
#include "vireo/sources/FrameRing.h"
#include "vireosp/model/Settings.h"
#include "vireosp/run/RunState.h"
#include "vireosp/testing/AppTest.h"
#include "win/Prompt.h"

namespace vireosp::test {

struct OffscreenWindow : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "vireosp_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        sources::frame_ring_create();
        create_writers();
    }
    Sandbox box;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scope{prompts};
    OffscreenWindow() { read_program_settings(); }
};

}  // namespace vireosp::test
