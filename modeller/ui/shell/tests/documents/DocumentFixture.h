// The documents tests' fixture: the shell's start-up fixture, a progress
// counter, and scene documents written as the program writes them.
#pragma once

#include "../ShellFixture.h"

#include "documents/UndoStack.h"
#include "documents/modMainDocument.h"

#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <scene/clsSceneDataBase.h>
#include <util/modProgress.h>

#include <sys/stat.h>

namespace doctest {

class StepCounter : public modProgress::ProgressSink {
public:
    void StartProgress(const std::string& caption, int32_t steps, bool) override {
        started.push_back({caption, steps});
        this->steps = 0;
    }
    void StepProgress(bool) override { ++steps; }
    void EndProgress() override { ended.push_back(steps); }
    std::vector<std::pair<std::string, int32_t>> started;
    std::vector<int32_t> ended;  // the steps made by each action
    int32_t steps = 0;
};

class DocumentTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        previousSink = modProgress::SetProgressSink(&counter);
    }
    void TearDown() override {
        ShellTest::TearDown();
        modProgress::SetProgressSink(previousSink);
        modMain::SetCompactor({});
    }
    frmMain& W() { return *modMain::MainWindow(); }
    std::string Temp() const { return dir.file("cache") + "/zintra-" + std::to_string(getuid()); }

    // A scene document with `groups` groups under the root, each holding one
    // object named "Object <n>".
    std::string MakeScene(const std::string& name, int groups = 2, int32_t version = 601) {
        const std::string path = dir.file(name);
        modDocumentCreation::CreateDocumentDatabase(path, 0);
        auto db = dao::DBEngine::OpenDatabase(path);
        for (int i = 0; i < groups; ++i) {
            const int32_t id = 7 + i;
            db->Execute(
                "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
                "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, "
                "OrientationUpY, OrientationUpZ, RotationOrientationX, RotationOrientationY, "
                "RotationOrientationZ, RotationTheta, AnimationStyle) VALUES (?, ?, 1, ?, 0, 0, "
                "0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1)",
                {dao::Value(id), dao::Value("Group " + std::to_string(i + 1)), dao::Value(i)});
            db->Execute(
                "INSERT INTO Mesh (ID, Name, FrameID) VALUES (?, ?, ?)",
                {dao::Value(i + 1), dao::Value("Object " + std::to_string(i + 1)), dao::Value(id)});
        }
        db->Execute("UPDATE Properties SET ZintraVersion = ?", {dao::Value(version)});
        db->Close();
        return path;
    }
    static std::vector<std::string> Column(const std::string& path, const std::string& sql) {
        auto db = dao::DBEngine::OpenDatabase(path);
        std::vector<std::string> values;
        auto rs = db->OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext()) values.push_back(rs->Fields(0)->GetValue().AsText());
        rs->Close();
        db->Close();
        return values;
    }
    static std::vector<std::string> MeshNames(const std::string& path) {
        return Column(path, "SELECT Name FROM Mesh ORDER BY Name");
    }
    static std::string Bytes(const std::string& path) {
        std::string data;
        win::ReadFile(path, data);
        return data;
    }

    StepCounter counter;
    modProgress::ProgressSink* previousSink = nullptr;
};

}  // namespace doctest
