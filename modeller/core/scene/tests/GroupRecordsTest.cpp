/*
 * Checks how a new group becomes a Frame row with its keys, and how image files become Texture
 * rows. Each group test creates a group in the scene graph, hands it to the scene to be stored,
 * then compares the database rows with the frame, animations and tree node held in memory. The
 * group's app data ties these together, since the Frame ID used in the queries is taken from it.
 * The texture tests write small images to the program folder, load them through the scene and
 * remove them again.
 */
#include "WriteBackFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/testing/RequireTool.h>
#include <meshedit/GeometryTrap.h>
#include <util/modFile.h>
#include <win/Shell.h>

#include <QImage>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scene::testing {
namespace {

// Gives the tests group 7 as a parent that already has a row of its own.
class GroupRecordsTest : public WriteBackTest {
protected:
    // Group 7 sits at Y 5 under group 1, so a position stored relative to it differs from the one
    // passed in.
    void Prepare() override { AddFrame(7, 1, 0, 5, 0); }
    // Makes the group in the scene graph alone; it has no Frame row until a test passes it to the
    // scene.
    com::Ref<ZintraSG::ZintraGroup2> NewGroupUnder(const com::Ref<ZintraSG::ZintraGroup2>& p) {
        return meshedit::SharedSceneGraph().CreateGroup(p);
    }
};

TEST_F(GroupRecordsTest, NewGroupIsStoredWithDefaultsAndTwoKeysAtTheSlotWithOrWithoutATree) {
    // The second pass has no tree, so the row, keys and animation must not depend on one. The cast
    // gives both elements one type, without which the list could not be deduced.
    for (HierarchyTree* t : {&tree, static_cast<HierarchyTree*>(nullptr)}) {
        auto group = NewGroupUnder(Group(7));
        // The position is not relative to group 7: Y 2 against the parent's 5 gives the stored -3.
        // The last argument, 6, is the time that both keys get.
        scene->prmfAddDBFrame(t, group, Group(7), 1, 2, 3, "Group", 6);
        // App data holds the ID times 100 plus a two-digit suffix, so 810 would mean ID 8 with
        // suffix 10.
        const int32_t id = group->GetAppData() / 100;
        EXPECT_EQ(group->GetAppData() % 100, 10);
        EXPECT_EQ(Field("Frame", id, "ParentFrameID").AsLong(), 7);
        EXPECT_FLOAT_EQ(Field("Frame", id, "PositionY").AsSingle(), -3);  // relative to 7
        EXPECT_EQ(Field("Frame", id, "LookAtFrameID").AsLong(), 0);
        EXPECT_EQ(Field("Frame", id, "AnimationStyle").AsLong(), 1);
        for (const char* f : {"IKJointMinX", "IKJointMinY", "IKJointMinZ"})
            EXPECT_FLOAT_EQ(Field("Frame", id, f).AsSingle(), -6.283186f) << f;
        for (const char* f : {"IKJointMaxX", "IKJointMaxY", "IKJointMaxZ"})
            EXPECT_FLOAT_EQ(Field("Frame", id, f).AsSingle(), 6.283186f) << f;
        auto keys = LiveKeys(id);
        // Stops here on a wrong count, because the lines below index both keys.
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].type, 0);
        EXPECT_EQ(keys[1].type, 2);
        EXPECT_EQ(keys[0].time, 6);
        EXPECT_EQ(keys[1].time, 6);
        auto entry = FrameOf(id);
        float r[6];
        // The frame in memory must carry the joint limits as well, not just the row.
        entry->GetIKJointRange(r[0], r[1], r[2], r[3], r[4], r[5]);
        EXPECT_FLOAT_EQ(r[5], 6.283186f);
        EXPECT_TRUE(Animation(id, 0));
        // The node is expected in the pass that was given the tree and must be missing in the
        // other.
        EXPECT_EQ(tree.Exists(NodeKey(group->GetAppData())), t != nullptr);
    }
}

// Every field of a row but its ID, by name.
std::map<std::string, dao::Value> RowOf(dao::Database& db, const std::string& sql, int32_t id) {
    std::map<std::string, dao::Value> fields;
    auto rs = db.OpenRecordset(sql, {dao::Value(id)});
    // The number of fields gathered so far is added to each name, so a second row gets names of
    // its own instead of overwriting the first. A different number or order of rows therefore
    // shows up when two maps are compared. The ID is skipped because it differs between any two
    // records.
    for (; !rs->Eof(); rs->MoveNext())
        for (const auto& field : rs->Fields())
            if (field->Name() != "ID")
                fields[field->Name() + "#" + std::to_string(fields.size())] = field->GetValue();
    rs->Close();
    return fields;
}

