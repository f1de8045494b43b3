#include "EditFixture.h"

#include <map>

namespace documentstest {
namespace {

struct FrameRow {
    int32_t id;
    const char* name;
    int32_t parent;
    int32_t lookAt = 0;
};
struct MeshRow {
    int32_t id;
    const char* name;
    int32_t frame;
};

// Delete of an object in a hierarchy, undone, redone and undone again, then
// saved and reopened: every group the delete emptied comes back with its
// name, parent, place among its siblings and keys, the object with its
// layers, and the document stores that.
class DeleteUndoTest : public EditTest {
protected:
    std::string MakeDocument(const std::vector<FrameRow>& frames,
                             const std::vector<MeshRow>& meshes) {
        const std::string path = dir.file("Tree.ZTR");
        modDocumentCreation::CreateDocumentDatabase(path, 0);
        auto db = dao::DBEngine::OpenDatabase(path);
        for (const FrameRow& f : frames) {
            db->Execute(
                "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
                "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, "
                "OrientationUpY, OrientationUpZ, RotationOrientationX, RotationOrientationY, "
                "RotationOrientationZ, RotationTheta, AnimationStyle, LookAtFrameID) VALUES (?, "
                "?, ?, ?, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, ?)",
                {dao::Value(f.id), dao::Value(f.name), dao::Value(f.parent), dao::Value(f.id),
                 dao::Value(f.lookAt)});
            // A path of two keys: where it stands, and one of its own at 10.
            for (int32_t time : {0, 10})
                db->Execute(
                    "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, "
                    "VectorZ, RotationTheta, SubPath) VALUES (?, 0, ?, ?, ?, 0, 0, 0)",
                    {dao::Value(f.id), dao::Value(time), dao::Value(f.id),
                     dao::Value(time == 0 ? 0 : f.id * 3)});
        }
        for (const MeshRow& m : meshes)
            db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (?, ?, ?)",
                        {dao::Value(m.id), dao::Value(m.name), dao::Value(m.frame)});
        db->Close();
        return path;
    }
    void Open(const std::string& path, const std::vector<MeshRow>& meshes) {
        ASSERT_TRUE(Start(path));
        W().lngMode = 0;
        W().SetstrCurrentEditTool("Select");
        Internals(W()).lngAlternateSelectionMode = 0;
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
        for (const MeshRow& m : meshes) GiveGeometry(m.id);
        Internals(W()).ClearUndoStacks();
        W().Documents().SetChanged(false);
    }

