// Each interface the pieces talk through, as the started program answers
// it: its members reach the window or the piece behind it, and the members
// whose piece is not built yet are exactly the listed ones of that
// interface.
#include "ModesFixture.h"

#include <Zintra6/ZintraGroup.h>
#include <Zintra6/ZintraLight.h>
#include <Zintra6/ZintraObject.h>
#include <shell/testing/frmMainAccess.h>

#include <components/frmComponent.h>
#include <dao/Dao.h>
#include <documents/UndoStack.h>
#include <documents/modMainDocument.h>
#include <editviews/MaterialEditor.h>
#include <editviews/ObjectLibrary.h>
#include <editviews/ViewsShell.h>
#include <material_editor/frmMaterial.h>
#include <modes/ModeHooks.h>
#include <operations/ObjectLayers.h>
#include <operations/frmOperations.h>
#include <program/ApplicationSettings.h>
#include <program/BuilderWindows.h>
#include <program/NotBuilt.h>
#include <program/OpenDocument.h>
#include <program/ShellContext.h>
#include <program/ViewsService.h>
#include <scene/LayerHost.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <win/Files.h>

#include <QLabel>
#include <QMenu>
#include <QTabBar>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace modestest {
namespace {

class ProgramAnswersTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        StartOn(2);
        program::ClearNotBuiltNotes();
    }

    // The listed members of the interface, and those the calls reached.
    static std::set<std::string> Listed(const std::string& iface) {
        std::set<std::string> names;
        for (const auto& m : program::NotBuiltMembers()) {
            const std::string name = m.member;
            if (name.rfind(iface + "::", 0) == 0) names.insert(name);
        }
        return names;
    }
    static std::set<std::string> Reached(const std::string& iface) {
        const std::string tail = " is not built yet";
        std::set<std::string> names;
        for (const std::string& note : program::NotBuiltNotes()) {
            EXPECT_EQ(note.substr(note.size() - tail.size()), tail);
            const std::string name = note.substr(0, note.size() - tail.size());
            if (name.rfind(iface + "::", 0) == 0) names.insert(name);
        }
        return names;
    }
    // Calling every not-built member of the interface notes each listed one
    // of it and no other.
    static void ExpectNotBuilt(const std::string& iface, const std::function<void()>& calls) {
        program::ClearNotBuiltNotes();
        calls();
        EXPECT_EQ(Reached(iface), Listed(iface));
    }
    std::string Label(const char* name) {
        auto* label = Internals(W()).StatusArea()->findChild<QLabel*>(name);
        return label ? label->text().toStdString() : "<none>";
    }
};

