// MsgBox and InputBox: the host's Prompter answers; without one they give
// their default at once, so a script never waits for nobody.
#include <span>

#include "Engine.h"

namespace script {

int32_t msgbox::DefaultAnswer(int32_t buttons) {
    static constexpr int32_t answers[][3] = {
        {OK, OK, OK},      {OK, Cancel, OK}, {Abort, Retry, Ignore},
        {Yes, No, Cancel}, {Yes, No, Yes},   {Retry, Cancel, Retry},
    };
    int32_t set = buttons & 7;
    if (set > RetryCancel) set = OKOnly;
    int32_t button = (buttons >> 8) & 3;
    if (button > 2) button = 0;
    return answers[set][button];
}

namespace detail {

namespace {

std::string Text(const Args& a, size_t i) {
    if (i >= a.size() || a[i].IsEmpty() || a[i].IsNull()) return {};
    return com::CStr(a[i]);
}

Variant MsgBox(Engine& e, Args& a) {
    std::string prompt = Text(a, 0);
    int32_t buttons = a.size() > 1 && !a[1].IsEmpty() ? com::CLng(a[1]) : 0;
    std::string title = Text(a, 2);
    int32_t answer = 0;
    if (Prompter* p = e.GetPrompter()) answer = p->MsgBox(prompt, buttons, title);
    if (answer < msgbox::OK || answer > msgbox::No) answer = msgbox::DefaultAnswer(buttons);
    return static_cast<int16_t>(answer);
}

Variant InputBox(Engine& e, Args& a) {
    std::string prompt = Text(a, 0), title = Text(a, 1), text = Text(a, 2);
    if (Prompter* p = e.GetPrompter())
        if (!p->InputBox(prompt, title, text)) return std::string();
    return text;
}

constexpr Builtin builtins[] = {
    {"MsgBox", 1, 5, MsgBox},
    {"InputBox", 1, 7, InputBox},
    {"vbOKOnly", 0, 0, IntegerConstant<msgbox::OKOnly>},
    {"vbOKCancel", 0, 0, IntegerConstant<msgbox::OKCancel>},
    {"vbAbortRetryIgnore", 0, 0, IntegerConstant<msgbox::AbortRetryIgnore>},
    {"vbYesNoCancel", 0, 0, IntegerConstant<msgbox::YesNoCancel>},
    {"vbYesNo", 0, 0, IntegerConstant<msgbox::YesNo>},
    {"vbRetryCancel", 0, 0, IntegerConstant<msgbox::RetryCancel>},
    {"vbCritical", 0, 0, IntegerConstant<msgbox::Critical>},
    {"vbQuestion", 0, 0, IntegerConstant<msgbox::Question>},
    {"vbExclamation", 0, 0, IntegerConstant<msgbox::Exclamation>},
    {"vbInformation", 0, 0, IntegerConstant<msgbox::Information>},
    {"vbDefaultButton1", 0, 0, IntegerConstant<msgbox::DefaultButton1>},
    {"vbDefaultButton2", 0, 0, IntegerConstant<msgbox::DefaultButton2>},
    {"vbDefaultButton3", 0, 0, IntegerConstant<msgbox::DefaultButton3>},
    {"vbDefaultButton4", 0, 0, IntegerConstant<msgbox::DefaultButton4>},
    {"vbApplicationModal", 0, 0, IntegerConstant<0>},
    {"vbSystemModal", 0, 0, IntegerConstant<4096>},
    {"vbOK", 0, 0, IntegerConstant<msgbox::OK>},
    {"vbCancel", 0, 0, IntegerConstant<msgbox::Cancel>},
    {"vbAbort", 0, 0, IntegerConstant<msgbox::Abort>},
    {"vbRetry", 0, 0, IntegerConstant<msgbox::Retry>},
    {"vbIgnore", 0, 0, IntegerConstant<msgbox::Ignore>},
    {"vbYes", 0, 0, IntegerConstant<msgbox::Yes>},
    {"vbNo", 0, 0, IntegerConstant<msgbox::No>},
};

}  // namespace

std::span<const Builtin> PromptBuiltins() {
    return builtins;
}

}  // namespace detail
}  // namespace script
