// Texture files: which types reach the converter and how, the candidates
// along the search path, damaged files, and pictures made by others.
#include "ZintraSG/ZintraTexture2.h"
#include "ZintraSG/modTexture.h"
#include "ZintraSG/testing/ScreenGif.h"
#include "ZintraSG/testing/TestSupport.h"
#include "ZintraSG/testing/TopDownBmp.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TimeScale.h>
#include <win/Files.h>
#include <win/Shell.h>

#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ZintraSG;
namespace fs = std::filesystem;

namespace {

// Serves two ends: Magick() runs it directly to make input files and reference pictures, and
// RealConverter() links to it so that the code under test runs it too. Tests that need it skip, or
// leave out a part, when it is not installed.
const std::string kImageMagick = "/usr/bin/convert";

// A failed read is not reported: the caller gets whatever ReadFile left in data, which starts out
// empty.
std::string ReadAll(const std::string& path) {
    std::string data;
    win::ReadFile(path, data);
    return data;
}

// The fixed seed gives the same pixels in each run, and random pixels hardly compress, so saved
// files keep a long body for the tests that cut them. The OR sets the alpha byte to opaque.
QImage Noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Each test has a program folder of its own, whose converter is a stand-in,
// the real one or missing.
class TextureFilesTest : public sgtest::SceneGraphTest {
protected:
    // The converter's folder is made but left empty, so a test that installs nothing runs without
    // a converter there. The folders must exist before StandIn() or RealConverter() puts a file in
    // them.
    void SetUp() override {
        SceneGraphTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(Path("program/System/ImageMagick"));
        win::SetProgramFolder(Path("program"));
    }
    // The program folder outlives the test object, so it is set back before dir, and the folder it
    // names, are deleted.
    void TearDown() override {
        win::SetProgramFolder({});
        SceneGraphTest::TearDown();
    }

