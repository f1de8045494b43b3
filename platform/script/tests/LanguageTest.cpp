// Ordinary VBScript programs, feature by feature, with the values VBScript
// documents for them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <win/testing/FakeClock.h>
#include "Programs.h"
#include "com/Dispatch.h"
#include "com/testing/ErrorOf.h"
#include "script/ScriptControl.h"
#include "win/Clock.h"
#include "win/Prompt.h"

namespace {

using com::Variant;
using com::testing::ErrorOf;
using script::ScriptControl;
using Args = std::vector<Variant>;
using namespace script::testing;

// A stand-in for an object-model mesh: a name, points and a material.
class FakeMaterial : public com::IDispatchable {
public:
    // The script writes this through the Let entry below, which puts the value through CLng, so
    // host code reads a plain 32-bit integer.
    int32_t color = 0;
    const com::MemberTable* Members() const noexcept override {
        using A = std::vector<Variant>;
        // The table is built once, on the first call, and shared by the instances of the class.
        // That works because the lambdas capture nothing and get the instance they act on as their
        // first parameter.
        static const com::MemberTableOf<FakeMaterial> table =
            com::MemberTableOf<FakeMaterial>("Material")
                .Get("Color", 0, [](FakeMaterial& m, A&) { return Variant(m.color); })
                .Let("Color", 0, [](FakeMaterial& m, A& a) { m.color = com::CLng(a[0]); });
        return &table;
    }
};

// A host object with readable and writable properties, a nested object and a method that returns a
// value, which gives the With tests something to reach on the C++ side.
class FakeMesh : public com::IDispatchable {
public:
    std::string name;
    // Coordinates lie flat as x, y, z triples, so the number of points is size() / 3. AddPoint,
    // declared with three arguments, appends whole triples and so keeps the size a multiple of
    // three.
    std::vector<double> points;
    // Created together with the mesh, so a script can write Mesh.Material.Color without assigning
    // a material first.
    com::Ref<FakeMaterial> material = com::New<FakeMaterial>();
    const com::MemberTable* Members() const noexcept override {
        using A = std::vector<Variant>;
        static const com::MemberTableOf<FakeMesh> table =
            com::MemberTableOf<FakeMesh>("Mesh")
                .Get("Name", 0, [](FakeMesh& m, A&) { return Variant(m.name); })
                .Let("Name", 0, [](FakeMesh& m, A& a) { m.name = com::CStr(a[0]); })
                .Get("Material", 0, [](FakeMesh& m, A&) { return Variant(m.material); })
                .Get("PointCount", 0,
                     [](FakeMesh& m, A&) {
                         // size() is a size_t; the cast turns the count into the 32-bit integer
                         // that the Variant is to hold.
                         return Variant(static_cast<int32_t>(m.points.size() / 3));
                     })
                .Method("AddPoint", 3, [](FakeMesh& m, A& a) {
                    // The result is the zero-based index of the new point, worked out after the
                    // push. With the second point added there are 6 coordinates, and 6 / 3 - 1
                    // gives 1.
                    for (auto& v : a) m.points.push_back(com::CDbl(v));
                    return Variant(static_cast<int32_t>(m.points.size() / 3 - 1));
                });
        return &table;
    }
};

// ---- classes ----

const char* const counterClass = R"(
Class Counter
    Private count_
    Public Name
    Private Sub Class_Initialize()
        count_ = 10
    End Sub
    Public Property Get Count()
        Count = count_
    End Property
    Public Property Let Count(v)
        If v < 0 Then Exit Property
        count_ = v
    End Property
    Public Function Bump(by)
        count_ = count_ + by
        Bump = Me.Count
    End Function
    Public Default Function Twice(x)
        Twice = x * 2
    End Function
    Private Function Hidden()
        Hidden = 1
    End Function
    Public Function CallsHidden()
        CallsHidden = Hidden() + Me.Hidden
    End Function
End Class
)";

// Each body becomes the inside of Main behind the Counter class, so a case has only to spell out
// the statements that matter to it.
TEST(ScriptClasses, PropertiesMethodsAndInitialize) {
    auto run = [](const std::string& body) {
        return Program(std::string(counterClass) + "Function Main()\n" + body + "\nEnd Function");
    };
    // In the second case Bump(2) must run before c.Count is read: the count goes from 5 to 7 and
    // both readings show 7, giving "7n7". Assigning -1 leaves 10 because the Let property exits
    // before it stores. c(21) names no member and so reaches the Default function, Twice.
    // CallsHidden gets 1 from the bare call and 1 through Me, which shows that Me may reach
    // private members.
    Check({{"Set c = New Counter\nMain = c.Count", Variant(int16_t{10})},
           {"Set c = New Counter\nc.Count = 5: c.Name = \"n\"\nMain = c.Bump(2) & c.Name & c.Count",
            Variant("7n7")},
           {"Set c = New Counter\nc.Count = -1\nMain = c.Count", Variant(int16_t{10})},
           {"Set c = New Counter\nMain = c(21)", Variant(int16_t{42})},
           {"Set c = New Counter\nMain = c.CallsHidden()", Variant(int16_t{2})},
           {"Set c = New Counter\nMain = TypeName(c) & IsObject(c)", Variant("CounterTrue")},
           {"Set a = New Counter: Set b = a: b.Count = 3\nMain = a.Count & (a Is b)",
            Variant("3True")},
           {"Set a = New Counter: Set b = New Counter\nMain = a Is b", Variant(false)}},
          run);
    // From outside the class a private member is answered like one that does not exist, although
    // CallsHidden can use it from inside.
    EXPECT_EQ(ErrorOfProgram(std::string(counterClass) +
                             "Function Main()\nSet c = New Counter\nMain = c.Hidden\nEnd Function"),
              com::err::ObjectDoesNotSupport);
    // New with a name that no class declares stops the program with this number.
    EXPECT_EQ(ErrorOfProgram("Function Main()\nSet c = New Nothing2\nEnd Function"), 506);
}

TEST(ScriptClasses, PropertySetAndObjectFields) {
    // Set a.NextNode = b has to pick the Property Set procedure, and the getter needs Set of its
    // own to hand back a reference. Class_Initialize makes next_ Nothing instead of Empty, so
    // reading b.NextNode, which was not assigned, still gives an object reference whose TypeName
    // is "Nothing".
    Check({{R"(
Class Node
    Public Value
    Private next_
    Private Sub Class_Initialize()
        Set next_ = Nothing
    End Sub
    Public Property Set NextNode(n)
        Set next_ = n
    End Property
    Public Property Get NextNode()
        Set NextNode = next_
    End Property
End Class
Function Main()
    Set a = New Node: a.Value = 1
    Set b = New Node: b.Value = 2
    Set a.NextNode = b
    Main = a.NextNode.Value & TypeName(b.NextNode)
End Function)",
            Variant("2Nothing")}},
          Program);
}

