// Every message box, input box and common dialog goes through one
// process-wide prompt service, so that a test can answer it and read what was
// shown. Programs install the Qt service (QtPromptService.h); the default
// answers without asking, so a library never blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace win {

// MsgBox buttons, icons and default button: VB's constants (and the values of
// the Win32 MB_ flags).
inline constexpr int32_t vbOKOnly = 0;
inline constexpr int32_t vbOKCancel = 1;
inline constexpr int32_t vbAbortRetryIgnore = 2;
inline constexpr int32_t vbYesNoCancel = 3;
inline constexpr int32_t vbYesNo = 4;
inline constexpr int32_t vbRetryCancel = 5;
inline constexpr int32_t vbCritical = 16;
inline constexpr int32_t vbQuestion = 32;
inline constexpr int32_t vbExclamation = 48;
inline constexpr int32_t vbInformation = 64;
inline constexpr int32_t vbDefaultButton1 = 0;
inline constexpr int32_t vbDefaultButton2 = 256;
inline constexpr int32_t vbDefaultButton3 = 512;
inline constexpr int32_t vbDefaultButton4 = 768;
inline constexpr int32_t vbApplicationModal = 0;
inline constexpr int32_t vbSystemModal = 4096;

// MsgBox results.
inline constexpr int32_t vbOK = 1;
inline constexpr int32_t vbCancel = 2;
inline constexpr int32_t vbAbort = 3;
inline constexpr int32_t vbRetry = 4;
inline constexpr int32_t vbIgnore = 5;
inline constexpr int32_t vbYes = 6;
inline constexpr int32_t vbNo = 7;

// The buttons a MsgBox style shows, in order, and the one its default-button
// flag picks (the first when the flag is out of range).
std::vector<int32_t> MsgBoxButtons(int32_t style);
int32_t MsgBoxDefaultAnswer(int32_t style);

// Common dialog file flags the callers set (the Win32 OFN_ values).
inline constexpr int32_t cdlOFNOverwritePrompt = 2;
inline constexpr int32_t cdlOFNHideReadOnly = 4;
inline constexpr int32_t cdlOFNPathMustExist = 2048;
inline constexpr int32_t cdlOFNFileMustExist = 4096;
// An open dialog that takes the name of a file that does not exist, after
// asking whether to create it.
inline constexpr int32_t cdlOFNCreatePrompt = 8192;

struct FileDialogRequest {
    std::string title;
    std::string filter;  // "Description|*.ext;*.ex2|All files|*.*"
    std::string initialFolder;
    std::string fileName;     // proposed name or path
    std::string defaultExt;   // added by a save dialog when the name has none
    int32_t filterIndex = 1;  // 1-based
    int32_t flags = 0;
    // Save dialogs: one extension per filter ("" for none). Choosing another
    // filter puts its extension in place of the name's, when the name has one.
    std::vector<std::string> filterExtensions;
};

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
// Splits a dialog filter into its pairs; a trailing description without
// patterns gets "*".
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

class PromptService {
public:
    virtual ~PromptService() = default;
    // Titles reach the service resolved: an empty title is the program's title.
    virtual int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) = 0;
    // Empty on cancel, as in VB.
    virtual std::string InputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
    // The chosen path, empty on cancel.
    virtual std::string OpenFile(const FileDialogRequest& request) = 0;
    virtual std::string SaveFile(const FileDialogRequest& request) = 0;
    // A VB colour (0x00BBGGRR); nullopt on cancel.
    virtual std::optional<int32_t> ChooseColor(int32_t initial, const std::string& title) = 0;
    // A save dialog that also reports the filter chosen last (1-based) in
    // `filterIndex`; a service without it answers SaveFile and leaves the index.
    virtual std::string SaveFileWithFilter(const FileDialogRequest& request, int32_t& filterIndex);
    // An existing folder, starting at `initial`; empty on cancel (and for a
    // service that offers no folder choice).
    virtual std::string ChooseFolder(const std::string& title, const std::string& initial);
};

// Installs a service process-wide (nullptr: the non-interactive default) and
// returns the one it replaces.
std::shared_ptr<PromptService> SetPromptService(std::shared_ptr<PromptService> service);
std::shared_ptr<PromptService> GetPromptService();

// The title an empty title stands for ("" until a program sets it).
void SetAppTitle(const std::string& title);
std::string AppTitle();

// The calls the code makes.
int32_t MsgBox(const std::string& prompt, int32_t style = vbOKOnly, const std::string& title = {});
std::string InputBox(const std::string& prompt, const std::string& title = {},
                     const std::string& defaultText = {});
std::string ShowOpen(const FileDialogRequest& request);
std::string ShowSave(const FileDialogRequest& request);
// ShowSave with the filter chosen last (starting at request.filterIndex).
std::string ShowSave(const FileDialogRequest& request, int32_t& filterIndex);
std::optional<int32_t> ShowColor(int32_t initial, const std::string& title = {});
std::string ShowFolder(const std::string& title, const std::string& initial = {});

// Answers without asking: the default button, the default text, cancel for
// dialogs; writes each prompt to standard error.
class NonInteractivePromptService : public PromptService {
public:
    int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    std::string OpenFile(const FileDialogRequest& request) override;
    std::string SaveFile(const FileDialogRequest& request) override;
    std::optional<int32_t> ChooseColor(int32_t initial, const std::string& title) override;
};

// Installs a service for the lifetime of the guard and restores the previous one.
class ScopedPromptService {
public:
    explicit ScopedPromptService(std::shared_ptr<PromptService> service)
        : previous_(SetPromptService(std::move(service))) {}
    ~ScopedPromptService() { SetPromptService(std::move(previous_)); }
    ScopedPromptService(const ScopedPromptService&) = delete;
    ScopedPromptService& operator=(const ScopedPromptService&) = delete;

private:
    std::shared_ptr<PromptService> previous_;
};

}  // namespace win
