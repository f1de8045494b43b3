#include "MaterialLibraryTest.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraTexture2.h>

#include <QComboBox>
#include <QToolButton>

#include <cmath>
#include <fstream>
#include <iterator>

namespace libraries::testing {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

float Farthest(const ObjectRef& mesh) {
    float farthest = 0;
    for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
        ZintraSG::ZGXVector p;
        mesh->GetPoint(i, p);
        farthest = std::max(farthest, std::sqrt(p.x * p.x + p.Y * p.Y + p.Z * p.Z));
    }
    return farthest;
}

bool Textured(const ObjectRef& mesh) {
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(0, face);
    return bool(face->GetTexture());
}

TEST_F(MaterialLibraryTest, ItemsLieThreeToARowWithTheirKindsAndSize) {
    // Rows come in texture-name order, letter case ignored, Nulls first.
    const int32_t torus = AddRow(StandardRow({{"PreviewPrimitive", 3}}));
    for (int i = 0; i < 6; ++i) AddRow(StandardRow({{"TextureFileName", "b" + std::to_string(i)}}));
    const int32_t last = AddRow(StandardRow({{"TextureFileName", "Z"}}));
    const int32_t first = AddRow(StandardRow({{"TextureFileName", "A"}}));
    Load();
    const auto items = Items();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(panel->lngMaterialLibraryItemCount, 9);
    EXPECT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());
    EXPECT_FALSE(panel->cmdMaterialLibraryDelete->isEnabled());
    EXPECT_EQ(MeshOf(items[0])->GetAppData(), torus * 100 + 15);
    EXPECT_EQ(MeshOf(items[1])->GetAppData(), first * 100 + 15);
    EXPECT_EQ(MeshOf(items[8])->GetAppData(), last * 100 + 15);
    EXPECT_EQ(MeshOf(items[4])->GetAppData(), 415);  // ID 4: "b2"
    struct Case {
        size_t n;
        float x, y;
    };
    for (Case c : {Case{0, -1, 0}, Case{2, 1, 0}, Case{3, -1, -1}, Case{7, 0, -2}}) {
        ZintraSG::ZGXVector at;
        items[c.n]->GetPosition(Section().rmfMaterialLibraryFrame(), at);
        EXPECT_NEAR(at.x, c.x, 1e-5) << c.n;
        EXPECT_NEAR(at.Y, c.y, 1e-5) << c.n;
        EXPECT_NEAR(at.Z, 0, 1e-5) << c.n;
    }
    for (const auto& item : items) {
        EXPECT_EQ(item->GetAppData(), 10);
        EXPECT_NEAR(Farthest(MeshOf(item)), 0.45f, 1e-4);
    }
    // The torus is a copy of the panel's torus.
    EXPECT_EQ(MeshOf(items[0])->GetFaceCount(), panel->rmmbPreview[3]->GetFaceCount());

    // Loading again gives the same items, nothing left of the first load.
    const int32_t groups = View().Scene()->GetChildren()->GetSize();
    Section().pLoadMaterialLibrary(library);
    EXPECT_EQ(Items().size(), 9u);
    EXPECT_EQ(View().Scene()->GetChildren()->GetSize(), groups);
}

TEST_F(MaterialLibraryTest, ItemValuesOfOlderAndDamagedRows) {
    struct Case {
        const char* what;
        Fields fields;
        int32_t primitive, color, wrap, flat, diffuse;
    };
    const Case cases[] = {
        {"older row, tiled", {{"TextureTile", 1}}, 2, 16777215, 0, 2, 60},
        {"older row, not tiled", {{"TextureTile", 0}}, 2, 16777215, 0, 0, 60},
        {"older row, Null tile", {}, 2, 16777215, 0, 2, 60},
        {"unknown shape, wrap 7",
         {{"PreviewPrimitive", 9}, {"TextureWrapType", 7}, {"FlatWrapType", 1}},
         4,
         16777215,
         0,
         1,
         60},
        {"words for numbers",
         {{"Color", "red"}, {"Ambient", "lots"}, {"TextureWrapType", 3}, {"FlatWrapType", 2}},
         2,
         16777215,
         3,
         2,
         60},
        {"halves to even",
         {{"Ambient", "62.5"}, {"Color", 255}, {"PreviewPrimitive", 0}},
         0,
         255,
         0,
         2,
         62},
    };
    for (const Case& c : cases) {
        MaterialRow row;
        for (const auto& [field, value] : c.fields) row.Set(field, value);
        const MaterialItemValues v = ItemValuesOf(row);
        EXPECT_EQ(v.primitive, c.primitive) << c.what;
        EXPECT_EQ(v.color, c.color) << c.what;
        EXPECT_EQ(v.wrapType, c.wrap) << c.what;
        EXPECT_EQ(v.flatWrapType, c.flat) << c.what;
        EXPECT_EQ(v.diffuse, c.diffuse) << c.what;
        EXPECT_EQ(v.tilesPerUnit, 1.0f) << c.what;
        EXPECT_EQ(v.originU + v.originV, 0.0f) << c.what;
        EXPECT_EQ(v.scaleU * v.scaleV, 1.0f) << c.what;
        // Null flips count as flipped; no ApplyRelative is no relative wrap.
        EXPECT_EQ(v.flipU, -1.0f) << c.what;
        EXPECT_FALSE(v.relative) << c.what;
    }
}

