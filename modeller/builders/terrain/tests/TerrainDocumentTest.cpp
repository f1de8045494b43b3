/*
 * Writes terrain parameters into a Mesh row and reads them back, to pin down how each one is
 * stored and what a bad value turns into. The fixture adds a single row, and WithRow opens the
 * table on it for one callback. A test writes in one call and reads in another, so the values have
 * passed through the database in between.
 */
#include "TerrainTestSupport.h"

#include <document/modDocumentCreation.h>
#include <scene/testing/SceneFixture.h>
#include <terrain/TerrainDocument.h>

#include <gtest/gtest.h>

namespace terrain {
namespace {

class TerrainDocumentTest : public scene::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Exec("INSERT INTO Mesh (ID, Name, FrameID, Source) VALUES (1, 'Terrain Object', 1, 16)");
    }
    // Writing needs edit set: Edit has to come before the fields are changed and Update after, or
    // the changes are not stored. Closing at the end lets the next call open the table afresh.
    template <class F>
    void WithRow(F f, bool edit) {
        auto rs = db->OpenRecordset("Mesh", dao::dbOpenTable);
        if (edit) rs->Edit();
        f(*rs);
        if (edit) rs->Update();
        rs->Close();
    }
};

// Both sizes end in .5 to show the rounding: 100.5 goes down to 100 and 101.5 up to 102, each to
// the even neighbour. The fraction is lost for good, so reading gives "100" and "102".
TEST_F(TerrainDocumentTest, TheFieldsStoreWholeNumbersHalvesToEvenAndNoPictureAsNull) {
    TerrainParameters p;
    p.type = kRandom;
    p.width = "100.5";
    p.depth = "101.5";
    p.height = "7";
    p.quality = 6;
    p.bumpiness = 2;
    p.roughness = 9;
    p.fill = true;
    WithRow([&](dao::Recordset& row) { WriteTerrainFields(p, row); }, true);
    WithRow(
        [&](dao::Recordset& row) {
            EXPECT_EQ(row.Collect("Source").AsLong(), 16);
            EXPECT_TRUE(row.Collect("SourceCurveSurfaceTextureTopViewFileName").IsNull());
            EXPECT_EQ(row.Collect("SourceCurveType").AsLong(), 2);
            EXPECT_EQ(row.Collect("SourcePrimitiveLatitude").AsLong(), 100);
            EXPECT_EQ(row.Collect("SourcePrimitiveLongitude").AsLong(), 102);
            EXPECT_EQ(row.Collect("SourcePrimitiveR").AsLong(), 7);
            EXPECT_EQ(row.Collect("SourceCurveQuality").AsLong(), 6);
            EXPECT_EQ(row.Collect("SourceCurveExtrudeScale").AsLong(), 2);
            EXPECT_EQ(row.Collect("SourceCurveSweepRotate").AsLong(), 9);
            EXPECT_EQ(row.Collect("SourceCurveSurfaceSize").AsLong(), 1);
            TerrainParameters read;
            ReadTerrainRow(row, read);
            EXPECT_EQ(read.type, kRandom);
            EXPECT_EQ(read.width, "100");
            EXPECT_EQ(read.depth, "102");
            EXPECT_EQ(read.heightMapFile, "");
            EXPECT_EQ(read.quality, 6);
            EXPECT_EQ(read.bumpiness, 2);
            EXPECT_EQ(read.roughness, 9);
            EXPECT_TRUE(read.fill);
        },
        false);
    // A relative path with backslashes has to come back letter for letter.
    p.heightMapFile = ".\\Textures\\hills.bmp";
    WithRow([&](dao::Recordset& row) { WriteTerrainFields(p, row); }, true);
    WithRow(
        [&](dao::Recordset& row) {
            TerrainParameters read;
            ReadTerrainRow(row, read);
            EXPECT_EQ(read.heightMapFile, ".\\Textures\\hills.bmp");
        },
        false);
}

TEST_F(TerrainDocumentTest, NullOrOutOfRangeFieldsKeepTheDefaults) {
    // The row holds only its Source: every parameter stays as reset.
    WithRow(
        [&](dao::Recordset& row) {
            TerrainParameters read;
            read.heightMapFile = "";
            ReadTerrainRow(row, read);
            const TerrainParameters defaults;
            EXPECT_EQ(read.type, defaults.type);
            EXPECT_EQ(read.width, "10");
            EXPECT_EQ(read.height, "1");
            EXPECT_EQ(read.quality, 3);
            EXPECT_EQ(read.heightMapFile, "");
            EXPECT_FALSE(read.fill);
        },
        false);
    // Each field is judged on its own: type 9, width 0, height 5000, quality 8 and fill 3 fall
    // back to their defaults, while the depth of 25 in the same row is accepted.
    Exec(
        "UPDATE Mesh SET SourceCurveType = 9, SourcePrimitiveLatitude = 0, SourcePrimitiveR = "
        "5000, SourceCurveQuality = 8, SourceCurveSurfaceSize = 3, SourcePrimitiveLongitude = 25");
    WithRow(
        [&](dao::Recordset& row) {
            TerrainParameters read;
            ReadTerrainRow(row, read);
            EXPECT_EQ(read.type, kHeightMap);
            EXPECT_EQ(read.width, "10");
            EXPECT_EQ(read.depth, "25");
            EXPECT_EQ(read.height, "1");
            EXPECT_EQ(read.quality, 3);
            EXPECT_FALSE(read.fill);
        },
        false);
}

}  // namespace
}  // namespace terrain