TEST(ScriptClasses, TerminatorRunsWhenTheLastReferenceGoes) {
    // The terminator appends to a script-level variable, so what it wrote can still be read after
    // the object is gone. Id is still readable while the terminator runs.
    const std::string cls = R"(
Dim log
Class T
    Public Id
    Private Sub Class_Terminate()
        log = log & "bye" & Id & ";"
    End Sub
End Class
)";
    // The order of the text shows when the terminator ran. In the first case a and b share one
    // object, so clearing a releases nothing and "a;" comes before "bye1;". In the last case Main
    // reads log while o still holds the second object, which is why "bye2;" is not part of the
    // result.
    Check({{cls + R"(Function Main()
    Set a = New T: a.Id = 1
    Set b = a
    Set a = Nothing
    log = log & "a;"
    Set b = Nothing
    log = log & "b;"
    Main = log
End Function)",
            Variant("a;bye1;b;")},
           // A local's object goes when its procedure returns.
           {cls + R"(Sub Make()
    Set o = New T: o.Id = 7
End Sub
Function Main()
    Make
    Main = log
End Function)",
            Variant("bye7;")},
           // Reassigning drops the old object.
           {cls + R"(Function Main()
    Set o = New T: o.Id = 1
    Set o = New T: o.Id = 2
    Main = log
End Function)",
            Variant("bye1;")}},
          Program);

    // A long chain of objects is freed without deep recursion, and objects
    // that refer to each other are freed with the engine.
    Check({{R"(
Class Link
    Public NextLink
End Class
Function Main()
    Set head = Nothing
    For i = 1 To 200000
        Set n = New Link
        Set n.NextLink = head
        Set head = n
    Next
    Set n = Nothing
    Set head = Nothing
    Set a = New Link: Set b = New Link
    Set a.NextLink = b: Set b.NextLink = a
    Main = "done"
End Function)",
            Variant("done")}},
          Program);
}

TEST(ScriptClasses, HostileTerminatorsStopOrKeepTheirObject) {
    class Ticking : public win::testing::FakeClock {
    public:
        // Reading the tick count is what moves this clock on. A loop that polls it therefore
        // reaches its time limit without real waiting, and the test does not depend on the speed
        // of the machine.
        uint32_t TickCount() override {
            Advance(1);
            return FakeClock::TickCount();
        }
    };
    // SetClock hands back the clock that was in place. It must be put back at the end, or later
    // tests would run on the ticking one.
    auto old = win::SetClock(std::make_shared<Ticking>());
    ScriptControl sc;
    // Counted on the ticking clock above, so the endless loop ends after a bounded number of clock
    // readings.
    sc.SetTimeout(50);
    // In Revive the first Set r = Nothing runs the terminator, which stores Me in keep. The object
    // has a reference again and must survive. The second Set r = Nothing finds r already empty and
    // must not release the object once more, so keep.Id can still give 9.
    sc.AddCode(R"(
Dim keep
Class Loops
    Private Sub Class_Terminate()
        Do: Loop
    End Sub
End Class
Class Revives
    Public Id
    Private Sub Class_Terminate()
        Set keep = Me
    End Sub
End Class
Sub Stuck()
    Set x = New Loops
    Set x = Nothing
End Sub
Function Revive()
    Set r = New Revives: r.Id = 9
    Set r = Nothing
    Set r = Nothing
    Revive = keep.Id
End Function)");
    Args none;
    // The time-out must also reach a loop that runs inside a terminator, started here by Set x =
    // Nothing. The next call uses the same control, so a timed-out run must leave it fit for
    // further work.
    EXPECT_EQ(ErrorOf([&] { sc.Run("Stuck", none); }), script::err::TimedOut);
    EXPECT_EQ(sc.Run("Revive", none), Variant(int16_t{9}));
    win::SetClock(old);
}

TEST(ScriptClasses, AnObjectKeptByTheHostOutlivesItsEngine) {
    // Declared outside the inner block so that this reference is still held when the control is
    // destroyed at the end of the block.
    com::Ref<com::Object> kept;
    {
        ScriptControl sc;
        sc.AddCode("Class K\nPublic V\nEnd Class\nFunction Make()\nSet Make = New K\nEnd Function");
        Args none;
        // ToObject takes the object out of the returned Variant. From here on the host holds a
        // reference of its own to an instance of a script class.
        kept = sc.Run("Make", none).ToObject();
    }
    // The reference has the general object type, while Invoke belongs to IDispatchable. The ASSERT
    // leaves the test before a null pointer could be used.
    auto* d = dynamic_cast<com::IDispatchable*>(kept.Get());
    ASSERT_NE(d, nullptr);
    Args none;
    // Any error number will do. What counts is that a call on an object whose engine is gone
    // reports a failure to the caller.
    EXPECT_NE(ErrorOf([&] { d->Invoke("V", com::InvokeKind::Get, none); }), 0);
}

// ---- With ----

TEST(ScriptWith, MembersOfTheObjectInNestedBlocks) {
    ScriptControl sc;
    auto mesh = com::New<FakeMesh>();
    // The script sees the mesh under this name, while the test keeps its own reference and can
    // look at the C++ fields after the run.
    sc.AddObject("Mesh", mesh);
    // A leading dot belongs to the innermost With, so .Color goes to the material, and after the
    // inner End With .PointCount means the mesh again. The second AddPoint returns index 1 and the
    // count is then 2, so "Box" & 2 & 1 & 255 makes "Box21255".
    sc.AddCode(R"(
Function Main()
    With Mesh
        .Name = "Box"
        .AddPoint 0, 0, 0
        i = .AddPoint(1, 0, 0)
        With .Material
            .Color = 255
        End With
        n = .PointCount
    End With
    Main = Mesh.Name & n & i & Mesh.Material.Color
End Function)");
    Args none;
    EXPECT_EQ(sc.Run("Main", none), Variant("Box21255"));
    // Two points of three coordinates each, read on the host side to show that the script worked
    // on this very mesh and not on a copy.
    EXPECT_EQ(mesh->points.size(), 6u);

    // No variable holds this Counter, so the With block itself has to keep it alive until End
    // With. The count is set to 3 and Bump(1) makes it 4.
    Check({{std::string(counterClass) + R"(Function Main()
    With New Counter
        .Count = 3
        .Name = "w"
        Main = .Bump(1) & .Name
    End With
End Function)",
            Variant("4w")}},
          Program);
}

