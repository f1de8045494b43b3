#include "ImportFixture.h"

#include "formats/modImport.h"

#include <ZintraSG/ZintraAnimation.h>
#include <ZintraSG/ZintraGroup2.h>
#include <dao/testing/FaultVfs.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace formats::testing {
namespace {

// `frames` frames side by side, each holding one triangle.
std::string Frames(int frames) {
    std::ostringstream x;
    x << "xof 0303txt 0032\n";
    for (int f = 0; f < frames; ++f)
        x << "Frame F" << f << " {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, " << f
          << ",0,0,1;; }\n Mesh M" << f
          << " {\n  3;\n  0;0;0;,\n  1;0;0;,\n  0;1;0;;\n  1;\n  3;0,1,2;;\n }\n}\n";
    return x.str();
}

// The document's file layer is in place before the document opens.
class DirectXStore : public ImportSettingsTest {
protected:
    void SetUp() override {
        ImportSettingsTest::SetUp();
        host = std::make_unique<TestImportHost>(scene.Get(), &tree);
    }
    std::vector<int32_t> SceneCounts() {
        std::vector<int32_t> counts = Counts();
        counts.push_back(tree.Count());
        counts.push_back(scene->rmfScene()->ChildCount());
        return counts;
    }

    dao::testing::FaultVfs vfs;
    std::unique_ptr<TestImportHost> host;
};

// The document reaches the disk as often for a file of forty frames as for
// one of a single frame: every group and object goes in with one commit.
TEST_F(DirectXStore, ManyFramesReachTheDiskOnce) {
    int syncs[2] = {};
    int i = 0;
    for (int frames : {1, 40}) {
        SCOPED_TRACE(frames);
        const auto before = Counts();
        vfs.Arm(dao::testing::Fault::Sync, INT_MAX);
        EXPECT_TRUE(ImportThrough(*host, Write("f.x", Frames(frames))).empty());
        syncs[i++] = vfs.Count(dao::testing::Fault::Sync);
        vfs.Disarm();
        const auto after = Counts();
        // A group of the file's besides one for each frame, and one object each.
        EXPECT_EQ(after[0] - before[0], frames == 1 ? 1 : frames + 1);
        EXPECT_EQ(after[1] - before[1], frames);
        EXPECT_TRUE(TempFolderEmpty());
    }
    EXPECT_GT(syncs[0], 0);
    EXPECT_EQ(syncs[1], syncs[0]);
}

// A disk that fills or fails while the import is stored: the reason is
// shown, and the document, the scene and its tree are as before.
TEST_F(DirectXStore, AFailedStoreLeavesTheSceneAsItWas) {
    const std::string file = Write("f.x", Frames(20));
    vfs.Arm(dao::testing::Fault::Write, INT_MAX);
    ImportThrough(*host, file);
    const int writes = vfs.Count(dao::testing::Fault::Write);
    vfs.Disarm();
    ASSERT_GT(writes, 2);
    const struct {
        const char* name;
        dao::testing::Fault fault;
        int write;
    } cases[] = {
        {"full at the first write", dao::testing::Fault::Full, 1},
        {"full in the commit", dao::testing::Fault::Full, writes / 2},
        {"a failing disk at the commit's end", dao::testing::Fault::Write, writes - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = SceneCounts();
        const std::string rows = dao::testing::Dump(*db);
        vfs.Arm(c.fault, c.write, true);
        prompts->AnswerMsgBox(win::vbOK);
        const std::vector<std::string> shown = ImportThrough(*host, file);
        ASSERT_TRUE(vfs.Fired());
        vfs.Disarm();
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(SceneCounts(), before);
        EXPECT_EQ(dao::testing::Dump(*db), rows);
        EXPECT_TRUE(TempFolderEmpty());
    }
    // Once there is room again the file goes in whole.
    const auto before = Counts();
    EXPECT_TRUE(ImportThrough(*host, file).empty());
    EXPECT_EQ(Counts()[1] - before[1], 20);
}

// Each frame's group is stored with its place and turn relative to its
// parent as the file gives them, animation style 0, and its one position
// and one turn key at time 0; its animations and key list follow the rows.
TEST_F(DirectXStore, EachFrameIsStoredWithItsPlaceTurnAndStyle) {
    const std::string file = Write("nested.x", R"(xof 0303txt 0032
Frame Base {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 7,7,7,1;; }
 Mesh B { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
 Frame Arm {
  FrameTransformMatrix { 0,0,-1,0, 0,1,0,0, 1,0,0,0, 3,1,0,1;; }
  Mesh A { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
  Frame Tip {
   FrameTransformMatrix { 1,0,0,0, 0,0.8,0.6,0, 0,-0.6,0.8,0, 0,2,0,1;; }
   Mesh T { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
  }
 }
}
)");
    const int32_t before = scene->colFrames().Count();
    ASSERT_TRUE(ImportThrough(*host, file).empty());
    ASSERT_EQ(scene->colFrames().Count(), before + 3);
    const struct {
        const char* name;
        float at[3], direction[3], up[3];
    } frames[] = {
        // The file's one top frame stands at its place from the grid centre.
        {"Base", {12, 7, 12}, {0, 0, 1}, {0, 1, 0}},
        {"Arm", {3, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"Tip", {0, 2, 0}, {0, -0.6f, 0.8f}, {0, 0.8f, 0.6f}},
    };
    int32_t parentID = scene->rmfScene()->GetAppData() / 100;
    for (int32_t i = 0; i < 3; ++i) {
        const auto& f = frames[i];
        SCOPED_TRACE(f.name);
        const auto entry = scene->colFrames().Item(before + 1 + i);
        const int32_t id = entry->rmfFrame->GetAppData() / 100;
        auto row = db->OpenRecordset("SELECT * FROM Frame WHERE ID = ?", {dao::Value(id)});
        ASSERT_FALSE(row->Eof());
        EXPECT_EQ(row->Collect("Name").AsText(), f.name);
        EXPECT_EQ(row->Collect("ParentFrameID").AsLong(), parentID);
        EXPECT_EQ(row->Collect("AnimationStyle").AsLong(), 0);
        const char* axes[] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(row->Collect(std::string("Position") + axes[a]).AsSingle(), f.at[a], 1e-5f);
            EXPECT_NEAR(row->Collect(std::string("OrientationDir") + axes[a]).AsSingle(),
                        f.direction[a], 1e-5f);
            EXPECT_NEAR(row->Collect(std::string("OrientationUp") + axes[a]).AsSingle(), f.up[a],
                        1e-5f);
        }
        row->Close();
        auto keys = db->OpenRecordset(
            "SELECT * FROM FrameAnimationKey WHERE FrameID = ? ORDER BY Type", {dao::Value(id)});
        std::vector<int32_t> types;
        for (; !keys->Eof(); keys->MoveNext()) {
            types.push_back(keys->Collect("Type").AsLong());
            EXPECT_EQ(keys->Collect("Time").AsSingle(), 0);
            EXPECT_FALSE(keys->Collect("SubPath").AsBoolean());
            if (types.back() == 0)
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(keys->Collect(std::string("Vector") + axes[a]).AsSingle(), f.at[a],
                                1e-5f);
        }
        keys->Close();
        EXPECT_EQ(types, (std::vector<int32_t>{0, 2}));
        EXPECT_EQ(entry->GetAnimationStyle(), 1);  // a stored 0 is a path like 1
        std::vector<float> times, x, y, z;
        std::vector<bool> subPaths;
        entry->GetKeyFrames(times, x, y, z, subPaths);
        EXPECT_EQ(times, std::vector<float>{0});
        for (int32_t type : {0, 2}) {
            auto animation = scene->colAnimations().Item(scene::KeyOf(id * 100 + type));
            ASSERT_TRUE(animation);
            EXPECT_EQ(animation->rmaAnimation->RMAnimation()->GetOptions(),
                      type == 0 ? 8 | 32 : 8 | 16);
        }
        parentID = id;
    }
}

}  // namespace
}  // namespace formats::testing
