// Equalize and EqualizeSix through the host: flattening onto the mean
// plane, the axis as the layer recorded it, the recorded orientation, the
// weight of repeated points, the options dialog and failures, with the
// frame compared before and after every call.
#include <plugequalize/modEqualize.h>
#include <plugshift/testing/OptionsDialogTest.h>
#include <plugshift/testing/ShiftScaleSupport.h>

#include <QComboBox>

namespace {

using namespace sstest;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyUpdate;

// googletest takes ownership of the environment and sets it up before the first test runs. The
// constant is there only to make the registration happen during static initialisation.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

float Coordinate(const ZGXVector& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.Y : p.Z;
}

class EqualizeTest : public FramedTest {
protected:
    // The runner is cleared so that an answer prepared by one test cannot serve a dialog opened by
    // the next.
    void TearDown() override {
        dialogs::SetModalRunner({});
        FramedTest::TearDown();
    }
    // The spread of the scene coordinates of the mesh along each axis.
    std::array<float, 3> Spread(meshedit::Mesh& mesh) {
        // The extremes start far outside the coordinates used here, so the first point replaces
        // both of them on each axis.
        std::array<float, 3> lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const auto& p : ScenePoints(mesh))
            for (int k = 0; k < 3; ++k) {
                lo[size_t(k)] = std::min(lo[size_t(k)], Coordinate(p, k));
                hi[size_t(k)] = std::max(hi[size_t(k)], Coordinate(p, k));
            }
        return {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    }
    // Which scene axis the mesh was flattened along: -1 for none or several.
    int FlatAxis(meshedit::Mesh& mesh) {
        const auto s = Spread(mesh);
        int flat = -1;
        // The first flat axis is remembered, and a second one turns the result into 3, which the
        // return maps to -1. Spreads of 0, 2 and 0 go from -1 to 0 and then to 3, so they give -1.
        for (int k = 0; k < 3; ++k)
            if (s[size_t(k)] < 1e-4f) flat = flat < 0 ? k : 3;
        return flat > 2 ? -1 : flat;
    }
    // Installs a runner that stands in for the user. An index of -1 leaves the list as the dialog
    // filled it. The button name is captured as a pointer, so it must live as long as the runner,
    // as a literal does.
    void Answer(const char* button, int index = -1) {
        dialogs::SetModalRunner([=](QDialog& w) {
            if (index >= 0) w.findChild<QComboBox*>("cboOrientation")->setCurrentIndex(index);
            w.findChild<QPushButton*>(button)->click();
            return w.result();
        });
    }
};

TEST_F(EqualizeTest, CreateFlattensOntoTheMeanPlaneOfTheStoredAxis) {
    struct Case {
        const char* stored;
        int axis;
    };
    // The null case has to come first: Save keeps its value for the following cases, and only the
    // first one can see the setting absent. The stored 7 lies beyond the list and still acts along
    // Z.
    const Case cases[] = {{nullptr, 0}, {"1", 1}, {"2", 2}, {"7", 2}};
    for (const auto& c : cases) {
        if (c.stored) Save("Equalize", "Orientation", c.stored);
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyCreate, 100);
        // Leftover entries that Create must replace with the single axis entry checked below.
        a.DataLongs = {4, 5, 6};
        ASSERT_FALSE(RunKeepingPose("Equalize", a));
        EXPECT_EQ(FlatAxis(*a.Object), c.axis) << c.stored;
        // The box's mean is the frame's position: the plane passes through it.
        EXPECT_NEAR(Coordinate(ScenePoints(*a.Object)[0], c.axis),
                    Coordinate(Now().position, c.axis), 1e-4);
        // An out-of-range 7 is recorded as it was stored, not as the 2 it acts like. The axis is
        // compared first, which keeps the null pointer of the first case from being read, because
        // its axis is 0.
        EXPECT_EQ(a.DataLongs,
                  std::vector<int32_t>{c.axis == 2 && c.stored[0] == '7' ? 7 : c.axis});
        EXPECT_EQ(a.DataSingles, Orientation());
    }
}

