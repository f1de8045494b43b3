// remover: uninstalls the export plug-in from the folder it lies in.
#include <QApplication>
#include <memory>

#include "vireo/tools/Removal.h"
#include "vireo/tools/Remover.h"
#include "win/Prompt.h"
#include "win/QtPromptService.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    win::SetPromptService(std::make_shared<win::QtPromptService>());
    return remover::run(vireo_removal::folder_of_binary(nullptr));
}
