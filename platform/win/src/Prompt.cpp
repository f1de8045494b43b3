/*
 * Sends message, input, file, folder and colour prompts to one replaceable service. The free
 * functions fetch the current service, put the application title where a title argument is empty,
 * and hand the call on. Until another service is set, the non-interactive one answers at once with
 * the default or a cancel. Service and title have a mutex each, held only while they are read or
 * replaced, never while a prompt is open.
 */
#include "win/Prompt.h"

#include <cstdio>

#include "com/Error.h"

namespace win {

namespace {

std::mutex serviceMutex;
// Callers hold serviceMutex while they use the returned reference.
std::shared_ptr<PromptService>& Current() {
    static std::shared_ptr<PromptService> service = std::make_shared<NonInteractivePromptService>();
    return service;
}

std::mutex titleMutex;
std::string appTitle;

std::string Resolve(const std::string& title) {
    return title.empty() ? AppTitle() : title;
}

}  // namespace

std::vector<int32_t> MsgBoxButtons(int32_t style) {
    // The low three bits pick the buttons: vbYesNo with the second button as default is 4 + 256 =
    // 260, and 260 & 7 = 4.
    switch (style & 7) {
        case vbOKCancel:
            return {vbOK, vbCancel};
        case vbAbortRetryIgnore:
            return {vbAbort, vbRetry, vbIgnore};
        case vbYesNoCancel:
            return {vbYes, vbNo, vbCancel};
        case vbYesNo:
            return {vbYes, vbNo};
        case vbRetryCancel:
            return {vbRetry, vbCancel};
        default:
            return {vbOK};
    }
}

int32_t MsgBoxDefaultAnswer(int32_t style) {
    std::vector<int32_t> buttons = MsgBoxButtons(style);
    // Bits 8 and 9 hold the default's index: 260 >> 8 is 1, so vbNo for a Yes/No box. An index
    // past the last button falls back to the first.
    size_t index = static_cast<size_t>((style >> 8) & 3);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

// Splits at "|" into pairs of description and patterns: "Text|*.txt; *.text|All" gives Text with
// "*.txt" and "*.text", then All with "*", as its patterns are absent.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    // After a final "|" start equals the size, and one more, empty part is added. An empty filter
    // gives no parts.
    while (start <= filter.size() && !filter.empty()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (size_t i = 0; i < parts.size(); i += 2) {
        if (parts[i].empty() && i + 1 >= parts.size()) break;  // a trailing "|"
        FileFilter f{parts[i], {}};
        std::string patterns = i + 1 < parts.size() ? parts[i + 1] : "*";
        size_t p = 0;
        while (p <= patterns.size()) {
            size_t semi = patterns.find(';', p);
            if (semi == std::string::npos) semi = patterns.size();
            std::string one = patterns.substr(p, semi - p);
            while (!one.empty() && one.front() == ' ') one.erase(0, 1);
            while (!one.empty() && one.back() == ' ') one.pop_back();
            if (!one.empty()) f.patterns.push_back(one);
            p = semi + 1;
        }
        // Patterns of only blanks or semicolons end here, so every filter returned has at least
        // one.
        if (f.patterns.empty()) f.patterns.push_back("*");
        filters.push_back(std::move(f));
    }
    return filters;
}

std::shared_ptr<PromptService> SetPromptService(std::shared_ptr<PromptService> service) {
    if (!service) service = std::make_shared<NonInteractivePromptService>();
    std::lock_guard lock(serviceMutex);
    // The swap leaves the old service in the parameter, which goes back to the caller and can be
    // set again later.
    std::swap(Current(), service);
    return service;
}

std::shared_ptr<PromptService> GetPromptService() {
    std::lock_guard lock(serviceMutex);
    // Returns a shared_ptr copy, which keeps the service alive through a prompt even if another
    // thread replaces it meanwhile.
    return Current();
}

void SetAppTitle(const std::string& title) {
    std::lock_guard lock(titleMutex);
    appTitle = title;
}

std::string AppTitle() {
    std::lock_guard lock(titleMutex);
    return appTitle;
}

int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) {
    return GetPromptService()->MsgBox(prompt, style, Resolve(title));
}

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& defaultText) {
    return GetPromptService()->InputBox(prompt, Resolve(title), defaultText);
}

std::string ShowOpen(const FileDialogRequest& request) {
    return GetPromptService()->OpenFile(request);
}

std::string ShowSave(const FileDialogRequest& request) {
    return GetPromptService()->SaveFile(request);
}

// The fallback for a service that cannot report the chosen file type: the index stays as it was.
std::string PromptService::SaveFileWithFilter(const FileDialogRequest& request, int32_t&) {
    return SaveFile(request);
}

std::string ShowSave(const FileDialogRequest& request, int32_t& filterIndex) {
    // Set before the call, so that a service which leaves the index alone still yields the
    // requested one.
    filterIndex = request.filterIndex;
    return GetPromptService()->SaveFileWithFilter(request, filterIndex);
}

std::string PromptService::ChooseFolder(const std::string&, const std::string&) {
    return {};
}

std::string ShowFolder(const std::string& title, const std::string& initial) {
    return GetPromptService()->ChooseFolder(Resolve(title), initial);
}

std::optional<int32_t> ShowColor(int32_t initial, const std::string& title) {
    return GetPromptService()->ChooseColor(initial, Resolve(title));
}

// ---- non-interactive ----

int32_t NonInteractivePromptService::MsgBox(const std::string& prompt, int32_t style,
                                            const std::string& title) {
    // Picks the button that the style marks as default, so no one has to be there to answer.
    int32_t answer = MsgBoxDefaultAnswer(style);
    std::fprintf(stderr, "[%s] %s -> %d\n", title.c_str(), prompt.c_str(), answer);
    return answer;
}

std::string NonInteractivePromptService::InputBox(const std::string& prompt,
                                                  const std::string& title,
                                                  const std::string& defaultText) {
    std::fprintf(stderr, "[%s] %s -> \"%s\"\n", title.c_str(), prompt.c_str(), defaultText.c_str());
    return defaultText;
}

std::string NonInteractivePromptService::OpenFile(const FileDialogRequest& request) {
    std::fprintf(stderr, "[%s] open dialog cancelled\n", request.title.c_str());
    return {};
}

std::string NonInteractivePromptService::SaveFile(const FileDialogRequest& request) {
    std::fprintf(stderr, "[%s] save dialog cancelled\n", request.title.c_str());
    return {};
}

std::optional<int32_t> NonInteractivePromptService::ChooseColor(int32_t, const std::string& title) {
    std::fprintf(stderr, "[%s] colour dialog cancelled\n", title.c_str());
    // No value means cancelled; 0 could not say so, being the colour black.
    return std::nullopt;
}

}  // namespace win
