// The documents tests' fixture: the shell's start-up fixture, a progress
// counter, and scene documents written as the program writes them.
#pragma once

#include "../ShellFixture.h"

#include "documents/UndoStack.h"
#include "documents/modMainDocument.h"

#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <documents/testing/SceneDocuments.h>
#include <scene/clsSceneDataBase.h>
#include <util/modProgress.h>

#include <sys/stat.h>

namespace documentstest {

using documents::testing::StepCounter;

class DocumentTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        previousSink = modProgress::SetProgressSink(&counter);
    }
    void TearDown() override {
        ShellTest::TearDown();
        modProgress::SetProgressSink(previousSink);
        documents::modMain::SetCompactor({});
    }
    frmMain& W() { return *modMain::MainWindow(); }
    std::string Temp() const { return dir.file("cache") + "/zintra-" + std::to_string(getuid()); }

    // A scene document with `groups` groups under the root, each holding one
    // object named "Object <n>".
    std::string MakeScene(const std::string& name, int groups = 2, int32_t version = 601) {
        return documents::testing::MakeSceneDocument(dir.file(name), groups, version);
    }
    static std::vector<std::string> Column(const std::string& path, const std::string& sql) {
        return documents::testing::Column(path, sql);
    }
    static std::vector<std::string> MeshNames(const std::string& path) {
        return documents::testing::MeshNames(path);
    }
    static std::string Bytes(const std::string& path) { return documents::testing::Bytes(path); }

    StepCounter counter;
    modProgress::ProgressSink* previousSink = nullptr;
};

}  // namespace documentstest
