// The raytrace attribute text: single slots, the 30-value text both ways,
// short and foreign names, and the legacy packed code.
#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/testing/ErrorOf.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// The Latin-1 codes of a text as the encoder writes it.
std::vector<int32_t> Codes(const std::string& text) {
    std::vector<int32_t> codes;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC0)
            codes.push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        else
            codes.push_back(c);
    }
    return codes;
}

TEST(MaterialRaytraceTest, SlotsHoldTheWholePartAndCutHundredths) {
    struct Case {
        float value;
        int32_t first, second;
        float back;
    };
    const Case cases[] = {
        {1.5f, 33, 82, 1.5f},        {2.75f, 34, 107, 2.75f},  {-0.25f, 31, 107, -0.25f},
        {0.29f, 32, 60, 0.28f},      {0.57f, 32, 88, 0.56f},   {0.1f, 32, 42, 0.1f},
        {0.3f, 32, 62, 0.3f},        {12.34f, 44, 66, 12.34f}, {223.99f, 255, 131, 223.99f},
        {224.0f, 255, 131, 223.99f}, {-32.0f, 1, 32, -31.0f},  {-32.01f, 1, 32, -31.0f},
        {NAN, 32, 32, 0.0f},
    };
    for (const auto& c : cases) {
        std::string text;
        modMaterial::PutRaytraceValue(text, 0, c.value);
        EXPECT_EQ(Codes(text), (std::vector<int32_t>{c.first, c.second})) << c.value;
        EXPECT_FLOAT_EQ(modMaterial::GetRaytraceValue(text, 0), c.back) << c.value;
    }
}

TEST(MaterialRaytraceTest, SlotsPadAndKeepTheirNeighbours) {
    std::string text;
    modMaterial::PutRaytraceValue(text, 2, 1.5f);
    EXPECT_EQ(text, "    !R");
    EXPECT_EQ(modMaterial::GetRaytraceValue(text, 0), 0);
    EXPECT_EQ(modMaterial::GetRaytraceValue(text, 1), 0);
    modMaterial::PutRaytraceValue(text, 0, 200.5f);
    EXPECT_EQ(Codes(text), (std::vector<int32_t>{232, 82, 32, 32, 33, 82}));
    EXPECT_FLOAT_EQ(modMaterial::GetRaytraceValue(text, 0), 200.5f);
    EXPECT_FLOAT_EQ(modMaterial::GetRaytraceValue(text, 2), 1.5f);

    EXPECT_EQ(modMaterial::GetRaytraceValue("", 7), 0);
    const com::Error e = com::testing::RaisedError([&] { modMaterial::GetRaytraceValue(text, 3); });
    EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
    EXPECT_EQ(e.Source(), "modMaterial");
}

// The standard values: 5, 0, 0, 5, 5, 5, 5, 5; six choices of 0; twelve
// pattern colours of 1; four zeros.
constexpr float kStandard[30] = {5, 0, 0, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};

TEST(MaterialRaytraceTest, StandardValuesBothWays) {
    const std::string text = modMaterial::EncodeRaytraceAttributes(kStandard);
    std::string want;
    for (float v : kStandard) want += v == 5 ? "% " : v == 1 ? "! " : "  ";
    EXPECT_EQ(text, want);
    const auto back = modMaterial::DecodeRaytraceAttributes(text);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), std::begin(kStandard)));

    // Whole-number choices come back rounded, halves to even.
    float values[30] = {};
    values[8] = 3, values[9] = 2.5f, values[10] = 3.5f, values[0] = 2.5f;
    const auto choices =
        modMaterial::DecodeRaytraceAttributes(modMaterial::EncodeRaytraceAttributes(values));
    EXPECT_EQ(choices[8], 3);
    EXPECT_EQ(choices[9], 2);
    EXPECT_EQ(choices[10], 4);
    EXPECT_EQ(choices[0], 2.5f);
}

TEST(MaterialRaytraceTest, ShortAndLongNamesDecodeWhatTheyHold) {
    const auto empty = modMaterial::DecodeRaytraceAttributes("");
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](float v) { return v == 0; }));

    // Ten characters: slots 0 to 4 ("%" is 5, "!" is 1), the rest 0; an odd
    // last character is not a slot.
    const auto ten = modMaterial::DecodeRaytraceAttributes("% ! \"2% ! %");
    const float want[] = {5, 1, 2.18f, 5, 1};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(ten[size_t(k)], want[k]) << k;
    for (size_t k = 5; k < 30; ++k) EXPECT_EQ(ten[k], 0) << k;

    // Characters past the 60th are ignored.
    const std::string standard = modMaterial::EncodeRaytraceAttributes(kStandard);
    const auto longer = modMaterial::DecodeRaytraceAttributes(standard + "%%%%");
    EXPECT_TRUE(std::equal(longer.begin(), longer.end(), std::begin(kStandard)));
}

TEST(MaterialRaytraceTest, HighCodesSurviveTheMaterialName) {
    float values[30] = {};
    values[0] = 200.25f, values[29] = -31;
    const std::string text = modMaterial::EncodeRaytraceAttributes(values);
    auto material = meshedit::SharedSceneGraph().CreateMaterial(0);
    material->SetName(text);
    std::string name;
    material->GetName(name);
    EXPECT_EQ(name, text);
    const auto back = modMaterial::DecodeRaytraceAttributes(name);
    EXPECT_FLOAT_EQ(back[0], 200.25f);
    EXPECT_FLOAT_EQ(back[29], -31);
}

TEST(MaterialRaytraceTest, UnpacksTheLegacyCode) {
    struct Case {
        int32_t code;
        std::array<int32_t, 8> digits;
        int32_t normalPattern, metallic;
    };
    constexpr int32_t k11to8 = 214358881;
    const Case cases[] = {
        {0, {}, 0, 0},
        {3 * k11to8 + 5, {5, 0, 0, 0, 0, 0, 0, 0}, 1, 1},
        {10 + 7 * 11 + 4 * 1331 + 2 * k11to8, {10, 7, 0, 4, 0, 0, 0, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        int32_t digits[8], normalPattern = -1, metallic = -1;
        modMaterial::UnpackRaytraceCodes(c.code, digits, normalPattern, metallic);
        EXPECT_TRUE(std::equal(c.digits.begin(), c.digits.end(), digits)) << c.code;
        EXPECT_EQ(normalPattern, c.normalPattern) << c.code;
        EXPECT_EQ(metallic, c.metallic) << c.code;
    }
}

}  // namespace
