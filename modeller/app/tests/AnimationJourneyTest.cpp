// Key frames on the timeline, camera keys dragged there, and the animation
// bar's play, record and snapshot.
#include "JourneyHarness.h"

#include <animation/Clock.h>
#include <com/testing/RunProgram.h>
#include <rm/Engine.h>

namespace journey {

// Moving the time slider shows every group as its keys place it: the new
// scene's directional lights keep shining from where they stood, and a
// turned group keyed at the start stands turned the same way. (The ambient
// light's key is a half turn; an ambient light has no direction.)
TEST_F(JourneyTest, TheTimeSliderKeepsGroupsAsTheirKeysStoreThem) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ClickNode(w, ObjectKeys(w).front());
    ZintraEditport::GroupRef turned = w.ActiveFrame();
    ASSERT_TRUE(turned);
    turned->SetOrientation(turned->GetParent(), 0.6f, 0, 0.8f, 0, 1, 0);
    w.Scene()->SaveGroup(turned, 0, false, 1, false);
    std::map<int32_t, std::string> names;
    auto rs = w.Scene()->dbsScene()->OpenRecordset("SELECT ID, Name FROM Frame");
    for (; !rs->Eof(); rs->MoveNext())
        names[rs->Collect("ID").AsLong()] = rs->Collect("Name").AsText();
    rs->Close();
    auto directions = [&] {
        std::map<std::string, std::array<float, 3>> all;
        for (const auto& [key, frame] : w.Scene()->colFrames()) {
            const int32_t id = frame->rmfFrame->GetAppData() / 100;
            const std::string name = names[id] + " " + std::to_string(id);
            if (names[id] == "Ambient Light") continue;
            ZintraSG::ZGXVector d, u;
            frame->rmfFrame->GetOrientation(frame->rmfFrame->GetParent(), d, u);
            all[name] = {d.x, d.Y, d.Z};
        }
        return all;
    };
    const auto before = directions();
    ASSERT_TRUE(before.count("Directional #1 4") && before.count("Directional #2 5"));
    w.FrameSlider()->setValue(1);
    w.FrameSlider()->setValue(0);
    Settle();
    const auto after = directions();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, d] : before)
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(after.at(name)[k], d[k], 1e-4) << name;
    prompts->AnswerMsgBox(win::vbNo);  // the turned group is not kept
}