// ---- arrays ----

TEST(ScriptArrays, AnyRankPreserveForEachEraseAndBounds) {
    // ReDim Preserve widens the last dimension from 3 to 5, and old elements must stay at their
    // indexes while new ones are Empty. For Each runs through the first index fastest: 00, 10, 01,
    // 11. Bounds are inclusive, so Dim a(1, 1, 1) has 2 * 2 * 2 = 8 elements. Erase on a fixed
    // array empties the elements but keeps the bounds. In the last case Inc receives the array
    // element by reference, so adding 1 inside it changes a(1, 1, 1) to 2.
    Check({{"ReDim a(1, 2, 3)\na(1, 2, 3) = \"x\": a(0, 1, 2) = 7\nReDim Preserve a(1, 2, 5)\n"
            "a(1, 2, 5) = \"y\"\nMain = UBound(a, 1) & UBound(a, 2) & UBound(a, 3) & a(1, 2, 3) & "
            "a(0, 1, 2) & a(1, 2, 5) & IsEmpty(a(0, 0, 4))",
            Variant("125x7yTrue")},
           {"Dim a(1, 2)\nFor i = 0 To 1: For j = 0 To 2: a(i, j) = i & j: Next: Next\n"
            "For Each x In a: s = s & x & \" \": Next\nMain = s",
            Variant("00 10 01 11 02 12 ")},
           {"Dim a(1, 1, 1)\nFor Each x In a: n = n + 1: Next\nMain = n", Variant(int16_t{8})},
           {"Dim a()\nMain = IsArray(a) & TypeName(a)", Variant("TrueVariant()")},
           {"Dim a()\nReDim Preserve a(2): a(2) = 1\nMain = UBound(a)", Variant(int32_t{2})},
           {"Dim f(2): f(1) = 5\nErase f\nMain = UBound(f) & IsEmpty(f(1))", Variant("2True")},
           {"a = Array(Array(1, 2), Array(3))\nFor Each x In a: n = n + UBound(x) + 1: Next\n"
            "Main = n & a(0)(1)",
            Variant("32")},
           {"Sub Inc(v)\nv = v + 1\nEnd Sub\nFunction Main()\nReDim a(1, 1, 1): a(1, 1, 1) = 1\n"
            "Inc a(1, 1, 1)\nMain = a(1, 1, 1)\nEnd Function",
            Variant(int16_t{2})}},
          [](const std::string& code) {
              // rfind with position 0 tests whether the snippet begins with "Sub ". Such a snippet
              // is a whole program with its own Main; the others are bare statements and need Body
              // to wrap them.
              return code.rfind("Sub ", 0) == 0 ? Program(code) : Body(code);
          });
    // One error covers several mistakes: asking for the bounds of an array without dimensions,
    // whether not yet sized or erased; a ReDim Preserve that changes a dimension other than the
    // last; too many or too few indexes; and a dimension number beyond the rank.
    for (const char* code : {"Dim a()\nMain = UBound(a)", "Dim a()\nMain = LBound(a)",
                             "ReDim d(3)\nErase d\nMain = UBound(d)",
                             "ReDim a(1, 1)\nReDim Preserve a(2, 1)", "Dim a(2)\nMain = a(1, 1)",
                             "Dim a(2, 2)\nMain = a(1)", "Dim a(2, 2)\nMain = UBound(a, 3)"}) {
        // Names the snippet in the failure message, since the loop checks them all on the same
        // line.
        SCOPED_TRACE(code);
        EXPECT_EQ(ErrorOf([&] { Body(code); }), com::err::SubscriptOutOfRange);
    }
}

// ---- dates ----

class ScriptDates : public ::testing::Test {
protected:
    // The clock stands still at a known moment, so Now, Date, Time and Timer have exact expected
    // values.
    void SetUp() override {
        auto clock = std::make_shared<win::testing::FakeClock>();
        // The quarter second is exactly representable in binary, so Timer can be compared for
        // equality: 10 hours are 36000 seconds, which gives 36000.25. The texts of Now and Time
        // leave the fraction out.
        clock->SetLocalTime(1798452000.25);  // 28 December 2026 10:00:00.25
        old_ = win::SetClock(clock);
    }
    // Puts the earlier clock back after each test of the fixture, so the fixed time does not leak
    // into other tests.
    void TearDown() override { win::SetClock(old_); }
    std::shared_ptr<win::Clock> old_;
};

Variant Text(const std::string& expression) {
    // The conversion to text happens inside the script, so the expected values can be written as
    // readable dates and the engine's date format is tested along with the calculation.
    return Value("CStr(" + expression + ")");
}

