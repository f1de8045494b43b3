#include <program/SettingValues.h>

#include <com/Error.h>
#include <util/AppSettings.h>
#include <util/VbNumber.h>
#include <win/Settings.h>

#include <QString>

#include <cmath>

namespace program {

std::string GetAppSetting(const std::string& key, const std::string& defaultValue) {
    return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, defaultValue);
}

void SaveAppSetting(const std::string& key, const std::string& value) {
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, value);
}

std::optional<double> ReadNumber(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (s.isEmpty()) return std::nullopt;
    // Group separators are refused: "1,5" is never fifteen.
    QLocale user = vb::UserLocale();
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = user.toDouble(s, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(s, &ok);
        if (!ok && s.count(',') == 1 && !s.contains('.'))
            v = c.toDouble(QString(s).replace(',', '.'), &ok);
    }
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {

std::optional<int32_t> Long(std::optional<double> v) {
    if (!v) return std::nullopt;
    try {
        return vb::CLng(*v);
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

std::optional<float> Single(std::optional<double> v) {
    if (!v || std::fabs(*v) > 3.402823e38) return std::nullopt;
    return static_cast<float>(*v);
}

}  // namespace

std::optional<int32_t> ReadLong(std::string_view text) {
    return Long(ReadNumber(text));
}

std::optional<float> ReadSingle(std::string_view text) {
    return Single(ReadNumber(text));
}

std::optional<double> ReadBoxNumber(std::string_view text) {
    return vb::ParseTypedDouble(text);
}

std::optional<int32_t> ReadBoxLong(std::string_view text) {
    return Long(ReadBoxNumber(text));
}

std::optional<float> ReadBoxSingle(std::string_view text) {
    return Single(ReadBoxNumber(text));
}

std::string StoredNumberText(int32_t value) {
    return std::to_string(value);
}

namespace {

// Three digits after the point are a group where "." groups ("1.125" is
// 1125 on a German desktop, as earlier releases stored it typed there); a
// fourth, a zero, makes the text a fraction under every locale.
std::string Unambiguous(std::string text) {
    const auto point = text.find('.');
    if (point == std::string::npos) return text;
    const auto end = text.find_first_not_of("0123456789", point + 1);
    const auto last = end == std::string::npos ? text.size() : end;
    if (last - point - 1 == 3) text.insert(last, "0");
    return text;
}

}  // namespace

std::string StoredNumberText(float value) {
    return Unambiguous(vb::CStrInvariant(value));
}

std::string StoredNumberText(double value) {
    return Unambiguous(vb::CStrInvariant(value));
}

std::optional<bool> ReadBool(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (s.compare("True", Qt::CaseInsensitive) == 0) return true;
    if (s.compare("False", Qt::CaseInsensitive) == 0) return false;
    auto v = ReadNumber(text);
    if (!v) return std::nullopt;
    return *v != 0.0;
}

double GetAppNumber(const std::string& key, double defaultValue) {
    return ReadNumber(GetAppSetting(key, "\x01")).value_or(defaultValue);
}

int32_t GetAppLong(const std::string& key, int32_t defaultValue) {
    return ReadLong(GetAppSetting(key, "\x01")).value_or(defaultValue);
}

bool GetAppBool(const std::string& key, bool defaultValue) {
    return ReadBool(GetAppSetting(key, "\x01")).value_or(defaultValue);
}

double GetAppBoxNumber(const std::string& key, double defaultValue) {
    return ReadBoxNumber(GetAppSetting(key, "\x01")).value_or(defaultValue);
}

int32_t GetAppBoxLong(const std::string& key, int32_t defaultValue) {
    return ReadBoxLong(GetAppSetting(key, "\x01")).value_or(defaultValue);
}

std::string NumberText(float value) {
    return vb::CStr(value);
}

}  // namespace program