// Stores the same placement by two routes and demands equal results. One adds the group at the
// origin, places it and saves it; the other places it first and adds it in one call.
TEST_F(GroupRecordsTest, PlacedGroupWithAStyleIsStoredAsAddingAndSavingItWould) {
    struct Case {
        // Placement relative to the parent that turnedParent selects.
        ZintraSG::ZGXVector at, direction, up;
        bool turnedParent;
    };
    // The fourth pair of direction and up is not perpendicular (0.8 * -0.6 = -0.48), so the two
    // routes must agree on such input too.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, false},
        {{3, -2, 7.5f}, {0, 0, 1}, {0, 1, 0}, false},
        {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, false},
        {{-4, 0.25f, 9}, {0.6f, 0, 0.8f}, {0, 0.8f, -0.6f}, true},
        {{2, 5, -1}, {0, 0, -1}, {0, -1, 0}, true},
    };
    auto place = [](const com::Ref<ZintraSG::ZintraGroup2>& group,
                    const com::Ref<ZintraSG::ZintraGroup2>& parent, const Case& c) {
        group->SetPosition(parent, c.at.x, c.at.Y, c.at.Z);
        group->SetOrientation(parent, c.direction.x, c.direction.Y, c.direction.Z, c.up.x, c.up.Y,
                              c.up.Z);
    };
    // A parent turned and moved, as a file's nested frames are.
    auto turned = NewGroupUnder(Group(7));
    place(turned, Group(7), {{5, 1, -3}, {0, 1, 0}, {0, 0, -1}, false});
    // The parent has to be stored before groups are added under it, since adding below a parent
    // without a row raises an error.
    scene->AddPlacedDBFrame(&tree, turned, Group(7), "Turned", 0, 0);
    for (const Case& c : cases) {
        const auto parent = c.turnedParent ? turned : Group(7);
        auto saved = NewGroupUnder(parent);
        scene->prmfAddDBFrame(&tree, saved, parent, 0, 0, 0, "Frame", 0);
        place(saved, parent, c);
        // Saving at time 0, the time of the keys just added, rewrites those keys with the new
        // placement instead of adding more.
        scene->SaveGroup(saved, 0, false, 0, false);
        auto placed = NewGroupUnder(parent);
        // Placing comes first here, because the call below takes no position and has to read it
        // from the group.
        place(placed, parent, c);
        scene->AddPlacedDBFrame(&tree, placed, parent, "Frame", 0, 0);

        const int32_t a = saved->GetAppData() / 100, b = placed->GetAppData() / 100;
        // Values are compared exactly, without a tolerance, so both routes must arrive at the same
        // numbers.
        EXPECT_EQ(RowOf(*db, "SELECT * FROM Frame WHERE ID = ?", b),
                  RowOf(*db, "SELECT * FROM Frame WHERE ID = ?", a));
        const std::string keys = "SELECT * FROM FrameAnimationKey WHERE FrameID = ? ORDER BY ID";
        // Key rows name their own group, so FrameID is bound to differ and is dropped. The prefix
        // is matched because RowOf appends a number to each name.
        auto withoutFrame = [&](int32_t id) {
            auto row = RowOf(*db, keys, id);
            std::erase_if(row, [](const auto& f) { return f.first.starts_with("FrameID#"); });
            return row;
        };
        EXPECT_EQ(withoutFrame(b), withoutFrame(a));
        // Type 0 is the position animation and type 2 the rotation animation.
        for (int32_t type : {0, 2}) {
            ASSERT_TRUE(Animation(a, type));
            ASSERT_TRUE(Animation(b, type));
            EXPECT_EQ(Animation(b, type)->RMAnimation()->GetOptions(),
                      Animation(a, type)->RMAnimation()->GetOptions());
            const auto &was = Animation(a, type)->Keys(), &is = Animation(b, type)->Keys();
            ASSERT_EQ(is.size(), was.size());
            for (size_t k = 0; k < is.size(); ++k) {
                EXPECT_EQ(is[k].type, was[k].type);
                EXPECT_EQ(is[k].time, was[k].time);
                for (int v = 0; v < 4; ++v) EXPECT_EQ(is[k].value[v], was[k].value[v]);
            }
        }
        EXPECT_EQ(FrameOf(b)->GetAnimationStyle(), FrameOf(a)->GetAnimationStyle());
        // Index 0 holds the lists of the saved group and index 1 those of the placed one.
        std::vector<float> times[2], x[2], y[2], z[2];
        std::vector<bool> subPaths[2];
        FrameOf(a)->GetKeyFrames(times[0], x[0], y[0], z[0], subPaths[0]);
        FrameOf(b)->GetKeyFrames(times[1], x[1], y[1], z[1], subPaths[1]);
        EXPECT_EQ(times[1], times[0]);
        EXPECT_EQ(x[1], x[0]);
        EXPECT_EQ(y[1], y[0]);
        EXPECT_EQ(z[1], z[0]);
        EXPECT_EQ(subPaths[1], subPaths[0]);
        EXPECT_TRUE(tree.Exists(NodeKey(placed->GetAppData())));
    }
}