TEST_F(ScriptDates, LiteralsPartsAndTheClock) {
    // A date at midnight prints without a time, and a time on day zero prints without a date. Day
    // zero is 12/30/1899, so TimeSerial(25, 0, 0), one day and one hour, prints as 12/31/1899
    // 1:00:00 AM. CDate(46384) counts its days from the same start. The two-digit year 26 is read
    // as 2026.
    Check({{"#12/28/2026#", Variant("12/28/2026")},
           {"#2026-12-28 10:00#", Variant("12/28/2026 10:00:00 AM")},
           {"#10:30:15 PM#", Variant("10:30:15 PM")},
           {"Now", Variant("12/28/2026 10:00:00 AM")},
           {"Date", Variant("12/28/2026")},
           {"Time", Variant("10:00:00 AM")},
           {"DateValue(\"December 28, 2026\")", Variant("12/28/2026")},
           {"TimeValue(\"10:00 PM\")", Variant("10:00:00 PM")},
           {"CDate(\"28 Dec 2026 10:00\")", Variant("12/28/2026 10:00:00 AM")},
           {"CDate(46384)", Variant("12/28/2026")},
           {"DateSerial(26, 12, 28)", Variant("12/28/2026")},
           {"TimeSerial(25, 0, 0)", Variant("12/31/1899 1:00:00 AM")}},
          Text);
    // Where parts are joined with &, the digits run together: day 366 of leap year 2024 and
    // quarter 3 give "3663". The week numbers depend on the rule: by default the week of January 1
    // is week 1, but with vbMonday and vbFirstFourDays that Friday's week has only three days in
    // 2027 and stays week 53 of 2026.
    Check(
        {{"TypeName(#12/28/2026#) & VarType(Now)", Variant("Date7")},
         {"Year(#2026-12-28#)", Variant(int16_t{2026})},
         {"Month(#2026-12-28#) & Day(#2026-12-28#)", Variant("1228")},
         {"Hour(#10:30:15 PM#) & Minute(#10:30:15 PM#) & Second(#10:30:15 PM#)", Variant("223015")},
         {"Weekday(#12/28/2026#)", Variant(int16_t{2})},
         {"Weekday(#12/28/2026#, vbMonday)", Variant(int16_t{1})},
         {"WeekdayName(2) & WeekdayName(1, True, vbMonday)", Variant("MondayMon")},
         {"MonthName(12) & MonthName(2, True)", Variant("DecemberFeb")},
         {"Timer", Variant(36000.25f)},
         {"#12/28/2026# > #12/27/2026#", Variant(true)},
         {"#12/28/2026# = DateSerial(2026, 12, 28)", Variant(true)},
         {"IsDate(\"2/28/2026\") & IsDate(\"2/30/2026\") & IsDate(\"hello\") & IsDate(Now)",
          Variant("TrueFalseFalseTrue")},
         {"FormatDateTime(#2026-12-28 10:05#, vbLongDate)", Variant("Monday, December 28, 2026")},
         {"FormatDateTime(#2026-12-28 10:05#, vbShortDate)", Variant("12/28/2026")},
         {"FormatDateTime(#2026-12-28 10:05#, vbLongTime)", Variant("10:05:00 AM")},
         {"FormatDateTime(#2026-12-28 22:05#, vbShortTime)", Variant("22:05")},
         {"DatePart(\"y\", #12/31/2024#) & DatePart(\"q\", #8/1/2026#)", Variant("3663")},
         {"DatePart(\"ww\", #1/1/2027#) & \" \" & DatePart(\"ww\", #12/28/2026#, vbMonday, "
          "vbFirstFourDays) & \" \" & DatePart(\"ww\", #1/1/2027#, vbMonday, vbFirstFourDays)",
          Variant("1 53 53")}},
        Value);
    // Text that is no date is a type mismatch, whereas an unknown interval letter is an invalid
    // call, as the next check expects.
    EXPECT_EQ(ErrorOf([] { Value("CDate(\"hello\")"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { Value("DateAdd(\"x\", 1, Now)"); }), com::err::InvalidProcedureCall);
}

TEST_F(ScriptDates, ArithmeticAcrossMonthEndsAndLeapYears) {
    // DateAdd by months, quarters or years keeps the day where it can and otherwise falls back to
    // the last day of the month: January 31 plus a month is February 29 in 2024 but February 28 in
    // 2023. DateSerial rolls over instead: month 13 is the next January, day 0 the last day of the
    // month before, and day -30 of January 2026 is December 1, 2025.
    Check({{"DateSerial(2024, 2, 28) + 1", Variant("2/29/2024")},
           {"DateSerial(2023, 2, 28) + 1", Variant("3/1/2023")},
           {"#12/31/2026# + 1", Variant("1/1/2027")},
           {"#3/1/2024# - 1", Variant("2/29/2024")},
           {"DateAdd(\"m\", 1, #1/31/2024#)", Variant("2/29/2024")},
           {"DateAdd(\"m\", 1, #1/31/2023#)", Variant("2/28/2023")},
           {"DateAdd(\"m\", -1, #3/31/2026#)", Variant("2/28/2026")},
           {"DateAdd(\"yyyy\", 1, #2/29/2024#)", Variant("2/28/2025")},
           {"DateAdd(\"q\", 1, #11/30/2026#)", Variant("2/28/2027")},
           {"DateAdd(\"d\", 1, #12/31/2026#)", Variant("1/1/2027")},
           {"DateAdd(\"ww\", 1, #12/28/2026#)", Variant("1/4/2027")},
           {"DateAdd(\"h\", 15, #12/28/2026 10:00#)", Variant("12/29/2026 1:00:00 AM")},
           {"DateAdd(\"n\", -61, #1/1/2027#)", Variant("12/31/2026 10:59:00 PM")},
           {"DateAdd(\"s\", 90, #12/31/2026 11:59:00 PM#)", Variant("1/1/2027 12:00:30 AM")},
           {"DateSerial(2026, 13, 1)", Variant("1/1/2027")},
           {"DateSerial(2024, 3, 0)", Variant("2/29/2024")},
           {"DateSerial(2026, 1, -30)", Variant("12/1/2025")}},
          Text);
    // The difference of two dates is a Double in days, here one day and ten hours, so times 24 it
    // is 34. Round takes away the binary error of the fraction 10/24. Adding a number to a date
    // keeps the Date type.
    Check({{"Round((#2026-12-28 10:00# - #2026-12-27#) * 24)", Variant(34.0)},
           {"TypeName(#12/28/2026# - #12/27/2026#) & TypeName(#12/28/2026# + 1)",
            Variant("DoubleDate")}},
          Value);
}

TEST_F(ScriptDates, DateDiffInEveryInterval) {
    // The end lies earlier in the day than the start, so counting boundaries and counting elapsed
    // time give different answers.
    const std::string from = "#12/28/2026 10:00#", to = "#3/1/2028 08:30:15#";
    // DateDiff counts the boundaries crossed, not whole units elapsed. Between these dates lie 429
    // midnights although the last day is not complete. Hours come to 429 * 24 - 2 = 10294, from
    // hour 10 to hour 8. The interval "w" counts full spans of seven days, 429 / 7 = 61, while
    // "ww" counts week starts: Saturday to Sunday is already 1, and with vbMonday so is Sunday to
    // Monday.
    Check({{"DateDiff(\"yyyy\", " + from + ", " + to + ")", Variant(int32_t{2})},
           {"DateDiff(\"q\", " + from + ", " + to + ")", Variant(int32_t{5})},
           {"DateDiff(\"m\", " + from + ", " + to + ")", Variant(int32_t{15})},
           {"DateDiff(\"y\", " + from + ", " + to + ")", Variant(int32_t{429})},
           {"DateDiff(\"d\", " + from + ", " + to + ")", Variant(int32_t{429})},
           {"DateDiff(\"w\", " + from + ", " + to + ")", Variant(int32_t{61})},
           {"DateDiff(\"ww\", " + from + ", " + to + ")", Variant(int32_t{61})},
           {"DateDiff(\"h\", " + from + ", " + to + ")", Variant(int32_t{10294})},
           {"DateDiff(\"n\", " + from + ", " + to + ")", Variant(int32_t{617670})},
           {"DateDiff(\"s\", " + from + ", " + to + ")", Variant(int32_t{37060215})},
           {"DateDiff(\"d\", " + to + ", " + from + ")", Variant(int32_t{-429})},
           {"DateDiff(\"yyyy\", #12/31/2026#, #1/1/2027#)", Variant(int32_t{1})},
           {"DateDiff(\"m\", #1/31/2026#, #2/1/2026#)", Variant(int32_t{1})},
           {"DateDiff(\"h\", #10:59#, #11:00#)", Variant(int32_t{1})},
           {"DateDiff(\"d\", #2/28/2024 11:00 PM#, #3/1/2024 1:00 AM#)", Variant(int32_t{2})},
           {"DateDiff(\"ww\", #12/26/2026#, #12/27/2026#)", Variant(int32_t{1})},
           {"DateDiff(\"ww\", #12/27/2026#, #12/28/2026#, vbMonday)", Variant(int32_t{1})},
           {"DateDiff(\"w\", #12/27/2026#, #1/2/2027#)", Variant(int32_t{0})}},
          Value);
}

// ---- code from text ----

TEST(ScriptExecute, ExecuteEvalAndGetRef) {
    // Execute works in the scope of its caller: it changes the local n, and inside a method it
    // reaches the field V of the object. ExecuteGlobal declares at script level instead. Eval
    // reads "x = 4" as a comparison, not an assignment, hence True. Text that does not parse and
    // recursion through Execute both surface as run-time errors, so On Error Resume Next can catch
    // them and Main can read the number.
    Check({{"Function Main()\nExecute \"Function Sq(x) : Sq = x * x : End Function\"\n"
            "Main = Sq(4)\nEnd Function",
            Variant(int16_t{16})},
           {"Function Main()\nDim n: n = 2\nExecute \"n = n * 5\"\nMain = n\nEnd Function",
            Variant(int16_t{10})},
           {"Function Main()\nExecuteGlobal \"Dim g: g = 3\"\nMain = g\nEnd Function",
            Variant(int16_t{3})},
           {"Function Main()\nx = 4\nMain = Eval(\"x * 2\") & Eval(\"x = 4\") & Eval(\"1 + 2 * 3\")"
            "\nEnd Function",
            Variant("8True7")},
           {"Function Twice(v)\nTwice = v * 2\nEnd Function\nFunction Main()\n"
            "Set f = GetRef(\"Twice\")\nMain = f(21)\nEnd Function",
            Variant(int16_t{42})},
           {"Class Box\nPublic V\nPublic Sub Fill(n)\nExecute \"V = n + 1\"\nEnd Sub\nEnd Class\n"
            "Function Main()\nSet b = New Box\nb.Fill 4\nMain = b.V\nEnd Function",
            Variant(int16_t{5})},
           {"Function Main()\nOn Error Resume Next\nExecute \"x = \"\nMain = Err.Number\nEnd "
            "Function",
            Variant(int32_t{1023})},
           {"Sub R()\nExecute \"R\"\nEnd Sub\nFunction Main()\nOn Error Resume Next\nR\n"
            "Main = Err.Number\nEnd Function",
            Variant(int32_t{28})}},
          Program);
    // Executed code runs under the same time-out.
    auto clock = std::make_shared<win::testing::FakeClock>();
    // This holds the clock from before both replacements in this test, and it is the one put back
    // at the end.
    auto old = win::SetClock(clock);
    class Ticking : public win::testing::FakeClock {
    public:
        // Time advances only by being read, so the endless loop below meets its limit at once.
        uint32_t TickCount() override {
            Advance(1);
            return FakeClock::TickCount();
        }
    };
    win::SetClock(std::make_shared<Ticking>());
    ScriptControl sc;
    sc.SetTimeout(50);
    // The loop is inside text handed to Execute, so the limit has to hold for the nested run as
    // well as for the outer statement.
    EXPECT_EQ(ErrorOf([&] { sc.ExecuteStatement("Execute \"Do : Loop\""); }),
              script::err::TimedOut);
    // After the time-out the same control must still accept a statement and run it without an
    // error.
    EXPECT_EQ(ErrorOf([&] { sc.ExecuteStatement("x = Eval(\"1 + 1\")"); }), 0);
    win::SetClock(old);
}

// ---- text and number formats ----

TEST(ScriptText, ReverseFilterEscapeAndFormats) {
    // Characters are counted, not bytes: reversing the UTF-8 bytes would break the accented
    // letter. Filter is case-sensitive by default, and with False it keeps the entries that do not
    // match. Escape writes %E9 for a code below 256 and %u20AC for a larger one. RGB puts red in
    // the lowest byte: 255 + 128 * 256 = 33023. In FormatNumber the optional arguments switch off
    // the leading zero, turn on parentheses for negatives and switch off grouping.
    Check({{"StrReverse(\"abc\") & StrReverse(\"a\u00e9b\")", Variant("cba"
                                                                      "b\u00e9a")},
           {"Join(Filter(Array(\"apple\", \"Banana\", \"cherry\"), \"an\"), \",\")",
            Variant("Banana")},
           {"Join(Filter(Array(\"apple\", \"Banana\", \"cherry\"), \"A\", False, vbTextCompare))",
            Variant("cherry")},
           {"Escape(\"a b&\u00e9\") & \" \" & Escape(ChrW(8364))", Variant("a%20b%26%E9 %u20AC")},
           {"Unescape(\"a%20b%26%E9%u20AC\")", Variant("a b&\u00e9\u20ac")},
           {"RGB(255, 128, 0)", Variant(int32_t{33023})},
           {"AscW(ChrW(8364))", Variant(int16_t{8364})},
           {"FormatNumber(1234.567)", Variant("1,234.57")},
           {"FormatNumber(-0.5, 1, 0)", Variant("-.5")},
           {"FormatNumber(-1234.6, 0, , -1)", Variant("(1,235)")},
           {"FormatNumber(1234567, 0, , , 0)", Variant("1234567")},
           {"FormatCurrency(-1234.5)", Variant("($1,234.50)")},
           {"FormatPercent(0.256)", Variant("25.60%")},
           {"CByte(200.4)", Variant(com::Byte{200})},
           {"ScriptEngine & GetLocale", Variant("VBScript1033")}},
          Value);
    // Stop must not halt a run that has no debugger, and Let is an optional word in front of an
    // ordinary assignment.
    EXPECT_EQ(Body("Stop\nLet x = 3\nMain = x"), Variant(int16_t{3}));
    // A Byte ends at 255, so 300 overflows, while 200.4 in the table above is rounded and fits.
    EXPECT_EQ(ErrorOf([] { Value("CByte(300)"); }), com::err::Overflow);
}

// ---- regular expressions ----

TEST(ScriptRegExp, MatchesSubMatchesReplaceAndTest) {
    const std::string make = "Set re = New RegExp\n";
    // FirstIndex is zero-based: the first match starts at 2 and is 15 long, and after " and " the
    // second starts at 22. "x*" on "axb" matches four times: empty before a, the x, empty before b
    // and empty at the end. Without Multiline, $ does not match before a final line feed. A group
    // that took no part is Empty but still counted. The accented letter counts as one character,
    // so the index is 1 and the length 2.
    Check(
        {{make +
              "re.Pattern = \"(\\w+)@(\\w+)\\.com\"\nre.Global = True\n"
              "Set ms = re.Execute(\"a bob@example.com and ann@test.com\")\ns = ms.Count & \":\"\n"
              "For Each m In ms\ns = s & m.FirstIndex & \",\" & m.Length & \",\" & "
              "m.SubMatches(0) & \",\" & m.SubMatches.Item(1) & \";\"\nNext\n"
              "Main = s & ms(1).Value & ms.Item(0)",
          Variant("2:2,15,bob,example;22,12,ann,test;ann@test.combob@example.com")},
         {make +
              "re.Pattern = \"(\\w+) (\\w+)\"\nMain = re.Replace(\"hello world\", \"$2 $1 $$ $&\")",
          Variant("world hello $ hello world")},
         {make + "re.Pattern = \"o\"\na = re.Replace(\"foo\", \"0\")\nre.Global = True\n"
                 "Main = a & re.Replace(\"foo\", \"0\")",
          Variant("f0of00")},
         {make + "re.Pattern = \"^abc$\"\na = re.Test(\"ABC\")\nre.IgnoreCase = True\n"
                 "Main = a & re.Test(\"ABC\")",
          Variant("FalseTrue")},
         {make + "re.Pattern = \"^b\"\na = re.Test(\"a\" & vbLf & \"b\")\nre.Multiline = True\n"
                 "Main = a & re.Test(\"a\" & vbLf & \"b\")",
          Variant("FalseTrue")},
         {make + "re.Pattern = \"x*\"\nre.Global = True\nMain = re.Execute(\"axb\").Count & "
                 "re.Replace(\"ab\", \"-\")",
          Variant("4-a-b-")},
         {make + "re.Pattern = \"b$\"\nMain = re.Test(\"ab\" & vbLf) & TypeName(re) & "
                 "TypeName(re.Execute(\"b\")) & TypeName(re.Execute(\"b\")(0))",
          Variant("FalseIRegExp2IMatchCollection2IMatch2")},
         {make + "re.Pattern = \"(a)|(b)\"\nSet m = re.Execute(\"b\")(0)\n"
                 "Main = IsEmpty(m.SubMatches(0)) & m.SubMatches(1) & m.SubMatches.Count",
          Variant("Trueb2")},
         {make + "re.Pattern = \"é(.)\"\nSet m = re.Execute(\"aéb\")(0)\n"
                 "Main = m.FirstIndex & m.Length & m.SubMatches(0)",
          Variant("12b")}},
        Body);
    // An unclosed group stops the program with 5017, at the latest when Test needs the pattern.
    EXPECT_EQ(ErrorOf([] { Body("Set re = New RegExp\nre.Pattern = \"(\"\nx = re.Test(\"a\")"); }),
              5017);
}

TEST(ScriptRegExp, CatastrophicBacktrackingFailsCleanly) {
    ScriptControl sc;
    // The final b makes a match impossible, and the nested repeats can divide 5000 letters in an
    // exponential number of ways, so an engine that tries them all would not finish. On Error
    // Resume Next lets Main go on and return the error number.
    sc.AddCode(
        "Function Main()\nOn Error Resume Next\nSet re = New RegExp\nre.Pattern = \"(a+)+$\"\n"
        "x = re.Test(String(5000, \"a\") & \"b\")\nMain = Err.Number\nEnd Function");
    Args none;
    Variant n = sc.Run("Main", none);
    // Either the engine saw through the pattern or its limit stopped it.
    EXPECT_TRUE(n == Variant(int32_t{0}) || n == Variant(int32_t{5})) << com::CStr(n);
}

// ---- MsgBox and InputBox ----

class RecordingPrompter : public script::Prompter {
public:
    int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) override {
        // Prompts are strung together in call order, so one comparison checks their sequence,
        // their arguments and that there were no extra ones.
        shown += prompt + "|" + std::to_string(buttons) + "|" + title + ";";
        return answer;
    }
    bool InputBox(const std::string& prompt, const std::string& title, std::string& text) override {
        // The last field is text as it comes in, which is the default the script offered; it is
        // recorded before the answer overwrites it.
        shown += prompt + "|" + title + "|" + text + ";";
        // Returning false means the user cancelled, and text is left as it was.
        if (cancel) return false;
        text = typed;
        return true;
    }
    std::string shown;
    // No differs from the Yes that a Yes/No box gives without a host, so the test can tell that
    // this answer was used.
    int32_t answer = win::vbNo;
    std::string typed = "typed";
    bool cancel = false;
};

TEST(ScriptPrompts, WithoutAHostTheDefaultsComeAtOnce) {
    // Without a prompter the answer is that of the default button: Yes (6) for vbYesNo, No (7)
    // when the second of Yes, No and Cancel is the default, Ignore (5) for the third of Abort,
    // Retry and Ignore. The icon flags do not change it. InputBox returns its default text, or an
    // empty string if there is none.
    Check(
        {{"MsgBox(\"hi\")", Variant(int16_t{1})},
         {"MsgBox(\"q\", vbYesNo + vbQuestion, \"T\")", Variant(int16_t{6})},
         {"MsgBox(\"q\", vbYesNoCancel + vbDefaultButton2)", Variant(int16_t{7})},
         {"MsgBox(\"q\", vbAbortRetryIgnore + vbDefaultButton3 + vbCritical)", Variant(int16_t{5})},
         {"MsgBox(\"q\", vbRetryCancel + vbDefaultButton2) = vbCancel", Variant(true)},
         {"MsgBox(\"q\", , \"T\")", Variant(int16_t{1})},
         {"InputBox(\"?\", \"t\", \"dflt\")", Variant("dflt")},
         {"InputBox(\"?\")", Variant("")}},
        Value);
}

TEST(ScriptPrompts, TheHostAnswers) {
    auto prompter = std::make_shared<RecordingPrompter>();
    ScriptControl sc;
    // The test keeps its own pointer to the prompter, so it can read what was shown and change the
    // answers between runs.
    sc.SetPrompter(prompter);
    sc.AddCode(
        "Function Main()\nMsgBox \"Done\", vbInformation\na = MsgBox(\"Go?\", vbYesNo, \"Run\")\n"
        "b = InputBox(\"Name\", \"Ask\", \"x\")\nMain = a & b\nEnd Function");
    Args none;
    EXPECT_EQ(sc.Run("Main", none), Variant("7typed"));
    // A title left out arrives as an empty string, and so does the buttons value as the bare flag:
    // 64 for vbInformation and 4 for vbYesNo. MsgBox used as a statement is shown as well; its
    // answer is simply dropped.
    EXPECT_EQ(prompter->shown, "Done|64|;Go?|4|Run;Name|Ask|x;");
    prompter->cancel = true;
    sc.Reset();  // the prompter stays
    // A cancelled InputBox gives the script an empty string; the brackets make sure that an empty
    // result is visible.
    sc.AddCode("Function Main()\nMain = \"[\" & InputBox(\"Name\") & \"]\"\nEnd Function");
    EXPECT_EQ(sc.Run("Main", none), Variant("[]"));
}

}  // namespace

