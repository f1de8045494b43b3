// A skinned cylinder with a chain of three bones, exported by File > Export
// > DirectX with its bones, gives every point of the skin its weight, and
// comes back through File > Import > DirectX with the frames that hold its
// mesh as groups. Bones are not imported: their frames, which hold no mesh,
// are empty groups that the import clears again, as a save would.
#include "JourneyHarness.h"

#include <rm/XFile.h>
#include <scene/clsSkeletal.h>

namespace journey {

namespace {

// Each group below `node` as "parent/name", depth first in the tree's order.
void Paths(const QTreeWidgetItem* node, const std::string& above, std::vector<std::string>& out) {
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        const std::string key = child->data(0, Qt::UserRole).toString().toStdString();
        if (key.size() < 3 || key.substr(key.size() - 2) != "10") continue;
        const std::string path = above + "/" + child->text(0).toStdString();
        out.push_back(path);
        Paths(child, path, out);
    }
}

// The file's frames the same way.
std::vector<std::string> FramePaths(const rm::xfile::XFileData& data) {
    std::vector<std::string> paths;
    for (const auto& frame : data.frames)
        paths.push_back((frame.parent < 0 ? "" : paths[size_t(frame.parent)]) + "/" + frame.name);
    return paths;
}

}  // namespace

TEST_F(JourneyTest, AnExportedSkeletonComesBackWithItsMeshFramesAsGroups) {
    frmMain& w = Start("");
    Drop(w, ComponentsDropOf(w, "100cylinder.x"));
    ASSERT_EQ(ObjectKeys(w).size(), 1u);
    scene::clsSceneDataBase& scene = *w.Scene();
    const int32_t skin = std::stoi(ObjectKeys(w).front().substr(1)) / 100;
    // Three bones of one unit from the cylinder's middle, each group in the
    // one before, the skin attached to each.
    ZintraSG::ZGXVector at{};
    const auto skinGroup =
        scene.colFrames()
            .Item(scene::FrameKey(scene.colMeshBuilders().Item(scene::MeshKey(skin))->lngFrameID))
            ->rmfFrame;
    skinGroup->GetPosition(scene.rmfScene(), at);
    com::Ref<ZintraSG::ZintraGroup2> parent = scene.rmfScene();
    for (int i = 0; i < 3; ++i) {
        auto group = meshedit::SharedSceneGraph().CreateGroup(parent);
        // Placed from the scene's root: one unit on from the one before.
        scene.prmfAddDBFrame(w.HierarchyTree(), group, parent, at.x, at.Y, at.Z - 1 + float(i),
                             "Bone", 0);
        scene.AddDBSkeletal(w.HierarchyTree(), group, 1, 1, 2, 2, 1, "");
        parent = group;
    }
    for (const auto& [key, bone] : scene.colSkeletal()) {
        bone->SetlngMeshID(skin);
        bone->CalculateAffectedVertices(scene, true);
    }

    const std::string file = dir.file("bend.x");
    // With its bones; the bones' groups, all named alike, take names of
    // their own, which a message says.
    prompts->AnswerSave(file).AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileExportDirectXFrameHierarchy"));
    const rm::xfile::XFileData exported = rm::xfile::ReadFile(file);
    ASSERT_EQ(exported.meshes.size(), 1u);
    std::vector<std::string> frames = FramePaths(exported);
    // The cylinder in its group, and the three bones' frames holding no
    // mesh, one in the other, below the file's top frame.
    ASSERT_EQ(frames.size(), 5u) << ::testing::PrintToString(frames);
    EXPECT_EQ(exported.meshes[0].frame, 1);
    for (size_t f = 3; f < 5; ++f) EXPECT_EQ(exported.frames[f].parent, int32_t(f - 1));

    // Every point of the skin, its end rings too, has its SkinWeights entry.
    std::set<uint32_t> weighted;
    {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (size_t i = 0; i + 2 < lines.size(); ++i) {
            if (lines[i].find("SkinWeights {") == std::string::npos ||
                lines[i].find("template") != std::string::npos)
                continue;
            const int count = std::stoi(lines[i + 2]);
            for (int k = 1; k <= count && i + 2 + size_t(k) < lines.size(); ++k)
                weighted.insert(uint32_t(std::stoul(lines[i + 2 + size_t(k)])));
        }
    }
    EXPECT_EQ(weighted.size(), exported.meshes[0].positions.size());

    prompts->AnswerMsgBox(win::vbNo);  // the scene before is not saved
    Trigger(w.Action("File.New"));
    prompts->AnswerOpen(file);
    Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
    std::vector<std::string> groups;
    QTreeWidget* tree = Panel(w).treHierarchy();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    Paths(tree->topLevelItem(0), "", groups);
    // The file's top frame is the import's one group under the scene's root,
    // and the cylinder's frame a group in it; the bones' empty frames are
    // gone again.
    std::vector<std::string> imported;
    for (const std::string& g : groups)
        if (g.rfind("/Camera", 0) != 0 && g.rfind("/Point Light", 0) != 0) imported.push_back(g);
    frames.resize(2);
    EXPECT_EQ(imported, frames);
    EXPECT_EQ(ObjectKeys(w).size(), 1u);
    prompts->AnswerMsgBox(win::vbNo);  // the import is not saved
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