    // The hierarchy as it shows: each node's text with its children in
    // their order.
    std::string Tree() {
        const auto& tree = *W().HierarchyTree();
        std::function<std::string(const std::string&)> show = [&](const std::string& key) {
            const auto& node = tree.Item(key);
            std::string text = node.text;
            if (node.children.empty()) return text;
            text += "(";
            for (size_t i = 0; i < node.children.size(); ++i)
                text += (i ? "," : "") + show(node.children[i]);
            return text + ")";
        };
        std::string all;
        for (const auto& root : tree.Roots()) all += show(root) + ";";
        return all;
    }
    static std::string Text(const dao::Value& v) { return v.IsNull() ? "-" : v.AsText(); }
    // Each group's parent and look-at group by name and its keys past the first slot (the
    // restore writes the first slot from the recorded placement).
    std::map<std::string, std::string> Groups() {
        std::map<std::string, std::string> groups;
        auto rs = S().dbsScene()->OpenRecordset(
            "SELECT f.ID, f.Name, p.Name, l.Name FROM Frame f LEFT JOIN Frame p ON p.ID = "
            "f.ParentFrameID LEFT JOIN Frame l ON l.ID = f.LookAtFrameID");
        for (; !rs->Eof(); rs->MoveNext()) {
            std::string& text = groups[Text(rs->Fields(1)->GetValue())];
            text = "in " + Text(rs->Fields(2)->GetValue()) + " looking at " +
                   Text(rs->Fields(3)->GetValue()) + " keys";
            auto keys = S().dbsScene()->OpenRecordset(
                "SELECT Time, VectorX, VectorY FROM FrameAnimationKey WHERE FrameID = ? AND "
                "Time > 0 ORDER BY Type, Time",
                {rs->Fields(0)->GetValue()});
            for (; !keys->Eof(); keys->MoveNext())
                for (int i = 0; i < 3; ++i) text += " " + Text(keys->Fields(i)->GetValue());
            keys->Close();
        }
        rs->Close();
        return groups;
    }
    // Each object's layers by name.
    std::map<std::string, std::string> Layers() {
        std::map<std::string, std::string> layers;
        auto rs = S().dbsScene()->OpenRecordset(
            "SELECT m.Name, s.OrderID, s.Source FROM State s JOIN Mesh m ON m.ID = s.MeshID "
            "ORDER BY m.Name, s.Mode, s.OrderID");
        for (; !rs->Eof(); rs->MoveNext())
            layers[rs->Fields(0)->GetValue().AsText()] +=
                rs->Fields(1)->GetValue().AsText() + ":" + rs->Fields(2)->GetValue().AsText() + " ";
        rs->Close();
        return layers;
    }
    void SelectMesh(int32_t meshID, int32_t frameID) {
        W().SelectObject(Group(frameID), Object(meshID));
        ASSERT_EQ(W().ActiveMeshBuilder(), Object(meshID));
    }
};

TEST_F(DeleteUndoTest, UndoGivesBackTheGroupsTheDeleteEmptied) {
    struct Case {
        const char* name;
        std::vector<FrameRow> frames;
        std::vector<MeshRow> meshes;
        MeshRow deleted;
        std::vector<const char*> gone;  // the groups the delete takes
    };
    const Case cases[] = {
        {"an object two empty groups deep",
         {{7, "Group", 1}, {8, "pCylinder1", 7, 9}, {9, "Other", 1}},
         {{1, "pCylinderShape1", 8}, {2, "Cube", 9}},
         {1, "pCylinderShape1", 8},
         {"Group", "pCylinder1"}},
        {"the second of four groups in one",
         {{7, "Root", 1},
          {8, "ChildOfRoot0", 7},
          {9, "ChildOfRoot1", 7},
          {10, "ChildOfRoot2", 7},
          {11, "ChildOfRoot3", 7}},
         {{1, "Layer0", 8}, {2, "Layer1", 9}, {3, "Layer2", 10}, {4, "Layer3", 11}},
         {2, "Layer1", 9},
         {"ChildOfRoot1"}},
        {"a cube alone in a Root group",
         {{7, "Root", 1}},
         {{1, "Cube", 7}},
         {1, "Cube", 7},
         {"Root"}},
        {"the middle object of three in one group",
         {{7, "Group", 1}},
         {{1, "Left", 7}, {2, "Middle", 7}, {3, "Right", 7}},
         {2, "Middle", 7},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeDocument(c.frames, c.meshes);
        Open(path, c.meshes);
        const std::string tree = Tree();
        const auto groups = Groups();
        const auto layers = Layers();
        ASSERT_FALSE(layers.empty());

        SelectMesh(c.deleted.id, c.deleted.frame);
        W().Commands().Run("Edit.Delete");
        auto left = groups;
        for (const char* name : c.gone) left.erase(name);
        EXPECT_EQ(Groups(), left);
        EXPECT_EQ(Layers().count(c.deleted.name), 0u);
        EXPECT_EQ(Tree().find(c.deleted.name), std::string::npos);

        W().Commands().Run("Edit.Undo");
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Groups(), groups);
        EXPECT_EQ(Layers(), layers);
        W().Commands().Run("Edit.Redo");
        EXPECT_EQ(Groups(), left);
        EXPECT_EQ(Tree().find(c.deleted.name), std::string::npos);
        W().Commands().Run("Edit.Undo");
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Groups(), groups);
        EXPECT_EQ(Layers(), layers);

        W().Action("File.Save")->trigger();
        EXPECT_FALSE(W().Documents().Changed());
        CloseWindow();
        modMain::ReleaseInstanceLock();
        ASSERT_TRUE(Start(path));
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(Groups(), groups);
        EXPECT_EQ(Layers(), layers);
        CloseWindow();
        modMain::ReleaseInstanceLock();
    }
}

}  // namespace
}  // namespace documentstest