namespace {

// ---- programs as users write them ----

// What a program gives: its Main's value, or the error it stops with.
struct Outcome {
    std::string code;
    Variant value;
    // Zero means the program must finish and value is compared. Any other number means it must
    // stop with that error, and value is not looked at.
    int32_t error = 0;
};

void CheckOutcomes(const std::vector<Outcome>& cases) {
    for (const Outcome& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.error) {
            EXPECT_EQ(ErrorOfProgram(c.code), c.error);
            continue;
        }
        Variant v;
        // Running inside ErrorOf turns a script error into a failed check with its number, and the
        // loop goes on to the next program.
        EXPECT_EQ(ErrorOf([&] { v = Program(c.code); }), 0);
        // CStr is meant for plain values, so for an object or an array the failure message stays
        // blank.
        EXPECT_EQ(v, c.value) << (v.IsObject() || v.IsArray() ? "" : com::CStr(v));
    }
}

std::string Main(const std::string& body) {
    // The line break at the end lets a case append more source, as the test with a class declared
    // after Main does.
    return "Function Main()\n" + body + "\nEnd Function\n";
}

TEST(ScriptAsWritten, ErrIsAnObjectWhoseDefaultIsItsNumber) {
    const std::string describe =
        "Function Describe(e)\nDescribe = TypeName(e) & \" \" & e.Number & \": \" & "
        "e.Description\nEnd Function\n";
    // Raises error 5 and goes on, so the cases below start with a filled Err.
    const std::string raise5 = "On Error Resume Next\nErr.Raise 5\n";
    // Where a value is wanted, Err stands for its number. In the fourth row of digits, CStr gives
    // 5, VarType 3 for Long, Err + 1 gives 6 and Not 5 gives -6, joined as "536-6". A plain x =
    // Err copies the number, so x is a Long, whereas Set e = Err keeps the object, and e Is Err
    // holds.
    CheckOutcomes({
        {Main("Main = TypeName(Err) & \" \" & IsObject(Err)"), Variant("ErrObject True")},
        {describe + Main("On Error Resume Next\nx = 1 / 0\nMain = Describe(Err)"),
         Variant("ErrObject 11: Division by zero")},
        {"Dim logged\nSub LogError(e)\nlogged = e.Number\nEnd Sub\n" +
             Main(raise5 + "LogError Err\nLogError (Err)\nMain = logged"),
         Variant(int32_t{5})},
        {Main(raise5 + "x = Err\nMain = TypeName(x) & x"), Variant("Long5")},
        {Main(raise5 + "If Err Then Main = \"set\""), Variant("set")},
        {Main(raise5 + "Main = CStr(Err) & VarType(Err) & (Err + 1) & (Not Err)"),
         Variant("536-6")},
        {Main(raise5 + "Select Case Err\nCase 5: Main = \"five\"\nEnd Select"), Variant("five")},
        {Main(raise5 + "With Err\nMain = .Number & .Source\nEnd With"),
         Variant("5Script runtime error")},
        {Main(raise5 + "Dim a(9)\na(Err) = \"x\"\nSet e = Err\nMain = a(5) & (e Is Err)"),
         Variant("xTrue")},
        // Held in a variable, the object still stands for its number where a value is wanted.
        {Main(raise5 + "Set e = Err\nIf e Then n = e\nMain = TypeName(n) & n & (e * 2)"),
         Variant("Long510")},
    });
}

