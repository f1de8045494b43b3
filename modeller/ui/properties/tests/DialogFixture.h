// A scene of items for the dialog: a parent group under the root holding
// the item's group, with a mesh of the kind asked for (a 1 x 2 x 0.5 box
// for an object), a light for a light kind, and a host that answers from it.
#pragma once

#include <properties/frmObjectProperties.h>

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/testing/MeshSupport.h>
#include <com/testing/TempDir.h>
#include <editviews/ObjectPropertiesDialog.h>
#include <util/VbNumber.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include <functional>
#include <memory>

namespace proptest {

// QApplication keeps references to argc and argv, so both are static and outlive this call. The
// application is made once per process and is not deleted, which lets all tests share it.
inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "properties_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Answers the dialog from plain fields that a test sets directly, before or after opening. No
// textures are offered and no parent geometry is appended, so the preview shows the item without
// its surroundings.
class FakeHost : public properties::PropertiesHost {
public:
    com::Ref<ZintraSG::ZintraSceneGraph> sg = com::New<ZintraSG::ZintraSceneGraph>();
    com::Ref<ZintraSG::ZintraGroup2> root, frame;
    com::Ref<ZintraSG::ZintraObject2> mesh;
    int32_t mode = 0, alternate = 0, fps = 30;
    std::vector<std::string> palette;
    std::vector<ZintraSG::ZGXParameter> parameters;
    // Called in the middle of RunPanelOperation, so a test can look at the settings while the
    // operation runs, or throw from inside it.
    std::function<void(const std::string&)> onRun;
    int lightRecords = 0;

    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return mesh; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return frame; }
    com::Ref<ZintraSG::ZintraGroup2> SceneRoot() override { return root; }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return *sg; }
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> SceneTextures() override { return {}; }
    void AppendGroupGeometry(const com::Ref<ZintraSG::ZintraGroup2>&,
                             ZintraSG::ZintraObject2&) override {}
    int32_t KeyFramesPerSecond() override { return fps; }
    int32_t ProgramMode() override { return mode; }
    int32_t AlternateSelectionMode() override { return alternate; }
    std::vector<ZintraSG::ZGXParameter> OperationParameters(const std::string&) override {
        return parameters;
    }
    bool PaletteHasOperation(const std::string& name) override {
        return std::find(palette.begin(), palette.end(), name) != palette.end();
    }
    void RunPanelOperation(const std::string& name) override {
        if (onRun) onRun(name);
    }
    void SaveLightRecord(const com::Ref<ZintraSG::ZintraLight2>&) override { ++lightRecords; }
};

// The request's side of the dialog.
struct Request : editviews::ObjectPropertiesDialog {
    // The tests make the dialog themselves in DialogTest::Open(), so this has nothing to show.
    bool Show() override { return false; }
};

// Expected order in a test: SetUp, changes to host or request, MakeItem, then Open. Tests that
// loop over cases call SetUp and TearDown themselves to get a new scene for each pass.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        vb::SetUserLocale(QLocale::c());
        // Settings go to a temporary folder, which keeps the tests away from the user's stored
        // values.
        win::SetSettingsRoot(tmp.file("settings"));
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        // A prompt that no test has prepared an answer for is a failure, so a test without
        // prepared answers also proves that nothing was asked.
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
        win::SetPromptService(prompts);
        auto& sg = *host.sg;
        // Clears the mesh of an earlier pass, since MakeItem(10) returns without setting one.
        // Other host fields, such as the palette and the parameters, stay as they are.
        host.mesh = nullptr;
        host.root = sg.CreateGroup(nullptr);
        parent = sg.CreateGroup(host.root);
        host.frame = sg.CreateGroup(parent);
        host.frame->SetAppData(710);
    }
    // The dialog goes first, while the prompt service and the settings folder are still in place
    // for anything it does on the way out.
    void TearDown() override {
        dialog.reset();
        win::SetPromptService(nullptr);
        win::SetSettingsRoot({});
    }

    // The item of that kind (10 a group alone); lights get `lights` lights.
    void MakeItem(int32_t kind, int lights = 1) {
        if (kind == 10) return;
        host.mesh = host.sg->CreateObject();
        // The kind is passed on as 700 plus its number, just as the group's own 710 stands for
        // kind 10.
        host.mesh->SetAppData(700 + kind);
        if (kind == 11) {
            sgtest::AddCube(*host.mesh);
            // The cube has sides of 2, so these factors make it 1 x 2 x 0.5.
            host.mesh->Resize(0.5f, 1.0f, 0.25f);
        }
        host.frame->AddObject(host.mesh);
        // Kinds 60 to 64 are the lights, and their last digit picks the type from the table.
        if (kind / 10 == 6) {
            static const rm::LightType types[] = {rm::LightType::Ambient, rm::LightType::Point,
                                                  rm::LightType::Spot, rm::LightType::Directional,
                                                  rm::LightType::ParallelPoint};
            for (int i = 0; i < lights; ++i)
                host.frame->AddLight(host.sg->CreateLightRGB(types[kind - 60], 1, 0.5f, 0));
        }
    }

    // The dialog loaded for the item, as the request hands it over.
    template <class Dialog = frmObjectProperties>
    Dialog& Open() {
        request.rmfObjectFrame = host.frame;
        request.rmmbObjectMeshBuilder = host.mesh;
        request.strApplicationPath = ZINTRA_BIN_DIR;
        request.txtIKJoint = {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"};
        auto made = std::make_unique<Dialog>(host, request);
        Dialog& d = *made;
        // The dialog is stored before Load() runs, so TearDown still destroys it if loading
        // throws. The assignment also destroys a dialog from an earlier Open().
        dialog = std::move(made);
        d.Load();
        return d;
    }

    // Sends the focus event directly, so a leave rule runs even where the window never had the
    // focus.
    static void Leave(QWidget* box) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

    std::vector<float> Transform() {
        std::vector<float> m(16);
        host.frame->GetTransform(parent, m);
        return m;
    }

    com::testing::TempDir tmp;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    FakeHost host;
    com::Ref<ZintraSG::ZintraGroup2> parent;
    Request request;
    // Declared last so that it is destroyed first, ahead of the host and the request it was built
    // on.
    std::unique_ptr<frmObjectProperties> dialog;
};

}  // namespace proptest
