// FormatNumber, FormatCurrency and FormatPercent in the US form the engine
// uses throughout (two decimals, "," between thousands, "$").
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

double Number(const Variant& v) {
    if (v.IsNull()) Fail(com::err::InvalidUseOfNull);
    return com::CDbl(v);
}

// The digits of the magnitude of v times scale in plain decimal ("1234.5"):
// a Double's fifteen significant ones, a Currency's all.
std::string PlainDigits(const Variant& v, double scale) {
    if (auto* c = v.Get<com::Currency>(); c && scale == 1) {
        std::string s = com::CStr(*c);
        return s[0] == '-' ? s.substr(1) : s;
    }
    double value = std::fabs(Number(v) * scale);
    if (!std::isfinite(value) || value >= 1e300) Fail(com::err::Overflow);
    if (value == 0) return "0";
    // "d.dddddddddddddde+x" with a "." whatever the C library's locale.
    char buffer[32];
    *std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14)
         .ptr = '\0';
    std::string mantissa = std::string(1, buffer[0]) + std::string(buffer + 2, 14);
    int wholeDigits = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    if (wholeDigits <= 0)
        return "0." + std::string(static_cast<size_t>(-wholeDigits), '0') + mantissa;
    if (wholeDigits >= 15)
        return mantissa + std::string(static_cast<size_t>(wholeDigits - 15), '0');
    return mantissa.substr(0, static_cast<size_t>(wholeDigits)) + "." +
           mantissa.substr(static_cast<size_t>(wholeDigits));
}

// Plain digits to `digits` decimals, halves away from zero: the format
// functions round so (Round and CLng round halves to even).
std::string RoundPlain(const std::string& plain, int32_t digits) {
    size_t point = plain.find('.');
    std::string whole = plain.substr(0, point),
                fraction = point == std::string::npos ? "" : plain.substr(point + 1);
    fraction.resize(static_cast<size_t>(digits) + 1, '0');
    std::string kept = whole + fraction.substr(0, static_cast<size_t>(digits));
    if (fraction.back() >= '5') {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    size_t wholeSize = kept.size() - static_cast<size_t>(digits);
    std::string out = kept.substr(0, wholeSize);
    if (digits > 0) out += "." + kept.substr(wholeSize);
    return out;
}

std::string Format(const Args& a, double scale, bool parensByDefault, const char* prefix,
                   const char* suffix) {
    int32_t digits = a.size() > 1 && !a[1].IsEmpty() ? com::CLng(a[1]) : -1;
    if (digits == -1) digits = 2;
    if (digits < 0 || digits > 99) Fail(com::err::InvalidProcedureCall);
    bool leading = Tristate(a, 2, true), parens = Tristate(a, 3, parensByDefault),
         group = Tristate(a, 4, true);
    bool below = Number(a[0]) < 0;
    std::string number = RoundPlain(PlainDigits(a[0], scale), digits);
    size_t point = number.find('.');
    std::string whole = number.substr(0, point),
                fraction = point == std::string::npos ? "" : number.substr(point);
    if (group)
        for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
    if (!leading && whole == "0" && !fraction.empty()) whole.clear();
    bool negative = below && number.find_first_not_of("0.,") != std::string::npos;
    std::string out = std::string(prefix) + whole + fraction + suffix;
    if (!negative) return out;
    return parens ? "(" + out + ")" : "-" + out;
}

Variant FormatNumber(Engine&, Args& a) {
    return Format(a, 1, false, "", "");
}

Variant FormatCurrency(Engine&, Args& a) {
    return Format(a, 1, true, "$", "");
}

Variant FormatPercent(Engine&, Args& a) {
    return Format(a, 100, false, "", "%");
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
