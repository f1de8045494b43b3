#include "ZintraSG/modTexture.h"
#include "ZintraSG/modTextureUtil.h"
#include "ZintraSG/testing/TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace ZintraSG;

namespace {

class TextureTest : public sgtest::SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    std::string Image(const std::string& name, int w, int h, QColor color) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    QTemporaryDir dir;
};

struct CountingLoader : modTextureUtil::TextureLoader {
    int loads = 0;
    com::Ref<rm::Texture> CreateTextureFromFile(com::Object*, const std::string& file) override {
        ++loads;
        return rm::Texture::Load(file, {});
    }
};

}  // namespace

TEST(TextureSide, SmallestPowerOfTwoWithTolerance) {
    struct Case {
        int32_t w, h, side;
    } cases[] = {{1, 1, 1},
                 {2, 1, 2},
                 {3, 2, 4},
                 {64, 64, 64},
                 {65, 10, 128},
                 {100, 300, 512},
                 {8192, 8192, 8192},
                 {16384, 4096, 8192},
                 {4097, 4096, 8192},
                 // Extreme shapes: at most the largest power of two not above
                 // max(2048, sqrt(16 x the pixels)); up to 16 to 1 as before.
                 {8193, 2, 2048},
                 {16384, 1, 2048},
                 {1, 16384, 2048},
                 {2049, 1, 2048},
                 {8192, 512, 8192},
                 {8192, 511, 4096},
                 {512, 8192, 8192},
                 {16384, 256, 8192},
                 {16384, 255, 4096},
                 {4096, 256, 4096},
                 {4096, 255, 2048},
                 {3000, 1, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(modTexture::TextureSide(c.w, c.h), c.side) << c.w << "x" << c.h;
}

TEST_F(TextureTest, CompositeMixesOverlayBumpAndAlpha) {
    Image("base.png", 3, 2, QColor(200, 0, 0));
    Image("over.png", 8, 8, QColor(0, 200, 0));
    Image("bump.png", 5, 5, QColor(0, 0, 100));
    Image("alpha.bmp", 4, 4, QColor(51, 102, 0));  // alpha: the mean of r, g and b
    int32_t w = -1, h = -1;
    // Found along the search path by name alone.
    std::string searchPath = "/no/such/folder;" + dir.path().toStdString();
    auto texture = sg->CreateTexture("base.png", "elsewhere/over.png", 0.5f, "bump.png",
                                     "alpha.bmp", w, h, searchPath);
    ASSERT_TRUE(texture);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const QImage& image = texture->RMTexture()->GetImage();
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(image.height(), 4);
    EXPECT_FALSE(texture->RMTexture()->GetMipMaps().empty());

    QColor c = QColor::fromRgba(image.pixel(1, 1));
    // r: (0.5 * 200 + 0.5 * 0) / 2; g: (0.5 * 200) / 2; b: 100 / 2; a: 51.
    EXPECT_NEAR(c.red(), 50, 1);
    EXPECT_NEAR(c.green(), 50, 1);
    EXPECT_NEAR(c.blue(), 50, 1);
    EXPECT_NEAR(c.alpha(), 51, 1);
}

TEST_F(TextureTest, CompositeSideComesFromTheFirstPicture) {
    struct Case {
        int tw, th, ow;  // texture (0: none) and square overlay (0: none)
        int32_t side, w, h;
    } cases[] = {{300, 200, 0, 512, 300, 200},
                 {257, 10, 0, 512, 257, 10},
                 {1, 1, 0, 1, 1, 1},
                 {64, 64, 300, 64, 64, 64},
                 {0, 0, 300, 512, -1, -1}};
    for (const Case& c : cases) {
        std::string texture = c.tw ? Image("t.bmp", c.tw, c.th, QColor(200, 100, 0)) : "";
        std::string overlay = c.ow ? Image("o.bmp", c.ow, c.ow, QColor(0, 0, 200)) : "";
        int32_t w = -1, h = -1;
        auto made =
            modTexture::CreateCompositeTexture(*sg, "", texture, overlay, 0.25f, "", "", w, h);
        ASSERT_TRUE(made) << c.tw << "x" << c.th;
        const QImage& image = made->RMTexture()->GetImage();
        EXPECT_EQ(image.width(), c.side) << c.tw << "x" << c.th;
        EXPECT_EQ(image.height(), c.side);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // A quarter of the overlay over the texture, or over white without one.
        QColor px = image.pixelColor(0, 0);
        QColor base = c.tw ? QColor(200, 100, 0) : QColor(255, 255, 255);
        int blue = c.ow ? int(std::lround(0.75 * base.blue() + 0.25 * 200)) : base.blue();
        EXPECT_NEAR(px.red(), c.ow ? 0.75 * base.red() : base.red(), 1);
        EXPECT_NEAR(px.green(), c.ow ? 0.75 * base.green() : base.green(), 1);
        EXPECT_NEAR(px.blue(), blue, 1);
        EXPECT_EQ(px.alpha(), 255);
    }
}

// A long picture is stretched down whole into a square bounded by its
// pixels, as the texture and as a layer; one of ordinary shape keeps its
// side and is drawn as before.
TEST_F(TextureTest, LongPicturesAreStretchedIntoASquareBoundedByTheirPixels) {
    // Black, then white from the middle, the last 16 columns red: a crop
    // would lose the red, a square of the wrong half the black or the white.
    auto strip = [&](int w, int h, const char* type = "png") {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y,
                               x >= w - 16 ? qRgb(255, 0, 0)
                               : x < w / 2 ? qRgb(0, 0, 0)
                                           : qRgb(255, 255, 255));
        const std::string path =
            dir.filePath(QString("strip%1x%2.%3").arg(w).arg(h).arg(type)).toStdString();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    };
    // Channel by channel at a quarter, three quarters and the last column of
    // the top and the bottom row.
    auto expectStripIn = [](const QImage& image, int shift) {
        const int side = image.width();
        for (int y : {0, side - 1}) {
            EXPECT_LE(int(image.pixel(side / 4, y) >> shift & 255), 5) << y;
            EXPECT_GE(int(image.pixel(3 * side / 4, y) >> shift & 255), 250) << y;
        }
        const QRgb last = image.pixel(side - 1, side - 1);
        EXPECT_GE(qRed(last), 200);
        EXPECT_LE(qGreen(last), 55);
    };
    const struct {
        int w, h;
        int32_t side;
    } cases[] = {{16384, 1, 2048}, {8193, 2, 2048}, {8192, 3, 2048}, {300, 200, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string file = strip(c.w, c.h);
        int32_t w = -1, h = -1;
        const auto made = modTexture::CreateCompositeTexture(*sg, "", file, "", 0, "", "", w, h);
        ASSERT_TRUE(made);
        const QImage& image = made->RMTexture()->GetImage();
        EXPECT_EQ(image.size(), QSize(c.side, c.side));
        EXPECT_EQ(std::pair(w, h), std::pair(c.w, c.h));  // the picture's own size
        expectStripIn(image, 8);                          // green: black, white, red
    }

    // As the overlay alone (which it then shows) and the translucency map (a
    // BMP: read here, where a PNG one would need the converter).
    int32_t w = -1, h = -1;
    const auto made = modTexture::CreateCompositeTexture(*sg, "", "", strip(16384, 1), 1.0f, "",
                                                         strip(16384, 1, "bmp"), w, h);
    ASSERT_TRUE(made);
    const QImage& image = made->RMTexture()->GetImage();
    ASSERT_EQ(image.size(), QSize(2048, 2048));
    expectStripIn(image, 8);
    EXPECT_LE(qAlpha(image.pixel(512, 0)), 5);
    EXPECT_GE(qAlpha(image.pixel(1536, 2047)), 250);
    EXPECT_NEAR(qAlpha(image.pixel(2047, 0)), 85, 5);  // red: a third
}

// Pictures named by bytes that are no UTF-8 load by those bytes: named
// whole, and found by their name along the search path.
TEST_F(TextureTest, PicturesNamedInLatin1Load) {
    const std::string folder = dir.path().toStdString() + "/caf\xE9";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    const std::string picture = folder + "/s\xE8ve.bmp";
    std::ofstream(picture, std::ios::binary) << bytes.toStdString();
    for (const auto& [search, name] :
         {std::pair(std::string(), picture), std::pair(folder + "/", std::string("s\xE8ve.bmp"))}) {
        int32_t w = 0, h = 0;
        const auto made =
            modTexture::CreateCompositeTexture(*sg, search, name, "", 0, "", "", w, h);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(std::pair(w, h), std::pair(4, 2));
        EXPECT_EQ(QColor(made->RMTexture()->GetImage().pixel(0, 0)), QColor(10, 200, 30));
    }
    std::filesystem::remove_all(folder);  // Qt's folder leaves such names behind
}

TEST_F(TextureTest, CompositeWithoutTheTextureOrAnyFile) {
    Image("over.png", 16, 4, QColor(0, 0, 255));
    int32_t w = 7, h = 9;
    auto texture =
        sg->CreateTexture("", dir.filePath("over.png").toStdString(), 1.0f, "", "", w, h, "");
    ASSERT_TRUE(texture);
    EXPECT_EQ(w, 7);  // only the texture file's own size is reported
    EXPECT_EQ(h, 9);
    EXPECT_EQ(texture->RMTexture()->GetWidth(), 16);
    QColor c = QColor::fromRgba(texture->RMTexture()->GetImage().pixel(0, 0));
    EXPECT_EQ(c.blue(), 255);
    EXPECT_EQ(c.red(), 0);
    EXPECT_EQ(c.alpha(), 255);

    EXPECT_EQ(sg->CreateTexture("missing.png", "", 0, "", "", w, h, dir.path().toStdString()),
              com::Nothing);
    // A file that is no image counts as missing.
    std::ofstream(dir.filePath("broken.png").toStdString()) << "not an image";
    EXPECT_EQ(sg->CreateTexture("broken.png", "", 0, "", "", w, h, dir.path().toStdString()),
              com::Nothing);
    EXPECT_EQ(w, 7);
}

TEST_F(TextureTest, CacheIsKeyedByDeviceAndExactIdentifier) {
    std::string file = Image("t.png", 2, 2, Qt::red);
    CountingLoader loader;
    auto dev1 = com::New<rm::Frame>(), dev2 = com::New<rm::Frame>();
    size_t before = modTextureUtil::CacheCount();

    EXPECT_EQ(sg->GetTexture(&loader, dev1, ""), com::Nothing);
    EXPECT_EQ(loader.loads, 0);
    auto first = sg->GetTexture(&loader, dev1, file);
    ASSERT_TRUE(first);
    EXPECT_EQ(sg->GetTexture(&loader, dev1, file), first);
    EXPECT_EQ(loader.loads, 1);

    auto other = sg->GetTexture(&loader, dev2, file);  // another device: its own texture
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(loader.loads, 2);

    std::string upper = dir.filePath("T.PNG").toStdString();
    EXPECT_EQ(sg->GetTexture(&loader, dev1, upper), com::Nothing);  // no such file here
    EXPECT_EQ(modTextureUtil::CacheCount(), before + 2);

    // Not cached while missing: found once the file exists.
    std::string late = dir.filePath("late.png").toStdString();
    EXPECT_EQ(sg->GetTexture(nullptr, dev1, late), com::Nothing);
    Image("late.png", 2, 2, Qt::blue);
    EXPECT_TRUE(sg->GetTexture(nullptr, dev1, late));

    // Many identifiers: every earlier entry is still found.
    for (int i = 0; i < 12; ++i) {
        std::string name = "many" + std::to_string(i) + ".png";
        Image(name, 1, 1, Qt::green);
        EXPECT_TRUE(sg->GetTexture(&loader, dev1,
                                   dir.filePath(QString::fromStdString(name)).toStdString()));
    }
    int loads = loader.loads;
    EXPECT_EQ(sg->GetTexture(&loader, dev1, file), first);
    EXPECT_EQ(loader.loads, loads);
}

TEST_F(TextureTest, LoadTextureUsesTheSearchPaths) {
    Image("found.png", 2, 2, Qt::white);
    EXPECT_NE(sgtest::ErrorOf([&] { sg->LoadTexture("found.png"); }), 0);
    sg->AddSearchPath(dir.path().toStdString());
    auto t = sg->LoadTexture("found.png");
    std::string file = "stale";
    t->GetFileName(file);
    EXPECT_EQ(file, "");  // the file name is the caller's to set
    EXPECT_EQ(t->RMTexture()->GetWidth(), 2);
}
