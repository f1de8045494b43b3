#include "win/DecimalText.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>

namespace win {

std::string UserDecimalSign() {
    const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (user == locale_t(0)) return ".";
    const char* sign = ::nl_langinfo_l(RADIXCHAR, user);
    std::string result = sign && *sign ? sign : ".";
    ::freelocale(user);
    return result;
}

bool ReadDecimal(std::string_view text, double& value) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::string plain(text);
    if (const std::string sign = UserDecimalSign(); sign != ".") {
        // Both signs in one number would be a grouping, which is not read.
        const size_t at = plain.find(sign);
        if (at != std::string::npos) {
            if (plain.find('.') != std::string::npos) return false;
            plain.replace(at, sign.size(), ".");
        }
    }
    double v = 0;
    const char* end = plain.data() + plain.size();
    const auto r = std::from_chars(plain.data(), end, v, std::chars_format::general);
    if (plain.empty() || r.ec != std::errc() || r.ptr != end) return false;
    value = v;
    return true;
}

}  // namespace win
