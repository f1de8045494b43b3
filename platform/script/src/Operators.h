// VBScript's operators over com::Variant: arithmetic with its type promotion,
// comparison with its rules for text against numbers, and the logical
// operators with their Null rules. Conversions are com::Variant's.
#pragma once

#include "Engine.h"

namespace script::detail {

Variant Arith(Op op, const Variant& a, const Variant& b);
Variant Concat(const Variant& a, const Variant& b);
Variant Negate(const Variant& a);
Variant Logic(Op op, const Variant& a, const Variant& b);
Variant LogicNot(const Variant& a);
// =, <>, <, >, <=, >=. Text against a number literal compares as a number
// where it reads as one, a number against a text literal as text; two
// variables holding 5 and "5" differ (the number is less).
Variant Compare(Op op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral);
// The condition of If, Do and While: Null counts as False.
bool Truth(const Variant& v);
// VBScript's TypeName.
std::string TypeNameOf(const Variant& v);

}  // namespace script::detail
