// The modes tests' fixture: the real main window offscreen on a scene
// document of nested groups, objects and bones written for the test, and a
// recorder in place of the application error handler.
#pragma once

#include "../documents/DocumentFixture.h"

#include <modes/testing/EmptyModeHooks.h>
#include <modes/testing/SceneRows.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <shell/testing/frmMainAccess.h>
#include <skeletons/frmSkeletal.h>
#include <util/ErrorTrap.h>
#include <win/Modal.h>

#include <QPushButton>

#include <vector>

namespace modestest {

using modes::testing::BoneRow;
using modes::testing::GroupRow;
using modes::testing::ObjectRow;

// Hooks that count what the scene procedures ask of the animation, light
// and bone windows; `dialogs` and `answerOK` are the bone range dialog's,
// answered by the fixture's modal runner.
class RecordingHooks : public modes::testing::EmptyModeHooks {
public:
    std::vector<bool> keyFrameButtons;
    std::vector<int32_t> deformed;
    int32_t markersCleared = 0, dialogs = 0;
    bool answerOK = false;

    void UpdateKeyFrameButtons(bool enabled) override { keyFrameButtons.push_back(enabled); }
    void ClearNewFaceMarkers(ZintraSG::ZintraObject2&) override { ++markersCleared; }
    void DeformSkin(scene::clsSceneDataBase&, int32_t meshID) override {
        deformed.push_back(meshID);
    }
};

class SceneModesTest : public documentstest::DocumentTest, public modes::testing::SceneRecords {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        util::SetApplicationErrorHandler(
            [this](const com::Error& e, const std::string&, bool, bool) {
                errors.push_back(e.Number());
                return answer;
            });
        // The bone range dialog answered as the hooks say.
        win::SetModalRunner([this](QDialog& d) {
            auto* range = qobject_cast<skeletons::frmSkeletal*>(&d);
            if (!range || !hooks) return 0;
            ++hooks->dialogs;
            (hooks->answerOK ? range->cmdOK : range->cmdCancel)->click();
            return 0;
        });
    }
    void TearDown() override {
        win::SetModalRunner({});
        util::SetApplicationErrorHandler({});
        DocumentTest::TearDown();
    }

    // Writes the document and starts the program on it.
    void StartScene(const std::vector<GroupRow>& groups, const std::vector<ObjectRow>& objects,
                    const std::vector<BoneRow>& bones) {
        const std::string path = dir.file("Modes.ZTR");
        modes::testing::WriteSceneRows(path, groups, objects, bones);
        ASSERT_TRUE(Start(path));
        ASSERT_NE(W().Scene(), nullptr);
        Internals(W()).SetHooks(hooks);
    }

    scene::clsSceneDataBase& S() override { return *W().Scene(); }

    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
    std::vector<int32_t> errors;
    int32_t answer = util::ZGXExitSub;
};

}  // namespace modestest
