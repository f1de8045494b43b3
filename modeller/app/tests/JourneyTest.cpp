// The modeller as a user meets it: started through the program's own entry
// with a DirectX model on the command line, driven through its tree, palette
// and menus, saved, closed and started again on the saved scene. The tool
// plug-ins come from the program folder the build lays out.
#include <Zintra6/AutomationHost.h>
#include <Zintra6/ZintraGroup.h>
#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <animation/RaytraceScene.h>
#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <components/frmComponent.h>
#include <dao/Dao.h>
#include <document/modDataBase.h>
#include <editviews/frmHierarchy.h>
#include <editviews/frmViewMulti.h>
#include <formats/RaytraceView.h>
#include <formats/RegisterExporters.h>
#include <formats/RegisterImporters.h>
#include <formats/frmMaterialExtended.h>
#include <material_editor/frmMaterial.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>
#include <operations/frmOperations.h>
#include <options/frmOptions.h>
#include <options/frmProperties.h>
#include <platformui/CoolBar.h>
#include <platformui/FlexGrid.h>
#include <platformui/RangeSlider.h>
#include <program/ApplicationSettings.h>
#include <program/FormatRegistry.h>
#include <program/ProgramState.h>
#include <program/SettingValues.h>
#include <properties/frmObjectProperties.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modScripting.h>
#include <script/ScriptControl.h>
#include <scripting/ScriptMenus.h>
#include <scripting/frmScript.h>
#include <shell/PanelLayout.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <surface/frmSurface.h>
#include <sweep/RegisterSweepBuilder.h>
#include <sweep/frmSweep.h>
#include <terrain/frmHeightMap.h>
#include <text/RegisterTextBuilder.h>
#include <text/frmText.h>
#include <timeline/TimelineBand.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/Shell.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <rm/Math.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Debian's free test models (assimp-testmodels).
const std::string kModels = "/usr/share/assimp/models/";

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
        win::SetSettingsRoot(dir.file("config"));
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetAppTitle("Zintra");
        prompts = std::make_shared<win::ScriptedPromptService>();
        prompts->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "unexpected: " << p; });
        previous = win::SetPromptService(prompts);
        // An error that reaches a window's handler is what the user would see
        // as a message (or the end of the program): here it fails the test.
        util::SetApplicationErrorHandler(
            [](const com::Error& e, const std::string& where, bool fatal, bool) {
                ADD_FAILURE() << where << ": #" << e.Number() << " " << e.Description()
                              << (fatal ? " (fatal)" : "");
                return int32_t(util::ZGXExitSub);
            });
        // The first start's checks are their own tests: no validation, no tip.
        modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
        // Modal dialogs are confirmed as a user does: with their OK button.
        win::SetModalRunner([this](QDialog& d) {
            ++dialogs;
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->text().remove('&') == "OK") {
                    b->click();
                    return d.result();
                }
            ADD_FAILURE() << "no OK button on " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        Close();
        win::SetModalRunner({});
        modMain::SetStartupHooks({});
        util::SetApplicationErrorHandler({});
        win::SetPromptService(previous);
        win::SetSettingsRoot({});
        win::SetProgramFolder({});
    }

    // The program's start as its main runs it, with the command line given.
    frmMain& Start(const std::string& commandLine) {
        modMain::strCommandLineFile.clear();
        modMain::blnViewsReady = modMain::blnMainWindowReady = false;
        program::ApplicationSettings() = {};
        EXPECT_TRUE(modMain::Main(commandLine));
        frmMain* w = modMain::MainWindow();
        if (!w) throw std::runtime_error("no main window");
        QApplication::processEvents();
        return *w;
    }
    void Close() {
        if (frmMain* w = modMain::MainWindow()) {
            w->close();
            delete w;
        }
        modMain::ReleaseInstanceLock();
    }

    static frmHierarchy& Panel(frmMain& w) { return *qobject_cast<frmHierarchy*>(w.frmHierarchy); }
    static std::string KeyOf(const QTreeWidgetItem* item) {
        return item->data(0, Qt::UserRole).toString().toStdString();
    }
    static std::vector<QTreeWidgetItem*> Items(QTreeWidget* tree) {
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
        return items;
    }
    static QTreeWidgetItem* ItemOf(QTreeWidget* tree, const std::string& key) {
        for (QTreeWidgetItem* item : Items(tree))
            if (KeyOf(item) == key) return item;
        return nullptr;
    }
    // The objects' nodes, as the tree shows them.
    static std::vector<std::string> ObjectKeys(frmMain& w) {
        std::vector<std::string> keys;
        for (QTreeWidgetItem* item : Items(Panel(w).treHierarchy()))
            if (KeyOf(item).size() > 3 && KeyOf(item).substr(KeyOf(item).size() - 2) == "11")
                keys.push_back(KeyOf(item));
        return keys;
    }
    // A press on the node where the user sees it.
    void ClickNode(frmMain& w, const std::string& key) {
        QTreeWidget* tree = Panel(w).treHierarchy();
        QTreeWidgetItem* item = ItemOf(tree, key);
        ASSERT_NE(item, nullptr) << key;
        tree->scrollToItem(item);
        const QRect at = tree->visualItemRect(item);
        ASSERT_TRUE(at.isValid()) << key;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
        QApplication::processEvents();
    }
    // Animation mode, with the animation bar and the timeline shown.
    void AnimateWithTimeline(frmMain& w) {
        auto* animate = w.findChild<QCheckBox*>("chkAnimate");
        ASSERT_NE(animate, nullptr);
        animate->click();
        ASSERT_EQ(w.lngMode, 1);
        if (!w.mnuViewAnimationToolbar->isChecked()) Trigger(w.mnuViewAnimationToolbar);
        auto* shown = w.findChild<QAction*>("chkAnimationTimeline");
        ASSERT_NE(shown, nullptr);
        Trigger(shown);
        ASSERT_TRUE(w.chkAnimationTimeline);
    }
    // The first shown view with something under its middle (the grid), and
    // that middle in twips; -1 when none.
    static int DropTarget(frmMain& w, float& midX, float& midY) {
        for (int v = 0; v < int(w.plexeView.size()); ++v) {
            auto& view = w.ViewMulti()->ViewWidget(v);
            if (!view.isVisible()) continue;
            midX = view.width() / 2 * 15.0f, midY = view.height() / 2 * 15.0f;
            ZintraEditport::GroupRef group;
            ZintraEditport::ObjectRef mesh;
            int32_t face = 0;
            float x = 0, y = 0, z = 0;
            w.plexeView[v]->Pick(midX, midY, group, mesh, face, x, y, z);
            if (group) return v;
        }
        return -1;
    }
    // The palette button of a plug-in, by the operation's name.
    static QToolButton* PaletteButton(frmMain& w, const std::string& name) {
        for (QToolButton* b : w.OperationsPanel()->cmdOperation) {
            const std::string tag = b->property("Tag").toString().toStdString();
            if (tag.size() > 1 && tag.substr(1) == name) return b;
        }
        return nullptr;
    }
    // The properties dialog, when it runs, gets the user's input.
    void AnswerPropertiesDialog(std::function<void(frmObjectProperties*)> user) {
        win::SetModalRunner([this, user](QDialog& d) {
            ++dialogs;
            auto* dialog = qobject_cast<frmObjectProperties*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "not the properties dialog";
                return int(QDialog::Rejected);
            }
            user(dialog);
            return d.result();
        });
    }
    // P&roperties from the first edit view's context menu.
    static void PropertiesFromTheMenu(frmMain& w) {
        ZintraEditport::Editport& view = w.ViewMulti()->plexeView(0);
        view.SetPopupHook(
            [](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
                for (QAction* action : menu->findChildren<QAction*>())
                    if (action->text() == "P&roperties" && action->isEnabled()) {
                        action->trigger();
                        return;
                    }
                ADD_FAILURE() << "no P&roperties in the menu";
            });
        view.ShowPopUpMenu(true);
        QApplication::processEvents();
    }
    static void Trigger(QAction* action) {
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        QApplication::processEvents();
    }

    // The tree holds a node for every object of the scene and none for an
    // item that is gone; with the selection cleared it highlights nothing.
    static void ExpectTreeTrue(frmMain& w, const std::string& step, bool cleared = false) {
        SCOPED_TRACE(step);
        scene::clsSceneDataBase& scene = *w.Scene();
        QTreeWidget* tree = Panel(w).treHierarchy();
        for (QTreeWidgetItem* item : Items(tree)) {
            const std::string key = KeyOf(item);
            const std::string code = key.substr(1);
            const int32_t kind = std::stoi(code) % 100;
            if (kind == 10) {
                EXPECT_TRUE(scene.colFrames().Contains(code)) << key;
            } else if (kind == 11) {
                EXPECT_TRUE(scene.colMeshBuilders().Contains(code)) << key;
            }
        }
        for (const auto& [key, item] : scene.colMeshBuilders())
            EXPECT_NE(ItemOf(tree, "N" + key), nullptr) << key;
        if (cleared) {
            EXPECT_FALSE(w.ActiveMeshBuilder());
            EXPECT_TRUE(tree->selectedItems().isEmpty());
        }
    }

    // What the user can check of a scene: the tree's paths (in no order: a
    // load adds lights after groups), each object's layers and geometry.
    struct Picture {
        std::multiset<std::string> tree;
        std::map<std::string, std::vector<std::string>> layers;
        std::map<std::string, std::vector<float>> geometry;  // points, faces, box
    };
    static Picture Look(frmMain& w) {
        Picture p;
        std::function<void(QTreeWidgetItem*, const std::string&)> walk =
            [&](QTreeWidgetItem* item, const std::string& above) {
                const std::string path = above + "/" + item->text(0).toStdString();
                p.tree.insert(path);
                for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), path);
            };
        QTreeWidget* tree = Panel(w).treHierarchy();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), "");
        scene::clsSceneDataBase& scene = *w.Scene();
        auto rs = scene.dbsScene()->OpenRecordset(
            "SELECT Mesh.Name, State.Source FROM State JOIN Mesh ON Mesh.ID = State.MeshID "
            "WHERE State.Mode = 0 ORDER BY Mesh.ID, State.OrderID");
        for (; !rs->Eof(); rs->MoveNext())
            p.layers[rs->Fields(0)->GetValue().AsText()].push_back(
                rs->Fields(1)->GetValue().AsText());
        rs->Close();
        for (const auto& [key, item] : scene.colMeshBuilders()) {
            auto mesh = item->rmmbMeshBuilder;
            ZintraSG::ZGXBox box{};
            mesh->GetBox(box);
            p.geometry[Panel(w).Tree().Item("N" + key).text + " " + key] = {
                float(mesh->GetPointCount()),
                float(mesh->GetFaceCount()),
                box.Min.x,
                box.Min.Y,
                box.Min.Z,
                box.Max.x,
                box.Max.Y,
                box.Max.Z};
        }
        return p;
    }

    // File > Save as `name`, the program closed and started on the saved
    // scene; `before` is the scene as it was saved.
    frmMain& SaveCloseAndReopen(frmMain& w, const std::string& name, Picture& before) {
        const std::string saved = dir.file(name);
        prompts->AnswerSave(saved);
        Trigger(w.mnuFileSave);
        EXPECT_TRUE(win::FileExists(saved)) << saved;
        before = Look(w);
        Close();
        return Start(saved);
    }

    com::testing::TempDir dir{"zintra-journey"};
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    int dialogs = 0;
};

