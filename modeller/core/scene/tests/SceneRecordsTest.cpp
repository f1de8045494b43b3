// The scene database's records at run time: the mesh collection, the group
// object's keys, group animations, light, bone and camera registration, tag
// fields, texture pruning and mesh deletion.
#include "scene/testing/SceneFixture.h"

#include <ZintraSG/ZintraAnimation.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/ClassRegistry.h>
#include <com/Variant.h>
#include <com/testing/ErrorOf.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <script/ScriptControl.h>

#include <QImage>

namespace scene::testing {
namespace {

using com::testing::ErrorOf;

// Runs the scene database against a real document and checks that live objects, collections and
// stored rows stay in step. The usual path is to write rows through SQL, load or register them
// through the scene, then read the result back from the collections and the tables. Row IDs and
// collection keys are tied by one rule: a key is the row ID times 100 plus a two-digit code, so
// group 9 is "910" and mesh 1 is "111". Rows have to be in place before the load that should see
// them, and the derived fixtures therefore insert first and load afterwards.
int32_t Count(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset("SELECT COUNT(*) AS N FROM (" + sql + ")");
    return rs->Collect("N").AsLong();
}

// ---- mesh collection ----

TEST(MeshCollection, KeysPositionsAndMisses) {
    // Positions count from 1 in the order of adding. The empty key is not stored as a key, which
    // is why Contains("") is false although b is held.
    clsMeshBuilderCollection meshes;
    auto& sg = meshedit::SharedSceneGraph();
    auto a = meshes.Add(sg.CreateObject(), "111");
    auto b = meshes.Add(sg.CreateObject(), "");
    auto c = meshes.Add(sg.CreateObject(), "311");
    EXPECT_EQ(meshes.Count(), 3);
    EXPECT_EQ(meshes.Item(2), b) << "a keyless entry is reached by position";
    EXPECT_FALSE(meshes.Contains(""));

    // A refused duplicate must leave the collection as it was, so the count is checked again after
    // the error.
    EXPECT_EQ(ErrorOf([&] { meshes.Add(sg.CreateObject(), "111"); }), kKeyInUse);
    EXPECT_EQ(meshes.Count(), 3);
    std::string source;
    // The two kinds of miss raise different errors: an unknown key gives kInvalidCall, while a
    // position past the end, here 4 of 3, gives kOutOfRange.
    EXPECT_EQ(ErrorOf([&] { meshes.Item("999"); }, &source), kInvalidCall);
    EXPECT_EQ(source, "clsMeshBuilderCollection");
    EXPECT_EQ(ErrorOf([&] { meshes.Item(4); }), kOutOfRange);

    // Removing what is not there is silent; enumeration follows removals.
    EXPECT_EQ(ErrorOf([&] { meshes.Remove("999"); }), 0);
    EXPECT_EQ(ErrorOf([&] { meshes.Remove(9); }), 0);
    // Position 2 is the keyless b, which can be removed only this way. Later entries then move
    // down, so c goes from position 3 to 2.
    meshes.Remove(2);
    std::vector<com::Ref<clsMeshBuilder>> order;
    for (const auto& [key, item] : meshes) order.push_back(item);
    EXPECT_EQ(order, (std::vector<com::Ref<clsMeshBuilder>>{a, c}));
    EXPECT_EQ(meshes.Item(2), c);
    EXPECT_EQ(a->rmmbMeshBuilder->GetPointCount(), 0);
}

// ---- group object ----

class GroupKeysTest : public SceneTest {
protected:
    // Row 9 exists before the scene is made, and the live group carries 910 both as its app data
    // and as its collection key. That ties it to the FrameAnimationKey rows stored under FrameID
    // 9.
    void SetUp() override {
        SceneTest::SetUp();
        AddFrame(9, 1);
        scene = NewScene();
        group = meshedit::SharedSceneGraph().CreateGroup(nullptr);
        group->SetAppData(910);
        frame = scene->colFrames().Add(group, "910");
    }
    // subPath and sequence are pasted into the statement as SQL text, not as values. NULL
    // therefore goes in bare, and a sequence name must bring its own quotes, as in "'Stored'".
    void AddKey(int32_t type, float time, float x, const char* subPath = "NULL",
                const char* sequence = "NULL", int32_t frameID = 9) {
        Exec(
            "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, VectorZ, "
            "RotationTheta, SubPath, SequenceName) VALUES (" +
            std::to_string(frameID) + ", " + std::to_string(type) + ", " + std::to_string(time) +
            ", " + std::to_string(x) + ", 0, 0, 1, " + subPath + ", " + sequence + ")");
    }
    com::Ref<clsSceneDataBase> scene;
    com::Ref<ZintraSG::ZintraGroup2> group;
    com::Ref<clsFrame> frame;
};

TEST_F(GroupKeysTest, LiveKeysInTimeOrderAndExactLookups) {
    // The arrays start with marker values, so a call that cleared or filled them without any keys
    // would show.
    std::vector<float> times{99}, x{99}, y{99}, z{99};
    std::vector<bool> subPaths{true};
    frame->LoadKeyFrames(*scene);
    EXPECT_EQ(frame->KeyFrameCount(), 0);
    EXPECT_FALSE(frame->IsKeyFrame(0));
    frame->GetKeyFrames(times, x, y, z, subPaths);
    EXPECT_EQ(times, std::vector<float>{99}) << "no keys leave the caller's arrays";

    // Only three of these five rows count: type 2 is not a position key, and a row with a
    // SequenceName belongs to a stored sequence. Time 20 goes in first to show that loading sorts
    // by time, while the two keys at 10 keep their loading order, giving x values 1, 5, 2.
    AddKey(0, 20, 2, "0");
    AddKey(0, 10, 1, "-1");
    AddKey(0, 10, 5, "0");              // same time: the first loaded answers
    AddKey(2, 15, 7);                   // orientation
    AddKey(0, 12, 3, "0", "'Stored'");  // a stored sequence
    frame->LoadKeyFrames(*scene);
    EXPECT_EQ(frame->KeyFrameCount(), 3);
    frame->GetKeyFrames(times, x, y, z, subPaths);
    EXPECT_EQ(times, (std::vector<float>{10, 10, 20}));
    EXPECT_EQ(x, (std::vector<float>{1, 5, 2}));
    EXPECT_EQ(subPaths, (std::vector<bool>{true, false, false}));
    // A time must match exactly, with no tolerance: 9.9999 misses the key at 10. Time 15 misses
    // too, because only the orientation row stands there.
    const std::pair<float, bool> lookups[] = {
        {10, true}, {10.5f, false}, {9.9999f, false}, {20, true}, {15, false}};
    for (auto [time, found] : lookups) EXPECT_EQ(frame->IsKeyFrame(time), found) << time;
    // Two keys share time 10, stored with SubPath -1 and 0. The first one loaded decides, so the
    // answer is true.
    EXPECT_TRUE(frame->KeyFrameSubPath(10));
    EXPECT_FALSE(frame->KeyFrameSubPath(20));

    // A reload replaces the earlier keys rather than adding to them, so three keys become none.
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 9");
    frame->LoadKeyFrames(*scene);
    EXPECT_EQ(frame->KeyFrameCount(), 0);
}

TEST_F(GroupKeysTest, StyleAndJointRange) {
    // A stored 0 is read as style 1. The last pair follows style 2, so a load that kept the
    // previous style would fail it.
    const std::pair<const char*, int32_t> styles[] = {{"0", 1}, {"2", 2}, {"1", 1}};
    for (auto [stored, style] : styles) {
        Exec(std::string("UPDATE Frame SET AnimationStyle = ") + stored + " WHERE ID = 9");
        frame->LoadKeyFrames(*scene);
        EXPECT_EQ(frame->GetAnimationStyle(), style) << stored;
    }
    // A NULL style is an error raised under the class's own name, not a default. This differs from
    // a missing row, checked below, which raises nothing and leaves the style alone.
    Exec("UPDATE Frame SET AnimationStyle = NULL WHERE ID = 9");
    std::string source;
    EXPECT_EQ(ErrorOf([&] { frame->LoadKeyFrames(*scene); }, &source), 94);
    EXPECT_EQ(source, "clsFrame");
    Exec("UPDATE Frame SET AnimationStyle = 2 WHERE ID = 9");
    frame->LoadKeyFrames(*scene);
    Exec("DELETE FROM Frame WHERE ID = 9");
    frame->LoadKeyFrames(*scene);
    EXPECT_EQ(frame->GetAnimationStyle(), 2) << "no row keeps the style";

    // Six different numbers make any swap between the setter's and the getter's argument order
    // visible.
    frame->SetIKJointRange(1, 2, 3, 4, 5, 6);
    std::array<float, 6> r{};
    frame->GetIKJointRange(r[0], r[1], r[2], r[3], r[4], r[5]);
    EXPECT_EQ(r, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(frame->Script().Control()) << "every group has its script engine";
}

TEST(GroupObject, WithoutAScriptEngineNoGroupIsMade) {
    auto& registry = com::ClassRegistry::Instance();
    // The registry is shared by the whole process, so the class has to be registered again before
    // the test ends, or later groups could not be made. ErrorOf catches the failure, which lets
    // control reach that step, and the last check confirms that groups can be made again.
    registry.Unregister("ScriptControl");
    std::string source;
    int32_t number = ErrorOf([] { com::New<clsFrame>(); }, &source);
    script::RegisterClasses(registry);
    EXPECT_NE(number, 0);
    EXPECT_EQ(source, "clsFrame");
    EXPECT_TRUE(com::New<clsFrame>()->Script().Control());
}

// ---- group animations ----

std::vector<rm::AnimationKey> KeysOf(clsSceneDataBase& scene, const std::string& key) {
    // An animation's key is the group's row ID times 100 plus the Type of its rows: for group 9,
    // position (0) is "900" and orientation (2) is "902".
    return scene.colAnimations().Item(key)->rmaAnimation->Keys();
}

TEST_F(GroupKeysTest, AnimationsOptionsAndSubPaths) {
    // Position rows F, T, F; orientation rows start with a SubPath row.
    AddKey(0, 1, 1, "0");
    AddKey(0, 2, 2, "-1");
    // A SubPath row is entered twice at its own time unless it is the first row. The position rows
    // at 1, 2 and 3 thus become keys at 1, 2, 2, 3. The row at 4 belongs to a stored sequence and
    // the one at 5 has another type, so neither adds a key.
    AddKey(0, 3, 3, "0");
    AddKey(0, 4, 4, "-1", "'Stored'");
    AddKey(1, 5, 5, "0");
    // Both orientation rows are SubPath rows: the first gives one key and the second two, three in
    // all.
    AddKey(2, 1, 0.5f, "-1");
    AddKey(2, 2, 0.5f, "-1");
    scene->LoadGroupAnimation(group, 2);
    auto position = KeysOf(*scene, "900");
    // This stops the test if the count is wrong, since the next lines index into the list.
    ASSERT_EQ(position.size(), 4u);
    EXPECT_EQ(position[1].time, 2.0f);
    EXPECT_EQ(position[2].time, 2.0f);
    EXPECT_EQ(KeysOf(*scene, "902").size(), 3u) << "the first orientation row is not doubled";
    // The animation's app data depends on the row type alone: 70 for position and 72 for
    // orientation. The last digit of the key tells which to expect.
    auto options = [&](const char* key) {
        auto animation = scene->colAnimations().Item(key)->rmaAnimation;
        EXPECT_EQ(animation->GetAppData(), std::string(key).back() == '0' ? 70 : 72);
        return animation->RMAnimation()->GetOptions();
    };
    // The options depend on both the row type and the style argument: position gives 42 with style
    // 2 here and 41 with style 1 below.
    EXPECT_EQ(options("900"), 42);
    EXPECT_EQ(options("902"), 26);

    // Style 1 on another group; a lone SubPath row gives one key and no
    // orientation rows give no orientation animation.
    AddFrame(8, 1);
    AddKey(0, 0, 1, "-1", "NULL", 8);
    auto other = meshedit::SharedSceneGraph().CreateGroup(nullptr);
    other->SetAppData(810);
    scene->LoadGroupAnimation(other, 1);
    EXPECT_EQ(KeysOf(*scene, "800").size(), 1u);
    EXPECT_EQ(options("800"), 41);
    // Here a missing key yields an empty reference, whereas the mesh collection raises an error
    // for one.
    EXPECT_FALSE(scene->colAnimations().Item("802"));
}

TEST_F(SceneTest, RestoreGroupPositionFromItsRowOnly) {
    auto scene = NewScene();
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    auto group = scene->colFrames().Item("610")->rmfFrame;
    auto parent = group->GetParent();
    // Positions are set and read relative to the parent. Moving the live group to 42 first means
    // that the stored 6.2775 can only come back from the row.
    auto placeAt = [&](float x) { group->SetPosition(parent, x, 0, 0); };
    auto xOf = [&] {
        ZintraSG::ZGXVector p;
        group->GetPosition(parent, p);
        return p.x;
    };
    placeAt(42);
    scene->RestoreGroupPosition(group);
    EXPECT_FLOAT_EQ(xOf(), 6.2775f);
    // Without a row there is nothing to restore from, so the group must stay where it was put
    // instead of jumping to zero.
    Exec("DELETE FROM Frame WHERE ID = 6");
    placeAt(42);
    scene->RestoreGroupPosition(group);
    EXPECT_FLOAT_EQ(xOf(), 42.0f);
}

// ---- registration ----

float Single(const com::Variant& v) {
    // Converting each setting to a float lets all six be compared exactly as one array.
    return com::CSng(v);
}

TEST_F(SceneTest, LightAttenuationAndSpotRules) {
    auto scene = NewScene();
    auto group = meshedit::SharedSceneGraph().CreateGroup(nullptr);
    auto fresh = meshedit::SharedSceneGraph().CreateLight(rm::LightType(2), 0);
    // Settings that a rule leaves alone are expected to equal those of a freshly made light, so
    // the expectations hold no fixed default values.
    const float c0 = Single(fresh->GetConstantAttenuation()),
                l0 = Single(fresh->GetLinearAttenuation()),
                q0 = Single(fresh->GetQuadraticAttenuation()), r0 = Single(fresh->GetRange()),
                u0 = Single(fresh->GetUmbra()), p0 = Single(fresh->GetPenumbra());
    struct Case {
        int32_t id, type, attenuationType;
        float factor, range, umbra, penumbra;
        std::array<float, 6> expected;  // constant, linear, quadratic, range, umbra, penumbra
    };
    // The attenuation type picks which coefficient receives the factor, and the other two become
    // 0: type 1 with 0.5 gives {0, 0.5, 0}. A factor of 0 or an unknown type leaves all three
    // alone. Range, umbra and penumbra reach only a type 2 light. In case 6 the penumbra of 0 also
    // keeps the umbra of 0.3 from being set.
    const Case cases[] = {
        {1, 1, 0, 0.5f, 0, 0, 0, {0.5f, 0, 0, r0, u0, p0}},
        {2, 1, 1, 0.5f, 0, 0, 0, {0, 0.5f, 0, r0, u0, p0}},
        {3, 1, 2, 0.5f, 0, 0, 0, {0, 0, 0.5f, r0, u0, p0}},
        {4, 1, 1, 0, 0, 0, 0, {c0, l0, q0, r0, u0, p0}},     // factor 0
        {5, 1, 3, 0.5f, 0, 0, 0, {c0, l0, q0, r0, u0, p0}},  // unknown type
        {6, 2, 0, 0, 0, 0.3f, 0, {c0, l0, q0, r0, u0, p0}},  // penumbra 0, range 0
        {7, 2, 0, 0, 9, 0.3f, 0.6f, {c0, l0, q0, 9, 0.3f, 0.6f}},
        {8, 1, 0, 0, 9, 0.3f, 0.6f, {c0, l0, q0, r0, u0, p0}},  // not a spot light
    };
    for (const auto& c : cases) {
        scene->AddLightObject(group, c.id, c.type, 0, c.attenuationType, c.factor, c.range, c.umbra,
                              c.penumbra);
        // The key takes in the light type: case 7, of type 2, is found under 700 + 60 + 2 = 762.
        auto light = scene->colLights().Item(KeyOf(c.id * 100 + 60 + c.type))->rmlLight;
        std::array<float, 6> got{Single(light->GetConstantAttenuation()),
                                 Single(light->GetLinearAttenuation()),
                                 Single(light->GetQuadraticAttenuation()),
                                 Single(light->GetRange()),
                                 Single(light->GetUmbra()),
                                 Single(light->GetPenumbra())};
        EXPECT_EQ(got, c.expected) << c.id;
    }
    // Types 4 and above show the parallel-point shape under their own code.
    scene->AddLightObject(group, 9, 7, 0, 0, 0, 0, 0, 0);
    // 9 * 100 + 60 + 7 gives 967: the key keeps the type that was passed in, even though the shape
    // shown is another type's.
    EXPECT_TRUE(scene->colLights().Contains("967"));
}

TEST_F(SceneTest, BoneWithoutSkinShowsItsBodyAloneAndCameraCodes) {
    Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Skin', 2)");
    auto scene = NewScene();
    HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    auto group = scene->colFrames().Item("210")->rmfFrame;
    std::array<float, 9> pose{0, 0, 0, 0, 0, 1, 0, 1, 0};
    // The mesh argument is 0, meaning no skin. The bone, ID 5, is then registered under 5 * 100 +
    // 16 = 516.
    scene->AddBoneObject(nullptr, group, 0, 5, 0, 1, 2, 3, 4, pose, {}, {}, {}, {}, {}, 1, 0.5f, 0,
                         0, 2, 0, 0, 0);
    auto bone = scene->colSkeletal().Item("516");
    // A body built separately from the same type and size gives the point count to expect. Any
    // skin points added to the bone would make the counts differ.
    auto body = scene->CreateBoneMesh(0, 1, 0, 0, 0, true, 0, 0, 0, false, 0, 0, 0, 0);
    EXPECT_EQ(bone->rmmbMeshBuilder->GetPointCount(), body->GetPointCount());
    EXPECT_EQ(bone->sngOriginRange, 2);
    EXPECT_EQ(bone->sngEndRange, 3);
    EXPECT_EQ(bone->sngExtent, 4);
    EXPECT_EQ(bone->sngOffsetX, 0.5f);
    EXPECT_EQ(bone->lngFrameID, 2);
    // A skin bone added without a tree leaves the skin's sub type.
    scene->AddBoneObject(nullptr, group, 1, 6, 0, 1, 2, 3, 4, pose, {}, {}, {}, {}, {}, 1, 0, 0, 0,
                         0, 0, 0, 0);
    EXPECT_EQ(scene->colMeshBuilders().Item("111")->udtSubType(), 0);

    auto camera = meshedit::SharedSceneGraph().CreateGroup(nullptr);
    // The camera's code is 80, so ID 7 gives 780. The display mesh carries the same number as app
    // data, which leads from the object back to its entry.
    scene->AddCameraObject(camera, 7, 0.7f, true, 0.1f, 3, 12);
    auto entry = scene->colCameras().Item("780");
    EXPECT_EQ(entry->rmmbMeshBuilder->GetAppData(), 780);
    EXPECT_EQ(entry->lngRaytraceFocalBlurSamples, 12);
}

TEST(TagFields, SplitIntoTheArray) {
    struct Case {
        const char* tag;
        size_t size;
        std::vector<std::string> expected;
    };
    // A field counts only when a bar closes it, so "last" is dropped and its slot gets "0". Blanks
    // around a field are trimmed but those inside it stay. An empty field that is closed stays
    // empty, as "||" shows, while slots with no field at all become "0".
    const Case cases[] = {
        {"1052|.1|0|0|1|", 5, {"1052", ".1", "0", "0", "1"}},
        {"1033|-8355712|", 7, {"1033", "-8355712", "0", "0", "0", "0", "0"}},
        {"1|2|last", 4, {"1", "2", "0", "0"}},
        {" a b |  c|", 3, {"a b", "c", "0"}},
        {"", 3, {"0", "0", "0"}},
        {"||", 4, {"", "", "0", "0"}},
        {"1|2|3|4|", 2, {"1", "2"}},  // fields beyond the array are dropped
    };
    for (const auto& c : cases) {
        // Each slot starts as "x", so one that the split failed to write would show up.
        std::vector<std::string> fields(c.size, "x");
        clsSceneDataBase::SplitTagFields(c.tag, fields);
        EXPECT_EQ(fields, c.expected) << c.tag;
    }
}

// ---- public members ----

TEST_F(SceneTest, FreshInstanceAndTheMeshIDTranslationTable) {
    // Made directly rather than through NewScene, so no document is attached and both references
    // are still empty.
    auto scene = com::New<clsSceneDataBase>(TemplateFolder());
    EXPECT_FALSE(scene->rmfScene());
    EXPECT_FALSE(scene->dbsScene());
    EXPECT_EQ(scene->lngCopyMeshIDTranslationCount, 0);
    const int32_t counts[] = {scene->colFrames().Count(),   scene->colMeshBuilders().Count(),
                              scene->colLights().Count(),   scene->colStates().Count(),
                              scene->colCameras().Count(),  scene->colAnimations().Count(),
                              scene->colTextures().Count(), scene->colSkeletal().Count()};
    for (int32_t n : counts) EXPECT_EQ(n, 0);

    // A lookup that finds nothing returns Null; it is turned into -1 here so that hits and misses
    // compare as plain numbers. Looking up Null itself is also a miss.
    auto newID = [&](dao::Value old) {
        dao::Value v = scene->TranslateMeshID(old);
        return v.IsNull() ? -1 : v.AsLong();
    };
    // A copy of two meshes; bones look their skins up.
    scene->ResetMeshIDTranslation();
    scene->AddMeshIDTranslation(4, 40);
    scene->AddMeshIDTranslation(5, 50);
    EXPECT_EQ(scene->lngCopyMeshIDTranslationCount, 2);
    const std::pair<dao::Value, int32_t> lookups[] = {
        {dao::Value(5), 50}, {dao::Value(4), 40}, {dao::Value(6), -1}, {dao::Value(), -1}};
    for (const auto& [old, expected] : lookups) EXPECT_EQ(newID(old), expected);
    // A single bone: the count set to 0 hides the earlier columns.
    scene->lngCopyMeshIDTranslationCount = 0;
    EXPECT_EQ(newID(dao::Value(4)), -1);
    // A second copy's reset discards the first copy's columns.
    scene->lngCopyMeshIDTranslationCount = 2;
    scene->ResetMeshIDTranslation();
    scene->AddMeshIDTranslation(7, 70);
    EXPECT_EQ(newID(dao::Value(5)), -1);
    EXPECT_EQ(newID(dao::Value(7)), 70);
}

TEST_F(SceneTest, ItemDeletersPassOverAMissingNodeAndStillDeleteTheRow) {
    auto scene = NewScene();
    HierarchyTree tree;
    bool scripts = false;
    LoadAll(*scene, &tree, scripts);
    // A node's name is "N" followed by the object's key: light 4 of type 1 is N461 and the camera
    // on group 2 is N280. Taking the nodes out first makes the deleters meet a tree that lacks
    // them.
    tree.Remove("N461");
    tree.Remove("N280");
    // These references are taken before the deletion, because afterwards the collections no longer
    // hold the entries.
    auto light = scene->colLights().Item("461")->rmlLight;
    auto camera = scene->colCameras().Item("280")->rmmbMeshBuilder;
    scene->DeleteLightRecords(&tree, light);
    scene->DeleteCameraRecords(&tree, camera);
    EXPECT_EQ(Count(*db, "SELECT ID FROM Light WHERE ID = 4"), 0);
    // The camera's row is found by the group it stands on, not by an ID of its own.
    EXPECT_EQ(Count(*db, "SELECT ID FROM Camera WHERE FrameID = 2"), 0);
    EXPECT_FALSE(scene->colLights().Contains("461"));
    EXPECT_FALSE(scene->colCameras().Contains("280"));
}

// ---- texture pruning ----

class PruningTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Layer 101 gives the tests a place to hang references: a TextureID on the layer itself,
        // or StateTemporal rows that name it.
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Box', 2)");
        Exec("INSERT INTO State (ID, MeshID, Mode) VALUES (101, 1, 0)");
    }
    // Texture rows 1 to 8, all but 8 loaded.
    com::Ref<clsSceneDataBase> Scene() {
        auto scene = NewScene();
        scene->SetHost(&host);
        for (int32_t id = 1; id <= 8; ++id) {
            // OR IGNORE leaves a row alone if its ID is already present, so the helper can run
            // over a table that is not empty.
            Exec("INSERT OR IGNORE INTO Texture (ID, Name, Texture) VALUES (" + std::to_string(id) +
                 ", 't', 'x.png')");
            // Texture 8 gets a row but no live object. Pruning considers loaded textures only, so
            // its row outlives every purge here.
            if (id == 8) continue;
            QImage picture(2, 2, QImage::Format_RGB32);
            auto texture = meshedit::SharedSceneGraph().CreateTextureFromSurface(picture);
            texture->SetAppData(id * 100 + 13);
            scene->colTextures().Add(texture, "x.png", "", 0, "", "", KeyOf(id * 100 + 13));
        }
        return scene;
    }
    void AddMaterials(const char* sequence, int32_t width, std::vector<int32_t> longs) {
        auto rs = db->OpenRecordset("StateTemporal", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("StateID", 101);
        rs->SetCollect("Time", 0.0f);
        // A null sequence or a negative width leaves the column unset, which is a different case
        // from storing a width of 0. The new row is written only by Update, so the material data
        // has to be put in before it.
        if (sequence) rs->SetCollect("SequenceName", sequence);
        if (width >= 0) rs->SetCollect("MaterialEntries", width);
        modDataBase::PutLongsChunk(longs, *rs->Fields("Materials"));
        rs->Update();
    }
    std::vector<int32_t> Left() {
        std::vector<int32_t> ids;
        auto rs = db->OpenRecordset("SELECT ID FROM Texture ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Collect("ID").AsLong());
        return ids;
    }
    TestHost host;
};

TEST_F(PruningTest, OnlyTexturesNothingUsesGo) {
    Exec("CREATE TABLE MaterialTwo (ID INTEGER PRIMARY KEY, TextureID INTEGER)");
    Exec("INSERT INTO MaterialTwo (TextureID) VALUES (1)");  // 1: a legacy material
    Exec("UPDATE State SET TextureID = 2 WHERE ID = 101");   // 2: a layer
    host.texturesInUndo = {3};                               // 3: undo data
    // Width 3 cuts the list into the entries (4, 5, 6) and (0, 9, 9) with one Long left over. Only
    // the first Long of an entry names a texture, so 4 is in use and 5 and 6 are not. The row
    // counts even though it belongs to the stored sequence "Walk".
    AddMaterials("Walk", 3, {4, 5, 6, 0, 9, 9, 0});          // 4: first Long, stored row
    AddMaterials(nullptr, 0, {6});                           // width 0: passed over
    AddMaterials(nullptr, -1, {7});                          // no width: passed over
    // Width 4 with only two Longs makes no complete entry; the reader must cope with that instead
    // of running past the end.
    AddMaterials(nullptr, 4, {0, 0});                        // shorter than an entry
    // 5 and 6 stand only at later Longs, 7 nowhere; 8 never loaded.
    const std::vector<int32_t> kept{1, 2, 3, 4, 8};

    auto scene = Scene();
    scene->PurgeUnusedTextures();
    EXPECT_EQ(Left(), kept);
    // A pruned texture must leave the collection as well as the table, or a live entry would point
    // to a row that is gone.
    for (int32_t id : {5, 6, 7}) EXPECT_FALSE(scene->colTextures().Contains(KeyOf(id * 100 + 13)));
    EXPECT_TRUE(scene->colTextures().Contains("113"));

    // One texture at a time gives the same outcome.
    Exec("DELETE FROM Texture");
    // The rows were just deleted, so the helper writes all eight again under the same IDs and the
    // second method starts from the same state.
    auto single = Scene();
    // The textures are copied out first because each deletion may take an entry from the
    // collection, which must not change while it is being walked.
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> loaded;
    for (const auto& [key, entry] : single->colTextures()) loaded.push_back(entry->rmtTexture);
    for (const auto& texture : loaded) single->DeleteTextureIfUnused(texture);
    EXPECT_EQ(Left(), kept);
    // This takes the texture's row ID, 4, not its app data, 413.
    EXPECT_TRUE(single->IsTextureInLayerMaterials(4));
    EXPECT_FALSE(single->IsTextureInLayerMaterials(5));
}

TEST_F(PruningTest, MaterialTwoMissingStillPrunesAndAMaterialTwoFailureKeepsAll) {
    auto scene = Scene();
    // A missing MaterialTwo table counts as no use at all, so the seven loaded textures go and
    // only the unloaded 8 remains.
    scene->PurgeUnusedTextures();
    EXPECT_EQ(Left(), std::vector<int32_t>{8});

    Exec("DELETE FROM Texture");
    // The table now exists but has no TextureID column, so the query fails. An unanswered question
    // has to count as "in use": both the purge and the single deletion then keep every row.
    Exec("CREATE TABLE MaterialTwo (Other INTEGER)");  // cannot be asked
    auto kept = Scene();
    kept->PurgeUnusedTextures();
    EXPECT_EQ(Left().size(), 8u);
    kept->DeleteTextureIfUnused(kept->colTextures().Item("113")->rmtTexture);
    EXPECT_EQ(Left().size(), 8u);
}

// ---- mesh deletion ----

class MeshDeletionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        AddFrame(7, 1);
        AddFrame(8, 1);
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Skin', 7)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (2, 'Other', 8)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID) VALUES (3, 'Tool', NULL)");
        // Each mesh stands on its source layer, as the program writes it.
        Exec("UPDATE Mesh SET ActiveModellingState = 0");
        // The INSERT draws on the Mesh table, so it must follow the three mesh rows to give each
        // of them its source layer.
        Exec(
            "INSERT INTO State (MeshID, Mode, OrderID, Active, Source, Version, Class) "
            "SELECT ID, 0, 0, -1, '14', 1, 0 FROM Mesh");
    }
    // Kept apart from SetUp so that a test can add its bones and layers first. LoadAll does not
    // cover bones; they are loaded last, once the groups and meshes they name are there.
    void Load() {
        scene = NewScene();
        scene->SetHost(&host);
        bool scripts = false;
        LoadAll(*scene, &tree, scripts);
        scene->LoadDBSkeletal(&tree);
    }
    // A switched-on layer of `mesh` in `mode`, above its source, whose
    // operand is `operand`.
    void AddOperandLayer(int32_t id, int32_t mesh, int32_t mode, int32_t operand) {
        // OrderID 1 places the layer above the source layer's 0, and -1 is the stored form of true
        // for Active.
        Exec(
            "INSERT INTO State (ID, MeshID, Mode, OrderID, Active, Source, OperandMeshID) "
            "VALUES (" +
            std::to_string(id) + ", " + std::to_string(mesh) + ", " + std::to_string(mode) +
            ", 1, -1, 'SysUnion', " + std::to_string(operand) + ")");
    }
    std::vector<int32_t> MeshesLeft() {
        std::vector<int32_t> ids;
        auto rs = db->OpenRecordset("SELECT ID FROM Mesh ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) ids.push_back(rs->Collect("ID").AsLong());
        return ids;
    }
    // Members are destroyed in reverse order, so the scene reference declared last is released
    // while the host and the tree handed to the scene still exist.
    TestHost host;
    HierarchyTree tree;
    com::Ref<clsSceneDataBase> scene;
};

TEST_F(MeshDeletionTest, AFreedBoneKeepsItsRowWithoutTheMesh) {
    // The bone stands on group 8 but has mesh 1, on group 7, as its skin, so deleting that mesh
    // takes away the skin and not the bone's own group.
    Exec(
        "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, RangeEnd, Extent, "
        "RelaxedPositionX, RelaxedPositionY, RelaxedPositionZ, RelaxedOrientationDirX, "
        "RelaxedOrientationDirY, RelaxedOrientationDirZ, RelaxedOrientationUpX, "
        "RelaxedOrientationUpY, RelaxedOrientationUpZ) VALUES "
        "(4, 'Bone', 8, 1, 0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0)");
    Load();
    // Taken before the deletion to show later that the same object was rebuilt in place and not
    // replaced, so that references held elsewhere stay good.
    auto display = scene->colSkeletal().Item("416")->rmmbMeshBuilder;
    scene->DeleteMeshRecords(&tree, 0, 1);
    EXPECT_EQ(MeshesLeft(), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(tree.Exists("N111"));
    auto row = db->OpenRecordset("SELECT MeshID FROM Skeletal WHERE ID = 4");
    ASSERT_FALSE(row->Eof());
    EXPECT_TRUE(row->Collect("MeshID").IsNull());
    auto bone = scene->colSkeletal().Item("416");
    // "No skin" has two forms that must agree: Null in the row and 0 in the live bone.
    EXPECT_EQ(bone->lngMeshID, 0);
    EXPECT_EQ(bone->rmmbMeshBuilder, display) << "the display object stays";
    EXPECT_EQ(display->GetAppData(), 416);
    // With the skin gone, the display must shrink to the bare body, which has the same point count
    // as one built separately.
    auto body = scene->CreateBoneMesh(0, 1, 0, 0, 0, true, 0, 0, 0, false, 0, 0, 0, 0);
    EXPECT_EQ(display->GetPointCount(), body->GetPointCount());
    // Starting from -1 shows that GetEnable really wrote the value.
    int32_t flags = -1;
    display->GetEnable(flags);
    EXPECT_EQ(flags, 3);
}

TEST_F(MeshDeletionTest, TwoLayersSharingAnOperandAreBothHandled) {
    // Layers of meshes 1 and 2 both use mesh 3. Deleting it must remove both layers, since
    // stopping after the first would leave a State row naming a mesh that is gone. The owners
    // themselves stay.
    AddOperandLayer(21, 1, 0, 3);
    AddOperandLayer(22, 2, 0, 3);
    Load();
    scene->DeleteMeshRecords(&tree, 0, 3);
    EXPECT_EQ(Count(*db, "SELECT ID FROM State WHERE OperandMeshID = 3"), 0);
    EXPECT_EQ(MeshesLeft(), (std::vector<int32_t>{1, 2}));
}

TEST_F(MeshDeletionTest, AnOperandCycleEnds) {
    // Animating layers make each mesh the other's operand; the layer
    // deletion, asked in the program's modelling mode, finds neither.
    AddOperandLayer(21, 1, 1, 2);
    AddOperandLayer(22, 2, 1, 1);
    Load();
    // Deleting mesh 1 leads to mesh 2 through their layers, and mesh 2 leads back to 1. The
    // deletion has to recognise a mesh it is already handling, or it would not end. Mesh 3 is in
    // neither layer and stays.
    scene->DeleteMeshRecords(&tree, 1, 1);
    EXPECT_EQ(MeshesLeft(), (std::vector<int32_t>{3}));
    EXPECT_FALSE(scene->colMeshBuilders().Contains("111"));
    EXPECT_FALSE(scene->colMeshBuilders().Contains("211"));
}

TEST_F(MeshDeletionTest, AMissingRowChangesNothing) {
    Load();
    // Both sides are compared, the live collection by its count and the table by its IDs, because
    // an unknown ID such as 99 must not disturb either.
    int32_t before = scene->colMeshBuilders().Count();
    scene->DeleteMeshRecords(&tree, 0, 99);
    EXPECT_EQ(scene->colMeshBuilders().Count(), before);
    EXPECT_EQ(MeshesLeft(), (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace scene::testing