TEST(ScriptAsWritten, LeavingAProcedureClearsErr) {
    // The three procedures leave through Exit Function, Exit Sub and Exit Property while Err is
    // still set. Parse and Size save the number in their result first, since it is gone once they
    // return.
    const std::string helpers =
        "Function Parse()\nOn Error Resume Next\nx = 1 / 0\nParse = Err.Number\nExit "
        "Function\nEnd Function\n"
        "Sub Tidy()\nOn Error Resume Next\nx = CLng(\"a\")\nIf Err Then Exit Sub\nEnd Sub\n"
        "Class Box\nProperty Get Size()\nOn Error Resume Next\nErr.Raise 9\nSize = "
        "Err.Number\nExit Property\nEnd Property\nEnd Class\n";
    // The call on the left must be finished before Err is read on the right: Parse returns 11 for
    // its division by zero, and Err is 0 by then, giving "11 0".
    CheckOutcomes({
        {helpers + Main("On Error Resume Next\nMain = Parse() & \" \" & Err.Number"),
         Variant("11 0")},
        {helpers + Main("On Error Resume Next\nTidy\nMain = Err.Number"), Variant(int32_t{0})},
        {helpers + Main("On Error Resume Next\nSet b = New Box\nMain = b.Size & \" \" & Err"),
         Variant("9 0")},
    });
}

