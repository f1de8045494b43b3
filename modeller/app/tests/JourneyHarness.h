// What every journey program shares: the modeller as a user meets it,
// started through the program's own entry with a command line, driven
// through its tree, palette and menus, saved, closed and started again. The
// tool plug-ins come from the program folder the build lays out. The journeys
// reach the whole program, so this header brings in what they use of it.
#pragma once

#include <Zintra6/AutomationHost.h>
#include <Zintra6/ZintraGroup.h>
#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraViewport/Viewport.h>
#include <animation/RaytraceScene.h>
#include <com/Error.h>
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <com/testing/TimeScale.h>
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
#include <scripting/ToolsScripts.h>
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
#include <win/Clock.h>
#include <win/Files.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/Shell.h>
#include <win/testing/ScriptedPrompt.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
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
#include <atomic>
#include <chrono>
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

namespace journey {

// Debian's free test models (assimp-testmodels).
inline const std::string kModels = "/usr/share/assimp/models/";

// Runs the event loop until `done` holds or the deadline passes (stretched by
// the sanitizer builds' time factor) and says whether it holds. The loop runs
// at least once, so what the step before posted has been delivered.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const QDeadlineTimer deadline(within.count() * com::testing::kTimeScale);
    for (;;) {
        QCoreApplication::processEvents();
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        // Sleeps in the event loop until something arrives, a few ms at most.
        QTimer poll;
        poll.setSingleShot(true);
        poll.start(5);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Waits until what the step before posted (repaints, queued signals, timers
// due now) has run: a marker posted after them has been delivered.
inline void Settle() {
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(WaitUntil([ran] { return *ran; })) << "the event loop did not come round";
}

// The system's tick count plus the time the test has let pass: a view that
// takes one mouse move per 33 ms sees each move of a drag come in time,
// without the test sleeping between them. Time only moves forward.
class StepClock : public win::Clock {
public:
    explicit StepClock(std::shared_ptr<win::Clock> system) : system_(std::move(system)) {}
    void Advance(uint32_t ms) { offset_ += ms; }
    uint32_t TickCount() override { return system_->TickCount() + offset_; }
    float Rnd() override { return system_->Rnd(); }
    void Randomize(uint32_t seed) override { system_->Randomize(seed); }

private:
    std::shared_ptr<win::Clock> system_;
    std::atomic<uint32_t> offset_ = 0;
};

// The time between two mouse moves that the views take.
inline constexpr uint32_t kMoveInterval = 40;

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
        systemClock = win::SetClock(nullptr);
        clock = std::make_shared<StepClock>(systemClock);
        win::SetClock(clock);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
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
        win::SetClock(systemClock);
    }

    // The program's start as its main runs it, with the command line given.
    frmMain& Start(const std::string& commandLine) {
        program::ApplicationSettings() = {};
        EXPECT_TRUE(modMain::Main(commandLine));
        frmMain* w = modMain::MainWindow();
        if (!w) throw std::runtime_error("no main window");
        // As the program does: the formats serve the window just started
        // (a reopened one too, not the closed one before it).
        formats::RegisterImporters(w->Context());
        formats::RegisterExporters(w->Context());
        formats::ConnectRaytrace(w->Context());
        Settle();
        return *w;
    }
    // The start with every builder the program registers, on the Components
    // tab.
    frmMain& StartWithEveryBuilder() {
        sweep::RegisterSweepBuilder();
        surface::RegisterSurfaceBuilder();
        text::RegisterTextBuilder();
        terrain::RegisterTerrainBuilder();
        frmMain& w = Start("");
        emit w.PanelTabs()->tabBarClicked(2);
        Settle();
        return w;
    }
    void Close() {
        if (frmMain* w = modMain::MainWindow()) {
            w->close();
            delete w;
        }
        modMain::ReleaseInstanceLock();
    }

    static frmHierarchy& Panel(frmMain& w) {
        return *qobject_cast<frmHierarchy*>(w.Panel("Hierarchy"));
    }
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
    void ClickNode(frmMain& w, const std::string& key, Qt::KeyboardModifiers held = {}) {
        QTreeWidget* tree = Panel(w).treHierarchy();
        QTreeWidgetItem* item = ItemOf(tree, key);
        ASSERT_NE(item, nullptr) << key;
        tree->scrollToItem(item);
        const QRect at = tree->visualItemRect(item);
        ASSERT_TRUE(at.isValid()) << key;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, held, at.center());
        Settle();
    }
    // Animation mode, with the animation bar and the timeline shown.
    void AnimateWithTimeline(frmMain& w) {
        auto* animate = w.findChild<QCheckBox*>("chkAnimate");
        ASSERT_NE(animate, nullptr);
        animate->click();
        ASSERT_EQ(w.lngMode, 1);
        if (!w.Action("View.AnimationToolbar")->isChecked())
            Trigger(w.Action("View.AnimationToolbar"));
        auto* shown = w.findChild<QAction*>("chkAnimationTimeline");
        ASSERT_NE(shown, nullptr);
        Trigger(shown);
        ASSERT_TRUE(w.TimelineShown());
    }
    // The Components panel's picture whose tag is `tag`; null when none.
    static QLabel* ComponentPicture(frmMain& w, const QString& tag) {
        for (QLabel* label : w.ComponentPanel()->images)
            if (label->property("Tag").toString() == tag) return label;
        return nullptr;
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
    // A picture of the Components panel and the middle of the view it is
    // dropped on.
    struct PaletteDrop {
        QLabel* picture = nullptr;
        int view = -1;
        float x = 0, y = 0;
    };
    // The Components tab shown, and its picture `tag` ready to drop.
    PaletteDrop ComponentsDropOf(frmMain& w, const QString& tag) {
        emit w.PanelTabs()->tabBarClicked(2);
        Settle();
        return DropOf(w, tag);
    }
    static PaletteDrop DropOf(frmMain& w, const QString& tag) {
        PaletteDrop drop;
        drop.picture = ComponentPicture(w, tag);
        drop.view = DropTarget(w, drop.x, drop.y);
        return drop;
    }
    void Drop(frmMain& w, const PaletteDrop& drop) {
        w.ViewMulti()->DragDrop(drop.view, drop.picture, drop.x, drop.y);
        Settle();
    }
    // The main window's largest edit view.
    static ZintraEditport::EditportWidget* MainView(frmMain& w) {
        ZintraEditport::EditportWidget* view = nullptr;
        for (auto* v : w.findChildren<ZintraEditport::EditportWidget*>())
            if (v->isVisible() &&
                (!view || v->width() * v->height() > view->width() * view->height()))
                view = v;
        return view;
    }
    // The first pixel of `view` (in steps of two) where a pick finds a frame
    // that `wanted` accepts; (-1, -1) when there is none. `inScene` picks in
    // the scene alone, below the overlay's grid and handles.
    static QPoint PixelOf(ZintraEditport::EditportWidget& view,
                          const std::function<bool(const ZintraEditport::GroupRef&)>& wanted,
                          bool inScene = false) {
        QWidget& surface = view.ViewportView();
        for (int y = 0; y < surface.height(); y += 2)
            for (int x = 0; x < surface.width(); x += 2) {
                ZintraEditport::GroupRef frame;
                PickAt(view, QPoint(x, y), inScene, frame);
                if (frame && wanted(frame)) return QPoint(x, y);
            }
        return QPoint(-1, -1);
    }
    // What a pick at pixel `at` of `view` finds: its mesh, and its group in
    // `frame`; `inScene` as for PixelOf.
    static ZintraEditport::ObjectRef PickAt(ZintraEditport::EditportWidget& view, QPoint at,
                                            bool inScene, ZintraEditport::GroupRef& frame) {
        ZintraEditport::ObjectRef mesh;
        int32_t face = 0;
        float px = 0, py = 0, pz = 0;
        if (inScene)
            view.Core().HostedViewport().Pick(ZintraViewport::ztrScene, at.x() * 15.0f,
                                              at.y() * 15.0f, true, true, frame, mesh, face, px, py,
                                              pz);
        else
            view.Core().Pick(at.x() * 15.0f, at.y() * 15.0f, frame, mesh, face, px, py, pz);
        return mesh;
    }
    // Where `world` shows in `view`, in pixels of its picture.
    static QPoint PixelOfPoint(ZintraEditport::Editport& view, const ZintraSG::ZGXVector& world) {
        float w = 0, x = 0, y = 0, z = 0;
        view.HostedViewport().ViewportTransform(world.x, world.Y, world.Z, w, x, y, z);
        if (w == 0) w = 1;
        return QPoint(int(std::lround(x / w)), int(std::lround(y / w)));
    }
    // A deform dialog's front view (the top right one) and where it shows the
    // top control point's handle (its frame's data 410), once the dialog is
    // laid out and drawn; false when it never shows.
    static bool FrontDeformHandle(QDialog& d, ZintraEditport::EditportWidget*& front, QPoint& at) {
        return WaitUntil([&] {
            front = nullptr;
            for (auto* view : d.findChildren<ZintraEditport::EditportWidget*>())
                if (!front || view->y() < front->y() ||
                    (view->y() == front->y() && view->x() > front->x()))
                    front = view;
            if (!front) return false;
            at = PixelOf(*front,
                         [](const ZintraEditport::GroupRef& f) { return f->GetAppData() == 410; });
            return at.x() >= 0;
        });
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
    static void PropertiesFromTheMenu(frmMain& w) { FromTheViewMenu(w, "mnuProperties"); }
    // The item named `item` of the first edit view's context menu.
    static void FromTheViewMenu(frmMain& w, const std::string& item) {
        ZintraEditport::Editport& view = w.ViewMulti()->plexeView(0);
        view.SetPopupHook(
            [item](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
                for (QAction* action : menu->findChildren<QAction*>())
                    if (action->objectName().toStdString() == item && action->isEnabled()) {
                        action->trigger();
                        return;
                    }
                ADD_FAILURE() << "no " << item << " in the menu";
            });
        view.ShowPopUpMenu(true);
        Settle();
    }
    static void Trigger(QAction* action) {
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        Settle();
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
        Trigger(w.Action("File.Save"));
        EXPECT_TRUE(win::FileExists(saved)) << saved;
        before = Look(w);
        Close();
        return Start(saved);
    }
    // Saved as `name` and reopened: as many objects and the same tree.
    frmMain& ReopenedAlike(frmMain& w, const std::string& name) {
        const size_t objects = ObjectKeys(w).size();
        Picture before;
        frmMain& again = SaveCloseAndReopen(w, name, before);
        EXPECT_EQ(ObjectKeys(again).size(), objects);
        EXPECT_EQ(Look(again).tree, before.tree);
        return again;
    }

    // The pointer moves to `at` on `surface` with `held` pressed, once the
    // view takes a move again.
    void MoveTo(QWidget* surface, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        clock->Advance(kMoveInterval);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), surface->mapToGlobal(QPointF(at)),
                         Qt::NoButton, held, {});
        QApplication::sendEvent(surface, &move);
    }

    com::testing::TempDir dir{"zintra-journey"};
    std::shared_ptr<StepClock> clock;
    std::shared_ptr<win::Clock> systemClock;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    int dialogs = 0;
};

}  // namespace journey