TEST_F(ProgramAnswersTest, SceneHost) {
    scene::SceneHost& host = S().Host();
    ASSERT_EQ(&host, static_cast<scene::SceneHost*>(&Internals(W()).SceneHost()));
    // The scene reads the window's mode as it changes.
    W().lngMode = 1;
    EXPECT_EQ(S().ClockValues().mode, 1);
    W().lngMode = 0;
    EXPECT_EQ(S().ClockValues().mode, 0);
    Internals(W()).SetsngSnapToInterval(0.25f);
    EXPECT_FLOAT_EQ(S().Settings().SnapToInterval, 0.25f);
    EXPECT_EQ(&host.ActiveSelection(), &Internals(W()).udtActiveSelection);
    W().Documents().SetChanged(false);
    S().MarkChanged();
    EXPECT_TRUE(W().Documents().Changed());
    S().Views().SelectObject(S().colFrames().Item(scene::FrameKey(1))->rmfFrame, Mesh(1));
    EXPECT_EQ(host.ActiveMeshBuilder(), Mesh(1));

    // The scene's material editor is the material panel.
    ASSERT_NE(W().MaterialPanel(), nullptr);
    EXPECT_EQ(S().Materials().MaterialWrapType(), W().MaterialPanel()->WrapType());
    const auto material = S().Materials().EncodeMaterial({}, {});
    EXPECT_EQ(material.singles.size(), 40u);
    EXPECT_EQ(material.longs.size(), 14u);

    // An object script's wrapper is the object model's mesh object, and the
    // window answers the object model from the open scene.
    auto wrapper = com::As<Zintra6::ZintraObject>(S().Scripts().ObjectWrapper(Mesh(1)));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->InternalObject(), Mesh(1));
    EXPECT_EQ(&Zintra6::Host(), &Internals(W()).Automation());
    EXPECT_EQ(Zintra6::Host().OpenScene(), &S());
    EXPECT_EQ(Zintra6::Host().Hierarchy(), W().HierarchyTree());
    EXPECT_EQ(wrapper->GetName(),
              com::Variant(W().HierarchyTree()->Item(scene::NodeKey(Mesh(1)->GetAppData())).text));

    // The animation scripts' other wrappers are the object model's too.
    auto root = S().rmfScene();
    auto group = com::As<Zintra6::ZintraGroup>(S().Scripts().GroupWrapper(root));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->InternalObject(), root);
    EXPECT_TRUE(com::As<Zintra6::ZintraLight>(
        S().Scripts().LightWrapper(S().colLights().Item(1)->rmlLight)));
    EXPECT_TRUE(com::As<Zintra6::ZintraCamera>(S().Scripts().CameraWrapper()));

    // A new material reads the panel; the animation settings take the
    // Animation Properties OK's steps.
    W().MaterialPanel()->SetlngVBColor(0x0080FF);
    W().MaterialPanel()->SetBoxText(editviews::MaterialBox::Ambient, "45");
    const auto editor = Internals(W()).MaterialEditor();
    EXPECT_EQ(editor.color, 0x0080FF);
    EXPECT_EQ(editor.diffuse, "45");
    W().Documents().SetChanged(false);
    Internals(W()).ApplyAnimation({300, 2});
    EXPECT_EQ(documents::modMain::TimeSlider().Max, 300);
    EXPECT_EQ(documents::modMain::TimeSlider().SelStart, 0);
    EXPECT_EQ(documents::modMain::TimeSlider().SelLength, 300);
    EXPECT_EQ(documents::modMain::TimeSlider().TickFrequency, 2);
    EXPECT_TRUE(W().Documents().Changed());
    {
        auto rs = S().dbsScene()->OpenRecordset("Properties");
        EXPECT_EQ(rs->Collect("AnimationKeyFrames").AsLong(), 300);
        EXPECT_EQ(rs->Collect("AnimationKeyFramesPerSecond").AsLong(), 2);
        rs->Close();
    }
    EXPECT_EQ(Internals(W()).Animation().keyFrames, 300);
    // No writer for a format: the object model is told so.
    EXPECT_FALSE(Internals(W()).Export({"none", "out", root}));

    // The scene's time, playing flag and slot are the main window's clock's.
    Internals(W()).Clock().SetTime(12.5f);
    EXPECT_FLOAT_EQ(S().ClockValues().time, 12.5f);
    Internals(W()).Clock().SetRunning(true);
    EXPECT_TRUE(S().ClockValues().playing);
    Internals(W()).Clock().StopPlaying();
    EXPECT_FALSE(S().ClockValues().playing);
    Internals(W()).Clock().SetSliderValue(7);
    EXPECT_EQ(documents::modMain::TimeSlider().Value, 7);
    EXPECT_EQ(S().ClockValues().slot, 7);
    // Reading the scene's properties puts the slider back at its start.
    W().Documents().LoadSceneProperties();
    EXPECT_EQ(S().ClockValues().slot, 0);
}

