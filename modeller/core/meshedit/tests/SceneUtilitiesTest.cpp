/*
 * Tests three helpers: the text form of thirty raytrace values, the random material given to an
 * object, and the walks that append a frame's meshes or bones to a target mesh. The text tests
 * encode and decode without a scene. The material test replaces the global clock with a fake one,
 * so that the random draws are known, and puts the old clock back. The walks run against
 * FakeScene, which answers look-ups from maps and records what was asked; the same tests serve
 * both walks through the kWalks table.
 */
#include "GeometrySupport.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <meshedit/modMaterial.h>
#include <meshedit/modPrimitiveCreation.h>
#include <meshedit/modSceneUtilities.h>
#include <util/modGenerallyUseful.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <map>

namespace {

using namespace geomtest;
using meshedit::modGenerallyUseful::SceneCollections;

// Gives the same answer to every error, so a test that provokes one gets a fixed reply from the
// general error handler.
int32_t AnswerExit(const com::Error&, const std::string&, bool) {
    return util::ZGXExitSub;
}

// ---- raytrace attribute text ----

TEST(RaytraceAttributesTest, TwoCharactersAValue) {
    struct Case {
        float value;
        std::string text;
    };
    // The first character is 32 plus the value rounded down, the second 32 plus the hundredths
    // left over. 5.25 gives 37 and 57, "%9"; -1.5 rounds down to -2 and leaves 0.5, giving 30 and
    // 82. -32 would give character 0 and is held at 1. 223 gives 255, which takes two bytes in
    // UTF-8.
    const Case cases[] = {
        {0.0f, "  "},     {5.0f, "% "},      {5.25f, "%9"},         {0.5f, " R"},
        {-1.5f, "\x1eR"}, {-32.0f, "\x01 "}, {223.0f, "\xc3\xbf "},
    };
    for (const auto& c : cases) {
        float values[30] = {};
        // The last of the 30 slots, so 29 zero slots of two spaces each, 58 in all, come before
        // it.
        values[29] = c.value;
        const std::string text = modMaterial::EncodeRaytraceAttributes(values);
        EXPECT_EQ(text, std::string(58, ' ') + c.text) << c.value;
    }
}

// What the encoder writes reads back; the whole-number choices round to even;
// a text without the slot's two characters reads it as zero.
TEST(RaytraceAttributesTest, DecodingReadsTheEncodersText) {
    float values[30] = {};
    values[0] = 5.25f;
    values[1] = -1.5f;
    // Slot 10 holds a whole number: 2.5 lies halfway and comes back as the even 2, whereas slots 0
    // and 1 keep their fractions.
    values[10] = 2.5f;
    values[29] = 223.0f;
    const auto back =
        modMaterial::DecodeRaytraceAttributes(modMaterial::EncodeRaytraceAttributes(values));
    EXPECT_FLOAT_EQ(back[0], 5.25f);
    EXPECT_FLOAT_EQ(back[1], -1.5f);
    EXPECT_FLOAT_EQ(back[10], 2.0f);
    EXPECT_FLOAT_EQ(back[29], 223.0f);
    // With 59 characters the last slot lacks its second one and must read as zero, as do the full
    // slots of two spaces before it.
    for (const std::string& text : {std::string(), std::string(59, ' ')})
        for (float v : modMaterial::DecodeRaytraceAttributes(text)) EXPECT_EQ(v, 0.0f) << text;
}

// A value without a character is held to the nearest one that has one.
TEST(RaytraceAttributesTest, CodeOutsideACharacterIsHeld) {
    struct Case {
        float value, back;
    };
    // 224 would need first character 256; it is held just below, at 255 with 99 hundredths, and
    // reads back as 223.99. -33 is held at character 1, which reads back as 1 - 32 = -31.
    // Not-a-number reads back as zero.
    for (const Case& c : {Case{224.0f, 223.99f}, Case{-33.0f, -31.0f}, Case{std::nanf(""), 0}}) {
        float values[30] = {};
        values[3] = c.value;
        const auto back =
            modMaterial::DecodeRaytraceAttributes(modMaterial::EncodeRaytraceAttributes(values));
        EXPECT_FLOAT_EQ(back[3], c.back) << c.value;
    }
}

// ---- random material ----

TEST(RandomMaterialTest, ColourAndMaterialOnEveryFace) {
    auto clock = std::make_shared<win::testing::FakeClock>();
    // Three draws, used in the order red, green, blue. They cover the start, middle and end of the
    // range, and give 192, 223 and 254.
    for (float r : {0.0f, 0.5f, 0.99999994f}) clock->QueueRnd(r);
    auto previous = win::SetClock(clock);
    auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    meshedit::modGenerallyUseful::SetRandomObjectMaterial(*mesh);
    // Restored before the first check, so an ASSERT that returns early cannot leave the fake clock
    // in place for later tests.
    win::SetClock(previous);

    const float colour[3] = {192 / 255.0f, 223 / 255.0f, 254 / 255.0f};
    // The material's name is the encoded raytrace text: "% " stands for 5, "! " for 1 and two
    // spaces for 0. The parts make 8 + 6 + 12 + 4 slots, 30 in all.
    std::string expectedName =
        "% "
        "  "
        "  "
        "% "
        "% "
        "% "
        "% "
        "% ";
    expectedName += std::string(12, ' ');
    for (int i = 0; i < 12; ++i) expectedName += "! ";
    expectedName += std::string(8, ' ');

    ASSERT_EQ(mesh->GetFaceCount(), 6);
    com::Ref<rm::Material> shared;
    for (int32_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest 8. The unsigned type
        // keeps the shift free of sign extension.
        const uint32_t packed = uint32_t(face->GetColor());
        const int bytes[3] = {int(packed >> 16 & 0xFF), int(packed >> 8 & 0xFF),
                              int(packed & 0xFF)};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(bytes[i], colour[i] * 255, 1.0);

        auto material = face->GetMaterial();
        // The first face's material is the reference: all six faces must hold the very same
        // object, not equal copies.
        if (f == 0) shared = material->RMMaterial();
        EXPECT_EQ(material->RMMaterial().Get(), shared.Get());
        EXPECT_FLOAT_EQ(material->GetPower(), 0.0f);
        float a[3], e[3];
        material->GetAmbient(a[0], a[1], a[2]);
        material->GetEmissive(e[0], e[1], e[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a[i], 0.6f * colour[i], 1e-6f);
            EXPECT_NEAR(e[i], 0.2f * colour[i], 1e-6f);
        }
        std::string name;
        material->GetName(name);
        EXPECT_EQ(name, expectedName);
    }
}

// ---- scene walks ----

// The scene document's rows and collections, with the questions asked of it.
class FakeScene : public SceneCollections {
public:
    std::map<std::pair<std::string, int32_t>, std::vector<int32_t>> rows;
    std::map<std::string, com::Ref<meshedit::Mesh>> meshes, bones;
    std::map<std::string, com::Ref<ZintraSG::ZintraGroup2>> frames;
    std::vector<std::pair<std::string, int32_t>> queries;
    std::vector<std::string> frameKeys;