TEST_F(JourneyTest, KeyFramesOnTheTimelineSaveAndReopen) {
    const std::string model = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(model), model);
    frmMain& w = Start(model);
    AnimateWithTimeline(w);
    if (HasFatalFailure()) return;
    platformui::FlexGrid& grid = *w.Timeline()->Grid();
    EXPECT_TRUE(grid.isVisibleTo(&w));

    // The cube picked in the tree: its group is the active one.
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    ASSERT_TRUE(w.ActiveFrame());
    const int32_t code = w.ActiveFrame()->GetAppData();
    ASSERT_GE(grid.Rows(), 2);
    EXPECT_EQ(grid.RowData(1), code);
    const int32_t frameID = code / 100;
    const auto keyTimes = [frameID](frmMain& window) {
        auto rs = window.Scene()->dbsScene()->OpenRecordset(
            "SELECT Time FROM FrameAnimationKey WHERE SequenceName IS NULL AND Type = 0 AND "
            "FrameID = ? ORDER BY Time",
            {dao::Value(frameID)}, dao::dbOpenSnapshot);
        std::vector<float> times;
        for (; !rs->Eof(); rs->MoveNext()) times.push_back(rs->Collect("Time").AsSingle());
        rs->Close();
        return times;
    };
    ASSERT_EQ(keyTimes(w), std::vector<float>{0});

    // A key at slot 5 from the key-frame button; the slider stands in for the
    // time's own controls.
    auto* slider = w.findChild<QSlider*>("sldFrame");
    ASSERT_NE(slider, nullptr);
    slider->setValue(5);
    ASSERT_TRUE(w.KeyFrameTypeButton(1)->isEnabled());
    EXPECT_TRUE(w.KeyFrameTypeButton(0)->isChecked());
    QTest::mouseClick(w.KeyFrameTypeButton(1), Qt::LeftButton);
    EXPECT_EQ(keyTimes(w), (std::vector<float>{0, 5}));
    EXPECT_TRUE(w.KeyFrameTypeButton(1)->isChecked());
    EXPECT_FALSE(grid.CellPicture(1, 8).isNull());

    // Cells of a slot are at 134 + 20 × slot px, rows 17 px high.
    const auto cell = [](int row, int slot) { return QPoint(144 + 20 * slot, 17 * row + 8); };
    const auto move = [&](QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, p, grid.mapToGlobal(p), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(&grid, &e);
    };
    // Select slot 5, then drag it to 7.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(1, 5));
    move(cell(1, 5), Qt::NoButton);
    QTest::mousePress(&grid, Qt::LeftButton, {}, cell(1, 5));
    ASSERT_TRUE(grid.Dragging());
    move(cell(1, 6), Qt::LeftButton);
    move(cell(1, 7), Qt::LeftButton);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, cell(1, 7));
    EXPECT_EQ(keyTimes(w), (std::vector<float>{0, 7}));
    EXPECT_TRUE(w.Documents().Changed());

    // A right drag by two slots, and "&Copy Selection" from the menu.
    QTimer::singleShot(0, [&] {
        w.Action("Timeline.CopyToNewFrame")->trigger();
        w.TimelinePopup()->close();
    });
    QTest::mousePress(&grid, Qt::RightButton, {}, cell(1, 7));
    move(cell(1, 8), Qt::RightButton);
    move(cell(1, 9), Qt::RightButton);
    QTest::mouseRelease(&grid, Qt::RightButton, {}, cell(1, 9));
    EXPECT_EQ(keyTimes(w), (std::vector<float>{0, 7, 9}));

    // Slots 7 to 9 stored as "Walk", appended again from slot 12.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(1, 3));
    QTest::mousePress(&grid, Qt::LeftButton, {}, cell(1, 7));
    move(cell(1, 9), Qt::LeftButton);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, cell(1, 9));
    move(cell(1, 9), Qt::NoButton);
    prompts->AnswerInput("Walk");
    QTest::mouseClick(w.findChild<QToolButton*>("cmdSequenceAdd"), Qt::LeftButton);
    QComboBox* sequences = w.Timeline()->SequenceList();
    ASSERT_EQ(sequences->count(), 1);
    // The slot first: a click moves the time, which reloads the rows and the
    // sequence list.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(1, 12));
    move(cell(1, 12), Qt::NoButton);
    sequences->setCurrentIndex(0);
    emit sequences->activated(0);
    QTest::mouseClick(w.findChild<QToolButton*>("cmdSequenceRetrieve"), Qt::LeftButton);
    EXPECT_EQ(keyTimes(w), (std::vector<float>{0, 7, 9, 12, 14}));

    // Deleting 7 to 9 keeps the rest; a selection of every key keeps the first.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(1, 3));
    QTest::mousePress(&grid, Qt::LeftButton, {}, cell(1, 7));
    move(cell(1, 9), Qt::LeftButton);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, cell(1, 9));
    move(cell(1, 9), Qt::NoButton);
    QTest::mouseClick(w.findChild<QToolButton*>("cmdTimelineKeyframeDelete"), Qt::LeftButton);
    EXPECT_EQ(keyTimes(w), (std::vector<float>{0, 12, 14}));

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "keys.ztr", before);
    EXPECT_EQ(keyTimes(again), (std::vector<float>{0, 12, 14}));
    auto rs = again.Scene()->dbsScene()->OpenRecordset(
        "SELECT COUNT(*) AS N FROM FrameAnimationKey WHERE SequenceName = 'Walk'");
    EXPECT_EQ(rs->Collect("N").AsLong(), 4);  // both rows of the keys at 0 and 2
    rs->Close();

    // Reopened, the cube's timeline lists its sequence as soon as it shows.
    auto* animateAgain = again.findChild<QCheckBox*>("chkAnimate");
    ASSERT_NE(animateAgain, nullptr);
    if (again.lngMode != 1) animateAgain->click();
    auto* shownAgain = again.findChild<QAction*>("chkAnimationTimeline");
    ASSERT_NE(shownAgain, nullptr);
    EXPECT_EQ(shownAgain->isChecked(), again.TimelineShown());
    if (again.TimelineShown()) Trigger(shownAgain);
    ClickNode(again, ObjectKeys(again).front());
    Trigger(shownAgain);
    ASSERT_TRUE(again.TimelineShown());
    QComboBox* listed = again.Timeline()->SequenceList();
    ASSERT_EQ(listed->count(), 1);
    EXPECT_EQ(listed->itemText(0), "Walk");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The camera picked, a key given by the item's key-frame button and dragged
