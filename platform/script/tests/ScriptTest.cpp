#include "script/ScriptControl.h"

#include <gtest/gtest.h>

#include <chrono>

#include <win/testing/FakeClock.h>
#include "com/ClassRegistry.h"
#include "com/Dispatch.h"
#include "com/testing/ErrorOf.h"
#include "com/testing/PrintVariant.h"
#include "com/testing/TimeScale.h"
#include "win/Clock.h"

namespace {

using com::Variant;
using com::testing::ErrorOf;
using script::ScriptControl;
using Args = std::vector<Variant>;

Variant I(int16_t v) {
    return Variant(v);
}
Variant L(int32_t v) {
    return Variant(v);
}

// Runs a body inside Function Main and answers what it assigned to Main.
Variant RunMain(const std::string& body) {
    ScriptControl sc;
    sc.AddCode("Function Main()\n" + body + "\nEnd Function\n");
    Args none;
    return sc.Run("Main", none);
}

Variant Value(const std::string& expression) {
    return RunMain("Main = " + expression);
}

struct Case {
    const char* code;
    Variant expected;
};

void Check(const std::vector<Case>& cases, Variant (*run)(const std::string&)) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            EXPECT_EQ(run(c.code), c.expected);
        } catch (const com::Error& e) {
            ADD_FAILURE() << "raised " << e.what();
        }
    }
}

// ---- expressions ----

TEST(ScriptExpressions, ArithmeticPromotesAsVBScriptDoes) {
    Check({{"1 + 2", I(3)},
           {"32767 + 1", L(32768)},
           {"2147483647 + 1", Variant(2147483648.0)},
           {"-32768 - 1", L(-32769)},
           {"10 / 4", Variant(2.5)},
           {"2 ^ 10", Variant(1024.0)},
           {"-2 ^ 2", Variant(-4.0)},
           {"2 ^ -1", Variant(0.5)},
           {"1 + 2 * 3", I(7)},
           {"(1 + 2) * 3", I(9)},
           {"2 * 3 Mod 4", I(2)},
           {"10 \\ 3 * 2", I(1)},
           {"Empty + 1", I(1)},
           {"True + True", I(-2)},
           {"\"3\" + 4", Variant(7.0)},
           {"\"3\" + \"4\"", Variant("34")},
           {"Null + 1", Variant::Null()},
           {"&HFF", I(255)},
           {"&HFFFF", I(-1)},
           {"&H10000", L(65536)},
           {"1.5E3", Variant(1500.0)},
           {".5 + 1", Variant(1.5)},
           {"CSng(1.5) * 2", Variant(3.0f)}},
          Value);
}

TEST(ScriptExpressions, IntegerDivisionAndModTruncateTowardZero) {
    Check({{"7 \\ 2", I(3)},
           {"-7 \\ 2", I(-3)},
           {"7 \\ -2", I(-3)},
           {"-7 Mod 3", I(-1)},
           {"7 Mod -3", I(1)},
           {"-7 Mod -3", I(-1)},
           {"7.5 \\ 2", L(4)},  // operands round half to even first: 8 \ 2
           {"6.5 Mod 4", L(2)},
           {"100000 \\ 3", L(33333)}},
          Value);
    EXPECT_EQ(ErrorOf([] { Value("1 \\ 0"); }), com::err::DivisionByZero);
    EXPECT_EQ(ErrorOf([] { Value("1 Mod 0"); }), com::err::DivisionByZero);
    EXPECT_EQ(ErrorOf([] { Value("1 / 0"); }), com::err::DivisionByZero);
    EXPECT_EQ(ErrorOf([] { Value("0 / 0"); }), com::err::Overflow);
    EXPECT_EQ(ErrorOf([] { Value("1E308 * 10"); }), com::err::Overflow);
}

TEST(ScriptExpressions, ConcatenationTreatsNullAsEmptyText) {
    Check({{"\"a\" & Null", Variant("a")},
           {"Null & \"b\"", Variant("b")},
           {"Null & Null", Variant::Null()},
           {"1 & 2", Variant("12")},
           {"\"a\" & 1 + 2", Variant("a3")},
           {"\"x\" & Empty", Variant("x")},
           {"1.5 & \"\"", Variant("1.5")},
           {"True & \"\"", Variant("True")}},
          Value);
}

TEST(ScriptExpressions, ComparisonsOfTextAndNumbers) {
    Check({{"5 = \"5\"", Variant(true)},
           {"\"10\" > 9", Variant(true)},  // numerically, not as text
           {"\"abc\" < \"abd\"", Variant(true)},
           {"\"B\" < \"a\"", Variant(true)},  // binary comparison
           {"Empty = 0", Variant(true)},
           {"Empty = \"\"", Variant(true)},
           {"1 = Null", Variant::Null()},
           {"1 < 2 And 2 < 3", Variant(true)},
           {"Not 1 = 2", Variant(true)}},
          Value);
    // Two variables: a number is less than any text.
    Check({{"a = 5: b = \"5\": Main = (a = b)", Variant(false)},
           {"a = 5: b = \"5\": Main = (a < b)", Variant(true)},
           {"a = 5: Main = (a = \"5\")", Variant(true)},
           {"b = \"5\": Main = (b = 5)", Variant(true)},
           {"b = \"10\": Main = (b > 9)", Variant(true)},
           {"a = \"10\": b = \"9\": Main = (a > b)", Variant(false)}},
          RunMain);
}

TEST(ScriptExpressions, LogicalOperatorsWithNull) {
    Check({{"Not True", Variant(false)},
           {"Not 0", I(-1)},
           {"Not Null", Variant::Null()},
           {"True And Null", Variant::Null()},
           {"False And Null", Variant(false)},
           {"Null Or True", Variant(true)},
           {"Null Or False", Variant::Null()},
           {"5 And 3", I(1)},
           {"5 Or 3", I(7)},
           {"5 Xor 3", I(6)},
           {"True Eqv False", Variant(false)},
           {"False Imp False", Variant(true)},
           {"True Imp False", Variant(false)},
           {"70000 And 1", L(0)}},
          Value);
}

// ---- built-ins ----