TEST_F(MaterialLibraryTest, AKeptImageComesBackOnlyIntoThePrivateTempFolder) {
    const std::string original = Picture("~ZTR0042.bmp", QColor(10, 200, 30));
    const std::string bytes = Bytes(original);
    const std::string elsewhere = dir.file("elsewhere");
    fs::create_directories(elsewhere);
    const int32_t kept = AddRow(StandardRow({{"TextureFileName", original}}), original);
    fs::remove(original);
    // Rows that name where their bytes should go, and one not of ours.
    const std::string targets[] = {elsewhere + "/~ZTRabsolute.bmp", "../~ZTRparent.bmp",
                                   elsewhere + "/stone.bmp"};
    const std::string payload = Picture("payload.bmp");
    std::vector<int32_t> crafted;
    for (const std::string& target : targets)
        crafted.push_back(AddRow(StandardRow({{"TextureFileName", target}}), payload));
    Load();

    const auto& restored = Section().RestoredImages();
    ASSERT_EQ(restored.count(kept), 1u);
    const fs::path back = restored.at(kept);
    EXPECT_EQ(back.parent_path(), fs::path(win::TempFolder()));
    EXPECT_EQ(back.filename().string().substr(0, 4), "~ZTR");
    EXPECT_EQ(Bytes(back.string()), bytes);  // without the stored closing byte
    EXPECT_EQ(restored.count(crafted[2]), 0u);
    for (const auto& [id, file] : restored)
        EXPECT_EQ(fs::path(file).parent_path(), fs::path(win::TempFolder())) << id;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(fs::current_path().parent_path() / "~ZTRparent.bmp"));

    // The item wears the restored picture, and a pick names it.
    const GroupRef item = ItemOf(kept);
    ASSERT_TRUE(item);
    EXPECT_TRUE(Textured(MeshOf(item)));
    Pick(item);
    EXPECT_EQ(panel->TextureFileName(), back.string());
}

TEST_F(MaterialLibraryTest, TexturesNamedInsideTheProgramFolderAreFoundFromIt) {
    fs::create_directories(dir.file("Media/Textures"));
    Picture("Media/Textures/Ruby.bmp");
    const int32_t ruby = AddRow(StandardRow({{"TextureFileName", ".\\Media\\Textures\\Ruby.bmp"}}));
    const int32_t lost = AddRow(StandardRow({{"TextureFileName", ".\\Media\\Lost.bmp"}}));
    Load();
    EXPECT_TRUE(Textured(MeshOf(ItemOf(ruby))));
    EXPECT_FALSE(Textured(MeshOf(ItemOf(lost))));  // its colour alone
    EXPECT_EQ(Section().HoverCaption(MeshOf(ItemOf(ruby))), " .\\Media\\Textures\\Ruby.bmp");
}

TEST_F(MaterialLibraryTest, AMissingLibraryEmptiesTheSectionAndKeepsItsPath) {
    AddRow(StandardRow());
    for (const std::string& missing : {dir.file("gone.zlm"), dir.file("no-folder/gone.zlm")}) {
        Load();
        ASSERT_EQ(Items().size(), 1u);
        prompts->AnswerMsgBox(win::vbOK);
        Section().pLoadMaterialLibrary(missing);
        EXPECT_EQ(Messages().back(), MaterialLibraryNotFoundMessage(missing));
        EXPECT_EQ(prompts->Shown().back().style, win::vbInformation);
        EXPECT_TRUE(Items().empty());
        EXPECT_EQ(panel->lngMaterialLibraryItemCount, 0);
        EXPECT_FALSE(panel->cmdMaterialLibraryAdd->isEnabled());
        EXPECT_FALSE(panel->cmdMaterialLibraryDelete->isEnabled());
        EXPECT_EQ(panel->strMaterialLibraryFileName, library);
        EXPECT_EQ(panel->cboMaterialLibrary->currentText(), "Materials");
        // The chooser still names the open library's folder.
        Section().pLoadMaterialLibrary(library);
        EXPECT_EQ(Items().size(), 1u);
        EXPECT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());
    }
    EXPECT_TRUE(prompts->Unexpected().empty());
}

TEST_F(MaterialLibraryTest, AFileThatIsNoLibraryLeavesTheOpenOneInPlace) {
    AddRow(StandardRow());
    CreateMaterialLibraryFile(dir.file("Other.zlm"));
    std::ofstream(dir.file("Notes.zlm")) << "not a database at all";
    Load();
    EXPECT_EQ(panel->cboMaterialLibrary->count(), 3);  // Materials, Notes, Other
    EXPECT_EQ(panel->cboMaterialLibrary->currentText(), "Materials");
    prompts->AnswerMsgBox(win::vbOK);
    Section().pLoadMaterialLibrary(dir.file("Notes.zlm"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("'" + dir.file("Notes.zlm") + "' could not be read"),
              std::string::npos);
    EXPECT_EQ(panel->strMaterialLibraryFileName, library);
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_TRUE(panel->cmdMaterialLibraryAdd->isEnabled());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace
}  // namespace libraries::testing
