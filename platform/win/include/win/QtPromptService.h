// The prompt service of the programs: modal Qt dialogs.
#pragma once

#include "win/Prompt.h"

class QWidget;

namespace win {

class QtPromptService : public PromptService {
public:
    // Dialogs are owned by `parent` (may be null), usually the main window.
    explicit QtPromptService(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    std::string OpenFile(const FileDialogRequest& request) override;
    std::string SaveFile(const FileDialogRequest& request) override;
    std::optional<int32_t> ChooseColor(int32_t initial, const std::string& title) override;
    std::string ChooseFolder(const std::string& title, const std::string& initial) override;
    std::string SaveFileWithFilter(const FileDialogRequest& request, int32_t& filterIndex) override;

private:
    QWidget* parent_;
};

}  // namespace win
