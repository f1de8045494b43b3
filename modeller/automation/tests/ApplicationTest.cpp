// The application object through real scripts.
#include "ObjectModelFixture.h"

#include "Zintra6/ZintraApplication.h"
#include "Zintra6/ZintraBone.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraScene.h"

#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <numbers>

namespace Zintra6::testing {
namespace {

using com::Variant;

// Drives the application object through small scripts and compares what they give back. Call()
// evaluates one expression, in which the object is named a, and returns the result as text. Where
// a method writes to its arguments, Run() gets a vector and the test reads the changed entries
// afterwards. Failures are checked through ErrorOf(), which gives the error number and source as
// one text.
class ApplicationTest : public ObjectModelTest {
protected:
    com::Ref<ZintraApplication> app = com::New<ZintraApplication>();
    std::string Call(const std::string& expression) {
        return com::CStr(
            Run("Function Main(a)\n Main = " + expression + "\nEnd Function", Variant(app)));
    }
};

TEST_F(ApplicationTest, NumberTextsUseThePointWhateverTheLocale) {
    const QLocale before = vb::UserLocale();
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    const char* const previousC = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale is changed.
    const std::string savedC = previousC ? previousC : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const int32_t units = modGenerallyUseful::UnitSetting();
    struct Case {
        int32_t units;
        const char* expression;
        const char* text;
    };
    // German formatting would write a comma, so a point in these texts shows that the locale is
    // ignored. In the metre cases setting 2 gives 10 * 0.3048 = 3.048, setting 1 gives 250 / 100 =
    // 2.5, and setting 0 leaves 1.5 as it is.
    const Case cases[] = {
        {0, "a.FormatScientific(1234.5)", "1.2345E+03"},
        {0, "a.FormatScientific(\"1234.5\")", "1.2345E+03"},
        {0, "a.FormatScientific(0)", "0.00E+00"},
        {0, "a.FormatScientific(-0.5)", "-5.00E-01"},
        {0, "a.FormatExport(1.5)", "1.5"},
        {2, "a.FormatExportMeters(10)", "3.048"},
        {1, "a.FormatExportMeters(250)", "2.5"},
        {0, "a.FormatExportMeters(1.5)", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        modGenerallyUseful::SetUnitSetting(c.units);
        EXPECT_EQ(Call(c.expression), c.text);
    }
    // The settings are global to the process and must be put back for later tests. A failed
    // EXPECT_EQ does not leave the loop, so these lines are still reached.
    modGenerallyUseful::SetUnitSetting(units);
    std::setlocale(LC_ALL, savedC.c_str());
    vb::SetUserLocale(before);
    // The usual Basic errors: 13 for text that is not a number, 94 for Null, and 6 for 1e40, which
    // is beyond the range of a Single.
    EXPECT_EQ(ErrorOf("o.FormatScientific \"abc\"", Variant(app)), "13|ZintraApplication");
    EXPECT_EQ(ErrorOf("o.FormatExport Null", Variant(app)), "94|ZintraApplication");
    EXPECT_EQ(ErrorOf("o.FormatExport 1e40", Variant(app)), "6|ZintraApplication");
}

TEST_F(ApplicationTest, RotatePointKeepsTheDistanceAndLeavesItsInputs) {
    const double pi = std::numbers::pi;
    struct Case {
        double angle;
        float x, y, z;  // expected
    };
    // The point (3, 4, 12) has length 13 and turns about the y axis. A full turn brings it back, a
    // quarter turn exchanges the sizes of x and z, and a half turn keeps them.
    const Case cases[] = {{2 * pi, 3, 4, 12}, {pi / 2, 12, 4, -3}, {pi, -3, 4, -12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // Entry 0 is the application, 1 to 3 the point, 4 to 6 the axis, 7 the angle, and 8 to 10
        // start empty to receive the result.
        std::vector<Variant> args{Variant(app), Variant(3), Variant(4), Variant(12),
                                  Variant(0),   Variant(1), Variant(0), Variant(c.angle),
                                  Variant(),    Variant(),  Variant()};
        Run("Sub Main(a, px, py, pz, ax, ay, az, t, rx, ry, rz)\n"
            " a.RotatePoint px, py, pz, ax, ay, az, t, rx, ry, rz\nEnd Sub",
            args);
        // An ASSERT, because the next statement dereferences this pointer; it also requires the
        // result to be a Single.
        ASSERT_NE(args[8].Get<float>(), nullptr);
        const float x = *args[8].Get<float>(), y = *args[9].Get<float>(),
                    z = *args[10].Get<float>();
        EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 13.0f, 1e-4);
        // Only the size of x and z is compared, so either direction of rotation passes. The y
        // value lies along the axis and must stay 4.
        EXPECT_NEAR(std::fabs(x), std::fabs(c.x), 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
        EXPECT_NEAR(std::fabs(z), std::fabs(c.z), 1e-4);
        // The script passes its arguments by reference, so a method that wrote to its inputs would
        // show up here.
        EXPECT_EQ(args[1], Variant(3));
        EXPECT_EQ(args[7], Variant(c.angle));
    }
}

TEST_F(ApplicationTest, PathsGridAndScene) {
    std::vector<Variant> grid{Variant(app), {}, {}, {}, {}, {}};
    Run("Sub Main(a, x, y, z, s, i)\n a.GetGridDetails x, y, z, s, i\nEnd Sub", grid);
    EXPECT_EQ(std::vector<Variant>(grid.begin() + 1, grid.end()),
              (std::vector<Variant>{Variant(0.0f), Variant(0.0f), Variant(0.0f), Variant(10.0f),
                                    Variant(1.0f)}));

    program.textures["Wood.bmp"] = "/textures/Wood.bmp";
    EXPECT_EQ(Call("a.GetTexturePath(\"Wood.bmp\")"), "/textures/Wood.bmp");
    // An empty name and an unknown one both give an empty text, which leaves only the separator.
    EXPECT_EQ(Call("a.GetTexturePath(\"\") & \"|\" & a.GetTexturePath(\"None.bmp\")"), "|");
    EXPECT_EQ(Call("a.GetPath()"), win::ProgramFolder());
    // Each call returns a new wrapper, so Is finds two different objects and the joined text ends
    // in False.
    EXPECT_EQ(Call("TypeName(a.GetActiveScene()) & (a.GetActiveScene() Is a.GetActiveScene())"),
              "ZintraSceneFalse");
}

}  // namespace
}  // namespace Zintra6::testing
