/*
 * Packs the looks of a mesh's faces into a flat list of material entries and reads them back,
 * checking both directions. Build gives equal looks one shared entry and each face the index of
 * its entry. DecodeMaterialEntry reads a single entry, while ApplyMaterialEntries takes list,
 * entry width and face indices together and paints another mesh with them. The tests work on
 * values in memory and open no document.
 */
#include "DocTest.h"

#include "document/modDataBase.h"

namespace {

using document::FaceLook;
using document::MeshSnapshot;
namespace mdb = modDataBase;

// Only the faces are filled in; building and applying entries need no points here.
MeshSnapshot WithLooks(std::vector<FaceLook> looks) {
    MeshSnapshot m;
    m.Faces = std::move(looks);
    return m;
}

struct Built {
    std::vector<int32_t> entries, faceMaterials;
    int32_t count = 0;
};
Built Build(const MeshSnapshot& m) {
    Built b;
    mdb::BuildMaterialEntries(m, b.entries, b.count, b.faceMaterials);
    return b;
}

TEST(MaterialEntries, DistinctLooksMakeEntries) {
    FaceLook a;
    a.Color = 0x123456;
    FaceLook textured = a, wrapped = a, roundsSame = a, roundsOther = a;
    textured.TextureID = 4;
    wrapped.WrapV = 1;
    a.Raytrace[14] = 0.5f;            // stored as 0
    roundsSame.Raytrace[14] = 0.4f;   // also 0: the same entry
    roundsOther.Raytrace[14] = 1.5f;  // 2

    Built shared = Build(WithLooks({a, a, a}));
    EXPECT_EQ(shared.count, 1);
    EXPECT_EQ(shared.entries.size(), 100u);
    EXPECT_EQ(shared.faceMaterials, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(shared.entries[0], -1);
    EXPECT_EQ(shared.entries[3], 0x123456);
    EXPECT_EQ(shared.entries[4], 100);

    Built b = Build(WithLooks({a, textured, wrapped, roundsSame, roundsOther, textured}));
    // Six faces give four entries in order of first use: a, textured, wrapped, roundsOther. The
    // second textured face goes back to index 1, and roundsSame shares entry 0 because looks are
    // compared after rounding.
    EXPECT_EQ(b.count, 4);
    EXPECT_EQ(b.faceMaterials, (std::vector<int32_t>{0, 1, 2, 0, 3, 1}));
    // Entry 3 starts at 3 * 100. Its 1.5 became 2 while the 0.5 of entry 0 became 0, so halves go
    // to the even neighbour.
    EXPECT_EQ(b.entries[300 + 24], 2);  // colour-pattern 0 red sits in slot 24
    EXPECT_EQ(b.entries[7], 0);

    // No faces: nothing changes.
    Built none;
    none.count = 5;
    mdb::BuildMaterialEntries(MeshSnapshot{}, none.entries, none.count, none.faceMaterials);
    EXPECT_EQ(none.count, 5);
    EXPECT_TRUE(none.entries.empty());
}

TEST(MaterialEntries, WidthEightEntriesUnpackTheirCode) {
    struct Case {
        int32_t code;
        std::vector<float> first10;
    };
    // The code holds eight base-11 digits, lowest first, for values 0 to 7. What is left after
    // dividing by 11^8 holds value 8 times two plus value 9: in the second case 5 = 2 * 2 + 1
    // gives 2 and 1.
    const int32_t p8 = 214358881;  // 11^8
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {3 + 11 * 5 + 1331 * 10 + p8 * (2 * 2 + 1), {3, 5, 0, 10, 0, 0, 0, 0, 2, 1}},
    };
    for (const auto& c : cases) {
        int32_t entry[8] = {2, 1, 0, 77, 90, 10, 50, c.code};
        FaceLook look = mdb::DecodeMaterialEntry(entry, 8);
        EXPECT_EQ(look.TextureID, 2);
        EXPECT_EQ(look.Color, 77);
        EXPECT_EQ(look.SpecularPercent, 50);
        EXPECT_TRUE(look.HasRaytrace);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(look.Raytrace[k], c.first10[k]) << k;
        // Values the code has no digits for get fixed defaults, 1 for slots 14 to 25 and 0 around
        // them.
        for (int k = 10; k < 14; ++k) EXPECT_EQ(look.Raytrace[k], 0.0f) << k;
        for (int k = 14; k < 26; ++k) EXPECT_EQ(look.Raytrace[k], 1.0f) << k;
        for (int k = 26; k < 30; ++k) EXPECT_EQ(look.Raytrace[k], 0.0f) << k;
    }
    // Narrower entries carry no raytrace values; missing slots read as 0.
    int32_t narrow[5] = {3, 1, 1, 9, 80};
    FaceLook look = mdb::DecodeMaterialEntry(narrow, 5);
    EXPECT_FALSE(look.HasRaytrace);
    EXPECT_EQ(look.DiffusePercent, 80);
    EXPECT_EQ(look.AmbientPercent, 0);
}

TEST(MaterialEntries, ApplyPaintsTheLastLookThenTheOthers) {
    FaceLook plain, textured, gone;
    plain.Color = 1;
    textured.Color = 2;
    textured.TextureID = 5;
    gone.Color = 3;
    gone.TextureID = 8;  // no longer in the scene
    // The entries are plain 0, gone 1 and textured 2, so textured is the last look and the one the
    // whole mesh is painted with first.
    Built b = Build(WithLooks({plain, gone, textured, plain}));
    ASSERT_EQ(b.count, 3);

    MeshSnapshot target = WithLooks(std::vector<FaceLook>(4));
    auto hasTexture = [](int32_t id) { return id == 5; };
    mdb::ApplyMaterialEntries(hasTexture, target, b.entries, 100, b.faceMaterials);
    EXPECT_EQ(target.Faces[0].Color, 1);
    EXPECT_EQ(target.Faces[0].TextureID, -1);  // no texture, though the last look has one
    EXPECT_EQ(target.Faces[1].Color, 3);
    EXPECT_EQ(target.Faces[1].TextureID, 5);  // keeps what the whole-mesh step gave
    EXPECT_EQ(target.Faces[2], textured);

    // Damaged lists: an index out of range keeps the whole-mesh look, a
    // partial entry is not read, a width below 1 applies nothing.
    MeshSnapshot damaged = WithLooks(std::vector<FaceLook>(3));
    std::vector<int32_t> entries = b.entries;
    entries.resize(250);  // two whole entries
    // The last whole entry is now gone, colour 3. Faces 0 and 1 have unusable indices and face 2
    // has none, so all three keep that colour.
    mdb::ApplyMaterialEntries(hasTexture, damaged, entries, 100, {7, -1});
    for (const auto& f : damaged.Faces) EXPECT_EQ(f.Color, 3);
    MeshSnapshot untouched = WithLooks(std::vector<FaceLook>(2));
    mdb::ApplyMaterialEntries(hasTexture, untouched, b.entries, 0, b.faceMaterials);
    mdb::ApplyMaterialEntries(hasTexture, untouched, {}, 100, {});
    EXPECT_EQ(untouched.Faces, std::vector<FaceLook>(2));
}

}  // namespace