    std::vector<int32_t> RowIdsOfGroup(const std::string& table, int32_t frameId) override {
        // Recorded even when no rows are found, so tests can count the questions asked.
        queries.emplace_back(table, frameId);
        auto it = rows.find({table, frameId});
        return it == rows.end() ? std::vector<int32_t>{} : it->second;
    }
    com::Ref<meshedit::Mesh> MeshBuilder(const std::string& key) override {
        return Find(meshes, key);
    }
    com::Ref<meshedit::Mesh> SkeletalMesh(const std::string& key) override {
        return Find(bones, key);
    }
    com::Ref<ZintraSG::ZintraGroup2> Frame(const std::string& key) override {
        // Noted before the look-up, so a key that is missing is still on record.
        frameKeys.push_back(key);
        return Find(frames, key);
    }

private:
    template <class T>
    static T Find(const std::map<std::string, T>& map, const std::string& key) {
        auto it = map.find(key);
        // A missing key raises an error instead of returning an empty reference;
        // MissingEntryStopsWithCopiesSoFar depends on it.
        if (it == map.end()) com::Raise(com::err::InvalidProcedureCall, "Collection");
        return it->second;
    }
};

com::Ref<meshedit::Mesh> Triangle(float z) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    const std::vector<ZGXVector> points = {{0, 0, z}, {1, 0, z}, {0, 1, z}};
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    // With no normals the face data holds bare point indexes: a count of 3, the points 0, 1, 2,
    // and the closing zero.
    mesh->AddFaces(3, points, 0, {}, {3, 0, 1, 2, 0}, faces);
    return mesh;
}