TEST(ScriptAsWritten, ConstantsOfTheScript) {
    // One Const statement may declare several names. Assigning to a constant is an error when the
    // assignment runs, while Public inside a procedure is refused as syntax.
    CheckOutcomes({
        {"Public Const Size = 4, Twice = 8\nPrivate Const Name = \"box\"\n" +
             Main("Main = Name & Size & Twice"),
         Variant("box48")},
        {"Public Const Size = 4\n" + Main("Size = 5"), Variant(), 501},
        {Main("Public Const Size = 4"), Variant(), script::err::SyntaxError},
    });
}

TEST(ScriptAsWritten, ObjectsAreRefusedWhenTheCallRuns) {
    // Naming a forbidden object does no harm until the call is reached, so the branch not taken
    // lets the program finish. A refused call can be caught like other run-time errors, and the
    // failed Set leaves sh Empty.
    CheckOutcomes({
        {Main("If False Then Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
              "Main = \"loaded\""),
         Variant("loaded")},
        {Main("On Error Resume Next\nSet sh = CreateObject(\"WScript.Shell\")\n"
              "If Err.Number <> 0 Then Main = Err.Number & \" \" & Err.Description & \" \" & "
              "IsEmpty(sh)"),
         Variant("429 ActiveX component can't create object True")},
        {Main("Set doc = GetObject(\"/etc/passwd\")"), Variant(), com::err::CannotCreateObject},
    });
}

