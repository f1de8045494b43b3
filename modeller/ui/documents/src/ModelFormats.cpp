// The Export and Import menus and the shared export command.
#include "documents/ModelFormats.h"

#include <program/ApplicationSettings.h>
#include <program/ViewsService.h>
#include <program/WriteFailure.h>
#include "documents/DocumentWindow.h"
#include "documents/ModelConverter.h"
#include "documents/SceneMeshes.h"
#include "documents/TextureLookup.h"

#include <com/Error.h>
#include <com/MessageText.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modProgress.h>
#include <util/modWarn.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QMenu>

#include <outfile/Output.h>
#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <sstream>

namespace documents {

namespace {

constexpr const char* kFileTypeNotCorrect = "File Type not Correct.";
constexpr int32_t kExportFlags = 2054;
constexpr const char* kProgressCaption = "Export";

// What makes the converter; empty: the program's own.
std::function<std::unique_ptr<ModelConverter>()>& ConverterFactory() {
    static std::function<std::unique_ptr<ModelConverter>()> factory;
    return factory;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const FormatItem* FindItem(const std::vector<FormatItem>& items, const std::string& name) {
    for (const FormatItem& item : items)
        if (name == item.name) return &item;
    return nullptr;
}

void NotAvailable(const char* verb, const std::string& caption) {
    win::MsgBox(std::string(verb) + caption + " is not available.", win::vbInformation);
}

// The save dialog until the chosen extension (upper-cased) is `accepted`;
// "" on Cancel, which leaves the favourite folder as it was.
std::string ChooseExportFile(const std::string& defaultExt, const std::string& filter,
                             const std::string& accepted) {
    win::FileDialogRequest r;
    r.defaultExt = defaultExt;
    r.filter = filter;
    r.flags = kExportFlags;
    r.initialFolder = modFile::GetFavouriteObjectFolder();
    for (;;) {
        const std::string chosen = win::ShowSave(r);
        if (chosen.empty()) return {};
        std::string folder, name, ext;
        modFile::SplitPath(chosen, folder, name, ext);
        if (Upper(ext) == accepted) {
            modFile::SaveFavouriteObjectFolder(chosen);
            return chosen;
        }
        win::MsgBox(kFileTypeNotCorrect, win::vbExclamation);
    }
}

// Progress and render mode last exactly as long as the write, whatever way
// it ends.
class ExportScope {
public:
    explicit ExportScope(int32_t steps) {
        modProgress::StartProgress(kProgressCaption, steps, true);
        documents::modMain::SetAllMeshesVisualMode(1);
    }
    ~ExportScope() {
        try {
            documents::modMain::SetAllMeshesVisualMode(0);
        } catch (const com::Error&) {
        }
        modProgress::EndProgress();
    }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;
};

void Step() {
    modProgress::StepProgress(false);
}

scene::clsSceneDataBase& OpenScene(DocumentWindow& w) {
    if (!w.Scene()) com::Raise(91, "frmMain", "No scene is open.");
    return *w.Scene();
}

// The scene camera's group and lens into the call.
void ReadSceneCamera(scene::clsSceneDataBase& scene, ExportCall& call) {
    auto camera = scene.colCameras().Item(1);
    const int32_t appData = camera->rmmbMeshBuilder->GetAppData();
    call.camera = scene.colFrames().Item(scene::FrameKey(appData / 100))->rmfFrame;
    call.fieldOfView = camera->sngFieldOfView;
    call.focalBlur = camera->blnRaytraceFocalBlur;
}

// A folder of the export's own in the temp folder, gone with what it holds
// when the export ends.
class ExportFolder {
public:
    ExportFolder() {
        std::string pattern = win::JoinPath(win::TempFolder(), "~ZTRXXXXXX");
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            why_ = std::strerror(errno);
    }
    ~ExportFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;
    const std::string& Path() const { return path_; }
    const std::string& Why() const { return why_; }

private:
    std::string path_, why_;
};

// The temporary OBJ is the export's own business: a failure there is told
// by the user's file, and a full temp folder as the cause to clear.
[[noreturn]] void TemporaryFailed(const std::string& target, int32_t number,
                                  const std::string& cause) {
    constexpr int32_t kDiskFull = 61, kPathFileAccess = 75;
    const bool full = number == kDiskFull || cause == std::strerror(ENOSPC);
    const std::string folder = com::DisplayPath(win::TempFolder());
    com::Raise(full ? kDiskFull : (program::IsFileError(number) ? number : kPathFileAccess),
               "frmMain",
               program::CouldNotWrite(target,
                                      full ? "the folder for temporary files, " + folder +
                                                 ", where the export is put together first, is full"
                                           : "the export's temporary copy in " + folder +
                                                 " could not be written: " + cause));
}

off_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

// The pictures the OBJ's materials name (by file name) go beside the
// converted file, which names them the same way; one already there stays.
void CopyTextures(scene::clsSceneDataBase& scene, const std::string& mtl,
                  const std::string& target) {
    std::string text;
    if (!win::ReadFile(mtl, text)) return;
    std::string folder, name, ext;
    modFile::SplitPath(target, folder, name, ext);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("map_Kd ", 0) != 0) continue;
        const std::string file = line.substr(7);
        for (const auto& [key, texture] : scene.colTextures()) {
            const std::string& path = texture->strTexture;
            const size_t slash = path.find_last_of("/\\");
            if (path.substr(slash == std::string::npos ? 0 : slash + 1) != file) continue;
            const std::string found = FindTextureFile(path, {"", "", win::ProgramFolder()});
            std::string bytes;
            if (!found.empty() && !win::FileExists(folder + file) && win::ReadFile(found, bytes))
                outfile::WriteWhole(folder + file, bytes);
            break;
        }
    }
}

// The scene through a temporary OBJ file and the converter. The target is
// written beside itself under a new name and takes its place only when the
// converter left a file there: a failed conversion says so and keeps what
// stood under the name. The OBJ and the pictures it takes along go into a
// folder of this export's own, so that no picture of an earlier export of
// the same name stands in for the scene's.
void ConvertScene(const Exporter& objWriter, ExportCall call, int32_t outputCode,
                  const std::string& target) {
    const ExportFolder temporary;
    std::string why = temporary.Why();
    errno = 0;
    const std::string obj = temporary.Path().empty()
                                ? std::string()
                                : win::CreateUniqueFile("~ZTR", ".obj", temporary.Path());
    if (obj.empty()) TemporaryFailed(target, 75, errno ? std::strerror(errno) : why);
    const std::string mtl = obj.substr(0, obj.size() - 4) + ".mtl";

    call.path = obj;
    call.flags = {true, true};
    try {
        objWriter(call);
    } catch (const com::Error& e) {
        if (!program::IsFileError(e.Number())) throw;
        TemporaryFailed(target, e.Number(), program::WriteCause(e));
    }
    Step();
    outfile::Output out(target, {.byName = true});
    if (!out.IsOpen()) com::Raise(75, "frmMain", program::CouldNotWrite(target, out.Reason()));
    auto converter = ModelFormats::MakeConverter();
    converter->Start();
    Step();
    converter->WriteFlag(77, 0);
    converter->WriteFlag(87, 0);
    converter->Read(kConverterObj, obj, 1.0);
    Step();
    // A pipe or a device has nothing beside it: the converter writes into
    // this export's own folder then, where the pictures it takes along stay.
    const std::string converted =
        out.Seekable() ? out.StagedPath() : win::JoinPath(temporary.Path(), "converted");
    converter->Write(outputCode, converted, 1.0);
    why = converter->Error();
    converter->Clear();
    converter->Stop();
    Step();
    bool wrote = FileSize(converted) > 0;
    if (wrote && converted != out.StagedPath())
        wrote = win::CopyFile(converted, out.StagedPath(), &why);
    if (!wrote || !out.Commit()) {
        if (wrote)
            why = out.Reason();
        else if (why.empty())
            why = "the converter wrote nothing";
        win::MsgBox(std::string(kExportFailed) + " " + program::CouldNotWrite(target, why),
                    win::vbExclamation);
    } else if (call.scene && out.Seekable()) {
        // Beside the file written: through a link, where the link leads. A
        // pipe or a device has nothing beside it.
        CopyTextures(*call.scene, mtl, out.Path());
    }
}

// The items with a dialog of their own: the chosen path, or "" when the
// writer is missing or the user cancelled.
std::string OwnExportDialog(const program::ExportFormat& format) {
    if (!format.writer) {
        NotAvailable("Export to ", format.caption);
        return {};
    }
    return ChooseExportFile(format.extension, format.filter, Upper(format.extension));
}

const program::ExportFormat& MenuFormat(const std::string& word) {
    return *program::ModelFormats::FindExportFormat(word);
}

}  // namespace

