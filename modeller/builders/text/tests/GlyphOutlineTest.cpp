#include "text/GlyphOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace text {
namespace {

namespace fs = std::filesystem;

uint32_t Be32(const std::vector<char>& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}
void PutBe32(std::vector<char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
}

// DejaVu Sans renamed "BrokeN Sans", its glyph table moved to the end and
// the file cut off halfway through it: the font still opens, but most of
// its glyphs lie past the end of the file.
std::vector<char> BrokenFont() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> font((std::istreambuf_iterator<char>(in)), {});
    auto rename = [&](const std::string& from, const std::string& to) {
        for (auto it = font.begin();
             (it = std::search(it, font.end(), from.begin(), from.end())) != font.end();)
            it = std::copy(to.begin(), to.end(), it);
    };
    rename("DejaVu", "BrokeN");
    rename(std::string("\0D\0e\0j\0a\0V\0u", 12), std::string("\0B\0r\0o\0k\0e\0N", 12));
    const size_t tables = size_t(uint8_t(font[4])) << 8 | uint8_t(font[5]);
    std::vector<size_t> order;
    size_t glyf = 0;
    for (size_t i = 0; i < tables; ++i) {
        if (std::string(&font[12 + 16 * i], 4) == "glyf")
            glyf = i;
        else
            order.push_back(i);
    }
    order.push_back(glyf);
    std::vector<char> out(font.begin(), font.begin() + std::ptrdiff_t(12 + 16 * tables));
    for (size_t i : order) {
        const size_t entry = 12 + 16 * i, from = Be32(font, entry + 8),
                     length = Be32(font, entry + 12);
        while (out.size() % 4) out.push_back(0);
        PutBe32(out, entry + 8, uint32_t(out.size()));
        out.insert(out.end(), font.begin() + std::ptrdiff_t(from),
                   font.begin() + std::ptrdiff_t(from + length));
    }
    const uint32_t kept = Be32(font, 12 + 16 * glyf + 12) / 2;
    out.erase(out.end() - std::ptrdiff_t(kept), out.end());
    // The directory says what is left (a length past the end would drop
    // the whole table).
    PutBe32(out, 12 + 16 * glyf + 12, kept);
    return out;
}

// The fonts the tests read, pinned by a configuration of their own: the
// three installed families and the broken font.
// Each test process has its own copy, as CTest runs them side by side.
struct TestFonts {
    fs::path dir = fs::path(TEXT_TEST_FONTS_DIR) / std::to_string(getpid());
    ~TestFonts() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    TestFonts() {
        fs::create_directories(dir / "broken");
        const auto broken = BrokenFont();
        std::ofstream(dir / "broken" / "DejaVuSans.ttf", std::ios::binary)
            .write(broken.data(), std::streamsize(broken.size()));
        std::ofstream conf(dir / "fonts.conf");
        conf
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            << "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
            << "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
            << "<dir>/usr/share/fonts/opentype/urw-base35</dir>\n"
            << "<dir>" << (dir / "broken").string() << "</dir>\n"
            << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n"
            << "<include "
               "ignore_missing=\"yes\">/etc/fonts/conf.d/30-metric-aliases.conf</include>\n"
            << "</fontconfig>\n";
        conf.close();
        setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
    }
};
const TestFonts testFonts;

// Native records written by hand: one polygon of the given records.
struct Records {
    std::vector<uint8_t> bytes;
    size_t header = 0;
    void Fixed(double v) {
        const int32_t f = int32_t(std::lround(v * 65536));
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(f) >> (8 * i)));
    }
    void Begin(double x, double y) {
        header = bytes.size();
        bytes.resize(bytes.size() + 8);
        Fixed(x), Fixed(y);
    }
    void Record(uint16_t type, std::vector<std::pair<double, double>> points) {
        bytes.push_back(uint8_t(type)), bytes.push_back(0);
        bytes.push_back(uint8_t(points.size())), bytes.push_back(0);
        for (auto [x, y] : points) Fixed(x), Fixed(y);
    }
    void End() {
        const uint32_t cb = uint32_t(bytes.size() - header);
        std::memcpy(&bytes[header], &cb, 4);
    }
};

TEST(GlyphOutline, SizesAndQuadraticSegments) {
    EXPECT_EQ(EmPixels(120), 160);
    EXPECT_NEAR(160 / kPixelsPerUnit, 22.2f, 0.03f);
    const int32_t expected[10] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (int32_t q = 1; q <= 10; ++q) EXPECT_EQ(QuadraticSegments(q), expected[q - 1]) << q;
}

TEST(GlyphOutline, LineRecordGetsMidpointAndContourCloses) {
    // A clockwise square (an outer contour): start, then one three-point
    // line record; the parser closes it back to the start.
    Records r;
    r.Begin(0, 0);
    r.Record(1, {{0, 72}, {72, 72}, {72, 0}});
    r.End();
    const auto contours = ParseNativeOutline(r.bytes, 4);
    ASSERT_EQ(contours.size(), 1u);
    const auto& c = contours[0];
    EXPECT_TRUE(c.IsOuter);
    // Start, p0, mid(p0, p1), p1, p2, start again; reversed and in units.
    const std::vector<std::pair<float, float>> want = {{0, 0},  {10, 0}, {10, 10},
                                                       {5, 10}, {0, 10}, {0, 0}};
    ASSERT_EQ(c.Points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(c.Points[i].x, want[i].first, 1e-4) << i;
        EXPECT_NEAR(c.Points[i].Y, want[i].second, 1e-4) << i;
    }
    EXPECT_EQ(c.RightmostIndex, 1);
}

