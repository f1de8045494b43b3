/*
 * Drives the raytrace attributes dialog, frmMaterialExtended, through its own widgets, with a fake
 * editor behind it and fake services around it. Thirty values travel from the editor into the
 * controls when the dialog opens, and back one by one when OK is clicked; Preview puts them into
 * the name of the preview object's material instead. Renders go through services.render, which by
 * default records the request and returns a blue picture, or fails as the fixture's flags say. A
 * test therefore sets the editor's values before Open() and reads the editor, the requests, the
 * tips and the reported errors afterwards. The last test puts the real POV-Ray driver in place of
 * the fake renderer.
 */
#include "ImportFixture.h"

#include "formats/frmMaterialExtended.h"
#include "formats/modRaytrace.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <dialogs/testing/UiTestSupport.h>
#include <editviews/HeadlessMaterialEditor.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modLight.h>
#include <meshedit/modMaterial.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>

namespace formats::testing {
namespace {

// Registered during static initialization, so the environment is set up before the first test: a
// QWidget needs a running QApplication. googletest owns the object, and the variable exists only
// to make the call happen.
[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

// An editor that keeps what the dialog writes.
struct FakeEditor : editviews::HeadlessMaterialEditor {
    // Zero in a fresh editor, not the standard values: the fixture fills those in, and a test that
    // assigns a new FakeEditor starts from zeros.
    std::array<float, 30> values{};
    std::vector<int32_t> written;  // indices in the order they came
    // This colour and the texture names below are marks: finding them unchanged after OK shows
    // that the dialog did not write them.
    int32_t colour = 0x123456;
    std::string texture = "t.bmp", overlay = "o.bmp", bump = "b.bmp", alpha = "a.bmp";
    QImage simulation;
    com::Ref<ZintraSG::ZintraObject2> object;

    float RaytraceValueOf(int32_t i) override { return values[size_t(i)]; }
    void SetRaytraceValue(int32_t i, float v) override {
        values[size_t(i)] = v;
        written.push_back(i);
    }
    void SetlngVBColor(int32_t c) override { colour = c; }
    void SetPrimaryTexture(const std::string& f) override { texture = f; }
    void SetOverlayTexture(const std::string& f) override { overlay = f; }
    void SetBumpmapTexture(const std::string& f) override { bump = f; }
    void SetAlphaTexture(const std::string& f) override { alpha = f; }
    QImage RaytraceSimulation() override { return simulation; }
    void SetRaytraceSimulation(const QImage& p) override { simulation = p; }
    com::Ref<ZintraSG::ZintraObject2> PreviewObject() override { return object; }
};

// The lambdas in SetUp read the flags below when they are called, so a test can change
// `available`, `fail` or `recording` while a dialog is open.
class MaterialAttributes : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // The base SetUp has to come first, as it makes the temp folder handed to the services
        // below.
        for (int32_t i = 0; i < 30; ++i) editor.values[size_t(i)] = StandardValue(i);
        services.raytracerAvailable = [this] { return available; };
        services.render = [this](const AttributesRender& r) {
            // The request is kept before any failure, so a render that breaks still counts.
            requests.push_back(r);
            if (fail) com::Raise(5, "modRaytrace", "The renderer broke.");
            // A failure without an exception: no picture, and the flag in the result set. `fail`
            // above is the other kind, an error raised.
            if (reportFailure) return animation::RaytracePicture{QImage(), true};
            QImage picture(r.width, r.height, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            return animation::RaytracePicture{picture, false};
        };
        services.recording = [this] { return recording; };
        services.setRecording = [this](bool on) {
            recording = on;
            // Stays true once recording was ever switched on, since `recording` itself is off
            // again by the time a test looks.
            recordedDuringRender = recordedDuringRender || on;
        };
        services.showTip = [this](const std::string&, const std::string& key, QWidget*) {
            tips.push_back(key);
        };
        services.tempFolder = dir.file("tmp");
        util::SetApplicationErrorHandler(
            [this](const com::Error& e, const std::string& where, bool fatal, bool) {
                // Keeps the place and the text for the tests to compare, and answers ZGXExitSub.
                reported.push_back(where + ": " + e.Description());
                EXPECT_FALSE(fatal);
                return int32_t(util::ZGXExitSub);
            });
    }
    void TearDown() override {
        // The handler holds this fixture, so it must go before the fixture does.
        util::SetApplicationErrorHandler({});
        ImportTest::TearDown();
    }
    // What the Default button sets, by index. The four colour boxes take 14 to 25, box k starting
    // at 14 + 3k with red, green and blue from 0 to 1, so the twelve ones are white. Of the
    // others, 0 is brilliance, 2 the iridescence factor, 5 roughness, 10 the material type and 13
    // the colour pattern.
    static float StandardValue(int32_t i) {
        static const float standard[30] = {5, 0, 0, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 1,
                                           1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
        return standard[i];
    }
    // The controls are filled from the editor before the dialog shows, so editor values set after
    // this call do not reach it. Dropping the returned pointer destroys the dialog.
    std::unique_ptr<frmMaterialExtended> Open() {
        auto d = std::make_unique<frmMaterialExtended>(editor, services);
        d->LoadFromEditor();
        d->show();
        return d;
    }
    // A preview object of one face with a material of its own.
    void GivePreviewObject() {
        auto& sg = meshedit::SharedSceneGraph();
        editor.object = sg.CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        // Three vertices and one normal. The face list reads as a count of 3, then pairs of vertex
        // and normal index (0,0), (1,0), (2,0), and a closing 0.
        editor.object->AddFaces(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 0, -1}},
                                {3, 0, 0, 1, 0, 2, 0, 0}, faces);
        com::Ref<ZintraSG::ZintraFace2> face;
        editor.object->GetFace(0, face);
        face->SetMaterial(sg.CreateMaterial(0));
    }
    // The dialog stores its values in this name, and modMaterial::DecodeRaytraceAttributes reads
    // them back. GivePreviewObject must have run, or there is no face to ask.
    std::string PreviewMaterialName() {
        com::Ref<ZintraSG::ZintraFace2> face;
        editor.object->GetFace(0, face);
        std::string name;
        face->GetMaterial()->GetName(name);
        return name;
    }

