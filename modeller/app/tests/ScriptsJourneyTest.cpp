// Scripts from the Tools menu and animation scripts that move objects,
// groups and the camera through the object model.
#include "JourneyHarness.h"

namespace journey {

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
        Settle();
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
    Trigger(w.Action("Tools.CreateScript"));
    ASSERT_TRUE(win::FileExists(path));
    auto entryOf = [&](scripting::ScriptMenus::Kind kind) -> QAction* {
        for (QAction* a : w.ToolsScripts().ScriptMenus().Entries(kind))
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
    EXPECT_FALSE(w.Action("Edit.Undo")->isEnabled());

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
    w.ToolsScripts().RefreshScriptMenus();
    ASSERT_TRUE(win::DeleteFile(path));
    prompts->AnswerMsgBox(win::vbOK);
    Trigger(entryOf(scripting::ScriptMenus::Edit));
    EXPECT_NE(prompts->Shown().back().text.find(path), std::string::npos);
    w.ToolsScripts().RefreshScriptMenus();

    Picture before;
    frmMain& again = SaveCloseAndReopen(w, "scripted.ztr", before);
    EXPECT_TRUE(renamed(again));
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A document whose objects carry an animation script that lifts every point
// by 1 through the object model: ticking Animate runs it, and the objects
// show lifted; unticking gives back the modelling geometry.
TEST_F(JourneyTest, AnimationScriptsMoveTheirObjectsThroughTheObjectModel) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    Picture before;
    const std::string saved = dir.file("scripted.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.Action("File.Save"));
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
    ASSERT_NE(again.AnimateCheckBox(), nullptr);
    again.AnimateCheckBox()->click();
    Settle();
    for (const auto& [name, modelling] : Look(again).geometry) {
        SCOPED_TRACE(name);
        const auto& was = before.geometry.at(name);
        EXPECT_FLOAT_EQ(modelling[2], was[2]);           // min x
        EXPECT_NEAR(modelling[3], was[3] + 1.0f, 1e-4);  // min y lifted
        EXPECT_NEAR(modelling[6], was[6] + 1.0f, 1e-4);  // max y lifted
    }
    again.AnimateCheckBox()->click();
    Settle();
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
    Trigger(w.Action("File.Save"));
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
    ASSERT_NE(again.AnimateCheckBox(), nullptr);
    again.AnimateCheckBox()->click();
    Settle();
    EXPECT_NEAR(height(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(scene.colCameras().Item(1)->sngFieldOfView, 0.9f);
    // The camera script's lens is what the view shows.
    EXPECT_FLOAT_EQ(perspective->FieldOfView(), 0.9f);
    EXPECT_TRUE(near(viewPlace(), cameraPlace()));
    // Back in modelling the camera has its own lens again, in the view too,
    // and the scripts' moves were never stored.
    again.AnimateCheckBox()->click();
    Settle();
    EXPECT_FLOAT_EQ(scene.colCameras().Item(1)->sngFieldOfView, 0.5f);
    EXPECT_FLOAT_EQ(perspective->FieldOfView(), 0.5f);
    perspective->MenuCommand("mnuCameraLayout");
    auto rs = scene.dbsScene()->OpenRecordset("SELECT PositionY FROM Frame WHERE ID = ?",
                                              {dao::Value(builder->lngFrameID)});
    EXPECT_NEAR(rs->Collect("PositionY").AsSingle(), before, 1e-5f);
    rs->Close();
    if (again.Documents().Changed()) prompts->AnswerMsgBox(win::vbNo);
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
