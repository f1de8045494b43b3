/*
 * Carries field values between com::Variant and the narrower set of kinds a Value holds, and
 * coerces them on request. The numeric and Boolean getters go through ToVariant, so the com
 * conversion functions set the rules and raise the errors. Binary has no Variant form here, so the
 * text and bytes getters deal with it before converting.
 */
#include "dao/Value.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "com/Error.h"

namespace dao {

namespace {
[[noreturn]] void Mismatch() {
    com::Raise(com::err::TypeMismatch, "DAO.Field");
}
}  // namespace

// Widens through the shortest decimal that reads back as the same float: 0.1f gives 0.1, where a
// plain cast gives 0.10000000149. If the text cannot be made, the plain cast stands.
double SingleStorage(float v) {
    if (!std::isfinite(v)) return v;
    // A whole number below 2^23 is its own shortest decimal: no text needed
    // for key times and zeros.
    if (std::fabs(v) < 8388608.0f && std::trunc(v) == v) return v;
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc()) std::from_chars(buf, p, d);
    return d;
}

// Some types do not come back as they went in: Empty ends up like Null, Integer widens to Long,
// and a Date keeps its number but returns as a Double.
Value Value::FromVariant(const com::Variant& v) {
    switch (v.Type()) {
        case com::VarType::Empty:
        case com::VarType::Null:
            return {};
        case com::VarType::Integer:
            return Value(int32_t(*v.Get<int16_t>()));
        case com::VarType::Long:
            return Value(*v.Get<int32_t>());
        case com::VarType::Single:
            return Value(*v.Get<float>());
        case com::VarType::Double:
            return Value(*v.Get<double>());
        case com::VarType::Date:
            return Value(v.Get<com::Date>()->value);
        case com::VarType::Boolean:
            return Value(*v.Get<bool>());
        case com::VarType::String:
            return Value(*v.Get<std::string>());
        default:
            Mismatch();
    }
}

com::Variant Value::ToVariant() const {
    switch (kind()) {
        case Kind::Null:
            return com::Variant::Null();
        case Kind::Boolean:
            return com::Variant(std::get<bool>(v_));
        case Kind::Long:
            return com::Variant(std::get<int32_t>(v_));
        case Kind::Single:
            return com::Variant(std::get<float>(v_));
        case Kind::Double:
            return com::Variant(std::get<double>(v_));
        case Kind::Text:
            return com::Variant(std::get<std::string>(v_));
        case Kind::Binary:
            break;
    }
    Mismatch();
}

bool Value::AsBoolean() const {
    return com::CBool(ToVariant());
}
int32_t Value::AsLong() const {
    return com::CLng(ToVariant());
}
float Value::AsSingle() const {
    return com::CSng(ToVariant());
}
double Value::AsDouble() const {
    return com::CDbl(ToVariant());
}

std::string Value::AsText() const {
    if (const Bytes* b = IfBytes()) return std::string(b->begin(), b->end());
    return com::CStr(ToVariant());
}

// Text is handed over byte for byte with no change of encoding. Null has an error of its own;
// numbers and Booleans are a type mismatch.
Bytes Value::AsBytes() const {
    if (const Bytes* b = IfBytes()) return *b;
    if (const std::string* s = IfText()) return Bytes(s->begin(), s->end());
    if (IsNull()) com::Raise(com::err::InvalidUseOfNull, "DAO.Field");
    Mismatch();
}

}  // namespace dao
