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

    // Diffuse and specular 0 leave the material; ambient 0 clears the glow.
    auto n = NewMaterial();
    n->SetPower(7.0f);
    modMaterial::SetDiffusePercent(*n, 0, kOrange);
    modMaterial::SetSpecularPercent(*n, 0);
    modMaterial::SetAmbientPercent(*m, 0, kOrange);
    n->GetAmbient(r, g, b);
    EXPECT_EQ((std::array<float, 3>{r, g, b}),
              (std::array<float, 3>{ambientBefore[0], ambientBefore[1], ambientBefore[2]}));
    EXPECT_FLOAT_EQ(n->GetPower(), 7.0f);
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

}  // namespace