TEST_F(ProgramAnswersTest, LayerHostAndUndoHost) {
    Internals(W()).UndoStacks();
    scene::LayerHost& layers = scene::Layers();
    EXPECT_TRUE(layers.MainWindowLoaded());
    EXPECT_EQ(layers.PaletteTags(), Internals(W()).OperationsPaletteTags());
    EXPECT_FLOAT_EQ(layers.BridgeToolRange(), program::ApplicationSettings().BridgeToolRange);
    EXPECT_EQ(&layers.Operations(), Internals(W()).OperationPlugins
                                        ? Internals(W()).OperationPlugins
                                        : &scene::OperationPluginLoader::Program());
    const int32_t before = Internals(W()).UndoStacks().Undo().Count;
    layers.PushUndoEntry(4, Mesh(1), nullptr, 1, 0, -1);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, before + 1);
    // The scene's own entries reach the same stacks.
    S().Undo().PushUndoEntry(4, Mesh(1), nullptr, 2, 0, true);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, before + 2);

    auto* undo = dynamic_cast<documents::UndoHost*>(&Internals(W()).Clipboard());
    ASSERT_NE(undo, nullptr);
    Internals(W()).SetsngSnapToIntervalVertex(0.5f);
    EXPECT_FLOAT_EQ(undo->SnapToIntervalVertex(), 0.5f);
    EXPECT_EQ(undo->SnapToMode(), program::ApplicationSettings().SnapToMode);

    // Booleans run: two objects apart, united, keep the faces of both.
    auto united = layers.ApplyObjectOperation(nullptr, Mesh(1), nullptr, Mesh(2), 0, 0.0f, false);
    ASSERT_TRUE(united);
    EXPECT_EQ(united->GetFaceCount(), Mesh(1)->GetFaceCount() + Mesh(2)->GetFaceCount());
    ExpectNotBuilt("LayerHost", [&] { layers.AttachSkin(); });

    // Builder windows are the program's registry's: a kind without one has
    // no builder, and a document that was not written opens nothing.
    EXPECT_FALSE(layers.HasBuilder(2));
    std::vector<std::pair<int32_t, bool>> ran;
    program::RegisterBuilderWindow(
        2, [&](program::ShellContext& main, int32_t kind, const std::string& path) {
            EXPECT_EQ(&main, &W().Context());
            ran.emplace_back(kind, win::FileExists(path));
        });
    EXPECT_TRUE(layers.HasBuilder(2));
    EXPECT_FALSE(layers.HasBuilder(4));
    const std::string document = dir.file("builder.zbl");
    layers.CreateObjectBuilderFile(S(), scene::MeshCode(1), document);
    EXPECT_TRUE(win::FileExists(document));
    layers.RunBuilder(2, document);
    layers.RunBuilder(2, dir.file("never-written.zbl"));
    layers.RunBuilder(4, document);
    program::RegisterBuilderWindow(2, {});
    EXPECT_FALSE(layers.HasBuilder(2));
    EXPECT_EQ(ran, (std::vector<std::pair<int32_t, bool>>{{2, true}}));
}

TEST_F(ProgramAnswersTest, ViewsShell) {
    editviews::ViewsShell& shell = W().ViewMulti()->Shell();
    EXPECT_EQ(&shell.udtActiveSelection(), &Internals(W()).udtActiveSelection);
    W().Action("Edit.Cut")->setEnabled(false);
    shell.EnableCommand(editviews::ShellCommand::Cut);
    EXPECT_TRUE(W().Action("Edit.Cut")->isEnabled());
    shell.SetStatusMisc("seam");
    EXPECT_EQ(Label("lblMisc"), "seam");
    shell.SetlngAlternateSelectionMode(2);
    EXPECT_EQ(Internals(W()).lngAlternateSelectionMode, 2);
    Events().blnAdjustAlternateSelect = true;
    shell.ClearAdjustToolAlternateSelect();
    EXPECT_FALSE(Events().blnAdjustAlternateSelect);
    // The scene's properties as stored.
    auto properties = S().dbsScene()->OpenRecordset("Properties", dao::dbOpenDynaset);
    properties->Edit();
    properties->SetCollect("BackgroundColor", int32_t(0x123456));
    properties->Update();
    properties->Close();
    const auto background = shell.LoadSceneProperties();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->BackgroundColor, 0x123456);
    EXPECT_EQ(W().ViewMulti()->Document().HierarchyTree(), W().HierarchyTree());

    // The hierarchy's menu is the view's own, its view entries off.
    ZintraEditport::Editport& view = W().ViewMulti()->plexeView(0);
    QMenu* shown = nullptr;
    view.SetPopupHook([&](QMenu* menu, auto&&...) { shown = menu; });
    shell.ShowPopUpMenu(0, false);
    view.SetPopupHook({});
    ASSERT_NE(shown, nullptr);
    auto* lookAtScene = shown->findChild<QAction*>("mnuLookAtScene");
    ASSERT_NE(lookAtScene, nullptr);
    EXPECT_FALSE(lookAtScene->isEnabled());
}

