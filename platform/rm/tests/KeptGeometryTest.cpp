// A device that draws the same scene again keeps what did not change: its
// pictures must be those of a device that draws everything anew.
#include <gtest/gtest.h>

#include "StageFixtures.h"

using namespace rm;

TEST(KeptGeometry, AViewDrawnAgainMatchesAFreshDeviceWhileItemsMoveAndStandStill) {
    // A still cube in front of the list, a cube that moves, a square whose
    // points move, an overlay pass in between and a camera move.
    Stage stage;
    stage.device->SetRenderThreads(0);
    stage.AddLight(LightType::Ambient, 0.2f);
    stage.AddLight(LightType::Directional, 0.8f, {1, -1, 1});
    auto still = MakeSmoothCube(0.6f, {CreateColorRGB(0.9f, 0.4f, 0.3f)});
    auto stillFrame = stage.AddFrame();
    stillFrame->SetPosition(stage.scene.Get(), -1, 0, 1);
    stillFrame->AddVisual(still.Get());
    auto mover = MakeSmoothCube(0.4f, {CreateColorRGB(0.3f, 0.4f, 0.9f)});
    auto moverFrame = stage.AddFrame();
    moverFrame->AddVisual(mover.Get());
    auto sheet = MakeQuad(1.5f);
    sheet->SetColor(CreateColorRGB(0.3f, 0.9f, 0.4f));
    auto sheetFrame = stage.AddFrame();
    sheetFrame->SetPosition(stage.scene.Get(), 0, 0, 2);
    sheetFrame->AddVisual(sheet.Get());
    // Drawn first, as an edit view draws its gizmos.
    Engine& e = stage.engine;
    auto overlay = e.CreateFrame();
    auto marker = MakeSmoothCube(0.2f, {CreateColorRGB(1, 1, 0)});
    auto markerFrame = e.CreateFrame(overlay.Get());
    markerFrame->AddVisual(marker.Get());

    auto shoot = [&](Device& device, Viewport& viewport) {
        viewport.Clear(clear::All);
        viewport.Render(overlay.Get());
        viewport.Render(stage.scene.Get());
        device.Update();
        return device.GetImage().copy();
    };
    for (int frame = 0; frame < 7; ++frame) {
        moverFrame->SetPosition(stage.scene.Get(), 0.3f * float(frame % 3) - 0.3f, 0.5f, 0.2f);
        markerFrame->SetPosition(overlay.Get(), frame == 3 ? 1.2f : -1.2f, -0.8f, 0);
        if (frame == 2 || frame == 3) {
            Vector p = sheet->GetVertex(0);
            sheet->SetVertex(0, p.x, p.y, p.z - 0.3f);
        }
        if (frame == 5) stage.Look({0.7f, 1, -4.5f}, {-0.1f, -0.2f, 1});
        const QImage kept = shoot(*stage.device, *stage.viewport);
        auto device = e.CreateDeviceFromClipper(200, 150);
        device->SetRenderMode(stage.device->GetRenderMode());
        auto viewport = e.CreateViewport(device.Get(), stage.camera.Get(), 0, 0, 200, 150);
        EXPECT_EQ(kept, shoot(*device, *viewport)) << "frame " << frame;
    }
}

TEST(KeptGeometry, ATileAnItemLeavesOrEntersIsDrawnAgainAroundItemsThatStandStill) {
    // Two still cubes and a third that goes away, comes back and moves over
    // them: the tiles it leaves show what stands behind it.
    Stage stage;
    stage.device->SetRenderThreads(0);
    stage.AddLight(LightType::Ambient, 0.3f);
    stage.AddLight(LightType::Directional, 0.7f, {1, -1, 1});
    std::vector<com::Ref<MeshBuilder>> cubes;
    std::vector<com::Ref<Frame>> frames;
    for (int k = 0; k < 3; ++k) {
        cubes.push_back(MakeSmoothCube(0.5f, {CreateColorRGB(0.3f * k, 0.8f, 0.9f - 0.3f * k)}));
        frames.push_back(stage.AddFrame());
        frames.back()->SetPosition(stage.scene.Get(), 0.8f * float(k) - 0.8f, 0, 1);
        frames.back()->AddVisual(cubes.back().Get());
    }
    Engine& e = stage.engine;
    auto shoot = [&](Device& device, Viewport& viewport) {
        viewport.Clear(clear::All);
        viewport.Render(stage.scene.Get());
        device.Update();
        return device.GetImage().copy();
    };
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 1) frames[2]->DeleteVisual(cubes[2].Get());
        if (frame == 3) frames[2]->AddVisual(cubes[2].Get());
        if (frame >= 4)
            frames[2]->SetPosition(stage.scene.Get(), frame == 4 ? 0.1f : -0.6f, 0, 0.5f);
        const QImage kept = shoot(*stage.device, *stage.viewport);
        auto device = e.CreateDeviceFromClipper(200, 150);
        device->SetRenderMode(stage.device->GetRenderMode());
        auto viewport = e.CreateViewport(device.Get(), stage.camera.Get(), 0, 0, 200, 150);
        EXPECT_EQ(kept, shoot(*device, *viewport)) << "frame " << frame;
    }
}

TEST(KeptGeometry, CopiesOfABuilderNothingElseHoldsGoWhenReleased) {
    // A drawn and picked builder taken out of the scene: the renderer's and
    // the picks' copies of it, which hold its material, go at once; those
    // of a builder still in the scene stay.
    Stage stage;
    stage.AddLight(LightType::Ambient, 1);
    com::Ref<Material> material = stage.engine.CreateMaterial(4);
    auto gone = MakeQuad(0.5f);
    gone->SetMaterial(material.Get());
    auto goneFrame = stage.AddFrame();
    goneFrame->AddVisual(gone.Get());
    com::Ref<Material> kept = stage.engine.CreateMaterial(8);
    auto stays = MakeQuad(0.3f);
    stays->SetMaterial(kept.Get());
    auto staysFrame = stage.AddFrame();
    staysFrame->SetPosition(stage.scene.Get(), 0, 0, -1);
    staysFrame->AddVisual(stays.Get());
    stage.Shoot();
    EXPECT_FALSE(stage.viewport->Pick(100, 75).empty());
    EXPECT_FALSE(stage.scene->RayPick(nullptr, {{0, 0, 1}, {0, 0, -3}}, 0).empty());
    const uint32_t keptHolders = kept->RefCount();
    goneFrame->DeleteVisual(gone.Get());
    gone = nullptr;
    EXPECT_GT(material->RefCount(), 1u) << "the copies keep the builder until they are released";
    Engine::ReleaseUnusedCopies();
    EXPECT_EQ(material->RefCount(), 1u);
    EXPECT_EQ(kept->RefCount(), keptHolders);
    // The builder still shown is drawn and picked as before.
    EXPECT_FALSE(stage.scene->RayPick(nullptr, {{0, 0, 1}, {0, 0, -3}}, 0).empty());
}
