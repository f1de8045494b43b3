/*
 * Checks the animation keys of a light: how they are taken from the live light, edited on the
 * timeline, applied, stored in the Light record and drawn as a grid row. Colour, attenuation,
 * umbra, penumbra and range each have a list with two entries per slot, the value at 2 * slot and
 * the key type at 2 * slot + 1, where type 0 means no key. UpdateKeyFrame copies the light's
 * current values into a slot, so tests set the light first and key it afterwards. The loose-light
 * tests need no database, while LightRecordTest works on light 4 of a loaded scene.
 */
#include "WriteBackFixture.h"

#include "scene/clsLight.h"
#include "scene/testing/TimelineGrid.h"

#include <com/testing/ErrorOf.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace scene::testing {
namespace {

// slot -> (key-frame type, range) of every slot that holds a key.
using Keys = std::map<int32_t, std::pair<int32_t, float>>;

com::Ref<ZintraSG::ZintraLight2> SpotLight() {
    return meshedit::SharedSceneGraph().CreateLight(rm::LightType::Spot, 0x00FFFFFF);
}

// A loose light of slots 0 to lastSlot; each key's range is 10 + its slot
// unless given, its umbra the range + 100.
com::Ref<clsLight> LightWith(int32_t lastSlot, const Keys& keys) {
    // The light must be attached before the loop, since UpdateKeyFrame reads its values from it.
    // With no keys given, no slot is keyed and the caller starts from a bare light.
    auto light = com::New<clsLight>(lastSlot);
    light->rmlLight = SpotLight();
    light->SetAnimationStyle(1);
    for (const auto& [slot, key] : keys) {
        light->rmlLight->SetRange(com::Variant(key.second));
        // The fixed distance of 100 lets KeysOf notice an edit that moves the range but leaves the
        // umbra behind.
        light->rmlLight->SetUmbra(com::Variant(key.second + 100));
        light->UpdateKeyFrame(slot);
        // UpdateKeyFrame makes a key of type 1, so only other types need setting afterwards.
        if (key.first != 1) light->SetKeyFrameType(slot, key.first);
    }
    return light;
}

Keys KeysOf(const clsLight& light) {
    Keys keys;
    for (int32_t k = 0; k <= light.LastSlot(); ++k) {
        // Values can remain in a slot whose key was removed, so the type alone tells whether it
        // counts.
        if (light.KeyType(k) == 0) continue;
        keys[k] = {light.KeyType(k), light.RangeKeys()[2 * k]};
        // All five lists carry the type; each its own value.
        for (const auto* list : {&light.AttenuationKeys(), &light.UmbraKeys(),
                                 &light.PenumbraKeys(), &light.RangeKeys()})
            EXPECT_EQ((*list)[2 * k + 1], light.KeyType(k)) << k;
        EXPECT_EQ(light.UmbraKeys()[2 * k], light.RangeKeys()[2 * k] + 100) << k;
    }
    return keys;
}

Keys Plain(std::initializer_list<int32_t> keyed) {
    Keys keys;
    // Gives slot 3, for example, a key of type 1 and range 13. The number stays with the key when
    // it moves, so a result shows which slot each key came from.
    for (int32_t k : keyed) keys[k] = {1, 10.0f + k};
    return keys;
}

TEST(LightValues, SaveAndRestoreGiveBackAllSeven) {
    auto light = LightWith(4, {});
    auto& l = *light->rmlLight;
    // Every value differs from the others and between the two bases, so a swapped or forgotten one
    // shows. The first colour has its top byte set and is negative as an int32_t; it must come
    // back whole.
    auto set = [&](int32_t color, float base) {
        l.SetColor(color);
        l.SetConstantAttenuation(com::Variant(base + 1));
        l.SetLinearAttenuation(com::Variant(base + 2));
        l.SetQuadraticAttenuation(com::Variant(base + 3));
        l.SetRange(com::Variant(base + 4));
        l.SetUmbra(com::Variant(base + 5));
        l.SetPenumbra(com::Variant(base + 6));
    };
    set(static_cast<int32_t>(0xFF102030u), 0);
    light->SaveParameters();
    set(0x00405060, 10);
    light->RestoreParameters();
    EXPECT_EQ(l.GetColor(), static_cast<int32_t>(0xFF102030u));
    EXPECT_EQ(com::CSng(l.GetConstantAttenuation()), 1);
    EXPECT_EQ(com::CSng(l.GetLinearAttenuation()), 2);
    EXPECT_EQ(com::CSng(l.GetQuadraticAttenuation()), 3);
    EXPECT_EQ(com::CSng(l.GetRange()), 4);
    EXPECT_EQ(com::CSng(l.GetUmbra()), 5);
    EXPECT_EQ(com::CSng(l.GetPenumbra()), 6);
}

TEST(LightKeys, AttenuationInUseIsKeyedAndAnimated) {
    struct Case {
        float constant, linear, quadratic, keyed;
        int which;  // 0 constant, 1 linear, 2 quadratic animated
    };
    // One list serves three attenuations, so one of them is chosen: constant first, then
    // quadratic, and linear when neither is in use. A value of 0.0001 counts as not in use, so the
    // second case keys the quadratic 0.2 although the linear 0.3 is larger, and the third falls
    // through to linear. With nothing set, linear is keyed with 0.
    const Case cases[] = {
        {0.5f, 0.0f, 0.2f, 0.5f, 0},
        {0.0001f, 0.3f, 0.2f, 0.2f, 2},
        {0.0001f, 0.3f, 0.0001f, 0.3f, 1},
        {0.0f, 0.0f, 0.0f, 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyed);
        auto light = LightWith(4, {});
        auto& l = *light->rmlLight;
        l.SetConstantAttenuation(com::Variant(c.constant));
        l.SetLinearAttenuation(com::Variant(c.linear));
        l.SetQuadraticAttenuation(com::Variant(c.quadratic));
        light->UpdateKeyFrame(0);
        EXPECT_EQ(light->AttenuationKeys()[0], c.keyed);
        // Another key of 0.9 at slot 2: applied there, only the kind in use moves.
        const float before[] = {c.constant, c.linear, c.quadratic};
        light->SaveParameters();
        (c.which == 0   ? l.SetConstantAttenuation(com::Variant(0.9f))
         : c.which == 1 ? l.SetLinearAttenuation(com::Variant(0.9f))
                        : l.SetQuadraticAttenuation(com::Variant(0.9f)));
        light->UpdateKeyFrame(2);
        // Puts the original values back before the key is applied; otherwise the 0.9 would already
        // be on the light and the check would say nothing about ApplyKeyFramesAtTime.
        light->RestoreParameters();
        light->ApplyKeyFramesAtTime(2);
        const float after[] = {com::CSng(l.GetConstantAttenuation()),
                               com::CSng(l.GetLinearAttenuation()),
                               com::CSng(l.GetQuadraticAttenuation())};
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(after[i], i == c.which ? 0.9f : before[i]) << i;
    }
}

TEST(LightKeys, ColourBytesAnimateOverTwoFiftyFiveWhateverTheAlpha) {
    for (uint32_t alpha : {0x00u, 0x7Fu, 0xFFu}) {
        auto light = LightWith(4, {});
        // An alpha of 0xFF makes the colour negative, so the bytes must be separated without the
        // sign or the alpha leaking into red. Red 128 has to come back as 128 / 255, about 0.502.
        light->rmlLight->SetColor(static_cast<int32_t>(alpha << 24 | 128u << 16 | 64u << 8 | 32u));
        light->UpdateKeyFrame(1);
        light->SetKeyFrameType(1, 2);
        // A first key of a path enters each carrier twice.
        EXPECT_EQ(light->ColorCarrier()->Keys().size(), 2u);
        // Black first, so that the components read below can only come from the key.
        light->rmlLight->SetColor(0);
        light->ApplyKeyFramesAtTime(1);
        float r = 0, g = 0, b = 0;
        light->rmlLight->GetColorRGB(r, g, b);
        EXPECT_FLOAT_EQ(r, 128.0f / 255);
        EXPECT_FLOAT_EQ(g, 64.0f / 255);
        EXPECT_FLOAT_EQ(b, 32.0f / 255);
    }
    // Applying before any key list is built is an error of the light.
    auto fresh = com::New<clsLight>(3);
    // The light is attached, which leaves the missing key lists as the reason for the error.
    fresh->rmlLight = SpotLight();
    std::string source;
    EXPECT_NE(com::testing::ErrorOf([&] { fresh->ApplyKeyFramesAtTime(0); }, &source), 0);
    EXPECT_EQ(source, kLightSource);
}

// One timeline edit, with the keys before and after it. The lambda may hold checks of its own for
// things KeysOf does not show, such as a value left in an unkeyed slot.
struct EditCase {
    const char* name;
    int32_t lastSlot;
    Keys before;
    std::function<void(clsLight&)> edit;
    Keys after;
};

// Copying reads the old keys throughout: 2..4 by +1 puts 12, 13, 14 into slots 3, 4, 5 and does
// not repeat 12. A key pushed past the last slot is lost, as slot 6 is when 5 and 6 move by 1. An
// edit that would leave the light without a key is refused as a whole, whether by moving, deleting
// or removing. Closing at slot 10 gives it the value of slot 0, range 10 and not 20, and drops the
// key at 15.
TEST(LightTimeline, EditsCarryDropAndKeepAKey) {
    // Scaling sends a slot to start + (slot - start) * factor, halves rounded to the even slot:
    // with 1.5, slot 1 goes to 1.5 and so 2, slot 3 to 4.5 and so 4. With 0.5, slots 3 and 4 both
    // reach 2 (1.5 and 2.0) and the earlier one, range 13, stays; slot 1 yields to slot 0
    // likewise. Keys outside the range, such as 5 and 7 in the doubling case, stay unless a scaled
    // key lands on them.
    const EditCase cases[] = {
        {"move 2..4 by +1",
         8,
         Plain({2, 3, 4}),
         [](clsLight& l) { l.CopyMoveKeyFrames(2, 4, 1, false); },
         {{3, {1, 12}}, {4, {1, 13}}, {5, {1, 14}}}},
        {"copy 2..4 by +1",
         8,
         Plain({2, 3, 4}),
         [](clsLight& l) { l.CopyMoveKeyFrames(2, 4, 1, true); },
         {{2, {1, 12}}, {3, {1, 12}}, {4, {1, 13}}, {5, {1, 14}}}},
        {"N-1 and N by +1",
         6,
         Plain({0, 5, 6}),
         [](clsLight& l) { l.CopyMoveKeyFrames(5, 6, 1, false); },
         {{0, {1, 10}}, {6, {1, 15}}}},
        {"empty slots copied onto keys remove them", 8, Plain({1, 5, 6}),
         [](clsLight& l) { l.CopyMoveKeyFrames(2, 3, 3, true); }, Plain({1})},
        {"scale (0, 4, 2.0)",
         10,
         Plain({0, 1, 2, 3, 4, 5, 7}),
         [](clsLight& l) { l.ScaleAnimation(0, 4, 2.0f); },
         {{0, {1, 10}},
          {2, {1, 11}},
          {4, {1, 12}},
          {5, {1, 15}},
          {6, {1, 13}},
          {7, {1, 17}},
          {8, {1, 14}}}},
        {"scale (0, 3, 1.5)",
         6,
         Plain({0, 1, 2, 3}),
         [](clsLight& l) { l.ScaleAnimation(0, 3, 1.5f); },
         {{0, {1, 10}}, {2, {1, 11}}, {3, {1, 12}}, {4, {1, 13}}}},
        {"shrinking: the earliest key wins, an empty slot overwrites none",
         8,
         Plain({0, 1, 3, 4}),
         [](clsLight& l) { l.ScaleAnimation(0, 4, 0.5f); },
         {{0, {1, 10}}, {2, {1, 13}}}},
        {"scale by 0 keeps the start's key", 8, Plain({2, 3, 5}),
         [](clsLight& l) { l.ScaleAnimation(2, 5, 0.0f); }, Plain({2})},
        {"moving every key out changes nothing", 6, Plain({5, 6}),
         [](clsLight& l) { l.CopyMoveKeyFrames(5, 6, 2, false); }, Plain({5, 6})},
        {"deleting every key changes nothing", 6, Plain({2, 3}),
         [](clsLight& l) { l.DeleteKeyFrames(0, 6); }, Plain({2, 3})},
        {"removing the only key changes nothing", 6, Plain({2}),
         [](clsLight& l) { l.KeyFrameChange(2, 0); }, Plain({2})},
        {"remove a key, its values stay", 6, Plain({2, 4}),
         [](clsLight& l) {
             l.KeyFrameChange(4, 0);
             // Index 8 is the value of slot 4. Only the type was cleared; range 14 is still there.
             EXPECT_EQ(l.RangeKeys()[8], 14);
         },
         Plain({2})},
        {"close (10, 2) on 0, 4, 10, 15",
         16,
         Plain({0, 4, 10, 15}),
         [](clsLight& l) {
             l.ChangeAnimationStyle(10, 2);
             EXPECT_EQ(l.AnimationStyle(), 2);
         },
         {{0, {1, 10}}, {4, {1, 14}}, {10, {1, 10}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto light = LightWith(c.lastSlot, c.before);
        c.edit(*light);
        // KeysOf also compares the types across the lists and the umbra with the range, so an edit
        // that treats one of those lists differently fails here.
        EXPECT_EQ(KeysOf(*light), c.after);
    }
}

TEST(LightTimeline, TypeButtonAddsThenRetypesThenDoesNothing) {
    auto light = LightWith(6, Plain({0}));
    light->rmlLight->SetRange(com::Variant(33.0f));
    // Keeps the distance of 100 from the range that KeysOf expects of each key.
    light->rmlLight->SetUmbra(com::Variant(133.0f));
    // The slot is empty, so the first call keys it with the light's current values and type 1,
    // although type 2 was asked for. The second call sets type 2, and the third finds nothing to
    // change.
    light->KeyFrameChange(3, 2);
    EXPECT_EQ(KeysOf(*light), (Keys{{0, {1, 10}}, {3, {1, 33}}}));
    light->KeyFrameChange(3, 2);
    EXPECT_EQ(KeysOf(*light), (Keys{{0, {1, 10}}, {3, {2, 33}}}));
    auto carrier = light->ColorCarrier();
    light->KeyFrameChange(3, 2);
    EXPECT_TRUE(light->ColorCarrier().Is(carrier.Get()));  // nothing rebuilt
}

TEST(LightTimeline, ToggleButtons) {
    struct Case {
        const char* name;
        Keys keys;
        int32_t slider;
        KeyButtonState expected;
    };
    // The leading number is 2 on a key and 0 on an empty slot. Of the three flags, the first is
    // off where the slider stands on the only key, which may not be removed, and the second is off
    // on a key. The last flag needs two keys before the slider: at slot 4 there are 0 and 3, at
    // slot 2 only 0.
    const Case cases[] = {
        {"the only key", Plain({3}), 3, {2, {false, false, true}, false, false}},
        {"the first of several", Plain({0, 3, 5}), 0, {2, {true, false, true}, false, false}},
        {"empty after two keys", Plain({0, 3}), 4, {0, {true, true, true}, false, true}},
        {"empty after one key", Plain({0, 3}), 2, {0, {true, true, true}, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LightWith(8, c.keys)->SetToggleButtons(c.slider), c.expected);
    }
}

class LightRecordTest : public WriteBackTest {
protected:
    com::Ref<clsLight> Point() { return scene->colLights().Item("461"); }
    // The five key fields and the style of light 4, set by `write`, then
    // read into a fresh light of the scene's slot count.
    template <class Write>
    std::pair<bool, com::Ref<clsLight>> ReadBack(Write write) {
        // A dynaset, because the record is edited. The second recordset is opened after Update, so
        // the fresh light reads what was stored and not the edit buffer.
        auto rs = db->OpenRecordset("SELECT * FROM Light WHERE ID = 4", {}, dao::dbOpenDynaset);
        rs->Edit();
        write(*rs);
        rs->Update();
        auto light = com::New<clsLight>(Point()->LastSlot());
        light->rmlLight = SpotLight();
        auto read = db->OpenRecordset("SELECT * FROM Light WHERE ID = 4");
        bool ok = light->ReadKeyFrames(
            *read->Fields("ColorKeyFrames"), *read->Fields("AttenuationKeyFrames"),
            *read->Fields("SpotlightRangeKeyFrames"), *read->Fields("SpotlightUmbraThetaKeyFrames"),
            *read->Fields("SpotlightPenumbraThetaKeyFrames"), *read->Fields("AnimationStyle"));
        return {ok, light};
    }
    std::vector<uint8_t> Bytes(const char* field) {
        auto rs = db->OpenRecordset(std::string("SELECT ") + field + " FROM Light WHERE ID = 4");
        return rs->Collect(field).AsBytes();
    }
};

TEST_F(LightRecordTest, KeyFieldsReadBackBitForBit) {
    auto light = Point();
    // The next float above 2.5 differs from it in the last bit only, so rounding on the way to the
    // record and back would show in the memcmp below.
    light->rmlLight->SetRange(com::Variant(std::nextafter(2.5f, 3.0f)));
    light->UpdateKeyFrame(7);
    light->SetKeyFrameType(7, 2);
    scene->SaveDBLightKeyFrames(light->rmlLight);
    const int32_t n = light->LastSlot();
    for (const char* f : {"ColorKeyFrames", "AttenuationKeyFrames", "SpotlightRangeKeyFrames",
                          "SpotlightUmbraThetaKeyFrames", "SpotlightPenumbraThetaKeyFrames"}) {
        auto bytes = Bytes(f);
        // Slots 0 to n with two entries of 4 bytes take 8 * (n + 1) = 8n + 8 bytes, and one
        // closing zero byte makes 8n + 9. For n = 10 that is 89.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(8 * n + 9)) << f;
        EXPECT_EQ(bytes.back(), 0) << f;
    }
    // Nothing is written here, so the light reads the fields just as SaveDBLightKeyFrames left
    // them.
    auto [ok, copy] = ReadBack([](dao::Recordset&) {});
    ASSERT_TRUE(ok);
    EXPECT_EQ(copy->ColorKeys(), light->ColorKeys());
    EXPECT_EQ(0, std::memcmp(copy->RangeKeys().data(), light->RangeKeys().data(),
                             light->RangeKeys().size() * sizeof(float)));
    EXPECT_EQ(copy->AnimationStyle(), light->AnimationStyle());
}

TEST_F(LightRecordTest, SavedAtASlotChangesThatSlotOnly) {
    auto light = Point();
    const auto before = light->RangeKeys();
    const auto colors = light->ColorKeys();
    // The slider position chooses the slot SaveDBLight keys.
    host.slider = 3;
    light->rmlLight->SetRange(com::Variant(9.0f));
    scene->SaveDBLight(light->rmlLight, light->lngShadowStatus, false);
    for (size_t i = 0; i < before.size(); ++i) {
        // Entries 6 and 7 are the value and type of slot 3 (2 * 3 and 2 * 3 + 1), the only ones
        // allowed to change.
        if (i == 6 || i == 7) continue;
        EXPECT_EQ(light->RangeKeys()[i], before[i]) << i;
        EXPECT_EQ(light->ColorKeys()[i], colors[i]) << i;
    }
    EXPECT_EQ(light->RangeKeys()[6], 9.0f);
    EXPECT_EQ(light->KeyType(3), 1);
}

TEST_F(LightRecordTest, MalformedKeyFieldsReadAsNoKeys) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<int32_t> colors;
        std::vector<float> singles;
    };
    // Each case has one kind of damage, read as value and type pairs: a list that ends inside a
    // pair, lists that disagree in length, types out of range or not whole, and NaN as a value.
    // ReadKeyFrames must report failure and leave no keys behind, while the slot count stays as it
    // was.
    const Case cases[] = {
        {"odd count", {0, 1, 0}, {0, 1, 0}},
        {"lists of different lengths", {0, 1, 0, 0}, {0, 1}},
        {"a type of a million", {0, 1000000, 0, 1}, {0, 1, 0, 1}},
        {"a float type of 1.5", {0, 1, 0, 1}, {0, 1.5f, 0, 1}},
        {"a value not finite", {0, 1, 0, 1}, {nan, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [ok, light] = ReadBack([&](dao::Recordset& rs) {
            modDataBase::PutLongsChunk(c.colors, *rs.Fields("ColorKeyFrames"));
            for (const char* f :
                 {"AttenuationKeyFrames", "SpotlightRangeKeyFrames", "SpotlightUmbraThetaKeyFrames",
                  "SpotlightPenumbraThetaKeyFrames"})
                modDataBase::PutSinglesChunk(c.singles, *rs.Fields(f));
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(light->LastSlot(), Point()->LastSlot());
        EXPECT_EQ(KeysOf(*light), Keys{});
    }
    // The loader then keys slot 0 from the record.
    auto again = NewScene();
    again->SetHost(&host);
    bool scripts = true;
    HierarchyTree other;
    LoadAll(*again, &other, scripts);
    auto loaded = again->colLights().Item("461");
    EXPECT_EQ(loaded->KeyType(0), 1);
    EXPECT_EQ(loaded->AnimationStyle(), 1);
}

TEST_F(LightRecordTest, RowShowsTheKeysAndItsOverflow) {
    struct Case {
        Keys keys;
        std::map<int32_t, std::string> pictures;
        std::string overflow;
        std::optional<std::pair<int32_t, int32_t>> span;
    };
    // Three fixed columns, slots 0 to 30 shown, the overflow column 34.
    const Case cases[] = {
        {{{0, {2, 1}}, {4, {1, 1}}, {9, {2, 1}}},
         {{3, "KeyFrameSegmentStart"}, {7, "KeyFrame"}, {12, "KeyFrameSegmentStart"}},
         "",
         std::make_pair(3, 12)},
        {Plain({2, 40}), {{5, "KeyFrameSegmentStart"}}, "+", std::make_pair(5, 33)},
        {Plain({40}), {}, "+", std::make_pair(33, 33)},
    };
    for (const auto& c : cases) {
        auto light = LightWith(50, c.keys);
        // The loose light borrows the scene's light and mesh builder, through which its row finds
        // key 461 and the label of tree node N461.
        light->rmlLight = Point()->rmlLight;
        light->rmmbMeshBuilder = Point()->rmmbMeshBuilder;
        TimelineGrid grid(3, 35);
        auto span = light->LoadTimelineAnimationKeys(grid, &tree);
        EXPECT_EQ(grid.labels.at(0), tree.Item("N461").text + "   ");
        EXPECT_EQ(grid.data.at(0), 461);
        // Columns 1 and 2 carry the same two pictures in each case, so they are added here and the
        // table lists key pictures only.
        auto pictures = c.pictures;
        pictures[1] = "Light";
        pictures[2] = "Open";
        EXPECT_EQ(grid.pictures, pictures);
        EXPECT_EQ(grid.texts[34], c.overflow);
        EXPECT_EQ(span, c.span);
    }
}

}  // namespace
}  // namespace scene::testing
