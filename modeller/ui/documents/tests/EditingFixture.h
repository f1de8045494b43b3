// The documents' fixture on the fake window with the program's undo and
// object clipboard; closing the window gives the next start a new one.
#pragma once

#include "DocumentsFixture.h"

#include "documents/testing/EditingWindow.h"

#include <memory>

namespace documents::testing {

class EditingTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        window = std::make_unique<EditingWindow>();
    }
    EditingWindow& W() { return static_cast<EditingWindow&>(*window); }
    void CloseWindow() { window = std::make_unique<EditingWindow>(); }
};

}  // namespace documents::testing
