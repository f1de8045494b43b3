// "Component Script" and "Group Script" with a fake editor.
#include "ItemDialogsFixture.h"

#include <scene/clsCamera.h>

namespace editviews::testing {
namespace {

const std::string kHeader = "Language = VBScript\n";

// Each test raises the request signal on view 2, as a menu choice would, and then reads what the
// handler left in the fixture's fakes: the titles and texts the editor was opened with, the undo
// entries, and the counts of applies, renders and scene changes.
class ScriptsTest : public DialogsTest {
protected:
    // The item's node in the hierarchy panel, by which the editor is titled.
    void Name(int32_t code, const std::string& name) {
        dialogs.tree.Add("", scene::NodeKey(code), name, 0);
    }
    void ComponentScript() { emit View(2).evtreqActiveComponentOpenScript(); }
    void GroupScript() { emit View(2).evtreqActiveFrameOpenScript(); }
};

TEST_F(ScriptsTest, CancelChangesNothing) {
    auto mesh = AddMesh(1, 2);
    // Items are keyed by id * 100 + kind, so object 1 is "111" and group 2 is 210 in the tree.
    auto& object = *scene->colMeshBuilders().Item("111");
    const std::string stored = kHeader + "Sub AnimateObject(t, o)\nEnd Sub";
    // The script goes into the object only. Its Mesh row stays Null, so the check on the row below
    // would catch a write even if the text were unchanged.
    object.LoadScript(*scene, nullptr, stored, false);
    Name(111, "Box");
    Name(210, "Box Group");
    Select(mesh, Group(2));
    ComponentScript();
    // No edited text was set for the fake editor before these two calls, which stands for a
    // cancelled dialog. Both requests must still open it.
    GroupScript();
    using Opened = std::vector<std::pair<std::string, std::string>>;
    // The editor gets the text the item holds, and an empty text for the group, which has no
    // script yet.
    EXPECT_EQ(dialogs.opened, (Opened{{"Script - Box", stored}, {"Script - Box Group", ""}}));
    EXPECT_TRUE(host.undo.empty());
    EXPECT_EQ(object.GetScript(), stored);
    EXPECT_TRUE(Value("SELECT Script FROM Mesh WHERE ID = 1").IsNull());
    EXPECT_EQ(host.applied, 0);
    EXPECT_EQ(services.renders, 0);
    EXPECT_EQ(host.sceneChanged, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptsTest, OkStoresTheTextInTheItemsRow) {
    // The document's point light (row 4 on group 6), with a shadow status
    // that differs from its row's.
    scene->AddLightObject(Group(6), 4, 1, 0, 0, 1, 0, 0, 0);
    // Light 4 of kind 61 has the key 4 * 100 + 61 = "461".
    auto light = scene->colLights().Item("461");
    light->lngShadowStatus = 0;
    auto camera = scene->colCameras().Item(1)->rmmbMeshBuilder;
    auto mesh = AddMesh(1, 2);
    struct Case {
        com::Ref<ZintraSG::ZintraObject2> mesh;
        int32_t frame;
        std::string text, query;
        // A function and not a value, because the script has to be read after the editor has
        // closed, while the table is built before.
        std::function<std::string()> held;
    };
    const Case cases[] = {
        {mesh, 2, kHeader + "Sub AnimateObject(t, o)\nEnd Sub",
         "SELECT Script FROM Mesh WHERE ID = 1",
         [&] { return scene->colMeshBuilders().Item("111")->GetScript(); }},
        {light->rmmbMeshBuilder, 6, kHeader + "Sub AnimateLight(t, l)\nEnd Sub",
         "SELECT Script FROM Light WHERE ID = 4", [&] { return light->GetScript(); }},
        {camera, kCameraFrame, kHeader + "Sub AnimateCamera(t, c)\nEnd Sub",
         "SELECT Script FROM Camera",
         [&] { return com::Ref<scene::clsCamera>(scene->colCameras().Item(1))->GetScript(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        host.undo.clear();
        // Only the undo list is cleared for each case. The counters run on through the whole test,
        // so they are compared with their values from before the request.
        const int32_t applied = host.applied, rendered = services.renders,
                      changed = host.sceneChanged;
        Select(c.mesh, Group(c.frame));
        // The title comes from the tree node with the mesh's code, so the node must exist before
        // the request is raised.
        Name(c.mesh->GetAppData(), "Item");
        dialogs.edited = c.text;
        ComponentScript();
        // The editor was opened once per case so far. The index comes from the address of c within
        // the array, which works only while c is a reference: for the second case &c - cases is 1,
        // and two openings are expected.
        ASSERT_EQ(dialogs.opened.size(), size_t(&c - cases) + 1);
        EXPECT_EQ(dialogs.opened.back().first, "Script - Item");
        EXPECT_EQ(dialogs.opened.back().second, "");
        EXPECT_EQ(c.held(), c.text);
        EXPECT_EQ(Value(c.query).AsText(), c.text);
        // One OK is one undo step, holding both the mesh and its group with copy mode 1.
        ASSERT_EQ(host.undo.size(), 1u);
        EXPECT_EQ(host.undo[0].mesh, c.mesh);
        EXPECT_EQ(host.undo[0].frame, Group(c.frame));
        EXPECT_EQ(host.undo[0].copyMode, 1);
        EXPECT_EQ(host.applied, applied + 1);
        EXPECT_EQ(services.renders, rendered + 1);
        // Only a rise is required here, unlike the exact counts above, so a handler may mark the
        // scene changed more than once.
        EXPECT_GT(host.sceneChanged, changed);
    }
    // The light's whole row: its shadow status as held now.
    EXPECT_EQ(Value("SELECT CastShadow FROM Light WHERE ID = 4").AsLong(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptsTest, AGroupScriptOpensARepeatingPathAndRecordsTheActiveObject) {
    auto mesh = AddMesh(1, 3);
    // Style 2 makes the group a repeating animation. OK on a script has to bring it back to 1,
    // with a message to the user.
    Exec("UPDATE Frame SET AnimationStyle = 2 WHERE ID = 3");
    Select(mesh, Group(3));
    Name(310, "Walker");
    const std::string text = kHeader + "Sub AnimateGroup(t, g)\nEnd Sub";
    dialogs.edited = text;
    // The answer is set up before the request, because the message box comes up while the signal
    // is still being handled.
    prompts->AnswerMsgBox(win::vbOK);
    GroupScript();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"The updated group is no longer a repeating animation."});
    EXPECT_EQ(Value("SELECT AnimationStyle FROM Frame WHERE ID = 3").AsLong(), 1);
    EXPECT_EQ(Value("SELECT Script FROM Frame WHERE ID = 3").AsText(), text);
    EXPECT_EQ(scene->colFrames().Item("310")->GetScript(), text);
    ASSERT_EQ(host.undo.size(), 1u);
    // The script belongs to the group, yet the undo entry also names the object that was active.
    EXPECT_EQ(host.undo[0].mesh, mesh);
    EXPECT_EQ(host.undo[0].frame, Group(3));
    EXPECT_EQ(host.applied, 1);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace editviews::testing