// The views window, its handlers and the program's views service are
// answered the same edit tool and status strip; choosing Select from any of
// them is a choice of its button, and the service's choice applies the tool
// even when Select is on already.
TEST_F(ProgramAnswersTest, TheEditToolAndTheStatusStripHaveOneAnswer) {
    editviews::ViewsShell& shell = W().ViewMulti()->Shell();
    editviews::ViewEventsHost& events = Events();
    program::ViewsService& views = W().Context().Views();
    auto tools = [&] { return std::vector<std::string>{shell.EditTool(), events.strEditTool()}; };
    const std::vector<std::string> select{"Select", "Select"};

    QAction* deform = W().EditToolButtons()[4];
    deform->trigger();
    EXPECT_EQ(tools(), (std::vector<std::string>{"DeformTool", "DeformTool"}));
    views.SelectEditTool();
    EXPECT_TRUE(W().EditToolButtons()[0]->isChecked());
    EXPECT_FALSE(W().EditToolButtons()[4]->isChecked());
    EXPECT_EQ(tools(), select);

    deform->trigger();
    shell.ApplySelectTool();
    EXPECT_TRUE(W().EditToolButtons()[0]->isChecked());
    EXPECT_EQ(tools(), select);

    // With Select on, the hierarchy's choice keeps its alternate selection;
    // the service's applies the tool, which ends it.
    Internals(W()).lngAlternateSelectionMode = 2;
    shell.ApplySelectTool();
    EXPECT_EQ(Internals(W()).lngAlternateSelectionMode, 2);
    views.SelectEditTool();
    EXPECT_EQ(Internals(W()).lngAlternateSelectionMode, 0);

    views.ShowStatusText("service");
    EXPECT_EQ(Label("lblMisc"), "service");
    shell.SetStatusTexts("position", "views");
    EXPECT_EQ(Label("lblPosition"), "position");
    EXPECT_EQ(Label("lblMisc"), "views");
    shell.SetStatusMisc("misc");
    EXPECT_EQ(Label("lblMisc"), "misc");
    EXPECT_EQ(Label("lblPosition"), "position");
}

TEST_F(ProgramAnswersTest, ViewEventsHost) {
    editviews::ViewEventsHost& events = Events();
    ZintraSG::ZGXSelection selection;
    selection.SelectionType = ZintraSG::ZGXSelectPoint;
    events.StoreActiveSelection(selection);
    EXPECT_EQ(Internals(W()).udtActiveSelection.SelectionType, ZintraSG::ZGXSelectPoint);
    EXPECT_EQ(&events.frmComponent(), static_cast<editviews::ObjectLibrary*>(W().ComponentPanel()));
    EXPECT_EQ(W().ViewMulti()->Document().HierarchyTree(), W().HierarchyTree());
    Internals(W()).PushUndoEntry(4, nullptr, nullptr, 1, 0, -1);
    W().ViewMulti()->Document().ClearUndoStacks();
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 0);
    // The undo entries the views push are the window's.
    W().ViewMulti()->Document().PushUndoEntry(4, nullptr, nullptr, 1, 0, true);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 1);
    for (int32_t mode : {0, 1, 2}) {
        Internals(W()).startup.compatibilityMode = mode;
        EXPECT_EQ(events.CompatibilityMode(), mode);
    }
    Internals(W()).startup.compatibilityMode = 0;
    // The timeline's requests reach the timeline band, the key-frame
    // controls and the path display.
    program::ClearNotBuiltNotes();
    events.ReloadTimelineKeyFrames();
    events.UpdateKeyFrameButtons(true);
    events.TimelineActiveStateChange(Internals(W()).udtActiveSelection);
    events.ShowActiveFramePath(false);
    EXPECT_TRUE(Reached("ModeHooks").empty());
    EXPECT_TRUE(Reached("ViewEventsHost").empty());
}