TEST_F(EqualizeTest, ReapplyActsAlongTheAxisOfCreation) {
    for (const char* name : {"Equalize", "EqualizeSix"}) {
        const bool six = std::string(name) == "EqualizeSix";
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyCreate, 100);
        // For EqualizeSix this one entry is the axis, X, and the record grows to seven. For
        // Equalize it is a leftover that gives way to the six orientation entries.
        a.DataSingles = {0};
        ASSERT_FALSE(RunKeepingPose(name, a));
        const auto made = Points(*a.Object);
        // Turned a quarter about Y, the object's creation X lies along the scene's Z.
        frame->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, 1.5707964f);
        ModifyArgs r = Framed(Box(), 0, {}, ZGXModifyReapply, 100);
        r.DataSingles = a.DataSingles;
        // EqualizeSix takes its axis from DataSingles, so it gets unrelated DataLongs that must
        // come back untouched. Equalize needs the axis that Create recorded there.
        r.DataLongs = six ? std::vector<int32_t>{9, 9} : a.DataLongs;
        ASSERT_FALSE(RunKeepingPose(name, r));
        // Points is compared rather than ScenePoints because the frame has turned between the two
        // calls: the same flattening of the object has other scene coordinates now.
        const auto again = Points(*r.Object);
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_TRUE(Near(again[i], made[i], 1e-4f)) << name;
        EXPECT_EQ(r.DataSingles.size(), six ? 7u : 6u);
        EXPECT_EQ(r.DataLongs, six ? std::vector<int32_t>({9, 9}) : std::vector<int32_t>{0});
        // Turns the frame back so that the second operation starts from the same pose as the
        // first.
        frame->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -1.5707964f);
    }
}

TEST_F(EqualizeTest, EqualizeSixRoundsItsAxisEntry) {
    struct Case {
        float entry;
        int axis;
    };
    // Halves go to the even number, so -0.5 and 0.5 give 0 while 1.5 gives 2. An entry of -0.6
    // rounds to -1, and that, like 40, is outside the list and flattens along Z.
    const Case cases[] = {{-0.5f, 0}, {0.5f, 0}, {0, 0},     {0.51f, 1}, {1, 1},
                          {1.49f, 1}, {1.5f, 2}, {-0.6f, 2}, {2, 2},     {40, 2}};
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyCreate, 100);
        a.DataSingles = {c.entry};
        a.DataLongs = {3};
        ASSERT_FALSE(RunKeepingPose("EqualizeSix", a));
        EXPECT_EQ(FlatAxis(*a.Object), c.axis) << c.entry;
        ASSERT_EQ(a.DataSingles.size(), 7u);
        // The entry stays exactly as given: 0.51 acts as 1 but is not rewritten to 1.
        EXPECT_EQ(a.DataSingles[0], c.entry);
        EXPECT_EQ(std::vector<float>(a.DataSingles.begin() + 1, a.DataSingles.end()),
                  Orientation());
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{3});
    }
    // With no record at all the missing entries are padded with zeros, which means the X axis.
    ModifyArgs empty = Framed(Box(), 0, {}, ZGXModifyCreate, 100);
    ASSERT_FALSE(Run("EqualizeSix", empty));
    EXPECT_EQ(FlatAxis(*empty.Object), 0);
}

TEST_F(EqualizeTest, PointsWeighAsListedAndCornersAsMeshPoints) {
    // A point listed twice counts twice in the mean.
    ModifyArgs a = Framed(Box(), 2, {0, 0, 6}, ZGXModifyReapply, 100);
    a.DataSingles = Orientation();
    a.DataLongs = {0};
    const auto before = ScenePoints(*a.Object);
    ASSERT_FALSE(RunKeepingPose("Equalize", a));
    const auto after = ScenePoints(*a.Object);
    const float mean = (before[0].x + before[0].x + before[6].x) / 3;
    EXPECT_NEAR(after[0].x, mean, 1e-4);
    EXPECT_NEAR(after[6].x, mean, 1e-4);
    // Point 3 is not selected and must stay where it was.
    EXPECT_TRUE(Near(after[3], before[3], 1e-5f));

    // A face's corners bring every mesh point at their places.
    auto grid = MakeMesh(
        *sg,
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}},
        {{0, 1, 2, 3}, {4, 5, 6, 7}});
    ModifyArgs f = Framed(grid, 1, {1}, ZGXModifyReapply, 100);
    f.DataSingles = Orientation();
    f.DataLongs = {2};
    const auto b = ScenePoints(*grid);
    ASSERT_FALSE(RunKeepingPose("Equalize", f));
    const auto e = ScenePoints(*grid);
    float sum = 0;
    for (int i : {1, 2, 4, 5, 6, 7}) sum += b[size_t(i)].Z;
    for (int i : {1, 2, 4, 5, 6, 7}) EXPECT_NEAR(e[size_t(i)].Z, sum / 6, 1e-4) << i;
    EXPECT_TRUE(Near(e[0], b[0], 1e-5f));
    EXPECT_TRUE(Near(e[3], b[3], 1e-5f));
    ExpectLoadsInModelTool(*grid, "equalized-faces");
}