TEST(ScriptBuiltins, MathAndConversions) {
    Check({{"Abs(-3)", I(3)},
           {"Abs(-2.5)", Variant(2.5)},
           {"Fix(-2.5)", Variant(-2.0)},
           {"Int(-2.5)", Variant(-3.0)},
           {"Round(2.5)", Variant(2.0)},
           {"Round(3.5)", Variant(4.0)},
           {"Round(1.2345, 2)", Variant(1.23)},
           {"Sgn(-4)", I(-1)},
           {"Sqr(16)", Variant(4.0)},
           {"CInt(2.5)", I(2)},
           {"CInt(3.5)", I(4)},
           {"CLng(\"12\")", L(12)},
           {"CStr(1.5)", Variant("1.5")},
           {"CBool(\"true\")", Variant(true)},
           {"CDbl(\"1e2\")", Variant(100.0)},
           {"Hex(255)", Variant("FF")},
           {"Hex(-1)", Variant("FFFF")},
           {"Hex(-70000)", Variant("FFFEEE90")},
           {"Oct(8)", Variant("10")},
           {"Exp(0)", Variant(1.0)},
           {"Log(1)", Variant(0.0)},
           {"Atn(0) + Sin(0) + Tan(0)", Variant(0.0)},
           {"Cos(0)", Variant(1.0)}},
          Value);
    EXPECT_EQ(ErrorOf([] { Value("CInt(40000)"); }), com::err::Overflow);
    EXPECT_EQ(ErrorOf([] { Value("CLng(\"abc\")"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { Value("CLng(Null)"); }), com::err::InvalidUseOfNull);
    EXPECT_EQ(ErrorOf([] { Value("Sqr(-1)"); }), com::err::InvalidProcedureCall);
    EXPECT_EQ(ErrorOf([] { Value("Len()"); }), com::err::WrongNumberOfArguments);
}

TEST(ScriptBuiltins, Text) {
    Check({{"Asc(\"A\")", I(65)},
           {"Chr(66)", Variant("B")},
           {"Asc(Chr(233))", I(233)},
           {"InStr(\"hello\", \"l\")", L(3)},
           {"InStr(4, \"hello\", \"l\")", L(4)},
           {"InStr(1, \"HELLO\", \"l\", 1)", L(3)},
           {"InStr(\"hello\", \"z\")", L(0)},
           {"InStrRev(\"hello\", \"l\")", L(4)},
           {"Join(Array(1, 2, 3), \"-\")", Variant("1-2-3")},
           {"LCase(\"AbC\") & UCase(\"aBc\")", Variant("abcABC")},
           {"Left(\"hello\", 2) & Right(\"hello\", 2)", Variant("helo")},
           {"Mid(\"hello\", 2, 3)", Variant("ell")},
           {"Mid(\"hello\", 4)", Variant("lo")},
           {"Len(\"hello\")", L(5)},
           {"Len(123)", L(3)},
           {"\"[\" & LTrim(\"  a \") & RTrim(\" b  \") & Trim(\"  c  \") & \"]\"",
            Variant("[a  bc]")},
           {"Replace(\"a.b.c\", \".\", \"--\")", Variant("a--b--c")},
           {"Replace(\"aXbxc\", \"x\", \"\", 1, -1, 1)", Variant("abc")},
           {"Replace(\"abcabc\", \"b\", \"B\", 3)", Variant("caBc")},
           {"\"[\" & Space(3) & \"]\"", Variant("[   ]")},
           {"UBound(Split(\"a,b,c\", \",\"))", L(2)},
           {"Split(\"a,b,c\", \",\")(1)", Variant("b")},
           {"UBound(Split(\"\"))", L(-1)},
           {"StrComp(\"a\", \"B\")", I(1)},
           {"StrComp(\"a\", \"A\", 1)", I(0)},
           {"String(3, \"xy\")", Variant("xxx")},
           {"String(2, 65)", Variant("AA")},
           {"vbCrLf", Variant("\r\n")},
           // Positions and lengths count characters of UTF-8 text.
           {"Len(\"\xC3\xA9t\xC3\xA9\")", L(3)},
           {"Left(\"\xC3\xA9t\xC3\xA9\", 1) & Mid(\"\xC3\xA9t\xC3\xA9\", 2, 1) & "
            "Right(\"\xC3\xA9t\xC3\xA9\", 1)",
            Variant("\xC3\xA9t\xC3\xA9")},
           {"InStr(\"\xC3\xA9t\xC3\xA9\", \"t\") & InStrRev(\"\xC3\xA9t\xC3\xA9\", "
            "\"\xC3\xA9\")",
            Variant("23")}},
          Value);
    EXPECT_EQ(ErrorOf([] { Value("Mid(\"a\", 0)"); }), com::err::InvalidProcedureCall);
    EXPECT_EQ(ErrorOf([] { Value("Asc(\"\")"); }), com::err::InvalidProcedureCall);
}

TEST(ScriptBuiltins, TextCaseFoldsUnicode) {
    // école, ÄRGER, Ärger ärger; K is the Kelvin sign, which folds to a
    // one-byte k: a text compare cuts the text as written.
    Check({{"UCase(\"\xC3\xA9"
            "cole\")",
            Variant("\xC3\x89"
                    "COLE")},
           {"LCase(\"\xC3\x84RGER\")", Variant("\xC3\xA4rger")},
           {"InStr(1, \"\xC3\x84rger\", \"\xC3\xA4\", vbTextCompare)", L(1)},
           {"InStr(1, \"\xC3\x84rger\", \"\xC3\xA4\", vbBinaryCompare)", L(0)},
           {"InStrRev(\"x\xC3\x84\xC3\x84\", \"\xC3\xA4\", -1, 1)", L(3)},
           {"StrComp(\"\xC3\x89"
            "COLE\", \"\xC3\xA9"
            "cole\", 1)",
            I(0)},
           {"Replace(\"\xC3\x84rger \xC3\xA4rger\", \"\xC3\xA4\", \"a\", 1, -1, 1)",
            Variant("arger arger")},
           {"Replace(\"\xE2\x84\xAAx\xE2\x84\xAAy\", \"kx\", \"-\", 1, -1, 1)",
            Variant("-\xE2\x84\xAAy")},
           {"Join(Split(\"a\xE2\x84\xAA"
            "b\xC3\xA4kc\", \"K\", -1, 1), \"|\")",
            Variant("a|b\xC3\xA4|c")}},
          Value);
}

TEST(ScriptBuiltins, TypesAndArrays) {
    Check({{"TypeName(1)", Variant("Integer")},
           {"TypeName(100000)", Variant("Long")},
           {"TypeName(1.5)", Variant("Double")},
           {"TypeName(\"\")", Variant("String")},
           {"TypeName(Empty)", Variant("Empty")},
           {"TypeName(Null)", Variant("Null")},
           {"TypeName(Nothing)", Variant("Nothing")},
           {"TypeName(Array())", Variant("Variant()")},
           {"TypeName(True)", Variant("Boolean")},
           {"VarType(\"a\")", I(8)},
           {"VarType(Array(1))", I(8204)},
           {"IsArray(Array(1)) And IsEmpty(Empty) And IsNull(Null)", Variant(true)},
           {"IsNumeric(\"1.5\") And Not IsNumeric(\"x\")", Variant(true)},
           {"IsObject(Nothing)", Variant(true)},
           {"UBound(Array())", L(-1)},
           {"LBound(Array(1, 2))", L(0)},
           {"Array(1, \"b\")(1)", Variant("b")}},
          Value);
    EXPECT_EQ(ErrorOf([] { Value("UBound(1)"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { Value("UBound(Array(1), 2)"); }), com::err::SubscriptOutOfRange);
}

TEST(ScriptBuiltins, RndComesFromTheClock) {
    auto clock = std::make_shared<win::testing::FakeClock>();
    auto previous = win::SetClock(clock);
    clock->QueueRnd(0.25f);
    clock->QueueRnd(0.75f);
    EXPECT_EQ(RunMain("a = Rnd: b = Rnd(0): c = Rnd(1): Main = a & \" \" & b & \" \" & c"),
              Variant("0.25 0.25 0.75"));
    win::SetClock(previous);
}

// ---- statements ----

TEST(ScriptStatements, Conditions) {
    Check({{"x = 5\nIf x > 3 Then\nMain = \"big\"\nElseIf x > 1 Then\nMain = \"mid\"\nElse\nMain = "
            "\"small\"\nEnd If",
            Variant("big")},
           {"x = 2\nIf x > 3 Then\nMain = 1\nElseIf x > 1 Then\nMain = 2\nElse\nMain = 3\nEnd If",
            I(2)},
           {"x = 0\nIf x > 3 Then\nMain = 1\nElseIf x > 1 Then\nMain = 2\nElse\nMain = 3\nEnd If",
            I(3)},
           {"x = 2\nIf x = 1 Then\nMain = 1\nElseIf x = 2 Then Main = 2\nElse Main = 3\nEnd If",
            I(2)},
           {"If 1 > 2 Then Main = 1 Else Main = 2: Main = Main * 10", I(20)},
           {"If 2 > 1 Then Main = 1: Main = Main + 1 Else Main = 5", I(2)},
           {"If Null Then Main = 1 Else Main = 2", I(2)},
           {"If 1 Then If 0 Then Main = 1 Else Main = 2", I(2)}},
          RunMain);
}

TEST(ScriptStatements, SelectCase) {
    const char* select =
        "Select Case x\n"
        "Case 1, 2: Main = \"one or two\"\n"
        "Case 3 To 5\n Main = \"three to five\"\n"
        "Case \"a\": Main = \"text\"\n"
        "Case Is > 100: Main = \"big\"\n"
        "Case Else: Main = \"other\"\n"
        "End Select";
    for (auto [x, expected] :
         std::vector<std::pair<const char*, const char*>>{{"2", "one or two"},
                                                          {"4", "three to five"},
                                                          {"101", "big"},
                                                          {"\"a\"", "text"},
                                                          {"50", "other"},
                                                          {"5.5", "other"}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(RunMain(std::string("x = ") + x + "\n" + select), Variant(expected));
    }
}

TEST(ScriptStatements, Loops) {
    Check({{"For i = 1 To 10: s = s + i: Next: Main = s", I(55)},
           {"For i = 10 To 1 Step -3: s = s & i: Next: Main = s", Variant("10741")},
           {"For i = 0 To 1 Step 0.25: n = n + 1: Next: Main = n", I(5)},
           {"For i = 1 To 0: n = 1: Next: Main = IsEmpty(n)", Variant(true)},
           {"For i = 1 To 3: Next: Main = i", I(4)},
           {"For i = 1 To 10\nIf i = 4 Then Exit For\nNext\nMain = i", I(4)},
           {"For i = 1 To 3\nFor j = 1 To 3\nn = n + 1\nNext\nNext\nMain = n", I(9)},
           {"For Each v In Array(1, 2, 3): s = s + v: Next: Main = s", I(6)},
           {"Do While i < 5: i = i + 1: Loop: Main = i", I(5)},
           {"Do Until i >= 5: i = i + 1: Loop: Main = i", I(5)},
           {"Do: i = i + 1: Loop While i < 0: Main = i", I(1)},
           {"Do: i = i + 1: Loop Until i = 3: Main = i", I(3)},
           {"Do\ni = i + 1\nIf i = 7 Then Exit Do\nLoop\nMain = i", I(7)},
           {"While i < 4: i = i + 1: Wend: Main = i", I(4)},
           {"Do\nWhile True\nExit Do\nWend\nLoop\nMain = 1", I(1)},
           {"For i = 1 To 5: i = i + 1: Next: Main = i", I(7)}},
          RunMain);
}

TEST(ScriptStatements, ArraysOneAndTwoDimensions) {
    Check({{"Dim a(2)\na(0) = 1: a(2) = 3\nMain = UBound(a) & a(0) & IsEmpty(a(1)) & a(2)",
            Variant("21True3")},
           {"Dim a(2, 3)\na(2, 3) = \"x\"\nMain = UBound(a, 1) & UBound(a, 2) & a(2, 3)",
            Variant("23x")},
           {"ReDim a(1): a(0) = \"k\": a(1) = \"l\"\nReDim Preserve a(3)\nMain = a(0) & a(1) & "
            "UBound(a)",
            Variant("kl3")},
           {"ReDim a(1): a(0) = 1\nReDim a(2)\nMain = IsEmpty(a(0))", Variant(true)},
           {"ReDim a(1, 1): a(1, 1) = 9\nReDim Preserve a(1, 4)\nMain = a(1, 1) & UBound(a, 2)",
            Variant("94")},
           {"a = Array(1, 2): b = a: b(0) = 5: Main = a(0)", I(1)},  // arrays copy
           {"Dim a()\nReDim a(-1)\nMain = UBound(a)", L(-1)}},
          RunMain);
    EXPECT_EQ(ErrorOf([] { RunMain("Dim a(2): a(3) = 1"); }), com::err::SubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([] { RunMain("ReDim a(1, 1): ReDim Preserve a(2, 1)"); }),
              com::err::SubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([] { RunMain("x = 1: Main = x(0)"); }), com::err::TypeMismatch);
}

TEST(ScriptStatements, ProceduresPassByReferenceUnlessParenthesized) {
    ScriptControl sc;
    sc.AddCode(
        "Sub Twice(n)\n n = n * 2\nEnd Sub\n"
        "Sub TwiceByVal(ByVal n)\n n = n * 2\nEnd Sub\n"
        "Function Fact(n)\n If n <= 1 Then\n Fact = 1\n Else\n Fact = n * Fact(n - 1)\n End If\n"
        "End Function\n"
        "Function Early(n)\n Early = 1\n If n > 0 Then Exit Function\n Early = 2\nEnd Function\n"
        "Function Test(which)\n"
        " x = 3\n"
        " Select Case which\n"
        " Case 1: Twice x\n"
        " Case 2: Twice (x)\n"
        " Case 3: Call Twice(x)\n"
        " Case 4: TwiceByVal x\n"
        " Case 5: Twice (x) + 1\n"
        " Case 6: Dim a(1): a(1) = 3: Twice a(1): x = a(1)\n"
        " Case 7: y = Twice2(x)\n"
        " End Select\n"
        " Test = x\n"
        "End Function\n"
        "Function Twice2(n)\n n = n * 2: Twice2 = n\nEnd Function\n");
    for (auto [which, expected] :
         std::vector<std::pair<int, int>>{{1, 6}, {2, 3}, {3, 6}, {4, 3}, {5, 3}, {6, 6}, {7, 6}}) {
        SCOPED_TRACE(which);
        Args args{static_cast<int16_t>(which)};
        EXPECT_EQ(com::CLng(sc.Run("Test", args)), expected);
    }
    Args n{int16_t{5}};
    EXPECT_EQ(sc.Run("Fact", n), Variant(I(120)));
    Args one{int16_t{1}};
    EXPECT_EQ(sc.Run("Early", one), Variant(I(1)));
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("Sub Bad()\nTwice (1, 2)\nEnd Sub"); }), 1044);
}

TEST(ScriptStatements, SyntaxOddments) {
    Check({{"x = 1 + _\n  2 ' comment\nRem another\nMain = x", I(3)},
           {"Const K = 4, J = \"j\"\nMain = K & J", Variant("4j")},
           {"Main = 1: Main = Main + 1", I(2)},
           {"Dim time\ntime = 2\nMain = time", I(2)},
           {"mAiN = 5", I(5)}},
          RunMain);
    ScriptControl sc;
    sc.AddCode("Option Explicit\nDim counter\nSub Bump()\n counter = counter + 1\nEnd Sub\n");
    Args none;
    sc.Run("Bump", none);
    sc.Run("bump", none);
    sc.AddCode(
        "Option Explicit\nFunction Get()\nReDim scratch(1)\nscratch(1) = counter\nGet = "
        "scratch(1)\nEnd Function");
    EXPECT_EQ(sc.Run("Get", none), Variant(I(2)));  // globals persist between runs
}

TEST(ScriptStatements, OnErrorResumeNextSetsErrAndGoToZeroStops) {
    Check({{"On Error Resume Next\nx = 1 / 0\nMain = Err.Number & \" \" & x", Variant("11 ")},
           {"On Error Resume Next\nx = 1 / 0\nErr.Clear\nMain = Err.Number", L(0)},
           {"On Error Resume Next\nx = 1 / 0\nIf Err Then Main = Err", L(11)},
           {"On Error Resume Next\nx = CLng(\"a\")\nSet e = Err\nMain = e.Number & e.Source",
            Variant("13Script runtime error")},
           {"On Error Resume Next\nErr.Raise 1000, \"Mine\", \"custom\"\nMain = Err.Number & "
            "Err.Source & Err.Description",
            Variant("1000Minecustom")},
           // A failing condition enters the branch, as in VBScript.
           {"On Error Resume Next\nIf 1 / 0 = 1 Then\nMain = \"then\"\nElse\nMain = \"else\"\nEnd "
            "If\nMain = Main & Err.Number",
            Variant("then11")},
           {"On Error Resume Next\nDo\nn = n + 1\nLoop While 1 / 0\nMain = n", I(1)},
           {"On Error Resume Next\nSelect Case 1\nCase 1 / 0: Main = \"first\"\nCase 1: Main = "
            "\"second\"\nEnd Select",
            Variant("first")}},
          RunMain);
    EXPECT_EQ(ErrorOf([] { RunMain("On Error Resume Next\nOn Error GoTo 0\nx = 1 / 0"); }),
              com::err::DivisionByZero);
}

// ---- host objects ----

// A scriptable object with a member table.
class Point : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override {
        using A = std::vector<Variant>;
        static const com::MemberTableOf<Point> table =
            com::MemberTableOf<Point>("Point")
                .Get("X", 0, [](Point& p, A&) { return Variant(p.x); })
                .Let("X", 0, [](Point& p, A& a) { p.x = com::CDbl(a[0]); })
                .Get("Name", 0, [](Point&, A&) { return Variant("point"); })
                .Method("GetXYZ", 3,
                        [](Point& p, A& a) {
                            a[0] = p.x;
                            a[1] = p.x * 2;
                            a[2] = "z";
                        })
                .Method("Twin", 0, [](Point& p, A&) { return Variant(com::Ref<Point>(&p)); })
                .Method("Fail", 0,
                        [](Point&, A&) { com::Raise(1234, "HostSource", "host failure"); });
        return &table;
    }
    double x = 1.5;
};

// One answering by name only, as older classes do.
class Legacy : public com::IDispatchable {
public:
    Variant Invoke(std::string_view name, com::InvokeKind, Args& args) override {
        if (com::SameName(name, "Name")) {
            com::CheckArgCount(args, 0, "Legacy");
            return "legacy";
        }
        com::RaiseUnknownMember(name, "Legacy");
    }
};

TEST(ScriptHost, HostMethodWritesThreeByRefArguments) {
    ScriptControl sc;
    sc.AddObject("pt", com::New<Point>());
    sc.AddCode(
        "Function Plain()\n pt.GetXYZ a, b, c\n Plain = a & \",\" & b & \",\" & c\nEnd Function\n"
        "Function Elements()\n Dim v(2)\n pt.GetXYZ v(0), v(1), v(2)\n Elements = Join(v, "
        "\",\")\nEnd Function\n"
        "Function ByValue()\n a = 7\n pt.GetXYZ (a), b, c\n ByValue = a & \",\" & b\nEnd "
        "Function\n");
    Args none;
    EXPECT_EQ(sc.Run("Plain", none), Variant("1.5,3,z"));
    EXPECT_EQ(sc.Run("Elements", none), Variant("1.5,3,z"));
    EXPECT_EQ(sc.Run("ByValue", none), Variant("7,3"));
}

TEST(ScriptHost, RunArgumentsAreReadBackByTheHost) {
    ScriptControl sc;
    sc.AddCode(
        "Sub AnimateGroup(Time, Group)\n Time = Time * 2\n Group.X = Time + 1\n Set Group = "
        "Nothing\nEnd Sub\n");
    auto point = com::New<Point>();
    Variant time(1.5f), group(point);
    sc.Run("AnimateGroup", time, group);
    EXPECT_EQ(time, Variant(3.0f));
    EXPECT_EQ(point->x, 4.0);
    EXPECT_EQ(group, Variant(nullptr));
}

TEST(ScriptHost, MembersByCallSiteAcrossClassesAndIdentity) {
    ScriptControl sc;
    auto a = com::New<Point>();
    sc.AddObject("a", a);
    sc.AddObject("b", com::New<Point>());
    sc.AddObject("old", com::New<Legacy>());
    sc.AddCode(
        "Function NameOf(o)\n NameOf = o.name\nEnd Function\n"
        "Function Same()\n Same = (a Is a.Twin) & (a Is b) & (Nothing Is Nothing)\nEnd Function\n"
        "Function Kinds()\n Kinds = TypeName(a) & TypeName(old)\nEnd Function\n");
    for (auto [object, expected] :
         std::vector<std::pair<Variant, const char*>>{{Variant(a), "point"},
                                                      {Variant(com::New<Legacy>()), "legacy"},
                                                      {Variant(com::New<Point>()), "point"}}) {
        Args args{object};
        EXPECT_EQ(sc.Run("NameOf", args), Variant(expected));
    }
    Args none;
    EXPECT_EQ(sc.Run("Same", none), Variant("TrueFalseTrue"));
    EXPECT_EQ(sc.Run("Kinds", none), Variant("PointObject"));
}

TEST(ScriptHost, MemberErrorsAndTheirNumbers) {
    struct Expect {
        const char* statement;
        int32_t number;
    };
    for (const Expect& e : std::vector<Expect>{{"pt.Missing", com::err::ObjectDoesNotSupport},
                                               {"pt.GetXYZ 1", com::err::WrongNumberOfArguments},
                                               {"pt.Name = 1", com::err::WrongNumberOfArguments},
                                               {"x = pt", com::err::ObjectDoesNotSupport},
                                               {"Set x = 1", com::err::ObjectRequired},
                                               {"x = 1: x.Name = 2", com::err::ObjectRequired},
                                               {"Set x = Nothing: y = x.Name", 91},
                                               {"pt.Fail", 1234}}) {
        SCOPED_TRACE(e.statement);
        ScriptControl sc;
        sc.AddObject("pt", com::New<Point>());
        EXPECT_EQ(ErrorOf([&] { sc.ExecuteStatement(e.statement); }), e.number);
        EXPECT_EQ(sc.Error().Line(), 1);
    }
}

TEST(ScriptHost, HostErrorReachesErrUnderResumeNext) {
    ScriptControl sc;
    sc.AddObject("pt", com::New<Point>());
    sc.AddCode(
        "Function Try()\n On Error Resume Next\n pt.Fail\n Try = Err.Number & \"|\" & "
        "Err.Description & \"|\" & Err.Source\nEnd Function\n");
    Args none;
    EXPECT_EQ(sc.Run("Try", none), Variant("1234|host failure|HostSource"));
}

// Calls back into the engine that runs the script.
class Reentrant : public com::IDispatchable {
public:
    explicit Reentrant(ScriptControl& sc) : sc_(sc) {}
    const com::MemberTable* Members() const noexcept override {
        using A = std::vector<Variant>;
        static const com::MemberTableOf<Reentrant> table =
            com::MemberTableOf<Reentrant>("Reentrant")
                .Method("Inner", 1,
                        [](Reentrant& r, A& a) {
                            A args{a[0]};
                            return r.sc_.Run("Double", args);
                        })
                .Method("Reset", 0, [](Reentrant& r, A&) { r.sc_.Reset(); });
        return &table;
    }

private:
    ScriptControl& sc_;
};

TEST(ScriptHost, CallsBackIntoTheRunningEngine) {
    ScriptControl sc;
    sc.AddObject("host", com::New<Reentrant>(sc));
    sc.AddCode(
        "Function Double(n)\n Double = n * 2\nEnd Function\n"
        "Function Outer()\n Outer = host.Inner(21)\nEnd Function\n"
        "Function ResetInside()\n host.Reset\nEnd Function\n");
    Args none;
    EXPECT_EQ(sc.Run("Outer", none), Variant(I(42)));
    // Dropping the code that runs is refused; the engine goes on.
    EXPECT_EQ(ErrorOf([&] { sc.Run("ResetInside", none); }), com::err::InvalidProcedureCall);
    EXPECT_EQ(sc.Run("Outer", none), Variant(I(42)));
}

// ---- the error contract ----

TEST(ScriptErrors, RunOfMissingProcedureOrWrongCountHasLineZero) {
    ScriptControl sc;
    sc.AddCode("\r\nSub AnimateGroup(Time, Group)\r\nEnd Sub\r\n");
    Args one{1};
    EXPECT_EQ(ErrorOf([&] { sc.Run("Missing", one); }), com::err::ObjectDoesNotSupport);
    EXPECT_EQ(sc.Error().Number(), com::err::ObjectDoesNotSupport);
    EXPECT_EQ(sc.Error().Line(), 0);
    EXPECT_EQ(ErrorOf([&] { sc.Run("AnimateGroup", one); }), com::err::WrongNumberOfArguments);
    EXPECT_EQ(sc.Error().Line(), 0);
    EXPECT_EQ(sc.Error().Column(), 0);
}

TEST(ScriptErrors, SyntaxErrorLineAndColumnInTheWholeText) {
    ScriptControl sc;
    // A body split from its header starts with the header's line break.
    EXPECT_NE(ErrorOf([&] { sc.AddCode("\r\nSub A()\r\n    )\r\nEnd Sub\r\n"); }), 0);
    EXPECT_EQ(sc.Error().Line(), 3);
    EXPECT_EQ(sc.Error().Column(), 4);
    EXPECT_FALSE(sc.Error().Description().empty());
    // Columns count characters, not bytes.
    EXPECT_NE(ErrorOf([&] { sc.AddCode("x = \"\xC3\xA9\xC3\xA9\" +* 1"); }), 0);
    EXPECT_EQ(sc.Error().Line(), 1);
    EXPECT_EQ(sc.Error().Column(), 10);
    // Nothing of the failed text was added.
    Args none;
    EXPECT_EQ(ErrorOf([&] { sc.Run("A", none); }), com::err::ObjectDoesNotSupport);
    sc.Error().Clear();
    EXPECT_EQ(sc.Error().Number(), 0);
}

TEST(ScriptErrors, SyntaxErrorsAreCaught) {
    for (const char* code : {"x = ",
                             "If x Then\nEnd Sub",
                             "For i = 1\nNext",
                             "x = (1",
                             "Sub A(\nEnd Sub",
                             "Function F()\nEnd Sub",
                             "x = \"open",
                             "Exit For",
                             "Sub A()\nSub B()\nEnd Sub\nEnd Sub",
                             "Do\nLoop While 1 Until 2",
                             "x = 1 +* 2",
                             "x = #13/45/2000#",
                             "x = #1/1/2000",
                             "y = a ! b",
                             "Class C\nDim x\n",
                             "Class C\nx = 1\nEnd Class",
                             "With x\n.a = 1\nEnd Sub",
                             "x = .a",
                             "Sub S()\nEnd Sub\nSub S()\nEnd Sub",
                             "Dim d\nConst d = 1",
                             "x = 1\nOption Explicit"}) {
        SCOPED_TRACE(code);
        ScriptControl sc;
        EXPECT_NE(ErrorOf([&] { sc.AddCode(code); }), 0);
        EXPECT_GE(sc.Error().Line(), 1);
    }
}

TEST(ScriptErrors, MissingFeaturesAreRefusedByName) {
    for (auto [code, name] : std::vector<std::pair<const char*, const char*>>{
             {"On Error GoTo Handler", "GoTo"}, {"Resume Next", "Resume"}}) {
        SCOPED_TRACE(code);
        ScriptControl sc;
        EXPECT_EQ(ErrorOf([&] { sc.AddCode(code); }), script::err::SyntaxError);
        EXPECT_NE(sc.Error().Description().find(name), std::string::npos)
            << sc.Error().Description();
    }
}

TEST(ScriptErrors, RunTimeErrorReportsItsLineAndColumn) {
    ScriptControl sc;
    sc.AddCode(
        "\r\nSub AnimateGroup(Time, Group)\r\n  a = 1\r\n  b = 2\r\n  c = 3\r\n  d = 4\r\n  e "
        "= a / 0\r\nEnd Sub\r\n");
    Variant time(0.0f), group;
    EXPECT_EQ(ErrorOf([&] { sc.Run("AnimateGroup", time, group); }), com::err::DivisionByZero);
    EXPECT_EQ(sc.Error().Line(), 7);
    EXPECT_EQ(sc.Error().Column(), 2);
    EXPECT_EQ(sc.Error().Description(), "Division by zero");
}

TEST(ScriptErrors, UnknownNames) {
    EXPECT_EQ(ErrorOf([] { RunMain("NoSuchSub 1"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { RunMain("x = NoSuchFunction(1)"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { RunMain("x = NoSuchFunction()"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { RunMain("x = CurDir()"); }), com::err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { RunMain("v = 1\nx = v()"); }), com::err::TypeMismatch);
    ScriptControl sc;
    sc.AddCode("Option Explicit\nSub A()\n undeclared = 1\nEnd Sub\n");
    Args none;
    EXPECT_EQ(ErrorOf([&] { sc.Run("A", none); }), script::err::VariableUndefined);
    EXPECT_EQ(sc.Error().Line(), 3);
    EXPECT_EQ(RunMain("Main = IsEmpty(undeclared)"), Variant(true));  // without Option Explicit
}

TEST(ScriptErrors, ConstantsCannotBeAssigned) {
    for (const char* body : {"Const K = 4\nK = 5", "Const K = 4\nFor K = 1 To 2: Next"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(ErrorOf([&] { RunMain(body); }), 501);
        ScriptControl global;
        EXPECT_EQ(ErrorOf([&] { global.AddCode(body); }), 501);
    }
}

TEST(ScriptErrors, ErrRaiseOfZeroAndUnknownNumbers) {
    EXPECT_EQ(ErrorOf([] { RunMain("Err.Raise 0"); }), com::err::InvalidProcedureCall);
    EXPECT_EQ(RunMain("On Error Resume Next\nErr.Raise 0\nMain = Err.Number"),
              L(com::err::InvalidProcedureCall));
    ScriptControl sc;
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("Err.Raise 2147483647"); }), 2147483647);
    EXPECT_EQ(sc.Error().Description(), "Unknown runtime error");
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("Err.Raise 13"); }), 13);
    EXPECT_EQ(sc.Error().Description(), "Type mismatch");
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("Err.Raise 1000, \"Me\", \"Mine\""); }), 1000);
    EXPECT_EQ(sc.Error().Description(), "Mine");
}

