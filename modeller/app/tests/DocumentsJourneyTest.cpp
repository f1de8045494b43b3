// A model named on the command line taken through tools, undo and the
// clipboard, saved and opened again; DirectX files on the command line; the
// properties, options and scene dialogs from the menus.
#include "JourneyHarness.h"

#include <dao/testing/FaultVfs.h>
#include <win/WindowPlace.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace journey {

TEST_F(JourneyTest, ModelFromTheCommandLineThroughToolsUndoClipboardSaveAndReopen) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    EXPECT_EQ(w.Documents().FileName(), "");  // the model's file is never saved over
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
        Settle();
        ExpectTreeTrue(w, name);
    }
    EXPECT_EQ(dialogs, 1);  // Bend's deform window, confirmed
    auto smoothed = [&] {
        const auto& items = w.Scene()->colMeshBuilders();
        return items.Count() == 1 ? items.Item(1)->rmmbMeshBuilder->GetPointCount() : -1;
    };
    EXPECT_GT(smoothed(), points);

    Trigger(w.Action("Edit.Undo"));
    ExpectTreeTrue(w, "undo", true);
    Trigger(w.Action("Edit.Redo"));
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
    Trigger(w.Action("Edit.Copy"));
    Trigger(w.Action("Edit.Paste"));
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    ExpectTreeTrue(w, "paste");

    // Delete the copy and take the delete back.
    ClickNode(w, ObjectKeys(w).back());
    Trigger(w.Action("Edit.Delete"));
    EXPECT_EQ(ObjectKeys(w).size(), 1u);
    ExpectTreeTrue(w, "delete");
    Trigger(w.Action("Edit.Undo"));
    EXPECT_EQ(ObjectKeys(w).size(), 2u);
    ExpectTreeTrue(w, "undo of delete");

    const std::string saved = dir.file("journey.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.Action("File.Save"));
    ASSERT_TRUE(win::FileExists(saved));
    const Picture before = Look(w);
    EXPECT_FALSE(before.layers.empty());

    // Save As into a folder that takes no new file (the file layer refuses
    // it, as a read-only folder does for a user): told which file, and the
    // title and the recent files are the saved scene's still.
    const std::string denied = dir.file("denied.ztr");
    {
        dao::testing::FaultVfs vfs;
        vfs.Arm(dao::testing::Fault::Create, 1);
        prompts->AnswerSave(denied).AnswerMsgBox(win::vbOK);
        Trigger(w.Action("File.SaveAs"));
    }
    EXPECT_EQ(prompts->Shown().back().text,
              "The scene could not be saved to " + denied +
                  ": its folder is read-only or you have no permission to write there.");
    EXPECT_EQ(w.windowTitle().toStdString(), "Zintra - journey");
    EXPECT_EQ(w.Documents().FileName(), saved);
    EXPECT_EQ(w.Action("File.Recent1")->text().toStdString(), "&1 " + saved);
    EXPECT_FALSE(w.Action("File.Recent2")->isVisible());
    EXPECT_FALSE(win::FileExists(denied));

    // File > New asks nothing of a saved scene; the File menu's first recent
    // file brings the saved one back into the same window.
    Trigger(w.Action("File.New"));
    EXPECT_TRUE(ObjectKeys(w).empty());
    Trigger(w.Action("File.Recent1"));
    EXPECT_EQ(w.Documents().FileName(), saved);
    EXPECT_EQ(Look(w).tree, before.tree);
    EXPECT_EQ(Look(w).layers, before.layers);

    // Save As through a link to a private scene elsewhere: the link stays, the file it leads to
    // gets the scene and stays private, and nothing staged is left beside either.
    const std::string elsewhere = dir.file("elsewhere"), kept = elsewhere + "/kept.ztr";
    ASSERT_TRUE(win::MakeFolder(elsewhere));
    std::ofstream(kept) << "old";
    ::chmod(kept.c_str(), 0600);
    const std::string link = dir.file("link.ztr");
    std::filesystem::create_symlink(kept, link);
    prompts->AnswerSave(link);
    Trigger(w.Action("File.SaveAs"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::string bytes;
    ASSERT_TRUE(win::ReadFile(kept, bytes));
    EXPECT_EQ(bytes.rfind("SQLite format 3", 0), 0u);
    for (const std::string& folder : {dir.path().string(), elsewhere})
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_NE(e.path().filename().string().rfind(".~z", 0), 0u) << e.path();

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

// The customise tab, chosen again on a model opened from the command line,
// keeps its row of section boxes: shown, sized and inside the tabs window.
TEST_F(JourneyTest, TheCustomiseTabKeepsItsBoxesWhenChosenOnAnOpenedModel) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    QWidget* tabs = w.Panel("Tabs");
    ASSERT_NE(tabs, nullptr);
    auto expectBoxes = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(tabs->isVisible());
        const QRect inside = tabs->rect();
        for (int code = 0; code < 9; ++code) {
            QCheckBox* box = w.PanelCheckBox(code);
            ASSERT_NE(box, nullptr) << code;
            EXPECT_TRUE(box->isVisible()) << code;
            EXPECT_FALSE(box->size().isEmpty()) << code;
            const QRect at(box->mapTo(tabs, QPoint(0, 0)), box->size());
            EXPECT_TRUE(inside.contains(at)) << code << " lies outside the tabs window";
        }
    };
    expectBoxes("after the start");
    w.PanelTabs()->setCurrentIndex(0);
    emit w.PanelTabs()->tabBarClicked(0);
    Settle();
    expectBoxes("the customise tab chosen first");
    emit w.PanelTabs()->tabBarClicked(4);
    Settle();
    EXPECT_EQ(tabs->height(), 32);  // the tab row alone
    emit w.PanelTabs()->tabBarClicked(0);
    Settle();
    expectBoxes("back from the hierarchy tab");
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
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
    EXPECT_FALSE(w.Action("Edit.Undo")->isEnabled());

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
    Trigger(w.Action("File.Save"));
    ASSERT_TRUE(win::FileExists(saved));

    Trigger(w.Action("Edit.Undo"));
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

// A right press on an object's node in the hierarchy opens the active edit
// view's menu for that object, its view entries off; its Delete removes the
// object, and the saved scene no longer holds it.
TEST_F(JourneyTest, TheHierarchysMenuRunsTheViewsCommands) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    const std::string cube = ObjectKeys(w).front();
    ZintraEditport::Editport& view = w.ViewMulti()->plexeView(w.intActiveView());
    bool lookOffered = true;
    int shown = 0;
    view.SetPopupHook([&](QMenu* menu, auto&&...) {
        ++shown;
        lookOffered = menu->findChild<QAction*>("mnuLookAtScene")->isEnabled();
        QAction* remove = menu->findChild<QAction*>("mnuDelete");
        ASSERT_TRUE(remove && remove->isEnabled());
        remove->trigger();
    });
    QTreeWidget* tree = Panel(w).treHierarchy();
    const QRect at = tree->visualItemRect(ItemOf(tree, cube));
    ASSERT_TRUE(at.isValid());
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at.center());
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at.center());
    Settle();
    view.SetPopupHook({});
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(lookOffered);
    EXPECT_TRUE(ObjectKeys(w).empty());

    const std::string saved = dir.file("deleted.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.Action("File.Save"));
    Close();
    EXPECT_TRUE(ObjectKeys(Start(saved)).empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// An edit view's Smooth runs the operations panel's Smooth on the object:
// its faces are divided under one new layer, which the saved scene keeps.
TEST_F(JourneyTest, AnEditViewsOperationRunsThePanelsOperation) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    const Picture before = Look(w);
    ZintraEditport::Editport& view = w.ViewMulti()->plexeView(w.intActiveView());
    bool offered = false;
    view.SetPopupHook([&](QMenu* menu, auto&&...) {
        QAction* smooth = menu->findChild<QAction*>("mnuOpSmooth");
        offered = smooth && smooth->isVisible() && smooth->isEnabled();
        if (offered) smooth->trigger();
    });
    view.ShowPopUpMenu(true);
    view.SetPopupHook({});
    Settle();
    ASSERT_TRUE(offered);
    const Picture after = Look(w);
    ASSERT_EQ(after.geometry.size(), 1u);
    EXPECT_GT(after.geometry.begin()->second[1], before.geometry.begin()->second[1]);
    auto layers = [](const Picture& p) {
        return p.layers.empty() ? size_t(0) : p.layers.begin()->second.size();
    };
    EXPECT_EQ(layers(after), layers(before) + 1);

    Picture saved;
    frmMain& again = SaveCloseAndReopen(w, "smoothed.ztr", saved);
    EXPECT_EQ(Look(again).layers, after.layers);
    EXPECT_EQ(Look(again).geometry, after.geometry);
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
    Trigger(w.Action("Tools.Options"));
    Trigger(w.Action("File.Properties"));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FLOAT_EQ(w.ViewMulti()->plexeView(0).GridSize(), 25);
    EXPECT_EQ(w.ViewMulti()->plexeView(0).BackColor(), kBlue);
    EXPECT_TRUE(w.Documents().Changed());

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "properties.ztr", before);
    EXPECT_EQ(Look(again).geometry, before.geometry);
    EXPECT_FLOAT_EQ(again.ViewMulti()->plexeView(0).GridSize(), 25);
    EXPECT_EQ(again.ViewMulti()->plexeView(0).BackColor(), kBlue);
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The dialogs that store their place, each opened three times from the main
// window: shown, Escape where the focus is when it opens (Object
// Properties' preview, which takes every key) closes it as Cancel does,
// and it opens again where it was left. File > Properties of a scene with
// no file of its own is captioned with the scene's name.
TEST_F(JourneyTest, DialogsCancelOnEscapeAtTheirFirstFocusAndReopenWhereLeft) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    ClickNode(w, ObjectKeys(w).front());
    const bool changed = w.Documents().Changed();
    std::vector<QPoint> places;
    std::vector<std::string> captions;
    win::SetModalRunner([&](QDialog& d) {
        ++dialogs;
        captions.push_back(d.windowTitle().toStdString());
        d.show();
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d)) {
            ADD_FAILURE() << "not shown: " << captions.back();
            d.reject();
            return d.result();
        }
        places.push_back(win::WindowPlace(d));
        // The focus the dialog gives itself on opening.
        QWidget* focus = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            focus = QApplication::focusWidget();
            return focus && d.isAncestorOf(focus);
        })) << captions.back()
            << ": the focus stayed in " << (focus ? focus->objectName().toStdString() : "nothing");
        QTest::keyClick(focus ? focus : &d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << captions.back() << ": Escape left it open";
        if (d.isVisible()) d.reject();
        EXPECT_EQ(d.result(), QDialog::Rejected) << captions.back();
        return d.result();
    });
    const std::function<void()> openers[] = {[&] { PropertiesFromTheMenu(w); },
                                             [&] { Trigger(w.Action("Tools.Options")); },
                                             [&] { Trigger(w.Action("File.Properties")); }};
    for (const auto& open : openers) {
        places.clear();
        for (int i = 0; i < 3; ++i) open();
        ASSERT_EQ(places.size(), 3u) << captions.back();
        EXPECT_EQ(places[1], places[0]) << captions.back();
        EXPECT_EQ(places[2], places[0]) << captions.back();
    }
    EXPECT_EQ(captions.front(), "Object Properties");
    EXPECT_EQ(captions.back(), "New Scene Properties");
    EXPECT_EQ(w.Documents().Changed(), changed);  // nothing was applied
    EXPECT_TRUE(prompts->Unexpected().empty());
    prompts->AnswerMsgBox(win::vbNo);  // the imported scene is not saved
}

}  // namespace journey
