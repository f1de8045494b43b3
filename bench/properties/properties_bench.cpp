// The component properties dialog offscreen on an object of 5,000 faces in a
// group: releasing the smoothing level slider at 2 (the preview's copy
// smoothed, rebuilt and rendered) and one click of a position arrow with an
// enabled joint (the preview placed, the arcs rebuilt, rendered). Prints one
// line per figure (median [min .. max] of at least five runs, CPU beside
// wall) with the limit of its median, and the machine's load.
#include <properties/frmObjectProperties.h>

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/testing/MeshSupport.h>
#include <com/testing/TempDir.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QLineEdit>
#include <QSlider>

#include <cstdio>
#include <cstdlib>

using benchtiming::Line;

namespace {

class Host : public properties::PropertiesHost {
public:
    com::Ref<ZintraSG::ZintraSceneGraph> sg = com::New<ZintraSG::ZintraSceneGraph>();
    com::Ref<ZintraSG::ZintraGroup2> root, frame;
    com::Ref<ZintraSG::ZintraObject2> mesh;
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return mesh; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return frame; }
    com::Ref<ZintraSG::ZintraGroup2> SceneRoot() override { return root; }
    ZintraSG::ZintraSceneGraph& SceneGraph() override { return *sg; }
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> SceneTextures() override { return {}; }
    int32_t KeyFramesPerSecond() override { return 10; }
    int32_t ProgramMode() override { return 0; }
    int32_t AlternateSelectionMode() override { return 0; }
    void AppendGroupGeometry(const com::Ref<ZintraSG::ZintraGroup2>&,
                             ZintraSG::ZintraObject2&) override {}
    void SaveLightRecord(const com::Ref<ZintraSG::ZintraLight2>&) override {}
    std::vector<ZintraSG::ZGXParameter> OperationParameters(const std::string&) override {
        return {};
    }
    bool PaletteHasOperation(const std::string&) override { return false; }
    void RunPanelOperation(const std::string&) override {}
};

struct Request : editviews::ObjectPropertiesDialog {
    bool Show() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    com::testing::TempDir dir("properties-bench");
    win::SetSettingsRoot(dir.file("settings"));
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());

    Host host;
    host.root = host.sg->CreateGroup(nullptr);
    auto parent = host.sg->CreateGroup(host.root);
    host.frame = host.sg->CreateGroup(parent);
    host.frame->SetAppData(110);
    host.mesh = host.sg->CreateObject();
    host.mesh->SetAppData(111);
    sgtest::AddTorus(*host.mesh, 100, 50);
    host.frame->AddObject(host.mesh);
    std::printf("object: %d faces\n", host.mesh->GetFaceCount());

    Request request;
    request.rmfObjectFrame = host.frame;
    request.rmmbObjectMeshBuilder = host.mesh;
    request.strApplicationPath = ZINTRA_BIN_DIR;
    request.txtIKJoint = {"-30", "45", "-10", "60", "0", "90"};
    request.cboIKJoint = 1;
    frmObjectProperties dialog(host, request);
    dialog.Load();

    // Timed alone: the release at 2, after one at 0.
    benchstats::Runs release;
    for (int i = 0; i < 5; ++i) {
        dialog.sldSmoothingLevel->setValue(0);
        dialog.Slider_MouseUp(dialog.sldSmoothingLevel);
        dialog.sldSmoothingLevel->setValue(2);
        release.Add(benchstats::Measure([&] { dialog.Slider_MouseUp(dialog.sldSmoothingLevel); }));
    }
    benchstats::PrintLoad();
    Line("smoothing level 2 released on 5,000 faces (preview rebuilt, rendered)", release, 200);

    // The arrows on the object as it was, unsmoothed.
    dialog.sldSmoothingLevel->setValue(0);
    dialog.Slider_MouseUp(dialog.sldSmoothingLevel);
    const benchstats::Runs arrow =
        benchtiming::Timed(20, [&] { dialog.Arrow_Click(dialog.txtPosition[0], true); });
    Line("position arrow click (preview placed, arcs rebuilt, rendered)", arrow, 15);
    return 0;
}