TEST(ScriptErrors, LanguageResetAndPersistence) {
    ScriptControl sc;
    EXPECT_EQ(ErrorOf([&] { sc.SetLanguage("JScript"); }), 380);
    EXPECT_EQ(sc.Error().Number(), 380);
    sc.SetLanguage("vbscript");
    EXPECT_EQ(sc.Language(), "VBScript");
    sc.AddCode("Dim n\nn = 10\nFunction Next1()\n n = n + 1: Next1 = n\nEnd Function\n");
    Args none;
    EXPECT_EQ(sc.Run("Next1", none), Variant(I(11)));
    EXPECT_EQ(sc.Run("Next1", none), Variant(I(12)));
    sc.AddObject("pt", com::New<Point>());
    sc.Reset();
    EXPECT_EQ(ErrorOf([&] { sc.Run("Next1", none); }), com::err::ObjectDoesNotSupport);
    EXPECT_EQ(sc.Error().Line(), 0);
    sc.AddCode("Function F()\nF = IsEmpty(n) & IsEmpty(pt)\nEnd Function");
    EXPECT_EQ(sc.Run("F", none), Variant("TrueTrue"));
    EXPECT_EQ(sc.Language(), "VBScript");
}

TEST(ScriptErrors, CreatedByProgId) {
    auto sc = com::CreateObject<ScriptControl>("ScriptControl");
    ASSERT_TRUE(sc);
    sc->ExecuteStatement("x = 1");
    auto& registry = com::ClassRegistry::Instance();
    registry.Unregister("ScriptControl");
    EXPECT_EQ(ErrorOf([] { com::CreateObject<ScriptControl>("ScriptControl"); }),
              com::err::CannotCreateObject);
    script::RegisterClasses(registry);
    EXPECT_TRUE(com::CreateObject<ScriptControl>("scriptcontrol"));
}

