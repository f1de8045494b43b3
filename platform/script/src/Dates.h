// VBScript's dates: com::Date values, days since 30 December 1899 with the
// time of day in the fraction (which counts forward from midnight on days
// before as well: -1.25 is 29 December 1899 06:00).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Engine.h"

namespace script::detail {

// Reads a date, a time or both as VBScript does in the US form: "12/28/2026",
// "2026-12-28", "December 28, 2026", "28 Dec 2026", "10:00", "10:00:30 PM";
// false when the text is none.
bool ParseDate(std::string_view text, double& out);

// A date from a Variant: dates, numbers, and text ParseDate reads; 13 else.
double ToDate(const Variant& v);
// A number as a Date: 5 when it lies outside the years 100 to 9999.
Variant MakeDate(double value);

// Date + number and Date - number give a Date, Date - Date a Double.
bool DateArith(Op op, const Variant& a, const Variant& b, Variant& out);

std::span<const Builtin> DateBuiltins();

}  // namespace script::detail