TEST_F(JourneyTest, ModelFromTheCommandLineThroughToolsUndoClipboardSaveAndReopen) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    EXPECT_EQ(w.strSceneFileName(), "");  // the model's file is never saved over
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string cube = ObjectKeys(w).front();
    EXPECT_EQ(Panel(w).Tree().Item(cube).text, "Cube");
    const int32_t points =
        w.Scene()->colMeshBuilders().Item(cube.substr(1))->rmmbMeshBuilder->GetPointCount();
    ExpectTreeTrue(w, "loaded");

    // Select the object in the tree; smooth and bend it from the palette.
    ClickNode(w, cube);
    ASSERT_TRUE(w.ActiveMeshBuilder());
    for (const char* name : {"SmoothDivideSix", "Bend"}) {
        QToolButton* button = PaletteButton(w, name);
        ASSERT_NE(button, nullptr) << name << " is not in the palette";
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
        QApplication::processEvents();
        ExpectTreeTrue(w, name);
    }
    EXPECT_EQ(dialogs, 1);  // Bend's deform window, confirmed
    auto smoothed = [&] {
        const auto& items = w.Scene()->colMeshBuilders();
        return items.Count() == 1 ? items.Item(1)->rmmbMeshBuilder->GetPointCount() : -1;
    };
    EXPECT_GT(smoothed(), points);

    Trigger(w.mnuEditUndo);
    ExpectTreeTrue(w, "undo", true);
    Trigger(w.mnuEditRedo);
    ExpectTreeTrue(w, "redo", true);
    EXPECT_GT(smoothed(), points);

    // Every node answers a click: none stands for an item that is gone.
    std::vector<std::string> keys;
    for (QTreeWidgetItem* item : Items(Panel(w).treHierarchy())) keys.push_back(KeyOf(item));
    for (const std::string& key : keys) {
        ClickNode(w, key);
        ExpectTreeTrue(w, "click " + key);
    }

    // Copy and paste: the copy shows in the tree at once.
    ClickNode(w, ObjectKeys(w).front());
    Trigger(w.mnuEditCopy);
    Trigger(w.mnuEditPaste);
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    ExpectTreeTrue(w, "paste");

    // Delete the copy and take the delete back.
    ClickNode(w, ObjectKeys(w).back());
    Trigger(w.mnuEditDelete);
    EXPECT_EQ(ObjectKeys(w).size(), 1u);
    ExpectTreeTrue(w, "delete");
    Trigger(w.mnuEditUndo);
    EXPECT_EQ(ObjectKeys(w).size(), 2u);
    ExpectTreeTrue(w, "undo of delete");

    const std::string saved = dir.file("journey.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    ASSERT_TRUE(win::FileExists(saved));
    const Picture before = Look(w);
    EXPECT_FALSE(before.layers.empty());

    Close();
    frmMain& again = Start(saved);
    ExpectTreeTrue(again, "reopened");
    const Picture after = Look(again);
    EXPECT_EQ(after.tree, before.tree);
    EXPECT_EQ(after.layers, before.layers);
    ASSERT_EQ(after.geometry.size(), before.geometry.size());
    for (const auto& [name, values] : before.geometry) {
        ASSERT_EQ(after.geometry.count(name), 1u) << name;
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(after.geometry.at(name)[i], values[i], 1e-4) << name << " value " << i;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Subtraction of one cube from a copy moved off it, as the user presses
// Subtraction and an edit view requests it: the target changes, the layer
// is recorded, Undo takes it back, and the saved scene applies it again
// when it is opened.
TEST_F(JourneyTest, SubtractionChangesTheTargetUndoesAndComesBackFromTheFile) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ClickNode(w, ObjectKeys(w).front());
    Trigger(w.mnuEditCopy);
    Trigger(w.mnuEditPaste);
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    auto& meshes = w.Scene()->colMeshBuilders();
    auto target = meshes.Item(1)->rmmbMeshBuilder, tool = meshes.Item(2)->rmmbMeshBuilder;
    auto frameOf = [&](int32_t item) {
        return w.Scene()
            ->colFrames()
            .Item(scene::FrameKey(meshes.Item(item)->lngFrameID))
            ->rmfFrame;
    };
    auto targetFrame = frameOf(1), toolFrame = frameOf(2);
    ZintraSG::ZGXVector at{};
    toolFrame->GetPosition(nullptr, at);
    toolFrame->SetPosition(nullptr, at.x + 1, at.Y + 1, at.Z + 1);  // half the cube's size
    const int32_t faces = target->GetFaceCount();
    ASSERT_GT(w.optBoolean.size(), 2u);
    w.optBoolean[2]->trigger();
    QApplication::processEvents();
    int32_t operation = 2;
    emit w.ViewMulti()->plexeView(0).evtreqBooleanOperation(targetFrame, target, toolFrame, tool,
                                                            operation);
    QApplication::processEvents();
    EXPECT_TRUE(prompts->Unexpected().empty());
    EXPECT_NE(target->GetFaceCount(), faces);
    bool recorded = false;
    for (const auto& [name, sources] : Look(w).layers)
        recorded = recorded || std::count(sources.begin(), sources.end(), "SysSubtraction") > 0;
    EXPECT_TRUE(recorded);

    const std::string saved = dir.file("subtraction.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    const Picture before = Look(w);
    Trigger(w.mnuEditUndo);
    EXPECT_EQ(target->GetFaceCount(), faces);

    prompts->AnswerMsgBox(win::vbNo);  // the undone change is not saved
    Close();
    frmMain& again = Start(saved);
    const Picture after = Look(again);
    EXPECT_EQ(after.layers, before.layers);
    EXPECT_EQ(after.geometry, before.geometry);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Two Bends on one object, as a user does them: the first confirmed as it
// opens, the second after dragging the top handle of its front deform view
// to the right. The handle follows the pointer, and the object keeps a box
// of its own size: a handle thrown to the grid's edge would turn the top of
// the cube onto its bottom.
TEST_F(JourneyTest, ASecondBendsHandleFollowsADragAndTheBoxStaysTrue) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string cube = ObjectKeys(w).front();
    auto dimensions = [&] {
        ClickNode(w, cube);
        return w.findChild<QLabel*>("lblMisc")->text().toStdString();
    };
    ASSERT_EQ(dimensions(), " Dimensions: 2.000 x 2.000 x 2.000");
    int bends = 0;
    float dragged = 0;
    win::SetModalRunner([&](QDialog& d) {
        if (++bends == 2) {
            d.show();
            QTest::qWait(50);
            // The front deform view is the top right one.
            ZintraEditport::EditportWidget* front = nullptr;
            for (auto* view : d.findChildren<ZintraEditport::EditportWidget*>())
                if (!front || view->y() < front->y() ||
                    (view->y() == front->y() && view->x() > front->x()))
                    front = view;
            ZintraEditport::Editport& e = front->Core();
            QWidget* surface = &front->ViewportView();
            // Where the top control point's handle shows (its frame's data 410).
            QPoint at(-1, -1);
            for (int y = 0; y < surface->height() && at.x() < 0; y += 2)
                for (int x = 0; x < surface->width() && at.x() < 0; x += 2) {
                    ZintraEditport::GroupRef frame;
                    ZintraEditport::ObjectRef mesh;
                    int32_t face = 0;
                    float px = 0, py = 0, pz = 0;
                    e.Pick(x * 15.0f, y * 15.0f, frame, mesh, face, px, py, pz);
                    if (frame && frame->GetAppData() == 410) at = QPoint(x, y);
                }
            if (at.x() < 0) {
                ADD_FAILURE() << "no handle of the top control point in the front view";
            } else {
                // The view takes one move per 33 ms.
                auto moveTo = [&](QPoint to, Qt::MouseButtons held) {
                    QTest::qWait(40);
                    QMouseEvent move(QEvent::MouseMove, QPointF(to),
                                     surface->mapToGlobal(QPointF(to)), Qt::NoButton, held, {});
                    QApplication::sendEvent(surface, &move);
                };
                moveTo(at, Qt::NoButton);
                QTest::qWait(40);
                QTest::mousePress(surface, Qt::LeftButton, {}, at);
                for (int dx = 5; dx <= 40; dx += 5) moveTo(at + QPoint(dx, 0), Qt::LeftButton);
                ZintraSG::ZGXVector p{};
                if (auto frame = e.ActiveFrame()) frame->GetPosition(frame->GetParent(), p);
                dragged = p.x;
                QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(40, 0));
            }
        }
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
        return d.result();
    });
    for (int i = 0; i < 2; ++i) {
        ClickNode(w, cube);
        PaletteButton(w, "Bend")->click();
        QApplication::processEvents();
    }
    ASSERT_EQ(bends, 2);
    EXPECT_GT(dragged, 0.f);
    EXPECT_LT(dragged, 1.f);
    // A slight bend of the top: the cube keeps about its size on every axis.
    float size[3] = {};
    ASSERT_EQ(std::sscanf(dimensions().c_str(), " Dimensions: %f x %f x %f", &size[0], &size[1],
                          &size[2]),
              3);
    for (float s : size) EXPECT_NEAR(s, 2.f, 0.2f);
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// DirectX files named on the command line: the readable ones open as a new
// scene holding their objects, the others say why and open an empty one.
TEST_F(JourneyTest, DirectXFilesOnTheCommandLine) {
    struct Case {
        std::string file;
        size_t objects;
        std::string message;  // empty: none
    };
    const Case cases[] = {
        {kModels + "X/test_cube_text.x", 1, ""},
        {kModels + "X/test_cube_binary.x", 1, ""},
        {kModels + "X/test.x", 1, ""},
        {kModels + "invalid/empty.x", 0, "File Format Invalid. Opening a New Zintra Document."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.message.empty()) prompts->AnswerMsgBox(win::vbOK);
        const size_t shown = prompts->Shown().size();
        frmMain& w = Start(c.file);
        EXPECT_EQ(ObjectKeys(w).size(), c.objects);
        EXPECT_EQ(w.Scene()->colMeshBuilders().Count(), int32_t(c.objects));
        ExpectTreeTrue(w, c.file);
        if (c.message.empty()) {
            EXPECT_EQ(prompts->Shown().size(), shown);
        } else {
            ASSERT_EQ(prompts->Shown().size(), shown + 1);
            EXPECT_EQ(prompts->Shown().back().text, c.message);
        }
        // A model with objects is a changed scene: closing it asks to save.
        if (c.objects) prompts->AnswerMsgBox(win::vbNo);
        Close();
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The component panel in the started program: a cube dragged from the
// palette arrives in the scene, "Add to Object Library" makes a library item
// of it, the item dragged from the library arrives too, and the scene and the
// library keep both across a save and a new start.
TEST_F(JourneyTest, ComponentPanelDragsAndTheObjectLibrary) {
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Library().IsOpen());  // the one the program ships

    // A new name typed in the Open dialog makes the user's own library.
    const std::string library = dir.file("Mine.zlo");
    prompts->AnswerOpen(library);
    panel->cmdObjectLibraryFunctions->click();
    EXPECT_EQ(panel->Library().strObjectLibraryFile(), library);
    EXPECT_EQ(panel->cboObjectLibrary->currentText(), "Mine");
    EXPECT_EQ(panel->lngObjectLibraryCount, 0);

    // The Components tab opens every section.
    emit w.tabForm->tabBarClicked(2);
    QApplication::processEvents();
    for (int32_t code = 2; code <= 6; ++code) EXPECT_EQ(w.PanelSection(code), 1) << code;
    EXPECT_TRUE(panel->isVisible());
    QLabel* cube = nullptr;
    for (QLabel* image : panel->images)
        if (image->property("Tag").toString() == "100cube.x") cube = image;
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(cube->isVisible());

    // Dropped where a view shows something under the pointer (the grid).
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0) << "no view shows anything in its middle";
    const size_t shown = prompts->Shown().size();
    w.ViewMulti()->DragDrop(target, cube, midX, midY);
    QApplication::processEvents();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string dropped = ObjectKeys(w).front();
    EXPECT_EQ(Panel(w).Tree().Item(dropped).text, "Cube");
    EXPECT_GT(w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder->GetFaceCount(), 0);
    ExpectTreeTrue(w, "cube dropped");

    // The view's menu adds the selected cube to the library.
    ClickNode(w, dropped);
    ASSERT_TRUE(w.ActiveMeshBuilder());
    w.plexeView[target]->MenuCommand("mnuAddToObjectLibrary");
    QApplication::processEvents();
    EXPECT_EQ(panel->lngObjectLibraryCount, 1);

    // The pointer rests on the item's preview, presses and moves on with the
    // button held: the drag starts, carrying the item's record ID. The view
    // takes one move per 33 ms.
    auto* preview = panel->plexeObjectLibrary;
    QWidget* surface = &preview->ViewportView();
    const QPoint cell(surface->width() / 6, surface->height() / (2 * panel->lngObjectLibraryRows));
    auto moveTo = [&](QPoint at, Qt::MouseButtons held) {
        QTest::qWait(40);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), surface->mapToGlobal(QPointF(at)),
                         Qt::NoButton, held, {});
        QApplication::sendEvent(surface, &move);
    };
    moveTo(cell, Qt::NoButton);
    QTest::qWait(40);
    QTest::mousePress(surface, Qt::LeftButton, {}, cell);
    moveTo(cell + QPoint(20, 20), Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, cell + QPoint(20, 20));
    const std::string tag = preview->property("Tag").toString().toStdString();
    ASSERT_EQ(tag.substr(0, 3), "111");
    w.ViewMulti()->DragDrop(target, preview, midX / 2, midY);
    QApplication::processEvents();
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    ExpectTreeTrue(w, "library item dropped");
    EXPECT_EQ(prompts->Shown().size(), shown);

    const std::string saved = dir.file("components.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    const Picture before = Look(w);
    Close();

    frmMain& again = Start(saved);
    EXPECT_EQ(Look(again).tree, before.tree);
    EXPECT_EQ(Look(again).geometry.size(), 2u);
    EXPECT_EQ(again.ComponentPanel()->Library().strObjectLibraryFile(), library);
    EXPECT_EQ(again.ComponentPanel()->lngObjectLibraryCount, 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A bone dropped beside a dropped cylinder: Open > Source on the bone opens
// the bone range dialog, whose OK binds the cylinder as its skin; turning the
// bone bends the skin, and the bent skin and the binding come back from the
// saved file.
TEST_F(JourneyTest, AttachSkinOnABoneAndTurningItBendsTheSkin) {
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(2);
    QApplication::processEvents();
    auto image = [&](const char* tag) -> QLabel* {
        for (QLabel* i : panel->images)
            if (i->property("Tag").toString() == tag) return i;
        return nullptr;
    };
    QLabel* cylinder = image("100cylinder.x");
    QLabel* bone = image("1051|1|0|0|1|");
    ASSERT_TRUE(cylinder && bone);
    int target = -1;
    float midX = 0, midY = 0;
    for (int v = 0; v < int(w.plexeView.size()) && target < 0; ++v) {
        auto& view = w.ViewMulti()->ViewWidget(v);
        if (!view.isVisible()) continue;
        midX = view.width() / 2 * 15.0f, midY = view.height() / 2 * 15.0f;
        ZintraEditport::GroupRef group;
        ZintraEditport::ObjectRef mesh;
        int32_t face = 0;
        float x = 0, y = 0, z = 0;
        w.plexeView[v]->Pick(midX, midY, group, mesh, face, x, y, z);
        if (group) target = v;
    }
    ASSERT_GE(target, 0);
    w.ViewMulti()->DragDrop(target, cylinder, midX, midY);
    QApplication::processEvents();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string skinKey = ObjectKeys(w).front();
    w.ViewMulti()->DragDrop(target, bone, midX, midY);
    QApplication::processEvents();
    scene::clsSceneDataBase& scene = *w.Scene();
    ASSERT_EQ(scene.colSkeletal().Count(), 1);
    auto record = scene.colSkeletal().Item(1);
    const std::string boneKey = "N" + std::to_string(record->rmmbMeshBuilder->GetAppData());
    auto skin = scene.colMeshBuilders().Item(skinKey.substr(1))->rmmbMeshBuilder;
    auto points = [](ZintraSG::ZintraObject2& mesh) {
        std::vector<ZintraSG::ZGXVector> p;
        int32_t n = mesh.GetPointCount();
        mesh.GetPoints(0, n, p);
        return p;
    };
    const auto straight = points(*skin);

    // The dialog: the widest ranges and extent, then OK.
    std::string caption;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        caption = d.windowTitle().toStdString();
        for (const char* name : {"sldOriginEffectRange", "sldEndEffectRange", "sldEffectExtent"})
            if (auto* s = d.findChild<QSlider*>(name)) s->setValue(s->maximum());
        if (auto* ok = d.findChild<QPushButton*>("cmdOK")) ok->click();
        return d.result();
    });
    ClickNode(w, boneKey);
    ASSERT_EQ(w.ActiveMeshBuilder(), record->rmmbMeshBuilder);
    w.plexeView[target]->MenuCommand("mnuOpenSource");
    QApplication::processEvents();
    EXPECT_EQ(caption, "Skeletal Bone Range");
    EXPECT_EQ(record->lngMeshID, std::stoi(skinKey.substr(1)) / 100);
    EXPECT_FLOAT_EQ(record->sngOriginRange, 2.0f);
    EXPECT_GT(record->AffectedVertexCount(), 0);
    EXPECT_EQ(scene.colMeshBuilders().Item(skinKey.substr(1))->udtSubType(), 1);

    // Turned a quarter about x and let go, as a rotating drag ends.
    ClickNode(w, boneKey);
    auto group = w.ActiveFrame();
    ASSERT_TRUE(group);
    group->SetOrientation(group->GetParent(), 0, -1, 0, 0, 0, 1);
    float rx = 90, ry = 0, rz = 0;
    emit w.ViewMulti()->plexeView(target).evtActiveFrameRotating(rx, ry, rz);
    emit w.ViewMulti()->plexeView(target).evtActiveFrameMoved();
    QApplication::processEvents();
    const auto bent = points(*skin);
    ASSERT_EQ(bent.size(), straight.size());
    float moved = 0;
    for (size_t i = 0; i < bent.size(); ++i)
        moved = std::max(moved,
                         std::abs(bent[i].Z - straight[i].Z) + std::abs(bent[i].Y - straight[i].Y));
    EXPECT_GT(moved, 0.1f);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "skinned.ztr", before);
    ASSERT_EQ(again.Scene()->colSkeletal().Count(), 1);
    auto reopened = again.Scene()->colSkeletal().Item(1);
    EXPECT_NE(reopened->lngMeshID, 0);
    EXPECT_GT(reopened->AffectedVertexCount(), 0);
    const auto back =
        points(*again.Scene()->colMeshBuilders().Item(skinKey.substr(1))->rmmbMeshBuilder);
    ASSERT_EQ(back.size(), bent.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].Y, bent[i].Y, 1e-4f) << i;
        EXPECT_NEAR(back[i].Z, bent[i].Z, 1e-4f) << i;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The Material Panel tab opens the whole panel; a named colour chosen there