// ---- the sandbox ----

TEST(ScriptSandbox, ForbiddenNamesFail) {
    ScriptControl sc;
    EXPECT_NE(ErrorOf([&] { sc.AddCode("Sub A()\nSet p = LoadPicture(\"x\")\nEnd Sub"); }), 0);
    EXPECT_EQ(sc.Error().Line(), 2);
    EXPECT_NE(sc.Error().Description().find("not available"), std::string::npos);
    // Objects are refused when the call runs, even by a ProgID the registry knows.
    for (const char* code :
         {"Set o = CreateObject(\"ScriptControl\")", "Set o = CreateObject(\"Shell\")",
          "Set o = GetObject(\"x\")", "Set o = GetObject(, \"ScriptControl\")"}) {
        SCOPED_TRACE(code);
        ScriptControl host;
        host.AddCode(std::string("Dim o\nSub A()\n") + code +
                     "\nEnd Sub\nFunction Made()\nMade = Not IsEmpty(o)\nEnd Function");
        Args none;
        EXPECT_EQ(ErrorOf([&] { host.Run("A", none); }), com::err::CannotCreateObject);
        EXPECT_EQ(host.Error().Line(), 3);
        EXPECT_EQ(host.Error().Description(), "ActiveX component can't create object");
        EXPECT_EQ(host.Run("Made", none), Variant(false));
    }
}

