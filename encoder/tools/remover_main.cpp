// remover: uninstalls the export plug-in from the folder it lies in.
#include <QApplication>
#include <memory>

#include "vireo/tools/Help.h"
#include "vireo/tools/Removal.h"
#include "vireo/tools/Remover.h"
#include "win/Prompt.h"
#include "win/QtPromptService.h"

int main(int argc, char** argv) {
    if (vireo_tools::help_asked(argc, argv))
        return vireo_tools::print_usage(
            "Usage: remover\n"
            "Asks, then removes the MPEG export plug-in's files from the folder this program\n"
            "lies in (when its installation records name that folder) and the plug-in's\n"
            "settings. The records and the remover go only once the other files are gone: a\n"
            "file that stays is named, and a second run finishes.\n");
    QApplication app(argc, argv);
    remover::install_texts();
    win::SetPromptService(std::make_shared<win::QtPromptService>());
    return remover::run(vireo_removal::program_folder());
}