// along its timeline row: Edit > Undo puts the keys back as they were, Redo
// moves them again, and the file keeps the moved key.
TEST_F(JourneyTest, CameraKeysDraggedOnTheTimelineComeBackWithUndo) {
    const std::string model = kModels + "X/test_cube_text.x";
    REQUIRE_OUTSIDE(win::FileExists(model), model);
    frmMain& w = Start(model);
    AnimateWithTimeline(w);
    if (HasFatalFailure()) return;
    platformui::FlexGrid& grid = *w.Timeline()->Grid();

    const int32_t code = w.Scene()->colCameras().Item(1)->rmmbMeshBuilder->GetAppData();
    ClickNode(w, scene::NodeKey(code));
    int row = -1;
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.RowData(r) == code) row = r;
    ASSERT_GT(row, 0);
    const auto camera = [](frmMain& window) { return window.Scene()->colCameras().Item(1); };

    auto* slider = w.findChild<QSlider*>("sldFrame");
    ASSERT_NE(slider, nullptr);
    slider->setValue(3);
    ASSERT_TRUE(w.OperationKeyFrameTypeButton(1)->isEnabled());
    QTest::mouseClick(w.OperationKeyFrameTypeButton(1), Qt::LeftButton);
    ASSERT_EQ(camera(w)->KeyType(3), 1);

    const auto cell = [](int r, int slot) { return QPoint(144 + 20 * slot, 17 * r + 8); };
    const auto move = [&](QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, p, grid.mapToGlobal(p), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(&grid, &e);
    };
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(row, 3));
    move(cell(row, 3), Qt::NoButton);
    QTest::mousePress(&grid, Qt::LeftButton, {}, cell(row, 3));
    ASSERT_TRUE(grid.Dragging());
    move(cell(row, 5), Qt::LeftButton);
    move(cell(row, 6), Qt::LeftButton);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, cell(row, 6));
    EXPECT_EQ(camera(w)->KeyType(3), 0);
    EXPECT_EQ(camera(w)->KeyType(6), 1);
    ASSERT_TRUE(w.Action("Edit.Undo")->isEnabled());

    Trigger(w.Action("Edit.Undo"));
    EXPECT_EQ(camera(w)->KeyType(3), 1);
    EXPECT_EQ(camera(w)->KeyType(6), 0);
    ASSERT_TRUE(w.Action("Edit.Redo")->isEnabled());
    Trigger(w.Action("Edit.Redo"));
    EXPECT_EQ(camera(w)->KeyType(3), 0);
    EXPECT_EQ(camera(w)->KeyType(6), 1);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "camera-keys.ztr", before);
    EXPECT_EQ(camera(again)->KeyType(3), 0);
    EXPECT_EQ(camera(again)->KeyType(6), 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The animation bar as a user meets it: shown from the View menu, Animate
// ticked, the slider moved and a time typed, Play and Ghost run, then the
// animation recorded to an AVI file and a snapshot saved, each through its
// options dialog; the options chosen come back after a restart.
TEST_F(JourneyTest, AnimationBarPlaysRecordsAndSnapshots) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    Trigger(w.Action("View.AnimationToolbar"));
    EXPECT_TRUE(w.Band("Animation")->isVisible());
    ASSERT_NE(w.FrameSlider(), nullptr);
    EXPECT_FALSE(w.FrameSlider()->isEnabled());
    w.AnimateCheckBox()->click();
    Settle();
    ASSERT_TRUE(w.FrameSlider()->isEnabled());
    w.FrameSlider()->setValue(25);
    EXPECT_EQ(w.AnimationTimeBox()->text(), "2.50");
    w.AnimationTimeBox()->setText("2.25");
    emit w.AnimationTimeBox()->editingFinished();
    EXPECT_EQ(w.FrameSlider()->value(), 22);

    // Play on a clock that runs a second a pass, then Ghost.
    uint32_t now = 0;
    w.Interactive().LoopClock = [&] { return now += 500; };
    Trigger(w.findChild<QAction*>("cmdPlay"));
    EXPECT_EQ(w.FrameSlider()->value(), 0);  // the range ran out
    EXPECT_TRUE(w.findChild<QAction*>("cmdPlay")->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>("cmdStop")->isEnabled());
    w.SetSliderTime(50);
    // Ghost play leaves the cube in its own colours.
    auto faceColours = [&] {
        std::vector<int32_t> colours;
        auto mesh = w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder;
        for (int32_t i = 0; i < mesh->GetFaceCount(); ++i) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(i, face);
            colours.push_back(face->GetColor());
        }
        return colours;
    };
    const std::vector<int32_t> ownColours = faceColours();
    Trigger(w.findChild<QAction*>("cmdPlayGhost"));
    EXPECT_EQ(w.FrameSlider()->value(), 50);
    EXPECT_FALSE(ownColours.empty());
    EXPECT_EQ(faceColours(), ownColours);
    w.Interactive().LoopClock = {};

    // The options dialogs: a custom size for the recording, 160 x 120 for
    // the snapshot.
    int optionDialogs = 0;
    win::SetModalRunner([&](QDialog& d) {
        ++optionDialogs;
        auto* size = d.findChild<QComboBox*>();
        auto boxes = d.findChildren<QLineEdit*>();
        auto radios = d.findChildren<QRadioButton*>();
        if (d.windowTitle() == "Recording Options") {
            radios.at(1)->click();  // Custom
            boxes.at(0)->setText("80");
            boxes.at(1)->setText("60");
            // A filter layer from the filters that come with the program.
            for (auto* chooser : d.findChildren<QComboBox*>()) {
                if (chooser->itemText(0) != "Select Filter...") continue;
                const int invert = chooser->findText(" Invert");
                EXPECT_GT(invert, 0);
                chooser->setCurrentIndex(invert);
                emit chooser->activated(invert);
            }
            auto* layers = d.findChild<QListWidget*>();
            EXPECT_EQ(layers->count(), 1);
            if (layers->count() == 1) {
                EXPECT_EQ(layers->item(0)->text(), "Invert");
            }
        } else {
            size->setCurrentIndex(0);
        }
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
        return d.result();
    });
    const std::string avi = dir.file("walk.avi"), bmp = dir.file("still.bmp");
    prompts->AnswerSave(avi).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("cmdRecord"));
    EXPECT_EQ(prompts->Shown().back().text, "Animation Recording Complete.");
    ASSERT_TRUE(win::FileExists(avi));
    if (com::testing::HaveToolForCheck("ffprobe")) {
        const auto probe = com::testing::RunProgram(
            com::testing::Words("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=width,height,nb_read_frames -of csv=p=0 {}",
                                {avi}));
        EXPECT_EQ(probe.out, "80,60,151\n") << probe.err;
    }
    // The stored layer inverts the recorded frames and the snapshot.
    const QRgb background = w.CreateRecordPreview().pixel(0, 0);
    const QRgb inverted =
        qRgb(255 - qRed(background), 255 - qGreen(background), 255 - qBlue(background));
    if (com::testing::HaveToolForCheck("ffmpeg")) {
        const std::string first = dir.file("first.png");
        ASSERT_EQ(com::testing::RunProgram(
                      com::testing::Words("ffmpeg -v error -y -i {} -frames:v 1 {}", {avi, first}))
                      .status,
                  0);
        EXPECT_EQ(QImage(QString::fromStdString(first)).pixel(0, 0), inverted);
    }
    prompts->AnswerSave(bmp).AnswerMsgBox(win::vbOK);
    Trigger(w.Button("tbMiscellaneous", "Snapshot"));
    EXPECT_EQ(prompts->Shown().back().text, "Snapshot Recording Complete.");
    EXPECT_EQ(QImage(QString::fromStdString(bmp)).size(), QSize(160, 120));
    EXPECT_EQ(QImage(QString::fromStdString(bmp)).pixel(0, 0), inverted);
    EXPECT_EQ(optionDialogs, 2);

    // A new start shows the recording options as they were chosen.
    prompts->AnswerMsgBox(win::vbNo);
    Close();
    frmMain& again = Start("");
    std::string width;
    int layers = 0;
    win::SetModalRunner([&](QDialog& d) {
        width = d.findChildren<QLineEdit*>().at(0)->text().toStdString();
        layers = d.findChild<QListWidget*>()->count();
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == "Cancel") b->click();
        return d.result();
    });
    again.Commands().Run("Animation.Record");
    EXPECT_EQ(width, "80");
    EXPECT_EQ(layers, 1);
    EXPECT_TRUE(again.Record().blnRecordCancel);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The devices the edit views may be configured with; the recording draws