    FakeEditor editor;
    AttributesServices services;
    bool available = true, fail = false, reportFailure = false, recording = false,
         recordedDuringRender = false;
    std::vector<AttributesRender> requests;
    std::vector<std::string> tips, reported;
};

TEST_F(MaterialAttributes, PredefinedMaterialLists) {
    const size_t counts[] = {13, 23, 31, 5, 8, 8};
    for (int32_t type = 0; type < 6; ++type)
        EXPECT_EQ(PredefinedMaterialNames(type).size(), counts[type]) << type;
    auto d = Open();
    // A position other than the first, and a picture in the preview, so that the reset made by the
    // new type can be seen.
    d->cboPreDefinedMaterial->setCurrentIndex(4);
    d->imgPreview[1]->setPixmap(QPixmap(4, 4));
    d->cboPredefinedType->setCurrentIndex(2);
    ASSERT_EQ(d->cboPreDefinedMaterial->count(), 31);
    // The ends of each run of names: 10 granites at 0 to 9, 20 stones at 10 to 29, then one more,
    // which makes the 31.
    for (const auto& [at, name] : std::vector<std::pair<int, const char*>>{{0, "Granite #1"},
                                                                           {9, "Granite #10"},
                                                                           {10, "Stone #1"},
                                                                           {29, "Stone #20"},
                                                                           {30, "Pink Alabaster"}})
        EXPECT_EQ(d->cboPreDefinedMaterial->itemText(at).toStdString(), name);
    // A new type starts at its first material and drops the preview.
    EXPECT_EQ(d->cboPreDefinedMaterial->currentIndex(), 0);
    EXPECT_TRUE(d->imgPreview[1]->pixmap().isNull());
}

TEST_F(MaterialAttributes, ValuesShowRoundedAndCommitInTheEditorsOrder) {
    // Both this and the roughness lie halfway between two positions and go to the even one: 6.5 to
    // 6, but 7.5 to 8. Rounding halves up would give 7 here.
    editor.values[0] = 6.5f;  // brilliance
    editor.values[5] = 7.5f;  // roughness
    editor.values[2] = 42;    // out of range: the nearest position
    editor.values[13] = 99;   // no such pattern: the last
    editor.values[14] = 1;    // box 0: 255, 128, 0
    editor.values[15] = 128.0f / 255;
    editor.values[16] = 0;
    auto d = Open();
    EXPECT_EQ(d->sldBrilliance->value(), 6);
    EXPECT_EQ(d->sldRoughness->value(), 8);
    EXPECT_EQ(d->sldIridescenceFactor->value(), 10);
    EXPECT_EQ(d->cboColorPattern->currentIndex(), 23);
    // Red is the low byte of a colour: 255 + 256 * 128 is red 255, green 128, blue 0.
    EXPECT_EQ(d->BoxColor(0), 255 + 256 * 128);
    d->cmdOK->click();
    // OK writes what the controls show, so the 6.5 is lost though nobody moved the slider.
    EXPECT_FLOAT_EQ(editor.values[0], 6);
    EXPECT_FLOAT_EQ(editor.values[5], 8);
    EXPECT_FLOAT_EQ(editor.values[14], 1);
    EXPECT_FLOAT_EQ(editor.values[15], 128.0f / 255);
    EXPECT_FLOAT_EQ(editor.values[16], 0);
    // The type before the predefined type and the pattern; each box blue,
    // green, red.
    const std::vector<int32_t> order = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16,
                                        15, 14, 19, 18, 17, 22, 21, 20, 25, 24, 23, 26, 27, 28, 29};
    // Box 0, for example, holds values 14 to 16 and is written 16, 15, 14.
    EXPECT_EQ(editor.written, order);
    // The next opening shows the same colour.
    EXPECT_EQ(Open()->BoxColor(0), 255 + 256 * 128);
}

