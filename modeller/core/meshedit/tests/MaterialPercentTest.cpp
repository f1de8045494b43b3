// The editor's percentages written into a material and read back.
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterial.h>

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int32_t kOrange = static_cast<int32_t>(0xFFFF8000u);  // red 1, green 128/255, blue 0

com::Ref<ZintraSG::ZintraMaterialTwo> NewMaterial() {
    return meshedit::SharedSceneGraph().CreateMaterial(0.0f);
}

TEST(MaterialPercentTest, SettersScaleTheColourAndPower) {
    auto m = NewMaterial();
    float r, g, b;
    m->GetAmbient(r, g, b);
    const float ambientBefore[3] = {r, g, b};

    modMaterial::SetDiffusePercent(*m, 50, kOrange);
    modMaterial::SetAmbientPercent(*m, 25, kOrange);
    modMaterial::SetSpecularPercent(*m, 40);
    m->GetAmbient(r, g, b);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(g, 0.5f * 128 / 255);
    EXPECT_FLOAT_EQ(b, 0.0f);
    m->GetEmissive(r, g, b);
    EXPECT_FLOAT_EQ(r, 0.25f);
    EXPECT_FLOAT_EQ(g, 0.25f * 128 / 255);
    EXPECT_FLOAT_EQ(m->GetPower(), 250.0f - 2.49f * 40);

    // Diffuse 0 leaves the material; ambient 0 clears the glow, specular 0
    // the highlight.
    auto n = NewMaterial();
    n->SetPower(7.0f);
    modMaterial::SetDiffusePercent(*n, 0, kOrange);
    modMaterial::SetSpecularPercent(*n, 0);
    modMaterial::SetAmbientPercent(*m, 0, kOrange);
    n->GetAmbient(r, g, b);
    EXPECT_EQ((std::array<float, 3>{r, g, b}),
              (std::array<float, 3>{ambientBefore[0], ambientBefore[1], ambientBefore[2]}));
    EXPECT_EQ(n->GetPower(), 0.0f);
    m->GetEmissive(r, g, b);
    EXPECT_EQ(r + g + b, 0.0f);
}

TEST(MaterialPercentTest, GettersInvertTheSetters) {
    for (int32_t percent : {1, 25, 50, 99, 100}) {
        auto m = NewMaterial();
        modMaterial::SetDiffusePercent(*m, percent, kOrange);
        modMaterial::SetAmbientPercent(*m, percent, kOrange);
        modMaterial::SetSpecularPercent(*m, percent);
        EXPECT_EQ(modMaterial::GetDiffusePercent(m, kOrange), percent);
        EXPECT_EQ(modMaterial::GetAmbientPercent(m, kOrange), percent);
        EXPECT_EQ(modMaterial::GetSpecularPercent(m), percent);
    }
    // The zero cases: no material, a black colour, power 0.
    const int32_t black = static_cast<int32_t>(0xFF000000u);
    EXPECT_EQ(modMaterial::GetDiffusePercent(nullptr, kOrange), 100);
    EXPECT_EQ(modMaterial::GetDiffusePercent(NewMaterial(), black), 100);
    EXPECT_EQ(modMaterial::GetAmbientPercent(nullptr, kOrange), 0);
    EXPECT_EQ(modMaterial::GetAmbientPercent(NewMaterial(), black), 0);
    EXPECT_EQ(modMaterial::GetSpecularPercent(nullptr), 0);
    EXPECT_EQ(modMaterial::GetSpecularPercent(NewMaterial()), 0);
}

// Readings of set materials against a base colour (scene-graph form).
TEST(MaterialPercentTest, ReadingsAreRatiosOfChannelSums) {
    constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0;
    struct Case {
        int32_t base;
        std::array<float, 3> ambient, emissive;
        float power;
        int32_t diffuse, ambientPercent, specular;
    };
    const Case cases[] = {
        {kWhite, {0.6f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 125.5f, 60, 20, 50},
        {kBlack, {0.6f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 0, 100, 0, 0},
        {kWhite, {1, 0, 0}, {0, 0, 0}, 0.99999905f, 33, 0, 100},
        {kWhite, {0.375f, 0, 0}, {0, 0, 0}, 247.51f, 12, 0, 1},  // 12.5 goes to 12
        {kWhite, {1.5f, 1.5f, 1.5f}, {0, 0, 0}, -1.49f, 150, 0, 101},
    };
    for (const auto& c : cases) {
        auto m = NewMaterial();
        m->SetAmbient(c.ambient[0], c.ambient[1], c.ambient[2]);
        m->SetEmissive(c.emissive[0], c.emissive[1], c.emissive[2]);
        m->SetPower(c.power);
        EXPECT_EQ(modMaterial::GetDiffusePercent(m, c.base), c.diffuse) << c.power;
        EXPECT_EQ(modMaterial::GetAmbientPercent(m, c.base), c.ambientPercent) << c.power;
        EXPECT_EQ(modMaterial::GetSpecularPercent(m), c.specular) << c.power;
    }
}

TEST(MaterialPercentTest, SettersFollowTheScale) {
    struct Case {
        int32_t percent;
        float power;
    };
    for (const Case& c : {Case{100, 0.99999905f}, Case{1, 247.51f}, Case{101, -1.490001f},
                          Case{50, 125.5f}, Case{0, 0}}) {
        auto m = NewMaterial();
        modMaterial::SetSpecularPercent(*m, c.percent);
        EXPECT_NEAR(m->GetPower(), c.power, 2e-7) << c.percent;
        EXPECT_EQ(modMaterial::GetSpecularPercent(m), c.percent);
    }
    // Red is bits 16-23 of the base colour; percentages above 100 stay.
    auto m = NewMaterial();
    modMaterial::SetDiffusePercent(*m, 50, 0xFF0000);
    float r, g, b;
    m->GetAmbient(r, g, b);
    EXPECT_EQ((std::array<float, 3>{r, g, b}), (std::array<float, 3>{0.5f, 0, 0}));
    modMaterial::SetDiffusePercent(*m, 150, 0xFFFFFF);
    m->GetAmbient(r, g, b);
    EXPECT_FLOAT_EQ(r + g + b, 4.5f);
    EXPECT_EQ(modMaterial::GetDiffusePercent(m, 0xFFFFFF), 150);
}

}  // namespace
