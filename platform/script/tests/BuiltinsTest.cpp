// VBScript's built-in functions, family by family, with the values VBScript
// documents for them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "Programs.h"
#include "com/testing/ErrorOf.h"
#include "script/ScriptControl.h"
#include "win/Clock.h"

namespace {

using com::Variant;
using com::testing::ErrorOf;
using namespace script::testing;

Variant I(int16_t v) {
    return v;
}
Variant L(int32_t v) {
    return v;
}
// A Currency of so many ten-thousandths.
Variant Cy(int64_t units) {
    return com::Currency{units};
}

struct Failing {
    std::string expression;
    int32_t error;
};

void CheckErrors(const std::vector<Failing>& cases) {
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(ErrorOf([&] { Value(c.expression); }), c.error);
    }
}

TEST(ScriptCurrency, ConversionRangeAndText) {
    Check({{"CCur(543.214588 * 2)", Cy(10864292)},
           {"CCur(\"1.00005\") & \" \" & CCur(\"1.00015\") & \" \" & CCur(\"-1.00015\")",
            Variant("1 1.0002 -1.0002")},
           {"CCur(\"922337203685477.5807\")", Cy(INT64_MAX)},
           {"CCur(\"-922337203685477.5808\")", Cy(INT64_MIN)},
           {"CStr(CCur(\"-0.0001\")) & \" \" & CCur(12) & \" \" & CCur(1.5)",
            Variant("-0.0001 12 1.5")},
           {"CStr(CCur(\"922337203685477.5807\"))", Variant("922337203685477.5807")},
           {"CCur(True) & CCur(Empty)", Variant("-10")},
           {"TypeName(CCur(1)) & VarType(CCur(1)) & vbCurrency", Variant("Currency66")},
           {"CDbl(CCur(1.5))", Variant(1.5)},
           {"CLng(CCur(2.5)) & CLng(CCur(3.5)) & CInt(CCur(-2.5))", Variant("24-2")},
           {"IsNumeric(CCur(1))", Variant(true)},
           {"FormatCurrency(CCur(1234.5)) & \" \" & FormatNumber(CCur(\"1234.5678\"), 2)",
            Variant("$1,234.50 1,234.57")},
           {"Hex(CCur(255))", Variant("FF")}},
          Value);
    CheckErrors({{"CCur(\"922337203685477.5808\")", com::err::Overflow},
                 {"CCur(1E15)", com::err::Overflow},
                 {"CCur(\"abc\")", com::err::TypeMismatch},
                 {"CCur(Null)", com::err::InvalidUseOfNull}});
}

TEST(ScriptCurrency, ArithmeticIsExactAndPromotesAsDocumented) {
    Check({{"CCur(0.1) + CCur(0.2) = CCur(0.3)", Variant(true)},
           {"CCur(1.5) * CCur(1.5)", Cy(22500)},
           // Eight decimals back to four, half to even.
           {"CCur(0.0001) * CCur(0.5) & \" \" & CCur(0.0003) * CCur(0.5)", Variant("0 0.0002")},
           {"CCur(\"922337203685477\") - CCur(\"922337203685476.9999\")", Cy(1)},
           // + and - rank Currency above Double, * ranks it below.
           {"TypeName(CCur(1) + 1.5) & TypeName(CCur(1) - 1) & TypeName(1 + CCur(1))",
            Variant("CurrencyCurrencyCurrency")},
           {"TypeName(CCur(1) * 1.5) & TypeName(CCur(1) * 2) & TypeName(CCur(1) * CSng(2))",
            Variant("DoubleCurrencyCurrency")},
           {"TypeName(CCur(3) / CCur(2)) & (CCur(3) / CCur(2))", Variant("Double1.5")},
           {"TypeName(CCur(7) \\ 2) & (CCur(7) \\ 2) & (CCur(7) Mod 4)", Variant("Long33")},
           {"TypeName(CCur(2) ^ 2)", Variant("Double")},
           {"-CCur(1.25)", Cy(-12500)},
           {"TypeName(#1/1/2000# + CCur(1)) & (#1/1/2000# + CCur(1))", Variant("Date1/2/2000")},
           {"CCur(1) = 1 And CCur(1.5) > 1 And CCur(2) < 2.5", Variant(true)},
           {"CCur(\"922337203685477.5807\") > CCur(\"922337203685477.5806\")", Variant(true)},
           {"Abs(CCur(-2.5))", Cy(25000)},
           {"Int(CCur(-1.5)) & \" \" & Fix(CCur(-1.5)) & \" \" & TypeName(Int(CCur(1)))",
            Variant("-2 -1 Currency")},
           {"Round(CCur(2.5)) & \" \" & Round(CCur(\"1.2345\"), 3) & \" \" & "
            "Round(CCur(\"-1.2355\"), 3) & \" \" & TypeName(Round(CCur(1)))",
            Variant("2 1.234 -1.236 Currency")},
           {"Sgn(CCur(-3))", I(-1)}},
          Value);
    EXPECT_EQ(Body("For c = CCur(0) To 1 Step CCur(0.1)\nn = n + 1: t = TypeName(c)\nNext\n"
                   "Main = n & t & c"),
              Variant("11Currency1.1"));
    CheckErrors({{"CCur(\"922337203685477\") + 1", com::err::Overflow},
                 {"CCur(\"900000000000000\") * 2", com::err::Overflow},
                 {"-CCur(\"-922337203685477.5808\")", com::err::Overflow},
                 {"CCur(1) / 0", com::err::DivisionByZero}});
}