namespace ModelFormats {

void SetConverterFactory(std::function<std::unique_ptr<ModelConverter>()> factory) {
    ConverterFactory() = std::move(factory);
}

std::unique_ptr<ModelConverter> MakeConverter() {
    return ConverterFactory() ? ConverterFactory()() : MakeModelConverter();
}

}  // namespace ModelFormats

const std::deque<program::ExportFormat>& ExportItems() {
    return program::ModelFormats::ExportFormats();
}

const std::vector<FormatItem>& ImportItems() {
    static const std::vector<FormatItem> items = {
        {"mnuFileImport3DStudio", "3D Studio (.3ds)", 2},
        {"mnuFileImportAutoCAD", "AutoCAD (.dxf)", 4},
        {"mnuFileImportBioVision", "BioVision Motion Capture (.bvh)", 10},
        {"mnuFileImportDirectX", "DirectX (.x)", 1},
        {"mnuFileImportLightWave", "LightWave (.lwo)", 12},
        {"mnuFileImportMD2", "MD2 (.md2)", 14},
        {"mnuFileImportNOF", "Neutral Object Format (.nof)", 13},
        {"mnuFileImportRaw", "Raw (.raw)", 9},
        {"mnuFileImportRenderWare", "RenderWare (.rwx)", 11},
        {"mnuFileImportTruespace", "TrueSpace Object (.cob)", 3},
        {"mnuFileImportVRML", "VRML  (.wrl)", 5},
        {"mnuFileImportWavefront", "Wavefront (.obj)", 6},
        {"mnuFileImportWorldToolKit", "WorldToolKit (.nff)", 8},
    };
    return items;
}

