// A prompt service for tests and benchmarks that answers from a script.
#pragma once

#include <win/Prompt.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace win::testing {

enum class PromptKind { Message, Input, OpenFile, SaveFile, Color, Folder };

// What a prompt showed, as the scripted service records it.
struct Prompt {
    PromptKind kind = PromptKind::Message;
    std::string text;  // the prompt's text (file dialogs: empty)
    std::string title;
    int32_t style = 0;        // MsgBox style
    std::string defaultText;  // InputBox default
    FileDialogRequest file;   // file dialogs
    int32_t color = 0;        // colour dialog: starting colour
};

// Answers prompts from a queue and records every prompt. A prompt
// whose next queued answer is of another kind, or that finds the queue empty,
// is unexpected: it is recorded, reported to the OnUnexpected handler (tests
// make it a test failure) and raises error 5.
class ScriptedPromptService : public PromptService {
public:
    ScriptedPromptService& AnswerMsgBox(int32_t result);
    ScriptedPromptService& AnswerInput(std::string text);  // "" = Cancel
    ScriptedPromptService& AnswerOpen(std::string path);   // "" = Cancel
    ScriptedPromptService& AnswerSave(std::string path);   // "" = Cancel
    // A save dialog answered with a name and the filter chosen (1-based).
    ScriptedPromptService& AnswerSave(std::string path, int32_t filterIndex);
    ScriptedPromptService& AnswerColor(std::optional<int32_t> color);
    ScriptedPromptService& AnswerFolder(std::string path);  // "" = Cancel

    void OnUnexpected(std::function<void(const std::string&)> handler);

    std::vector<Prompt> Shown() const;
    std::vector<std::string> Unexpected() const;
    size_t PendingAnswers() const;

    int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    std::string OpenFile(const FileDialogRequest& request) override;
    std::string SaveFile(const FileDialogRequest& request) override;
    std::optional<int32_t> ChooseColor(int32_t initial, const std::string& title) override;
    std::string ChooseFolder(const std::string& title, const std::string& initial) override;
    std::string SaveFileWithFilter(const FileDialogRequest& request, int32_t& filterIndex) override;

private:
    struct Answer {
        PromptKind kind;
        int32_t number = 0;
        std::string text;
        std::optional<int32_t> color;
    };
    Answer Take(Prompt prompt);

    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
    size_t next_ = 0;
    std::vector<Prompt> shown_;
    std::vector<std::string> unexpected_;
    std::function<void(const std::string&)> onUnexpected_;
};

}  // namespace win::testing
