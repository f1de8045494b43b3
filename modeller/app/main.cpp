// Entry point of the modeller: the start-up runs, then the main window's
// event loop until it closes.
#include <com/CheckLibrary.h>
#include <com/Error.h>
#include <com/ProcessState.h>
#include <dialogs/Modal.h>
#include <dialogs/frmWarn.h>
#include <document/ErrorHandlers.h>
#include <formats/RaytraceView.h>
#include <formats/RegisterExporters.h>
#include <formats/RegisterImporters.h>
#include <outfile/BrokenPipe.h>
#include <outfile/PipeWait.h>
#include <platformui/FormFont.h>
#include <shell/PipeWaitWindow.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <surface/frmSurface.h>
#include <sweep/RegisterSweepBuilder.h>
#include <terrain/frmHeightMap.h>
#include <text/RegisterTextBuilder.h>
#include <win/Prompt.h>
#include <win/QtPromptService.h>

#include <QApplication>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    // A named output whose reader has gone (a pipe) is that write's failure,
    // said with its name; the window lives. First, so that the keeper of a
    // plug-in's call takes this handling for the program's own.
    outfile::FailWritesToClosedPipes();
    // A write past the limit on file size fails with its reason, which the
    // program reports, instead of ending the program; the programs it starts
    // meet the limit as they would by default.
    com::FailWritesPastFileSizeLimit();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << "Usage: zintra [FILE]\n"
                         "Zintra 3D modeller. FILE is a scene (.ztr), DirectX (.x) or object "
                         "(.zto) file to open,\nor a texture (.zlt), material (.zlm) or object "
                         "(.zlo) library for its panel. Wildcards\ntake the first matching file. "
                         "Without FILE a new scene opens.\n";
            return 0;
        }
    }
    // A crash while a plug-in loads leaves that file out at the next start;
    // a start that was killed there only suspects it.
    com::MarkLoadsEndedByCrash();
    // A plug-in's child that calls exit (after a failed exec, say) would wait
    // in the program's exit handlers for threads it does not have.
    com::EndForkedCopiesAtExit();
    QApplication app(argc, argv);
    // A write to a pipe whose reader takes nothing leaves the window
    // answering, and the user may stop it.
    const outfile::PipeWaitScope pipeWait(shell::WindowPipeWaiter());
    app.setApplicationName("Zintra");
    win::SetAppTitle("Zintra");
    app.setFont(platformui::FormFont());
    win::SetPromptService(std::make_shared<win::QtPromptService>());
    document::InstallErrorHandlers();
    // Help pages and the maker's web pages open in the desktop's programs.
    dialogs::InstallDesktopOpener();
    // Tips ("You can create a new ... library ...") show in their own box.
    dialogs::InstallTipBox();
    // Builder windows are handed the main window when it opens them.
    sweep::RegisterSweepBuilder();
    surface::RegisterSurfaceBuilder();
    text::RegisterTextBuilder();
    terrain::RegisterTerrainBuilder();

    // The whole command line is one path.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    try {
        if (!modMain::Main(commandLine)) return modMain::StartFailed() ? 1 : 0;
        // The formats serve the main window, which outlives the event loop.
        if (frmMain* window = modMain::MainWindow()) {
            formats::RegisterImporters(window->Context());
            formats::RegisterExporters(window->Context());
            formats::ConnectRaytrace(window->Context());
        }
    } catch (const com::Error& e) {
        std::cerr << "zintra: " << e.Description() << "\n";
        return 1;
    }
    int result = app.exec();
    delete modMain::MainWindow();
    return result;
}