// One walk under test. The kind is the two-digit ending of an item's key: row 7 of kind 11 is
// stored under "711".
struct Walk {
    const char* table;
    int32_t kind;
    void (*append)(SceneCollections&, int32_t, meshedit::Mesh&);
};
const Walk kWalks[] = {
    {"Mesh", 11, meshedit::modGenerallyUseful::AppendFrameMeshes},
    {"Skeletal", 16, meshedit::modGenerallyUseful::AppendFrameBones},
};

class SceneWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loops over kWalks call SetUp again for each walk, so everything is built afresh
        // here; otherwise the second walk would see the first one's rows, queries and target.
        scene = FakeScene{};
        auto& sg = meshedit::SharedSceneGraph();
        root = sg.CreateGroup(com::Nothing);
        group = sg.CreateGroup(root);
        // Moves the group 10 along x from the root, so a copy placed in scene coordinates can be
        // told from one left in the group's own.
        group->SetPosition(root, 10, 0, 0);
        scene.frames["12310"] = group;
        target = Triangle(-5);
    }
    // The handler is global and would otherwise stay set for later tests.
    void TearDown() override { util::SetGeneralErrorHandler({}); }

    // The walk's collection for this kind: the other one stays empty, so a
    // look-up in the wrong one fails.
    std::map<std::string, com::Ref<meshedit::Mesh>>& Items(const Walk& w) {
        return w.kind == 11 ? scene.meshes : scene.bones;
    }

    com::Ref<ZintraSG::ZintraGroup2> root, group;
    FakeScene scene;
    com::Ref<meshedit::Mesh> target;
};

TEST_F(SceneWalkTest, AppendsEachRowInSceneCoordinatesInRowOrder) {
    for (const Walk& w : kWalks) {
        SCOPED_TRACE(w.table);
        SetUp();
        // Row 7 comes before row 3 on purpose: a walk that sorted the ids would append the faces
        // in the wrong order.
        scene.rows[{w.table, 123}] = {7, 3};
        Items(w)[std::to_string(700 + w.kind)] = Triangle(1);
        Items(w)[std::to_string(300 + w.kind)] = Triangle(2);

        w.append(scene, 12310, *target);

        // The frame key 12310 becomes row group 123 for the query, without its last two digits,
        // while the frame itself is looked up by the full key, once per row.
        EXPECT_EQ(scene.queries, (std::vector<std::pair<std::string, int32_t>>{{w.table, 123}}));
        EXPECT_EQ(scene.frameKeys, (std::vector<std::string>{"12310", "12310"}));
        ASSERT_EQ(target->GetFaceCount(), 3);
        // Face 0 is the target's own triangle and must not move. The next two come from rows 7 and
        // 3, known by their z of 1 and 2, each shifted by the group's 10.
        const float zs[3] = {-5, 1, 2};
        const float dx[3] = {0, 10, 10};
        for (int32_t f = 0; f < 3; ++f) {
            const auto corners = FaceCorners(*target, f);
            ASSERT_EQ(corners.size(), 3u);
            EXPECT_TRUE(Near(corners[1], {1 + dx[f], 0, zs[f]}, 1e-4f)) << f << Text(corners[1]);
        }
        // The sources are copied, not moved.
        EXPECT_TRUE(Near(FaceCorners(*Items(w)["7" + std::to_string(w.kind)], 0)[1], {1, 0, 1}));
    }
}

TEST_F(SceneWalkTest, GroupWithoutRowsLeavesTargetAlone) {
    for (const Walk& w : kWalks) {
        SetUp();
        scene.frames.clear();  // never looked up when there is nothing to move
        w.append(scene, 12310, *target);
        EXPECT_EQ(scene.queries.size(), 1u) << w.table;
        EXPECT_EQ(target->GetFaceCount(), 1) << w.table;
    }
}

TEST_F(SceneWalkTest, MissingEntryStopsWithCopiesSoFar) {
    util::SetGeneralErrorHandler(AnswerExit);
    for (const Walk& w : kWalks) {
        SCOPED_TRACE(w.table);
        SetUp();
        // Row 7 has an item and row 9 has none, so the walk fails on its second step.
        scene.rows[{w.table, 123}] = {7, 9};
        Items(w)["7" + std::to_string(w.kind)] = Triangle(1);
        const com::Error e = ErrorOf([&] { w.append(scene, 12310, *target); });
        EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
        EXPECT_EQ(e.Source(), "modGenerallyUseful");
        // The target's own face and the copy for row 7: work done before the error is not undone.
        EXPECT_EQ(target->GetFaceCount(), 2);
    }
}

}  // namespace
