// The value of a field or parameter: Null, or one of the types documents store.
//
// Like com::Variant, with VB's conversions (those of com::Variant), but it
// also holds the bytes of a Long Binary field, which a Variant does not.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "com/Variant.h"

namespace dao {

using Bytes = std::vector<uint8_t>;

class Value {
public:
    enum class Kind { Null, Boolean, Long, Single, Double, Text, Binary };

    Value() = default;  // Null
    Value(bool v) : v_(v) {}
    Value(int32_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Bytes v) : v_(std::move(v)) {}

    static Value Null() { return {}; }
    // Empty becomes Null; objects and arrays raise 13 (type mismatch).
    static Value FromVariant(const com::Variant& v);
    // Binary raises 13.
    com::Variant ToVariant() const;

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }

    // Conversions raise 94 (invalid use of Null) on Null, 13 (type mismatch)
    // on text that is no number, and 6 (overflow) outside the target's range.
    bool AsBoolean() const;
    int32_t AsLong() const;
    float AsSingle() const;
    double AsDouble() const;
    std::string AsText() const;  // numbers as VB's CStr writes them
    Bytes AsBytes() const;       // text as its UTF-8 bytes

    // The stored bytes or text without a copy; nullptr for other kinds.
    const Bytes* IfBytes() const { return std::get_if<Bytes>(&v_); }
    const std::string* IfText() const { return std::get_if<std::string>(&v_); }

    // Same kind and same content; Null equals Null.
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, int32_t, float, double, std::string, Bytes> v_;
};

// The double a Single is stored and compared as: the shortest decimal text
// that reads back as the same float, taken as a double. 0.1f is kept as 0.1,
// so a query comparing with the literal 0.1 or with a Single parameter both
// match, and ordering among Singles is kept.
double SingleStorage(float v);

}  // namespace dao