// A clock that moves one millisecond each time it is read.
class TickingClock : public win::testing::FakeClock {
public:
    uint32_t TickCount() override {
        Advance(1);
        return FakeClock::TickCount();
    }
};

TEST(ScriptSandbox, TimeoutStopsALoopAndTheEngineStaysUsable) {
    auto clock = std::make_shared<TickingClock>();
    auto previous = win::SetClock(clock);
    ScriptControl sc;
    sc.SetTimeout(50);
    sc.AddCode(
        "Sub Spin()\n On Error Resume Next\n Do: Loop\nEnd Sub\n"
        "Function Fine()\n Fine = 1\nEnd Function\n");
    Args none;
    uint32_t start = clock->FakeClock::TickCount();
    EXPECT_EQ(ErrorOf([&] { sc.Run("Spin", none); }), script::err::TimedOut);
    uint32_t spent = clock->FakeClock::TickCount() - start;
    EXPECT_GE(spent, 50u);
    EXPECT_LE(spent, 52u);
    EXPECT_EQ(sc.Error().Line(), 3);
    EXPECT_EQ(sc.Run("Fine", none), Variant(I(1)));
    // Statements outside procedures run under the same clock.
    EXPECT_EQ(ErrorOf([&] { sc.AddCode("i = 0\nWhile True\ni = i + 1\nWend"); }),
              script::err::TimedOut);
    EXPECT_EQ(sc.Error().Line(), 3);
    // Work on large text counts by its size: the check comes within a few
    // iterations, not thousands.
    uint32_t before = clock->FakeClock::TickCount();
    EXPECT_EQ(
        ErrorOf([&] { sc.ExecuteStatement("s = Space(4000000)\nDo\nn = InStr(s, \"x\")\nLoop"); }),
        script::err::TimedOut);
    EXPECT_LE(clock->FakeClock::TickCount() - before, 60u);
    sc.SetTimeout(ScriptControl::NoTimeout);
    EXPECT_EQ(sc.Run("Fine", none), Variant(I(1)));
    win::SetClock(previous);
}

