// Scene documents written as the program writes them, read back by SQL, and
// a progress sink that counts the steps of each action.
#pragma once

#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <util/modProgress.h>
#include <win/Files.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace documents::testing {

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

// A scene document at `path` with `groups` groups (IDs 7, 8, ...) under the
// root, each holding one object named "Object <n>".
inline std::string MakeSceneDocument(const std::string& path, int groups = 2,
                                     int32_t version = 601) {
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

// The first column of what `sql` selects from the document, as text.
inline std::vector<std::string> Column(const std::string& path, const std::string& sql) {
    auto db = dao::DBEngine::OpenDatabase(path);
    std::vector<std::string> values;
    auto rs = db->OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) values.push_back(rs->Fields(0)->GetValue().AsText());
    rs->Close();
    db->Close();
    return values;
}

inline std::vector<std::string> MeshNames(const std::string& path) {
    return Column(path, "SELECT Name FROM Mesh ORDER BY Name");
}

inline std::string Bytes(const std::string& path) {
    std::string data;
    win::ReadFile(path, data);
    return data;
}

}  // namespace documents::testing
