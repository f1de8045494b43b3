// The device a user chooses in Tools > Options: every view of the program
// draws with it, those opened afterwards too.
#include "JourneyHarness.h"

#include <com/testing/RequireTool.h>
#include <rm/Engine.h>

namespace journey {

// The software device chosen on the Device page: the edit views, the
// panels' previews, a builder's views and the object properties preview all
// report it.
TEST_F(JourneyTest, TheDeviceChosenInTheOptionsReachesEveryView) {
    surface::RegisterSurfaceBuilder();
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    // The software device, which views made with their stored properties
    // (the previews, a builder's views) do not start on.
    const std::string name = "RGB", chosen = "IID_IDirect3DRGBDevice";
    ASSERT_NE(w.MaterialPanel()->MaterialViewport().Direct3DDeviceGUID(), chosen);
    win::SetModalRunner([&](QDialog& d) {
        auto* options = qobject_cast<frmOptions*>(&d);
        if (!options) return int(QDialog::Rejected);
        const int at = options->cboDirect3DDevice->findText(QString::fromStdString(name));
        EXPECT_GE(at, 0);
        options->cboDirect3DDevice->setCurrentIndex(at);
        options->cmdOK_Click();
        return d.result();
    });
    Trigger(w.Action("Tools.Options"));
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        EXPECT_EQ(w.ViewMulti()->plexeView(v).Direct3DDeviceGUID(), chosen) << v;
    EXPECT_EQ(w.ComponentPanel()->plexeObjectLibrary->Core().Direct3DDeviceGUID(), chosen);
    EXPECT_EQ(w.MaterialPanel()->MaterialViewport().Direct3DDeviceGUID(), chosen);

    // A builder's window opened from its picture.
    emit w.PanelTabs()->tabBarClicked(2);
    Settle();
    const PaletteDrop drop = DropOf(w, "100surface");
    ASSERT_NE(drop.picture, nullptr);
    int builderViews = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        for (int v = 0; v < surface::frmSurface::kViewCount; ++v, ++builderViews)
            EXPECT_EQ(window->View(v).Direct3DDeviceGUID(), chosen) << v;
        window->close();
        return int(QDialog::Rejected);
    });
    Drop(w, drop);
    EXPECT_GT(builderViews, 0);

    // The object properties preview.
    ClickNode(w, ObjectKeys(w).front());
    std::string preview;
    AnswerPropertiesDialog([&](frmObjectProperties* dialog) {
        preview = dialog->plexvObject->Core().Direct3DDeviceGUID();
        dialog->reject();
    });
    PropertiesFromTheMenu(w);
    EXPECT_EQ(preview, chosen);
    prompts->AnswerMsgBox(win::vbNo);
}

// The GL device stored as the program's device (Tools > Options does not
// offer it): every edit view in the layout draws with it, leaves it for the
// software device around a guarded step and comes back to it.
TEST_F(JourneyTest, TheStoredGlDeviceDrawsTheEditViews) {
    REQUIRE_OUTSIDE(rm::Engine::ProbeGlDevice().state == rm::GlDeviceProbe::State::Ready,
                    "an OpenGL context");
    const std::string gl = "IID_IDirect3DTnLHalDevice";
    program::SaveAppSetting("Direct3DDeviceGUID", gl);
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    // The guid and the device in use of each enabled view.
    auto devices = [&] {
        std::vector<std::string> names;
        for (int v = 0; v < frmViewMulti::kViewCount; ++v)
            if (w.ViewMulti()->plexeView(v).Enabled())
                names.push_back(w.ViewMulti()->plexeView(v).Direct3DDeviceGUID() + " " +
                                w.ViewMulti()->plexeView(v).Direct3DDeviceName());
        return names;
    };
    const std::vector<std::string> onGl(devices().size(), gl + " TnLHal");
    ASSERT_FALSE(onGl.empty());
    EXPECT_EQ(devices(), onGl);
    w.UseSoftwareDevice();
    EXPECT_EQ(devices(), std::vector<std::string>(onGl.size(), "IID_IDirect3DRGBDevice RGB"));
    w.RestoreViewDevices();
    EXPECT_EQ(devices(), onGl);
    prompts->AnswerMsgBox(win::vbNo);
}

}  // namespace journey
