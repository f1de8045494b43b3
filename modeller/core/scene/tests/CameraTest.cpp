#include "scene/testing/SceneFixture.h"
#include "scene/testing/TimelineGrid.h"

#include "scene/KeySlots.h"
#include "scene/clsCamera.h"

#include <document/modDataBase.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace scene::testing {
namespace {

// slot -> (key-frame type, field of view) of every slot that holds a key.
using Keys = std::map<int32_t, std::pair<int32_t, float>>;

// A camera of `slotCount` key slotCount with the given keys; each key's field of view
// is 10 + its slot unless given.
com::Ref<clsCamera> CameraWith(int32_t slotCount, const Keys& keys) {
    auto camera = com::New<clsCamera>(slotCount);
    for (const auto& [slot, key] : keys) {
        camera->sngFieldOfView = key.second;
        camera->sngRaytraceFocalAperture = key.second + 100;
        camera->sngRaytraceFocalPoint = key.second + 200;
        camera->SetKeyFrame(slot);
        if (key.first != 1) camera->KeyFrameChange(slot, key.first);
    }
    return camera;
}

Keys KeysOf(const clsCamera& camera) {
    Keys keys;
    for (int32_t k = 0; k <= camera.LastSlot(); ++k) {
        if (camera.KeyType(k) == 0) continue;
        keys[k] = {camera.KeyType(k), camera.FieldOfViewKeys()[2 * k]};
        // The three lists carry the same types and their own values.
        EXPECT_EQ(camera.ApertureKeys()[2 * k + 1], camera.KeyType(k)) << k;
        EXPECT_EQ(camera.FocalPointKeys()[2 * k], camera.FieldOfViewKeys()[2 * k] + 200) << k;
    }
    return keys;
}

Keys Plain(std::initializer_list<int32_t> slotCount) {
    Keys keys;
    for (int32_t k : slotCount) keys[k] = {1, 10.0f + k};
    return keys;
}

struct EditCase {
    const char* name;
    int32_t slotCount;
    Keys before;
    std::function<void(clsCamera&)> edit;
    Keys after;
};

TEST(CameraTimeline, EditsCarryDropAndLoseKeys) {
    const EditCase cases[] = {
        {"move +3 onto the last slot",
         5,
         Plain({0, 2, 3, 4}),
         [](clsCamera& c) { c.CopyMoveKeyFrames(2, 4, 3, false); },
         {{0, {1, 10}}, {5, {1, 12}}}},
        {"copy +3 onto the last slot",
         5,
         Plain({0, 2, 3, 4}),
         [](clsCamera& c) { c.CopyMoveKeyFrames(2, 4, 3, true); },
         {{0, {1, 10}}, {2, {1, 12}}, {3, {1, 13}}, {4, {1, 14}}, {5, {1, 12}}}},
        {"move -2 over itself",
         8,
         Plain({3, 4, 5, 6}),
         [](clsCamera& c) { c.CopyMoveKeyFrames(3, 6, -2, false); },
         {{1, {1, 13}}, {2, {1, 14}}, {3, {1, 15}}, {4, {1, 16}}}},
        {"moved empty slotCount remove keys",
         8,
         Plain({2, 5, 6}),
         [](clsCamera& c) { c.CopyMoveKeyFrames(1, 2, 4, false); },
         {{6, {1, 12}}}},
        {"moved before the first slot is lost",
         8,
         Plain({1, 4}),
         [](clsCamera& c) { c.CopyMoveKeyFrames(1, 1, -2, false); },
         {{4, {1, 14}}}},
        {"scale by 0.5",
         6,
         Plain({0, 1, 2, 3, 4}),
         [](clsCamera& c) { c.ScaleAnimation(0, 4, 0.5f); },
         {{0, {1, 11}}, {1, {1, 12}}, {2, {1, 14}}}},
        {"scale by 2",
         6,
         Plain({2, 3, 4}),
         [](clsCamera& c) { c.ScaleAnimation(2, 4, 2.0f); },
         {{2, {1, 12}}, {4, {1, 13}}, {6, {1, 14}}}},
        {"scale by 2 past the last slot",
         5,
         Plain({2, 3, 4}),
         [](clsCamera& c) { c.ScaleAnimation(2, 4, 2.0f); },
         {{2, {1, 12}}, {4, {1, 13}}}},
        {"delete a range", 6, Plain({0, 2, 3, 5}), [](clsCamera& c) { c.DeleteKeyFrames(1, 3); },
         Plain({0, 5})},
        {"type button at an empty slot adds a key frame", 6, Plain({0}),
         [](clsCamera& c) {
             c.sngFieldOfView = 13;
             c.sngRaytraceFocalPoint = 213;
             c.KeyFrameChange(3, 2);
         },
         Plain({0, 3})},
        {"type button turns a key into a segment start",
         6,
         Plain({0, 3}),
         [](clsCamera& c) { c.KeyFrameChange(3, 2); },
         {{0, {1, 10}}, {3, {2, 13}}}},
        {"close at slot 8",
         12,
         {{0, {2, 10}}, {3, {1, 13}}, {5, {1, 15}}, {10, {1, 20}}},
         [](clsCamera& c) { c.ChangeAnimationStyle(8, 2); },
         {{0, {2, 10}}, {3, {1, 13}}, {5, {1, 15}}, {8, {2, 10}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = CameraWith(c.slotCount, c.before);
        c.edit(*camera);
        EXPECT_EQ(KeysOf(*camera), c.after);
    }
}

TEST(CameraTimeline, ClosingSetsTheStyleAndScalingRefusesBadFactors) {
    auto camera = CameraWith(12, Plain({0, 3, 10}));
    camera->ChangeAnimationStyle(8, 2);
    EXPECT_EQ(camera->AnimationStyle(), 2);
    camera->ChangeAnimationStyle(8, 1);
    EXPECT_EQ(camera->AnimationStyle(), 1);
    // Reopening leaves the keys of the closed animation.
    EXPECT_EQ(KeysOf(*camera), (Keys{{0, {1, 10}}, {3, {1, 13}}, {8, {1, 10}}}));

    for (float factor : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(factor);
        try {
            camera->ScaleAnimation(0, 3, factor);
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
            EXPECT_EQ(e.Source(), kCameraSource);
        }
    }
    EXPECT_EQ(KeysOf(*camera), (Keys{{0, {1, 10}}, {3, {1, 13}}, {8, {1, 10}}}));
}

TEST(CameraTimeline, ToggleButtonsFollowTheKeysAtTheSlider) {
    struct Case {
        const char* name;
        Keys keys;
        int32_t style, slider;
        KeyButtonState expected;
    };
    const Case cases[] = {
        {"the only key", Plain({3}), 1, 3, {2, {false, false, true}, false, false}},
        {"the first of several", Plain({0, 3, 5}), 1, 0, {2, {true, false, true}, false, false}},
        {"one key before", Plain({0, 3, 5}), 1, 3, {1, {true, true, true}, false, false}},
        {"two keys before", Plain({0, 3, 5}), 1, 5, {1, {true, true, true}, false, true}},
        {"no key, two before", Plain({0, 3, 5}), 1, 4, {0, {true, true, true}, false, true}},
        {"a segment start",
         {{0, {1, 10}}, {3, {2, 13}}},
         1,
         3,
         {2, {true, true, true}, false, false}},
        {"repeating", Plain({0, 3, 5}), 2, 1, {0, {true, true, true}, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = CameraWith(8, c.keys);
        if (c.style == 2) camera->ChangeAnimationStyle(5, 2);
        EXPECT_EQ(camera->SetToggleButtons(c.slider), c.expected);
    }
}

using FakeGrid = TimelineGrid;

TEST(CameraTimeline, RowDrawsTheKeysAndMarksOverflow) {
    HierarchyTree tree;
    tree.Add("", "N210", "Camera group", 1);
    tree.Add("N210", "N280", "Animation Camera", 6);
    auto camera = CameraWith(10, {{1, {1, 11}}, {4, {2, 14}}, {5, {1, 15}}, {7, {1, 17}}});
    camera->rmmbMeshBuilder = meshedit::SharedSceneGraph().CreateObject();
    camera->rmmbMeshBuilder->SetAppData(280);
    // Three fixed columns and key columns for slotCount 0 to 5 only.
    FakeGrid grid(3, 10);
    auto span = camera->LoadTimelineAnimationKeys(grid, &tree);
    EXPECT_EQ(grid.labels, std::vector<std::string>{"   Animation Camera"});
    EXPECT_EQ(grid.data, std::vector<int32_t>{280});
    const std::map<int32_t, std::string> pictures = {{1, "Camera"},
                                                     {2, "Open"},
                                                     {4, "KeyFrameSegmentStart"},
                                                     {7, "KeyFrameSegmentStart"},
                                                     {8, "KeyFrame"}};
    EXPECT_EQ(grid.pictures, pictures);
    EXPECT_EQ(grid.texts[9], "+");
    EXPECT_EQ(span, std::make_optional(std::make_pair(4, 8)));

    auto empty = com::New<clsCamera>(10);
    FakeGrid other(3, 14);
    EXPECT_EQ(empty->LoadTimelineAnimationKeys(other, nullptr), std::nullopt);
    EXPECT_EQ(other.labels, std::vector<std::string>{"   "});
}

TEST(CameraKeys, AnimationFollowsTheKeys) {
    auto camera = CameraWith(10, {{0, {2, 1}}, {4, {1, 5}}});
    EXPECT_EQ(camera->KeyAnimation()->Keys().size(), 3u);  // a segment start enters twice
    camera->blnRaytraceFocalBlur = true;
    camera->lngRaytraceFocalBlurSamples = 7;
    camera->ApplyKeyFramesAtTime(0);
    EXPECT_FLOAT_EQ(camera->sngFieldOfView, 1);
    EXPECT_FLOAT_EQ(camera->sngRaytraceFocalAperture, 101);
    camera->ApplyKeyFramesAtTime(2);
    EXPECT_GT(camera->sngFieldOfView, 1);
    EXPECT_LT(camera->sngFieldOfView, 5);
    EXPECT_GT(camera->sngRaytraceFocalPoint, 201);
    EXPECT_LT(camera->sngRaytraceFocalPoint, 205);
    EXPECT_TRUE(camera->blnRaytraceFocalBlur);
    EXPECT_EQ(camera->lngRaytraceFocalBlurSamples, 7);

    // A resize that drops the key at 4 no longer plays it.
    camera->ResizeKeyFrames(2);
    EXPECT_EQ(camera->LastSlot(), 2);
    camera->ApplyKeyFramesAtTime(4);
    EXPECT_FLOAT_EQ(camera->sngFieldOfView, 1);
    camera->ResizeKeyFrames(6);
    EXPECT_EQ(KeysOf(*camera), (Keys{{0, {2, 1}}}));

    // Without an animation the values stay.
    auto fresh = com::New<clsCamera>(10);
    fresh->sngFieldOfView = 0.7f;
    fresh->ApplyKeyFramesAtTime(3);
    EXPECT_EQ(fresh->sngFieldOfView, 0.7f);
}

TEST_F(SceneTest, KeyingARepeatingCameraOpensItOnceWithItsMessage) {
    prompts->AnswerMsgBox(win::vbOK);
    auto camera = CameraWith(8, {{0, {2, 10}}, {3, {1, 13}}});
    camera->ChangeAnimationStyle(5, 2);
    camera->sngFieldOfView = 30;
    camera->sngRaytraceFocalPoint = 230;
    camera->SetKeyFrame(0);
    camera->SetKeyFrame(3);
    EXPECT_EQ(Messages(), std::vector<std::string>{kCameraNoLongerRepeating});
    EXPECT_EQ(camera->AnimationStyle(), 1);
    // A segment start keeps its type with the new values.
    EXPECT_EQ(KeysOf(*camera), (Keys{{0, {2, 30}}, {3, {1, 30}}, {5, {2, 10}}}));
}

TEST(CameraKeys, ListsOfDifferentLengthsCountTheShortestOnly) {
    KeySlotLists lists(0, 3, 10, KeySlotLists::Rules{});
    lists.Floats(1).resize(5);
    EXPECT_EQ(lists.LastSlot(), 1);
    lists.SetType(1, 1);
    lists.SetType(5, 1);
    EXPECT_EQ(lists.KeyType(1), 1);
    EXPECT_EQ(lists.KeyType(5), 0);
    EXPECT_EQ(lists.Floats(0)[11], 0.0f);
    lists.CopyMove(0, 1, 4, true);
    lists.Floats(2).resize(1);
    EXPECT_EQ(lists.LastSlot(), -1);
    EXPECT_FALSE(lists.HasKey());
    lists.SetType(0, 1);
    EXPECT_EQ(lists.Floats(2).size(), 1u);
}

// Key fields of the document's camera row as a damaged file may hold them:
// each list stored as given, an absent one left Null.
TEST_F(SceneTest, DamagedCameraKeyFieldsLoadAsOneKeyFromTheRecord) {
    using List = std::optional<std::vector<float>>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto full = [](int32_t keyAt, float value) {
        std::vector<float> list(202, 0.0f);
        list[2 * keyAt] = value;
        list[2 * keyAt + 1] = 1;
        return list;
    };
    struct Case {
        const char* name;
        List fieldOfView, aperture, focalPoint;
        bool keptAsStored;
    };
    const Case cases[] = {
        {"one aperture value, the others Null", std::nullopt, std::vector<float>{0.3f},
         std::nullopt, false},
        {"a short field of view", std::vector<float>{0.7f, 1.0f}, full(0, 0.1f), full(0, 6.0f),
         false},
        {"a short focal point", full(3, 0.7f), full(3, 0.1f), std::vector<float>{6.0f, 1.0f},
         false},
        {"odd lengths", std::vector<float>{0.7f, 1, 0}, std::vector<float>{0.1f, 1, 0},
         std::vector<float>{6.0f, 1, 0}, false},
        {"a type of 7", std::vector<float>{0.7f, 7}, std::vector<float>{0.1f, 7},
         std::vector<float>{6.0f, 7}, false},
        {"a value not finite", full(3, nan), full(3, 0.1f), full(3, 6.0f), false},
        {"a field of view with Null partners", full(3, 0.7f), std::nullopt, std::nullopt, true},
        {"three short lists of one length", std::vector<float>{0.7f, 1, 0, 0},
         std::vector<float>{0.1f, 1, 0, 0}, std::vector<float>{6.0f, 1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(
            "UPDATE Camera SET FieldOfViewKeyFrames = NULL, RaytraceFocalApertureKeyFrames = "
            "NULL, RaytraceFocalPointKeyFrames = NULL, AnimationStyle = NULL");
        {
            auto rs = db->OpenRecordset("SELECT * FROM Camera", {}, dao::dbOpenDynaset);
            rs->Edit();
            auto put = [&](const List& list, const char* field) {
                if (list) modDataBase::PutSinglesChunk(*list, *rs->Fields(field));
            };
            put(c.fieldOfView, "FieldOfViewKeyFrames");
            put(c.aperture, "RaytraceFocalApertureKeyFrames");
            put(c.focalPoint, "RaytraceFocalPointKeyFrames");
            rs->Update();
            rs->Close();
        }
        auto scene = NewScene();
        bool scripts = true;
        LoadAll(*scene, nullptr, scripts);
        auto camera = scene->colCameras().Item("280");
        ASSERT_TRUE(camera);
        const auto& fov = camera->FieldOfViewKeys();
        const auto& aperture = camera->ApertureKeys();
        const auto& focal = camera->FocalPointKeys();
        ASSERT_EQ(aperture.size(), fov.size());
        ASSERT_EQ(focal.size(), fov.size());
        if (c.keptAsStored) {
            EXPECT_EQ(fov, *c.fieldOfView);
            if (c.aperture) {
                EXPECT_EQ(aperture, *c.aperture);
            }
            continue;
        }
        EXPECT_EQ(camera->LastSlot(), 100);
        EXPECT_EQ(camera->KeyType(0), 1);
        for (int32_t k = 1; k <= camera->LastSlot(); ++k) ASSERT_EQ(camera->KeyType(k), 0) << k;
        EXPECT_EQ(fov[0], 0.5f);
        EXPECT_EQ(aperture[0], 0.25f);
        EXPECT_EQ(focal[0], 5.0f);
        EXPECT_EQ(camera->AnimationStyle(), 1);
        camera->ApplyKeyFramesAtTime(40);
        EXPECT_EQ(camera->sngFieldOfView, 0.5f);
    }
}

// The style of the camera row and of every light row as a damaged document
// may hold it: the closed 2 is kept, anything else opens the animation, and
// the rest of the document loads with its keys.
TEST_F(SceneTest, AnimationStylesOutOfRangeLoadAsOpen) {
    {
        auto rs = db->OpenRecordset("SELECT * FROM Camera", {}, dao::dbOpenDynaset);
        rs->Edit();
        modDataBase::PutSinglesChunk({0.7f, 1}, *rs->Fields("FieldOfViewKeyFrames"));
        modDataBase::PutSinglesChunk({0.1f, 1}, *rs->Fields("RaytraceFocalApertureKeyFrames"));
        modDataBase::PutSinglesChunk({6.0f, 1}, *rs->Fields("RaytraceFocalPointKeyFrames"));
        rs->Update();
        rs->Close();
        auto lights = db->OpenRecordset("SELECT * FROM Light", {}, dao::dbOpenDynaset);
        for (; !lights->Eof(); lights->MoveNext()) {
            lights->Edit();
            modDataBase::PutLongsChunk({0x808080, 1}, *lights->Fields("ColorKeyFrames"));
            for (const char* field :
                 {"AttenuationKeyFrames", "SpotlightRangeKeyFrames", "SpotlightUmbraThetaKeyFrames",
                  "SpotlightPenumbraThetaKeyFrames"})
                modDataBase::PutSinglesChunk({1.0f, 1}, *lights->Fields(field));
            lights->Update();
        }
        lights->Close();
    }
    struct Case {
        const char* stored;  // as SQL
        int32_t style;
    } cases[] = {{"NULL", 1},        {"1", 1},     {"2", 2},      {"2.0", 2},
                 {"0", 1},           {"3", 1},     {"-1", 1},     {"2147483647", 1},
                 {"-2147483648", 1}, {"1e300", 1}, {"-1e300", 1}, {"'closed'", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Exec(std::string("UPDATE Camera SET AnimationStyle = ") + c.stored);
        Exec(std::string("UPDATE Light SET AnimationStyle = ") + c.stored);
        auto scene = NewScene();
        bool scripts = true;
        ASSERT_NO_THROW(LoadAll(*scene, nullptr, scripts));
        auto camera = scene->colCameras().Item("280");
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->AnimationStyle(), c.style);
        EXPECT_EQ(camera->FieldOfViewKeys(), (std::vector<float>{0.7f, 1}));
        int32_t lights = 0;
        for (const auto& [key, light] : scene->colLights()) {
            EXPECT_EQ(light->AnimationStyle(), c.style) << key;
            ++lights;
        }
        EXPECT_EQ(lights, 4);
    }
    // A style handed in at run time is held to the same two.
    auto camera = com::New<clsCamera>(10);
    camera->SetAnimationStyle(2147483647);
    EXPECT_EQ(camera->AnimationStyle(), 1);
    camera->SetAnimationStyle(2);
    EXPECT_EQ(camera->AnimationStyle(), 2);
}

// A group's style as a damaged document may hold it: the scene still loads,
// as with cameras and lights.
TEST_F(SceneTest, GroupAnimationStylesOutOfRangeStillLoad) {
    for (const char* stored : {"0", "1", "2", "3", "-1", "2147483647", "1e300", "'closed'"}) {
        SCOPED_TRACE(stored);
        Exec(std::string("UPDATE Frame SET AnimationStyle = ") + stored);
        auto scene = NewScene();
        bool scripts = true;
        ASSERT_NO_THROW(LoadAll(*scene, nullptr, scripts));
        EXPECT_GT(scene->colAnimations().Count(), 0);
    }
}

}  // namespace
}  // namespace scene::testing