// Searches that are quadratic done naively, and the other built-ins that
// work on large text or arrays, on the real clock: each stops in time.
TEST(ScriptSandbox, TimeoutStopsLongBuiltinCalls) {
    for (const char* call :
         {"InStr(s, t)", "InStr(1, s, t, vbTextCompare)", "InStrRev(s, t)",
          "InStrRev(s, t, -1, vbTextCompare)", "Replace(s, t, \"x\")",
          "Replace(s, t, \"x\", 1, -1, vbTextCompare)", "Split(s, t)",
          "Split(s, t, -1, vbTextCompare)", "UCase(s)", "Join(Split(t, \"aaaa\"), \"b\")",
          "String(16000000, \"a\")", "Space(16000000)"}) {
        SCOPED_TRACE(call);
        ScriptControl sc;
        sc.SetTimeout(200);
        sc.AddCode(std::string("Sub Go()\n s = String(16000000, \"a\")\n t = String(8000000, "
                               "\"a\") & \"b\"\n Do\n  x = ") +
                   call + "\n Loop\nEnd Sub\n");
        Args none;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ErrorOf([&] { sc.Run("Go", none); }), script::err::TimedOut);
        // The loop never ends by itself: the bound only shows that the timeout
        // came, with room for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::seconds(5) * com::testing::kTimeScale);
    }
}

