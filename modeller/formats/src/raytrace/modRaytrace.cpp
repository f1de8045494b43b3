/*
 * Renders one picture of a scene by running an outside renderer as a child process. RaytraceScene
 * makes a temporary folder, exports the scene into it in the form the chosen renderer reads, has
 * RunRenderer start the program there, and loads the picture it leaves. The folder and the
 * disabled view last as long as the call: destructors undo both, whether the call ends by a return
 * or an exception. Problems found along the way go through Report, which shows the message and
 * returns an empty image marked as failed.
 */
#include "formats/modRaytrace.h"

#include <com/Error.h>
#include <documents/ModelFormats.h>
#include <program/OutsidePrograms.h>
#include <program/ProgramState.h>
#include <scene/clsSceneDataBase.h>
#include <util/modShell.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Shell.h>
#include <outfile/Output.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace formats::modRaytrace {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the low 32 bits of the clock's count, so the value wraps after about 49.7 days and can be
// negative. That does no harm in a file name, which is its use here.
int32_t Milliseconds() {
    return int32_t(uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
            .count()));
}

// The folder of a path, without its last "/".
std::string FolderOf(const std::string& path) {
    // A bare file name gives an empty folder, and so does a file directly under the root: "/a.png"
    // is cut at position 0.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A double quote would end a quoted value early and a line break would begin a new option, so
// OptionsText leaves out a line whose path holds one.
bool Writable(const std::string& path) {
    return path.find_first_of("\"\r\n") == std::string::npos;
}

// A path as the options file takes it: quoted when it holds a blank.
std::string OptionPath(const std::string& path) {
    return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// A folder that exists, else "" (the line then names none).
std::string Existing(const std::string& folder) {
    return !folder.empty() && win::FolderExists(folder) ? folder : std::string();
}

// The render's own folder, removed with everything in it at the end.
struct PrivateFolder {
    std::string path;
    PrivateFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and the finished name is copied to path only on success. When the constructor
        // raises, the destructor does not run and there is nothing to remove.
        std::string pattern = win::TempFolder() + "/~ZTRXXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            com::Raise(75, kSource, "The raytrace folder could not be made.");
        path = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        // The overload with an error code is used because an exception leaving a destructor while
        // another one unwinds would end the program. A folder that cannot be removed stays behind
        // silently.
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would delete the folder in its own destructor while the first object still works in
    // it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
};

// The problem said, and the render failed with it.
animation::RaytracePicture Report(const char* message, int32_t icon) {
    win::MsgBox(message, icon);
    return {QImage(), true};
}

struct Run {
    win::ShellResult result;
    bool ran = false;
};

Run RunRenderer(const Request& request, const std::string& program,
                const std::vector<std::string>& args, const std::string& folder,
                const std::string& picture) {
    win::ShellOptions options;
    // The flag is shared by the whole program, so a cancel left from an earlier run has to be
    // cleared before its address is handed over.
    modShell::blnShellAndWaitCancel = false;
    options.cancel = &modShell::blnShellAndWaitCancel;
    options.timeout = request.timeLimit;
    options.workingFolder = folder;
    auto next = Clock::now() + std::chrono::milliseconds(250);
    // The size test keeps size() - 3 from wrapping round on a short name. A picture that does not
    // end in bmp, such as the RenderMan branch's TIF, gets no partial display.
    const bool bmp = picture.size() >= 3 && picture.compare(picture.size() - 3, 3, "bmp") == 0;
    options.whileWaiting = [&] {
        // Events are pumped on each call, before the tests that may return early, so the window
        // keeps reacting when no partial picture is due.
        if (request.pumpEvents) request.pumpEvents();
        if (!request.showPicture || !bmp || Clock::now() < next) return;
        // The next time is set before loading, so a failed load also waits its 250 ms and there
        // are at most about four attempts a second.
        next = Clock::now() + std::chrono::milliseconds(250);
        QImage partial;
        // The renderer may not have made the file yet, or may be in the middle of writing it. A
        // failed load is just passed over and tried again later.
        if (partial.load(QString::fromStdString(picture))) request.showPicture(partial);
    };
    return {win::ShellAndWait(program, args, options), true};
}

}  // namespace

std::string OptionsText(const Request& request, const std::string& scenePath,
                        const std::string& picturePath) {
    std::string text;
    // Each option ends in a carriage return and a line feed, which is why Writable refuses both
    // characters inside a path.
    const auto line = [&](const std::string& l) { text += l + "\r\n"; };
    const auto path = [&](const std::string& head, const std::string& p) {
        if (Writable(p)) line(head + OptionPath(p));
    };
    path("Input_File_Name=", scenePath);
    line("Width=" + std::to_string(request.width));
    line("Height=" + std::to_string(request.height));
    line("Output_File_Type=B");
    line("Quality=11");
    // 0 turns antialiasing off, 1 turns it on with depth 2, and other values turn it on with depth
    // 4.
    line(request.antiAlias == 0 ? "Antialias=off" : "Antialias=on");
    if (request.antiAlias == 1) line("Antialias_Depth=2");
    if (request.antiAlias != 0 && request.antiAlias != 1) line("Antialias_Depth=4");
    line("Display=off");
    const std::string& program = request.programFolder;
    // A folder that does not exist still writes its line, with nothing after the equals sign; the
    // line is dropped only for a path Writable refuses.
    const auto library = [&](const std::string& folder) {
        path("Library_Path=", Existing(folder));
    };
    library(program + "/Media/Textures");
    if (!request.sceneFileName.empty()) library(FolderOf(request.sceneFileName));
    library(FolderOf(request.textureLibraryFileName));
    library(program);
    library(program + "/Textures");
    library(program + "/Media");
    library(win::TempFolder() + "/Media");
    // Folders are not compared with earlier ones, so two textures in one folder write the same
    // line twice.
    for (const auto& file : request.textureFiles)
        if (win::FileExists(file)) library(FolderOf(file));
    path("Output_File_Name=", picturePath);
    return text;
}

animation::RaytracePicture RaytraceScene(const Request& request) {
    // Holds the view disabled for the whole call. It is declared before the folder, so on the way
    // out the folder is removed first and the view enabled last.
    struct View {
        const Request& r;
        View(const Request& request) : r(request) {
            if (r.enableView) r.enableView(false);
        }
        ~View() {
            if (r.enableView) r.enableView(true);
        }
    } view{request};
    PrivateFolder folder;
    const std::string stem = folder.path + "/~ZTR" + std::to_string(Milliseconds());
    // Both sides are converted first, as whole-number division would turn 800 by 600 into 1
    // instead of 1.333. The height must not be zero.
    const float aspect = float(request.width) / float(request.height);
    int32_t incompatible = 0;
    std::string program, picture;
    std::vector<std::string> args;
    if (request.renderer == 0) {
        program = request.program.empty() ? program::modMain::GetPOVRayPath() : request.program;
        const std::string scenePath = stem + ".pov";
        picture = stem + ".bmp";
        // For a preview the scene is passed as null and the preview object takes its place. The
        // exporter reports textures the renderer cannot read through incompatible.
        modExportPOV::ExportScene(
            scenePath, request.preview ? nullptr : request.scene, request.tree, request.atmosphere,
            request.sceneFrame,
            {request.cameraFrame, request.fieldOfView, request.focalBlur, aspect}, incompatible,
            request.preview);
        const std::string name = "~ZTR" + std::to_string(Milliseconds()) + ".ini";
        const std::string ini = folder.path + "/" + name;
        // The renderer runs in the folder and is given names in it: it splits
        // a path at a blank and misreads one beyond ASCII, and the user's
        // cache folder may hold either.
        const auto inFolder = [&](const std::string& path) {
            return path.substr(folder.path.size() + 1);
        };
        if (!outfile::WriteWhole(ini, OptionsText(request, inFolder(scenePath), inFolder(picture))))
            com::Raise(75, kSource, "The raytrace options file could not be written.");
        args = {name};
        // The count is known only once the export has run, so the files already exist here; the
        // folder's destructor removes them and the renderer is not started.
        if (incompatible != 0) {
            return Report(kPovRayRefusesTif, win::vbExclamation);
        }
    } else {
        const program::Exporter* rib = documents::ModelFormats::FindExporter("rib");
        // This branch needs a scene, so a request that carries only a preview ends here.
        if (!rib || !request.scene) {
            return Report(kRenderManNotAvailable, win::vbExclamation);
        }
        program = request.program;
        picture = stem + ".tif";
        program::ExportCall call;
        call.path = stem + ".rib";
        call.scene = request.scene;
        call.root = request.scene->rmfScene();
        call.camera = request.cameraFrame;
        call.fieldOfView = request.fieldOfView;
        call.focalBlur = request.focalBlur;
        call.aspect = aspect;
        call.antiAlias = request.antiAlias;
        // twoSidedFaces counts from 0 while the file wants the number of sides: 0 becomes 1 and 1
        // becomes 2.
        call.sides = request.twoSidedFaces + 1;
        call.flags = {true};
        call.picturePath = picture;
        call.incompatibleTextures = &incompatible;
        (*rib)(call);
        args = {"-res", std::to_string(request.width), std::to_string(request.height), call.path};
        if (incompatible != 0) {
            return Report(kRendererNeedsTif, win::vbExclamation);
        }
    }
    if (program.empty()) return Report(kRendererError, win::vbCritical);
    const Run run = RunRenderer(request, program, args, folder.path, picture);
    // Tested before the failure checks, since a program that was stopped may also look like a
    // failed one and would then bring up the error message.
    if (run.result.cancelled) return {QImage(), true};  // stopped by the user: nothing to say
    if (!run.result.started || run.result.timedOut || run.result.exitCode != 0)
        return Report(kRendererError, win::vbCritical);
    QImage result;
    // An exit code of 0 does not prove that a readable picture was written, so a failed load is
    // handled on its own.
    if (!result.load(QString::fromStdString(picture))) {
        // A renderer that leaves no TIF only yields no picture.
        if (request.renderer != 0 && !win::FileExists(picture)) return {};
        return Report(kRendererError, win::vbCritical);
    }
    return {result, false};
}

}  // namespace formats::modRaytrace
