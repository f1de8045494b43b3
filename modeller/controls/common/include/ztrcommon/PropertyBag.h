// The stored properties of a control: name -> value, kept as JSON where a
// host stores it. A value equal to its default is not written; a missing key
// reads as its default, and so does a stored value that does not convert to
// the property's type (the bag tells the reader so through `converted`).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <string>

namespace ztrcommon {

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(QJsonObject values) : values_(std::move(values)) {}

    // Raises error 13 (type mismatch) for text that is not a JSON object.
    static PropertyBag FromJson(const QByteArray& json);
    QByteArray ToJson() const;
    const QJsonObject& Values() const { return values_; }

    bool Contains(const char* name) const { return values_.contains(QLatin1String(name)); }
    int Count() const { return int(values_.size()); }
    // Stores a raw value, as an outside writer of the JSON may have.
    void SetRaw(const char* name, const QJsonValue& value) { values_[QLatin1String(name)] = value; }

    // Readers: the stored value converted, or def when it is missing or does
    // not convert (then *converted is false).
    int32_t ReadLong(const char* name, int32_t def, bool* converted = nullptr) const;
    bool ReadBool(const char* name, bool def, bool* converted = nullptr) const;
    float ReadSingle(const char* name, float def, bool* converted = nullptr) const;
    std::string ReadText(const char* name, const std::string& def, bool* converted = nullptr) const;
    // Bytes are stored as base64 text; none when missing.
    QByteArray ReadBytes(const char* name, bool* converted = nullptr) const;

    // Writers: the key goes when the value equals its default.
    void WriteLong(const char* name, int32_t value, int32_t def);
    void WriteBool(const char* name, bool value, bool def);
    void WriteSingle(const char* name, float value, float def);
    void WriteText(const char* name, const std::string& value, const std::string& def);
    void WriteBytes(const char* name, const QByteArray& value);

private:
    QJsonObject values_;
};

}  // namespace ztrcommon
