// The motion import through the dispatcher: the skeleton, the key times,
// Cancel, the options dialog's checks, and files that must change nothing.
#include "ImportFixture.h"

#include "formats/frmImportBVH.h"
#include "formats/modImportBVH.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <dao/testing/FaultVfs.h>
#include <dialogs/Modal.h>
#include <dialogs/frmAnimationProperties.h>
#include <dialogs/frmProgress.h>
#include <dialogs/testing/UiTestSupport.h>
#include <documents/modMainDocument.h>
#include <platformui/FlexGrid.h>
#include <util/modProgress.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <win/Settings.h>
#include <win/testing/FakeClock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <tuple>

namespace formats::testing {
namespace {

[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// Hips with two children at (0, 10, 0) and (0, 20, 0); the first a leaf
// with its End Site at (0, 0, -10), which the file's mirrored z makes +z.
std::string Motion(int frames, float frameTime) {
    std::ostringstream s;
    s << "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n"
         " CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
         " JOINT Leg\n {\n  OFFSET 0 10 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n"
         "  End Site\n  {\n   OFFSET 0 0 -10\n  }\n }\n"
         " JOINT Arm\n {\n  OFFSET 0 20 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n"
         "  End Site\n  {\n   OFFSET 0 5 0\n  }\n }\n}\nMOTION\nFrames: "
      << frames << "\nFrame Time: " << frameTime << "\n";
    for (int f = 0; f < frames; ++f) s << f << " 1 " << 2 * f << " 0 0 0 90 0 0 0 90 0\n";
    return s.str();
}

class BvhImport : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        win::SetSettingsRoot(dir.file("config"));
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        keptProperties = documents::modMain::SceneProperties();
        keptSlider = documents::modMain::TimeSlider();
        documents::modMain::SceneProperties().AnimationKeyFramesPerSecond = 30;
        documents::modMain::SceneProperties().AnimationKeyFrames = 100;
        documents::modMain::TimeSlider() = {};
        host = std::make_unique<Host>(scene.Get(), &tree);
        keptRunner = dialogs::SetModalRunner([this](QDialog& d) {
            auto& dialog = dynamic_cast<frmImportBVH&>(d);
            ++dialogs;
            if (fill) fill(dialog);
            if (cancel)
                dialog.cmdCancel->click();
            else
                dialog.cmdOK->click();
            return dialog.result();
        });
    }
    void TearDown() override {
        dialogs::SetModalRunner(keptRunner);
        documents::modMain::SceneProperties() = keptProperties;
        documents::modMain::TimeSlider() = keptSlider;
        win::SetProgramFolder({});
        win::SetSettingsRoot({});
        host.reset();
        ImportTest::TearDown();
    }

    // Presses the progress window's Cancel in the given key (1-based).
    struct Host : TestImportHost {
        using TestImportHost::TestImportHost;
        void HandleMessages() override {
            ++messages;
            if (cancelAt > 0 && messages == cancelAt)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = dynamic_cast<dialogs::frmProgress*>(w)) p->cmdCancel->click();
        }
        void MoveToSliderTime() override { ++moves; }
        int32_t messages = 0, cancelAt = 0, moves = 0;
    };

    // Imports through the dispatcher and answers "Import Complete".
    void Import(const std::string& file) {
        prompts->AnswerMsgBox(win::vbOK);
        modImport::ImportFile(file, *host);
    }
    int32_t FrameID(const std::string& name) {
        auto rs = db->OpenRecordset("SELECT ID FROM Frame WHERE Name = ?", {dao::Value(name)});
        const int32_t id = rs->Eof() ? 0 : rs->Collect("ID").AsLong();
        rs->Close();
        return id;
    }
    // The times of the group's orientation keys.
    std::vector<int32_t> Slots(const std::string& name) {
        auto rs = db->OpenRecordset(
            "SELECT Time FROM FrameAnimationKey WHERE FrameID = ? AND Type = 2 ORDER BY Time",
            {dao::Value(FrameID(name))});
        std::vector<int32_t> times;
        for (; !rs->Eof(); rs->MoveNext()) times.push_back(rs->Collect("Time").AsLong());
        rs->Close();
        return times;
    }
    static std::vector<int32_t> Range(int32_t from, int32_t to, int32_t step = 1) {
        std::vector<int32_t> v;
        for (int32_t i = from; i <= to; i += step) v.push_back(i);
        return v;
    }
    static void Set(QLineEdit* box, const char* text) { box->setText(text); }
    const std::vector<std::string>& Texts() {
        texts.clear();
        for (const auto& p : prompts->Shown()) texts.push_back(p.text);
        return texts;
    }