void ExportSceneToFormat(DocumentWindow& w, const std::string& format) {
    // The File menu's formats the shared command writes: converted, or by
    // a writer of their own.
    const std::string upper = Upper(format);
    const program::ExportFormat* item = program::ModelFormats::FindExportFormat(format);
    if (!item || item->menuName.empty() ||
        (item->dialog != program::ExportDialog::Shared &&
         item->dialog != program::ExportDialog::Shockwave)) {
        win::MsgBox(kUnknownExportFormat, win::vbOKOnly);
        return;
    }
    const bool converted = item->converterCode >= 0;
    const Exporter* writer = ModelFormats::FindExporter(converted ? "obj" : item->word);
    if (!writer || (converted && !ConverterWrites(item->converterCode))) {
        NotAvailable("Export to ", item->caption);
        return;
    }

    // "Raw (.raw)" filters as "Raw (*.raw)|*.raw".
    std::string description = item->caption;
    description.replace(description.rfind("(."), 2, "(*.");
    const std::string chosen = ChooseExportFile(format, description + "|*." + Lower(format), upper);
    if (chosen.empty()) return;

    // The dialog took the format's extension in whatever case the user typed
    // it: on Linux that is the file's name.
    auto& scene = OpenScene(w);
    ExportCall call;
    call.scene = &scene;
    call.root = scene.rmfScene();
    program::WriteOrSay([&] {
        ExportScope scope(4);
        if (!converted) {
            call.path = chosen;
            call.flags = item->writerFlags;
            (*writer)(call);
            for (int i = 0; i < 4; ++i) Step();
        } else {
            ConvertScene(*writer, call, item->converterCode, chosen);
        }
    });
}

void ExportDirectX(DocumentWindow& w) {
    const std::string chosen = OwnExportDialog(MenuFormat("x"));
    if (chosen.empty()) return;
    auto& scene = OpenScene(w);
    bool bones = false;
    if (scene.colSkeletal().Count() > 0) {
        const int32_t answer = win::MsgBox(kBonesQuestion, win::vbYesNoCancel);
        if (answer == win::vbCancel) return;
        bones = answer == win::vbYes;
    }
    ExportCall call;
    call.path = chosen;
    call.scene = &scene;
    call.root = scene.rmfScene();
    // Animation, the root group's own animation, bones, silent.
    call.flags = {true, false, bones, false};
    program::WriteOrSay([&] {
        ExportScope scope(1);
        (*ModelFormats::FindExporter("x"))(call);
        Step();
    });
}