TEST(ScriptBytes, StringsAreUtf16Bytes) {
    Check(
        {{"LenB(\"abc\") & \" \" & LenB(\"\") & \" \" & LenB(12)", Variant("6 0 4")},
         {"IsNull(LenB(Null))", Variant(true)},
         {"AscB(\"A\") & \" \" & AscB(ChrW(8364)) & \" \" & AscB(MidB(ChrW(&H1234), 2, 1))",
          Variant("65 172 18")},
         {"ChrB(65) & ChrB(0)", Variant("A")},
         {"LenB(ChrB(65)) & \" \" & LenB(ChrB(65) & \"B\")", Variant("1 3")},
         {"Len(ChrB(65)) & Len(ChrB(65) & ChrB(66) & ChrB(67))", Variant("01")},
         {"MidB(\"abc\", 3, 2) & LeftB(\"abc\", 2) & RightB(\"abc\", 4) & MidB(\"abc\", 3)",
          Variant("babcbc")},
         {"MidB(\"abc\", 7) & LeftB(\"abc\", 0) & RightB(\"ab\", 9)", Variant("ab")},
         {"InStrB(\"abc\", \"b\") & InStrB(\"abc\", \"c\") & InStrB(\"abc\", \"z\")",
          Variant("350")},
         {"InStrB(4, \"abab\", \"a\") & InStrB(1, \"aBc\", \"b\", 1) & InStrB(\"a\", \"\")",
          Variant("531")},
         // Outside the first plane a character takes two code units.
         {"LenB(\"\xF0\x9F\x98\x80\") & \" \" & LenB(ChrW(&HD83D) & ChrW(&HDE00))", Variant("4 4")},
         {"LeftB(\"\xF0\x9F\x98\x80\", 2) & RightB(\"\xF0\x9F\x98\x80\", 2) = "
          "\"\xF0\x9F\x98\x80\"",
          Variant(true)}},
        Value);
    EXPECT_EQ(Body("For i = 65 To 67\ns = s & ChrB(i) & ChrB(0)\nNext\nMain = s"), Variant("ABC"));
    EXPECT_EQ(Body("For i = 1 To LenB(\"hi\")\ns = s & AscB(MidB(\"hi\", i, 1)) & \",\"\nNext\n"
                   "Main = s"),
              Variant("104,0,105,0,"));
    CheckErrors({{"ChrB(256)", com::err::InvalidProcedureCall},
                 {"ChrB(-1)", com::err::InvalidProcedureCall},
                 {"AscB(\"\")", com::err::InvalidProcedureCall},
                 {"MidB(\"a\", 0)", com::err::InvalidProcedureCall},
                 {"LeftB(\"a\", -1)", com::err::InvalidProcedureCall},
                 {"InStrB(0, \"a\", \"a\")", com::err::InvalidProcedureCall}});
}

TEST(ScriptNumbers, RoundingRadixAndMath) {
    Check({{"Round(3.14159, 2)", Variant(3.14)},
           {"Round(-2.5) & \" \" & Round(0.5) & \" \" & Round(1.5)", Variant("-2 0 2")},
           {"Round(0.125, 2)", Variant(0.12)},
           {"TypeName(Round(CSng(2.5))) & TypeName(Round(7)) & TypeName(Round(\"2.5\"))",
            Variant("SingleIntegerDouble")},
           {"Hex(459) & \" \" & Oct(459) & \" \" & Hex(&H7FFFFFFF) & \" \" & Oct(-1)",
            Variant("1CB 713 7FFFFFFF 177777")},
           {"IsNull(Hex(Null)) And Hex(Empty) = \"0\"", Variant(true)},
           {"Sgn(0) & Sgn(2.5) & Abs(-32768)", Variant("0132768")},
           {"TypeName(Abs(-32768))", Variant("Long")},
           {"Int(99.8) & \" \" & Fix(-99.2) & \" \" & Int(-99.2)", Variant("99 -99 -100")},
           {"Exp(1) > 2.718281 And Exp(1) < 2.718282", Variant(true)},
           {"Atn(1) * 4 > 3.141592 And Atn(1) * 4 < 3.141593", Variant(true)}},
          Value);
    CheckErrors({{"Round(1.5, -1)", com::err::InvalidProcedureCall},
                 {"Log(0)", com::err::InvalidProcedureCall},
                 {"Hex(4294967296)", com::err::Overflow},
                 {"Exp(1000)", com::err::Overflow}});
}

