#include "vireo/tools/Remover.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

#include "vireo/tools/Removal.h"
#include "win/Language.h"
#include "win/Prompt.h"
#include "win/Registry.h"

namespace remover {

namespace {

constexpr win::TextPair kTexts[] = {
    {"Are you sure you want to uninstall %s for Adobe Premiere ?",
     "Adobe Premiere 用 %s をアンインストールしてもよろしいですか ?"},
    {"The uninstaller has been removed.", "アンインストーラを削除しました。"},
};

std::string text(const char* english) {
    return QCoreApplication::translate("remover", english).toStdString();
}

}  // namespace

win::TextTable japanese_texts() {
    return kTexts;
}

bool install_texts(bool force) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || (!force && !win::UserWantsJapanese("VIREOSP_LANG"))) return false;
    static QTranslator* translator = win::NewTableTranslator({kTexts});
    return app->installTranslator(translator);
}

int run(const std::string& program_folder) {
    char question[160];
    const std::string format = text("Are you sure you want to uninstall %s for Adobe Premiere ?");
    std::snprintf(question, sizeof question, format.c_str(), "Vireo Studio");
    if (win::MsgBox(question, win::vbYesNo | win::vbQuestion, "Vireo Studio") != win::vbYes)
        return 0;
    const std::string install = vireo_removal::read_install_path();
    if (install.empty()) return 0;

    // Files go only when InstallPath names the remover's own folder.
    const std::string folder = vireo_removal::own_install_folder(install, program_folder);
    for (const char* name :
         {"remover", "cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid"})
        vireo_removal::remove_in_folder(folder, name);

    win::RegKey user;
    if (win::RegKey::Open(win::Hive::CurrentUser, vireo_removal::kProductKey, user) ==
        win::RegResult::Success) {
        std::string resource;
        if (user.QueryString("resource", resource) == win::RegResult::Success)
            vireo_removal::remove_named_file(folder, resource);
    }

    win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kProductKey);
    win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kUninstallKey);
    win::RegDeleteTree(win::Hive::CurrentUser, vireo_removal::kProductKey);

    win::MsgBox(text("The uninstaller has been removed."), win::vbInformation,
                "Vireo Studio for Adobe Premiere uninstall");
    return 0;
}

}  // namespace remover
