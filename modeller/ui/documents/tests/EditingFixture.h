// The documents' fixture on the fake window with the program's undo and
// object clipboard; closing the window gives the next start a new one.
#pragma once

#include "DocumentsFixture.h"

#include "documents/testing/EditingWindow.h"

#include <win/Files.h>

#include <memory>
#include <string>

namespace documents::testing {

class EditingTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        NewWindow();
    }
    EditingWindow& W() { return static_cast<EditingWindow&>(*window); }
    void CloseWindow() { NewWindow(); }
    // A new empty scene, its document made where the program keeps its own
    // files.
    void OpenNew() { W().Open(MakeSceneDocument(ProgramFile("New Scene.ZTR"), 0)); }

private:
    // The program's own files (the window's clipboard document, a new
    // scene's document) go to a folder of their own, so that the test's
    // folder and the temp folder hold only what the case under test leaves.
    std::string ProgramFile(const std::string& name) {
        win::MakeFolder(dir.file("program"));
        return dir.file("program/" + name);
    }
    void NewWindow() {
        window.reset();
        win::SetTempFolder(ProgramFile(""));
        window = std::make_unique<EditingWindow>();
        win::SetTempFolder(dir.file("temp"));
    }
};

}  // namespace documents::testing