// The format functions round halves away from zero, from the fifteen
// digits a Double shows, unlike Round.
TEST(ScriptFormats, NumberCurrencyAndPercent) {
    Check({{"FormatNumber(2.5, 0) & \" \" & FormatNumber(-2.5, 0) & \" \" & FormatNumber(0.5, 0)",
            Variant("3 -3 1")},
           {"FormatNumber(0.125, 2) & \" \" & FormatNumber(1.005, 2)", Variant("0.13 1.01")},
           {"FormatNumber(999.995, 2) & \" \" & FormatNumber(1234567.891, 1)",
            Variant("1,000.00 1,234,567.9")},
           {"FormatNumber(1E20, 0)", Variant("100,000,000,000,000,000,000")},
           {"FormatNumber(0.000001, 8) & \" \" & FormatNumber(0.4, 0)", Variant("0.00000100 0")},
           {"FormatCurrency(CCur(\"922337203685477.5807\"))", Variant("$922,337,203,685,477.58")},
           {"FormatCurrency(1.5, 0) & \" \" & FormatCurrency(-0.5, 0, , 0)", Variant("$2 -$1")},
           {"FormatPercent(0.125, 0) & \" \" & FormatPercent(-1)", Variant("13% -100.00%")}},
          Value);
    CheckErrors({{"FormatNumber(Null)", com::err::InvalidUseOfNull},
                 {"FormatNumber(1, 100)", com::err::InvalidProcedureCall},
                 {"FormatNumber(\"x\")", com::err::TypeMismatch}});
}

TEST(ScriptText, SplitJoinFilterAndReverse) {
    Check({{"StrReverse(\"VBScript\")", Variant("tpircSBV")},
           {"Join(Array(\"Mon\", \"Tue\"))", Variant("Mon Tue")},
           {"Join(Array(), \",\") & \"|\" & Join(Array(1, Null, 3), \"\")", Variant("|13")},
           {"Join(Split(\"a,b,c\", \",\", 2), \"|\")", Variant("a|b,c")},
           {"UBound(Split(\"a b c\")) & Split(\"aXbxc\", \"x\", -1, 1)(2)", Variant("2c")},
           {"UBound(Split(\"abc\", \"\")) & Split(\"abc\", \"\")(0)", Variant("0abc")},
           {"Join(Filter(Array(\"Mon\", \"Tue\", \"Wed\"), \"Mon\", False), \",\")",
            Variant("Tue,Wed")},
           {"UBound(Filter(Array(\"a\"), \"z\"))", L(-1)},
           {"Escape(\"100% ~\") & \" \" & Unescape(\"%7E%u00E9\")",
            Variant("100%25%20%7E ~\xC3\xA9")},
           {"ChrW(-8364) = ChrW(57172)", Variant(true)},
           {"Escape(\"\xF0\x9F\x98\x80\") & \" \" & (Unescape(\"%uD83D%uDE00\") = "
            "\"\xF0\x9F\x98\x80\")",
            Variant("%uD83D%uDE00 True")},
           {"vbFormFeed & vbVerticalTab = Chr(12) & Chr(11)", Variant(true)}},
          Value);
    CheckErrors({{"StrReverse(Null)", com::err::InvalidUseOfNull},
                 {"Split(Null)", com::err::InvalidUseOfNull},
                 {"Join(1)", com::err::TypeMismatch},
                 {"ChrW(65536)", com::err::InvalidProcedureCall}});
}