TEST_F(ProgramAnswersTest, EditportHost) {
    ZintraEditport::EditportHost& host = Internals(W()).ViewHost();
    EXPECT_EQ(host.SelectionState(), &W().Selection());
    EXPECT_TRUE(host.SetClipboardContents(3));
    EXPECT_EQ(Internals(W()).udtClipboardContents(), 3);
    EXPECT_TRUE(host.SetSnapToInterval(0.125f));
    EXPECT_FLOAT_EQ(Internals(W()).sngSnapToInterval(), 0.125f);
    EXPECT_EQ(host.udtGetMode(), W().lngMode);
    // The scene's items come from the views window.
    EXPECT_EQ(host.rmfGetFrameItem(1), W().ViewMulti()->rmfGetFrameItem(1));
    EXPECT_EQ(host.rmfAnimationCamera(), W().ViewMulti()->rmfAnimationCamera());
    // The views window asks the main window's host for the shared values.
    EXPECT_EQ(W().ViewMulti()->SelectionState(), &W().Selection());

    // Face painting takes the material panel's texture, none here.
    ASSERT_NE(W().MaterialPanel(), nullptr);
    EXPECT_EQ(W().MaterialPanel()->TextureFileName(), "");
    EXPECT_EQ(host.blnPaintingTexture(), std::optional<bool>(false));
}

TEST_F(ProgramAnswersTest, ModeHooks) {
    modes::ModeHooks& hooks = Internals(W()).Hooks();
    // Every hook is built: none of them reaches a not-built member.
    ExpectNotBuilt("ModeHooks", [&] {
        hooks.UpdateKeyFrameButtons(true);
        hooks.ShowActiveFramePath(false);
        hooks.ReloadTimelineKeyFrames();
        hooks.ClearNewFaceMarkers(*Mesh(1));
        // Skins are deformed: a skin without bones keeps its points.
        hooks.DeformSkin(S(), 1);
    });
}

TEST_F(ProgramAnswersTest, MaterialEditor) {
    // The views' material editor is the material panel.
    editviews::MaterialEditor& editor = Events().frmMaterial();
    ASSERT_NE(W().MaterialPanel(), nullptr);
    EXPECT_EQ(&editor, static_cast<editviews::MaterialEditor*>(W().MaterialPanel()));
    editor.SetlngVBColor(255);
    EXPECT_EQ(W().MaterialPanel()->lngVBColor(), 255);
}

TEST_F(ProgramAnswersTest, OperationsPanelHostAndLayersPanelHost) {
    ASSERT_NE(W().OperationsPanel(), nullptr);
    operations::OperationsPanelHost& host = W().OperationsPanel()->Host();
    EXPECT_EQ(host.Scene(), W().Scene());
    EXPECT_EQ(&host.ActiveSelection(), &Internals(W()).udtActiveSelection);
    EXPECT_EQ(host.SelectedTab(), W().PanelTabs()->currentIndex() + 1);
    EXPECT_TRUE(host.ilsOperations().Exists("DefaultOperation"));
    EXPECT_EQ(&host.Operations(), &scene::Layers().Operations());
    documents::modMain::TimeSlider().Value = 4;
    EXPECT_EQ(host.SliderValue(), 4);
    W().Documents().SetChanged(false);
    host.MarkSceneChanged();
    EXPECT_TRUE(W().Documents().Changed());
    // The timeline and the new-face markers are the program's mode hooks.
    EXPECT_EQ(&host.Hooks(), &Internals(W()).Hooks());
    // A material layer's settings come from the material panel.
    operations::LayersPanelHost& panel = W().OperationsPanel()->LayersHost();
    scene::LayerValues values;
    EXPECT_TRUE(panel.TakeMaterialSettings(values));
    // The updated object's visual is built again with the scene's textures.
    panel.BuildVisual(*Mesh(1));
}

TEST_F(ProgramAnswersTest, ObjectLibrary) {
    editviews::ObjectLibrary& library = Events().frmComponent();
    ASSERT_NE(W().ComponentPanel(), nullptr);
    EXPECT_EQ(&library, static_cast<editviews::ObjectLibrary*>(W().ComponentPanel()));
    EXPECT_NE(W().ComponentPanel()->objScene(), nullptr);
    EXPECT_TRUE(Listed("ObjectLibrary").empty());
}

}  // namespace
}  // namespace modestest