namespace {

// POV-Ray and RenderMan: lower-case extension, the scene camera, 4:3.
void ExportWithCamera(DocumentWindow& w, const std::string& word) {
    const std::string chosen = OwnExportDialog(MenuFormat(word));
    if (chosen.empty()) return;
    auto& scene = OpenScene(w);
    ExportCall call;
    call.path = chosen;
    call.scene = &scene;
    call.root = scene.rmfScene();
    call.sides = program::ApplicationSettings().TwoSidedFaces + 1;
    program::WriteOrSay([&] {
        ExportScope scope(1);
        ReadSceneCamera(scene, call);
        (*ModelFormats::FindExporter(word))(call);
        Step();
    });
}

}  // namespace

void ExportPOVRay(DocumentWindow& w) {
    ExportWithCamera(w, "pov");
}

void ExportRenderMan(DocumentWindow& w) {
    ExportWithCamera(w, "rib");
}

void ExportShockwave(DocumentWindow& w) {
    if (w.lngMode == 1) {
        win::MsgBox(kShockwaveModelling, win::vbInformation);
        return;
    }
    ExportSceneToFormat(w, "w3d");
}

void ImportItem(DocumentWindow& w, const std::string& name) {
    const FormatItem* item = FindItem(ImportItems(), name);
    if (!item) com::Raise(5, "frmMain", "No such import item: " + name);
    const Importer* importer = ModelFormats::FindImporter(item->type);
    if (!importer) {
        NotAvailable("Import from ", item->caption);
        return;
    }
    if (item->type == 4) modWarn::ShowTip(kAutoCADTip, "DXF", nullptr);
    // Said also when the import fails after the mode was left.
    struct LeftAnimationNote {
        DocumentWindow& w;
        const bool animating = w.lngMode != 0;
        ~LeftAnimationNote() {
            if (animating && w.lngMode == 0) w.Views().ShowStatusText(kImportLeftAnimation);
        }
    } note{w};
    (*importer)(item->type);
    // Frames without meshes come in as empty groups; a cancelled import
    // clears them too.
    if (item->type == 1 && w.Scene()) w.Scene()->DeleteEmptyGroups(w.HierarchyTree());
}

void ConnectFormatCommands(DocumentWindow& w) {
    auto event = [&w](auto step) {
        return [&w, step] { util::TrappedEvent(w.windowTitle().toStdString(), step); };
    };
    QAction* exportItem = w.Action("File.Export");
    if (QMenu* menu = exportItem ? exportItem->menu() : nullptr) {
        menu->clear();
        for (const program::ExportFormat& format : ExportItems()) {
            if (format.menuName.empty()) continue;
            QAction* a = menu->addAction(QString::fromStdString(format.caption));
            a->setObjectName(QString::fromStdString(format.menuName));
            if (format.hidden) a->setVisible(false);
            const std::string word = format.word;
            std::function<void()> click = [&w, word] { ExportSceneToFormat(w, word); };
            switch (format.dialog) {
                case program::ExportDialog::Shared:
                    break;
                case program::ExportDialog::DirectX:
                    click = [&w] { ExportDirectX(w); };
                    break;
                case program::ExportDialog::Camera:
                    click = [&w, word] { ExportWithCamera(w, word); };
                    break;
                case program::ExportDialog::Shockwave:
                    click = [&w] { ExportShockwave(w); };
                    break;
            }
            QObject::connect(a, &QAction::triggered, &w, event(click));
        }
    }
    QAction* importItem = w.Action("File.Import");
    if (QMenu* menu = importItem ? importItem->menu() : nullptr) {
        menu->clear();
        for (const FormatItem& item : ImportItems()) {
            QAction* a = menu->addAction(item.caption);
            a->setObjectName(item.name);
            const std::string name = item.name;
            QObject::connect(a, &QAction::triggered, &w,
                             event([&w, name] { ImportItem(w, name); }));
        }
    }
}

}  // namespace documents