TEST_F(MaterialAttributes, DefaultCancelAndCloseBoxChangeNothing) {
    // No value here equals its standard one: the first fourteen are 5 or 0 there, the rest 1 or 0.
    // A single value written by mistake would show.
    for (int32_t i = 0; i < 30; ++i) editor.values[size_t(i)] = i < 14 ? 1 : 0.5f;
    const auto before = editor.values;
    // First Cancel, then the close box, each after Default has changed the controls.
    for (int how = 0; how < 2; ++how) {
        auto d = Open();
        d->cmdDefault->click();
        EXPECT_EQ(d->sldBrilliance->value(), 5);
        EXPECT_EQ(d->sldIridescenceThickness->value(), 5);
        EXPECT_EQ(d->cboPredefinedType->currentIndex(), 0);
        EXPECT_EQ(d->BoxColor(3), 0xFFFFFF);
        EXPECT_FALSE(d->chkMetallic->isChecked());
        if (how == 0)
            d->cmdCancel->click();
        else
            d->close();
        EXPECT_FALSE(d->isVisible());
    }
    // Stricter than comparing values: not even an equal value may be written.
    EXPECT_TRUE(editor.written.empty());
    EXPECT_EQ(editor.values, before);
    // Default then OK gives the standard values.
    auto d = Open();
    d->cmdDefault->click();
    d->cmdOK->click();
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ(editor.values[size_t(i)], StandardValue(i)) << i;
}

TEST_F(MaterialAttributes, RecordingKeepsTheDialogOpen) {
    auto d = Open();
    // Switched on after opening. While it is on, Cancel, the close box and OK must all leave the
    // dialog up; once it is off, the same dialog closes as usual.
    recording = true;
    d->cmdCancel->click();
    d->close();
    d->cmdOK->click();
    EXPECT_TRUE(d->isVisible());
    recording = false;
    d->close();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(MaterialAttributes, RenderManAllowsOnlyRoughnessAndMetallic) {
    services.renderer = 1;
    editor.values[10] = 1;  // a predefined material opens on its frame
    auto d = Open();
    for (QWidget* w : std::initializer_list<QWidget*>{
             d->sldRoughness, d->chkMetallic, d->cboPredefinedType, d->cmdPreview, d->cmdOK})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The list of predefined types stays usable while the list of materials in it does not.
    for (QWidget* w : std::initializer_list<QWidget*>{
             d->sldIridescenceFactor, d->sldIridescenceThickness, d->sldIridescenceTurbulence,
             d->sldBrilliance, d->cboMaterialType, d->cboColorPattern, d->cboNormalPattern,
             d->cboPreDefinedMaterial, d->sldNormalDepth})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->fraMaterial[1]->isVisible());
    d->cmdOK->click();
    EXPECT_FLOAT_EQ(editor.values[10], 1);
    // Disabled controls are written too, so the settings this renderer ignores are not lost; the
    // material type stays 1.
    EXPECT_EQ(editor.written.size(), 30u);
}