// is what the palette's material operation gives the selected cube and stores
// in its layer. Picking that layer shows its material in the panel again, and
// Update writes the panel's material into it.
TEST_F(JourneyTest, MaterialPanelColourOnASelectedCube) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(1);
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->fraMaterialCreation->isVisible());
    EXPECT_EQ(w.PanelSection(0), 1);
    EXPECT_EQ(w.PanelSection(1), 1);
    EXPECT_TRUE(panel->chkTextureLibrary->isChecked());

    panel->cboColor->setCurrentText("Red");
    QApplication::processEvents();
    EXPECT_EQ(panel->lngVBColor(), 255);

    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    ASSERT_TRUE(w.ActiveMeshBuilder());
    QToolButton* button = PaletteButton(w, "MaterialTwo");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    QApplication::processEvents();
    auto mesh = w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder;
    ASSERT_GT(mesh->GetFaceCount(), 0);
    for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(f, face);
        const auto color = static_cast<rm::Color>(face->GetColor());
        EXPECT_FLOAT_EQ(rm::ColorGetRed(color), 1) << f;
        EXPECT_FLOAT_EQ(rm::ColorGetGreen(color), 0) << f;
        EXPECT_FLOAT_EQ(rm::ColorGetBlue(color), 0) << f;
    }
    ExpectTreeTrue(w, "material applied");

    const int32_t meshID = (std::stoi(ObjectKeys(w).front().substr(1)) - 11) / 100;
    auto storedColour = [&] {
        const scene::LayerList layers = scene::ListLayers(*w.Scene(), 0, meshID);
        EXPECT_EQ(layers.sources.back(), "MaterialTwo");
        scene::LayerValues values;
        w.Scene()->colStates().Find(std::to_string(layers.ids.back()))->GetDataAtTime(0, values);
        modMaterial::MaterialSettings s;
        modMaterial::DecodeMaterialLayerData(values.DataSingles, values.DataLongs, s);
        return std::vector<float>{s.Red, s.Green, s.Blue, float(s.DiffusePercent)};
    };
    EXPECT_EQ(storedColour(), (std::vector<float>{1, 0, 0, 60}));

    // The layer picked in the operations panel, where the user sees it.
    panel->cboColor->setCurrentText("Green");
    QApplication::processEvents();
    if (!w.chkPanel[shell::kObjectLayers]->isChecked()) w.chkPanel[shell::kObjectLayers]->click();
    QApplication::processEvents();
    platformui::FlexGrid* grid = w.OperationsPanel()->msgLayers;
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->Rows(), 2);  // the material over the cube's source
    ASSERT_EQ(grid->TextMatrix(0, 1), "Apply Material");
    QPoint cell(-1, -1);
    for (int y = 0; y < grid->height() && cell.y() < 0; ++y)
        if (grid->RowAt(y) == 0) cell.setY(y + 2);
    for (int x = 0; x < grid->width() && cell.x() < 0; ++x)
        if (grid->ColAt(x) == 1) cell.setX(x + 4);
    ASSERT_GE(cell.x(), 0);
    ASSERT_GE(cell.y(), 0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    EXPECT_EQ(panel->lngVBColor(), 255);

    panel->cboColor->setCurrentText("Blue");
    panel->txtAmbient->setText("80");
    QApplication::processEvents();
    ASSERT_TRUE(w.OperationsPanel()->cmdUpdate->isEnabled());
    w.OperationsPanel()->cmdUpdate->click();
    QApplication::processEvents();
    EXPECT_EQ(storedColour(), (std::vector<float>{0, 0, 1, 80}));
    mesh = w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder;
    ASSERT_GT(mesh->GetFaceCount(), 0);
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(0, face);
    EXPECT_FLOAT_EQ(rm::ColorGetBlue(static_cast<rm::Color>(face->GetColor())), 1);
    EXPECT_FLOAT_EQ(rm::ColorGetRed(static_cast<rm::Color>(face->GetColor())), 0);
    ExpectTreeTrue(w, "layer updated");
    prompts->AnswerMsgBox(win::vbNo);  // the changed scene is not saved
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The material panel's "Raytracing Material Attributes" button: the dialog
// previews and commits rough metal with a marble simulation texture (with
// POV-Ray), the material goes on the cube, and File > Export > RenderMan
// writes it; the scene exports the same after save and reopen.
TEST_F(JourneyTest, RaytracingAttributesAndRenderManExportSurviveSaveAndReopen) {
    formats::RegisterExporters();
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    formats::ConnectRaytrace(w);
    const bool povray = win::FileExists("/usr/bin/povray");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(1);
    QApplication::processEvents();
    bool previewed = false;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        if (auto* dialog = dynamic_cast<formats::frmMaterialExtended*>(&d)) {
            dialog->sldRoughness->setValue(9);
            dialog->chkMetallic->setChecked(true);
            if (povray) {
                dialog->cboColorPattern->setCurrentIndex(12);  // Marble
                dialog->cmdPreview->click();
                previewed = !dialog->imgPreview[0]->pixmap().isNull();
            }
            dialog->cmdOK->click();
            return d.result();
        }
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text().remove('&') == "OK") {
                b->click();
                return d.result();
            }
        return int(QDialog::Rejected);
    });
    panel->cmdMaterialExtended->click();
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(panel->RaytraceValueAt(material_editor::kRoughness), 9);
    EXPECT_FLOAT_EQ(panel->RaytraceValueAt(material_editor::kMetallic), 1);
    if (povray) {
        EXPECT_TRUE(previewed);
        EXPECT_FLOAT_EQ(panel->RaytraceValueAt(material_editor::kColorPattern), 12);
        EXPECT_TRUE(win::FileExists(panel->TextureFileName())) << panel->TextureFileName();
    }

    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    QToolButton* apply = PaletteButton(w, "MaterialTwo");
    ASSERT_NE(apply, nullptr);
    apply->click();
    QApplication::processEvents();

    const std::string rib = dir.file("cube.rib");
    const auto exportRib = [&](frmMain& window) {
        prompts->AnswerSave(rib);
        Trigger(window.findChild<QAction*>("mnuFileExportRenderMan"));
        std::string text;
        EXPECT_TRUE(win::ReadFile(rib, text));
        const size_t date = text.find("##CreationDate ");
        if (date != std::string::npos) text.erase(date, text.find("\r\n", date) - date);
        return text;
    };
    const std::string first = exportRib(w);
    EXPECT_NE(first.find("    \"roughness\" 0.18\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find(povray ? "Surface \"supertexmap\"" : "Surface \"metal\""),
              std::string::npos);
    EXPECT_NE(first.find("Polygon \"P\" [ "), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 20), "WorldEnd\r\nFrameEnd\r\n");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "cube.ztr", before);
    const std::string second = exportRib(again);
    EXPECT_NE(second.find("    \"roughness\" 0.18\r\n"), std::string::npos);
    // The same triangles (the simulation texture's file name is new).
    const auto polygons = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("\r\nPolygon "); at != std::string::npos;
             at = text.find("\r\nPolygon ", at + 1))
            ++n;
        return n;
    };
    EXPECT_GT(polygons(first), 0u);
    EXPECT_EQ(polygons(second), polygons(first));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A material library of the user's own from the Material Panel: a new name
