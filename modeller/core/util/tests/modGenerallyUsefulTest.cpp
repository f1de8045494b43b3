#include "TestSupport.h"

#include "util/modGenerallyUseful.h"

#include <util/BuildSettings.h>

#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

using namespace modGenerallyUseful;

class HelpAndWeb : public testsupport::UtilTest {
protected:
    void SetUp() override {
        UtilTest::SetUp();
        SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        help = TempPath("help");
        QDir().mkpath(QString::fromStdString(help + "/topics"));
        QFile page(QString::fromStdString(help + "/topics/3900.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        SetHelpFolder(help);
    }
    void TearDown() override {
        SetUrlOpener({});
        SetHelpFolder({});
        UtilTest::TearDown();
    }
    std::string LocalFile(size_t i) const {
        return QUrl(QString::fromStdString(opened.at(i))).toLocalFile().toStdString();
    }

    std::vector<std::string> opened;
    std::string help;
};

TEST_F(HelpAndWeb, HelpPagesOpenFromTheHelpFolder) {
    ShowHelpContents();
    ShowHelpContext(3900);
    ShowHelpContext(1234);  // no such topic: the contents
    ShowHelpSearch();
    CloseHelp();
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(LocalFile(0), help + "/index.html");
    EXPECT_EQ(LocalFile(1), help + "/topics/3900.html");
    EXPECT_EQ(LocalFile(2), help + "/index.html");
    EXPECT_EQ(LocalFile(3), help + "/search.html");
}

TEST_F(HelpAndWeb, MakerPagesUseTheConfiguredHost) {
    OpenMakerHomePage();
    OpenMakerTutorialsPage();
    OpenMakerDownloadsPage();
    std::string host = std::string("https://") + util::build::WebHost + "/";
    EXPECT_EQ(opened, (std::vector<std::string>{host, host + "tutorials.htm",
                                                host + "mediadownloads.htm"}));
}

// Without an opener nothing happens; one that fails (no xdg-open) raises
// nothing, and the user is told where the page is.
TEST_F(HelpAndWeb, AFailingOpenerNamesThePage) {
    SetUrlOpener({});
    ShowHelpContents();
    EXPECT_TRUE(prompts->Shown().empty());
    SetUrlOpener([](const std::string&) { return false; });
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    ShowHelpContext(3900);
    OpenMakerHomePage();
    ASSERT_EQ(prompts->Shown().size(), 2u);
    EXPECT_NE(prompts->Shown()[0].text.find(help + "/topics/3900.html"), std::string::npos)
        << prompts->Shown()[0].text;
    EXPECT_EQ(prompts->Shown()[0].text.find("file:"), std::string::npos);
    EXPECT_NE(prompts->Shown()[1].text.find(std::string("https://") + util::build::WebHost),
              std::string::npos);
}

struct FakeSceneGraph {
    void AddSearchPath(const std::string& folder) { paths.push_back(folder); }
    std::vector<std::string> paths;
};

TEST(TextureSearchPath, GrowsWithTheFolderOfEachFile) {
    auto& list = strTextureSearchPath();
    list.clear();
    FakeSceneGraph graph;
    AddTextureSearchPath(graph, "");
    EXPECT_EQ(list, "");
    AddTextureSearchPath(graph, "wood.bmp");  // no folder: an empty entry
    EXPECT_EQ(list, "");
    AddTextureSearchPath(graph, "C:\\Maps\\wood.bmp");
    AddTextureSearchPath(graph, "C:\\Maps\\wood.bmp");
    EXPECT_EQ(list, "C:\\Maps\\;C:\\Maps\\");
    AddTextureSearchPath(graph, "stone.bmp");
    EXPECT_EQ(list, "C:\\Maps\\;C:\\Maps\\;");
    EXPECT_EQ(graph.paths, (std::vector<std::string>{"", "C:\\Maps\\", "C:\\Maps\\", ""}));
    list.clear();
}

TEST(RandomColor, ColoursDrawnInOneMillisecondDiffer) {
    auto clock = std::make_shared<win::testing::FakeClock>(5000);
    auto previous = win::SetClock(clock);
    const int32_t first = GetRandomColor();
    EXPECT_NE(GetRandomColor(), first);
    clock->Advance(1);
    EXPECT_NE(GetRandomColor(), GetRandomColor());
    win::SetClock(previous);
}

TEST(RandomColor, ComponentsStayLight) {
    auto clock = std::make_shared<win::testing::FakeClock>();
    for (float r : {0.0f, 0.5f, 0.99999994f}) clock->QueueRnd(r);
    auto previous = win::SetClock(clock);
    RandomColor c = DrawRandomColor();
    EXPECT_EQ(c.red, 192);
    EXPECT_EQ(c.green, 223);
    EXPECT_EQ(c.blue, 254);
    for (int i = 0; i < 200; ++i) {
        int32_t packed = GetRandomColor();
        EXPECT_EQ(static_cast<uint32_t>(packed) >> 24, 0xFFu);
        for (int shift : {0, 8, 16}) {
            int component = (packed >> shift) & 0xFF;
            EXPECT_GE(component, 192);
            EXPECT_LE(component, 254);
        }
    }
    clock->QueueRnd(0.5f);
    clock->QueueRnd(0.0f);
    clock->QueueRnd(0.25f);
    RandomMaterial m = DrawRandomMaterial();
    EXPECT_FLOAT_EQ(m.color[0], 223 / 255.0f);
    EXPECT_FLOAT_EQ(m.color[1], 192 / 255.0f);
    EXPECT_FLOAT_EQ(m.color[2], 207 / 255.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(m.ambient[i], 0.6f * m.color[i]);
        EXPECT_FLOAT_EQ(m.emissive[i], 0.2f * m.color[i]);
    }
    win::SetClock(previous);
}

struct Selection {
    int SelectionType = 2;
    int32_t ActiveMeshID = 7;
    std::vector<int32_t> ActiveFaces{1}, ActivePoints{1, 2}, AffectedPoints{3}, ActiveEdgesFaces{4},
        ActiveEdgesPoints{5, 6};
    int32_t ActiveFacesCount = 1, ActivePointsCount = 2, AffectedPointsCount = 1,
            ActiveEdgesCount = 1;
    int CoordinateMode = 3;
    float CoordinateData[34] = {1.5f};
};

TEST(ClearSelection, EmptiesAllButTheCoordinates) {
    Selection s;
    ClearSelection(s);
    EXPECT_EQ(s.SelectionType, 0);
    EXPECT_EQ(s.ActiveMeshID, 0);
    EXPECT_TRUE(s.ActiveFaces.empty() && s.ActivePoints.empty() && s.AffectedPoints.empty() &&
                s.ActiveEdgesFaces.empty() && s.ActiveEdgesPoints.empty());
    EXPECT_EQ(s.ActiveFacesCount + s.ActivePointsCount + s.AffectedPointsCount + s.ActiveEdgesCount,
              0);
    EXPECT_EQ(s.CoordinateMode, 3);
    EXPECT_EQ(s.CoordinateData[0], 1.5f);
}

class LongPaths : public testsupport::UtilTest {};

TEST_F(LongPaths, OnlyPathsWithATildeAreLookedUp) {
    std::string out;
    EXPECT_EQ(GetLongPath("C:\\Maps\\wood.bmp", out), 0);
    EXPECT_EQ(out, "C:\\Maps\\wood.bmp");
    QDir().mkpath(QString::fromStdString(TempPath("PROGRA~1")));
    std::string tilde = TempPath("progra~1");
    int32_t length = GetLongPath(tilde, out);
    EXPECT_EQ(length, static_cast<int32_t>(out.size()));
    EXPECT_TRUE(out.ends_with("PROGRA~1")) << out;
    EXPECT_EQ(GetLongPath(TempPath("missing~1"), out), 0);
    EXPECT_EQ(out, TempPath("missing~1"));
}

TEST(TrimNull, CutsAtTheFirstNul) {
    const std::pair<std::string, std::string> cases[] = {{"plain", "plain"},
                                                         {std::string("ab\0cd", 5), "ab"},
                                                         {std::string("\0x", 2), ""},
                                                         {"", ""}};
    for (auto [in, out] : cases) {
        std::string text = in;
        EXPECT_EQ(TrimNull(text), out);
        EXPECT_EQ(text, out);
    }
}

}  // namespace
