#include "zutil/modWarn.h"

#include "zutil/AppSettings.h"
#include "zutil/ErrorTrap.h"
#include "zutil/VbNumber.h"

#include <win/Settings.h>

namespace modWarn {

namespace {
TipBox& BoxSlot() {
    static TipBox box;
    return box;
}
}  // namespace

void SetTipBox(TipBox box) {
    BoxSlot() = std::move(box);
}

bool IsTipSwitchedOn(const std::string& key) {
    std::string stored = win::GetSetting(zutil::kSettingsApp, zutil::kSectionTips, key, "1");
    auto number = vb::ParseDouble(stored, QLocale::c());
    return !number || *number == 1;
}

void StoreTipState(const std::string& key, bool continueToReceive) {
    win::SaveSetting(zutil::kSettingsApp, zutil::kSectionTips, key, continueToReceive ? "1" : "0");
}

void ShowTip(const std::string& text, const std::string& key, QWidget* owner) {
    zutil::Trapped("modWarn", [&] {
        if (!IsTipSwitchedOn(key)) return;
        auto& box = BoxSlot();
        if (!box) return;
        bool keep = box(text, owner);
        StoreTipState(key, keep);
    });
}

}  // namespace modWarn
