/*
 * Shows a tip through an installed box unless the setting under the tip's key switches it off,
 * then stores the box's answer there for the next call.
 */
#include "util/modWarn.h"

#include "util/AppSettings.h"
#include "util/ErrorTrap.h"
#include "util/VbNumber.h"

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
    std::string stored = win::GetSetting(util::kSettingsApp, util::kSectionTips, key, "1");
    auto number = vb::ParseDouble(stored, QLocale::c());
    // No stored value reads as "1" and unreadable text counts as on, so a tip is silenced by a
    // number other than 1, such as "0".
    return !number || *number == 1;
}

void StoreTipState(const std::string& key, bool continueToReceive) {
    win::SaveSetting(util::kSettingsApp, util::kSectionTips, key, continueToReceive ? "1" : "0");
}

void ShowTip(const std::string& text, const std::string& key, QWidget* owner) {
    util::Trapped("modWarn", [&] {
        if (!IsTipSwitchedOn(key)) return;
        auto& box = BoxSlot();
        if (!box) return;
        bool keep = box(text, owner);
        StoreTipState(key, keep);
    });
}

}  // namespace modWarn