TEST(ScriptTypes, TypeNameAndVarTypeOfEverySubtype) {
    Check({{"TypeName(Empty) & VarType(Empty) & vbEmpty", Variant("Empty00")},
           {"TypeName(Null) & VarType(Null) & vbNull", Variant("Null11")},
           {"TypeName(1) & VarType(1) & vbInteger", Variant("Integer22")},
           {"TypeName(70000) & VarType(70000) & vbLong", Variant("Long33")},
           {"TypeName(CSng(1)) & VarType(CSng(1)) & vbSingle", Variant("Single44")},
           {"TypeName(1.5) & VarType(1.5) & vbDouble", Variant("Double55")},
           {"TypeName(CCur(1)) & VarType(CCur(1)) & vbCurrency", Variant("Currency66")},
           {"TypeName(#1/1/2000#) & VarType(#1/1/2000#) & vbDate", Variant("Date77")},
           {"TypeName(\"x\") & VarType(\"x\") & vbString", Variant("String88")},
           {"TypeName(New RegExp) <> \"\" And VarType(New RegExp) = vbObject", Variant(true)},
           {"TypeName(Nothing) & VarType(Nothing)", Variant("Nothing9")},
           {"TypeName(True) & VarType(True) & vbBoolean", Variant("Boolean1111")},
           {"TypeName(CByte(1)) & VarType(CByte(1)) & vbByte", Variant("Byte1717")},
           {"TypeName(Array()) & VarType(Array()) & (vbArray + vbVariant)",
            Variant("Variant()82048204")},
           {"vbError & vbDataObject & vbDecimal & vbByte", Variant("10131417")},
           {"vbBlack & vbRed & vbGreen & vbYellow", Variant("02556528065535")},
           {"vbMsgBoxHelpButton + vbMsgBoxSetForeground + vbMsgBoxRight + vbMsgBoxRtlReading",
            L(1654784)},
           {"MsgBox(\"x\", vbYesNo + vbDefaultButton2 + vbMsgBoxSetForeground) = vbNo",
            Variant(true)},
           {"vbBlue & vbMagenta & vbCyan & vbWhite", Variant("16711680167119351677696016777215")}},
          Value);
}

// A Byte stays one while its results fit, and widens to an Integer past them.
TEST(ScriptTypes, ByteArithmetic) {
    Check({{"CByte(200) + CByte(50)", Variant(com::Byte{250})},
           {"CByte(200) + CByte(100)", I(300)},
           {"CByte(255) * CByte(2)", I(510)},
           {"CByte(1) - CByte(2)", I(-1)},
           {"CByte(7) \\ CByte(2) & \" \" & TypeName(CByte(7) Mod CByte(4))", Variant("3 Byte")},
           {"TypeName(CByte(1) + 1) & TypeName(-CByte(1)) & TypeName(CByte(1) / CByte(2))",
            Variant("IntegerIntegerDouble")},
           {"CByte(12) And CByte(10)", Variant(com::Byte{8})},
           {"Not CByte(0)", Variant(com::Byte{255})},
           {"TypeName(CByte(1) And 3)", Variant("Integer")},
           {"CByte(\"254.5\") & \" \" & CByte(0.5) & \" \" & Abs(CByte(3))", Variant("254 0 3")},
           {"CByte(3) = 3 And CByte(3) < 3.5 And CByte(3) = CCur(3)", Variant(true)}},
          Value);
    CheckErrors({{"CByte(256)", com::err::Overflow}, {"CByte(-0.6)", com::err::Overflow}});
}

TEST(ScriptEngineInfo, VersionLocaleAndRandomNumbers) {
    Check({{"ScriptEngine & \" \" & ScriptEngineMajorVersion", Variant("VBScript 5")},
           {"TypeName(ScriptEngineMinorVersion) & TypeName(ScriptEngineBuildVersion)",
            Variant("LongLong")},
           {"GetLocale & \" \" & SetLocale(1031) & \" \" & GetLocale", Variant("1033 1033 1033")}},
          Value);
    // A negative argument starts the same sequence each time.
    EXPECT_EQ(Body("x = Rnd(-3): a = Rnd\nx = Rnd(-3): b = Rnd\nMain = (a = b) And a >= 0 And "
                   "a < 1 And Rnd(0) = b"),
              Variant(true));
    EXPECT_EQ(Body("Randomize\nr = Rnd\nMain = TypeName(r) & (r >= 0 And r < 1)"),
              Variant("SingleTrue"));
}

// What reaches files or other programs stays refused, however it is reached.
TEST(ScriptSandbox, FileAndProcessFunctionsAreTheSandboxsRefusal) {
    for (const char* call :
         {"CreateObject(\"WScript.Shell\")", "GetObject(\"x\")", "LoadPicture(\"x\")"}) {
        // Inside a string literal its quotes double.
        std::string quoted;
        for (const char* c = call; *c; ++c)
            quoted += *c == '"' ? std::string("\"\"") : std::string(1, *c);
        for (const std::string& code :
             {"Set o = " + std::string(call), "Execute \"Set o = " + quoted + "\"",
              "x = Eval(\"" + quoted + "\")"}) {
            SCOPED_TRACE(code);
            script::ScriptControl sc;
            bool object = std::string_view(call).find("Object") != std::string_view::npos;
            EXPECT_EQ(ErrorOf([&] { sc.ExecuteStatement(code); }),
                      object ? com::err::CannotCreateObject : script::err::SyntaxError);
            EXPECT_NE(sc.Error().Description().find(object ? "ActiveX component can't create object"
                                                           : "is not available to scripts"),
                      std::string::npos)
                << sc.Error().Description();
        }
    }
}

}  // namespace