    // Takes names relative to the test's folder; Qt answers an absolute one with an empty string.
    // An empty name gives the folder itself. Nothing checks that the file exists.
    std::string Path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Qt writes no GIF: those come from ImageMagick, when it is there.
    std::string Save(const QImage& image, const std::string& name) {
        // Qt picks the format from the suffix, whatever its letter case, so "Grain.Bmp" is written
        // as a bitmap.
        if (!name.ends_with(".gif")) {
            EXPECT_TRUE(image.save(QString::fromStdString(Path(name)))) << name;
            return Path(name);
        }
        // An empty result means that no GIF could be made; callers that loop over file types test
        // for it and go on to the next.
        if (!win::FileExists(kImageMagick)) return {};
        // Calls itself for a bitmap, so "cut.gif" also leaves "cut.gif.bmp" in the folder. A
        // failed conversion is recorded as a test failure inside Magick(), yet the path is still
        // returned.
        Magick({"BMP:" + Save(image, name + ".bmp"), "GIF:" + Path(name)});
        return Path(name);
    }
    // Replaces a file that is there already, which the tests use to overwrite a good picture with
    // a damaged one. The temporary stream closes at the end of its statement, so the file is
    // complete on return.
    std::string Write(const std::string& name, const std::string& data) {
        fs::create_directories(fs::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << data;
        return Path(name);
    }
    std::string Converter() const { return Path("program/System/ImageMagick/convert"); }

    // Records its arguments, the file its input stands for and whether our
    // policy came with it, and leaves a 4 x 2 bitmap where it is to write.
    void StandIn() {
        QImage small(4, 2, QImage::Format_RGB32);
        small.fill(Qt::red);
        Save(small, "standin.bmp");
        // The empty loop leaves the last argument, the output, in "last". From a first argument
        // "TGA:/x/in[0]" the script strips the coder and then "[0]", and readlink prints where the
        // link /x/in points. If the input were no link, that line would be absent and the record
        // one line short. grep prints 1 when the policy has one line with the list, else 0. The
        // "--" closes the record for Calls().
        std::ofstream(Converter())
            << "#!/bin/sh\n"
               "for last; do :; done\n"
               "input=${1#*:}\n"
               "{ for a in \"$@\"; do echo \"$a\"; done\n"
               "  readlink \"${input%\\[0\\]}\"\n"
               "  grep -c 'MSL,MVG,URL,HTTP,HTTPS,FTP,EPHEMERAL,TEXT' "
               "\"$MAGICK_CONFIGURE_PATH/policy.xml\"\n"
               "  echo --; } >> '"
            << Path("calls") << "'\ncp '" << Path("standin.bmp") << "' \"${last#*:}\"\n";
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        fs::permissions(Converter(), fs::perms::owner_all);
    }
    // Each call: its arguments, then the input's file and the policy count.
    std::vector<std::vector<std::string>> Calls() const {
        // Starts with one open record, and each "--" opens another, so the last one is always
        // empty and is dropped at the end. For "a", "--", "b", "--" the list is {a}, {b}, {} and
        // then {a}, {b}. With no calls file the one empty record goes and the result is empty.
        std::vector<std::vector<std::string>> calls(1);
        std::istringstream lines(ReadAll(Path("calls")));
        for (std::string line; std::getline(lines, line);)
            if (line == "--")
                calls.emplace_back();
            else
                calls.back().push_back(line);
        calls.pop_back();
        return calls;
    }
    // False tells the caller to skip. The link cannot be made where a file stands already and
    // create_symlink then throws, so a test uses either this or StandIn(), and calls it once.
    bool RealConverter() {
        if (!win::FileExists(kImageMagick)) return false;
        fs::create_symlink(kImageMagick, Converter());
        return true;
    }
    // Runs ImageMagick itself, for files made at test time.
    void Magick(const std::vector<std::string>& args) {
        win::ShellResult run = win::ShellAndWait(kImageMagick, args);
        // ASSERT leaves only this function: the test is marked failed but the caller carries on.
        // The message reads the first and last argument, so args must not be empty.
        ASSERT_TRUE(run.started && run.exitCode == 0) << args.front() << " " << args.back();
    }
    // Searches no folders and drops the name found; tests that check the candidates call
    // LoadTexturePicture themselves.
    QImage Load(const std::string& file, bool isAlphaMap = false, bool invert = false) {
        std::string found;
        return modTexture::LoadTexturePicture("", file, isAlphaMap, found, invert);
    }

    // Removes the folder and all that the test wrote in it when the fixture is destroyed.
    QTemporaryDir dir;
};

// The files hold only the word "picture", which no decoder takes, so the coder can come from
// nothing but the name. Each load must add one record, which is then taken apart from both ends.
TEST_F(TextureFilesTest, ConverterArgumentsByTypeAndUse) {
    StandIn();
    // "256x" fixes the width alone; the height follows from the picture's proportions.
    const std::vector<std::string> alpha{"-alpha", "extract", "-resize", "256x"};
    const std::vector<std::string> inverted{"-alpha", "extract", "-negate", "-resize", "256x"};
    // The options are what must stand between input and output. The rows show that inverting
    // counts only for a translucency map, and that a PCX gets no options even as one.
    struct Case {
        const char* file;
        bool isAlphaMap, invert;
        const char* coder;
        std::vector<std::string> options;
    } cases[] = {
        {"map.png", true, false, "PNG", alpha}, {"map.png", true, true, "PNG", inverted},
        {"map.TGA", true, false, "TGA", alpha}, {"map.tga", true, true, "TGA", inverted},
        {"map.tga", false, true, "TGA", {}},    {"map.pcx", true, false, "PCX", {}},
        {"scan.Tif", false, false, "TIFF", {}}, {"scan.tiff", false, false, "TIFF", {}},
        {"pic.ppm", false, false, "PPM", {}},   {"sun.ras", false, false, "SUN", {}},
    };
    for (const Case& c : cases) {
        const std::string file = Write(c.file, "picture");
        QImage picture = Load(file, c.isAlphaMap, c.invert);
        EXPECT_EQ(picture.size(), QSize(4, 2)) << c.file;
        // Must stop the test here, since back() on an empty list is undefined.
        ASSERT_FALSE(Calls().empty());
        std::vector<std::string> call = Calls().back();
        // Four lines surround the options: input, output, link target and policy count. A plain
        // translucency map has four options and so a record of eight lines.
        ASSERT_EQ(call.size(), c.options.size() + 4) << c.file;
        // rfind from position 0 can match only at the start, so this asks for the coder followed
        // by an absolute path.
        EXPECT_EQ(call[0].rfind(std::string(c.coder) + ":/", 0), 0u) << call[0];
        // The converter sees a neutral name instead of the user's, and "[0]" limits it to the
        // first frame of a file with several.
        EXPECT_TRUE(call[0].ends_with("/in[0]")) << call[0];
        EXPECT_EQ(std::vector<std::string>(call.begin() + 1, call.end() - 3), c.options) << c.file;
        // The output path follows the five characters "BMP3:", which the last check of this loop
        // cuts off to see that the file is gone.
        EXPECT_TRUE(call[call.size() - 3].starts_with("BMP3:/")) << call[call.size() - 3];
        EXPECT_EQ(call[call.size() - 2], file);  // what the input stands for
        EXPECT_EQ(call.back(), "1") << "our policy";
        // Nothing of the conversion is left behind.
        EXPECT_FALSE(win::FileExists(call[call.size() - 3].substr(5)));
    }
    // One start for each row: no load was tried twice or answered without the converter.
    EXPECT_EQ(Calls().size(), std::size(cases));

    // BMP, JPG, GIF and PNG (not as a translucency map) are read here.
    for (const char* name : {"direct.Bmp", "direct.jpg", "direct.gif", "direct.png"}) {
        if (const std::string file = Save(Noise(3, 3), name); !file.empty()) {
            EXPECT_EQ(Load(file).size(), QSize(3, 3)) << name;
        }
    }
    EXPECT_EQ(Calls().size(), std::size(cases));
}

TEST_F(TextureFilesTest, OtherTypesNeverReachTheConverter) {
    StandIn();
    for (const char* name : {"drawing.svg", "page.ps", "page.eps", "doc.pdf", "draw.mvg",
                             "script.msl", "notes.txt", "link.url", "noextension"}) {
        // The content is a drawing command, whatever the suffix says. All three entry points must
        // refuse it, the first even for a translucency map, the use that sends PNG files to the
        // converter.
        const std::string file = Write(name, "push graphic-context\n");
        std::string found = "untouched";
        EXPECT_TRUE(modTexture::LoadTexturePicture(Path(""), file, true, found).isNull()) << name;
        EXPECT_TRUE(modTexture::ConvertAndLoadPicture(file, false).isNull()) << name;
        EXPECT_FALSE(modTexture::ConvertImageFile(file, "bmp")) << name;
    }
    // A lone "." and an empty name part give up at once.
    for (const char* name : {".", ".tga", ""}) {
        // The name found is written once a candidate is tried, so its old value shows that these
        // names ended the search before the first one.
        std::string found = "untouched";
        EXPECT_TRUE(modTexture::LoadTexturePicture(Path(""), name, false, found).isNull());
        EXPECT_EQ(found, "untouched") << name;
    }
    // Here the source is a good bitmap, so the refusal can come only from the target type.
    EXPECT_FALSE(modTexture::ConvertImageFile(Save(Noise(2, 2), "pic.bmp"), "svg"));
    EXPECT_FALSE(win::FileExists(Path("pic.svg")));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(TextureFilesTest, CandidatesAlongTheSearchPath) {
    StandIn();
    // The first folder exists but stays empty, which forces the search on to the second. One entry
    // ends in a slash and the other does not; both forms must work and give a single slash in the
    // name found.
    const std::string first = Path("first"), second = Path("second");
    fs::create_directories(first);
    const std::string tga = Write("second/wood.tga", "picture");
    Save(Noise(5, 4), "second/Grain.Bmp");
    const std::string search = first + ";" + second + "/";

    std::string found;
    // The folder in the stored name does not exist, so the picture can be found only by its file
    // name along the search path.
    EXPECT_FALSE(
        modTexture::LoadTexturePicture(search, "/nowhere/wood.tga", false, found).isNull());
    EXPECT_EQ(found, tga);
    EXPECT_EQ(Calls().size(), 1u);  // only a file that exists is converted
    // Without options a record is input, output, link target and policy count, so index 2 is the
    // file that was converted.
    EXPECT_EQ(Calls()[0][2], tga);

    EXPECT_EQ(modTexture::LoadTexturePicture(search, "Grain.Bmp", false, found).size(),
              QSize(5, 4));
    EXPECT_EQ(found, second + "/Grain.Bmp");
    // A stored name: Windows separators, and letter case that is not the file's.
    EXPECT_EQ(modTexture::LoadTexturePicture(search, ".\\Media\\Textures\\GRAIN.BMP", false, found)
                  .size(),
              QSize(5, 4));
    EXPECT_EQ(found, second + "/Grain.Bmp");

    // Names go over whole, never through a shell.
    const std::string odd = Write("second/a b;$(touch hit)'.tga", "picture");
    EXPECT_FALSE(modTexture::LoadTexturePicture(search, odd, false, found).isNull());
    EXPECT_EQ(Calls().back()[2], odd);
    EXPECT_FALSE(win::FileExists(Path("second/hit")) || win::FileExists("hit"));

    // Missing everywhere: the last place tried is the current folder.
    EXPECT_TRUE(modTexture::LoadTexturePicture(search, "/nowhere/oak.tga", false, found).isNull());
    // On failure the name found is still set, to the last candidate, here the bare file name
    // without a folder.
    EXPECT_EQ(found, "oak.tga");
    EXPECT_TRUE(modTexture::LoadTexturePicture(search, "/nowhere/oak", false, found).isNull());
    // A name without a suffix is put together again with its dot and an empty type.
    EXPECT_EQ(found, "oak.");
    // The two are wood.tga and the odd name; bitmaps and missing candidates start no converter.
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(TextureFilesTest, OurPolicyRefusesDrawingCodersInTheRealConverter) {
    REQUIRE_TOOL(kImageMagick);
    // A converter that draws a picture instead: Debian's own policy lets it.
    const std::string drawing = Write("d.mvg", "viewbox 0 0 8 8\nfill red rectangle 0,0 7,7\n");
    // The script ignores its input argument but passes on its environment, so the real program
    // runs under the policy set for the conversion, with the drawing as input.
    std::ofstream(Converter()) << "#!/bin/sh\nfor last; do :; done\nexec " << kImageMagick
                               << " 'MVG:" << drawing << "' \"$last\"\n";
    fs::permissions(Converter(), fs::perms::owner_all);
    EXPECT_TRUE(modTexture::ConvertAndLoadPicture(Write("pic.tga", "picture"), false).isNull());
    // The counter-check: run without our policy, the same drawing gives its 8 x 8 picture, so the
    // refusal above is not due to a faulty drawing.
    Magick({"MVG:" + drawing, "BMP3:" + Path("drawn.bmp")});
    EXPECT_EQ(QImage(QString::fromStdString(Path("drawn.bmp"))).size(), QSize(8, 8));
}

TEST_F(TextureFilesTest, AConverterThatHangsIsStopped) {
    // exec puts sleep in the shell's place, so the process that was started is the one that hangs
    // and no child outlives it.
    std::ofstream(Converter()) << "#!/bin/sh\nexec sleep 1000\n";
    fs::permissions(Converter(), fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(modTexture::ConvertAndLoadPicture(Write("slow.tga", "picture"), false).isNull());
    // Far below the 1000 seconds of the sleep, so only a converter that was stopped can meet it.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(30) * com::testing::kTimeScale);
}

TEST_F(TextureFilesTest, WithoutAConverterOnlyTheDirectTypesLoad) {
    // Copied into a string, because setenv may invalidate the pointer that getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Names a folder that was never made, so a converter installed on the machine cannot be found
    // through PATH either.
    setenv("PATH", Path("empty").c_str(), 1);
    Write("pic.tga", "picture");
    EXPECT_TRUE(modTexture::ConvertAndLoadPicture(Path("pic.tga"), false).isNull());
    EXPECT_TRUE(Load(Path("pic.tga")).isNull());
    EXPECT_FALSE(modTexture::ConvertImageFile(Save(Noise(2, 2), "pic.bmp"), "jpg"));
    EXPECT_FALSE(Load(Path("pic.bmp")).isNull());
    // The checks above are all non-fatal, so a failing one does not leave later tests with the
    // changed PATH.
    setenv("PATH", path.c_str(), 1);
}

TEST_F(TextureFilesTest, TranslucencyMapsThroughImageMagick) {
    REQUIRE_OUTSIDE(RealConverter(), "ImageMagick");
    // Left half opaque red, right half clear.
    QImage source(512, 64, QImage::Format_ARGB32);
    // The clear half is blue, not red, so both colour and alpha change at the middle.
    source.fill(QColor(255, 0, 0, 255));
    for (int y = 0; y < 64; ++y)
        for (int x = 256; x < 512; ++x) source.setPixelColor(x, y, QColor(0, 0, 255, 0));
    const std::string png = Save(source, "map.png");
    const std::string tga = Path("map.tga");
    Magick({"PNG:" + png, "TGA:" + tga});
    const std::string texture = Save(Noise(16, 16), "texture.bmp");

    for (const std::string& file : {png, tga}) {
        for (bool invert : {false, true}) {
            // Extracting the alpha gives white for the opaque left half; inverting swaps the two
            // halves.
            const int opaque = invert ? 0 : 255;
            QImage map = Load(file, true, invert);
            // A width of 256 halves the 512 x 64 source, so its height becomes 32.
            ASSERT_EQ(map.size(), QSize(256, 32)) << file;
            // Columns 20 and 236 lie far from the edge at 128, where scaling mixes the halves.
            EXPECT_EQ(QColor(map.pixel(20, 16)), QColor(opaque, opaque, opaque)) << file;
            EXPECT_EQ(QColor(map.pixel(236, 16)), QColor(255 - opaque, 255 - opaque, 255 - opaque));

            // The texture's alpha, as the material takes it.
            int32_t w = 0, h = 0;
            auto made =
                modTexture::CreateCompositeTexture(*sg, "", texture, "", 0, "", file, w, h, invert);
            ASSERT_TRUE(made);
            const QImage& image = made->RMTexture()->GetImage();
            // The composite keeps the texture's size and the map is scaled to it. The edge then
            // falls at column 8, and columns 2 and 13 lie clear of it.
            EXPECT_EQ(image.size(), QSize(16, 16));
            EXPECT_EQ(qAlpha(image.pixel(2, 8)), opaque) << file;
            EXPECT_EQ(qAlpha(image.pixel(13, 8)), 255 - opaque) << file;
        }
        // As a texture, the picture itself.
        QImage plain = Load(file, false);
        // Loaded as a texture the picture is not resized: the 256 width belongs to translucency
        // maps.
        ASSERT_EQ(plain.size(), QSize(512, 64)) << file;
        EXPECT_EQ(QColor(plain.pixel(20, 16)), QColor(255, 0, 0));
    }
}

TEST_F(TextureFilesTest, ConvertImageFileReplacesTheTargetOnlyOnSuccess) {
    REQUIRE_OUTSIDE(RealConverter(), "ImageMagick");
    const std::string shot = Save(Noise(10, 6), "shot.bmp");
    EXPECT_TRUE(modTexture::ConvertImageFile(shot, "jpg"));
    EXPECT_EQ(QImage(QString::fromStdString(Path("shot.jpg"))).size(), QSize(10, 6));
    const std::string photo = Save(Noise(7, 3), "photo.jpeg");
    EXPECT_TRUE(modTexture::ConvertImageFile(photo, "png"));
    EXPECT_EQ(QImage(QString::fromStdString(Path("photo.png"))).size(), QSize(7, 3));

    // Only the two signature letters are right, so the type is accepted and the conversion itself
    // has to fail.
    const std::string bad = Write("bad.bmp", "BM and nothing of a bitmap");
    const std::string kept = Write("bad.jpg", "the old copy");
    // Counted after both files are written, so that a half-made output left in the folder would
    // show as one more.
    const size_t files = win::ListFiles(Path("")).size();
    EXPECT_FALSE(modTexture::ConvertImageFile(bad, "jpg"));
    EXPECT_EQ(ReadAll(kept), "the old copy");
    EXPECT_EQ(win::ListFiles(Path("")).size(), files);
}

TEST_F(TextureFilesTest, DamagedOrOversizedPicturesGiveNothing) {
    const QImage noise = Noise(64, 64);
    for (const char* name : {"cut.bmp", "cut.png", "cut.jpg", "cut.gif"}) {
        const std::string file = Save(noise, name);
        if (file.empty()) continue;
        // Loads the whole file first; otherwise a null picture below might have another cause than
        // the cut.
        ASSERT_FALSE(Load(file).isNull()) << name;
        std::string data = ReadAll(file);
        // Half loses much of the picture, eight bytes less only the end of the file, and 40 bytes
        // do not even cover a bitmap's 54 bytes of headers.
        for (size_t keep : {data.size() / 2, data.size() - 8, size_t(40)}) {
            Write(name, data.substr(0, keep));
            EXPECT_TRUE(Load(file).isNull()) << name << " cut to " << keep;
        }
    }
    // Headers that claim 60,000 x 60,000 pixels in a file of a few bytes.
    std::string bmp = ReadAll(Save(Noise(2, 2), "huge.bmp"));
    // Width and height of a bitmap are little-endian at offsets 18 and 22. 60,000 is 0xEA60, so
    // the loop writes 60 EA 00 00 in hex.
    for (int at : {18, 22}) {
        const uint32_t side = 60000;
        for (int k = 0; k < 4; ++k) bmp[size_t(at + k)] = char((side >> (8 * k)) & 255);
    }
    Write("huge.bmp", bmp);
    std::string png = ReadAll(Save(Noise(2, 2), "huge.png"));
    for (int at : {16, 20}) {  // IHDR width and height, big-endian; the CRC no longer fits
        png[size_t(at + 2)] = char(0xEA);
        png[size_t(at + 3)] = char(0x60);
    }
    Write("huge.png", png);
    EXPECT_TRUE(Load(Path("huge.bmp")).isNull());
    EXPECT_TRUE(Load(Path("huge.png")).isNull());
    // The converter's route: a cut PNG translucency map.
    if (RealConverter()) {
        // A PNG goes to the converter only as a translucency map, so this covers its failure on
        // damaged input, where the loop above covered the direct reader.
        std::string data = ReadAll(Save(noise, "cutmap.png"));
        Write("cutmap.png", data.substr(0, data.size() / 2));
        EXPECT_TRUE(Load(Path("cutmap.png"), true).isNull());
    }
}

// Pictures that decode past the largest texture, whatever their header
// announces, give no picture, no size and no composite in any of its
// layers; a GIF within it loads at the size it decodes to.
TEST_F(TextureFilesTest, PicturesPastTheLargestTextureGiveNone) {
    // The sides of 16,385, one wide and one tall, show that the limit holds in both directions and
    // lies below that number.
    QImage wide(40000, 1, QImage::Format_RGB32), tall(1, 16385, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    tall.fill(Qt::blue);
    const struct {
        std::string file;
        QSize loads;  // empty: refused
    } cases[] = {
        {Write("wide.gif", ZintraSG::testing::ScreenGif(65535, 1)), {0, 0}},
        {Write("square.gif", ZintraSG::testing::ScreenGif(65535, 65535)), {0, 0}},
        {Write("edge.gif", ZintraSG::testing::ScreenGif(16385, 1)), {0, 0}},
        {Write("small.gif", ZintraSG::testing::ScreenGif(64, 2)), {64, 2}},
        {Save(wide, "wide.png"), {0, 0}},
        {Save(tall, "tall.png"), {0, 0}},
    };
    const std::string good = Save(Noise(4, 4), "good.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string found;
        // A null QImage has the size 0 x 0, which is what the refused rows hold.
        EXPECT_EQ(Load(c.file).size(), c.loads);
        // The 64 x 2 GIF keeps its size as a translucency map too, as it is not sent through the
        // converter's resize.
        EXPECT_EQ(Load(c.file, true).size(), c.loads);
        // A default QSize is -1 x -1, unlike the size of a null picture, so the refused rows need
        // translating here.
        EXPECT_EQ(modTexture::TexturePictureSize("", c.file, found),
                  c.loads.isEmpty() ? QSize() : c.loads);
        // The starting values show that a refused composite leaves the caller's width and height
        // alone.
        int32_t w = -1, h = -1;
        const auto alone = modTexture::CreateCompositeTexture(*sg, "", c.file, "", 0, "", "", w, h);
        EXPECT_EQ(bool(alone), !c.loads.isEmpty());
        if (c.loads.isEmpty()) EXPECT_EQ(std::pair(w, h), std::pair(-1, -1));
        // As the only layer that loads, and beside a texture that does: left out.
        for (int layer = 0; layer < 3; ++layer) {
            // The file takes the overlay, bump and translucency place in turn, and the other two
            // stay empty.
            const std::string o = layer == 0 ? c.file : "", b = layer == 1 ? c.file : "",
                              a = layer == 2 ? c.file : "";
            EXPECT_EQ(bool(modTexture::CreateCompositeTexture(*sg, "", "", o, 0.5f, b, a, w, h)),
                      !c.loads.isEmpty())
                << layer;
            const auto beside =
                modTexture::CreateCompositeTexture(*sg, "", good, o, 0.5f, b, a, w, h);
            ASSERT_TRUE(beside) << layer;
            // The texture alone sets the size: even beside the 64 x 2 GIF, which does load, the
            // result stays 4 x 4.
            EXPECT_EQ(std::pair(w, h), std::pair(4, 4));
        }
    }
}

// A BMP stored top down loads the right way up, at its size.
TEST_F(TextureFilesTest, TopDownBmpLoadsTheRightWayUp) {
    QImage picture(6, 4, QImage::Format_RGB32);
    // Red grows downwards and green to the right, so a picture that is flipped, mirrored or has
    // its channels swapped differs. The largest values, 120 and 200, fit in a byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) picture.setPixel(x, y, qRgb(40 * y, 40 * x, 200));
    Write("down.bmp", ZintraSG::testing::TopDownBmp(picture));
    const QImage loaded = Load(Path("down.bmp"));
    ASSERT_EQ(loaded.size(), QSize(6, 4));
    // QImage compares as unequal when the formats differ, hence the conversion first.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), picture);
    std::string found;
    // A top-down bitmap stores its height as a negative number; the size reported must still be 4.
    EXPECT_EQ(modTexture::TexturePictureSize("", Path("down.bmp"), found), QSize(6, 4));
}

// Pictures of Debian's test-model, raytracer-include and converter-manual
// packages, and PCX and TIFF copies the converter makes of some of them.
TEST_F(TextureFilesTest, PicturesMadeByOthersLoadAtTheirSize) {
    REQUIRE_OUTSIDE(RealConverter(), "ImageMagick");
    const std::string models = "/usr/share/assimp/models/", pov = "/usr/share/povray-3.7/include/",
                      manual = "/usr/share/doc/imagemagick-6-common/html/images/";
    struct Case {
        std::string file;
        int w, h;
    } cases[] = {
        {models + "X/top.tga", 256, 256},       {models + "Collada/duckCM.tga", 512, 512},
        {models + "MD2/faerie2.bmp", 220, 193}, {models + "LWO/LWO2/white.bmp", 1, 1},
        {models + "3DS/IMAGE1.jpg", 400, 300},  {models + "Collada/duck_sample.jpg", 640, 480},
        {models + "3DS/test.png", 512, 512},    {models + "IRRMesh/1.png", 512, 512},
        {pov + "Mount1.png", 250, 250},         {pov + "plasma2.png", 100, 100},
        {pov + "povmap.png", 320, 200},         {manual + "smile.gif", 48, 48},
        {manual + "objects.gif", 256, 171},     {manual + "button.gif", 78, 53},
    };
    int loaded = 0;
    for (const Case& c : cases) {
        // A package that is not installed only shortens the test. The count of files found decides
        // at the end whether it counts as skipped.
        if (!win::FileExists(c.file)) continue;
        ++loaded;
        EXPECT_EQ(Load(c.file).size(), QSize(c.w, c.h)) << c.file;
        if (c.file.ends_with(".png")) {
            // Read here as the converter reads it.
            QImage direct = Load(c.file).convertToFormat(QImage::Format_RGB32);
            // Calling the conversion directly sends the PNG through ImageMagick, which Load()
            // would not do for a plain texture. The two readers must agree on each pixel.
            QImage converted = modTexture::ConvertAndLoadPicture(c.file, false)
                                   .convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(direct.size(), converted.size()) << c.file;
            int worst = 0, differ = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb p = direct.pixel(x, y), q = converted.pixel(x, y);
                    const int d =
                        std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
                    worst = std::max(worst, d);
                    // Adds one for each pixel that is off in some channel; used only in the
                    // message.
                    differ += d != 0;
                }
            EXPECT_EQ(worst, 0) << c.file << " " << differ << " pixels differ";
        }
        if (c.file.ends_with("faerie2.bmp") || c.file.ends_with("povmap.png")) {
            for (const char* type : {"pcx", "tif"}) {
                // Both sources use the same copy names, but 220 x 193 and 320 x 200 differ, so a
                // copy left from the first would be noticed.
                const std::string copy = Path(std::string("copy.") + type);
                Magick({c.file, copy});
                EXPECT_EQ(Load(copy).size(), QSize(c.w, c.h)) << copy;
            }
        }
    }
    REQUIRE_OUTSIDE(loaded > 0, "the packages' pictures");
}

TEST_F(TextureFilesTest, CompositeMatchesImageMagicksBlend) {
    const std::string texture = "/usr/share/assimp/models/3DS/IMAGE1.jpg",
                      overlay = "/usr/share/povray-3.7/include/povmap.png",
                      bump = "/usr/share/assimp/models/MD2/faerie2.bmp",
                      alpha = "/usr/share/povray-3.7/include/Mount1.png";
    for (const std::string& f : {texture, overlay, bump, alpha})
        REQUIRE_OUTSIDE(win::FileExists(f), f);
    REQUIRE_OUTSIDE(RealConverter(), "ImageMagick");
    // All at the texture's side already, so that no scaling stands between.
    const std::string t = Path("t.jpg"), o = Path("o.png"), b = Path("b.bmp"), a = Path("a.bmp");
    // The "!" drops the proportions and forces exactly 256 x 256.
    Magick({texture, "-resize", "256x256!", t});
    Magick({overlay, "-alpha", "off", "-resize", "256x256!", o});
    Magick({bump, "-resize", "256x256!", "BMP3:" + b});
    Magick({alpha, "-resize", "256x256!", "-type", "TrueColor", "BMP3:" + a});
    const std::string colour = Path("colour.png"), matte = Path("matte.png");
    // The blend as a formula: the overlay at a quarter over the texture, then half of that and
    // half of the bump picture. With 200, 100 and 60 this gives 175, then 87.5 + 30 = 117.5.
    Magick({t, o, b, "-channel", "RGB", "-fx", "(0.75*u + 0.25*v)*0.5 + u[2]*0.5", colour});
    // The expected alpha is the plain mean of the three channels, so 30, 60 and 90 give 60.
    Magick({a, "-fx", "(r + g + b)/3", matte});

    int32_t w = 0, h = 0;
    // The 0.25 must stay equal to the overlay's share in the formula above.
    auto made = modTexture::CreateCompositeTexture(*sg, "", t, o, 0.25f, b, a, w, h);
    ASSERT_TRUE(made);
    const QImage& ours = made->RMTexture()->GetImage();
    const QImage theirs =
        QImage(QString::fromStdString(colour)).convertToFormat(QImage::Format_RGB32);
    const QImage theirMatte =
        QImage(QString::fromStdString(matte)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), QSize(256, 256));
    ASSERT_EQ(theirs.size(), ours.size());
    int worst = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb p = ours.pixel(x, y), q = theirs.pixel(x, y);
            // The matte is grey, so its red channel stands for the alpha. Colour is compared
            // unscaled: the translucency map must not darken it.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)),
                              std::abs(qAlpha(p) - qRed(theirMatte.pixel(x, y)))});
        }
    // Leaves two levels of 255 for differences in rounding between the two programs.
    EXPECT_LE(worst, 2);
}

}  // namespace