    std::unique_ptr<Host> host;
    std::function<void(frmImportBVH&)> fill;
    bool cancel = false;
    int dialogs = 0;
    dialogs::ModalRunner keptRunner;
    documents::SceneProperties keptProperties;
    documents::TimeSlider keptSlider;
    std::vector<std::string> texts;
};

// The pedestal, a group per joint under its parent's, a limb per joint
// along its bone vector: the mean of the children's offsets over ten, or
// the End Site's.
TEST_F(BvhImport, SkeletonAndLimbs) {
    fill = [](frmImportBVH& d) { Set(d.txtKeyFrameEnd, "2"); };
    Import(Write("m.bvh", Motion(3, 1.0f / 30)));
    EXPECT_EQ(MeshNames(), (std::vector<std::string>{"Pedestal", "Hips", "Leg", "Arm"}));
    const auto meshes = NewMeshes();
    ASSERT_EQ(meshes.size(), 4u);
    struct Case {
        size_t mesh;
        ZintraSG::ZGXVector tip;  // the end of the limb in its group
    } cases[] = {{1, {0, 1.5f, 0}}, {2, {0, 0, 1}}, {3, {0, 0.5f, 0}}};
    for (const Case& c : cases) {
        ZintraSG::ZGXBox box{};
        meshes[c.mesh]->GetBox(box);
        EXPECT_NEAR(c.tip.x == 0 ? box.Max.x + box.Min.x : box.Max.x, c.tip.x, 1e-4f) << c.mesh;
        EXPECT_NEAR(c.tip.Y > 0 ? box.Max.Y : box.Max.Y + box.Min.Y, c.tip.Y, 1e-4f) << c.mesh;
        EXPECT_NEAR(c.tip.Z > 0 ? box.Max.Z : box.Max.Z + box.Min.Z, c.tip.Z, 1e-4f) << c.mesh;
    }
    const auto& frames = scene->colFrames();
    const auto leg = frames.Item(frames.Count() - 1)->rmfFrame;  // Leg, then Arm
    EXPECT_EQ(leg->GetParent()->GetAppData(), FrameID("Hips") * 100 + 10);
    EXPECT_EQ(Texts().back(), modImportBVH::kImportComplete);
    EXPECT_GT(host->changed, 0);
    EXPECT_EQ(host->moves, 2);  // the slider to 1 and back to 0
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The bone styles add a bone of the limb's length under each joint group,
// in a group of its own that is an inverse-kinematics joint.
TEST_F(BvhImport, BoneStyles) {
    struct Case {
        int style;
        int32_t type;
    } cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        db->Execute("DELETE FROM Skeletal");
        fill = [&](frmImportBVH& d) { d.cboImportStyle->setCurrentIndex(c.style); };
        Import(Write("m.bvh", Motion(2, 1.0f / 30)));
        auto rs = db->OpenRecordset(
            "SELECT Skeletal.Name, Skeletal.Type, Skeletal.Size, Frame.IKJoint FROM Skeletal JOIN "
            "Frame ON Frame.ID = Skeletal.FrameID ORDER BY Skeletal.ID");
        std::vector<std::string> names;
        std::vector<float> sizes;
        for (; !rs->Eof(); rs->MoveNext()) {
            names.push_back(rs->Collect("Name").AsText());
            sizes.push_back(float(rs->Collect("Size").AsDouble()));
            EXPECT_EQ(rs->Collect("Type").AsLong(), c.type);
            EXPECT_EQ(rs->Collect("IKJoint").AsLong(), 2);
        }
        rs->Close();
        EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Leg", "Arm"}));
        ASSERT_EQ(sizes.size(), 3u);
        EXPECT_NEAR(sizes[0], 1.5f, 1e-5f);
        EXPECT_NEAR(sizes[1], 1.0f, 1e-5f);
        EXPECT_NEAR(sizes[2], 0.5f, 1e-5f);
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Slots from the slider's value on at the scene's key rate, the relaxed
// state one slot before the first key, each repetition a pass later; keys
// that meet in one slot leave one key there. The groups' animations hold
// what the rows hold.
TEST_F(BvhImport, KeySlots) {
    struct Case {
        const char* name;
        int32_t sceneRate;
        bool relaxed;
        const char* end;
        const char* repeat;
        std::vector<int32_t> times;
    } cases[] = {
        {"relaxed", 30, true, "10", "0", Range(0, 10)},
        {"not relaxed", 30, false, "10", "0", Range(0, 9)},
        {"scene twice as fast", 60, false, "5", "0", Range(0, 8, 2)},
        {"one repetition", 30, false, "11", "1", Range(0, 19)},
        {"repetition of one key", 30, false, "1", "1", {0}},  // the group's own key
        {"scene slower, kept", 10, false, "10", "0", Range(0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents::modMain::SceneProperties().AnimationKeyFramesPerSecond = c.sceneRate;
        fill = [&](frmImportBVH& d) {
            Set(d.txtKeyFrameEnd, c.end);
            Set(d.txtRepeat, c.repeat);
            d.chkIncludeRelaxedState->setChecked(c.relaxed);
        };
        db->Execute("DELETE FROM FrameAnimationKey");
        db->Execute(
            "UPDATE Frame SET Name = 'old' WHERE Name IN ('Pedestal', 'Hips', 'Leg', 'Arm')");
        if (c.sceneRate < 30) prompts->AnswerMsgBox(win::vbNo);
        Import(Write("m.bvh", Motion(20, 1.0f / 30)));
        EXPECT_EQ(Slots("Leg"), c.times);
        const int32_t leg = FrameID("Leg");
        if (c.times.size() == 1) continue;  // nothing keyed, nothing loaded
        EXPECT_EQ(scene->colFrames().Item(std::to_string(leg * 100 + 10))->KeyFrameCount(),
                  int32_t(c.times.size()));
        EXPECT_EQ(
            scene->colAnimations().Item(std::to_string(leg * 100 + 2))->rmaAnimation->Keys().size(),
            c.times.size());
        // The animations built during the import are the ones the rows make.
        for (const char* name : {"Hips", "Leg", "Arm"}) {
            SCOPED_TRACE(name);
            const int32_t id = FrameID(name);
            const auto keys = [&] {
                std::vector<std::vector<float>> all;
                for (int32_t type : {0, 2})
                    if (auto a = scene->colAnimations().Find(std::to_string(id * 100 + type)))
                        for (const rm::AnimationKey& k : a->rmaAnimation->Keys())
                            all.push_back({float(type), float(k.type), k.time, k.value[0],
                                           k.value[1], k.value[2], k.value[3]});
                return all;
            };
            const auto imported = keys();
            EXPECT_FALSE(imported.empty());
            scene->ReloadGroupAnimation(id);
            EXPECT_EQ(imported, keys());
            // So is the group's key list, and it counts as current.
            const auto frame = scene->colFrames().Item(std::to_string(id * 100 + 10));
            const auto list = [&] {
                std::vector<float> times, x, y, z;
                std::vector<bool> subPaths;
                frame->GetKeyFrames(times, x, y, z, subPaths);
                return std::make_tuple(times, x, y, z, subPaths);
            };
            EXPECT_TRUE(frame->KeyFramesCurrent(*scene));
            const auto listed = list();
            EXPECT_FALSE(std::get<0>(listed).empty());
            frame->LoadKeyFrames(*scene);
            EXPECT_EQ(listed, list());
        }
    }
    EXPECT_EQ(documents::modMain::SceneProperties().AnimationKeyFramesPerSecond, 10);  // No kept it
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The second pass of a repetition carries the root on by the distance the
// first pass travelled (x and z of key E minus key 1), y never.
TEST_F(BvhImport, RepetitionCarriesTheRootOn) {
    fill = [](frmImportBVH& d) {
        Set(d.txtKeyFrameEnd, "11");
        Set(d.txtRepeat, "1");
        d.chkIncludeRelaxedState->setChecked(false);
    };
    Import(Write("m.bvh", Motion(20, 1.0f / 30)));
    auto rs = db->OpenRecordset(
        "SELECT Time, VectorX, VectorY, VectorZ FROM FrameAnimationKey WHERE FrameID = ? "
        "AND Type = 0 AND Time IN (0, 10) ORDER BY Time",
        {dao::Value(FrameID("Hips"))});
    ASSERT_FALSE(rs->Eof());
    // Key 1 of the second pass: (0 + 10) x 0.1 in x, 1 x 0.1 in y, z mirrored.
    rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    EXPECT_NEAR(rs->Collect("VectorX").AsDouble(), 1.0, 1e-5);
    EXPECT_NEAR(rs->Collect("VectorY").AsDouble(), 0.1, 1e-5);
    EXPECT_NEAR(rs->Collect("VectorZ").AsDouble(), -2.0, 1e-5);
    rs->Close();
}

// Cancel in key 5 of 100: keys 1 to 5 stay, the import still completes.
TEST_F(BvhImport, CancelInKeyFive) {
    host->cancelAt = 5;
    fill = [](frmImportBVH& d) { d.chkIncludeRelaxedState->setChecked(false); };
    Import(Write("m.bvh", Motion(100, 1.0f / 30)));
    EXPECT_EQ(Slots("Arm"), Range(0, 4));
    EXPECT_EQ(Texts().back(), modImportBVH::kImportComplete);
    EXPECT_FALSE(modProgress::blnProgressActive);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Cancel in the dialog, Cancel at the rate question and a damaged file
// change nothing; the damaged file says why.
TEST_F(BvhImport, CancelsAndDamagedFilesChangeNothing) {
    const auto before = Counts();
    cancel = true;
    modImport::ImportFile(Write("m.bvh", Motion(3, 1.0f / 30)), *host);
    EXPECT_EQ(Counts(), before);
    cancel = false;
    prompts->AnswerMsgBox(win::vbCancel);
    modImport::ImportFile(Write("fast.bvh", Motion(3, 1.0f / 120)), *host);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(documents::modMain::SceneProperties().AnimationKeyFramesPerSecond, 30);
    EXPECT_EQ(Texts().back(), modImportBVH::RateQuestion(120, 30));
    const int shownDialogs = dialogs;
    std::string fewerRows = Motion(3, 0.1f);
    fewerRows.erase(fewerRows.rfind('\n', fewerRows.size() - 2) + 1);
    for (const std::string& text : {Motion(3, 0), fewerRows, std::string("{")}) {
        prompts->AnswerMsgBox(win::vbOK);
        modImport::ImportFile(Write("bad.bvh", text), *host);
        EXPECT_EQ(Counts(), before);
        EXPECT_EQ(Texts().back().substr(0, 20), std::string(modImport::kFailureMessage, 20));
    }
    EXPECT_EQ(dialogs, shownDialogs);  // refused before the dialog

    // Every cut and some corruptions of a file: refused, or read up to the
    // dialog, which cancels; nothing changes either way.
    cancel = true;
    const std::string whole = Motion(2, 0.5f);
    std::vector<std::string> copies;
    for (size_t cut = 0; cut < whole.size(); cut += 3) copies.push_back(whole.substr(0, cut));
    copies.push_back(whole.substr(0, whole.size() - 1));  // no line end after the last row
    uint32_t seed = 73;
    for (int i = 0; i < 60; ++i) {
        std::string copy = whole;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            copy[(seed >> 8) % copy.size()] = "{}\n-9x. "[(seed >> 20) % 8];
        }
        copies.push_back(copy);
    }
    for (const std::string& copy : copies) {
        if (prompts->PendingAnswers() == 0) prompts->AnswerMsgBox(win::vbOK);
        modImport::ImportFile(Write("cut.bvh", copy), *host);
        ASSERT_EQ(Counts(), before) << copy;
    }
    EXPECT_GT(dialogs, shownDialogs);
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The packaged motion: 31 joints, 120 keys a second; Yes makes the scene
// run at 120 and keys 1 to 10 land at times 1 to 10 after the relaxed one.
TEST_F(BvhImport, PackagedMotion) {
    const std::string path = Model("BVH/01_01.bvh");
    REQUIRE_MODEL(path);
    fill = [](frmImportBVH& d) {
        EXPECT_EQ(d.txtKeyFPS->text(), "120");
        EXPECT_EQ(d.txtKeyFrameEnd->text(), "2752");
        EXPECT_EQ(d.msgFrames->Rows(), 32);
        Set(d.txtKeyFrameEnd, "10");
    };
    prompts->AnswerMsgBox(win::vbYes);
    Import(path);
    EXPECT_EQ(Texts().end()[-2], modImportBVH::RateQuestion(120, 30));
    EXPECT_EQ(documents::modMain::SceneProperties().AnimationKeyFramesPerSecond, 120);
    const auto names = MeshNames();
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names[0], "Pedestal");
    EXPECT_EQ(names[1], "Hips");
    for (size_t i = 1; i < names.size(); ++i) EXPECT_GT(FrameID(names[i]), 0) << names[i];
    EXPECT_EQ(Slots("Hips"), Range(0, 10));
    EXPECT_EQ(Slots("LeftFoot"), Range(0, 10));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The root's six channels listed in another order, its values with them:
// the same keys as the usual order gives, row for row.
TEST_F(BvhImport, ChannelOrdersGiveTheSameKeys) {
    // Per frame: the root's x, y, z position and its z, x, y turns, then the
    // child's z, x, y turns; each moves by a step of its own.
    const auto motion = [](const std::vector<std::string>& channels) {
        std::ostringstream s;
        s << "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 6";
        for (const std::string& c : channels) s << ' ' << c;
        s << "\n JOINT Leg\n {\n  OFFSET 0 10 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n"
             "  End Site\n  {\n   OFFSET 0 0 -10\n  }\n }\n}\nMOTION\nFrames: 6\n"
             "Frame Time: 0.0333333\n";
        const char* const usual[] = {"Xposition", "Yposition", "Zposition",
                                     "Zrotation", "Xrotation", "Yrotation"};
        for (int f = 0; f < 6; ++f) {
            const auto value = [&](int v) {
                return (v < 3 ? 2 : 40) * std::sin(0.3 * f + 0.7 * v);
            };
            for (const std::string& c : channels)
                s << value(int(std::find(std::begin(usual), std::end(usual), c) - usual)) << ' ';
            for (int v = 6; v < 9; ++v) s << value(v) << ' ';
            s << '\n';
        }
        return s.str();
    };
    // The key rows of the last import's groups, its first group's ID as 0.
    const auto keyRows = [&] {
        const int32_t first = FrameID("Pedestal");
        auto rs =
            db->OpenRecordset("SELECT * FROM FrameAnimationKey WHERE FrameID >= ? ORDER BY ID",
                              {dao::Value(first)}, dao::dbOpenSnapshot);
        std::vector<std::string> rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string row;
            for (const auto& field : rs->Fields()) {
                if (field->Name() == "ID") continue;
                const dao::Value v = field->GetValue();
                const double number = field->Name() == "FrameID" ? v.AsDouble() - first
                                      : v.IsNull()               ? -1e30
                                                                 : v.AsDouble();
                row += field->Name() + "=" + std::to_string(number) + " ";
            }
            rows.push_back(row);
        }
        rs->Close();
        db->Execute("UPDATE Frame SET Name = 'old' WHERE Name IN ('Pedestal', 'Hips', 'Leg')");
        return rows;
    };
    Import(Write("usual.bvh", motion({"Xposition", "Yposition", "Zposition", "Zrotation",
                                      "Xrotation", "Yrotation"})));
    const auto expected = keyRows();
    ASSERT_GT(expected.size(), 20u);
    const std::vector<std::string> orders[] = {
        {"Zrotation", "Xrotation", "Yrotation", "Xposition", "Yposition", "Zposition"},
        {"Zrotation", "Xposition", "Xrotation", "Yposition", "Yrotation", "Zposition"},
        {"Zposition", "Yposition", "Xposition", "Zrotation", "Xrotation", "Yrotation"},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0] + " " + order[1] + " " + order[2]);
        Import(Write("other.bvh", motion(order)));
        EXPECT_EQ(Texts().back(), modImportBVH::kImportComplete);
        EXPECT_EQ(keyRows(), expected);
    }
    // Another order of the turns is another motion.
    Import(Write("turns.bvh", motion({"Xposition", "Yposition", "Zposition", "Xrotation",
                                      "Yrotation", "Zrotation"})));
    EXPECT_NE(keyRows(), expected);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A channel the format does not know refuses the file before the dialog,
// with its line; the scene is as it was.
TEST_F(BvhImport, UnknownChannelIsRefused) {
    const auto before = Counts();
    std::string text = Motion(3, 1.0f / 30);
    const std::string leg = "CHANNELS 3 Zrotation Xrotation Yrotation";
    text.replace(text.find(leg), leg.size(), "CHANNELS 3 foo bar baz");
    prompts->AnswerMsgBox(win::vbOK);
    modImport::ImportFile(Write("foo.bvh", text), *host);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Counts(), before);
    EXPECT_NE(Texts().back().find("'foo' is no BVH channel (line 9)"), std::string::npos)
        << Texts().back();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A document on a disk that fills or fails: the layer's file layer is in
// place before the document opens.
class BvhFullDisk : public BvhImport {
protected:
    // What a save does to the working copy, then its copy to `file`.
    void Save(const std::string& file) {
        scene->PurgeUnusedTextures();
        scene->DeleteOrphanMeshes();
        scene->DeleteEmptyGroups(&tree);
        std::filesystem::remove(file);
        dao::DBEngine::CompactDatabase(path, file);
    }
    std::vector<int32_t> SceneCounts() {
        std::vector<int32_t> counts = Counts();
        for (int32_t n :
             {scene->colSkeletal().Count(), scene->colAnimations().Count(),
              scene->colStates().Count(), tree.Count(), scene->rmfScene()->ChildCount()})
            counts.push_back(n);
        return counts;
    }

    dao::testing::FaultVfs vfs;
};

// The disk fills or fails while the skeleton and its keys are stored, at
// the first row or in the commit: the reason is shown without the advice
// for unreadable files, the document and the scene are as before (no
// skeleton the document does not hold), and once there is room the session
// saves and imports again.
TEST_F(BvhFullDisk, AFailedStoreLeavesTheSessionUsable) {
    const std::string file = Write("m.bvh", Motion(40, 1.0f / 30));
    const std::string saved = dir.file("saved.ztr");
    // The writes of an import that succeeds, most of them the commit's.
    vfs.Arm(dao::testing::Fault::Write, INT_MAX);
    Import(file);
    const int writes = vfs.Count(dao::testing::Fault::Write);
    vfs.Disarm();
    ASSERT_GT(writes, 20);
    ASSERT_EQ(Texts().back(), modImportBVH::kImportComplete);
    struct Case {
        const char* name;
        dao::testing::Fault fault;
        int write;
        int style;
        const char* message;
    } cases[] = {
        {"full at the first write", dao::testing::Fault::Full, 1, 0, "Not enough space on disk."},
        {"full in the commit", dao::testing::Fault::Full, writes / 2, 1,
         "Not enough space on disk."},
        {"full at the commit's end", dao::testing::Fault::Full, writes - 1, 0,
         "Not enough space on disk."},
        {"a failing disk in the commit", dao::testing::Fault::Write, writes / 2, 2,
         "Disk or network error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = SceneCounts();
        const std::string rows = dao::testing::Dump(*db);
        fill = [&](frmImportBVH& d) { d.cboImportStyle->setCurrentIndex(c.style); };
        vfs.Arm(c.fault, c.write, true);
        prompts->AnswerMsgBox(win::vbOK);
        modImport::ImportFile(file, *host);
        ASSERT_TRUE(vfs.Fired());
        vfs.Disarm();
        // A failing disk also names the file it failed on, with no made-up reason.
        EXPECT_EQ(Texts().back().rfind(c.message, 0), 0u) << Texts().back();
        if (c.fault == dao::testing::Fault::Write)
            EXPECT_TRUE(Texts().back().ends_with("could not be written.")) << Texts().back();
        EXPECT_EQ(SceneCounts(), before);
        EXPECT_EQ(dao::testing::Dump(*db), rows);
        Save(saved);
        EXPECT_EQ(dao::testing::Dump(saved), rows);
    }
    db->Execute("UPDATE Frame SET Name = 'old' WHERE Name IN ('Pedestal', 'Hips', 'Leg', 'Arm')");
    Import(file);
    EXPECT_EQ(Texts().back(), modImportBVH::kImportComplete);
    const auto names = MeshNames();
    ASSERT_EQ(names.size(), 8u);  // the first import's and this one's
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end()),
              (std::vector<std::string>{"Pedestal", "Hips", "Leg", "Arm"}));
    Save(saved);
    EXPECT_EQ(dao::testing::Dump(saved), dao::testing::Dump(*db));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

class BvhDialog : public ImportTest {
protected:
    frmImportBVH dialog;
    std::string Shown() {
        const auto shown = prompts->Shown();
        return shown.empty() ? "" : shown.back().text;
    }
};

// The accepted ranges of the boxes, beside the up-downs' own.
TEST_F(BvhDialog, Ranges) {
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* message;  // "" when it passes
    } cases[] = {
        {dialog.txtKeyFPS, "61", "Invalid Entry. The maximum value is: 60"},
        {dialog.txtKeyFPS, "0", "Invalid Entry. The minimum value is: 1"},
        {dialog.txtKeyFPS, "60", ""},
        {dialog.txtScaleFactor, "9999", ""},
        {dialog.txtScaleFactor, "10000", "Invalid Entry. The maximum value is: 9999"},
        {dialog.txtScaleFactor, "", "Invalid Entry."},
        {dialog.txtRepeat, "0", ""},
        {dialog.txtRepeat, "999", ""},
        {dialog.txtRepeat, "1000", "Invalid Entry. The maximum value is: 999"},
        {dialog.txtKeyFrameStart, "0", "Invalid Entry. The minimum value is: 1"},
        {dialog.txtKeyFrameEnd, "9999", ""},
        {dialog.txtSizeInput, "10000", "Invalid Entry. The maximum value is: 9999"},
    };
    for (const Case& c : cases) {
        if (*c.message) prompts->AnswerMsgBox(win::vbOK);
        const size_t shown = prompts->Shown().size();
        c.box->setText(c.text);
        EXPECT_EQ(dialog.ValidateBox(c.box), !*c.message) << c.text;
        EXPECT_EQ(prompts->Shown().size() > shown ? Shown() : "", c.message) << c.text;
    }
    // The up-downs stop at their own limits.
    struct Step {
        dialogs::UpDown* upDown;
        QLineEdit* box;
        const char* from;
        bool up;
        const char* to;
    } steps[] = {{dialog.updRepeat, dialog.txtRepeat, "100", true, "100"},
                 {dialog.updScaleFactor, dialog.txtScaleFactor, "995", true, "1000"},
                 {dialog.updKeyFPS, dialog.txtKeyFPS, "1", false, "1"},
                 {dialog.updKeyFramesEnd, dialog.txtKeyFrameEnd, "10000", true, "10000"}};
    for (const Step& s : steps) {
        s.box->setText(s.from);
        s.up ? s.upDown->Up() : s.upDown->Down();
        EXPECT_EQ(s.box->text().toStdString(), s.to) << s.from;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Escape typed in a number box reaches the dialog and cancels it, with no
// question about the box.
TEST_F(BvhDialog, EscapeInANumberBoxCancels) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.txtKeyFPS->setFocus();
    QTest::keyClick(dialog.txtKeyFPS, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Options.OKClicked);
    EXPECT_TRUE(prompts->Shown().empty());
}

// OK reads the boxes and the per-joint cells (a trailing 0 after them); the
// overall percentage overwrites every joint's; a refused box stops OK and
// Cancel; Cancel leaves OKClicked false.
TEST_F(BvhDialog, OkCancelAndPercentages) {
    dialog.msgFrames->SetRows(2);
    dialog.msgFrames->SetTextMatrix(1, 2, "100");
    dialog.txtScaleFactor->setText("150");
    EXPECT_EQ(dialog.msgFrames->TextMatrix(1, 2), "150");
    dialog.txtScaleFactor->setText("");
    EXPECT_EQ(dialog.msgFrames->TextMatrix(1, 2), "150");  // no number: cells kept

    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_FALSE(dialog.ValidateBox(dialog.txtScaleFactor));
    dialog.cmdOK->click();
    dialog.cmdCancel->click();
    EXPECT_FALSE(dialog.Options.OKClicked);
    EXPECT_EQ(dialog.result(), 0);

    dialog.txtScaleFactor->setText("80");
    EXPECT_TRUE(dialog.ValidateBox(dialog.txtScaleFactor));
    dialog.txtKeyFrameEnd->setText("7");
    dialog.chkInclude[1]->setChecked(false);
    dialog.msgFrames->SetRow(1);
    dialog.msgFrames->SetCol(2);
    dialog.msgFrames_GotFocus();
    ASSERT_TRUE(dialog.txtSizeInput->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.txtSizeInput->text(), "80");
    dialog.txtSizeInput->setText("40");
    dialog.msgFrames_Scroll();  // a valid number goes into its cell
    EXPECT_EQ(dialog.msgFrames->TextMatrix(1, 2), "40");
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Options.OKClicked);
    EXPECT_EQ(dialog.Options.ScaleFactor, 80);
    EXPECT_EQ(dialog.Options.EndKey, 7);
    EXPECT_EQ(dialog.Options.IncludeY, 0);
    std::vector<int32_t> percentages;
    dialog.GetJointPercentages(percentages);
    EXPECT_EQ(percentages, (std::vector<int32_t>{40, 0}));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Every row an import writes, as a pinned listing: a Wavefront file of
// three groups and a motion of three frames into the default scene, the
// clock held so that every layer keeps its geometry. Blobs go by length and
// checksum, the test's folder by a mark.
std::string TableListing(dao::Database& db, const std::string& folder) {
    auto text = [&](const dao::Value& v) -> std::string {
        char buffer[64];
        switch (v.kind()) {
            case dao::Value::Kind::Null:
                return "Null";
            case dao::Value::Kind::Single:
            case dao::Value::Kind::Double:
                std::snprintf(buffer, sizeof buffer, "%.9g", v.AsDouble());
                return buffer;
            case dao::Value::Kind::Binary: {
                uint64_t hash = 1469598103934665603ull;
                for (uint8_t b : *v.IfBytes()) hash = (hash ^ b) * 1099511628211ull;
                std::snprintf(buffer, sizeof buffer, "<%zu bytes %016llx>", v.IfBytes()->size(),
                              static_cast<unsigned long long>(hash));
                return buffer;
            }
            default: {
                std::string t = v.AsText();
                for (size_t at; (at = t.find(folder)) != std::string::npos;)
                    t.replace(at, folder.size(), "<dir>");
                return t;
            }
        }
    };
    std::vector<std::string> names;
    db.TableDefs().Refresh();
    for (const auto& table : db.TableDefs()) names.push_back(table->Name());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) {
        auto rs = db.OpenRecordset("SELECT * FROM [" + name + "]", dao::dbOpenSnapshot);
        std::vector<std::string> rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string row;
            for (const auto& field : rs->Fields())
                row += field->Name() + "=" + text(field->GetValue()) + " ";
            rows.push_back(row);
        }
        rs->Close();
        std::sort(rows.begin(), rows.end());
        listing += "[" + name + "] " + std::to_string(rows.size()) + "\n";
        for (const auto& row : rows) listing += row + "\n";
    }
    return listing;
}

// The listing equals the fixture `name`.txt; what differs is kept for a
// look after the test's folder is gone.
void ExpectPinned(const std::string& listing, const std::string& name) {
    const std::string pinned = std::string(ZINTRA_FORMATS_FIXTURES) + "/" + name + ".txt";
    std::ifstream in(pinned, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), {});
    const std::string actual = ::testing::TempDir() + name + ".actual.txt";
    if (listing != expected) std::ofstream(actual, std::ios::binary) << listing;
    EXPECT_EQ(listing, expected) << "as written now: " << actual;
}

TEST_F(BvhImport, RowsAsWritten) {
    auto clock = std::make_shared<win::testing::FakeClock>(3);
    auto keptClock = win::SetClock(clock);
    prompts->AnswerMsgBox(win::vbYes);
    modImport::ImportFile(Write("three.obj",
                                "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 0 1\n"
                                "g first\nf 1 2 3\nf 2 4 3\ng second\nf 2 5 4\n"
                                "g third\nf 5 4 3\n"),
                          *host);
    fill = [](frmImportBVH& d) { Set(d.txtKeyFrameEnd, "2"); };
    Import(Write("m.bvh", Motion(3, 1.0f / 30)));
    win::SetClock(keptClock);
    ExpectPinned(TableListing(*db, dir.path().string()), "import_rows");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A chain of four joints under a root of six channels, every channel moving
// by a different step, so that each key's place and turn are their own.
std::string MovingChain(int frames) {
    std::ostringstream s;
    s << "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n"
         " CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    const char* const joints[] = {"Spine", "Neck", "Head", "Crown"};
    for (const char* joint : joints)
        s << " JOINT " << joint << "\n {\n  OFFSET 0.5 3 -1\n"
          << "  CHANNELS 3 Yrotation Zrotation Xrotation\n";
    s << "  End Site\n  {\n   OFFSET 0 2 0\n  }\n";
    for (size_t j = 0; j < std::size(joints); ++j) s << " }\n";
    s << "}\nMOTION\nFrames: " << frames << "\nFrame Time: 0.0333333\n";
    char value[32];
    for (int f = 0; f < frames; ++f) {
        for (int v = 0; v < 6 + 3 * int(std::size(joints)); ++v) {
            std::snprintf(value, sizeof value, "%s%.4f", v ? " " : "",
                          (v < 3 ? 2 : 40) * std::sin(0.3 * f + 0.7 * v));
            s << value;
        }
        s << '\n';
    }
    return s.str();
}

// The key rows of a moving motion, field for field as pinned: at the file's
// rate with the relaxed state (more rows than a batch holds), into a slower
// scene where several keys meet in one slot and its rows are written again,
// and twice through with a repetition.
TEST_F(BvhImport, KeyRowsAsStored) {
    struct Case {
        const char* name;
        int32_t sceneRate;
        bool relaxed;
        const char* repeat;
    } cases[] = {
        {"own rate, relaxed", 30, true, "0"},
        {"slower scene", 10, false, "0"},
        {"two passes", 30, false, "1"},
    };
    std::string listing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents::modMain::SceneProperties().AnimationKeyFramesPerSecond = c.sceneRate;
        fill = [&](frmImportBVH& d) {
            Set(d.txtRepeat, c.repeat);
            d.chkIncludeRelaxedState->setChecked(c.relaxed);
        };
        db->Execute("DELETE FROM FrameAnimationKey");
        db->Execute(
            "UPDATE Frame SET Name = 'old' WHERE Name IN ('Pedestal', 'Hips', 'Spine', "
            "'Neck', 'Head', 'Crown')");
        if (c.sceneRate < 30) prompts->AnswerMsgBox(win::vbNo);
        Import(Write("chain.bvh", MovingChain(24)));
        auto rs =
            db->OpenRecordset("SELECT * FROM FrameAnimationKey ORDER BY ID", dao::dbOpenSnapshot);
        std::string rows;
        int count = 0;
        for (; !rs->Eof(); rs->MoveNext(), ++count) {
            for (const auto& field : rs->Fields()) {
                const dao::Value v = field->GetValue();
                char number[40];
                std::snprintf(number, sizeof number, "%.17g", v.IsNull() ? 0.0 : v.AsDouble());
                rows += field->Name() + "=" + (v.IsNull() ? std::string("Null") : number) + " ";
            }
            rows += "\n";
        }
        rs->Close();
        listing += std::string("[") + c.name + "] " + std::to_string(count) + "\n" + rows;
    }
    ExpectPinned(listing, "motion_key_rows");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
}  // namespace formats::testing
