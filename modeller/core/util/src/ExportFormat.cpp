// Number texts for export files and lengths for the user.
#include "util/ErrorTrap.h"
#include "util/VbNumber.h"
#include "util/modGenerallyUseful.h"

#include <cmath>
#include <limits>

namespace modGenerallyUseful {

namespace {

int32_t g_units = 0;

const QLocale& ExportLocale() {
    static const QLocale c = QLocale::c();
    return c;
}

// Units: 0 metres, 1 centimetres, anything else feet.
float ToMeters(float value) {
    switch (g_units) {
        case 0:
            return value;
        case 1:
            // The division runs in double and is rounded to float once: 250 gives 2.5.
            return static_cast<float>(value / 100.0);
        default:
            return static_cast<float>(value * 0.3048);
    }
}

float ToInches(float value) {
    switch (g_units) {
        case 0:
            return static_cast<float>(value * 39.37);
        case 1:
            return static_cast<float>(value / 2.54);
        default:
            return static_cast<float>(value * 12.0);
    }
}

constexpr const char* kFixedPattern = "0.0############";

}  // namespace

void SetUnitSetting(int32_t units) {
    g_units = units;
}
int32_t UnitSetting() {
    return g_units;
}

std::string FormatScientific(float value) {
    // At most 7 significant digits come through, with at least two decimals: 1234.5 gives
    // "1.2345E+03".
    return vb::Format(value, "0.00#######E+00", ExportLocale());
}

std::string FormatExport(float value) {
    return vb::CStrInvariant(value);
}

std::string FormatExportFixed(float value) {
    return vb::Format(value, kFixedPattern, ExportLocale());
}

std::string FormatExportMeters(float value) {
    return vb::CStrInvariant(ToMeters(value));
}

std::string FormatExportInches(float value) {
    return vb::Format(ToInches(value), kFixedPattern, ExportLocale());
}

std::string FormatLength(float length) {
    return util::Trapped("modGenerallyUseful", [&]() -> std::string {
        if (g_units == 0 || g_units == 1) return vb::Format(length, "0.000");
        // The sign is taken from the length itself, because -0.5 truncates to 0 feet and would
        // lose it. For -3.25 the feet are -3 and the inches -3, shown without their signs behind
        // the "-": -3' 3.0".
        std::string sign = length < 0 ? "-" : "";
        float whole = std::trunc(length);
        // Written as a negated test so that NaN fails it too. The upper bound is strict because
        // the largest Long becomes 2147483648 as a float, which no longer fits the cast below.
        if (!(whole >= static_cast<float>(std::numeric_limits<int32_t>::min()) &&
              whole < static_cast<float>(std::numeric_limits<int32_t>::max())))
            com::Raise(com::err::Overflow, "modGenerallyUseful");
        auto feet = static_cast<int32_t>(whole);
        auto inches = static_cast<float>((static_cast<double>(length) - feet) * 12.0);
        // Widened to 64 bits before abs, since the smallest Long has no positive counterpart in 32
        // bits.
        return sign + std::to_string(std::abs(static_cast<int64_t>(feet))) + "' " +
               vb::Format(std::fabs(inches), "0.0") + "\"";
    });
}

}  // namespace modGenerallyUseful
