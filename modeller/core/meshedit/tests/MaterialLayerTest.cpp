// A material layer's two number arrays: their shape, the clamps of decoding
// and what arrays of earlier generations leave untouched.
#include <com/testing/ErrorOf.h>
#include <meshedit/modMaterial.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using modMaterial::MaterialSettings;

// Every field of the arrays set to a distinct value inside its range.
MaterialSettings Distinct() {
    MaterialSettings s;
    s.ApplyRelative = true, s.OrientToFaces = false;
    s.WrapType = 2, s.FlatWrapType = 1, s.TilesPerUnit = 3;
    s.FlipU = -1, s.FlipV = 1, s.OriginU = 0.25f, s.OriginV = 0.5f, s.ScaleU = 2, s.ScaleV = 0.75f;
    s.WrapDirection = {0, 0, -1}, s.WrapUp = {0, 1, 0};
    s.Red = 0.2f, s.Green = 0.4f, s.Blue = 0.6f;
    s.DiffusePercent = 60, s.AmbientPercent = 20, s.SpecularPercent = 30, s.TranslucentPercent = 10;
    s.Brilliance = 5, s.Reflection = 1.5f, s.IridescenceFactor = 2, s.IridescenceThickness = 3,
    s.IridescenceTurbulence = 4, s.Roughness = 0.05f, s.NormalSize = 6, s.NormalScale = 7;
    s.NormalPattern = 3, s.Metallic = 1, s.RaytraceType = 2, s.PredefinedType = 4,
    s.PredefinedMaterial = 9, s.ColorPattern = 5;
    // The colours run from 0 to 11/12, inside the 0 to 1 range that decoding clamps to, so a round
    // trip leaves them as they are.
    for (int i = 0; i < 12; ++i) s.ColorPatternColors[i] = float(i) / 12;
    s.ColorPatternFrequency = 8, s.ColorPatternTurbulence = 9, s.NormalFrequency = 10,
    s.NormalTurbulence = 11;
    return s;
}

// The raytrace fields of a record, in the text's order.
std::vector<float> Raytrace(const MaterialSettings& s) {
    // The position in this list is what the read sets of the shorter array test refer to: 0 to 7
    // are the leading single values, 8 to 13 the whole numbers, 14 to 25 the pattern colours and
    // 26 to 29 the frequencies and turbulences. The whole numbers are small enough to be exact as
    // floats.
    std::vector<float> v{s.Brilliance,
                         s.Reflection,
                         s.IridescenceFactor,
                         s.IridescenceThickness,
                         s.IridescenceTurbulence,
                         s.Roughness,
                         s.NormalSize,
                         s.NormalScale,
                         float(s.NormalPattern),
                         float(s.Metallic),
                         float(s.RaytraceType),
                         float(s.PredefinedType),
                         float(s.PredefinedMaterial),
                         float(s.ColorPattern)};
    v.insert(v.end(), std::begin(s.ColorPatternColors), std::end(s.ColorPatternColors));
    v.insert(v.end(), {s.ColorPatternFrequency, s.ColorPatternTurbulence, s.NormalFrequency,
                       s.NormalTurbulence});
    return v;
}

TEST(MaterialLayerTest, EncodingShapesTheArrays) {
    std::vector<float> ds;
    // The list starts too long and full of 7s, so the checks show that encoding cuts it to 14
    // entries and overwrites what was there.
    std::vector<int32_t> dl(30, 7);
    modMaterial::EncodeMaterialLayerData(Distinct(), ds, dl);
    ASSERT_EQ(ds.size(), 46u);
    ASSERT_EQ(dl.size(), 14u);
    // A new array has no orientation to keep, so its first six entries are 0.
    EXPECT_EQ(std::vector<float>(ds.begin(), ds.begin() + 6), std::vector<float>(6, 0));
    EXPECT_EQ(dl[0], 1);
    EXPECT_EQ(dl[7], 0);
    EXPECT_EQ(ds[19], 0.2f);
    EXPECT_EQ(dl[13], 5);

    // An existing array keeps the orientation in 0 to 5, also a short one.
    for (size_t size : {46u, 20u}) {
        std::vector<float> kept{1, 2, 3, 4, 5, 6};
        // The rest is filled with 9, apart from the orientation values; the array of 20 also has
        // to grow to 46.
        kept.resize(size, 9);
        modMaterial::EncodeMaterialLayerData(Distinct(), kept, dl);
        ASSERT_EQ(kept.size(), 46u);
        EXPECT_EQ(std::vector<float>(kept.begin(), kept.begin() + 6),
                  (std::vector<float>{1, 2, 3, 4, 5, 6}));
    }
}

