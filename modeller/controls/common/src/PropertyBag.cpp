/*
 * Converts between typed properties and the JSON object that holds them. Each reader first reports
 * success, so a missing key counts as converted, and takes that back only when the stored value
 * resists conversion. The writers drop a value equal to the given default, so reader and writer
 * must pass the same default, or a dropped value comes back as another.
 */
#include "ztrcommon/PropertyBag.h"

#include <com/Error.h>

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <optional>

namespace ztrcommon {

namespace {

// The flag is optional; callers may pass null.
void Report(bool* converted, bool ok) {
    if (converted) *converted = ok;
}

// A number from a JSON number, a Boolean (VB's -1 / 0) or numeric text.
std::optional<double> NumberOf(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isBool()) return v.toBool() ? -1.0 : 0.0;
    if (v.isString()) {
        // Qt also parses text such as "inf" and "nan" as numbers, so the readers test for
        // finiteness themselves.
        bool ok = false;
        double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

}  // namespace

PropertyBag PropertyBag::FromJson(const QByteArray& json) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Valid JSON with an array at the top is refused just like a parse error.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        com::Raise(com::err::TypeMismatch, "PropertyBag",
                   "The stored properties are not a JSON object.");
    return PropertyBag(doc.object());
}

QByteArray PropertyBag::ToJson() const {
    return QJsonDocument(values_).toJson(QJsonDocument::Compact);
}

int32_t PropertyBag::ReadLong(const char* name, int32_t def, bool* converted) const {
    Report(converted, true);
    if (!Contains(name)) return def;
    auto d = NumberOf(values_[QLatin1String(name)]);
    // VB's CLng: to nearest, halves to even; outside the range it overflows.
    if (d && std::isfinite(*d)) {
        // Rounding comes before the range test, so 2147483647.4 still fits; the test comes before
        // the cast, which is undefined for a double outside the range. 2.5 gives 2 and 3.5 gives
        // 4.
        double r = std::nearbyint(*d);
        if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
            return int32_t(r);
    }
    Report(converted, false);
    return def;
}

bool PropertyBag::ReadBool(const char* name, bool def, bool* converted) const {
    Report(converted, true);
    if (!Contains(name)) return def;
    const QJsonValue v = values_[QLatin1String(name)];
    if (v.isBool()) return v.toBool();
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        // The words are tried before numbers, since NumberOf knows only numeric text; "0" and "-1"
        // fall through to it and give false and true.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    if (auto d = NumberOf(v); d && std::isfinite(*d)) return *d != 0;
    Report(converted, false);
    return def;
}

float PropertyBag::ReadSingle(const char* name, float def, bool* converted) const {
    Report(converted, true);
    if (!Contains(name)) return def;
    auto d = NumberOf(values_[QLatin1String(name)]);
    // The limit keeps a finite double such as 1e39 from being narrowed to a float that cannot hold
    // it.
    if (d && std::isfinite(*d) && std::fabs(*d) <= std::numeric_limits<float>::max())
        return float(*d);
    Report(converted, false);
    return def;
}

std::string PropertyBag::ReadText(const char* name, const std::string& def, bool* converted) const {
    Report(converted, true);
    if (!Contains(name)) return def;
    const QJsonValue v = values_[QLatin1String(name)];
    if (v.isString()) return v.toString().toStdString();
    // QString::number keeps six significant digits by default: 2.5 reads as "2.5", 1234567 as
    // "1.23457e+06". A Boolean is not turned into text.
    if (v.isDouble()) return QString::number(v.toDouble()).toStdString();
    Report(converted, false);
    return def;
}

QByteArray PropertyBag::ReadBytes(const char* name, bool* converted) const {
    Report(converted, true);
    if (!Contains(name)) return {};
    const QJsonValue v = values_[QLatin1String(name)];
    if (v.isString()) {
        // One invalid character fails the whole value, so no partly decoded bytes are returned.
        auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (r) return *r;
    }
    Report(converted, false);
    return {};
}

// JSON numbers are doubles, which hold each int32_t exactly.
void PropertyBag::WriteLong(const char* name, int32_t value, int32_t def) {
    if (value == def)
        values_.remove(QLatin1String(name));
    else
        values_[QLatin1String(name)] = double(value);
}

void PropertyBag::WriteBool(const char* name, bool value, bool def) {
    if (value == def)
        values_.remove(QLatin1String(name));
    else
        values_[QLatin1String(name)] = value;
}

// The comparison is exact, without tolerance. Widening to double loses nothing, so ReadSingle
// narrows back to the same float.
void PropertyBag::WriteSingle(const char* name, float value, float def) {
    if (value == def)
        values_.remove(QLatin1String(name));
    else
        values_[QLatin1String(name)] = double(value);
}

void PropertyBag::WriteText(const char* name, const std::string& value, const std::string& def) {
    if (value == def)
        values_.remove(QLatin1String(name));
    else
        values_[QLatin1String(name)] = QString::fromStdString(value);
}

// Empty bytes remove the key, so a reader cannot tell them from a property never stored.
void PropertyBag::WriteBytes(const char* name, const QByteArray& value) {
    if (value.isEmpty())
        values_.remove(QLatin1String(name));
    else
        values_[QLatin1String(name)] = QString::fromLatin1(value.toBase64());
}

}  // namespace ztrcommon
