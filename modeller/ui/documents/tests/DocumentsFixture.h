// The documents tests' fixture: the program's folders of the test, progress
// counted, and a fake main window whose scene the document session opens
// from a document written as the program writes them.
#pragma once

#include "documents/DocumentFiles.h"
#include "documents/modMainDocument.h"
#include "documents/testing/FakeDocumentWindow.h"
#include "documents/testing/ProgramFolders.h"
#include "documents/testing/SceneDocuments.h"

#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>

#include <com/testing/TempDir.h>
#include <document/modDocumentCreation.h>
#include <util/modProgress.h>
#include <win/Files.h>

#include <gtest/gtest.h>

#include <win/testing/ScriptedPrompt.h>
#include <memory>
#include <string>
#include <vector>

namespace documents::testing {

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders.SetUp(dir);
        prompts = folders.prompts;
        previousSink = modProgress::SetProgressSink(&counter);
        program::ApplicationSettings() = {};
        win::SetTempFolder(dir.file("temp"));
        win::MakeFolder(dir.file("temp"));
        window = std::make_unique<FakeDocumentWindow>();
    }
    void TearDown() override {
        SetProgramSession(nullptr);
        window.reset();
        documents::modMain::SetCompactor({});
        win::SetTempFolder({});
        modProgress::SetProgressSink(previousSink);
        folders.TearDown();
    }

    FakeDocumentWindow& W() { return *window; }
    // A scene document in the test's folder (see MakeSceneDocument).
    std::string MakeScene(const std::string& name, int groups = 2, int32_t version = 601) {
        return MakeSceneDocument(dir.file(name), groups, version);
    }
    // The window with the document at `path` open; a new empty scene without.
    void Open(const std::string& path = {}) {
        W().Open(path.empty() ? MakeScene("New Scene.ZTR", 0) : path);
    }
    // The user's file at `path` open as the program opens it: through a
    // working copy in the temp folder, the window named for it.
    void OpenFile(const std::string& path) {
        PrepareWorkingCopy(W().Documents(), "Open", true, path, [](const std::string& copy) {
            modDocumentCreation::CreateDocumentDatabase(copy, 0);
        });
        W().Documents().OpenScene();
    }
    std::vector<std::string> Messages() const { return ProgramFolders::Texts(*prompts); }

    com::testing::TempDir dir{"zintra-documents"};
    ProgramFolders folders;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    StepCounter counter;
    modProgress::ProgressSink* previousSink = nullptr;
    std::unique_ptr<FakeDocumentWindow> window;
};

}  // namespace documents::testing
