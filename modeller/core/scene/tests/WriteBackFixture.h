// A loaded default scene (groups 1 to 6, the camera in 2, four lights) with
// a shell that answers the write-back's questions from its fields.
#pragma once

#include "scene/testing/SceneFixture.h"

#include <ZintraSG/ZintraAnimation.h>
#include <rm/Animation.h>

#include <functional>
#include <optional>
#include <utility>

namespace scene::testing {

// Setters that the scene calls store into fields, questions are answered from fields, and
// notifications only raise counters, so a test sets up answers first and reads the counters
// afterwards.
class WriteBackHost : public TestHost {
public:
    // These references bind to the clock inherited from TestHost, which is built before them.
    // Writing host.time therefore changes the very clock that Links() hands to the scene.
    float& time = clock.time;
    int32_t& slider = clock.slot;
    bool& playing = clock.playing;
    int32_t wrapType = 0;
    ZintraSG::ZGXSelection selection;
    com::Ref<ZintraSG::ZintraWrap2> wrap;
    std::function<void(const com::Ref<ZintraSG::ZintraGroup2>&, bool)> paste;
    std::optional<std::string> edited;
    std::vector<std::string> editorTitles;
    std::vector<std::pair<int32_t, int32_t>> carets;
    int32_t undoEntries = 0, stopped = 0, cameraUpdates = 0, groupSelectionCleared = 0;

    // Clears the flag through the alias, so the scene's clock also reads as not playing.
    void StopPlaying() override {
        ++stopped;
        playing = false;
    }
    const ZintraSG::ZGXSelection& ActiveSelection() override { return selection; }
    int32_t MaterialWrapType() override { return wrapType; }
    void ClearGroupSelection() override { ++groupSelectionCleared; }
    // Fills the fields that ActiveFrame() and ActiveMeshBuilder() of TestHost return, so a
    // selection made by the scene is seen by its next question.
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        activeFrame = frame;
        active = object;
    }
    // Only the target and straightIn reach the test's function; with no function set, the paste
    // does nothing.
    void CopyPasteItem(const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>& target, bool straightIn,
                       int32_t) override {
        if (paste) paste(target, straightIn);
    }
    void UpdateCameraPositions() override { ++cameraUpdates; }
    com::Ref<ZintraSG::ZintraWrap2> ApplyMeshMaterialSelection(
        const com::Ref<ZintraSG::ZintraObject2>&, const com::Ref<ZintraSG::ZintraGroup2>&,
        const com::Ref<ZintraSG::ZintraGroup2>&, int32_t, const std::vector<int32_t>&,
        bool) override {
        return wrap;
    }
    std::optional<std::string> EditScript(const std::string& title, const std::string&,
                                          int32_t line, int32_t column) override {
        editorTitles.push_back(title);
        carets.emplace_back(line, column);
        // The answer is handed out once: exchange empties the field, so a second call returns
        // nullopt unless the test sets edited again.
        return std::exchange(edited, std::nullopt);
    }
    void PushUndoEntry(int32_t, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t, int32_t, bool) override {
        ++undoEntries;
    }
};

// The defaulted comparison is exact for the floats too, so expected rows need values that survive
// storage as singles unchanged.
struct KeyRow {
    int32_t type;
    float time, x, y, z, theta;
    bool operator==(const KeyRow&) const = default;
};

class WriteBackTest : public SceneTest {
protected:
    // The order matters: Prepare needs the open document and must add its rows before LoadAll
    // reads them. The host is attached and change counting starts before loading, so changes
    // marked during the load are already in sceneChanged.
    void SetUp() override {
        SceneTest::SetUp();
        Prepare();
        scene = NewScene();
        scene->SetHost(&host);
        host.CountChanges(*scene);
        bool scripts = true;
        LoadAll(*scene, &tree, scripts);
    }
    // Rows to add before the scene loads.
    virtual void Prepare() {}

    // Group keys are id * 100 + 10, so group 2 is looked up under 210. The group must be loaded,
    // because the entry is dereferenced unchecked.
    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t id) {
        return scene->colFrames().Item(KeyOf(id * 100 + 10))->rmfFrame;
    }
    com::Ref<clsFrame> FrameOf(int32_t id) { return scene->colFrames().Item(KeyOf(id * 100 + 10)); }
    // The live key rows of a group, in time and type order.
    std::vector<KeyRow> LiveKeys(int32_t id) {
        std::vector<KeyRow> rows;
        // Rows with a SequenceName belong to a named sequence and are left out. The sort makes the
        // result comparable with a fixed list.
        auto rs = db->OpenRecordset(
            "SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = ? ORDER BY "
            "Time, Type",
            {dao::Value(id)});
        for (; !rs->Eof(); rs->MoveNext())
            rows.push_back({rs->Collect("Type").AsLong(), rs->Collect("Time").AsSingle(),
                            rs->Collect("VectorX").AsSingle(), rs->Collect("VectorY").AsSingle(),
                            rs->Collect("VectorZ").AsSingle(),
                            rs->Collect("RotationTheta").AsSingle()});
        rs->Close();
        return rows;
    }
    // Table and field names are pasted into the SQL and only the id is bound, so pass plain
    // identifiers. A missing row gives an empty Value instead of an error.
    dao::Value Field(const std::string& table, int32_t id, const std::string& field) {
        auto rs = db->OpenRecordset("SELECT " + field + " FROM " + table + " WHERE ID = ?",
                                    {dao::Value(id)});
        dao::Value v = rs->Eof() ? dao::Value() : rs->Collect(field);
        rs->Close();
        return v;
    }
    // Counts by walking the rows, so pass a query that selects the rows themselves; a SELECT
    // COUNT(*) would give 1.
    int32_t Count(const std::string& sql) {
        auto rs = db->OpenRecordset(sql);
        int32_t n = 0;
        for (; !rs->Eof(); rs->MoveNext()) ++n;
        rs->Close();
        return n;
    }
    // The key joins group and key type: group 3 with type 2 is 302. Returns null when the group
    // has no animation of that type.
    com::Ref<ZintraSG::ZintraAnimation> Animation(int32_t id, int32_t type) {
        auto item = scene->colAnimations().Item(KeyOf(id * 100 + type));
        return item ? item->rmaAnimation : nullptr;
    }
    // Without a sequence name the column is Null, which makes the key one that LiveKeys returns.
    // Type 2 keys get a RotationTheta of 1, others 0; y and z stay 0.
    void AddKey(int32_t frame, int32_t type, float time, float x = 0, bool subPath = false,
                const char* sequence = nullptr) {
        db->Execute(
            "INSERT INTO FrameAnimationKey (FrameID, Type, SequenceName, Time, VectorX, VectorY, "
            "VectorZ, RotationTheta, SubPath) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)",
            {dao::Value(frame), dao::Value(type), sequence ? dao::Value(sequence) : dao::Value(),
             dao::Value(time), dao::Value(x), dao::Value(type == 2 ? 1.0f : 0.0f),
             dao::Value(subPath)});
    }

    WriteBackHost host;
    HierarchyTree tree;
    // Declared last so that it is destroyed first, while the host and tree it was given still
    // exist.
    com::Ref<clsSceneDataBase> scene;
};

}  // namespace scene::testing
