// FormatNumber, FormatCurrency and FormatPercent in the US form the engine
// uses throughout (two decimals, "," between thousands, "$").
#include <cmath>
#include <cstdio>
#include <span>

#include "Engine.h"

namespace script::detail {

namespace {

// A tristate argument: -1 True, 0 False, -2 (or missing) the default.
bool Tristate(const Args& a, size_t i, bool byDefault) {
    if (i >= a.size() || a[i].IsEmpty()) return byDefault;
    int32_t v = com::CLng(a[i]);
    if (v == -2) return byDefault;
    if (v != -1 && v != 0) Fail(com::err::InvalidProcedureCall);
    return v == -1;
}

std::string Format(const Args& a, double value, bool parensByDefault, const char* prefix,
                   const char* suffix) {
    int32_t digits = a.size() > 1 && !a[1].IsEmpty() ? com::CLng(a[1]) : -1;
    if (digits == -1) digits = 2;
    if (digits < 0 || digits > 99) Fail(com::err::InvalidProcedureCall);
    bool leading = Tristate(a, 2, true), parens = Tristate(a, 3, parensByDefault),
         group = Tristate(a, 4, true);
    if (!std::isfinite(value) || std::fabs(value) >= 1e300) Fail(com::err::Overflow);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::fabs(value));
    std::string number = buffer;
    size_t point = number.find('.');
    std::string whole = number.substr(0, point),
                fraction = point == std::string::npos ? "" : number.substr(point);
    if (group)
        for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
    if (!leading && whole == "0" && !fraction.empty()) whole.clear();
    bool negative = value < 0 && number.find_first_not_of("0.,") != std::string::npos;
    std::string out = std::string(prefix) + whole + fraction + suffix;
    if (!negative) return out;
    return parens ? "(" + out + ")" : "-" + out;
}

double Number(const Variant& v) {
    if (v.IsNull()) Fail(com::err::InvalidUseOfNull);
    return com::CDbl(v);
}

Variant FormatNumber(Engine&, Args& a) {
    return Format(a, Number(a[0]), false, "", "");
}

Variant FormatCurrency(Engine&, Args& a) {
    return Format(a, Number(a[0]), true, "$", "");
}

Variant FormatPercent(Engine&, Args& a) {
    return Format(a, Number(a[0]) * 100.0, false, "", "%");
}

constexpr Builtin builtins[] = {
    {"FormatNumber", 1, 5, FormatNumber},   {"FormatCurrency", 1, 5, FormatCurrency},
    {"FormatPercent", 1, 5, FormatPercent}, {"vbUseDefault", 0, 0, IntegerConstant<-2>},
    {"vbTrue", 0, 0, IntegerConstant<-1>},  {"vbFalse", 0, 0, IntegerConstant<0>},
};

}  // namespace

std::span<const Builtin> FormatBuiltins() {
    return builtins;
}

}  // namespace script::detail