TEST(ScriptSandbox, HugeArrayBoundsFailCleanly) {
    for (const char* body :
         {"ReDim a(2147483647)", "ReDim a(2147483647, 1)", "ReDim a(1, 2147483647)",
          "ReDim a(1)\nReDim Preserve a(2147483647)", "Dim a(2147483647)",
          "ReDim a(1, 1)\nReDim Preserve a(1, 2147483647)"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(ErrorOf([&] { RunMain(body); }), com::err::OutOfMemory);
    }
}

TEST(ScriptSandbox, LongAndDeepExpressionsCompileAndRun) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::pair<std::string, Variant> cases[] = {
        {"Main = 1" + repeat(" + 1", 1000), I(1001)},
        {"Main = 1" + repeat(" + 2 * 3 - 12 \\ 2", 250), I(1)},
        {"Main = 2 ^ 1" + repeat(" ^ 1", 1000), Variant(2.0)},
        {"Main = " + repeat("(", 200) + "1" + repeat(")", 200), I(1)},
        {"Main = " + repeat("(1 + ", 200) + "1" + repeat(")", 200), I(201)},
        {"Main = " + repeat("Abs(", 200) + "-1" + repeat(")", 200), I(1)},
        {"Main = " + repeat("Abs(1 + ", script::MaxNesting - 8) + "-1" +
             repeat(")", script::MaxNesting - 8),
         I(script::MaxNesting - 9)},
        {"Main = " + repeat("- ", 200) + "1", I(1)},
        {repeat("If True Then\n", 200) + "Main = 1\n" + repeat("End If\n", 200), I(1)},
        {repeat("Do\n", 100) + repeat("For i = 1 To 1\n", 100) + "Main = 2\n" +
             repeat("Next\n", 100) + repeat("Exit Do\nLoop\n", 100),
         I(2)}};
    for (auto& [body, expected] : cases) {
        SCOPED_TRACE(body.substr(0, 60));
        try {
            EXPECT_EQ(RunMain(body), expected);
        } catch (const com::Error& e) {
            ADD_FAILURE() << "raised " << e.what();
        }
    }
}