// in Open, the editor's material added, its item picked back into the
// editor; the program remembers the library across a restart.
TEST_F(JourneyTest, MaterialLibraryOfTheUsersOwn) {
    frmMain& w = Start("");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(1);
    QApplication::processEvents();
    ASSERT_TRUE(panel->fraMaterialLibrary->isVisible());

    const std::string library = dir.file("Mine.zlm");
    prompts->AnswerOpen(library);
    panel->cmdMaterialLibraryFunctions->click();
    EXPECT_EQ(panel->strMaterialLibraryFileName, library);
    EXPECT_EQ(panel->cboMaterialLibrary->currentText(), "Mine");
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, 0);
    ASSERT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());

    panel->cboColor->setCurrentText("Red");
    panel->txtSpecular->setText("40");
    QApplication::processEvents();
    panel->cmdMaterialLibraryAdd->click();
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, 1);

    // The standard material again, then the item pressed where the user sees
    // it: the first of the top row.
    panel->cmdMaterialResetDefaults->click();
    ASSERT_EQ(panel->lngVBColor(), 16777215);
    QWidget* surface = &panel->plexeMaterialLibrary->ViewportView();
    const QPoint cell(surface->width() / 6, surface->height() / (2 * panel->lngMaterialRows));
    // The view takes one move per 33 ms; the move lights the item up.
    QTest::qWait(40);
    QMouseEvent move(QEvent::MouseMove, QPointF(cell), surface->mapToGlobal(QPointF(cell)),
                     Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(surface, &move);
    QTest::mouseClick(surface, Qt::LeftButton, {}, cell);
    QApplication::processEvents();
    EXPECT_EQ(panel->lngVBColor(), 255);
    EXPECT_EQ(panel->txtSpecular->text(), "40");
    EXPECT_TRUE(panel->cmdMaterialLibraryDelete->isEnabled());

    // The scene holds nothing to save: the program closes and starts again.
    Close();
    frmMain& again = Start("");
    material_editor::frmMaterial* reopened = again.MaterialPanel();
    EXPECT_EQ(reopened->strMaterialLibraryFileName, library);
    EXPECT_EQ(reopened->cboMaterialLibrary->currentText(), "Mine");
    EXPECT_EQ(reopened->lngMaterialLibraryItemCount, 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The Material Panel tab with its texture library: a new library typed in
// Open, a texture added through the texture picker, its tile pressed for the
// selected channel; the pop-up shows the same tiles and a press there picks
// for the channel too. The library is the one open after a restart.
TEST_F(JourneyTest, TextureLibraryTileAndPopUpFillTheSelectedChannel) {
    frmMain& w = Start("");
    material_editor::frmMaterial* panel = w.MaterialPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(1);
    QApplication::processEvents();
    ASSERT_TRUE(panel->chkTextureLibrary->isChecked());
    ASSERT_TRUE(panel->plexeTextureLibrary->isVisible());
    EXPECT_GT(panel->lngTextureLibraryItemCount, 1);  // the Gems the program ships

    const std::string library = dir.file("Mine.zlt");
    prompts->AnswerOpen(library);
    panel->cmdTextureLibraryFunctions->click();
    QApplication::processEvents();
    EXPECT_EQ(panel->strTextureLibraryFileName(), library);
    EXPECT_EQ(panel->lngTextureLibraryItemCount, 1);
    ASSERT_TRUE(panel->cmdTextureLibraryAdd->isEnabled());

    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    const std::string texture = dir.file("jade.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(texture)));
    prompts->AnswerOpen(texture);
    panel->cmdTextureLibraryAdd->click();
    QApplication::processEvents();
    ASSERT_EQ(panel->lngTextureLibraryItemCount, 2);

    // Where a view shows the mesh of that code, in pixels of its surface.
    auto spot = [](ZintraEditport::EditportWidget* widget, int32_t code) {
        QWidget* surface = &widget->ViewportView();
        for (int y = 2; y < surface->height(); y += 3)
            for (int x = 2; x < surface->width(); x += 3) {
                ZintraEditport::GroupRef group;
                ZintraEditport::ObjectRef mesh;
                int32_t face = 0;
                float wx = 0, wy = 0, wz = 0;
                widget->Core().Pick(float(x * 15), float(y * 15), group, mesh, face, wx, wy, wz);
                if (mesh && mesh->GetAppData() == code) return QPoint(x, y);
            }
        ADD_FAILURE() << "no " << code << " in the view";
        return QPoint();
    };
    // The pointer comes to rest on the spot (the view takes one move per
    // 33 ms), then presses.
    auto click = [](ZintraEditport::EditportWidget* widget, QPoint at) {
        QWidget* surface = &widget->ViewportView();
        QTest::qWait(40);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), surface->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(surface, &move);
        QTest::qWait(40);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    panel->tabChannels->setCurrentIndex(1);  // "Primary Texture"
    QApplication::processEvents();
    click(panel->plexeTextureLibrary, spot(panel->plexeTextureLibrary, 115));
    EXPECT_EQ(panel->TextureFileName(), texture);
    EXPECT_TRUE(panel->cmdTextureLibraryDelete->isEnabled());

    // The pop-up for the bump map: a press on the same texture's tile.
    panel->tabChannels->setCurrentIndex(4);
    QApplication::processEvents();
    bool popped = false;
    win::SetModalRunner([&](QDialog& d) {
        popped = true;
        EXPECT_EQ(d.windowTitle(), "Textures");
        auto* view = d.findChild<ZintraEditport::EditportWidget*>("plexeTextureLibrary");
        if (!view) {
            ADD_FAILURE() << "no tiles in the pop-up";
            return int(QDialog::Rejected);
        }
        d.show();
        QApplication::processEvents();
        click(view, spot(view, 115));
        return d.result();
    });
    panel->cmdTexturePopup->click();
    QApplication::processEvents();
    EXPECT_TRUE(popped);
    EXPECT_EQ(panel->TextureBumpmapFileName(), texture);

    Close();
    frmMain& again = Start("");
    EXPECT_EQ(again.MaterialPanel()->strTextureLibraryFileName(), library);
    EXPECT_EQ(again.MaterialPanel()->lngTextureLibraryItemCount, 2);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The item's properties from an edit view's context menu: the change is one
// undo step, survives saving and reopening, and Undo takes it back.
TEST_F(JourneyTest, ComponentPropertiesFromAnEditViewsMenu) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string cube = ObjectKeys(w).front();
    ClickNode(w, cube);
    ASSERT_TRUE(w.ActiveFrame());
    auto where = [](frmMain& window) {
        ZintraSG::ZGXVector p{};
        auto frame = window.ActiveFrame();
        frame->GetPosition(frame->GetParent(), p);
        return p;
    };
    const ZintraSG::ZGXVector before = where(w);
    EXPECT_FALSE(w.mnuEditUndo->isEnabled());

    std::string duringFlag;
    std::string caption;
    AnswerPropertiesDialog([&](frmObjectProperties* dialog) {
        duringFlag = program::GetAppSetting("ObjectPropertiesComplete");
        caption = dialog->windowTitle().toStdString();
        dialog->txtPosition[0]->setText("2.5");
        dialog->cmdOK->click();
    });
    PropertiesFromTheMenu(w);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(caption, "Object Properties");
    EXPECT_EQ(duringFlag, "0");
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesComplete"), "1");
    EXPECT_FLOAT_EQ(where(w).x, 2.5f);
    EXPECT_FLOAT_EQ(where(w).Y, before.Y);

    const std::string saved = dir.file("properties.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    ASSERT_TRUE(win::FileExists(saved));

    Trigger(w.mnuEditUndo);
    ClickNode(w, ObjectKeys(w).front());
    EXPECT_FLOAT_EQ(where(w).x, before.x);

    prompts->AnswerMsgBox(win::vbNo);  // the undone change is not saved
    Close();
    frmMain& again = Start(saved);
    ASSERT_EQ(ObjectKeys(again).size(), 1u);
    ClickNode(again, ObjectKeys(again).front());
    EXPECT_FLOAT_EQ(where(again).x, 2.5f);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Commit beside the dialog's smoothing level bakes the level into the object
// as one layer of the palette's operation.
TEST_F(JourneyTest, CommitSmoothingFromThePropertiesDialogAddsOneLayer) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string cube = ObjectKeys(w).front();
    ClickNode(w, cube);
    ASSERT_TRUE(w.ActiveMeshBuilder());
    const auto before = Look(w).layers;
    auto mesh = [&] { return w.Scene()->colMeshBuilders().Item(cube.substr(1))->rmmbMeshBuilder; };
    const int32_t points = mesh()->GetPointCount();
    AnswerPropertiesDialog([&](frmObjectProperties* dialog) {
        dialog->sldSmoothingLevel->setValue(1);
        dialog->Slider_MouseUp(dialog->sldSmoothingLevel);
        EXPECT_TRUE(dialog->cmdCommitSmoothing->isEnabled());
        dialog->cmdCommitSmoothing->click();
    });
    PropertiesFromTheMenu(w);
    EXPECT_EQ(dialogs, 1);
    const auto after = Look(w).layers;
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    std::vector<std::string> expected = before.begin()->second;
    expected.push_back("SmoothDivideSix");
    EXPECT_EQ(after.begin()->second, expected);
    EXPECT_EQ(mesh()->SmoothingLevel(), 0);
    EXPECT_GT(mesh()->GetPointCount(), points);
    prompts->AnswerMsgBox(win::vbNo);  // the changed scene is not saved
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The tool option dialogs where a user finds them: a right press on the
// Deform Tool, on Object Clone and on a palette operation with parameters,
// and the source of a cube; each OK takes effect.
TEST_F(JourneyTest, ToolOptionDialogsFromTheirButtonsTakeEffect) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string cube = ObjectKeys(w).front();
    ClickNode(w, cube);
    ASSERT_TRUE(w.ActiveMeshBuilder());
    std::vector<std::string> opened;
    std::function<void(QDialog&)> fill;
    win::SetModalRunner([&](QDialog& d) {
        opened.push_back(d.windowTitle().toStdString());
        if (fill) fill(d);
        d.findChild<QPushButton*>("cmdOK")->click();
        return d.result();
    });
    auto rightPress = [](QObject* action) {
        for (QObject* o : qobject_cast<QAction*>(action)->associatedObjects())
            if (auto* b = qobject_cast<QToolButton*>(o)) {
                QTest::mousePress(b, Qt::RightButton);
                QTest::mouseRelease(b, Qt::RightButton);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no button";
    };
    auto text = [](QDialog& d, const char* name, const char* value) {
        QLineEdit* box = d.findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        box->setText(value);
    };

    // Deform Tool: every view gets the range.
    QAction* deform = nullptr;
    for (QAction* tool : w.optEditTool)
        if (tool->data().toString() == "DeformTool") deform = tool;
    ASSERT_NE(deform, nullptr);
    fill = [&](QDialog& d) { text(d, "txtRange", "2.5"); };
    rightPress(deform);
    ASSERT_EQ(opened, std::vector<std::string>{"Deform Tool Options"});
    ASSERT_FALSE(w.plexeView.empty());
    for (auto* view : w.plexeView) EXPECT_FLOAT_EQ(view->DeformToolRange(), 2.5f);

    // A cube's source (made one here: the component panel that adds cubes
    // is not in this window yet): its dialog, and OK builds it again.
    const std::string id = std::to_string(std::stoi(cube.substr(1)) / 100);
    w.Scene()->dbsScene()->Execute("UPDATE Mesh SET Source = 9, SourcePrimitiveR = 1 WHERE ID = ?",
                                   {dao::Value(std::stoi(id))});
    ClickNode(w, cube);
    fill = [&](QDialog& d) { text(d, "txtCubeResolution", "3"); };
    const int32_t points = w.ActiveMeshBuilder()->GetPointCount();
    w.ViewMulti()->evtreqActiveItemOpenSource(0);  // a double click in a view
    QApplication::processEvents();
    ASSERT_EQ(opened.back(), "Cube Primitive Options");
    EXPECT_NE(w.ActiveMeshBuilder() ? w.ActiveMeshBuilder()->GetPointCount() : -1, points);
    ExpectTreeTrue(w, "rebuilt");
    // Object Clone: the next clone makes two.
    fill = [&](QDialog& d) { text(d, "txtDuplicates", "2"); };
    rightPress(w.cmdDuplicate);
    ASSERT_EQ(opened.back(), "Clone Options");
    EXPECT_EQ(program::ApplicationSettings().DuplicateNumber, 2);
    ClickNode(w, cube);
    Trigger(w.cmdDuplicate);
    EXPECT_EQ(ObjectKeys(w).size(), 3u);
    ExpectTreeTrue(w, "cloned");

    // A palette operation with parameters: its next run takes the value.
    ClickNode(w, cube);
    QToolButton* soften = PaletteButton(w, "SoftenSix");
    ASSERT_NE(soften, nullptr);
    fill = [&](QDialog& d) {
        auto* level = d.findChildren<QSlider*>().value(0);
        ASSERT_NE(level, nullptr);
        level->setValue(7);
    };
    QTest::mousePress(soften, Qt::RightButton);
    QTest::mouseRelease(soften, Qt::RightButton);
    QApplication::processEvents();
    ASSERT_EQ(opened.back(), "Soften Operation Parameters");
    EXPECT_EQ(win::GetSetting("Zintra", "SoftenSix", "Level", ""), "7");
    fill = nullptr;
    const size_t before = opened.size();
    soften->click();
    QApplication::processEvents();
    EXPECT_EQ(opened.size(), before);  // its run asks nothing
    auto rs = w.Scene()->dbsScene()->OpenRecordset(
        "SELECT StateTemporal.DataSingles FROM StateTemporal JOIN State ON State.ID = "
        "StateTemporal.StateID WHERE State.Source = 'SoftenSix'");
    ASSERT_FALSE(rs->Eof());
    std::vector<float> singles;
    modDataBase::GetSinglesChunk(*rs->Fields(0), singles);
    rs->Close();
    ASSERT_FALSE(singles.empty());
    EXPECT_FLOAT_EQ(singles[0], 7.0f);

    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Tools > Create Script, Run Script, a failing run corrected in the editor,
// and Delete Script; what the script changed comes back with the saved scene.
TEST_F(JourneyTest, ScriptsFromTheToolsMenuRenameAGroupThatLasts) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string name = "JourneyRename";
    const std::string path = modScripting::ScriptPath(name);
    const std::string rename =
        "Language = VBScript\nSub Main(Zintra)\n  Dim root\n"
        "  Set root = Zintra.GetActiveScene().GetRootGroup()\n"
        "  root.GetChild(0).SetName \"Renamed by script\"\nEnd Sub";
    std::vector<int> carets;
    std::string editorText = rename;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        auto* editor = qobject_cast<scripting::frmScript*>(&d);
        if (!editor) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        // The first display lays the window out and places a pending caret.
        editor->show();
        QApplication::processEvents();
        carets.push_back(editor->txtScript->textCursor().blockNumber() + 1);
        if (editorText.empty()) {
            editor->cmdCancel->click();
        } else {
            editor->txtScript->setPlainText(QString::fromStdString(editorText));
            editor->cmdOK->click();
        }
        return d.result();
    });
    prompts->AnswerSave(path);
    Trigger(w.mnuToolsScriptsCreate);
    ASSERT_TRUE(win::FileExists(path));
    auto entryOf = [&](scripting::ScriptMenus::Kind kind) -> QAction* {
        for (QAction* a : w.ScriptMenus()->Entries(kind))
            if (a->isVisible() && a->text().toStdString() == name) return a;
        return nullptr;
    };
    ASSERT_NE(entryOf(scripting::ScriptMenus::Run), nullptr);
    Trigger(entryOf(scripting::ScriptMenus::Run));
    auto renamed = [&](frmMain& window) {
        for (QTreeWidgetItem* item : Items(Panel(window).treHierarchy()))
            if (item->text(0) == "Renamed by script") return true;
        return false;
    };
    EXPECT_TRUE(renamed(w));
    EXPECT_FALSE(w.mnuEditUndo->isEnabled());

    // A script that does not compile: Yes opens the editor at its line.
    modScripting::WriteScriptFile(path, "Language = VBScript\nSub Main(Zintra)\n  x = (\nEnd Sub");
    prompts->AnswerMsgBox(win::vbYes);
    editorText.clear();
    Trigger(entryOf(scripting::ScriptMenus::Run));
    ASSERT_EQ(carets.size(), 2u);
    EXPECT_EQ(carets[1], 3);

    prompts->AnswerMsgBox(win::vbYes);
    Trigger(entryOf(scripting::ScriptMenus::Delete));
    EXPECT_FALSE(win::FileExists(path));
    EXPECT_EQ(entryOf(scripting::ScriptMenus::Run), nullptr);

    // A script gone since the menus were built is reported; the program goes on.
    modScripting::WriteScriptFile(path, "Language = VBScript");
    w.RefreshScriptMenus();
    ASSERT_TRUE(win::DeleteFile(path));
    prompts->AnswerMsgBox(win::vbOK);
    Trigger(entryOf(scripting::ScriptMenus::Edit));
    EXPECT_NE(prompts->Shown().back().text.find(path), std::string::npos);
    w.RefreshScriptMenus();

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "scripted.ztr", before);
    EXPECT_TRUE(renamed(again));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Tools > Use Plug-in with a plug-in put into the program's Plugins folder:
// it renames a group through the object model and keeps its user data in
// the scene, and both come back with the saved scene.
TEST_F(JourneyTest, AnOutsidePlugInFromTheToolsMenuKeepsItsDataInTheScene) {
    const std::string installed = std::string(ZINTRA_BIN_DIR) + "/Plugins/Renamer.so";
    ASSERT_TRUE(win::CopyFile(std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so", installed));
    struct Uninstall {
        std::string path;
        ~Uninstall() { win::DeleteFile(path); }
    } uninstall{installed};

    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_TRUE(w.mnuToolsPluginsUse->menuAction()->isVisible());
    const QList<QAction*> tools = w.mnuTools->actions();
    ASSERT_GE(tools.size(), 3);
    EXPECT_EQ(tools[0], w.mnuToolsPluginsUse->menuAction());
    EXPECT_EQ(tools[1], w.mnuToolsSpacer1);
    EXPECT_EQ(tools[2], w.mnuToolsScriptsRun->menuAction());
    auto item = [&]() -> QAction* {
        for (QAction* a : w.mnuToolsPluginsUse->actions())
            if (a->isVisible() && a->text() == "Renamer Tool") return a;
        return nullptr;
    };
    ASSERT_NE(item(), nullptr);
    auto stored = [](frmMain& window) {
        std::string text;
        std::vector<float> singles;
        std::vector<int32_t> longs;
        modDataBase::GetExtendedAttributes(*window.Scene()->dbsScene(), "Renamer", text, singles,
                                           longs);
        return text;
    };
    auto renamed = [&](frmMain& window) {
        for (QTreeWidgetItem* node : Items(Panel(window).treHierarchy()))
            if (node->text(0) == "Renamed by plug-in") return true;
        return false;
    };
    Trigger(item());
    EXPECT_TRUE(renamed(w));
    EXPECT_FALSE(w.mnuEditUndo->isEnabled());
    EXPECT_EQ(stored(w), "first");
    Trigger(item());
    EXPECT_EQ(stored(w), "first+again");

    // An item's script (Component Script, Group Script) opens the editor
    // captioned once with "Script - ".
    std::string caption;
    win::SetModalRunner([&](QDialog& d) {
        caption = d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(static_cast<scene::SceneHost&>(w).EditScript("Script - Cube", "", 1, 0));
    EXPECT_EQ(caption, "Script - Cube");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "plugged.ztr", before);
    EXPECT_TRUE(renamed(again));
    EXPECT_EQ(stored(again), "first+again");
    EXPECT_TRUE(again.PluginLoadReport().empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Tools > Options and File > Properties from the menus: the views take what
// OK stored at once, the options last into the next start and the scene's
// properties come back with the saved scene.
TEST_F(JourneyTest, OptionsAndScenePropertiesFromTheMenusTakeEffectAndLast) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    constexpr int32_t kBlue = 0xFF0000;  // 0x00BBGGRR
    std::vector<std::string> opened;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        opened.push_back(d.windowTitle().toStdString());
        if (auto* options = qobject_cast<frmOptions*>(&d)) {
            options->txtGridSize->setText("25");
            options->cmdOK_Click();
        } else if (auto* properties = qobject_cast<frmProperties*>(&d)) {
            properties->lngBackgroundColor = kBlue;
            properties->cmdOK_Click();
        } else {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        return d.result();
    });
    Trigger(w.mnuToolsOptions);
    Trigger(w.mnuFileProperties);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FLOAT_EQ(w.ViewMulti()->plexeView(0).GridSize(), 25);
    EXPECT_EQ(w.ViewMulti()->plexeView(0).BackColor(), kBlue);
    EXPECT_TRUE(w.blnSceneChanged());

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "properties.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    EXPECT_FLOAT_EQ(again.ViewMulti()->plexeView(0).GridSize(), 25);
    EXPECT_EQ(again.ViewMulti()->plexeView(0).BackColor(), kBlue);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > Wavefront brings a textured model in as one object per
// material; it is saved with the scene and comes back with it.
TEST_F(JourneyTest, ImportWavefrontSaveAndReopen) {
    const std::string spider = kModels + "OBJ/spider.obj";
    if (!win::FileExists(spider)) GTEST_SKIP() << "no " << spider;
    formats::RegisterImporters();
    frmMain& w = Start("");
    ASSERT_TRUE(ObjectKeys(w).empty());
    auto* item = w.findChild<QAction*>("mnuFileImportWavefront");
    ASSERT_NE(item, nullptr);
    prompts->AnswerOpen(spider).AnswerMsgBox(win::vbYes);  // optimise
    Trigger(item);
    EXPECT_EQ(ObjectKeys(w).size(), 19u);
    EXPECT_GT(w.Scene()->colTextures().Count(), 0);
    ExpectTreeTrue(w, "imported");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "spider.ztr", before);
    EXPECT_EQ(ObjectKeys(again).size(), 19u);
    EXPECT_EQ(Look(again).tree, before.tree);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Import > BioVision: the options dialog, the rate question, then a
// skeleton of 31 joints on its pedestal with its keys; it is saved with the
// scene and comes back with it.
TEST_F(JourneyTest, ImportBioVisionSaveAndReopen) {
    const std::string motion = kModels + "BVH/01_01.bvh";
    if (!win::FileExists(motion)) GTEST_SKIP() << "no " << motion;
    formats::RegisterImporters();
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

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "motion.ztr", before);
    EXPECT_EQ(ObjectKeys(again).size(), 32u);
    EXPECT_EQ(Look(again).tree, before.tree);
    EXPECT_EQ(keys(again), 11);
    auto rs = again.Scene()->dbsScene()->OpenRecordset("SELECT * FROM Properties");
    EXPECT_EQ(rs->Collect("AnimationKeyFramesPerSecond").AsLong(), 120);
    rs->Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The outside model tool's face count of a file; -1 when it reads none.
int32_t ToolFaces(const std::string& path) {
    std::string out;
    if (std::FILE* p = ::popen(("assimp info '" + path + "' -r 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    const size_t at = out.find("\nFaces:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
}

// File > Export > Wavefront and 3D Studio of a textured model: the files
// name its textures and hold all its faces; the same scene saved and
// opened again exports the same OBJ file.
TEST_F(JourneyTest, ExportWavefrontAnd3DStudioSurviveSaveAndReopen) {
    const std::string spider = kModels + "OBJ/spider.obj";
    if (!win::FileExists(spider)) GTEST_SKIP() << "no " << spider;
    if (!win::FileExists("/usr/bin/assimp")) GTEST_SKIP() << "no assimp";
    formats::RegisterImporters();
    formats::RegisterExporters();
    frmMain& w = Start("");
    prompts->AnswerOpen(spider).AnswerMsgBox(win::vbNo);  // not optimised
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    ASSERT_EQ(ObjectKeys(w).size(), 19u);

    auto* wavefront = w.findChild<QAction*>("mnuFileExportWavefront");
    auto* studio = w.findChild<QAction*>("mnuFileExport3DStudio");
    ASSERT_NE(wavefront, nullptr);
    ASSERT_NE(studio, nullptr);
    const std::string obj = dir.file("spider.obj"), mtl = dir.file("spider.mtl");
    prompts->AnswerSave(obj);
    Trigger(wavefront);
    EXPECT_EQ(ToolFaces(obj), 1368);
    std::string library;
    ASSERT_TRUE(win::ReadFile(mtl, library));
    EXPECT_NE(library.find("map_Kd SpiderTex.JPG\r\n"), std::string::npos);
    prompts->AnswerSave(dir.file("spider.3ds"));
    Trigger(studio);
    // The converted file takes the extension as the dialog's filter gives it.
    EXPECT_EQ(ToolFaces(dir.file("spider.3DS")), 1368);

    std::string first;
    ASSERT_TRUE(win::ReadFile(obj, first));
    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "spider.ztr", before);
    prompts->AnswerSave(obj);
    Trigger(again.findChild<QAction*>("mnuFileExportWavefront"));
    std::string second;
    ASSERT_TRUE(win::ReadFile(obj, second));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Animate, show the timeline, pick a group, give it keys with the key-frame
// buttons, drag a key along the grid, copy it by a right drag and the menu,
// store and append a sequence, delete keys; the keys come back from the file.
TEST_F(JourneyTest, KeyFramesOnTheTimelineSaveAndReopen) {
    const std::string model = kModels + "X/test_cube_text.x";
    if (!win::FileExists(model)) GTEST_SKIP() << "no " << model;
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
    ASSERT_TRUE(w.optKeyFrameType[1]->isEnabled());
    EXPECT_TRUE(w.optKeyFrameType[0]->isChecked());
    QTest::mouseClick(w.optKeyFrameType[1], Qt::LeftButton);
    EXPECT_EQ(keyTimes(w), (std::vector<float>{0, 5}));
    EXPECT_TRUE(w.optKeyFrameType[1]->isChecked());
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
    EXPECT_TRUE(w.blnSceneChanged());

    // A right drag by two slots, and "&Copy Selection" from the menu.
    QTimer::singleShot(0, [&] {
        w.mnuPopupCopytoNewFrame->trigger();
        w.mnuPopup->close();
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
    EXPECT_EQ(shownAgain->isChecked(), again.chkAnimationTimeline);
    if (again.chkAnimationTimeline) Trigger(shownAgain);
    ClickNode(again, ObjectKeys(again).front());
    Trigger(shownAgain);
    ASSERT_TRUE(again.chkAnimationTimeline);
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
    if (!win::FileExists(model)) GTEST_SKIP() << "no " << model;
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
    ASSERT_TRUE(w.optKeyFrameOperationType[1]->isEnabled());
    QTest::mouseClick(w.optKeyFrameOperationType[1], Qt::LeftButton);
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
    ASSERT_TRUE(w.mnuEditUndo->isEnabled());

    Trigger(w.mnuEditUndo);
    EXPECT_EQ(camera(w)->KeyType(3), 1);
    EXPECT_EQ(camera(w)->KeyType(6), 0);
    ASSERT_TRUE(w.mnuEditRedo->isEnabled());
    Trigger(w.mnuEditRedo);
    EXPECT_EQ(camera(w)->KeyType(3), 0);
    EXPECT_EQ(camera(w)->KeyType(6), 1);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "camera-keys.ztr", before);
    EXPECT_EQ(camera(again)->KeyType(3), 0);
    EXPECT_EQ(camera(again)->KeyType(6), 1);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// Export Selection > Neutral Object Format and MD2 of one textured object of
// an imported model, each through its options dialog, then File > Import of
// both files: each adds one object, which the saved scene keeps.
TEST_F(JourneyTest, ExportSelectionToNofAndMd2AndImportThemBack) {
    const std::string spider = kModels + "OBJ/spider.obj";
    if (!win::FileExists(spider)) GTEST_SKIP() << "no " << spider;
    formats::RegisterImporters();
    formats::RegisterExporters();
    frmMain& w = Start("");
    prompts->AnswerOpen(spider).AnswerMsgBox(win::vbNo);  // not optimised
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    ASSERT_EQ(ObjectKeys(w).size(), 19u);
    // An object whose faces all use one texture.
    std::string textured;
    for (const std::string& key : ObjectKeys(w)) {
        auto mesh = w.Scene()->colMeshBuilders().Item(key.substr(1))->rmmbMeshBuilder;
        std::set<int32_t> codes;
        for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(f, face);
            codes.insert(face->GetTexture() ? face->GetTexture()->GetAppData() : -1);
        }
        if (codes.size() == 1 && *codes.begin() >= 0) {
            textured = key;
            break;
        }
    }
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
    QApplication::processEvents();
    // The views let the selection go after an export: chosen again.
    ClickNode(w, textured);
    prompts->AnswerSave(md2).AnswerMsgBox(win::vbOK);
    w.plexeView[0]->MenuCommand("mnuExportMD2");
    QApplication::processEvents();
    win::SetModalRunner({});
    EXPECT_EQ(dialogs, (std::vector<std::string>{"NOF Export Options", "MD2 Export Options"}));
    EXPECT_TRUE(win::FileExists(nof));
    EXPECT_TRUE(win::FileExists(md2));
    if (win::FileExists("/usr/bin/assimp")) EXPECT_GT(ToolFaces(md2), 0);

    prompts->AnswerOpen(nof);
    Trigger(w.findChild<QAction*>("mnuFileImportNOF"));
    EXPECT_EQ(ObjectKeys(w).size(), 20u);
    prompts->AnswerOpen(md2);
    Trigger(w.findChild<QAction*>("mnuFileImportMD2"));
    EXPECT_EQ(ObjectKeys(w).size(), 21u);
    ExpectTreeTrue(w, "game models imported");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "game.ztr", before);
    EXPECT_EQ(ObjectKeys(again).size(), 21u);
    EXPECT_EQ(Look(again).tree, before.tree);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Export > POVRay and DirectX of a textured model, and the Raytrace
// button: POV-Ray renders the written scene, the model tool reads every
// face of the .x file, the view shows the raytraced picture; after save and
// reopen the scene exports the same files.
TEST_F(JourneyTest, ExportPOVRayAndDirectXAndRaytraceSurviveSaveAndReopen) {
    const std::string spider = kModels + "OBJ/spider.obj";
    if (!win::FileExists(spider)) GTEST_SKIP() << "no " << spider;
    if (!win::FileExists("/usr/bin/assimp")) GTEST_SKIP() << "no assimp";
    if (!win::FileExists("/usr/bin/povray")) GTEST_SKIP() << "no povray";
    formats::RegisterImporters();
    formats::RegisterExporters();
    frmMain& w = Start("");
    formats::ConnectRaytrace(w);
    prompts->AnswerOpen(spider).AnswerMsgBox(win::vbNo);  // not optimised
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    ASSERT_EQ(ObjectKeys(w).size(), 19u);

    const std::string pov = dir.file("spider.pov"), x = dir.file("spider.X");
    const auto exportBoth = [&](frmMain& window) {
        prompts->AnswerSave(pov);
        Trigger(window.findChild<QAction*>("mnuFileExportPOVRay"));
        // Every imported group is named "Group": the export says so.
        prompts->AnswerSave(x).AnswerMsgBox(win::vbOK);
        Trigger(window.findChild<QAction*>("mnuFileExportDirectXFrameHierarchy"));
        std::string p, d;
        EXPECT_TRUE(win::ReadFile(pov, p));
        EXPECT_TRUE(win::ReadFile(x, d));
        return std::make_pair(p, d);
    };
    const auto first = exportBoth(w);
    EXPECT_EQ(ToolFaces(x), 1368);
    win::ShellOptions options;
    options.workingFolder = dir.file("");
    options.timeout = std::chrono::seconds(120);
    const auto render = win::ShellAndWait(
        "povray",
        {pov, "+W64", "+H48", "-D", "+L" + kModels + "OBJ", "+O" + dir.file("spider.png")},
        options);
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(win::FileExists(dir.file("spider.png")));

    // The raytraced picture is still in its view once the window has
    // redrawn after the busy time.
    QImage raytraced;
    int32_t rayView = -1;
    animation::SetRaytracer([&](const animation::RaytraceCall& call) {
        rayView = call.viewIndex;
        return raytraced = formats::RaytraceForWindow(w, call);
    });
    for (ZintraEditport::Editport* view : w.plexeView) EXPECT_TRUE(view->ExposeDDSurface());
    modMain::blnRaytraceAbort = true;
    w.Button("tbMiscellaneous", "Raytrace")->trigger();
    EXPECT_FALSE(modMain::blnRaytraceAbort);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w.RenderViews(false);  // a redraw that changes nothing
    ASSERT_FALSE(raytraced.isNull());
    ASSERT_GE(rayView, 0);
    const QImage shown = w.plexeView[size_t(rayView)]->HostedViewport().FrontImage();
    const QRect common = QRect(QPoint(), shown.size()).intersected(raytraced.rect());
    ASSERT_GT(common.width() * common.height(), 1000);
    EXPECT_EQ(shown.copy(common).convertToFormat(QImage::Format_RGB32),
              raytraced.copy(common).convertToFormat(QImage::Format_RGB32));
    formats::ConnectRaytrace(w);

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "spider.ztr", before);
    // The reopened scene's materials come back rounded (emissive colour by
    // percent), so the .x file is compared by what the model tool reads.
    EXPECT_EQ(exportBoth(again).first, first.first);
    EXPECT_EQ(ToolFaces(x), 1368);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// An edit view's Export Selection > Microsoft Train Simulator of a textured
// model's group, with distance levels but not optimised: the shape is
// written in its Unicode form; after save and reopen the same shape.
TEST_F(JourneyTest, TrainSimulatorShapeFromAViewSurvivesSaveAndReopen) {
    const std::string spider = kModels + "OBJ/spider.obj";
    if (!win::FileExists(spider)) GTEST_SKIP() << "no " << spider;
    formats::RegisterImporters();
    formats::RegisterExporters();
    frmMain& w = Start("");
    prompts->AnswerOpen(spider).AnswerMsgBox(win::vbNo);  // not optimised
    Trigger(w.findChild<QAction*>("mnuFileImportWavefront"));
    ASSERT_EQ(ObjectKeys(w).size(), 19u);
    const std::string shape = dir.file("spider.s");
    const auto exportShape = [&](frmMain& window) {
        ClickNode(window, ObjectKeys(window).front());
        EXPECT_TRUE(window.ActiveFrame());
        // Levels of detail: yes; optimised: no.
        prompts->AnswerSave(shape).AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbNo);
        window.plexeView[0]->MenuCommand("mnuExportObjectMSTS");
        QApplication::processEvents();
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
    if (!win::FileExists(wuson)) GTEST_SKIP() << "no " << wuson;
    if (!win::FileExists("/usr/bin/assimp")) GTEST_SKIP() << "no assimp";
    if (!win::FileExists("/usr/bin/povray")) GTEST_SKIP() << "no povray";
    formats::RegisterExporters();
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
        "povray", {pov, "+W64", "+H48", "-D", "+L" + kModels + "X", "+O" + dir.file("wuson.png")},
        options);
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(win::FileExists(dir.file("wuson.png")));
    prompts->AnswerMsgBox(win::vbNo);  // the opened model is a new, unsaved scene
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace

TEST_F(JourneyTest, LatheAndExtrudeFromTheirPicturesSurviveSaveAndReopenSource) {
    sweep::RegisterSweepBuilder();
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(2);
    QApplication::processEvents();
    auto image = [&](const QString& tag) {
        for (QLabel* label : panel->images)
            if (label->property("Tag").toString() == tag) return label;
        return static_cast<QLabel*>(nullptr);
    };
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);

    // Each builder window: a profile (and a path), a quality, then closed
    // with Yes to updating the object.
    std::vector<std::string> captions;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) {
            ADD_FAILURE() << "not a builder window";
            return int(QDialog::Rejected);
        }
        captions.push_back(window->windowTitle().toStdString());
        window->AppendAt(0, {10, 0, 0});
        window->AppendAt(0, {15, 10, 0});
        window->AppendAt(0, {10, 20, 0});
        if (window->SweepType() == sweep::kExtrude) {
            window->AppendAt(1, {0, 0, -10});
            window->AppendAt(1, {0, 5, 10});
        }
        window->sldQuality->setValue(3);
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    for (const char* tag : {"100lathe", "100extrude"}) {
        QLabel* picture = image(tag);
        ASSERT_NE(picture, nullptr) << tag;
        w.ViewMulti()->DragDrop(target, picture, midX, midY);
        QApplication::processEvents();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Lathe Object Building Tool",
                                                  "Extrude Object Building Tool"}));
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    std::map<std::string, int32_t> faces;
    for (const auto& [key, item] : w.Scene()->colMeshBuilders()) {
        EXPECT_GT(item->rmmbMeshBuilder->GetFaceCount(), 0) << key;
        int32_t enabled = 0;
        item->rmmbMeshBuilder->GetEnable(enabled);
        EXPECT_EQ(enabled & 1, 1) << key;  // shown again
        faces[key] = item->rmmbMeshBuilder->GetFaceCount();
    }
    ExpectTreeTrue(w, "built");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "swept.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    {
        auto rs = again.Scene()->dbsScene()->OpenRecordset(
            "SELECT Source, SourceCurveQuality FROM Mesh ORDER BY ID");
        for (int32_t source : {2, 3}) {
            ASSERT_FALSE(rs->Eof());
            EXPECT_EQ(rs->Collect("Source").AsLong(), source);
            EXPECT_EQ(rs->Collect("SourceCurveQuality").AsLong(), 3);
            rs->MoveNext();
        }
        rs->Close();
    }

    // Open > Source brings each object's points back into its window.
    std::vector<std::pair<int32_t, int32_t>> loaded;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) return int(QDialog::Rejected);
        loaded.emplace_back(window->State().source.Count(), window->State().path.Count());
        EXPECT_EQ(window->sldQuality->value(), 3);
        window->close();  // unchanged: nothing asked
        return int(QDialog::Accepted);
    });
    for (const std::string& key : ObjectKeys(again)) {
        ClickNode(again, key);
        emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
        QApplication::processEvents();
    }
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {3, 2}}));
    for (const auto& [key, item] : again.Scene()->colMeshBuilders())
        EXPECT_GT(item->rmmbMeshBuilder->GetFaceCount(), 0) << key;

    // A changed profile saved from the window; the main Undo brings the
    // object back as it was.
    // (Undo puts the object back as a new record.)
    auto faceCounts = [&] {
        std::multiset<int32_t> counts;
        for (const auto& [key, item] : again.Scene()->colMeshBuilders())
            counts.insert(item->rmmbMeshBuilder->GetFaceCount());
        return counts;
    };
    const auto built = faceCounts();
    const std::string lathe = ObjectKeys(again).front();
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->AppendAt(0, {5, 30, 0});
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    ClickNode(again, lathe);
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    QApplication::processEvents();
    EXPECT_NE(faceCounts(), built);
    Trigger(again.mnuEditUndo);
    EXPECT_EQ(faceCounts(), built);
    prompts->AnswerMsgBox(win::vbNo);  // leaving the changed scene unsaved
}

