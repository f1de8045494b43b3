#include "ImportFixture.h"

#include "formats/modImport.h"

#include <ZintraSG/ZintraGroup2.h>
#include <dao/testing/FaultVfs.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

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

}  // namespace
}  // namespace formats::testing
