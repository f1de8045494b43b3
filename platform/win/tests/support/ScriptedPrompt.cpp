/*
 * Plays back a test's queued answers to the prompts a program shows. The Answer calls append to
 * one list, and each prompt method packs its arguments into a Prompt, passes it to Take and
 * returns the field of the answer that suits its kind. Take matches strictly in order, so answers
 * must be queued in the order the prompts will come, whatever their kinds. The lists, the position
 * in the script and the handler share one mutex.
 */
#include "win/testing/ScriptedPrompt.h"

#include <com/Error.h>

namespace win::testing {

namespace {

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
    // Reached only by a value outside the enumerators, as the switch covers all six.
    return "prompt";
}

}  // namespace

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

// The index travels in the answer's number field, which a message box answer uses for its result.
ScriptedPromptService& ScriptedPromptService::AnswerSave(std::string path, int32_t filterIndex) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::SaveFile, filterIndex, std::move(path), {}});
    return *this;
}

// Index 0 stands for no filter picked, and SaveFileWithFilter then keeps the caller's own.
ScriptedPromptService& ScriptedPromptService::AnswerSave(std::string path) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::SaveFile, 0, std::move(path), {}});
    return *this;
}

// An empty optional is passed on as it is, so ChooseColor returns no colour.
ScriptedPromptService& ScriptedPromptService::AnswerColor(std::optional<int32_t> color) {
    std::lock_guard lock(mutex_);
    answers_.push_back({PromptKind::Color, 0, {}, color});
    return *this;
}

void ScriptedPromptService::OnUnexpected(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    onUnexpected_ = std::move(handler);
}

// Returns a copy, so prompts shown later don't change a list the test already holds.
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
    // Used answers stay in the list and only the position moves on: three queued and one taken
    // leaves two.
    return answers_.size() - next_;
}

ScriptedPromptService::Answer ScriptedPromptService::Take(Prompt prompt) {
    std::string message;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the match, so Shown lists unexpected prompts too.
        shown_.push_back(prompt);
        // On a mismatch the position stays put, so the same answer still waits for a later prompt
        // of its kind.
        if (next_ < answers_.size() && answers_[next_].kind == prompt.kind)
            return answers_[next_++];
        // Built under the lock because it reads the next answer. An open dialog titled "Load" met
        // by a queued colour gives: unexpected open dialog "" (title "Load"): the next answer is
        // for a colour dialog.
        message = std::string("unexpected ") + KindName(prompt.kind) + " \"" + prompt.text +
                  "\" (title \"" + prompt.title + "\"): " +
                  (next_ < answers_.size()
                       ? std::string("the next answer is for a ") + KindName(answers_[next_].kind)
                       : std::string("no answer left"));
        unexpected_.push_back(message);
        // Copied out so that it runs after the lock is released: a handler that calls Unexpected
        // or Shown would otherwise lock a mutex its own thread holds.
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
    // The default text is only recorded; an empty answer comes back empty, not as the default.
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
    // Filters count from 1, so only a positive number overwrites the caller's index: 2 sets it to
    // 2, 0 leaves it.
    if (a.number > 0) filterIndex = a.number;
    return a.text;
}

std::string ScriptedPromptService::SaveFile(const FileDialogRequest& request) {
    Prompt p = Make(PromptKind::SaveFile, {}, request.title);
    p.file = request;
    // Takes the same kind of answer as SaveFileWithFilter; a filter index queued with it is
    // dropped.
    return Take(std::move(p)).text;
}

std::optional<int32_t> ScriptedPromptService::ChooseColor(int32_t initial,
                                                          const std::string& title) {
    Prompt p = Make(PromptKind::Color, {}, title);
    p.color = initial;
    return Take(std::move(p)).color;
}

}  // namespace win::testing