TEST(MaterialLayerTest, RoundTripAndBooleans) {
    std::vector<float> ds;
    std::vector<int32_t> dl;
    const MaterialSettings s = Distinct();
    modMaterial::EncodeMaterialLayerData(s, ds, dl);
    MaterialSettings d;
    modMaterial::DecodeMaterialLayerData(ds, dl, d);
    // The raytrace fields are compared as one list; the wrap, colour and percentage fields follow
    // one by one.
    EXPECT_EQ(Raytrace(d), Raytrace(s));
    EXPECT_EQ(d.ApplyRelative, true);
    EXPECT_EQ(d.OrientToFaces, false);
    EXPECT_EQ(d.WrapType, 2);
    EXPECT_EQ(d.FlatWrapType, 1);
    EXPECT_EQ(d.TilesPerUnit, 3);
    EXPECT_EQ((std::vector<float>{d.FlipU, d.FlipV, d.OriginU, d.OriginV, d.ScaleU, d.ScaleV}),
              (std::vector<float>{-1, 1, 0.25f, 0.5f, 2, 0.75f}));
    EXPECT_EQ(d.WrapDirection.Z, -1);
    EXPECT_EQ(d.WrapUp.Y, 1);
    EXPECT_EQ((std::vector<float>{d.Red, d.Green, d.Blue}), (std::vector<float>{0.2f, 0.4f, 0.6f}));
    EXPECT_EQ((std::vector<int32_t>{d.DiffusePercent, d.AmbientPercent, d.SpecularPercent,
                                    d.TranslucentPercent}),
              (std::vector<int32_t>{60, 20, 30, 10}));

    // Only a stored 1 is True.
    for (int32_t stored : {0, -1, 2}) {
        // Entry 0 holds ApplyRelative and entry 7 OrientToFaces. A stored -1 or 2 reads as false,
        // so a test for nonzero would not do in the decoder.
        dl[0] = stored, dl[7] = stored;
        modMaterial::DecodeMaterialLayerData(ds, dl, d);
        EXPECT_FALSE(d.ApplyRelative) << stored;
        EXPECT_FALSE(d.OrientToFaces) << stored;
    }
}

