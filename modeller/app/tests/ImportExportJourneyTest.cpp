// The File menu's importers and exporters and the views' Export Selection,
// each file checked by what the outside model tool reads.
#include "JourneyHarness.h"
#include "ModelTool.h"

#include <ZintraSG/ZintraFace2.h>
#include <com/testing/RunProgram.h>
#include <dao/testing/FaultVfs.h>
#include <documents/ModelFormats.h>
#include <documents/ReaderMemory.h>
#include <formats/MD2File.h>
#include <rm/Math.h>
#include <util/VbNumber.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace journey {

// File > Import > Wavefront brings a textured model in as one object per
// material, with the material editor's chrome wrap given up and the time
// slider at the start; it is saved with the scene and comes back with it.
TEST_F(JourneyTest, ImportWavefrontSaveAndReopen) {
    const std::string spider = kModels + "OBJ/spider.obj";
    REQUIRE_OUTSIDE(win::FileExists(spider), spider);
    frmMain& w = Start("");
    ASSERT_TRUE(ObjectKeys(w).empty());
    material_editor::frmMaterial& editor = *w.MaterialPanel();
    editor.optWrapType[3]->setEnabled(true);
    editor.optWrapType[3]->click();
    ASSERT_EQ(editor.Wrap().WrapType, 3);
    w.FrameSlider()->setValue(5);
    ASSERT_EQ(w.FrameSlider()->value(), 5);

    auto* item = w.findChild<QAction*>("mnuFileImportWavefront");
    ASSERT_NE(item, nullptr);
    prompts->AnswerOpen(spider).AnswerMsgBox(win::vbYes);  // optimise
    Trigger(item);
    EXPECT_EQ(ObjectKeys(w).size(), 19u);
    EXPECT_GT(w.Scene()->colTextures().Count(), 0);
    ExpectTreeTrue(w, "imported");
    EXPECT_EQ(editor.Wrap().WrapType, 0);
    EXPECT_FALSE(editor.optWrapType[3]->isEnabled());
    EXPECT_FALSE(editor.chkApplyRelative->isEnabled());
    EXPECT_EQ(w.FrameSlider()->value(), 0);

    ReopenedAlike(w, "spider.ztr");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > BioVision: the options dialog, the rate question, then a
// skeleton of 31 joints on its pedestal with its keys; it is saved with the
// scene and comes back with it.
TEST_F(JourneyTest, ImportBioVisionSaveAndReopen) {
    const std::string motion = kModels + "BVH/01_01.bvh";
    REQUIRE_OUTSIDE(win::FileExists(motion), motion);
    frmMain& w = Start("");
    ASSERT_TRUE(ObjectKeys(w).empty());
    auto* item = w.findChild<QAction*>("mnuFileImportBioVision");
    ASSERT_NE(item, nullptr);
    std::vector<std::string> opened;
    win::SetModalRunner([&](QDialog& d) {
        opened.push_back(d.windowTitle().toStdString());
        auto* end = d.findChild<QLineEdit*>("txtKeyFrameEnd");
        auto* ok = d.findChild<QPushButton*>("cmdOK");
        if (!end || !ok) return int(QDialog::Rejected);
        end->setText("10");
        ok->click();
        return d.result();
    });
    prompts->AnswerOpen(motion).AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    Trigger(item);
    EXPECT_EQ(opened, std::vector<std::string>{"Import BioVision Hierarchy"});
    EXPECT_EQ(ObjectKeys(w).size(), 32u);  // the pedestal and 31 limbs
    ExpectTreeTrue(w, "imported");
    const auto keys = [](frmMain& window) {
        auto rs = window.Scene()->dbsScene()->OpenRecordset(
            "SELECT COUNT(DISTINCT FrameAnimationKey.Time) AS N FROM FrameAnimationKey JOIN Frame "
            "ON Frame.ID = FrameAnimationKey.FrameID WHERE Frame.Name = 'LeftFoot'");
        const int32_t n = rs->Collect("N").AsLong();
        rs->Close();
        return n;
    };
    EXPECT_EQ(keys(w), 11);  // the relaxed state and keys 1 to 10

    frmMain& again = ReopenedAlike(w, "motion.ztr");
    EXPECT_EQ(keys(again), 11);
    auto rs = again.Scene()->dbsScene()->OpenRecordset("SELECT * FROM Properties");
    EXPECT_EQ(rs->Collect("AnimationKeyFramesPerSecond").AsLong(), 120);
    rs->Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Animate ticked, File > New, then File > Import > 3D Studio: the document
// is loaded and the model brought in in modelling mode, and the model is
// drawn lit in every view that shows it, as it is in a scene that never
// animated.
TEST_F(JourneyTest, ImportAfterANewSceneWhileAnimatingIsDrawnLit) {
    const std::string studio = kModels + "3DS/fels.3ds";
    REQUIRE_OUTSIDE(win::FileExists(studio), studio);
    frmMain& w = Start("");
    w.AnimateCheckBox()->click();
    Settle();
    ASSERT_EQ(w.lngMode, 1);
    if (w.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Trigger(w.Action("File.New"));
    auto* item = w.findChild<QAction*>("mnuFileImport3DStudio");
    ASSERT_NE(item, nullptr);
    prompts->AnswerOpen(studio).AnswerMsgBox(win::vbYes);  // optimise
    Trigger(item);
    ASSERT_FALSE(ObjectKeys(w).empty());
    EXPECT_FALSE(w.AnimateCheckBox()->isChecked());
    EXPECT_EQ(w.lngMode, 0);
    for (const auto& [key, light] : w.Scene()->colLights())
        EXPECT_NE(light->rmlLight->GetColor() & 0xFFFFFFu, 0u) << key;

    // The model's pixels, as each shown view draws them: lit ones are not black.
    int modelPixels = 0, lit = 0;
    for (int v = 0; v < int(w.plexeView.size()); ++v) {
        auto& view = w.ViewMulti()->ViewWidget(v);
        if (!view.isVisible()) continue;
        const QImage shown =
            view.Core().HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2) {
                ZintraEditport::GroupRef frame;
                const ZintraEditport::ObjectRef mesh = PickAt(view, QPoint(x, y), true, frame);
                if (!mesh || mesh->GetAppData() % 100 != 11) continue;
                const QRgb c = shown.pixel(x, y);
                ++modelPixels;
                lit += std::max({qRed(c), qGreen(c), qBlue(c)}) > 24;
            }
    }
    ASSERT_GT(modelPixels, 100);
    EXPECT_GT(lit, modelPixels * 9 / 10) << lit << " of " << modelPixels << " pixels lit";
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // closing: the import is not saved
}

// Animate ticked, then File > Import: a cancelled import keeps animation
// mode and says nothing; a file read in leaves the scene in modelling mode,
// the Animate box unticked, the time slider and the timeline greyed, and the
// status strip says that the scene left animation mode.
TEST_F(JourneyTest, AnImportWhileAnimatingSaysTheSceneLeftAnimationMode) {
    const std::string raw = dir.file("two.raw");
    std::ofstream(raw) << "0 0 0 1 0 0 0 1 0\n0 0 0 0 1 0 0 0 1\n";
    frmMain& w = Start("");
    AnimateWithTimeline(w);
    auto* status = w.findChild<QLabel*>("lblMisc");
    ASSERT_NE(status, nullptr);
    QWidget* timeline = w.Timeline()->Grid();
    ASSERT_TRUE(w.FrameSlider()->isEnabled());
    ASSERT_TRUE(timeline->isEnabled());
    auto* item = w.findChild<QAction*>("mnuFileImportRaw");
    ASSERT_NE(item, nullptr);

    prompts->AnswerOpen("");
    Trigger(item);
    EXPECT_TRUE(w.AnimateCheckBox()->isChecked());
    EXPECT_EQ(w.lngMode, 1);
    EXPECT_TRUE(timeline->isEnabled());
    EXPECT_EQ(status->text().toStdString(), "");

    prompts->AnswerOpen(raw);
    Trigger(item);
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    EXPECT_FALSE(w.AnimateCheckBox()->isChecked());
    EXPECT_EQ(w.lngMode, 0);
    EXPECT_FALSE(w.FrameSlider()->isEnabled());
    EXPECT_FALSE(timeline->isEnabled());
    EXPECT_EQ(status->text().toStdString(), documents::kImportLeftAnimation);

    // In modelling mode already, the import has nothing to say.
    status->clear();
    prompts->AnswerOpen(raw);
    Trigger(item);
    EXPECT_EQ(ObjectKeys(w).size(), 2u);
    EXPECT_EQ(status->text().toStdString(), "");

    // Animate ticked again: the note goes with the mode it spoke of.
    prompts->AnswerOpen(raw);
    w.AnimateCheckBox()->click();
    Trigger(item);
    ASSERT_EQ(status->text().toStdString(), documents::kImportLeftAnimation);
    w.AnimateCheckBox()->click();
    Settle();
    EXPECT_EQ(w.lngMode, 1);
    EXPECT_EQ(status->text().toStdString(), "");
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // closing: the import is not saved
}

// File > Import > BioVision onto a full disk: the reason alone, no
// skeleton the document does not hold; once there is room File > Save
// saves, and the import goes through.
TEST_F(JourneyTest, BioVisionOntoAFullDiskThenSave) {
    dao::testing::FaultVfs disk;  // under the working copy from its start
    frmMain& w = Start("");
    ASSERT_TRUE(ObjectKeys(w).empty());
    const std::string motion = dir.file("walk.bvh");
    std::ofstream(motion) << "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n"
                             " CHANNELS 6 Zrotation Xrotation Yrotation Xposition Yposition "
                             "Zposition\n JOINT Leg\n {\n  OFFSET 0 10 0\n"
                             "  CHANNELS 3 Zrotation Xrotation Yrotation\n  End Site\n  {\n"
                             "   OFFSET 0 0 -10\n  }\n }\n}\nMOTION\nFrames: 2\n"
                             "Frame Time: 0.1\n0 0 0 1 2 3 90 0 0\n0 0 0 2 2 3 0 90 0\n";
    win::SetModalRunner([](QDialog& d) {
        auto* ok = d.findChild<QPushButton*>("cmdOK");
        if (!ok) return int(QDialog::Rejected);
        ok->click();
        return d.result();
    });
    auto* item = w.findChild<QAction*>("mnuFileImportBioVision");
    ASSERT_NE(item, nullptr);
    disk.Arm(dao::testing::Fault::Full, 1, true);
    prompts->AnswerOpen(motion).AnswerMsgBox(win::vbOK);
    Trigger(item);
    ASSERT_TRUE(disk.Fired());
    disk.Disarm();
    EXPECT_EQ(prompts->Shown().back().text, "Not enough space on disk.");
    EXPECT_TRUE(ObjectKeys(w).empty());

    frmMain& again = ReopenedAlike(w, "after.ztr");
    prompts->AnswerOpen(motion).AnswerMsgBox(win::vbOK);
    Trigger(again.findChild<QAction*>("mnuFileImportBioVision"));
    EXPECT_EQ(prompts->Shown().back().text, "Import Complete");
    EXPECT_EQ(ObjectKeys(again).size(), 3u);  // the pedestal and two limbs
    prompts->AnswerMsgBox(win::vbNo);         // not saved again on closing
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > WorldToolKit of a file cut inside a polygon: the
// refusal with the reader's reason, and the program runs on with the scene,
// its document and the changed flag as they were; File > Save then saves
// that scene, which comes back as it was.
TEST_F(JourneyTest, ACutWorldToolKitFileIsRefusedThenTheSceneSaves) {
    frmMain& w = Start("");
    const std::string two = dir.file("two.obj");
    std::ofstream(two) << "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\ng b\nf 3 2 1\n";
    prompts->AnswerOpen(two).AnswerMsgBox(win::vbYes);  // optimise
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    const auto rows = [](frmMain& window) {
        std::vector<int32_t> n;
        for (const char* table : {"Frame", "Mesh", "FrameAnimationKey", "State"}) {
            auto rs = window.Scene()->dbsScene()->OpenRecordset(
                std::string("SELECT COUNT(*) AS N FROM ") + table);
            n.push_back(rs->Collect("N").AsLong());
            rs->Close();
        }
        return n;
    };
    // The objects' geometry, whatever their keys.
    const auto shapes = [](const Picture& p) {
        std::multiset<std::vector<float>> s;
        for (const auto& [name, geometry] : p.geometry) s.insert(geometry);
        return s;
    };
    const Picture before = Look(w);
    const std::vector<int32_t> rowsBefore = rows(w);
    const bool changed = w.Documents().Changed();

    const std::string cut = dir.file("cut.nff");
    std::ofstream(cut) << "nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n4 0 1 2\n";
    prompts->AnswerOpen(cut).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileImportWorldToolKit"));
    ASSERT_FALSE(prompts->Shown().empty());
    const std::string refusal = prompts->Shown().back().text;
    EXPECT_NE(refusal.find("the file ends before a vertex index"), std::string::npos) << refusal;
    ASSERT_EQ(modMain::MainWindow(), &w);
    const Picture after = Look(w);
    EXPECT_EQ(after.tree, before.tree);
    EXPECT_EQ(after.layers, before.layers);
    EXPECT_EQ(after.geometry, before.geometry);
    EXPECT_EQ(rows(w), rowsBefore);
    EXPECT_EQ(w.Documents().Changed(), changed);
    ExpectTreeTrue(w, "refused");

    Picture saved;
    frmMain& again = SaveCloseAndReopen(w, "refused.ztr", saved);
    const Picture reopened = Look(again);
    EXPECT_EQ(reopened.tree, before.tree);
    EXPECT_EQ(reopened.layers, before.layers);
    EXPECT_EQ(shapes(reopened), shapes(before));
    EXPECT_EQ(rows(again), rowsBefore);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > 3D Studio of a 0.4 MB file of one triangle and 20,000
// materials of a name alone, which the model library would take 380 MiB
// for: refused within a bound in step with its size, and named so.
TEST_F(JourneyTest, AStudioFileOfEmptyMaterialsIsRefused) {
    if (!documents::reader::kBoundsAddressSpace)
        GTEST_SKIP() << "a sanitizer's build leaves the reader's address space unbounded";
    const auto chunk = [](uint16_t id, const std::string& body) {
        const uint32_t n = uint32_t(body.size() + 6);
        return std::string{char(id),     char(id >> 8), char(n),
                           char(n >> 8), char(n >> 16), char(n >> 24)} +
               body;
    };
    std::string editor = chunk(0x3D3E, std::string("\x03\0\0\0", 4));
    for (int i = 0; i < 20'000; ++i)
        editor += chunk(0xAFFF, chunk(0xA000, "m" + std::to_string(i) + '\0'));
    std::string points("\x03\0", 2);
    for (const float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        points.append(reinterpret_cast<const char*>(&v), 4);
    const std::string faces("\x01\0\0\0\x01\0\x02\0\x07\0", 10);
    editor += chunk(0x4000, std::string("o\0", 2) +
                                chunk(0x4100, chunk(0x4110, points) + chunk(0x4120, faces)));
    const std::string path = dir.file("names.3ds");
    std::ofstream(path, std::ios::binary)
        << chunk(0x4D4D, chunk(0x0002, std::string("\x03\0\0\0", 4)) + chunk(0x3D3D, editor));

    frmMain& w = Start("");
    prompts->AnswerOpen(path).AnswerMsgBox(win::vbNo).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileImport3DStudio"));
    ASSERT_FALSE(prompts->Shown().empty());
    const std::string refusal = prompts->Shown().back().text;
    EXPECT_NE(refusal.find("the model library needs more memory to read it than the reader's "
                           "bound of"),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("the room a sound file of its size and kind takes"), std::string::npos)
        << refusal;
    EXPECT_TRUE(ObjectKeys(w).empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A new scene with a dropped cube, then File > Import of a damaged
// WorldToolKit file: the refusal, like a cancelled dialog or key-frame
// question, leaves Edit > Undo as it was, and undo still takes the cube
// away. A file that comes in empties both stacks.
TEST_F(JourneyTest, ARefusedImportKeepsUndo) {
    frmMain& w = Start("");
    const PaletteDrop cube = ComponentsDropOf(w, "100cube.x");
    ASSERT_NE(cube.picture, nullptr);
    ASSERT_GE(cube.view, 0) << "no view shows anything in its middle";
    Drop(w, cube);
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    QAction* undo = w.Action("Edit.Undo");
    QAction* redo = w.Action("Edit.Redo");
    ASSERT_TRUE(undo->isEnabled());

    const std::string cut = dir.file("cut.nff");
    std::ofstream(cut) << "nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n4 0 1 2\n";
    prompts->AnswerOpen(cut).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileImportWorldToolKit"));
    ASSERT_FALSE(prompts->Shown().empty());
    EXPECT_NE(prompts->Shown().back().text.find("the file ends before a vertex index"),
              std::string::npos);
    EXPECT_EQ(ObjectKeys(w).size(), 1u);
    EXPECT_TRUE(undo->isEnabled());
    ExpectTreeTrue(w, "refused");

    // Cancelled in the open dialog, too.
    prompts->AnswerOpen("");
    Trigger(w.findChild<QAction*>("mnuFileImportWorldToolKit"));
    EXPECT_TRUE(undo->isEnabled());

    // A model of many key-frames, the question answered with nothing: a
    // Cancel, which says nothing more.
    const std::string frames = kModels + "MD2/faerie.md2";
    if (win::FileExists(frames)) {
        const size_t shown = prompts->Shown().size();
        prompts->AnswerOpen(frames).AnswerInput("");
        Trigger(w.findChild<QAction*>("mnuFileImportMD2"));
        ASSERT_EQ(prompts->Shown().size(), shown + 2);
        EXPECT_NE(prompts->Shown().back().text.find("key-frames. Which key-frame"),
                  std::string::npos);
        EXPECT_EQ(ObjectKeys(w).size(), 1u);
        EXPECT_TRUE(undo->isEnabled());
    }

    QTest::keyClick(w.ViewMulti(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(ObjectKeys(w).empty());
    EXPECT_TRUE(redo->isEnabled());
    ExpectTreeTrue(w, "undone");

    const std::string whole = dir.file("whole.nff");
    std::ofstream(whole) << "nff\nA 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2 0xf00\n";
    prompts->AnswerOpen(whole);
    Trigger(w.findChild<QAction*>("mnuFileImportWorldToolKit"));
    EXPECT_EQ(ObjectKeys(w).size(), 1u);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // closing: the import is not saved
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > AutoCAD of a drawing of a few hundred bytes whose insert
// asks for an array of 1e9 by 1e9 copies: refused at once with the count it
// asks for, the scene as it was; a drawing of a small array then comes in
// whole.
TEST_F(JourneyTest, AnAutoCADArrayOfTooManyCopiesIsRefusedWithItsCount) {
    frmMain& w = Start("");
    const auto drawing = [&](const char* name, const char* columns, const char* rows) {
        const std::string path = dir.file(name);
        std::ofstream(path) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n30\n0\n"
                               "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                               "12\n1\n22\n1\n32\n0\n0\nENDBLK\n0\nENDSEC\n"
                               "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n10\n0\n20\n0\n30\n0\n"
                               "70\n"
                            << columns << "\n71\n"
                            << rows << "\n44\n2\n45\n2\n0\nENDSEC\n0\nEOF\n";
        return path;
    };
    prompts->AnswerOpen(drawing("huge.dxf", "1000000000", "1000000000")).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileImportAutoCAD"));
    ASSERT_FALSE(prompts->Shown().empty());
    const std::string refusal = prompts->Shown().back().text;
    EXPECT_NE(refusal.find("the file holds 1,000,000,000,000,000,000 faces, more than "
                           "5,000,000, the most one import reads"),
              std::string::npos)
        << refusal;
    ASSERT_EQ(modMain::MainWindow(), &w);
    EXPECT_TRUE(ObjectKeys(w).empty());

    prompts->AnswerOpen(drawing("small.dxf", "20", "30"));
    Trigger(w.findChild<QAction*>("mnuFileImportAutoCAD"));
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    int32_t faces = 0;
    for (const auto& [key, item] : w.Scene()->colMeshBuilders())
        faces += item->rmmbMeshBuilder->GetFaceCount();
    EXPECT_EQ(faces, 600);
    prompts->AnswerMsgBox(win::vbNo);  // not saved on closing
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The outside model tool's face count of a file; -1 when it reads none.
namespace {
// The same text with the same numbers, each within `tolerance` of its
// magnitude: a scene shown at a time by its keys and the same scene read
// back from its groups' rows differ in the last digits.
void ExpectSameNumbers(const std::string& a, const std::string& b, double tolerance) {
    static const std::regex number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
    auto split = [](const std::string& text, std::vector<double>& values) {
        values.clear();
        for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
            values.push_back(std::stod(it->str()));
        return std::regex_replace(text, number, "#");
    };
    std::vector<double> x, y;
    ASSERT_EQ(split(a, x), split(b, y));
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], y[i], tolerance * std::max(1.0, std::fabs(x[i]))) << "number " << i;
}

}  // namespace

// The textured model the exports start from, imported without optimising
// into a program with every importer and exporter.
class SpiderJourney : public JourneyTest {
protected:
    const std::string spider = kModels + "OBJ/spider.obj";

    void SetUp() override {
        JourneyTest::SetUp();
        REQUIRE_OUTSIDE(win::FileExists(spider), spider);
    }
    // File > Import > Wavefront, not optimised: one object per material.
    bool ImportSpider(frmMain& w) {
        prompts->AnswerOpen(spider).AnswerMsgBox(win::vbNo);
        Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
        return ObjectKeys(w).size() == 19u;
    }
    // The key of an object whose faces all use one texture; "" when none.
    static std::string TexturedObject(frmMain& w) {
        for (const std::string& key : ObjectKeys(w)) {
            auto mesh = w.Scene()->colMeshBuilders().Item(key.substr(1))->rmmbMeshBuilder;
            std::set<int32_t> codes;
            for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                mesh->GetFace(f, face);
                codes.insert(face->GetTexture() ? face->GetTexture()->GetAppData() : -1);
            }
            if (codes.size() == 1 && *codes.begin() >= 0) return key;
        }
        return {};
    }
};

// File > Export > Wavefront and 3D Studio of a textured model: the files
// name its textures and hold all its faces; the same scene saved and
// opened again exports the same OBJ file.
TEST_F(SpiderJourney, ExportWavefrontAnd3DStudioSurviveSaveAndReopen) {
    REQUIRE_TOOL("/usr/bin/assimp");
    frmMain& w = Start("");
    ASSERT_TRUE(ImportSpider(w));

    auto* wavefront = w.findChild<QAction*>("mnuFileExportWavefront");
    auto* studio = w.findChild<QAction*>("mnuFileExport3DStudio");
    ASSERT_NE(wavefront, nullptr);
    ASSERT_NE(studio, nullptr);
    const std::string obj = dir.file("spider.obj"), mtl = dir.file("spider.mtl");
    // 56 of the spider's faces have two corners on one spot: not written,
    // and each export says so.
    const auto saysLeftOut = [&] {
        return !prompts->Shown().empty() &&
               prompts->Shown().back().text.rfind("56 faces were left out", 0) == 0;
    };
    prompts->AnswerSave(obj).AnswerMsgBox(win::vbOK);
    Trigger(wavefront);
    EXPECT_TRUE(saysLeftOut());
    EXPECT_EQ(ToolFaces(obj), 1312);
    std::string library;
    ASSERT_TRUE(win::ReadFile(mtl, library));
    // Named as the picture is called, and copied beside the export.
    EXPECT_NE(library.find("map_Kd SpiderTex.jpg\r\n"), std::string::npos);
    EXPECT_TRUE(win::FileExists(dir.file("SpiderTex.jpg")));
    // Into a folder of its own: the picture goes beside the converted file.
    win::MakeFolder(dir.file("studio"));
    prompts->AnswerSave(dir.file("studio/spider.3ds")).AnswerMsgBox(win::vbOK);
    Trigger(studio);
    EXPECT_TRUE(saysLeftOut());
    // The converted file keeps the name as the user typed it.
    EXPECT_EQ(ToolFaces(dir.file("studio/spider.3ds")), 1312);
    EXPECT_FALSE(win::FileExists(dir.file("studio/spider.3DS")));
    EXPECT_TRUE(win::FileExists(dir.file("studio/SpiderTex.jpg")));

    std::string first;
    ASSERT_TRUE(win::ReadFile(obj, first));
    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "spider.ztr", before);
    prompts->AnswerSave(obj).AnswerMsgBox(win::vbOK);
    Trigger(again.findChild<QAction*>("mnuFileExportWavefront"));
    std::string second;
    ASSERT_TRUE(win::ReadFile(obj, second));
    EXPECT_EQ(second, first);
    // And the same 3D Studio file, whatever temporary file it went through.
    prompts->AnswerSave(dir.file("studio/again.3ds")).AnswerMsgBox(win::vbOK);
    Trigger(again.findChild<QAction*>("mnuFileExport3DStudio"));
    std::string studioFirst, studioAgain;
    ASSERT_TRUE(win::ReadFile(dir.file("studio/spider.3ds"), studioFirst));
    ASSERT_TRUE(win::ReadFile(dir.file("studio/again.3ds"), studioAgain));
    // The model library writes a 3D Studio file's objects in the order of its
    // nodes' addresses: the same order each time only where its allocator
    // hands addresses out in order, as the sanitizers' does not.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_TRUE(studioAgain == studioFirst) << "the two 3D Studio exports differ";
#else
    EXPECT_EQ(studioAgain.size(), studioFirst.size());
#endif
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Export Selection > Neutral Object Format and MD2 of one textured object of
// an imported model, each through its options dialog, then File > Import of
// both files: each adds one object, which the saved scene keeps.
TEST_F(SpiderJourney, ExportSelectionToNofAndMd2AndImportThemBack) {
    frmMain& w = Start("");
    ASSERT_TRUE(ImportSpider(w));
    const std::string textured = TexturedObject(w);
    ASSERT_FALSE(textured.empty());
    ClickNode(w, textured);
    ASSERT_TRUE(w.ActiveMeshBuilder());

    std::vector<std::string> dialogs;
    win::SetModalRunner([&](QDialog& d) {
        dialogs.push_back(d.windowTitle().toStdString());
        auto* animation = d.findChild<QCheckBox*>("chkExportAnimationInformation");
        auto* ok = d.findChild<QPushButton*>("cmdOK");
        if (!animation || !ok) return int(QDialog::Rejected);
        animation->setChecked(false);
        ok->click();
        return d.result();
    });
    const std::string nof = dir.file("spider.nof"), md2 = dir.file("spider.md2");
    prompts->AnswerSave(nof).AnswerMsgBox(win::vbOK);
    w.plexeView[0]->MenuCommand("mnuExportNeutralObjectFormat");
    Settle();
    // The views let the selection go after an export: chosen again.
    ClickNode(w, textured);
    prompts->AnswerSave(md2).AnswerMsgBox(win::vbOK);
    w.plexeView[0]->MenuCommand("mnuExportMD2");
    Settle();
    win::SetModalRunner({});
    EXPECT_EQ(dialogs, (std::vector<std::string>{"NOF Export Options", "MD2 Export Options"}));
    EXPECT_TRUE(win::FileExists(nof));
    EXPECT_TRUE(win::FileExists(md2));
    if (com::testing::HaveToolForCheck("/usr/bin/assimp")) EXPECT_GT(ToolFaces(md2), 0);

    prompts->AnswerOpen(nof);
    Trigger(w.findChild<QAction*>("mnuFileImportNOF"));
    EXPECT_EQ(ObjectKeys(w).size(), 20u);
    prompts->AnswerOpen(md2);
    Trigger(w.findChild<QAction*>("mnuFileImportMD2"));
    EXPECT_EQ(ObjectKeys(w).size(), 21u);
    ExpectTreeTrue(w, "game models imported");

    ReopenedAlike(w, "game.ztr");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Export Selection > MD2 on a German desktop with the scale typed "1,125" in
// its options dialog: the model is written at 1.125 times its size at scale
// 1, never a thousand times that, and the dialog opens with "1,125" again,
// at the next start too.
TEST_F(SpiderJourney, AnMd2ScaleTypedOnAGermanDesktopIsTheScaleUsed) {
    const QLocale was = vb::UserLocale();
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // The options dialog as the user leaves it: the scale typed (none:
    // Cancel); what it showed on opening.
    const auto exportMd2 = [&](frmMain& w, const char* scale, const std::string& file) {
        QString shown;
        win::SetModalRunner([&](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>("txtScaleFactor");
            auto* animation = d.findChild<QCheckBox*>("chkExportAnimationInformation");
            if (!box || !animation) return int(QDialog::Rejected);
            shown = box->text();
            if (!scale) {
                d.reject();
                return d.result();
            }
            animation->setChecked(false);
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, scale);
            d.findChild<QPushButton*>("cmdOK")->click();
            return d.result();
        });
        const std::string textured = TexturedObject(w);
        EXPECT_FALSE(textured.empty());
        ClickNode(w, textured);
        prompts->AnswerSave(file);
        if (scale) prompts->AnswerMsgBox(win::vbOK);
        w.plexeView[0]->MenuCommand("mnuExportMD2");
        Settle();
        win::SetModalRunner({});
        return shown.toStdString();
    };
    const auto frameScale = [](const std::string& file) {
        std::string bytes;
        EXPECT_TRUE(win::ReadFile(file, bytes)) << file;
        const auto model = formats::ReadMD2(bytes, "journey");
        EXPECT_FALSE(model.frames.empty());
        return model.frames.empty()
                   ? std::array<float, 3>{}
                   : std::array<float, 3>{model.frames[0].scale[0], model.frames[0].scale[1],
                                          model.frames[0].scale[2]};
    };

    frmMain& w = Start("");
    ASSERT_TRUE(ImportSpider(w));
    const std::string one = dir.file("one.md2"), scaled = dir.file("scaled.md2");
    exportMd2(w, "1", one);
    EXPECT_EQ(exportMd2(w, "1,125", scaled), "1");
    const auto a = frameScale(one), b = frameScale(scaled);
    for (int axis = 0; axis < 3; ++axis) {
        ASSERT_GT(a[size_t(axis)], 0.0f) << axis;
        EXPECT_NEAR(b[size_t(axis)] / a[size_t(axis)], 1.125, 1e-3) << axis;
    }
    EXPECT_EQ(exportMd2(w, nullptr, dir.file("cancelled.md2")), "1,125");
    EXPECT_FALSE(win::FileExists(dir.file("cancelled.md2")));
    prompts->AnswerMsgBox(win::vbNo);  // not saved on closing
    Close();

    frmMain& again = Start("");
    ASSERT_TRUE(ImportSpider(again));
    EXPECT_EQ(exportMd2(again, nullptr, dir.file("cancelled.md2")), "1,125");
    prompts->AnswerMsgBox(win::vbNo);
    Close();
    vb::SetUserLocale(was);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Export > POVRay and DirectX of a textured model, and the Raytrace
// button: POV-Ray renders the written scene, the model tool reads every
// face of the .x file, the view shows the raytraced picture; after save and
// reopen the scene exports the same files.
TEST_F(SpiderJourney, ExportPOVRayAndDirectXAndRaytraceSurviveSaveAndReopen) {
    REQUIRE_TOOL("/usr/bin/assimp");
    REQUIRE_TOOL("/usr/bin/povray");
    frmMain& w = Start("");
    ASSERT_TRUE(ImportSpider(w));

    const std::string pov = dir.file("spider.pov"), x = dir.file("spider.X");
    const auto exportBoth = [&](frmMain& window) {
        prompts->AnswerSave(pov).AnswerMsgBox(win::vbOK);
        Trigger(window.findChild<QAction*>("mnuFileExportPOVRay"));
        EXPECT_EQ(prompts->Shown().back().text.rfind("56 faces were left out", 0), 0u);
        // Every imported group is named "Group": the export says so, and
        // that it left out the faces of two corners.
        prompts->AnswerSave(x).AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
        Trigger(window.findChild<QAction*>("mnuFileExportDirectXFrameHierarchy"));
        EXPECT_EQ(prompts->Shown().back().text.rfind("56 faces were left out", 0), 0u);
        std::string p, d;
        EXPECT_TRUE(win::ReadFile(pov, p));
        EXPECT_TRUE(win::ReadFile(x, d));
        return std::make_pair(p, d);
    };
    const auto first = exportBoth(w);
    EXPECT_EQ(ToolFaces(x), 1312);  // the 56 faces of two corners stay out
    win::ShellOptions options;
    options.workingFolder = dir.file("");
    options.timeout = std::chrono::seconds(120);
    const auto render = win::ShellAndWait(
        // Names in its folder: the renderer splits a path at a blank.
        "povray", {"spider.pov", "+W64", "+H48", "-D", "+L" + kModels + "OBJ", "+Ospider.png"},
        options);
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(win::FileExists(dir.file("spider.png")));

    // The raytraced picture is still in its view once the window has
    // redrawn after the busy time.
    QImage raytraced;
    bool rayFailed = true;
    int32_t rayView = -1;
    animation::SetRaytracer([&](const animation::RaytraceCall& call) {
        rayView = call.viewIndex;
        const animation::RaytracePicture result = formats::RaytraceForWindow(w.Context(), call);
        raytraced = result.picture;
        rayFailed = result.failed;
        return result;
    });
    for (ZintraEditport::Editport* view : w.plexeView) EXPECT_TRUE(view->ExposeDDSurface());
    w.Button("tbMiscellaneous", "Raytrace")->trigger();
    EXPECT_FALSE(rayFailed);
    Settle();
    w.RenderViews(false);  // a redraw that changes nothing
    ASSERT_FALSE(raytraced.isNull());
    ASSERT_GE(rayView, 0);
    const QImage shown = w.plexeView[size_t(rayView)]->HostedViewport().FrontImage();
    const QRect common = QRect(QPoint(), shown.size()).intersected(raytraced.rect());
    ASSERT_GT(common.width() * common.height(), 1000);
    EXPECT_EQ(shown.copy(common).convertToFormat(QImage::Format_RGB32),
              raytraced.copy(common).convertToFormat(QImage::Format_RGB32));
    formats::ConnectRaytrace(w.Context());

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "spider.ztr", before);
    // The reopened scene's materials come back rounded (emissive colour by
    // percent), so the .x file is compared by what the model tool reads.
    ExpectSameNumbers(exportBoth(again).first, first.first, 1e-5);
    EXPECT_EQ(ToolFaces(x), 1312);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// An edit view's Export Selection > Microsoft Train Simulator of a textured
// model's group, with distance levels but not optimised: the shape is
// written in its Unicode form; after save and reopen the same shape.
TEST_F(SpiderJourney, TrainSimulatorShapeFromAViewSurvivesSaveAndReopen) {
    frmMain& w = Start("");
    ASSERT_TRUE(ImportSpider(w));
    const std::string shape = dir.file("spider.s");
    const auto exportShape = [&](frmMain& window) {
        ClickNode(window, ObjectKeys(window).front());
        EXPECT_TRUE(window.ActiveFrame());
        // Levels of detail: yes; optimised: no.
        prompts->AnswerSave(shape).AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbNo);
        window.plexeView[0]->MenuCommand("mnuExportObjectMSTS");
        Settle();
        std::string bytes;
        EXPECT_TRUE(win::ReadFile(shape, bytes));
        return bytes;
    };
    const std::string first = exportShape(w);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first.substr(0, 2), "\xFF\xFE");
    const std::u16string units(reinterpret_cast<const char16_t*>(first.data() + 2),
                               (first.size() - 2) / 2);
    const std::string text = QString::fromStdU16String(units).toStdString();
    EXPECT_EQ(text.substr(0, 32), "SIMISA@@@@@@@@@@JINX0s1t______\r\n");
    EXPECT_NE(text.find("\t\t\tdistance_levels ( 2\r\n"), std::string::npos);
    EXPECT_NE(text.find("image ( SpiderTex.ace )"), std::string::npos);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "spider.ztr", before);
    EXPECT_EQ(exportShape(again), first);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A DirectX model opened from the command line goes out again through
// File > Export > DirectX and POVRay whole.
TEST_F(JourneyTest, DirectXModelExportsWholeToDirectXAndPOVRay) {
    const std::string wuson = kModels + "X/Testwuson.X";
    REQUIRE_OUTSIDE(win::FileExists(wuson), wuson);
    REQUIRE_TOOL("/usr/bin/assimp");
    REQUIRE_TOOL("/usr/bin/povray");
    frmMain& w = Start(wuson);
    const std::string x = dir.file("wuson.X"), pov = dir.file("wuson.pov");
    prompts->AnswerSave(x);
    Trigger(w.findChild<QAction*>("mnuFileExportDirectXFrameHierarchy"));
    EXPECT_EQ(ToolFaces(x), 3732);
    prompts->AnswerSave(pov);
    Trigger(w.findChild<QAction*>("mnuFileExportPOVRay"));
    win::ShellOptions options;
    options.workingFolder = dir.file("");
    options.timeout = std::chrono::seconds(120);
    const auto render = win::ShellAndWait(
        // Names in its folder: the renderer splits a path at a blank.
        "povray", {"wuson.pov", "+W64", "+H48", "-D", "+L" + kModels + "X", "+Owuson.png"},
        options);
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(win::FileExists(dir.file("wuson.png")));
    prompts->AnswerMsgBox(win::vbNo);  // the opened model is a new, unsaved scene
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > DirectX of 200 frames of a triangle each, frames, meshes
// and materials named by digits alone (300 of them, and 12): each frame a
// group under its name with its object, stored with the scene and back
// with it. A file whose count runs to 300 digits is refused with a short
// reason, and the scene stays as it was.
TEST_F(JourneyTest, ImportDirectXFramesNamedByDigitsSaveAndReopen) {
    frmMain& w = Start("");
    const std::string digits(300, '9');
    const auto name = [&](int f) {
        return f == 0 ? digits : f == 1 ? std::string("12") : "part" + std::to_string(f);
    };
    std::ostringstream x;
    x << "xof 0303txt 0032\n";
    for (int f = 0; f < 200; ++f)
        x << "Material " << name(f) << " { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }\nFrame " << name(f)
          << " {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, " << f % 20 << ",0," << f / 20
          << ",1;; }\n Mesh " << name(f)
          << " { 3; 0;0;0;, 0.5;0;0;, 0;0.5;0;; 1; 3;0,1,2;;\n  MeshMaterialList { 1; 1; 0;; { "
          << name(f) << " } } }\n}\n";
    const std::string file = dir.file("frames.x");
    std::ofstream(file) << x.str();
    prompts->AnswerOpen(file);
    Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
    ASSERT_EQ(ObjectKeys(w).size(), 200u);
    const auto frameNames = [](frmMain& window) {
        std::set<std::string> names;
        auto rs = window.Scene()->dbsScene()->OpenRecordset("SELECT Name FROM Frame");
        for (; !rs->Eof(); rs->MoveNext()) names.insert(rs->Collect("Name").AsText());
        rs->Close();
        return names;
    };
    const std::set<std::string> names = frameNames(w);
    for (const std::string& n : {digits, std::string("12"), std::string("part199")})
        EXPECT_EQ(names.count(n), 1u) << n.substr(0, 12);

    const std::string bad = dir.file("bad.x");
    std::ofstream(bad) << "xof 0303txt 0032\nFrame F {\n Mesh M { " << digits
                       << "; 0;0;0;, 0.5;0;0;, 0;0.5;0;; 1; 3;0,1,2;; }\n}\n";
    const Picture before = Look(w);
    prompts->AnswerOpen(bad).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
    ASSERT_FALSE(prompts->Shown().empty());
    const std::string refusal = prompts->Shown().back().text;
    EXPECT_NE(refusal.find("is out of range"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find(digits), std::string::npos) << refusal;
    EXPECT_EQ(Look(w).tree, before.tree);
    EXPECT_EQ(ObjectKeys(w).size(), 200u);

    frmMain& again = ReopenedAlike(w, "frames.ztr");
    EXPECT_EQ(frameNames(again), names);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The group object's exports through the program's writers: in a run the
// user started, ExportToDirectX writes a file the outside model tool reads
// whole; an animation script's export is refused and writes nothing; the
// train simulator's writer, while it is missing, is reported as such.
TEST_F(JourneyTest, GroupExportsGoThroughTheProgramsWriters) {
    REQUIRE_TOOL("/usr/bin/assimp");
    // The user's documents folder: where a script may write.
    setenv("XDG_DOCUMENTS_DIR", dir.path().c_str(), 1);
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    scene::clsSceneDataBase& scene = *w.Scene();
    auto root = Zintra6::WrapGroup(scene.rmfScene());
    const std::string path = dir.file("group.x");
    auto run = [&](const std::string& statement) {
        auto engine = com::New<script::ScriptControl>();
        engine->AddCode("Function Main(g)\n On Error Resume Next\n " + statement +
                        "\n Main = Err.Number & \"|\" & Err.Description\nEnd Function");
        std::vector<com::Variant> args{com::Variant(root)};
        return com::CStr(engine->Run("Main", args));
    };
    const std::string exportX = "g.ExportToDirectX \"" + path + "\", False, False, False, True";
    EXPECT_EQ(run(exportX).substr(0, 3), "70|");
    EXPECT_FALSE(win::FileExists(path));
    {
        Zintra6::UserRun user;
        EXPECT_EQ(run(exportX), "0|");
        if (!program::ModelFormats::FindExporter("msts")) {
            EXPECT_EQ(run("g.ExportToTrainSimulator \"" + dir.file("g.s") + "\", 1, \"\""),
                      "445|Export to Microsoft Train Simulator is not available.");
        }
    }
    EXPECT_GT(ToolFaces(path), 0);
    if (w.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Export > Shockwave 3D and a view's Export Selection > Microsoft
// Flight Simulator Scenery through the converters the settings name: each
// reads its scene file in its own folder and its result becomes the chosen
// file, before and after save and reopen.
TEST_F(JourneyTest, ShockwaveAndFlightSimulatorExportsThroughTheirConverters) {
    const std::string model = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(model), model);
    REQUIRE_TOOL("/usr/bin/assimp");
    const auto standIn = [&](const std::string& name, const std::string& input,
                             const std::string& result) {
        const std::string path = dir.file(name + ".sh");
        std::ofstream(path) << "#!/bin/sh\ncp " << input << " "
                            << com::testing::ShellQuote(dir.file(name + ".in")) << "\necho made > "
                            << result << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    };
    program::SaveAppSetting("SDFConverterLocation", standIn("sdf", "temp.sdf", "temp.w3d"));
    program::SaveAppSetting("MakeMDLLocation", standIn("mdl", "temp.x", "temp.bgl"));
    frmMain& w = Start(model);
    const std::string w3d = dir.file("cube.w3d"), bgl = dir.file("cube.bgl");
    const auto exportBoth = [&](frmMain& window) {
        std::filesystem::remove(w3d);
        std::filesystem::remove(bgl);
        prompts->AnswerSave(w3d);
        Trigger(window.findChild<QAction*>("mnuFileExportW3D"));
        std::string sdf, made;
        EXPECT_TRUE(win::ReadFile(dir.file("sdf.in"), sdf));
        EXPECT_NE(sdf.find("    MeshGroup [1]\r\n"), std::string::npos);
        EXPECT_TRUE(win::ReadFile(w3d, made));
        EXPECT_EQ(made, "made\n");
        prompts->AnswerSave(bgl).AnswerInput("N40* 32.42 E45* 32.32");
        window.ViewMulti()->plexeView(0).MenuCommand("mnuExportObjectMSFSScenery");
        EXPECT_EQ(ToolFaces(dir.file("mdl.in")), 12);
        EXPECT_TRUE(win::ReadFile(bgl, made));
        EXPECT_EQ(made, "made\n");
        // The reopened scene's materials come back rounded: compared apart.
        const size_t from = sdf.find("MaterialArray"), to = sdf.find("MeshFormat");
        if (from < to && to != std::string::npos) sdf.erase(from, to - from);
        return sdf;
    };
    const std::string first = exportBoth(w);
    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "cube.ztr", before);
    EXPECT_EQ(exportBoth(again), first);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Every File > Export item and File > Save As where the file cannot be
// written (a folder that is not there, a name longer than the system
// allows): a box names the file and the reason, and the program and the
// scene, saved under a name of 250 bytes, go on. Under the longest name the
// system allows, every format is written.
TEST_F(JourneyTest, WhatCannotBeWrittenIsToldAndEveryNameTheSystemAllowsIsWritten) {
    const std::string model = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(model), model);
    frmMain& w = Start(model);
    const auto named = [](size_t length, const std::string& extension) {
        return std::string(length - extension.size() - 1, 'n') + "." + extension;
    };
    const std::string scene = dir.file(named(250, "ztr"));
    prompts->AnswerSave(scene);
    Trigger(w.Action("File.SaveAs"));
    ASSERT_EQ(w.Documents().FileName(), scene) << prompts->Shown().back().text;
    const QString title = w.windowTitle();
    const std::pair<const char*, const char*> exports[] = {
        {"mnuFileExport3DStudio", "3ds"},
        {"mnuFileExportAutoCAD", "dxf"},
        {"mnuFileExportDirectXFrameHierarchy", "x"},
        {"mnuFileExportLightWave", "lwo"},
        {"mnuFileExportPOVRay", "pov"},
        {"mnuFileExportRAW", "raw"},
        {"mnuFileExportRenderMan", "rib"},
        {"mnuFileExportRenderWare", "rwx"},
        {"mnuFileExportTruespace", "cob"},
        {"mnuFileExportVRML", "wrl"},
        {"mnuFileExportWavefront", "obj"},
        {"mnuFileExportWorldToolKit", "nff"},
    };
    struct Place {
        const char* what;
        std::function<std::string(const std::string&)> target;
        const char* reason;
    };
    const Place places[] = {
        {"a folder that is not there",
         [&](const std::string& ext) { return dir.file("missing/scene." + ext); },
         "No such file or directory"},
        {"a name too long", [&](const std::string& ext) { return dir.file(named(256, ext)); },
         "File name too long"},
    };
    for (const auto& [item, extension] : exports) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(item) + " into " + place.what);
            const std::string target = place.target(extension);
            prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
            Trigger(w.findChild<QAction*>(item));
            const std::string said = prompts->Shown().back().text;
            EXPECT_EQ(
                said.rfind("Export failed. The file " + target + " could not be written: ", 0), 0u)
                << said;
            EXPECT_NE(said.find(place.reason), std::string::npos) << said;
            EXPECT_EQ(prompts->Shown().back().style, win::vbExclamation);
            EXPECT_FALSE(win::FileExists(target));
        }
        SCOPED_TRACE(std::string(item) + " under the longest name");
        const std::string longest = dir.file(named(255, extension));
        prompts->AnswerSave(longest);
        const size_t shown = prompts->Shown().size();
        Trigger(w.findChild<QAction*>(item));
        EXPECT_EQ(prompts->Shown().size(), shown + 1) << prompts->Shown().back().text;
        EXPECT_TRUE(win::FileExists(longest));
        EXPECT_EQ(w.windowTitle(), title);
        EXPECT_EQ(w.Documents().FileName(), scene);
    }
    // A view's Export Selection of the cube, chosen again for each (a save
    // lets the selection go).
    const auto exportSelection = [&](const char* item) {
        ClickNode(w, ObjectKeys(w).front());
        ASSERT_TRUE(w.ActiveMeshBuilder());
        w.ViewMulti()->plexeView(0).MenuCommand(item);
        Settle();
    };
    const struct {
        const char* item;
        const char* extension;
        std::string lead;
    } selections[] = {{"mnuExportObjectZintra", "zto", "The object could not be saved."},
                      {"mnuExportObjectDirectX", "x", documents::kExportFailed}};
    for (const auto& selection : selections) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(selection.item) + " into " + place.what);
            const std::string target = place.target(selection.extension);
            prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
            exportSelection(selection.item);
            const std::string said = prompts->Shown().back().text;
            EXPECT_EQ(
                said.rfind(selection.lead + " The file " + target + " could not be written: ", 0),
                0u)
                << said;
            EXPECT_NE(said.find(place.reason), std::string::npos) << said;
        }
        const std::string longest = dir.file("view-" + named(250, selection.extension));
        prompts->AnswerSave(longest);
        exportSelection(selection.item);
        EXPECT_TRUE(win::FileExists(longest)) << prompts->Shown().back().text;
    }
    for (const Place& place : places) {
        SCOPED_TRACE(std::string("the scene into ") + place.what);
        const std::string target = place.target("ztr");
        prompts->AnswerSave(target).AnswerMsgBox(win::vbOK);
        Trigger(w.Action("File.SaveAs"));
        const std::string said = prompts->Shown().back().text;
        EXPECT_EQ(said.rfind("The scene could not be saved to " + target + ": ", 0), 0u) << said;
        EXPECT_FALSE(win::FileExists(target));
        EXPECT_EQ(w.Documents().FileName(), scene);
    }
    // Nothing but the files written is left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".~zt", 0), 0u) << entry.path();
    if (w.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > VRML of an open crate, a shape that is not solid, and of
// tiles whose faces take turns between two colours: the crate comes in seen
// from both sides, each face with a twin facing the other way, the tiles as
// one object of both colours. So they are after save and reopen, and
// exported to VRML and imported again.
TEST_F(JourneyTest, ImportVrmlSeenFromBothSidesAndInColoursByTurns) {
    const std::string file = dir.file("crate.wrl");
    std::ofstream(file) << R"(#VRML V2.0 utf8
DEF Crate Group { children Shape { geometry IndexedFaceSet { solid FALSE
  coord Coordinate { point [ 0 0 0, 1 0 0, 1 0 1, 0 0 1, 0 1 0, 1 1 0, 1 1 1, 0 1 1 ] }
  coordIndex [ 0 1 2 3 -1, 0 4 5 1 -1, 1 5 6 2 -1, 2 6 7 3 -1, 3 7 4 0 -1 ] } } }
DEF Tiles Transform { translation 3 0 0 children Shape { geometry IndexedFaceSet {
  coord Coordinate { point [ 0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 0, 0 1 0, 1 1 0, 2 1 0, 3 1 0, 4 1 0 ] }
  coordIndex [ 0 1 6 5 -1, 1 2 7 6 -1, 2 3 8 7 -1, 3 4 9 8 -1 ]
  colorPerVertex FALSE color Color { color [ 1 0 0, 0 0 1, 1 0 0, 0 0 1 ] } } } }
)";
    // Per object, by name, each face's colour and normal.
    using Faces = std::vector<std::pair<int32_t, std::array<long, 3>>>;
    const auto faces = [](frmMain& w) {
        std::map<std::string, Faces> got;
        for (const auto& [key, item] : w.Scene()->colMeshBuilders()) {
            const auto mesh = item->rmmbMeshBuilder;
            Faces& of = got[Panel(w).Tree().Item("N" + key).text];
            for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                mesh->GetFace(f, face);
                ZintraSG::ZGXVector n;
                face->GetNormal(n);
                of.push_back({face->GetColor() & 0xFFFFFF,
                              {std::lround(n.x), std::lround(n.Y), std::lround(n.Z)}});
            }
        }
        return got;
    };
    const auto importVrml = [&](frmMain& w, const std::string& path) {
        prompts->AnswerOpen(path).AnswerMsgBox(win::vbYes);  // optimise
        Trigger(w.findChild<QAction*>("mnuFileImportVRML"));
    };
    frmMain& w = Start("");
    importVrml(w, file);
    const std::map<std::string, Faces> imported = faces(w);
    ASSERT_EQ(imported.size(), 2u);
    const Faces& crate = imported.at("Crate");
    ASSERT_EQ(crate.size(), 10u);
    for (size_t f = 0; f < 5; ++f) {
        const auto& front = crate[f].second;
        EXPECT_EQ(crate[5 + f].second, (std::array<long, 3>{-front[0], -front[1], -front[2]}));
    }
    const int32_t red = int32_t(rm::CreateColorRGB(1, 0, 0) & 0xFFFFFF);
    const int32_t blue = int32_t(rm::CreateColorRGB(0, 0, 1) & 0xFFFFFF);
    std::vector<int32_t> colours;
    for (const auto& [colour, normal] : imported.at("Tiles")) colours.push_back(colour);
    EXPECT_EQ(colours, (std::vector<int32_t>{red, blue, red, blue}));

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "crate.ztr", before);
    EXPECT_EQ(faces(again), imported);

    const std::string exported = dir.file("out.wrl");
    prompts->AnswerSave(exported);
    Trigger(again.findChild<QAction*>("mnuFileExportVRML"));
    ASSERT_TRUE(win::FileExists(exported));
    if (again.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    frmMain& fresh = Start("");
    importVrml(fresh, exported);
    const std::map<std::string, Faces> back = faces(fresh);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at("Crate"), crate);
    // The file holds the faces of one colour together.
    const auto sorted = [](Faces f) {
        std::sort(f.begin(), f.end());
        return f;
    };
    EXPECT_EQ(sorted(back.at("Tiles")), sorted(imported.at("Tiles")));
    if (fresh.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