TEST_F(GroupRecordsTest, ParentWithoutARowRaisesAndWritesNothing) {
    // App data 4210 stands for ID 42, which is given no row here. The counts are taken before the
    // call so that a row left behind by the failed add would show.
    auto stray = NewGroupUnder(scene->rmfScene());
    stray->SetAppData(4210);
    auto group = NewGroupUnder(stray);
    const int32_t frames = Count("SELECT ID FROM Frame"),
                  keys = Count("SELECT ID FROM FrameAnimationKey");
    EXPECT_THROW(scene->prmfAddDBFrame(&tree, group, stray, 0, 0, 0, "Group", 0), com::Error);
    EXPECT_EQ(Count("SELECT ID FROM Frame"), frames);
    EXPECT_EQ(Count("SELECT ID FROM FrameAnimationKey"), keys);
}

TEST_F(GroupRecordsTest, TexturesAreFoundByResolvedNameAndAQuoteIsPartOfTheName) {
    const std::string textures = "SELECT ID FROM Texture";
    const int32_t before = Count(textures);
    // With all names empty there is no texture to make, and no row may be added for it.
    EXPECT_FALSE(scene->GetTexture("", "", 5, "", ""));
    EXPECT_EQ(Count(textures), before);

    // A file in the program folder, named both ways.
    const std::string name = "scene-copy-test-o'brien.png";
    const std::string full = modFile::ResolveApplicationPath(".") + "/" + name;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(QString::fromStdString(full), "PNG");
    auto first = scene->GetTexture("./" + name, "", 0, "", "");
    auto second = scene->GetTexture(full, "", 0, "", "");
    std::filesystem::remove(full);
    ASSERT_TRUE(first);
    // Both spellings resolve to one path, so the second call returns the same object and the table
    // grows by one row, not two.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(Count(textures), before + 1);
    // A quote inside an SQL literal is written twice, so the search text has o''brien while the
    // stored name must have the single quote of o'brien.
    EXPECT_EQ(Count("SELECT ID FROM Texture WHERE Texture = '" +
                    std::string(full).replace(full.find('\''), 1, "''") + "'"),
              1);
}

TEST_F(GroupRecordsTest, TranslucencyMapsFollowTheProgramsSwitch) {
    REQUIRE_TOOL("convert");
    const std::string folder = modFile::ResolveApplicationPath(".") + "/";
    QImage map(8, 8, QImage::Format_ARGB32);
    map.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) map.setPixelColor(x, y, Qt::white);  // left half opaque
    // The texture has no alpha of its own, so the alpha found in the result comes from the map.
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(Qt::red);
    for (bool inverted : {false, true}) {
        // Names of their own: the scene keeps a texture per set of names.
        const std::string tag = inverted ? "inverted" : "plain";
        const std::string t = folder + "scene-switch-" + tag + ".bmp",
                          a = folder + "scene-switch-" + tag + ".png";
        texture.save(QString::fromStdString(t));
        map.save(QString::fromStdString(a));
        clsSceneDataBase::SetTranslucencyLayersInverted(inverted);
        auto made = scene->GetTexture(t, "", 0, "", a);
        // The switch is static and would carry over into other tests. It is put back, and the
        // files are removed, before the assertion, which leaves the test at once when it fails.
        clsSceneDataBase::SetTranslucencyLayersInverted(false);
        std::filesystem::remove(t);
        std::filesystem::remove(a);
        ASSERT_TRUE(made);
        const QImage& image = made->RMTexture()->GetImage();
        // Column 1 lies in the opaque half of the map and column 6 in the transparent half. Plain
        // gives alpha 255 and 0, inverted gives 0 and 255.
        EXPECT_EQ(qAlpha(image.pixel(1, 4)), inverted ? 0 : 255);
        EXPECT_EQ(qAlpha(image.pixel(6, 4)), inverted ? 255 : 0);
    }
}

}  // namespace
}  // namespace scene::testing
