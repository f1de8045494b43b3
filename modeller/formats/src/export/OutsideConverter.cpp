#include "formats/OutsideConverter.h"

#include <program/SettingValues.h>
#include <scene/clsSceneDataBase.h>
#include <util/modShell.h>
#include <win/Files.h>
#include <win/Shell.h>

#include <QCoreApplication>

#include <outfile/Output.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formats::OutsideConverter {

std::string Configured(const std::string& setting, const std::string& file) {
    return program::GetAppSetting(setting,
                                  win::JoinPath(scene::clsSceneDataBase::SystemFolder(), file));
}

bool Usable(const std::string& program) {
    struct stat info {};
    return program.find('/') != std::string::npos && ::stat(program.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && ::access(program.c_str(), X_OK) == 0;
}

bool Run(const std::string& program, const std::vector<std::string>& args,
         const std::string& folder) {
    modShell::blnShellAndWaitCancel = false;
    win::ShellOptions options;
    options.cancel = &modShell::blnShellAndWaitCancel;
    options.workingFolder = folder;
    options.whileWaiting = [] {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    };
    return win::ShellAndWait(program, args, options).started;
}

bool Place(const std::string& result, const std::string& target, std::string* why) {
    if (!win::FileExists(result)) {
        if (why) *why = "the converter left no result";
        return false;
    }
    outfile::Output out(target, {.byName = true});
    std::string error;
    if (!out.IsOpen())
        error = out.Error();
    else if (!win::CopyFile(result, out.StagedPath(), &error)) {
    } else if (!out.Commit())
        error = out.Error();
    else
        return true;
    if (why) *why = error;
    return false;
}

}  // namespace formats::OutsideConverter
