#include "win/Prompt.h"

#include <cstdio>

#include "com/Error.h"

namespace win {

namespace {

std::mutex serviceMutex;
std::shared_ptr<PromptService>& Current() {
    static std::shared_ptr<PromptService> service = std::make_shared<NonInteractivePromptService>();
    return service;
}

std::mutex titleMutex;
std::string appTitle;

std::string Resolve(const std::string& title) {
    return title.empty() ? AppTitle() : title;
}

const char* KindName(PromptKind kind) {
    switch (kind) {
        case PromptKind::Message:
            return "message box";
        case PromptKind::Input:
            return "input box";
        case PromptKind::OpenFile:
            return "open dialog";
        case PromptKind::SaveFile:
            return "save dialog";
        case PromptKind::Color:
            return "colour dialog";
        case PromptKind::Folder:
            return "folder dialog";
    }
    return "prompt";
}

}  // namespace

std::vector<int32_t> MsgBoxButtons(int32_t style) {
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
    size_t index = static_cast<size_t>((style >> 8) & 3);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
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
        if (f.patterns.empty()) f.patterns.push_back("*");
        filters.push_back(std::move(f));
    }
    return filters;
}

std::shared_ptr<PromptService> SetPromptService(std::shared_ptr<PromptService> service) {
    if (!service) service = std::make_shared<NonInteractivePromptService>();
    std::lock_guard lock(serviceMutex);
    std::swap(Current(), service);
    return service;
}

std::shared_ptr<PromptService> GetPromptService() {
    std::lock_guard lock(serviceMutex);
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

std::string PromptService::SaveFileWithFilter(const FileDialogRequest& request, int32_t&) {
    return SaveFile(request);
}

std::string ShowSave(const FileDialogRequest& request, int32_t& filterIndex) {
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
    return std::nullopt;
}

// ---- scripted ----

ScriptedPromptService& ScriptedPromptService::AnswerMsgBox(int32_t result) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::Message, result, {}, {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerInput(std::string text) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::Input, 0, std::move(text), {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerFolder(std::string path) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::Folder, 0, std::move(path), {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerOpen(std::string path) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::OpenFile, 0, std::move(path), {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerSave(std::string path, int32_t filterIndex) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::SaveFile, filterIndex, std::move(path), {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerSave(std::string path) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::SaveFile, 0, std::move(path), {}});
    return *this;
}

ScriptedPromptService& ScriptedPromptService::AnswerColor(std::optional<int32_t> color) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::Color, 0, {}, color});
    return *this;
}

void ScriptedPromptService::OnUnexpected(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    onUnexpected_ = std::move(handler);
}

std::vector<Prompt> ScriptedPromptService::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<std::string> ScriptedPromptService::Unexpected() const {
    std::lock_guard lock(mutex_);
    return unexpected_;
}

size_t ScriptedPromptService::PendingAnswers() const {
    std::lock_guard lock(mutex_);
    return answers_.size() - next_;
}

ScriptedPromptService::Answer ScriptedPromptService::Take(Prompt prompt) {
    std::string message;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(prompt);
        if (next_ < answers_.size() && answers_[next_].kind == prompt.kind)
            return answers_[next_++];
        message = std::string("unexpected ") + KindName(prompt.kind) + " \"" + prompt.text +
                  "\" (title \"" + prompt.title + "\"): " +
                  (next_ < answers_.size()
                       ? std::string("the next answer is for a ") + KindName(answers_[next_].kind)
                       : std::string("no answer left"));
        unexpected_.push_back(message);
        handler = onUnexpected_;
    }
    if (handler) handler(message);
    com::Raise(com::err::InvalidProcedureCall, "ScriptedPromptService", message);
}

namespace {
Prompt Make(PromptKind kind, std::string text, std::string title) {
    Prompt p;
    p.kind = kind;
    p.text = std::move(text);
    p.title = std::move(title);
    return p;
}
}  // namespace

int32_t ScriptedPromptService::MsgBox(const std::string& prompt, int32_t style,
                                      const std::string& title) {
    Prompt p = Make(PromptKind::Message, prompt, title);
    p.style = style;
    return Take(std::move(p)).number;
}

std::string ScriptedPromptService::InputBox(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
    Prompt p = Make(PromptKind::Input, prompt, title);
    p.defaultText = defaultText;
    return Take(std::move(p)).text;
}

std::string ScriptedPromptService::ChooseFolder(const std::string& title,
                                                const std::string& initial) {
    Prompt p = Make(PromptKind::Folder, {}, title);
    p.defaultText = initial;
    return Take(std::move(p)).text;
}

std::string ScriptedPromptService::OpenFile(const FileDialogRequest& request) {
    Prompt p = Make(PromptKind::OpenFile, {}, request.title);
    p.file = request;
    return Take(std::move(p)).text;
}

std::string ScriptedPromptService::SaveFileWithFilter(const FileDialogRequest& request,
                                                      int32_t& filterIndex) {
    Prompt p = Make(PromptKind::SaveFile, {}, request.title);
    p.file = request;
    Answer a = Take(std::move(p));
    if (a.number > 0) filterIndex = a.number;
    return a.text;
}

std::string ScriptedPromptService::SaveFile(const FileDialogRequest& request) {
    Prompt p = Make(PromptKind::SaveFile, {}, request.title);
    p.file = request;
    return Take(std::move(p)).text;
}

std::optional<int32_t> ScriptedPromptService::ChooseColor(int32_t initial,
                                                          const std::string& title) {
    Prompt p = Make(PromptKind::Color, {}, title);
    p.color = initial;
    return Take(std::move(p)).color;
}

}  // namespace win