// on the hardware device whatever the views use.
class RecordingOnADevice : public JourneyTest, public ::testing::WithParamInterface<const char*> {};

// A recorded frame is the picture the main view draws through the
// animation camera at the same time, without the view's own grid and axes:
// a translucent red cube drawn as the view draws it, and nothing else in any
// corner.
TEST_P(RecordingOnADevice, AFrameIsThePictureOfTheViewAtItsTime) {
    REQUIRE_TOOL("ffmpeg");
    const std::string device = GetParam();
    if (device == "IID_IDirect3DTnLHalDevice")
        REQUIRE_OUTSIDE(rm::Engine::ProbeGlDevice().state == rm::GlDeviceProbe::State::Ready,
                        "an OpenGL context");
    program::SaveAppSetting("Direct3DDeviceGUID", device);
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string cubeKey = ObjectKeys(w).front();
    emit w.PanelTabs()->tabBarClicked(1);
    Settle();
    w.MaterialPanel()->cboColor->setCurrentText("Red");
    w.MaterialPanel()->txtTransparency->setText("50");
    Settle();
    ClickNode(w, cubeKey);
    QToolButton* material = PaletteButton(w, "MaterialTwo");
    ASSERT_NE(material, nullptr);
    material->click();
    Settle();

    // The first perspective view looks through the animation camera.
    int seen = -1;
    for (int v = 0; v < int(w.plexeView.size()) && seen < 0; ++v)
        if (w.ViewMulti()->ViewWidget(v).isVisible() &&
            w.plexeView[size_t(v)]->ProjectionType() == 0)
            seen = v;
    ASSERT_GE(seen, 0);
    ZintraEditport::Editport& view = *w.plexeView[size_t(seen)];
    view.SetUseAnimationCamera(true);
    w.ReleaseSelection(true, true);
    // What the recording leaves out of the views: grid, axes, navigation.
    view.SetGridEnable(false);
    view.SetAxisEnable(false);
    view.SetNavControlAdvance(false);
    view.SetNavControlGlide(false);
    view.SetNavControlPrimary(false);
    w.ViewMulti()->UpdateCameraPositions(-1, true);
    Settle();
    const QImage shown = view.HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    // Even sizes, as the video frames take them.
    const QSize size(shown.width() / 2 * 2 - 2, shown.height() / 2 * 2 - 2);

    Trigger(w.Action("View.AnimationToolbar"));
    w.AnimateCheckBox()->click();
    Settle();
    win::SetModalRunner([&](QDialog& d) {
        auto boxes = d.findChildren<QLineEdit*>();
        d.findChildren<QRadioButton*>().at(1)->click();  // Custom
        boxes.at(0)->setText(QString::number(size.width()));
        boxes.at(1)->setText(QString::number(size.height()));
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
        return d.result();
    });
    const std::string avi = dir.file("look.avi"), first = dir.file("first.png");
    prompts->AnswerSave(avi).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("cmdRecord"));
    ASSERT_EQ(com::testing::RunProgram(
                  com::testing::Words("ffmpeg -v error -y -i {} -frames:v 1 {}", {avi, first}))
                  .status,
              0);
    const QImage frame =
        QImage(QString::fromStdString(first)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), size);

    // The two sizes differ by a pixel each side: the frame lies centred in
    // the view's picture, the edges of the cube may fall a pixel apart.
    auto differs = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b));
    };
    int far = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            far += differs(frame.pixel(x, y), shown.pixel(x + 1, y + 1)) > 24;
    EXPECT_LT(far, size.width() * size.height() / 100) << "pixels unlike the view's";
    const QRgb background = shown.pixel(shown.width() / 2, 2);
    for (int y = 0; y < 16; ++y)
        for (int x = size.width() - 16; x < size.width(); ++x)
            ASSERT_LE(differs(frame.pixel(x, y), background), 6) << x << "," << y;
    prompts->AnswerMsgBox(win::vbNo);
}

INSTANTIATE_TEST_SUITE_P(Devices, RecordingOnADevice,
                         ::testing::Values("IID_IDirect3DHALDevice", "IID_IDirect3DTnLHalDevice"));

}  // namespace journey