// NaN fails every ordinary comparison, so a clamp that only tests for too small or too large would
// let it through; here it must come out as 0. Colours are held to 0 to 1 and percentages to 0 to
// 100, while negative wrap types and tile counts become 0. In the packed colour red is the lowest
// byte: NaN gives 0, 1.5 gives 255 and 0.5 gives 127.5, rounded to 128.
TEST(MaterialLayerTest, DecodingClampsNaNIncluded) {
    std::vector<float> ds;
    std::vector<int32_t> dl;
    modMaterial::EncodeMaterialLayerData(Distinct(), ds, dl);
    // Entry 6 is TilesPerUnit and 19 to 21 are red, green and blue; the pattern colours start at
    // 30, so 41 is the twelfth.
    ds[6] = NAN, ds[19] = 1.5f, ds[20] = -0.2f, ds[21] = NAN;
    ds[30] = NAN, ds[31] = 2, ds[41] = -1;
    // Entries 1 and 2 are the wrap types, 3 and 4 the diffuse and ambient percentages.
    dl[1] = -3, dl[2] = -1, dl[3] = 150, dl[4] = -5;
    MaterialSettings d;
    modMaterial::DecodeMaterialLayerData(ds, dl, d);
    EXPECT_EQ(d.TilesPerUnit, 0);
    EXPECT_EQ((std::vector<float>{d.Red, d.Green, d.Blue}), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(d.ColorPatternColors[0], 0);
    EXPECT_EQ(d.ColorPatternColors[1], 1);
    EXPECT_EQ(d.ColorPatternColors[11], 0);
    EXPECT_EQ(d.WrapType, 0);
    EXPECT_EQ(d.FlatWrapType, 0);
    EXPECT_EQ(d.DiffusePercent, 100);
    EXPECT_EQ(d.AmbientPercent, 0);
    ds[6] = -2;
    modMaterial::DecodeMaterialLayerData(ds, dl, d);
    EXPECT_EQ(d.TilesPerUnit, 0);
    // The colour packs to a defined value.
    EXPECT_EQ(modMaterial::PackColour(NAN, 1.5f, 0.5f), 128 * 65536 + 255 * 256);
}

TEST(MaterialLayerTest, ShorterArraysKeepWhatTheyLack) {
    std::vector<float> ds;
    std::vector<int32_t> dl;
    const MaterialSettings s = Distinct();
    modMaterial::EncodeMaterialLayerData(s, ds, dl);
    // The caller's record before decoding: every raytrace field at 42.
    MaterialSettings before;
    // No raytrace field of the encoded record is 42, so each entry shows whether it was read from
    // the arrays or kept.
    before.Brilliance = before.Reflection = before.IridescenceFactor = before.IridescenceThickness =
        before.IridescenceTurbulence = before.Roughness = before.NormalSize = before.NormalScale =
            42;
    before.NormalPattern = before.Metallic = before.RaytraceType = before.PredefinedType =
        before.PredefinedMaterial = before.ColorPattern = 42;
    std::fill(std::begin(before.ColorPatternColors), std::end(before.ColorPatternColors), 42.0f);
    before.ColorPatternFrequency = before.ColorPatternTurbulence = before.NormalFrequency =
        before.NormalTurbulence = 42;
    const std::vector<float> stored = Raytrace(s), kept = Raytrace(before);
    // The two lengths vary separately, because each field depends on whether its own array reaches
    // it. Singles from 22 on hold raytrace entries 0 to 7, those from 30 on the pattern colours;
    // longs from 8 on hold entries 8 to 13. With 36 singles and 10 longs, six colours (14 to 19)
    // and two whole numbers (8 and 9) are read.
    struct Case {
        size_t singles, longs;     // elements, one more than the last index
        std::vector<size_t> read;  // Raytrace() entries read from the arrays
        bool orient;
    };
    const Case cases[] = {
        {22, 7, {}, true},
        {30, 7, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {22, 8, {}, false},
        {22, 9, {8}, false},  // ends inside a group: 9 kept
        {36, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19}, false},
        {46,
         12,
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
         false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so nothing decoded by an earlier case can pass for a
        // kept value.
        MaterialSettings d = before;
        modMaterial::DecodeMaterialLayerData({ds.begin(), ds.begin() + long(c.singles)},
                                             {dl.begin(), dl.begin() + long(c.longs)}, d);
        std::vector<float> want = kept;
        for (size_t i : c.read) want[i] = stored[i];
        EXPECT_EQ(Raytrace(d), want) << c.singles << " " << c.longs;
        // OrientToFaces is entry 7 of the longs: with only 7 entries it is missing and comes out
        // true, with 8 or more the stored 0 makes it false.
        EXPECT_EQ(d.OrientToFaces, c.orient) << c.longs;
        // Blue is entry 21, the last one that 22 singles hold, so even the shortest case delivers
        // the colour.
        EXPECT_EQ(d.Blue, 0.6f);
    }
    // One element below the least lengths of 22 singles and 7 longs. In each pair the other array
    // has its full length, so the error must come from the short one.
    for (auto [singles, longs] : {std::pair{21, 14}, std::pair{46, 6}}) {
        MaterialSettings d;
        const com::Error e = com::testing::RaisedError([&] {
            modMaterial::DecodeMaterialLayerData({ds.begin(), ds.begin() + singles},
                                                 {dl.begin(), dl.begin() + longs}, d);
        });
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange) << singles << " " << longs;
        EXPECT_EQ(e.Source(), "modMaterial");
    }
}

}  // namespace
