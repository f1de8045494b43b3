// Scenes opened one over another in one window, the perspective view looking
// through the animation camera: each scene's camera and lights stand where
// its file puts them, in the view, in their Properties and in the POV-Ray
// file, whatever the scene before had.
#include "JourneyHarness.h"

namespace journey {

namespace {

struct Place {
    float x, y, z;
};

class CameraOpenJourney : public JourneyTest {
protected:
    // The node of the camera (kind 80) and of the point light (kind 61).
    static std::string CameraNode(frmMain& w) {
        return "N" + std::to_string(w.Scene()->SceneCameraGroup()->GetAppData() / 100 * 100 + 80);
    }
    static std::string LightNode(frmMain& w) {
        for (QTreeWidgetItem* item : Items(Panel(w).treHierarchy()))
            if (KeyOf(item).size() > 3 && KeyOf(item).substr(KeyOf(item).size() - 2) == "61")
                return KeyOf(item);
        return {};
    }
    // The item's Group Position entered in its Properties, and OK.
    void SetPlace(frmMain& w, const std::string& node, Place p) {
        ClickNode(w, node);
        AnswerPropertiesDialog([p](frmObjectProperties* dialog) {
            dialog->txtPosition[0]->setText(QString::number(p.x));
            dialog->txtPosition[1]->setText(QString::number(p.y));
            dialog->txtPosition[2]->setText(QString::number(p.z));
            dialog->cmdOK->click();
        });
        PropertiesFromTheMenu(w);
    }
    // The item's Group Position as its Properties show it, then Cancel.
    void ExpectShownPlace(frmMain& w, const std::string& node, Place p) {
        std::vector<float> shown;
        ClickNode(w, node);
        AnswerPropertiesDialog([&shown](frmObjectProperties* dialog) {
            for (QLineEdit* box : dialog->txtPosition) shown.push_back(box->text().toFloat());
            dialog->cmdCancel->click();
        });
        PropertiesFromTheMenu(w);
        EXPECT_EQ(shown, (std::vector<float>{p.x, p.y, p.z})) << node;
    }
    // The location line of File > Export > POVRay.
    std::string PovLocation(frmMain& w) {
        const std::string pov = dir.file("scene.pov");
        prompts->AnswerSave(pov);
        Trigger(w.findChild<QAction*>("mnuFileExportPOVRay"));
        std::ifstream in(pov);
        for (std::string line; std::getline(in, line);)
            if (line.find("location") != std::string::npos) return line;
        return "no location in " + pov;
    }
    static std::string Location(Place p) {
        char text[100];
        std::snprintf(text, sizeof text, "  location <%.2E, %.2E, %.2E>\r", p.x, p.y, p.z);
        return text;
    }
};

}  // namespace

TEST_F(CameraOpenJourney, EachOpenedSceneShowsItsOwnCameraAndLight) {
    frmMain& w = Start("");
    FromTheViewMenu(w, "mnuCameraAnimation");
    ASSERT_TRUE(w.ViewMulti()->plexeView(0).UseAnimationCamera());

    struct Scene {
        std::string file;
        Place camera, light;
    };
    const Scene a{dir.file("a.ztr"), {3, 2, -4}, {1, 4, 2}};
    const Scene b{dir.file("b.ztr"), {-2, 3, -8}, {-3, 5, 1.5f}};
    for (const Scene* s : {&a, &b}) {
        if (s == &b) Trigger(w.Action("File.New"));
        SetPlace(w, CameraNode(w), s->camera);
        SetPlace(w, LightNode(w), s->light);
        prompts->AnswerSave(s->file);
        Trigger(w.Action("File.SaveAs"));
    }
    // The shown scene's camera moved and not saved: the open asks, and the
    // answer No leaves the file as it was.
    SetPlace(w, CameraNode(w), {7, 2, -6});

    struct Step {
        const Scene& scene;
        bool asks;
    };
    for (const Step& step : {Step{a, true}, Step{b, false}, Step{a, false}}) {
        SCOPED_TRACE(step.scene.file);
        if (step.asks) prompts->AnswerMsgBox(win::vbNo);
        prompts->AnswerOpen(step.scene.file);
        Trigger(w.Action("File.Open"));
        ASSERT_EQ(w.Documents().FileName(), step.scene.file);

        const Place c = step.scene.camera;
        float x = 0, y = 0, z = 0;
        w.ViewMulti()->plexeView(0).GetCameraPosition(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
        EXPECT_NEAR(z, c.z, 1e-4);
        ExpectShownPlace(w, CameraNode(w), c);
        ExpectShownPlace(w, LightNode(w), step.scene.light);
        EXPECT_EQ(PovLocation(w), Location(c));
        EXPECT_FALSE(w.Documents().Changed()) << "the open changed the scene";
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
