// Scripts from the Tools menu and animation scripts that move objects,
// groups and the camera through the object model.
#include "JourneyHarness.h"

#include <functional>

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

// Each changing member of the object model, in a script run from Tools >
// Run Script: the change is in the document, Save is offered, and the
// saved scene, opened again, has it.
TEST_F(JourneyTest, WhatAScriptChangesIsSavedWithTheScene) {
    auto query = [](frmMain& w, const std::string& sql) {
        auto rs = w.Scene()->dbsScene()->OpenRecordset(sql);
        std::string rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            if (!rows.empty()) rows += "; ";
            for (int32_t i = 0; i < rs->Fields().Count(); ++i)
                rows += (i ? " " : "") + rs->Fields(i)->GetValue().AsText();
        }
        rs->Close();
        return rows;
    };
    auto point = [](frmMain& w, int32_t index) {
        ZintraSG::ZGXVector p{};
        w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder->GetPoint(index, p);
        return std::to_string(p.x) + " " + std::to_string(p.Y) + " " + std::to_string(p.Z);
    };
    // The group's row and parent with each position key, in time order.
    auto placed = [&](frmMain& w, const std::string& name) {
        return query(w,
                     "SELECT f.PositionX, f.PositionY, f.PositionZ, p.Name, k.Time, k.VectorX, "
                     "k.VectorY, k.VectorZ FROM Frame f JOIN Frame p ON p.ID = f.ParentFrameID "
                     "JOIN FrameAnimationKey k ON k.FrameID = f.ID AND k.Type = 0 WHERE f.Name "
                     "= '" +
                         name + "' ORDER BY k.Time");
    };
    const std::string newGroup =
        "Set sc = Zintra.GetActiveScene()\nSet root = sc.GetRootGroup()\n"
        "Set g = sc.CreateGroup()\nroot.AddChild g\n";
    struct Case {
        const char* what;
        std::string body;
        std::function<std::string(frmMain&)> reopened;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // The place at slot 0, the group's first: its row and first key.
        {"a new group, named and placed",
         newGroup + "g.SetName \"Zahlen\"\ng.SetPosition root, 0, 3.375, 0.5, -1.25\n",
         [&](frmMain& w) { return placed(w, "Zahlen"); },
         "3.375 0.5 -1.25 Scene 0 3.375 0.5 -1.25"},
        // A later slot (3.375 is slot 3) adds a key there; the row keeps
        // the place of the first.
        {"a new group, named and placed later",
         newGroup + "g.SetName \"Zahlen\"\ng.SetPosition root, 3.375, 0.5, -1.25, 0\n",
         [&](frmMain& w) { return placed(w, "Zahlen"); },
         "0 0 0 Scene 0 0 0 0; 0 0 0 Scene 3 0.5 -1.25 0"},
        {"a new group turned",
         newGroup + "g.SetName \"Gedreht\"\ng.SetOrientation Nothing, 0, 1, 0, 0, 0, 0, 1\n",
         [&](frmMain& w) {
             return query(w,
                          "SELECT OrientationDirX, OrientationDirY, OrientationDirZ, "
                          "OrientationUpX, OrientationUpY, OrientationUpZ FROM Frame WHERE Name "
                          "= 'Gedreht'");
         },
         "1 0 0 0 0 1"},
        {"a stored group moved under a new one",
         newGroup + "g.SetName \"Halter\"\nSet c = sc.GetObject(0).GetParentGroup()\n"
                    "c.SetName \"Bewegt\"\nc.SetParent g\n",
         [&](frmMain& w) {
             return query(w,
                          "SELECT p.Name FROM Frame c JOIN Frame p ON p.ID = c.ParentFrameID "
                          "WHERE c.Name = 'Bewegt'");
         },
         "Halter"},
        {"a new object in a new group",
         newGroup + "g.SetName \"Dreieck\"\nSet o = sc.CreateObject()\n"
                    "o.AddPoint 0, 0, 0\no.AddPoint 1, 0, 0\no.AddPoint 0, 1, 0\n"
                    "o.AddNormal 0, 0, 1\nSet f = o.CreateFace()\n"
                    "f.AddPointAndNormal 0, 0\nf.AddPointAndNormal 1, 0\n"
                    "f.AddPointAndNormal 2, 0\ng.AddObject o\n",
         [&](frmMain& w) {
             const std::string group = query(w, "SELECT ID FROM Frame WHERE Name = 'Dreieck'");
             std::string found = "no object";
             for (const auto& [key, item] : w.Scene()->colMeshBuilders())
                 if (std::to_string(item->lngFrameID) == group)
                     found = std::to_string(item->rmmbMeshBuilder->GetPointCount()) + " points " +
                             std::to_string(item->rmmbMeshBuilder->GetFaceCount()) + " face";
             return found;
         },
         "3 points 1 face"},
        {"an object's point moved, as a layer",
         "Set o = Zintra.GetActiveScene().GetObject(0)\no.SetPoint 0, 7, 8, 9\n"
         "o.WriteScriptOperationLayer\n",
         [&](frmMain& w) { return point(w, 0); }, "7.000000 8.000000 9.000000"},
        {"an object renamed", "Zintra.GetActiveScene().GetObject(0).SetName \"Umbenannt\"\n",
         [&](frmMain& w) { return query(w, "SELECT Name FROM Mesh WHERE Name = 'Umbenannt'"); },
         "Umbenannt"},
        {"an object's material, as a layer",
         "Set sc = Zintra.GetActiveScene()\nSet o = sc.GetObject(0)\n"
         "Set m = sc.CreateMaterial()\nm.SetColor 1, 0, 0\no.SetObjectMaterial m\n"
         "o.WriteScriptOperationLayer\n",
         [&](frmMain& w) {
             com::Ref<ZintraSG::ZintraFace2> face;
             w.Scene()->colMeshBuilders().Item(1)->rmmbMeshBuilder->GetFace(0, face);
             return std::to_string(face->GetColor() & 0xFFFFFF);
         },
         std::to_string(0xFF0000)},
        {"the scene's animation settings",
         "Set sc = Zintra.GetActiveScene()\nsc.SetAnimationKeyFrameCount 300\n"
         "sc.SetAnimationKeyFPS 25\n",
         [&](frmMain& w) {
             return query(w,
                          "SELECT AnimationKeyFrames, AnimationKeyFramesPerSecond FROM "
                          "Properties");
         },
         "300 25"},
    };
    const std::string name = "Changes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmMain& w = Start(kModels + "X/test_cube_text.x");
        modScripting::WriteScriptFile(
            modScripting::ScriptPath(name),
            "Language = VBScript\nSub Main(Zintra)\n" + c.body + "End Sub");
        w.ToolsScripts().RefreshScriptMenus();
        QAction* run = nullptr;
        for (QAction* a : w.ToolsScripts().ScriptMenus().Entries(scripting::ScriptMenus::Run))
            if (a->isVisible() && a->text().toStdString() == name) run = a;
        ASSERT_NE(run, nullptr);
        // Saved once, so that only the script's change is unsaved.
        const std::string saved = dir.file("changes.ztr");
        prompts->AnswerSave(saved);
        Trigger(w.Action("File.Save"));
        ASSERT_FALSE(w.Action("File.Save")->isEnabled());
        Trigger(run);
        EXPECT_TRUE(w.Documents().Changed());
        EXPECT_TRUE(w.Action("File.Save")->isEnabled());
        Trigger(w.Action("File.Save"));
        EXPECT_EQ(c.reopened(w), c.expected) << "before the close";
        Close();
        frmMain& again = Start(saved);
        EXPECT_EQ(c.reopened(again), c.expected);
        // Saved once more after another change: what the document was
        // opened with stays.
        again.Documents().SaveSceneProperties();
        Trigger(again.Action("File.Save"));
        Close();
        EXPECT_EQ(c.reopened(Start(saved)), c.expected) << "after a second save";
        Close();
        EXPECT_TRUE(prompts->Unexpected().empty());
    }
}

}  // namespace journey