TEST_F(JourneyTest, TextFromItsPictureSurvivesSaveAndReopenSource) {
    text::RegisterTextBuilder();
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(2);
    QApplication::processEvents();
    QLabel* picture = nullptr;
    for (QLabel* label : panel->images)
        if (label->property("Tag").toString() == "100text") picture = label;
    ASSERT_NE(picture, nullptr);
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);

    // Typed text, a font, bold, a curved path, then closed with Yes.
    std::string caption;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<text::frmText*>(&d);
        if (!window) {
            ADD_FAILURE() << "not the text builder";
            return int(QDialog::Rejected);
        }
        caption = window->windowTitle().toStdString();
        window->txtText->setText("Hi");
        window->cboFont->setCurrentText("DejaVu Sans");
        window->chkBold->setChecked(true);
        window->AppendAt({0, 20, -10});
        window->AppendAt({0, 25, 0});
        window->AppendAt({0, 20, 10});
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    w.ViewMulti()->DragDrop(target, picture, midX, midY);
    QApplication::processEvents();
    EXPECT_EQ(caption, "Text Object Building Tool");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const auto& built = *w.Scene()->colMeshBuilders().begin()->second;
    EXPECT_GT(built.rmmbMeshBuilder->GetFaceCount(), 0);
    const std::string key = ObjectKeys(w).front();
    QTreeWidgetItem* node = ItemOf(Panel(w).treHierarchy(), key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0).toStdString(), "Hi");

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "text.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    // Open > Source: the window shows what was stored.
    std::string text, font;
    int32_t bold = 0, points = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<text::frmText*>(&d);
        if (!window) return int(QDialog::Rejected);
        text = window->txtText->text().toStdString();
        font = window->cboFont->currentText().toStdString();
        bold = window->State().bold;
        points = window->State().path.Count();
        window->close();  // unchanged: nothing asked
        return int(QDialog::Accepted);
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    QApplication::processEvents();
    EXPECT_EQ(text, "Hi");
    EXPECT_EQ(font, "DejaVu Sans");
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(points, 3);
    EXPECT_GT(again.Scene()->colMeshBuilders().begin()->second->rmmbMeshBuilder->GetFaceCount(), 0);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(JourneyTest, SurfaceFromItsPictureSurvivesSaveAndReopenSource) {
    surface::RegisterSurfaceBuilder();
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    emit w.tabForm->tabBarClicked(2);
    QApplication::processEvents();
    QLabel* picture = nullptr;
    for (QLabel* label : panel->images)
        if (label->property("Tag").toString() == "100surface") picture = label;
    ASSERT_NE(picture, nullptr);
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);

    // A surface, a dragged and weighted corner, a divided clone; kept with Yes.
    int32_t surfacesMade = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) {
            ADD_FAILURE() << "not the surface window";
            return int(QDialog::Rejected);
        }
        auto& model = window->Model();
        window->Button("Surface")->trigger();
        // A corner dragged 0.5 along the builder's x, its weight raised.
        const auto& corner = model.Point(0, 0);
        window->View(1).SetActiveFrame(corner.rmfFrame);
        window->View(1).SetActiveMeshBuilder(corner.rmmbHandleMeshbuilder);
        float x = 0, y = 0;
        int16_t left = 1, none = 0;
        emit window->View(1).MouseDown(left, none, x, y);
        ZintraSG::ZGXVector at;
        corner.rmfFrame->GetPosition(model.rmfBuilderScene, at);
        corner.rmfFrame->SetPosition(model.rmfBuilderScene, at.x + 0.5f, at.Y, at.Z);
        emit window->View(1).evtActiveFrameMoving();
        EXPECT_TRUE(window->StatusText("Change").startsWith("Moving: "));
        emit window->View(1).evtActiveFrameMoved();
        window->UpdateCommandStates();
        window->sldWeight->setValue(200);
        EXPECT_FLOAT_EQ(corner.sngWeight, 8.0f);
        // Clone the surface, divide the clone, then merge mode on and off.
        window->View(0).SetActiveFrame(model.rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(model.colSurfaceMeshes.at(0));
        window->UpdateCommandStates();
        window->Button("Clone")->trigger();
        window->View(0).SetActiveFrame(model.rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(model.colSurfaceMeshes.rbegin()->second);
        window->UpdateCommandStates();
        window->Button("Divide")->trigger();
        window->View(0).SetActiveFrame(model.rmfSurfaceFrame);
        window->View(0).SetActiveMeshBuilder(model.colSurfaceMeshes.at(0));
        window->UpdateCommandStates();
        window->Button("Merge")->trigger();
        EXPECT_EQ(window->View(0).EditMode(), 15);
        window->Button("Merge")->trigger();
        EXPECT_EQ(window->View(0).EditMode(), 0);
        surfacesMade = model.LiveSurfaceCount();
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    w.ViewMulti()->DragDrop(target, picture, midX, midY);
    QApplication::processEvents();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    for (const auto& [key, item] : w.Scene()->colMeshBuilders())
        EXPECT_GT(item->rmmbMeshBuilder->GetFaceCount(), 0) << key;

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "surfaced.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);

    // Open > Source brings both surfaces back into the window.
    int32_t surfaces = -1;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        surfaces = window->Model().LiveSurfaceCount();
        window->close();  // unchanged: nothing asked
        return int(QDialog::Accepted);
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    QApplication::processEvents();
    EXPECT_EQ(surfaces, surfacesMade);
    EXPECT_GE(surfaces, 3);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(JourneyTest, TerrainFromItsPictureSurvivesSaveAndItsSourceSavesAChange) {
    terrain::RegisterTerrainBuilder();
    frmMain& w = Start("");
    components::frmComponent* panel = w.ComponentPanel();
    ASSERT_NE(panel, nullptr);
    QLabel* picture = nullptr;
    for (QLabel* label : panel->images)
        if (label->property("Tag").toString() == "100heightmap") picture = label;
    ASSERT_NE(picture, nullptr);
    float midX = 0, midY = 0;
    const int target = DropTarget(w, midX, midY);
    ASSERT_GE(target, 0);

    // Closed at once, a terrain without a picture has no faces: it goes.
    std::vector<std::string> captions;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<terrain::frmHeightMap*>(&d);
        if (!window) return int(QDialog::Rejected);
        captions.push_back(window->windowTitle().toStdString());
        prompts->AnswerMsgBox(win::vbNo);
        window->close();
        return int(QDialog::Accepted);
    });
    w.ViewMulti()->DragDrop(target, picture, midX, midY);
    QApplication::processEvents();
    EXPECT_EQ(captions, std::vector<std::string>{"Terrain Building Tool"});
    EXPECT_TRUE(ObjectKeys(w).empty());

    // A fractal of quality 2, kept with Yes.
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<terrain::frmHeightMap*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->cboType->setCurrentIndex(terrain::kFractal);
        window->SetType(terrain::kFractal);
        window->sldQuality->setValue(2);
        EXPECT_EQ(window->StatusText(0), "Faces: 32");
        prompts->AnswerMsgBox(win::vbYes);
        window->close();
        return int(QDialog::Accepted);
    });
    w.ViewMulti()->DragDrop(target, picture, midX, midY);
    QApplication::processEvents();
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    for (const auto& [key, item] : w.Scene()->colMeshBuilders())
        EXPECT_EQ(item->rmmbMeshBuilder->GetFaceCount(), 32) << key;

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "terrain.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    auto stored = [](frmMain& m, const char* field) {
        auto rs = m.Scene()->dbsScene()->OpenRecordset(std::string("SELECT ") + field +
                                                       " FROM Mesh ORDER BY ID");
        const int32_t v = rs->Collect(field).AsLong();
        rs->Close();
        return v;
    };
    EXPECT_EQ(stored(again, "Source"), 16);
    EXPECT_EQ(stored(again, "SourceCurveType"), 1);
    EXPECT_EQ(stored(again, "SourceCurveQuality"), 2);

    // Source opens the builder on the stored parameters; a wider terrain is
    // saved from the window's File > Save, which saves the document too.
    int opened = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<terrain::frmHeightMap*>(&d);
        if (!window) return int(QDialog::Rejected);
        ++opened;
        EXPECT_EQ(window->cboType->currentIndex(), terrain::kFractal);
        EXPECT_EQ(window->sldQuality->value(), 2);
        window->txtSize[0]->setText("50");
        window->SizeLeft(0);
        window->mnuFileSave->trigger();
        EXPECT_FALSE(window->blnObjectChanged());
        window->close();  // saved: nothing asked
        return int(QDialog::Accepted);
    });
    ClickNode(again, ObjectKeys(again).front());
    emit again.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(again.blnSceneChanged());
    Close();
    frmMain& third = Start(dir.file("terrain.ztr"));
    EXPECT_EQ(stored(third, "SourcePrimitiveLatitude"), 50);
    for (const auto& [key, item] : third.Scene()->colMeshBuilders()) {
        ZintraSG::ZGXBox box{};
        item->rmmbMeshBuilder->GetBox(box);
        EXPECT_NEAR(box.Max.x - box.Min.x, 50, 1e-3) << key;
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A scene file holding an empty surface object (written here; kept in
// ZINTRA_JOURNEY_FIXTURES when that is set, for a try in the program):
// File > Open, Open > Source, surfaces built and saved into the scene; the
// source opens on them again and the main Undo gives the empty object back.
TEST_F(JourneyTest, AnEmptySurfaceObjectFromAFileOpensItsBuilder) {
    surface::RegisterSurfaceBuilder();
    frmMain& w = Start("");
    {
        auto& sg = meshedit::SharedSceneGraph();
        auto group = sg.CreateGroup(w.Scene()->rmfScene());
        w.Scene()->prmfAddDBFrame(w.HierarchyTree(), group, w.Scene()->rmfScene(), 0, 0, 0, "Group",
                                  0);
        auto mesh = sg.CreateObject();
        scene::clsSceneDataBase::MeshSource source;
        source.kind = 4;
        w.Scene()->AddMesh(w.HierarchyTree(), mesh, group, "Surface Object", source);
        group->AddObject(mesh);
        w.SetblnSceneChanged(true);
    }
    const std::string fixture = dir.file("empty-surface.ztr");
    prompts->AnswerSave(fixture);
    Trigger(w.mnuFileSave);
    ASSERT_TRUE(win::FileExists(fixture));
    auto keep = [&](const char* name) {
        if (const char* folder = std::getenv("ZINTRA_JOURNEY_FIXTURES"))
            std::filesystem::copy_file(fixture, std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    };
    keep("empty-surface.ztr");
    Close();
    frmMain& opened = Start("");
    prompts->AnswerOpen(fixture);
    Trigger(opened.mnuFileOpen);
    ASSERT_EQ(ObjectKeys(opened).size(), 1u);
    const std::string key = ObjectKeys(opened).front();
    auto faces = [&] {
        int32_t n = 0;
        for (const auto& [k, item] : opened.Scene()->colMeshBuilders())
            n += item->rmmbMeshBuilder->GetFaceCount();
        return n;
    };
    ASSERT_EQ(faces(), 0);

    int32_t made = 0, reopened = -1;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->Button("Surface")->trigger();
        window->Button("Surface")->trigger();
        window->tbFileEdit_ButtonClick("Save");  // into the scene, then File > Save
        made = window->Model().LiveSurfaceCount();
        window->close();  // saved: nothing asked
        return int(QDialog::Accepted);
    });
    prompts->AnswerMsgBox(win::vbNo);  // the main File > Save's question, if any
    ClickNode(opened, key);
    emit opened.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    QApplication::processEvents();
    EXPECT_EQ(made, 2);
    EXPECT_GT(faces(), 0);
    keep("two-surfaces.ztr");  // the window's Save saved the scene too

    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<surface::frmSurface*>(&d);
        if (!window) return int(QDialog::Rejected);
        reopened = window->Model().LiveSurfaceCount();
        window->close();
        return int(QDialog::Accepted);
    });
    ClickNode(opened, key);
    emit opened.ViewMulti()->plexeView(0).evtreqActiveItemOpenSource();
    QApplication::processEvents();
    EXPECT_EQ(reopened, 2);
    Trigger(opened.mnuEditUndo);
    EXPECT_EQ(faces(), 0);
}

