#include "dmo/Host.h"
#include "dmo/Types.h"

#include <gtest/gtest.h>

using namespace dmo;

TEST(Guid, TextAndBytesRoundTrip) {
    GUID g{};
    ASSERT_TRUE(FromString("{1D00E6DA-78D7-4E20-89CB-9748842D3B91}", g));
    EXPECT_EQ(ToString(g), "{1D00E6DA-78D7-4E20-89CB-9748842D3B91}");
    uint8_t b[16];
    GuidToBytes(g, b);
    EXPECT_EQ(b[0], 0xDA);  // Data1 little-endian first
    EXPECT_EQ(b[8], 0x89);  // Data4 as stored
    EXPECT_EQ(GuidFromBytes(b), g);
    for (const char* bad :
         {"", "{1D00E6DA-78D7-4E20-89CB-9748842D3B9}", "1D00E6DA-78D7-4E20-89CB-9748842D3B91",
          "{1D00E6DA-78D7-4E20-89CB-9748842D3B9X}"})
        EXPECT_FALSE(FromString(bad, g)) << bad;
}

TEST(MediaType, CopyIsDeepAndFreeReleases) {
    MediaType a;
    ASSERT_EQ(MakeAudioType(&a, 6, 48000, 24, false, true, 24, 0x3F), S_OK);
    const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(a->pbFormat);
    EXPECT_EQ(a->cbFormat, 40u);
    EXPECT_EQ(x->Format.nBlockAlign, 18);
    EXPECT_EQ(x->Format.nAvgBytesPerSec, 18u * 48000);
    EXPECT_EQ(x->SubFormat, KSDATAFORMAT_SUBTYPE_PCM);
    MediaType b;
    ASSERT_EQ(MoCopyMediaType(b.get(), a.get()), S_OK);
    EXPECT_NE(b->pbFormat, a->pbFormat);
    b->pbFormat[2] = 9;
    EXPECT_EQ(a.wave()->nSamplesPerSec, 48000u);
    EXPECT_EQ(WaveFormatOf(nullptr), nullptr);
}

TEST(MemoryBuffer, LengthIsBoundedByMaximum) {
    auto b = MemoryBuffer::Create(8);
    EXPECT_EQ(b->SetLength(9), E_INVALIDARG);
    EXPECT_EQ(b->SetLength(8), S_OK);
    uint32_t m = 0;
    b->GetMaxLength(&m);
    EXPECT_EQ(m, 8u);
}

TEST(MemoryStream, ShortReadReportsWhatArrived) {
    auto s = MemoryStream::Create({1, 2, 3});
    uint8_t buf[4] = {};
    uint32_t got = 0;
    EXPECT_EQ(s->Read(buf, 4, &got), S_FALSE);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(buf[2], 3);
}