TEST(ScriptSandbox, LimitsRaiseErrorsInsteadOfExhaustingMemory) {
    struct Expect {
        const char* body;
        int32_t number;
    };
    for (const Expect& e : std::vector<Expect>{
             {"Main = Main2(1)\nEnd Function\nFunction Main2(n)\nMain2 = Main2(n + 1)",
              script::err::OutOfStackSpace},
             {"s = \"ab\"\nDo\ns = s & s\nLoop", script::err::OutOfStringSpace},
             {"s = Space(100000000)", script::err::OutOfStringSpace},
             {"s = String(100000000, \"x\")", script::err::OutOfStringSpace},
             {"ReDim a(100000000)", com::err::OutOfMemory},
             {"ReDim a(10000, 10000)", com::err::OutOfMemory},
             {"a = Array()\nDo\na = Array(a)\nLoop", com::err::OutOfMemory},
             {"Dim b(0)\nDo\nb(0) = b\nLoop", com::err::OutOfMemory},
             {"s = Space(10000000)\nReDim a(1000)\nFor i = 0 To 1000: a(i) = s: Next",
              com::err::OutOfMemory},
             {"s = Space(10000000)\nMain = Keep(s, 1)\nEnd Function\nFunction Keep(ByVal t, "
              "n)\nKeep = Keep(t, n + 1)",
              com::err::OutOfMemory}}) {
        SCOPED_TRACE(e.body);
        EXPECT_EQ(ErrorOf([&] { RunMain(e.body); }), e.number);
    }
    // What is freed again does not count.
    EXPECT_EQ(RunMain("For i = 1 To 200: s = Space(10000000): Next: Main = Len(s)"),
              Variant(L(10000000)));
    // A deeply nested expression is refused when compiled, not run out of stack.
    std::string deep = "x = " + std::string(1000, '(') + "1" + std::string(1000, ')');
    ScriptControl sc;
    EXPECT_EQ(ErrorOf([&] { sc.AddCode(deep); }), script::err::SyntaxError);
    std::string chain = "x = 1";
    for (int i = 0; i < 5000; ++i) chain += " + 1";
    EXPECT_EQ(ErrorOf([&] { sc.AddCode(chain); }), script::err::SyntaxError);
}

TEST(ScriptSandbox, RecursionErrorIsTrappableAndTheEngineRecovers) {
    ScriptControl sc;
    sc.AddCode(
        "Dim depth\nSub Down()\n depth = depth + 1\n Down\nEnd Sub\n"
        "Function Try()\n On Error Resume Next\n Down\n Try = Err.Number\nEnd Function\n");
    Args none;
    EXPECT_EQ(sc.Run("Try", none), Variant(L(script::err::OutOfStackSpace)));
    EXPECT_EQ(sc.Run("Try", none), Variant(L(script::err::OutOfStackSpace)));
}

}  // namespace
