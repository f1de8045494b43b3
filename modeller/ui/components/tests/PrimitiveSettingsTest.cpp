#include "components/PrimitiveSettings.h"

#include <com/testing/TempDir.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <util/AppSettings.h>
#include <win/Settings.h>

#include <gtest/gtest.h>

#include <map>

namespace components::testing {
namespace {

class PrimitiveSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { win::SetSettingsRoot(dir.path().string()); }
    void TearDown() override { win::SetSettingsRoot({}); }
    std::string Stored(const std::string& key) {
        return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, "<none>");
    }
    void Store(const std::string& key, const std::string& value) {
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, value);
    }
    com::testing::TempDir dir{"primitive-settings"};
};

TEST_F(PrimitiveSettingsTest, AFirstStartWritesEveryDefaultBack) {
    PrimitiveSettings s;
    s.Load();
    s.Save();
    const std::map<std::string, std::string> expected = {
        {"PrimitivesCubeResolution", "1"},     {"PrimitivesCylinderLatitude", "2"},
        {"PrimitivesCylinderLongitude", "16"}, {"PrimitivesCylinderRatio", "100"},
        {"PrimitivesSphereLatitude", "12"},    {"PrimitivesSphereLongitude", "16"},
        {"PrimitivesTorusLatitude", "12"},     {"PrimitivesTorusLongitude", "16"},
        {"PrimitivesTorusRadiusInner", "25"},  {"PrimitivesConeLatitude", "2"},
        {"PrimitivesConeLongitude", "16"},     {"PrimitivesPatchCurveType", "2"},
        {"PrimitivesPatchCurveQuality", "2"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
    EXPECT_EQ(s.lngTorusRadiusInner, 25);
    EXPECT_EQ(s.udtPatchCurveType, 2);
}

TEST_F(PrimitiveSettingsTest, StoredTextsComeBackAsNumbersOrAsTheValueBefore) {
    Store("PrimitivesSphereLatitude", "7");
    Store("PrimitivesConeLongitude", "many");
    Store("PrimitivesCubeResolution", " 3 ");
    PrimitiveSettings s;
    s.Load();
    EXPECT_EQ(s.lngSphereLatitude, 7);
    EXPECT_EQ(s.lngConeLongitude, 0);
    EXPECT_EQ(s.lngCubeResolution, 3);
    s.Save();
    EXPECT_EQ(Stored("PrimitivesSphereLatitude"), "7");
    EXPECT_EQ(Stored("PrimitivesConeLongitude"), "0");
    EXPECT_EQ(Stored("PrimitivesCubeResolution"), "3");
}

TEST_F(PrimitiveSettingsTest, CreatorsBuildWhatTheModuleBuildsForTheirArguments) {
    Store("PrimitivesCubeResolution", "4");
    auto& sg = meshedit::SharedSceneGraph();
    struct Case {
        const char* name;
        MeshRef made, module;
    };
    const Case cases[] = {
        {"cube", rmmbCreateCubePrimitive(1), modPrimitiveCreation::CreateCube(sg, 1)},
        {"cube 3", rmmbCreateCubePrimitive(3), modPrimitiveCreation::CreateCube(sg, 3)},
        {"cylinder", rmmbCreateCylinderPrimitive(3, 8, 50),
         modPrimitiveCreation::CreateCylinder(sg, 3, 8, 50)},
        {"sphere", rmmbCreateSpherePrimitive(6, 9), modPrimitiveCreation::CreateSphere(sg, 6, 9)},
        {"torus", rmmbCreateTorusPrimitive(5, 7, 30),
         modPrimitiveCreation::CreateTorus(sg, 5, 7, 30)},
        {"cone", rmmbCreateConePrimitive(2, 5), modPrimitiveCreation::CreateCone(sg, 2, 5)},
        {"patch", rmmbCreatePatchPrimitive(), modPrimitiveCreation::CreatePatch(sg)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.made);
        EXPECT_EQ(c.made->GetFaceCount(), c.module->GetFaceCount());
        EXPECT_EQ(c.made->GetPointCount(), c.module->GetPointCount());
    }
    EXPECT_EQ(cases[0].made->GetFaceCount(), 6);
}

}  // namespace
}  // namespace components::testing