TEST_F(EqualizeTest, UpdateAsksForTheAxis) {
    struct Case {
        const char* button;
        int32_t expected;
    };
    // Cancel does not abandon the operation: the object is still flattened, along the axis 2 that
    // the layer already held.
    for (const Case& c : {Case{"cmdOK", 1}, Case{"cmdCancel", 2}}) {
        Answer(c.button, 1);
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyUpdate, 100);
        a.DataSingles = Orientation();
        a.DataLongs = {2};
        ASSERT_FALSE(RunKeepingPose("Equalize", a));
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{c.expected}) << c.button;
        EXPECT_EQ(FlatAxis(*a.Object), c.expected) << c.button;
    }
}

TEST_F(EqualizeTest, ShowOptionsStoresOnOkOnly) {
    Save("Equalize", "Orientation", "2");
    // Cancel runs first, while the saved 2 is still there to be kept. After OK the setting would
    // be 1 whatever Cancel did.
    for (const char* button : {"cmdCancel", "cmdOK"}) {
        Answer(button, 1);
        auto op = Create("Equalize");
        ASSERT_TRUE(op);
        op->ShowOptions(0);
        // The fallback of -1 matches neither expected value, so a lost setting would show up as a
        // failure.
        EXPECT_EQ(plugframe::LoadLong("Equalize", "Orientation", -1),
                  std::string(button) == "cmdOK" ? 1 : 2);
    }
    auto six = Create("EqualizeSix");
    ASSERT_TRUE(six);
    six->ShowOptions(0);  // nothing to show: an unexpected window would fail the runner
}

TEST_F(EqualizeTest, BadSelectionsFailWithTheFrameGivenBack) {
    struct Case {
        int32_t type;
        std::vector<int32_t> data, longs;
    };
    // In order: no faces, no points, an odd number of entries for type 3, a point index past the
    // box's points, and a whole object without its axis entry.
    const Case cases[] = {
        {1, {}, {0}}, {2, {}, {0}}, {3, {0, 1, 2}, {0}}, {2, {99}, {0}}, {0, {}, {}}};
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Box(), c.type, c.data, ZGXModifyReapply, 100);
        a.DataSingles = Orientation();
        // The changed direction gives the operation a pose other than the current one to work in,
        // so the comparison in RunKeepingPose means something when the call fails.
        a.DataSingles[0] = 1, a.DataSingles[2] = 0;  // recorded in another pose
        a.DataLongs = c.longs;
        const auto before = Points(*a.Object);
        auto error = RunKeepingPose("Equalize", a);
        ASSERT_TRUE(error) << c.type;
        // The five failures share one error number, and the source names the operation rather than
        // a helper.
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(error->Source(), "Equalize");
    }
}

class EqualizeOptionsTest : public OptionsDialogTest {
protected:
    static QComboBox* List(QDialog& w) { return w.findChild<QComboBox*>("cboOrientation"); }
};

TEST_F(EqualizeOptionsTest, ShowsStoresAndDefaults) {
    // One dialog object serves all cases and keeps its fields between them, so the clicked flag
    // has to be cleared before each showing.
    plugequalize::frmOptionsEqualize dialog;
    struct Case {
        int32_t shown;
        int index;
    };
    // A value beyond the list shows the axis it acts on; OK stores that entry.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{-1, 2}, Case{9, 2}}) {
        dialog.lngOrientation = c.shown;
        dialog.blnOKClicked = false;
        Show(dialog, [&](QDialog& w) {
            EXPECT_EQ(w.windowTitle(), "Equalize Options");
            EXPECT_EQ(List(w)->currentIndex(), c.index) << c.shown;
            Click(w, "cmdOK");
        });
        EXPECT_TRUE(dialog.blnOKClicked);
        EXPECT_EQ(dialog.lngOrientation, c.index);
    }
    // Default changes only the list inside the window. Cancel afterwards must leave the caller's 2
    // and the cleared flag alone.
    dialog.lngOrientation = 2;
    dialog.blnOKClicked = false;
    Show(dialog, [&](QDialog& w) {
        Click(w, "cmdDefault");
        EXPECT_EQ(List(w)->currentText(), "X Axis");
        Click(w, "cmdCancel");
    });
    EXPECT_FALSE(dialog.blnOKClicked);
    EXPECT_EQ(dialog.lngOrientation, 2);
}

}  // namespace