// The window ends 60 twips below the buttons, which stand 60 below the
// frame shown.
TEST_F(MaterialAttributes, WindowFitsTheFrameShown) {
    auto d = Open();
    // In twips: the frame starts at 495 and is 5865 high, so the buttons stand at 6420. With 375
    // for the buttons and 60 below, 6855 / 15 makes 457 pixels.
    EXPECT_EQ(d->ButtonsTop(), 495 + 5865 + 60);
    EXPECT_EQ(d->height(), (d->ButtonsTop() + 375 + 60) / 15);
    EXPECT_TRUE(d->fraMaterial[0]->isVisible());
    d->cboMaterialType->setCurrentIndex(1);
    EXPECT_EQ(d->ButtonsTop(), 495 + 3135 + 60);
    // The shorter frame puts the buttons at 3690, and (3690 + 375 + 60) / 15 is 275.
    EXPECT_EQ(d->height(), 275);
    EXPECT_FALSE(d->fraMaterial[0]->isVisible());
    EXPECT_TRUE(d->fraMaterial[1]->isVisible());
}

TEST_F(MaterialAttributes, ColourPatternsDecideBoxesAndSliders) {
    auto d = Open();
    d->sldColorPatternFrequency->setValue(4);
    d->sldColorPatternTurbulence->setValue(3);
    // The list already stands at None, and Qt signals only a change of index, so the test goes to
    // another pattern and back to make the dialog react.
    d->cboColorPattern->setCurrentIndex(1);
    d->cboColorPattern->setCurrentIndex(0);  // None
    for (auto* box : d->picColorPattern) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->isVisible());
    }
    EXPECT_FALSE(d->sldColorPatternFrequency->isEnabled());
    EXPECT_EQ(d->sldColorPatternFrequency->value(), 4);
    // Unlike the frequency, which keeps its 4, the turbulence is back at 0 here.
    EXPECT_EQ(d->sldColorPatternTurbulence->value(), 0);
    // Pure red in the box that Checker is about to hide; it is read again further down.
    d->SetBoxColor(3, 0x0000FF);
    d->cboColorPattern->setCurrentIndex(5);  // Checker
    EXPECT_FALSE(d->picColorPattern[2]->isVisible());
    EXPECT_FALSE(d->picColorPattern[3]->isVisible());
    EXPECT_TRUE(d->picColorPattern[1]->isEnabled());
    EXPECT_EQ(d->sldColorPatternFrequency->value(), 0);
    EXPECT_FALSE(d->sldColorPatternTurbulence->isEnabled());
    // Both previews get a picture, to show that a new colour pattern drops only the first frame's.
    d->imgPreview[0]->setPixmap(QPixmap(4, 4));
    d->imgPreview[1]->setPixmap(QPixmap(4, 4));
    d->cboColorPattern->setCurrentIndex(12);  // Marble
    for (auto* box : d->picColorPattern) EXPECT_TRUE(box->isVisible() && box->isEnabled());
    EXPECT_TRUE(d->sldColorPatternFrequency->isEnabled());
    EXPECT_TRUE(d->imgPreview[0]->pixmap().isNull());
    EXPECT_FALSE(d->imgPreview[1]->pixmap().isNull());
    // A hidden box keeps its colour and still counts.
    EXPECT_FLOAT_EQ(d->Values()[23], 1);
    // Box 3 holds values 23 to 25, red first, so 0x0000FF reads as 1 at 23 and 0 at 25, even after
    // the box was hidden.
    EXPECT_FLOAT_EQ(d->Values()[25], 0);
    // The bump pattern None disables its three sliders, keeping their values.
    d->sldNormalScale->setValue(7);
    // Again away from None and back, so that the change is signalled.
    d->cboNormalPattern->setCurrentIndex(3);
    d->cboNormalPattern->setCurrentIndex(0);
    EXPECT_FALSE(d->sldNormalScale->isEnabled());
    EXPECT_TRUE(d->sldNormalDepth->isEnabled());
    EXPECT_EQ(d->sldNormalScale->value(), 7);
    // A colour box takes the colour chosen; a cancelled choice keeps it.
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scoped(prompts);
    // Answers for the two clicks below, in order: green, then a cancelled choice.
    prompts->AnswerColor(0x00FF00).AnswerColor(std::nullopt);
    d->picColorPattern[1]->click();
    EXPECT_EQ(d->BoxColor(1), 0x00FF00);
    d->picColorPattern[1]->click();
    EXPECT_EQ(d->BoxColor(1), 0x00FF00);
}

