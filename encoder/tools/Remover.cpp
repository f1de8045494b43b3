#include "vireo/tools/Remover.h"

#include <QCoreApplication>
#include <QTranslator>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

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
    {"The plug-in is installed in \"%s\", not in this uninstaller's folder \"%s\", so nothing "
     "was removed. Run the uninstaller that lies in \"%s\".",
     "プラグインは \"%s\" にインストールされています。このアンインストーラのフォルダ \"%s\" "
     "ではないため、何も削除しませんでした。\"%s\" にあるアンインストーラを実行してください。"},
    {"These files could not be removed:", "次のファイルを削除できませんでした:"},
    {"The installation records are kept, so that running the uninstaller again can finish the "
     "removal.",
     "インストール情報は残してあります。もう一度アンインストーラを実行すると削除を完了できます。"},
    {"The file \"%s\" that the settings name was left in place: it lies outside the "
     "installation folder.",
     "設定に記録されたファイル \"%s\" はインストールフォルダの外にあるため、残してあります。"},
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

namespace {

// `format` with each "%s" replaced by the next of `words`, of any length.
std::string fill(const std::string& format, std::initializer_list<std::string> words) {
    std::string out;
    size_t from = 0;
    for (const std::string& word : words) {
        const size_t at = format.find("%s", from);
        if (at == std::string::npos) break;
        out.append(format, from, at - from).append(word);
        from = at + 2;
    }
    return out.append(format, from, std::string::npos);
}

constexpr const char* kTitle = "Vireo Studio for Adobe Premiere uninstall";
constexpr const char* kFiles[] = {"cm-mpeg-vireo.so", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid"};
constexpr const char* kSelf = "remover";

}  // namespace

int run(const std::string& program_folder) {
    const std::string question =
        fill(text("Are you sure you want to uninstall %s for Adobe Premiere ?"), {"Vireo Studio"});
    if (win::MsgBox(question, win::vbYesNo | win::vbQuestion, "Vireo Studio") != win::vbYes)
        return 0;
    const std::string install = vireo_removal::read_install_path();
    if (install.empty()) return 0;

    // Files go only when InstallPath names the remover's own folder.
    const std::string folder = vireo_removal::own_install_folder(install, program_folder);
    if (folder.empty()) {
        // Another folder's files are its own uninstaller's: the records stay for it, unless
        // nothing they name is left there.
        bool left = false;
        for (const char* name : {kFiles[0], kFiles[1], kFiles[2], kSelf}) {
            struct stat st {};
            left = left || ::lstat((install + "/" + name).c_str(), &st) == 0 || errno != ENOENT;
        }
        if (left) {
            win::MsgBox(fill(text("The plug-in is installed in \"%s\", not in this uninstaller's "
                                  "folder \"%s\", so nothing was removed. Run the uninstaller "
                                  "that lies in \"%s\"."),
                             {install, program_folder, install}),
                        win::vbExclamation, kTitle);
            return 1;
        }
    }

    vireo_removal::kept_files kept;
    std::string why;
    for (const char* name : kFiles) kept.remove(folder, name);

    std::string outside;
    win::RegKey user;
    if (win::RegKey::Open(win::Hive::CurrentUser, vireo_removal::kProductKey, user) ==
        win::RegResult::Success) {
        std::string resource;
        // A value that names one of the installation's own files leaves it to its turn: the
        // file is listed once, and the uninstaller still goes last.
        const auto own = [&](const std::string& n) {
            return n == kSelf ||
                   std::find(std::begin(kFiles), std::end(kFiles), n) != std::end(kFiles);
        };
        if (user.QueryString("resource", resource) == win::RegResult::Success &&
            !own(vireo_removal::name_in_folder(folder, resource))) {
            const auto outcome = vireo_removal::remove_named_file(folder, resource, &why);
            kept.note(outcome, resource, why);
            // A file elsewhere is never removed; saying so beats keeping the records for ever.
            if (outcome == vireo_removal::Outcome::outside && !folder.empty()) outside = resource;
        }
    }
    // The uninstaller itself goes last, and only with the rest: a second run needs it.
    if (kept.empty()) kept.remove(folder, kSelf);

    if (!kept.empty()) {
        std::string message = text("These files could not be removed:") + "\n";
        for (const std::string& line : kept.lines()) message += line + "\n";
        message += "\n" + text(
                              "The installation records are kept, so that running the "
                              "uninstaller again can finish the removal.");
        win::MsgBox(message, win::vbExclamation, kTitle);
        return 1;
    }

    win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kProductKey);
    win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kUninstallKey);
    win::RegDeleteTree(win::Hive::CurrentUser, vireo_removal::kProductKey);

    std::string done = text("The uninstaller has been removed.");
    if (!outside.empty())
        done += "\n\n" + fill(text("The file \"%s\" that the settings name was left in place: "
                                   "it lies outside the installation folder."),
                              {outside});
    win::MsgBox(done, win::vbInformation, kTitle);
    return 0;
}

}  // namespace remover