TEST(ScriptAsWritten, AWithMemberAfterABlankIsAnArgument) {
    const std::string classes =
        "Class Bag\nPublic Total\nSub Add(v)\nTotal = Total + v\nEnd Sub\nEnd Class\n"
        "Class Shape\nPublic Size\nFunction GetPointCount()\nGetPointCount = 4\nEnd "
        "Function\nEnd Class\n";
    // A blank before the dot makes .Size an argument of c.Add instead of a member of c, also
    // across a line continuation, while .5 remains a number. The total is 4 + 3 + 3 + 3 + 0.5 =
    // 13.5. In the second case .Add .Total takes both members from c, so 2 is added to itself.
    CheckOutcomes({
        {classes + Main("Set c = New Bag\nSet o = New Shape\no.Size = 3\nWith o\n"
                        "c.Add .GetPointCount()\nc.Add .Size\nc.Add _\n  .Size\n"
                        "c.Add(.Size)\nc.Add .5\nEnd With\nMain = c.Total"),
         Variant(13.5)},
        {classes + Main("Set c = New Bag\nSet o = New Shape\no.Size = 2\nWith c\n  .Add o.Size\n"
                        ".Add .Total\nEnd With\nMain = c.Total"),
         Variant(int16_t{4})},
    });
}

TEST(ScriptAsWritten, ClassesAndVariablesShareOneNamespace) {
    const std::string shape = "Class Shape\nPublic N\nEnd Class\n";
    // Names ignore case, so shape and Shape collide at script level, whichever comes first in the
    // source. A Dim inside a procedure makes a local that hides the class name for ordinary use,
    // yet New Shape still finds the class.
    CheckOutcomes({
        {shape + Main("Set shape = New Shape"), Variant(), 501},
        {Main("Set shape = New Shape") + shape, Variant(), 501},
        {shape + "Dim shape\n" + Main(""), Variant(), 1041},
        {shape + Main("Dim shape\nSet shape = New Shape\nshape.N = 2\nMain = shape.N"),
         Variant(int16_t{2})},
    });
    // A class added by an earlier piece of code holds its name as well.
    ScriptControl sc;
    sc.AddCode(shape);
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("Dim shape"); }), 1041);
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("Set shape = New Shape"); }), 501);
}

// Hostile uses of the new parts of the language fail with an error, never a
// crash or a hang.
TEST(ScriptLanguageSandbox, HostileProgramsFailCleanly) {
    std::string deepWith;
    // The blocks are opened inside one another and none is closed, so the parser has to give a
    // syntax error at this depth without using up its own stack.
    for (int i = 0; i < 300; ++i) deepWith += "With x\n";
    // The first two programs call themselves, one through Me.V and one through Eval, and must meet
    // the script's stack limit before the native stack runs out. The ReDim asks for 1001 * 1001 *
    // 1001 elements, about a billion. In the Box program each string is modest, but the array
    // keeps all 701 of them alive, so the memory limit must count the total and not just single
    // requests.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"Class Loop2\nPublic Property Get V()\nV = Me.V\nEnd Property\nEnd Class\n"
         "Function Main()\nSet p = New Loop2\nMain = p.V\nEnd Function",
         script::err::OutOfStackSpace},
        {"Function F()\nF = Eval(\"F()\")\nEnd Function\nFunction Main()\nMain = F()\nEnd Function",
         script::err::OutOfStackSpace},
        {"Function Main()\nExecuteGlobal \"Sub Main2() : ExecuteGlobal \"\"x = 1\"\" : End Sub\"\n"
         "Main2\nExecuteGlobal \"Sub Main2() : End Sub\"\nEnd Function",
         1041},
        {"Function Main()\nReDim a(1000, 1000, 1000)\nEnd Function", com::err::OutOfMemory},
        {"Function Main()\nMain = DateAdd(\"yyyy\", 100000, Now)\nEnd Function",
         com::err::InvalidProcedureCall},
        {"Function Main()\nMain = DateSerial(1000000000, 1, 1)\nEnd Function",
         com::err::InvalidProcedureCall},
        {"Function Main()\nMain = #12/31/9999# + 1\nEnd Function", com::err::Overflow},
        {"Function Main()\nSet r = New RegExp\nr.Pattern = String(100000, \"(\")\n"
         "Main = r.Test(\"a\")\nEnd Function",
         5017},
        {"Class Box\nPublic V\nEnd Class\nFunction Main()\nDim all(700)\nFor i = 0 To 700\n"
         "Set all(i) = New Box\nall(i).V = String(1000000, \"x\")\nNext\nEnd Function",
         com::err::OutOfMemory},
        {deepWith, script::err::SyntaxError},
    };
    for (const auto& [code, number] : cases) {
        // Cut short because a program such as the nested With blocks runs to 2100 characters and
        // would flood the failure message.
        SCOPED_TRACE(code.substr(0, 120));
        EXPECT_EQ(ErrorOfProgram(code), number);
    }
    // Garbage for the date reader is no date, whatever its length.
    Check({{"IsDate(String(100000, \"1\")) & IsDate(\"1/2/3/4\") & IsDate(\"::\") & "
            "IsDate(\"25:00\") & IsDate(\"99999999999/1/1\")",
            Variant("FalseFalseFalseFalseFalse")}},
          Value);
}

}  // namespace
