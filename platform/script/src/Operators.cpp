#include "Operators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes.h"
#include "Dates.h"
#include "Utf8.h"
#include "com/Dispatch.h"
#include "com/Error.h"

namespace script::detail {

namespace {

using com::VarType;

// The numeric types in the promotion order of + and -; * ranks a Double
// above Currency.
enum class Num : uint8_t { Byte, Integer, Long, Single, Double, Currency };

[[noreturn]] void Mismatch() {
    Fail(com::err::TypeMismatch);
}

// How an operand takes part in arithmetic. Text becomes a Double.
Num KindOf(const Variant& v) {
    switch (v.Type()) {
        case VarType::Byte:
            return Num::Byte;
        case VarType::Empty:
        case VarType::Boolean:
        case VarType::Integer:
            return Num::Integer;
        case VarType::Long:
            return Num::Long;
        case VarType::Single:
            return Num::Single;
        case VarType::Double:
        case VarType::Date:
        case VarType::String:
            return Num::Double;
        case VarType::Currency:
            return Num::Currency;
        default:
            Mismatch();
    }
}

Num Common(Num a, Num b) {
    // A Long with a Single needs a Double to hold both exactly.
    if ((a == Num::Long && b == Num::Single) || (a == Num::Single && b == Num::Long))
        return Num::Double;
    return a > b ? a : b;
}

double Checked(double d) {
    if (!std::isfinite(d)) Fail(com::err::Overflow);
    return d;
}

// A whole result in the smallest of Byte, Integer, Long and Double from `at` up.
Variant Whole(int64_t r, Num at) {
    if (at == Num::Byte && r >= 0 && r <= 255) return com::Byte{static_cast<uint8_t>(r)};
    if (at == Num::Byte) at = Num::Integer;
    if (at == Num::Integer && r >= INT16_MIN && r <= INT16_MAX) return static_cast<int16_t>(r);
    if (r >= INT32_MIN && r <= INT32_MAX) return static_cast<int32_t>(r);
    return static_cast<double>(r);
}

int64_t ToWhole(const Variant& v) {
    if (auto* i = v.Get<int32_t>()) return *i;
    if (auto* s = v.Get<int16_t>()) return *s;
    if (auto* b = v.Get<bool>()) return *b ? -1 : 0;
    if (auto* b = v.Get<com::Byte>()) return b->value;
    return 0;  // Empty
}

Variant Real(double r, Num kind) {
    if (kind == Num::Single) {
        float f = static_cast<float>(r);
        if (std::isfinite(f)) return f;
    }
    return Checked(r);
}

// Currency arithmetic in ten-thousandths, exact, with Overflow past its range.
Variant CurrencyOf(__int128 units) {
    if (units < INT64_MIN || units > INT64_MAX) Fail(com::err::Overflow);
    return com::Currency{static_cast<int64_t>(units)};
}

Variant CurrencyArith(Op op, const Variant& a, const Variant& b) {
    __int128 x = com::CCur(a).value, y = com::CCur(b).value;
    if (op == Op::Add) return CurrencyOf(x + y);
    if (op == Op::Sub) return CurrencyOf(x - y);
    // The product has eight decimals: back to four, half to even.
    __int128 p = x * y, q = p / 10000, r = p % 10000;
    if (r < 0) r = -r;
    if (r > 5000 || (r == 5000 && (q & 1))) q += p < 0 ? -1 : 1;
    return CurrencyOf(q);
}

// The operand of \ and Mod: a Long rounded as CLng rounds.
int64_t Rounded(const Variant& v) {
    return com::CLng(v);
}

}  // namespace

Variant Arith(Op op, const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    if (a.Get<com::Date>() || b.Get<com::Date>())
        if (Variant date; DateArith(op, a, b, date)) return date;
    if (op == Op::Add) {
        auto* sa = a.Get<std::string>();
        auto* sb = b.Get<std::string>();
        if (sa && sb) return Concat(a, b);
        // Text plus Empty stays text.
        if (sa && b.IsEmpty()) return a;
        if (sb && a.IsEmpty()) return b;
    }
    if (op == Op::IntDiv || op == Op::Mod) {
        Num kind = std::min(Common(KindOf(a), KindOf(b)), Num::Long);
        int64_t x = Rounded(a), y = Rounded(b);
        if (y == 0) Fail(com::err::DivisionByZero);
        // Truncates toward zero; the remainder takes the dividend's sign.
        int64_t r = op == Op::IntDiv ? x / y : x % y;
        if (r > INT32_MAX) Fail(com::err::Overflow);
        return Whole(r, kind);
    }
    Num kind = Common(KindOf(a), KindOf(b));
    if (op == Op::Div || op == Op::Pow) {
        double x = com::CDbl(a), y = com::CDbl(b);
        if (op == Op::Div) {
            if (y == 0) Fail(x == 0 ? com::err::Overflow : com::err::DivisionByZero);
            return Checked(x / y);
        }
        double r = std::pow(x, y);
        if (std::isnan(r)) Fail(com::err::InvalidProcedureCall);
        return Checked(r);
    }
    if (kind == Num::Currency) {
        bool doubled = KindOf(a) == Num::Double || KindOf(b) == Num::Double;
        if (op != Op::Mul || !doubled) return CurrencyArith(op, a, b);
        kind = Num::Double;
    }
    if (kind <= Num::Long) {
        int64_t x = ToWhole(a), y = ToWhole(b);
        int64_t r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        return Whole(r, kind);
    }
    double x = com::CDbl(a), y = com::CDbl(b);
    double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
    return Real(r, kind);
}

Variant Concat(const Variant& a, const Variant& b) {
    if (a.IsNull() && b.IsNull()) return Variant::Null();
    std::string out = a.IsNull() ? std::string() : com::CStr(a);
    // After an odd number of bytes (ChrB's) the right side's bytes pair anew.
    if (EndsInOddByte(out) && !b.IsNull()) {
        std::string bytes = ByteView(out) + ByteView(com::CStr(b));
        CheckStringSize(bytes.size());
        return FromBytes(bytes);
    }
    if (!b.IsNull()) {
        if (auto* s = b.Get<std::string>()) {
            CheckStringSize(out.size() + s->size());
            size_t joined = out.empty() || s->empty() ? 0 : JoinSurrogates(out, *s);
            out.append(*s, joined);
        } else {
            std::string t = com::CStr(b);
            CheckStringSize(out.size() + t.size());
            out += t;
        }
    }
    return out;
}

Variant Negate(const Variant& a) {
    switch (a.Type()) {
        case VarType::Null:
            return a;
        case VarType::Empty:
            return int16_t{0};
        case VarType::Boolean:
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
            return Whole(-ToWhole(a), a.Get<int32_t>() ? Num::Long : Num::Integer);
        case VarType::Single:
            return -*a.Get<float>();
        case VarType::Currency:
            return CurrencyOf(-__int128{a.Get<com::Currency>()->value});
        default:
            return Checked(-com::CDbl(a));
    }
}

namespace {

// An operand of the logical operators: Null, a Boolean, or a whole number.
struct Bits {
    bool null = false;
    bool boolean = false;
    bool byte = false;
    bool wide = false;  // needs a Long
    int32_t value = 0;
};

Bits BitsOf(const Variant& v) {
    Bits b;
    switch (v.Type()) {
        case VarType::Null:
            b.null = true;
            return b;
        case VarType::Empty:
            return b;
        case VarType::Boolean:
            b.boolean = true;
            b.value = *v.Get<bool>() ? -1 : 0;
            return b;
        case VarType::Integer:
            b.value = *v.Get<int16_t>();
            return b;
        case VarType::Byte:
            b.byte = true;
            b.value = v.Get<com::Byte>()->value;
            return b;
        case VarType::String: {
            double d;
            if (!com::ParseNumber(*v.Get<std::string>(), d)) {
                b.boolean = true;
                b.value = com::CBool(v) ? -1 : 0;
                return b;
            }
            break;
        }
        default:
            break;
    }
    b.wide = true;
    b.value = com::CLng(v);
    return b;
}

int32_t Apply(Op op, int32_t x, int32_t y) {
    switch (op) {
        case Op::And:
            return x & y;
        case Op::Or:
            return x | y;
        case Op::Xor:
            return x ^ y;
        case Op::Eqv:
            return ~(x ^ y);
        default:  // Imp
            return ~x | y;
    }
}

}  // namespace

Variant Logic(Op op, const Variant& a, const Variant& b) {
    Bits x = BitsOf(a), y = BitsOf(b);
    if (x.null || y.null) {
        // Null is "unknown": the result is known only where the other
        // operand decides it alone.
        const Bits& known = x.null ? y : x;
        if (x.null && y.null) return Variant::Null();
        switch (op) {
            case Op::And:
                if (known.value == 0) return known.boolean ? Variant(false) : Variant(int16_t{0});
                return Variant::Null();
            case Op::Or:
                if (known.value == -1 && known.boolean) return true;
                return Variant::Null();
            case Op::Imp:
                if (x.null && y.value == -1)
                    return y.boolean ? Variant(true) : Variant(int16_t{-1});
                if (y.null && x.value == 0) return x.boolean ? Variant(true) : Variant(int16_t{-1});
                return Variant::Null();
            default:
                return Variant::Null();
        }
    }
    int32_t r = Apply(op, x.value, y.value);
    if (x.boolean && y.boolean) return r != 0;
    if (x.byte && y.byte) return com::Byte{static_cast<uint8_t>(r)};
    if (!x.wide && !y.wide) return static_cast<int16_t>(r);
    return r;
}

Variant LogicNot(const Variant& a) {
    Bits x = BitsOf(a);
    if (x.null) return Variant::Null();
    if (x.boolean) return x.value == 0;
    if (x.byte) return com::Byte{static_cast<uint8_t>(~x.value)};
    if (!x.wide) return static_cast<int16_t>(~x.value);
    return ~x.value;
}

bool Truth(const Variant& v) {
    if (auto* b = v.Get<bool>()) return *b;
    if (v.IsNull()) return false;
    // An object stands for its default value: If e Then of an ErrObject.
    if (v.IsObject() && v.ToObject()) return Truth(DefaultValue(v));
    return com::CBool(v);
}

namespace {

bool IsNumber(const Variant& v) {
    switch (v.Type()) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Byte:
        case VarType::Boolean:
        case VarType::Date:
            return true;
        default:
            return false;
    }
}

int Order(double x, double y) {
    return x < y ? -1 : x > y ? 1 : 0;
}

int OrderText(const std::string& x, const std::string& y) {
    int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// -1, 0 or 1; the Null case is handled by the caller.
int Order(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral) {
    if (a.IsObject() || b.IsObject()) {
        const Variant& o = a.IsObject() ? a : b;
        if (!o.ToObject()) Fail(com::err::ObjectVariableNotSet);
        Fail(com::err::ObjectDoesNotSupport);
    }
    if (a.IsArray() || b.IsArray()) Mismatch();
    if (auto* x = a.Get<int32_t>())
        if (auto* y = b.Get<int32_t>()) return *x < *y ? -1 : *x > *y ? 1 : 0;
    // Currency against Currency or a whole number: exactly, past a Double's digits.
    if (a.Get<com::Currency>() || b.Get<com::Currency>()) {
        auto exact = [](const Variant& v) {
            return v.Get<com::Currency>() || v.Get<int16_t>() || v.Get<int32_t>() ||
                   v.Get<com::Byte>();
        };
        if (exact(a) && exact(b)) {
            int64_t x = com::CCur(a).value, y = com::CCur(b).value;
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
    bool an = IsNumber(a), bn = IsNumber(b);
    auto* as = a.Get<std::string>();
    auto* bs = b.Get<std::string>();
    if (an && bn) return Order(com::CDbl(a), com::CDbl(b));
    if (as && bs) return OrderText(*as, *bs);
    if (a.IsEmpty() && b.IsEmpty()) return 0;
    if (a.IsEmpty()) return bs ? OrderText({}, *bs) : Order(0.0, com::CDbl(b));
    if (b.IsEmpty()) return as ? OrderText(*as, {}) : Order(com::CDbl(a), 0.0);
    // A number against text: against a number literal, text that reads as a
    // number compares as one; against a text literal, the number compares as
    // text; otherwise the number comes first.
    const std::string& text = as ? *as : *bs;
    bool textIsLiteral = as ? aLiteral : bLiteral;
    bool numberIsLiteral = as ? bLiteral : aLiteral;
    double d;
    if (numberIsLiteral && com::ParseNumber(text, d))
        return as ? Order(d, com::CDbl(b)) : Order(com::CDbl(a), d);
    if (textIsLiteral && !numberIsLiteral) {
        std::string n = com::CStr(as ? b : a);
        return as ? OrderText(text, n) : OrderText(n, text);
    }
    return as ? 1 : -1;
}

}  // namespace

Variant Compare(Op op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral) {
    if (a.IsNull() || b.IsNull()) return Variant::Null();
    int c = Order(a, b, aLiteral, bLiteral);
    switch (op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Gt:
            return c > 0;
        case Op::Le:
            return c <= 0;
        default:
            return c >= 0;
    }
}

std::string TypeNameOf(const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::Null:
            return "Null";
        case VarType::Integer:
            return "Integer";
        case VarType::Long:
            return "Long";
        case VarType::Single:
            return "Single";
        case VarType::Double:
            return "Double";
        case VarType::Currency:
            return "Currency";
        case VarType::Byte:
            return "Byte";
        case VarType::Date:
            return "Date";
        case VarType::String:
            return "String";
        case VarType::Boolean:
            return "Boolean";
        case VarType::Array:
            return "Variant()";
        case VarType::Object: {
            com::Ref<com::Object> o = v.ToObject();
            if (!o) return "Nothing";
            if (auto* mine = dynamic_cast<ScriptObject*>(o.Get())) return mine->Class().name;
            auto d = com::As<com::IDispatchable>(o);
            if (d && d->Members()) return d->Members()->ClassName();
            return "Object";
        }
    }
    return "Unknown";
}

}  // namespace script::detail
