#include "libraries/LibraryFiles.h"

#include <com/testing/ErrorOf.h>
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace libraries;
using dao::Value;

namespace {

class LibraryFilesTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return (dir.path() / name).string(); }
    com::testing::TempDir dir;
};

std::vector<std::string> FieldNames(dao::TableDef& table) {
    std::vector<std::string> names;
    for (const auto& field : table.Fields()) names.push_back(field->Name());
    return names;
}

}  // namespace

TEST_F(LibraryFilesTest, NewMaterialLibraryListsItsFieldsAndIndexes) {
    CreateMaterialLibraryFile(Path("new.zlm"));
    LibraryDatabase db(Path("new.zlm"));
    auto table = db->TableDefs("Material");
    std::vector<std::string> expected;
    for (const auto& f : kMaterialFields) expected.push_back(f.name);
    EXPECT_EQ(FieldNames(*table), expected);
    EXPECT_EQ(table->Fields("MaterialRaytraceIridescenceTurbulance")->Type(), dao::dbLong);
    EXPECT_EQ(table->Fields("MaterialRaytraceTextureImage")->Type(), dao::dbLongBinary);
    EXPECT_EQ(table->RecordCount(), 0);
    auto id = table->Indexes().Item("ID");
    EXPECT_TRUE(id->Primary());
    auto name = table->Indexes().Item("Name");
    EXPECT_FALSE(name->Primary());
    EXPECT_FALSE(name->Unique());

    // Rows number themselves from 1; names of fields match without regard to
    // case; twelve raytrace values are whole numbers in the file.
    auto rs = db->OpenRecordset("Material", dao::dbOpenTable);
    rs->AddNew();
    rs->SetCollect("emissive", Value("20"));
    rs->SetCollect("BumpMapFileName", Value("bump.bmp"));
    rs->SetCollect("MaterialRaytraceBrilliance", Value(1.5f));
    rs->SetCollect("MaterialRaytraceColorPattern0Red", Value(1.5f));
    rs->SetCollect("TextureFileName", Value(std::string(1000, 'x')));
    rs->Update();
    rs->Close();
    rs = db->OpenRecordset("SELECT * FROM Material WHERE Material.id = 1");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect("id").AsLong(), 1);
    EXPECT_EQ(rs->Collect("Emissive").AsText(), "20");
    EXPECT_EQ(rs->Collect("BumpmapFileName").AsText(), "bump.bmp");
    EXPECT_EQ(rs->Collect("MaterialRaytraceBrilliance").AsSingle(), 2.0f);  // half to even
    EXPECT_EQ(rs->Collect("MaterialRaytraceColorPattern0Red").AsSingle(), 1.5f);
    EXPECT_EQ(rs->Collect("TextureFileName").AsText().size(), 1000u);
}

TEST_F(LibraryFilesTest, CompletingATableAddsOnlyWhatItLacks) {
    // An older library: no colour-pattern fields, and the retired "TextureTile".
    {
        auto ws = dao::DBEngine::CreateWorkspace("", "admin", "");
        auto db = ws->CreateDatabase(Path("old.zlm"));
        auto table = db->CreateTableDef("Material");
        auto id = table->CreateField("ID", dao::dbLong);
        id->SetAttributes(dao::dbAutoIncrField);
        table->Fields().Append(id);
        for (const auto& f : kMaterialFields) {
            const std::string name = f.name;
            if (name == "ID" || name.find("ColorPattern") != std::string::npos) continue;
            table->Fields().Append(table->CreateField(name, f.type));
        }
        table->Fields().Append(table->CreateField("TextureTile", dao::dbLong));
        db->TableDefs().Append(table);
        auto rs = db->OpenRecordset("Material", dao::dbOpenTable);
        rs->AddNew();
        rs->SetCollect("Color", Value(255));
        rs->SetCollect("TextureTile", Value(1));
        rs->Update();
        db->Close();
        ws->Close();
    }
    for (int pass = 0; pass < 2; ++pass) {
        LibraryDatabase db(Path("old.zlm"));
        CreateMaterialTable(*db);
        auto table = db->TableDefs("Material");
        EXPECT_EQ(table->Fields().Count(), 55) << "pass " << pass;
        EXPECT_EQ(table->Indexes().Count(), 2);
        auto rs = db->OpenRecordset("Material");
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Collect("Color").AsLong(), 255);
        EXPECT_EQ(rs->Collect("TextureTile").AsLong(), 1);
        EXPECT_TRUE(rs->Collect("MaterialRaytraceColorPattern3Blue").IsNull());
        EXPECT_EQ(table->Fields("MaterialRaytraceColorPatternFrequency")->Type(), dao::dbLong);
    }
}

TEST_F(LibraryFilesTest, TextureLibraryHoldsAPathOnceWhateverItsCase) {
    CreateTextureLibraryFile(Path("new.zlt"));
    EXPECT_EQ(com::testing::ErrorOf([&] { CreateTextureLibraryFile(Path("new.zlt")); }),
              dao::err::DatabaseExists);
    LibraryDatabase db(Path("new.zlt"));
    auto table = db->TableDefs("Texture");
    EXPECT_EQ(FieldNames(*table), (std::vector<std::string>{"ID", "FileName"}));
    EXPECT_TRUE(table->Indexes().Item("ID")->Primary());
    EXPECT_TRUE(table->Indexes().Item("FileName")->Unique());
    auto rs = db->OpenRecordset("Texture", dao::dbOpenTable);
    rs->AddNew();
    rs->SetCollect("FileName", Value("/textures/Stone.BMP"));
    rs->Update();
    rs->AddNew();
    rs->SetCollect("FileName", Value("/TEXTURES/stone.bmp"));
    EXPECT_EQ(com::testing::ErrorOf([&] { rs->Update(); }), dao::err::DuplicateKey);
}
