// The modeller as a user meets it: started through the program's own entry
// with a DirectX model on the command line, driven through its tree, palette
// and menus, saved, closed and started again on the saved scene. The tool
// plug-ins come from the program folder the build lays out.
#include <com/Error.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <editviews/frmHierarchy.h>
#include <formats/RegisterImporters.h>
#include <operations/frmOperations.h>
#include <program/ApplicationSettings.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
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
    // The palette button of a plug-in, by the operation's name.
    static QToolButton* PaletteButton(frmMain& w, const std::string& name) {
        for (QToolButton* b : w.OperationsPanel()->cmdOperation) {
            const std::string tag = b->property("Tag").toString().toStdString();
            if (tag.size() > 1 && tag.substr(1) == name) return b;
        }
        return nullptr;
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

    const std::string saved = dir.file("spider.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.mnuFileSave);
    ASSERT_TRUE(win::FileExists(saved));
    const Picture before = Look(w);
    Close();
    frmMain& again = Start(saved);
    EXPECT_EQ(ObjectKeys(again).size(), 19u);
    EXPECT_EQ(Look(again).tree, before.tree);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