// A document whose objects carry an animation script that lifts every point
// by 1 through the object model: ticking Animate runs it, and the objects
// show lifted; unticking gives back the modelling geometry.
TEST_F(JourneyTest, AnimationScriptsMoveTheirObjectsThroughTheObjectModel) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    Picture before;
    const std::string saved = dir.file("scripted.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    before = Look(w);
    Close();
    {
        auto db = dao::DBEngine::OpenDatabase(saved);
        db->Execute(
            "UPDATE Mesh SET Script = 'Language = VBScript' || char(10) || "
            "'Sub AnimateObject(Time, Obj)' || char(10) || "
            "' For i = 0 To Obj.GetPointCount() - 1' || char(10) || "
            "'  Obj.GetPoint i, x, y, z' || char(10) || '  Obj.SetPoint i, x, y + 1, z' || "
            "char(10) || ' Next' || char(10) || 'End Sub'");
        db->Close();
    }
    frmMain& again = Start(saved);
    ASSERT_FALSE(before.geometry.empty());
    ASSERT_NE(again.chkAnimate, nullptr);
    again.chkAnimate->click();
    QApplication::processEvents();
    for (const auto& [name, modelling] : Look(again).geometry) {
        SCOPED_TRACE(name);
        const auto& was = before.geometry.at(name);
        EXPECT_FLOAT_EQ(modelling[2], was[2]);           // min x
        EXPECT_NEAR(modelling[3], was[3] + 1.0f, 1e-4);  // min y lifted
        EXPECT_NEAR(modelling[6], was[6] + 1.0f, 1e-4);  // max y lifted
    }
    again.chkAnimate->click();
    QApplication::processEvents();
    EXPECT_EQ(Look(again).geometry, before.geometry);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A document whose object script moves its group through the group object
// and whose camera script widens the animation camera: ticking Animate
// runs both, unticking puts the group back; both scripts survive the save.
TEST_F(JourneyTest, AnimationScriptsMoveGroupsAndTheCameraThroughTheObjectModel) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string saved = dir.file("scripted-group.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    Close();
    {
        auto db = dao::DBEngine::OpenDatabase(saved);
        db->Execute(
            "UPDATE Mesh SET Script = 'Language = VBScript' || char(10) || "
            "'Sub AnimateObject(Time, Obj)' || char(10) || "
            "' Obj.GetParentGroup.SetPosition Nothing, 0, 0, Time + 2, 0' || char(10) || "
            "'End Sub'");
        db->Execute(
            "UPDATE Camera SET Script = 'Language = VBScript' || char(10) || "
            "'Sub AnimateCamera(Time, c)' || char(10) || ' c.SetFieldOfView 0.9' || char(10) || "
            "'End Sub'");
        db->Close();
    }
    frmMain& again = Start(saved);
    scene::clsSceneDataBase& scene = *again.Scene();
    auto builder = scene.colMeshBuilders().Item(1);
    auto frame = scene.colFrames().Item(scene::FrameKey(builder->lngFrameID))->rmfFrame;
    auto height = [&] {
        ZintraSG::ZGXVector p{};
        frame->GetPosition(scene.rmfScene(), p);
        return p.Y;
    };
    const float before = height();
    // The perspective view looks through the animation camera (its Camera >
    // Animation command): it stands where the camera's group is.
    ZintraEditport::Editport* perspective = nullptr;
    for (ZintraEditport::Editport* v : again.plexeView)
        if (!perspective && v->Enabled() && v->ProjectionType() == 0) perspective = v;
    ASSERT_NE(perspective, nullptr);
    perspective->MenuCommand("mnuCameraAnimation");
    auto cameraPlace = [&] {
        ZintraSG::ZGXVector p{};
        scene.SceneCameraGroup()->GetPosition(scene.rmfScene(), p);
        return p;
    };
    auto viewPlace = [&] {
        float x = 0, y = 0, z = 0;
        perspective->GetCameraPosition(x, y, z);
        return ZintraSG::ZGXVector{x, y, z};
    };
    auto near = [](const ZintraSG::ZGXVector& a, const ZintraSG::ZGXVector& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.Y - b.Y) < 1e-4f &&
               std::fabs(a.Z - b.Z) < 1e-4f;
    };
    EXPECT_TRUE(near(viewPlace(), cameraPlace()));
    EXPECT_FLOAT_EQ(perspective->FieldOfView(), 0.5f);
    ASSERT_NE(again.chkAnimate, nullptr);
    again.chkAnimate->click();
    QApplication::processEvents();
    EXPECT_NEAR(height(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(scene.colCameras().Item(1)->sngFieldOfView, 0.9f);
    // The camera script's lens is what the view shows.
    EXPECT_FLOAT_EQ(perspective->FieldOfView(), 0.9f);
    EXPECT_TRUE(near(viewPlace(), cameraPlace()));
    // Back in modelling the camera has its own lens again, in the view too,
    // and the scripts' moves were never stored.
    again.chkAnimate->click();
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(scene.colCameras().Item(1)->sngFieldOfView, 0.5f);
    EXPECT_FLOAT_EQ(perspective->FieldOfView(), 0.5f);
    perspective->MenuCommand("mnuCameraLayout");
    auto rs = scene.dbsScene()->OpenRecordset("SELECT PositionY FROM Frame WHERE ID = ?",
                                              {dao::Value(builder->lngFrameID)});
    EXPECT_NEAR(rs->Collect("PositionY").AsSingle(), before, 1e-5f);
    rs->Close();
    if (again.blnSceneChanged()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The group object's exports through the program's writers: in a run the
// user started, ExportToDirectX writes a file the outside model tool reads
// whole; an animation script's export is refused and writes nothing; the
// train simulator's writer, while it is missing, is reported as such.
TEST_F(JourneyTest, GroupExportsGoThroughTheProgramsWriters) {
    if (!win::FileExists("/usr/bin/assimp")) GTEST_SKIP() << "no assimp";
    formats::RegisterExporters();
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
        if (!program::ModelFormats::FindExporter("msts"))
            EXPECT_EQ(run("g.ExportToTrainSimulator \"" + dir.file("g.s") + "\", 1, \"\""),
                      "445|Export to Microsoft Train Simulator is not available.");
    }
    EXPECT_GT(ToolFaces(path), 0);
    if (w.blnSceneChanged()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The animation bar as a user meets it: shown from the View menu, Animate
// ticked, the slider moved and a time typed, Play and Ghost run, then the
// animation recorded to an AVI file and a snapshot saved, each through its
// options dialog; the options chosen come back after a restart.
TEST_F(JourneyTest, AnimationBarPlaysRecordsAndSnapshots) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    Trigger(w.mnuViewAnimationToolbar);
    EXPECT_TRUE(w.cbAnimation->isVisible());
    ASSERT_NE(w.sldFrame, nullptr);
    EXPECT_FALSE(w.sldFrame->isEnabled());
    w.chkAnimate->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.sldFrame->isEnabled());
    w.sldFrame->setValue(25);
    EXPECT_EQ(w.txtAnimationTime->text(), "2.50");
    w.txtAnimationTime->setText("2.25");
    emit w.txtAnimationTime->editingFinished();
    EXPECT_EQ(w.sldFrame->value(), 22);

    // Play on a clock that runs a second a pass, then Ghost.
    uint32_t now = 0;
    w.LoopClock = [&] { return now += 500; };
    Trigger(w.findChild<QAction*>("cmdPlay"));
    EXPECT_EQ(w.sldFrame->value(), 0);  // the range ran out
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
    EXPECT_EQ(w.sldFrame->value(), 50);
    EXPECT_FALSE(ownColours.empty());
    EXPECT_EQ(faceColours(), ownColours);
    w.LoopClock = {};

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
            if (layers->count() == 1) EXPECT_EQ(layers->item(0)->text(), "Invert");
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
    if (std::system("ffprobe -version >/dev/null 2>&1") == 0) {
        FILE* p = popen(("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                         "stream=width,height,nb_read_frames -of csv=p=0 \"" +
                         avi + "\"")
                            .c_str(),
                        "r");
        char buf[64] = {};
        EXPECT_NE(fgets(buf, sizeof buf, p), nullptr);
        pclose(p);
        EXPECT_EQ(std::string(buf), "80,60,151\n");
    }
    // The stored layer inverts the recorded frames and the snapshot.
    const QRgb background = w.CreateRecordPreview().pixel(0, 0);
    const QRgb inverted =
        qRgb(255 - qRed(background), 255 - qGreen(background), 255 - qBlue(background));
    if (std::system("ffmpeg -version >/dev/null 2>&1") == 0) {
        const std::string first = dir.file("first.png");
        ASSERT_EQ(
            std::system(
                ("ffmpeg -v error -y -i \"" + avi + "\" -frames:v 1 \"" + first + "\"").c_str()),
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
    again.cmdRecord_Click();
    EXPECT_EQ(width, "80");
    EXPECT_EQ(layers, 1);
    EXPECT_TRUE(again.blnRecordCancel);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// File > Export > Shockwave 3D and a view's Export Selection > Microsoft
// Flight Simulator Scenery through the converters the settings name: each
// reads its scene file in its own folder and its result becomes the chosen
// file, before and after save and reopen.
TEST_F(JourneyTest, ShockwaveAndFlightSimulatorExportsThroughTheirConverters) {
    const std::string model = kModels + "X/test_cube_text.x";
    if (!win::FileExists(model)) GTEST_SKIP() << "no " << model;
    if (!win::FileExists("/usr/bin/assimp")) GTEST_SKIP() << "no assimp";
    formats::RegisterExporters();
    const auto standIn = [&](const std::string& name, const std::string& input,
                             const std::string& result) {
        const std::string path = dir.file(name + ".sh");
        std::ofstream(path) << "#!/bin/sh\ncp " << input << " '" << dir.file(name + ".in")
                            << "'\necho made > " << result << "\n";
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
