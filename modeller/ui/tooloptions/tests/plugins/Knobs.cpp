// A plug-in for the Operation Parameters tests: "Amount", a number from 0
// to 5 with two decimals; "Mode", a list of three; "Smooth", a check box;
// each with its user default read from the settings under its name.
#include <scene/testing/TestOperation.h>

#include <util/AppSettings.h>
#include <util/VbNumber.h>
#include <win/Settings.h>

namespace {

class Knobs : public testop::TestOperation {
public:
    std::string GetDescription() override { return "Knobs"; }
    void GetParameters(int32_t, std::vector<ZintraSG::ZGXParameter>& parameters) override {
        parameters.clear();
        auto add = [&](const char* title, ZintraSG::ZGXParameterType type, float lo, float hi,
                       int32_t places, float fallback) {
            ZintraSG::ZGXParameter p;
            p.Title = title;
            p.Type = type;
            p.NumberMinimum = lo;
            p.NumberMaximum = hi;
            p.NumberDecimalPlaces = places;
            p.Default = fallback;
            const std::string stored = win::GetSetting(util::kSettingsApp, "Knobs", title, "");
            p.UserDefault = vb::ParseSingle(stored).value_or(fallback);
            if (type == ZintraSG::ZGXDropDownList) p.DropDownListEntries = {"One", "Two", "Three"};
            parameters.push_back(p);
        };
        add("Amount", ZintraSG::ZGXNumber, 0, 5, 2, 1.25f);
        add("Mode", ZintraSG::ZGXDropDownList, 0, 0, 0, 1);
        add("Smooth", ZintraSG::ZGXCheckbox, 0, 0, 0, 1);
    }
};

}  // namespace

TEST_OPERATION_ENTRY(Knobs, "Knobs")