TEST_F(MaterialAttributes, PreviewRendersTheDialogsValues) {
    GivePreviewObject();
    auto d = Open();
    d->sldRoughness->setValue(9);
    d->cmdPreview->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].width, 183);
    EXPECT_EQ(requests[0].height, 183);
    // Recording is switched on in the course of the preview and must be off again when it ends.
    EXPECT_TRUE(recordedDuringRender);
    EXPECT_FALSE(recording);
    EXPECT_EQ(d->imgPreview[0]->pixmap().size(), QSize(183, 183));
    // The roughness on the slider reaches the preview object's material, while the editor has been
    // written nothing: only OK commits.
    EXPECT_EQ(modMaterial::DecodeRaytraceAttributes(PreviewMaterialName())[5], 9);
    EXPECT_TRUE(editor.written.empty());
    // Predefined previews show in their own picture.
    d->cboMaterialType->setCurrentIndex(1);
    d->cmdPreview->click();
    EXPECT_FALSE(d->imgPreview[1]->pixmap().isNull());
    // Without a raytracer nothing renders, yet the object carries the values.
    available = false;
    d->cboMaterialType->setCurrentIndex(0);
    d->sldRoughness->setValue(2);
    d->cmdPreview->click();
    // Still the two renders from before; the material is updated all the same, and the controls
    // are usable again.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(modMaterial::DecodeRaytraceAttributes(PreviewMaterialName())[5], 2);
    EXPECT_TRUE(d->cmdOK->isEnabled() && d->fraMaterial[0]->isEnabled());
    services.twipsPerPixel = 12;
    // The picture's size in pixels follows from the twips per pixel: 230 at 12, against 183 in the
    // dialog above.
    EXPECT_EQ(frmMaterialExtended(editor, services).PreviewSize(), 230);
}

// An error the driver raises is reported; the dialog stays usable and the
// program runs on.
TEST_F(MaterialAttributes, RaytraceErrorIsReportedAndTheDialogRestored) {
    GivePreviewObject();
    fail = true;
    auto d = Open();
    d->cmdPreview->click();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "Raytracing Attributes: The renderer broke.");
    EXPECT_FALSE(recording);
    // The dialog must enable its controls again on the error's way out, not only after a finished
    // render.
    for (QWidget* w : std::initializer_list<QWidget*>{d->cmdOK, d->cmdCancel, d->cmdDefault,
                                                      d->cmdPreview, d->fraMaterial[0]})
        EXPECT_TRUE(w->isEnabled());
    // The same in the simulation: the values are committed, the textures stay.
    d->cboColorPattern->setCurrentIndex(12);
    d->cmdOK->click();
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_FLOAT_EQ(editor.values[13], 12);
    EXPECT_EQ(editor.texture, "t.bmp");
    EXPECT_FALSE(d->isVisible());
}