TEST(GlyphOutline, CounterClockwiseIsAHoleWithoutClosingPoint) {
    Records r;
    r.Begin(0, 0);
    r.Record(1, {{72, 0}, {72, 72}, {0, 72}, {0, 0}});
    r.End();
    const auto contours = ParseNativeOutline(r.bytes, 4);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_FALSE(contours[0].IsOuter);
    EXPECT_EQ(contours[0].Points.size(), 6u);
}

TEST(GlyphOutline, SplineSpansFollowQuality) {
    // One spline record of three points: two quadratic spans joined at the
    // middle of the controls, each cut by quality; then the closing line.
    for (auto [quality, perSpan] : {std::pair{1, 1}, {4, 2}, {10, 5}}) {
        Records r;
        r.Begin(0, 0);
        r.Record(2, {{0, 72}, {72, 72}, {72, 0}});
        r.End();
        const auto contours = ParseNativeOutline(r.bytes, quality);
        ASSERT_EQ(contours.size(), 1u);
        EXPECT_EQ(contours[0].Points.size(), size_t(2 * perSpan + 2)) << quality;
    }
}

TEST(GlyphOutline, RecordsRunningPastTheBufferEndTheWalk) {
    Records r;
    r.Begin(0, 0);
    r.Record(1, {{0, 72}, {72, 72}, {72, 0}});
    r.End();
    const auto good = r.bytes;
    // A second polygon whose count claims more than is there, then cut-offs
    // of every length: nothing is read past the buffer.
    r.Begin(0, 0);
    r.Record(1, {{0, 1}});
    r.bytes[r.bytes.size() - 10] = 200;
    r.End();
    EXPECT_EQ(ParseNativeOutline(r.bytes, 4).size(), 1u);
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_TRUE(ParseNativeOutline(std::span(good.data(), n), 4).empty()) << n;
}

TEST(GlyphOutline, DejaVuLettersAndSpace) {
    const FontRequest dejavu{"DejaVu Sans", 120, false, false};
    const Glyph o = ReadGlyphOutline(dejavu, U'O', 4);
    // The font keeps the hole first; one contour of each kind.
    ASSERT_EQ(o.contours.size(), 2u);
    ASSERT_NE(o.contours[0].IsOuter, o.contours[1].IsOuter);
    const auto& outer = o.contours[0].IsOuter ? o.contours[0] : o.contours[1];
    const auto& hole = o.contours[0].IsOuter ? o.contours[1] : o.contours[0];
    EXPECT_TRUE(outer.Points.front().x == outer.Points.back().x);
    EXPECT_FALSE(hole.Points.front().x == hole.Points.back().x &&
                 hole.Points.front().Y == hole.Points.back().Y);
    EXPECT_GT(o.advance, 0);
    // Letters are about as high as the em: 12 pt is 22.2 units.
    float top = 0;
    for (const auto& p : outer.Points) top = std::max(top, p.Y);
    EXPECT_GT(top, 10);
    EXPECT_LT(top, 22.2f);

    const Glyph space = ReadGlyphOutline(dejavu, U' ', 4);
    EXPECT_TRUE(space.contours.empty());
    const float pixels = space.advance * kPixelsPerUnit;
    EXPECT_GT(pixels, 0);
    EXPECT_NEAR(pixels, std::round(pixels), 1e-3);
}

TEST(GlyphOutline, AliasesStylesAndPostScriptOutlines) {
    int32_t arial = 0, liberation = 0;
    const auto a = NativeGlyphOutline({"Arial", 120, false, false}, U'R', arial);
    const auto l = NativeGlyphOutline({"Liberation Sans", 120, false, false}, U'R', liberation);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, l);
    EXPECT_EQ(arial, liberation);

    int32_t bold = 0;
    const auto b = NativeGlyphOutline({"Arial", 120, true, false}, U'R', bold);
    EXPECT_NE(a, b);
    EXPECT_GE(bold, arial);

    // A CFF font: cubic pieces become quadratic ones; its outer contour
    // still runs as a TrueType one does.
    const Glyph o = ReadGlyphOutline({"Nimbus Sans", 120, false, false}, U'O', 4);
    ASSERT_EQ(o.contours.size(), 2u);
    EXPECT_NE(o.contours[0].IsOuter, o.contours[1].IsOuter);
    const Glyph r = ReadGlyphOutline({"Nimbus Sans", 120, false, false}, U'l', 4);
    ASSERT_EQ(r.contours.size(), 1u);
    EXPECT_TRUE(r.contours[0].IsOuter);
    const Glyph synthetic = ReadGlyphOutline({"DejaVu Sans", 120, false, true}, U'l', 4);
    EXPECT_FALSE(synthetic.contours.empty());
}

TEST(GlyphOutline, FontListWithABrokenFontInstalled) {
    const auto names = FillFontList();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& x, const auto& y) {
        return strcasecmp(x.c_str(), y.c_str()) < 0;
    }));
    for (const char* want : {"DejaVu Sans", "Liberation Sans", "Nimbus Sans"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    EXPECT_EQ(std::find(names.begin(), names.end(), ""), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Terminal"), names.end());
    // Glyphs past the end of the broken font read without outline; the
    // ones before it still read.
    const FontRequest broken{"BrokeN Sans", 120, false, false};
    int32_t readable = 0, read = 0;
    for (char32_t ch = U'!'; ch < 0x3000; ch += 7, ++read) {
        const Glyph g = ReadGlyphOutline(broken, ch, 10);
        readable += g.contours.empty() ? 0 : 1;
    }
    EXPECT_GT(readable, 0);
    EXPECT_LT(readable, read);
}

}  // namespace
}  // namespace text