TEST_F(MaterialAttributes, SimulationTexture) {
    // No pattern means no render; a pattern renders and keeps the colour and the other textures; a
    // predefined material renders even without a pattern, sets the colour to white and empties the
    // other textures.
    const struct {
        int type, pattern;
        bool rendered, whitened;
    } cases[] = {{0, 0, false, false}, {0, 12, true, false}, {1, 0, true, true}};
    for (const auto& c : cases) {
        // Assigned in place, so whatever refers to the editor stays valid. Its values are all zero
        // now, hence type and pattern open at 0.
        editor = FakeEditor{};
        // An old simulation, so that the case without a render can be seen to clear it.
        editor.simulation = QImage(2, 2, QImage::Format_RGB32);
        requests.clear();
        tips.clear();
        auto d = Open();
        d->cboMaterialType->setCurrentIndex(c.type);
        d->cboColorPattern->setCurrentIndex(c.pattern);
        d->cmdOK->click();
        EXPECT_EQ(requests.size(), c.rendered ? 1u : 0u) << c.pattern;
        EXPECT_EQ(tips, c.rendered ? std::vector<std::string>{"Simulation Texture"}
                                   : std::vector<std::string>{});
        if (!c.rendered) {
            EXPECT_TRUE(editor.simulation.isNull());
            EXPECT_EQ(editor.texture, "t.bmp");
            continue;
        }
        EXPECT_EQ(requests[0].width, 256);
        EXPECT_EQ(editor.simulation.size(), QSize(256, 256));
        // Finding the prefix at position 0 means that the file lies in the test's own temp folder.
        EXPECT_EQ(editor.texture.rfind(dir.file("tmp/~ZTR"), 0), 0u) << editor.texture;
        EXPECT_EQ(editor.texture.substr(editor.texture.size() - 4), ".jpg");
        // Read back from disk, so the file must be a complete picture by the time OK returns.
        EXPECT_EQ(QImage(QString::fromStdString(editor.texture)).size(), QSize(256, 256));
        EXPECT_EQ(editor.colour, c.whitened ? 0xFFFFFF : 0x123456);
        EXPECT_EQ(editor.bump, c.whitened ? "" : "b.bmp");
        EXPECT_EQ(editor.overlay, c.whitened ? "" : "o.bmp");
        EXPECT_EQ(editor.alpha, c.whitened ? "" : "a.bmp");
    }
    // No raytracer: no tip, nothing changes; a render that failed on its own
    // leaves the textures too.
    for (bool none : {true, false}) {
        editor = FakeEditor{};
        editor.simulation = QImage(2, 2, QImage::Format_RGB32);
        available = !none;
        reportFailure = !none;
        tips.clear();
        auto d = Open();
        d->cboColorPattern->setCurrentIndex(3);
        d->cmdOK->click();
        EXPECT_EQ(tips.empty(), none);
        // The old simulation survives when there is no raytracer, but is gone after a failed
        // render.
        EXPECT_EQ(editor.simulation.isNull(), !none);
        EXPECT_EQ(editor.texture, "t.bmp");
        EXPECT_EQ(editor.colour, 0x123456);
    }
}

// Through the real driver and POV-Ray: the simulation is a JPEG that an
// outside tool reads at 256 by 256.
TEST_F(MaterialAttributes, MarbleThroughThePovRayDriver) {
    REQUIRE_TOOL("/usr/bin/povray");
    // Takes the place of the fixture's fake. The request only points to `preview`, so both live
    // here until RaytraceScene has returned.
    services.render = [](const AttributesRender& r) {
        modExportPOV::Preview preview;
        preview.object = r.object;
        modRaytrace::Request request;
        request.sceneFrame = r.scene;
        request.cameraFrame = r.camera;
        request.fieldOfView = r.fieldOfView;
        request.width = r.width;
        request.height = r.height;
        request.preview = &preview;
        request.program = "/usr/bin/povray";
        return modRaytrace::RaytraceScene(request);
    };
    for (int type : {0, 1}) {
        editor = FakeEditor{};
        auto d = Open();
        // The marble pattern is what makes type 0 render; the predefined type needs none.
        if (type == 0) d->cboColorPattern->setCurrentIndex(12);
        d->cboMaterialType->setCurrentIndex(type);
        d->cmdOK->click();
        // Stops the test here when no file was written, before the outside tool is run on it.
        ASSERT_TRUE(win::FileExists(editor.texture)) << editor.texture;
        const std::string size =
            com::testing::RunProgram({"identify", "-format", "%w x %h", editor.texture}).out;
        EXPECT_EQ(size, "256 x 256");
        EXPECT_EQ(editor.colour, type == 1 ? 0xFFFFFF : 0x123456);
        EXPECT_EQ(editor.bump, type == 1 ? "" : "b.bmp");
    }
}

}  // namespace
}  // namespace formats::testing
