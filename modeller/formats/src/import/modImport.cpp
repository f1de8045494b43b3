#include "formats/modImport.h"

#include "formats/ImportTarget.h"
#include "formats/ImportTokens.h"
#include "formats/modImportBVH.h"
#include "formats/modImportMD2.h"
#include "formats/modImportNFF.h"
#include "formats/modImportNOF.h"
#include "formats/modImportOBJ.h"
#include "formats/modImportRaw.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <documents/DirectXImport.h>
#include <documents/ModelConverter.h>
#include <documents/ModelFormats.h>
#include <meshedit/GeometryTrap.h>
#include <program/SettingValues.h>
#include <scene/RecordKeys.h>
#include <scene/StoreTransaction.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modProgress.h>
#include <win/Files.h>
#include <win/PrivateFolder.h>
#include <win/Prompt.h>

#include <convert/BackFaces.h>
#include <convert/Messages.h>
#include <convert/Model.h>
#include <convert/ShownFaces.h>
#include <rm/Math.h>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace formats::modImport {

namespace {

enum class Road { DirectX, Converter, Reader };

// What a file the converter could not read raises.
constexpr int32_t kConverterRefused = 5;

struct FileType {
    int32_t type;
    const char* filter;
    const char* extension;
    Road road;
    int32_t converterCode;  // converter road: the format's read code
};

// The types this program reads.
const std::vector<FileType>& Types() {
    static const std::vector<FileType> types = {
        {1, "DirectX (*.x)|*.x", "X", Road::DirectX, -1},
        {2, "3D Studio (*.3ds)|*.3ds", "3DS", Road::Converter, 6},
        {3, "TrueSpace Object (*.cob)|*.cob", "COB", Road::Converter, 7},
        {4, "AutoCAD (*.dxf)|*.dxf", "DXF", Road::Converter, 0},
        {5, "VRML (*.wrl)|*.wrl", "WRL", Road::Converter, documents::kConverterReadVrml},
        {6, "Wavefront (*.obj)|*.obj", "OBJ", Road::Reader, -1},
        {8, "WorldToolKit (*.nff)|*.nff", "NFF", Road::Reader, -1},
        {9, "Raw (*.raw)|*.raw", "RAW", Road::Reader, -1},
        {10, "BioVision Motion Capture (*.bvh)|*.bvh", "BVH", Road::Reader, -1},
        {11, "RenderWare (*.rwx)|*.rwx", "RWX", Road::Converter, documents::kConverterReadRwx},
        {12, "LightWave (*.lwo)|*.lwo", "LWO", Road::Converter, 3},
        {13, "Neutral Object Format (*.nof)|*.nof", "NOF", Road::Reader, -1},
        {14, "MD2 (*.md2)|*.md2", "MD2", Road::Reader, -1},
    };
    return types;
}

const FileType* FindType(int32_t type) {
    for (const FileType& t : Types())
        if (t.type == type) return &t;
    return nullptr;
}

const FileType* FindExtension(const std::string& upper) {
    for (const FileType& t : Types())
        if (upper == t.extension) return &t;
    return nullptr;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Seven steps on every road; the progress ends however the import ends.
class Progress {
public:
    Progress() { modProgress::StartProgress("Import", kSteps, true); }
    ~Progress() {
        while (done_ < kSteps) Step();
        modProgress::EndProgress();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step() {
        if (done_ >= kSteps) return;
        ++done_;
        modProgress::StepProgress(false);
    }

private:
    static constexpr int kSteps = 7;
    int done_ = 0;
};

// The working copy is not offered for recovery while a reader runs; a crash
// later still finds it.
class RecoveryPaused {
public:
    RecoveryPaused() : kept_(program::GetAppSetting("RecoveryFile")) {
        program::SaveAppSetting("RecoveryFile", "");
    }
    ~RecoveryPaused() {
        try {
            program::SaveAppSetting("RecoveryFile", kept_);
        } catch (...) {
        }
    }
    RecoveryPaused(const RecoveryPaused&) = delete;
    RecoveryPaused& operator=(const RecoveryPaused&) = delete;

private:
    std::string kept_;
};

ImportTarget TargetOf(ImportHost& host, const std::string& fileName) {
    ImportTarget target;
    target.scene = host.Scene();
    if (!target.scene) com::Raise(91, kSource, "No scene is open.");
    target.tree = host.Tree();
    target.gridCentre = GridCentre();
    target.sourceFile = fileName;
    return target;
}

// Whether the file is a regular one that opens as text does: UTF-16 with
// its byte-order mark, or no NUL or other control character than tabs,
// line and page ends and the old end-of-file mark.
bool LooksLikeText(const std::string& fileName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) return false;
    std::ifstream in(fileName, std::ios::binary);
    char head[4096];
    in.read(head, sizeof head);
    const std::string_view read(head, size_t(in.gcount()));
    if (read.empty()) return false;
    if (read.substr(0, 2) == "\xFF\xFE" || read.substr(0, 2) == "\xFE\xFF") return true;
    return std::none_of(read.begin(), read.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A) ||
               u == 0x7F;
    });
}

// The advice to resave the file is the OBJ, motion and converted imports'
// (`advise`), for a text file whose content made no sense to the reader or
// the converter; a binary file, a file that could not be opened or read, a
// full disk and the other readers' files say only why.
void ShowFailure(const com::Error& e, const std::string& fileName, bool advise) {
    const bool unparsed = e.Number() == kInvalidFileFormat || e.Number() == kTypeMismatch ||
                          e.Number() == kConverterRefused;
    win::MsgBox(advise && unparsed && LooksLikeText(fileName)
                    ? std::string(kFailureMessage) + "\n\n" + e.Description()
                    : e.Description(),
                win::vbCritical);
}

// A reader's failure on any road is a refusal: its reason shown, and the
// import ends as any other, the program running. True when `step` failed.
template <class Step>
bool Refused(const std::string& fileName, bool advise, Step step) {
    const std::optional<com::Error> failure =
        com::ResumeNext([&] { com::WithSource(kSource, step); });
    if (failure) ShowFailure(*failure, fileName, advise);
    return failure.has_value();
}

// A reader's whole file first, then its import group and objects: a file
// the reader refuses changes nothing.
template <class Read, class Add>
int32_t ReadInto(const std::string& fileName, ImportHost& host, Read read, Add add) {
    ImportTarget target = TargetOf(host, fileName);
    const auto model = read();
    scene::StoreInOneTransaction(*target.scene, target.tree, [&] {
        MakeImportGroup(target);
        add(model, target);
    });
    if (target.added > 0) host.SetSceneChanged();
    return target.added;
}

// The objects `read` gives as the OBJ reader's (the converter's model or
// the user's file). A file without faces is refused before its import
// group is made. The optimisation question comes once the file has been
// read: a file that does not read is refused without it.
template <class Read>
void AddObj(Read read, const std::string& fileName, bool askOptimize, ImportHost& host) {
    modImportOBJ::OBJFile model = read();
    if (model.objects.empty())
        modImport::RaiseNotImported(modImportOBJ::kSource, "the file holds no faces");
    const bool noOptimize =
        askOptimize && win::MsgBox(kOptimizeQuestion, win::vbYesNo) == win::vbNo;
    ReadInto(
        fileName, host, [&] { return std::move(model); },
        [&](const modImportOBJ::OBJFile& file, ImportTarget& target) {
            modImportOBJ::AddObjects(file, target, true, noOptimize);
        });
}

void ReadObj(const std::string& fileName, bool askOptimize, ImportHost& host) {
    AddObj([&] { return modImportOBJ::ReadFile(fileName, true); }, fileName, askOptimize, host);
}

void ReadRaw(const std::string& fileName, ImportHost& host) {
    ReadInto(
        fileName, host, [&] { return modImportRaw::ReadFile(fileName); }, modImportRaw::AddMeshes);
}

// An NFF file of another dialect, or of a later version, is refused with
// its message before the import group is made. False then.
bool ReadNff(const std::string& fileName, ImportHost& host) {
    modImportNFF::NFFFile file = modImportNFF::ReadFile(fileName, false, false);
    if (!file.read) {
        if (!file.refusal.empty()) win::MsgBox(file.refusal, win::vbExclamation);
        return false;
    }
    ReadInto(
        fileName, host, [&] { return std::move(file); }, modImportNFF::AddObjects);
    return true;
}

// The game models: the reader makes the import group itself once the file
// is read and a key-frame chosen, so a refused file or no choice leaves
// the scene as it was. False then.
template <class Import>
bool ReadGameModel(const std::string& fileName, ImportHost& host, Import import) {
    ImportTarget target = TargetOf(host, fileName);
    int32_t result = -1;
    scene::StoreInOneTransaction(*target.scene, target.tree,
                                 [&] { result = import(fileName, target); });
    if (target.added > 0) host.SetSceneChanged();
    return result >= 0;
}

// Checks the object's faces against its points: true when some face has
// an area, so that a view shows the object.
bool Shows(const convert::Object& o) {
    bool area = false;
    for (const convert::Face& f : o.faces) {
        if (f.points.size() < 3) continue;
        for (const int32_t p : f.points)
            if (p < 0 || size_t(p) >= o.points.size())
                modImport::RaiseInvalid(modImportOBJ::kSource,
                                        "a face names a point the model lacks");
        area = area || convert::HasArea(o, f);
    }
    return area;
}

// The converter's model as the OBJ reader gives the OBJ file the converter
// would write of it: z mirrored into the scene's axes, an object for each
// of the model's with its faces' materials, a material carried on to the
// faces that name none, two-sided faces as two, faces of fewer than three
// corners left out. An object no view would show (points alone, faces
// without area) is left out too, with a line of it added to `leftOut`.
modImportOBJ::OBJFile FromConverterModel(const convert::Model& model,
                                         std::vector<std::string>& leftOut) {
    const auto unit = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
    std::vector<modImportOBJMTL::OBJMaterial> materials;
    for (const convert::Material& from : model.materials) {
        modImportOBJMTL::OBJMaterial m;
        m.Name = from.name;
        const auto alpha = uint32_t(std::lround(unit(1 - from.transparency) * 255));
        m.Colour = (rm::CreateColorRGB(unit(from.diffuse[0]), unit(from.diffuse[1]),
                                       unit(from.diffuse[2])) &
                    0x00FFFFFFu) |
                   (alpha << 24);
        m.SpecularRed = unit(from.specular[0]);
        m.SpecularGreen = unit(from.specular[1]);
        m.SpecularBlue = unit(from.specular[2]);
        m.TextureFile = modImportOBJMTL::TextureFileName(from.texture);
        materials.push_back(std::move(m));
    }
    const auto single = [](double v) {
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            RaiseNotImported(modImportOBJ::kSource, "the converter's model holds the number " +
                                                        convert::ShortNumber(v) +
                                                        ", beyond single precision");
        return float(v);
    };
    modImportOBJ::OBJFile file;
    // What faces that name no material wear: the material named last.
    modImportOBJMTL::OBJMaterial carried;
    // Of the objects left out: the points of those without faces, the
    // number of those whose faces have no area.
    size_t unusedPoints = 0, flatObjects = 0;
    for (const convert::Object& given : model.objects) {
        if (!Shows(given)) {
            if (std::any_of(given.faces.begin(), given.faces.end(),
                            [](const convert::Face& f) { return f.points.size() >= 3; }))
                ++flatObjects;
            else
                unusedPoints += given.points.size();
            continue;
        }
        // The scene's faces have one side.
        const std::optional<convert::Object> doubled = convert::WithBackFaces(given);
        const convert::Object& o = doubled ? *doubled : given;
        const auto points = int32_t(file.vertices.size()), uvs = int32_t(file.uvs.size());
        for (const convert::Vec3& p : o.points)
            file.vertices.push_back({single(p[0]), single(p[1]), -single(p[2])});
        for (const convert::Vec2& t : o.uvs) file.uvs.push_back({single(t[0]), single(t[1])});
        modImportOBJ::OBJObject current{o.name.empty() ? "object" : o.name, carried, {}, {}, {}};
        // Per material of the model (-1 the carried one) its index in the object's.
        std::unordered_map<int32_t, int32_t> index;
        int32_t wearing = -1;
        for (const convert::Face& f : o.faces) {
            if (f.points.size() < 3) continue;
            if (f.material >= 0) {
                if (size_t(f.material) >= materials.size())
                    modImport::RaiseInvalid(modImportOBJ::kSource,
                                            "a face names a material the model lacks");
                wearing = f.material;
            }
            const auto [at, added] = index.try_emplace(wearing, int32_t(current.materials.size()));
            if (added)
                current.materials.push_back(wearing < 0 ? carried : materials[size_t(wearing)]);
            current.faceMaterials.push_back(at->second);
            if (!f.uvs.empty() && f.uvs.size() != f.points.size())
                modImport::RaiseInvalid(modImportOBJ::kSource,
                                        "a face's texture coordinates do not match its corners");
            current.faces.push_back(int32_t(f.points.size()));
            for (size_t i = 0; i < f.points.size(); ++i) {
                if (size_t(f.points[i]) >= o.points.size() ||
                    (!f.uvs.empty() && (f.uvs[i] < 0 || size_t(f.uvs[i]) >= o.uvs.size())))
                    modImport::RaiseInvalid(modImportOBJ::kSource,
                                            "a face names a point the model lacks");
                current.faces.push_back(points + f.points[i]);
                current.normals.push_back(-1);
                current.textures.push_back(f.uvs.empty() ? -1 : uvs + f.uvs[i]);
            }
        }
        if (wearing >= 0) carried = materials[size_t(wearing)];
        if (current.faces.empty()) continue;
        modImportOBJ::SettleMaterials(current);
        CheckObjectCount(modImportOBJ::kSource, file.objects.size());
        file.objects.push_back(std::move(current));
    }
    for (std::string& line : convert::UnshownLines(unusedPoints, flatObjects))
        leftOut.push_back(std::move(line));
    // Nothing to show: refused with what was passed over.
    if (file.objects.empty()) RaiseNotImported(modImportOBJ::kSource, convert::NoFaces(leftOut));
    return file;
}

// The file through the converter: its model as it is where the converter
// hands it over, else the OBJ it writes into the import's own folder;
// `leftOut` gets what the reader says it passed over.
modImportOBJ::OBJFile Convert(const FileType& type, const std::string& fileName,
                              const win::PrivateFolder& folder, Progress& progress,
                              std::vector<std::string>& leftOut) {
    auto converter = documents::ModelFormats::MakeConverter();
    converter->Start();
    converter->WriteFlag(77, 0);
    converter->WriteFlag(87, 0);
    const auto end = [&] {
        converter->Clear();
        converter->Stop();
    };
    if (const int32_t read = converter->Read(type.converterCode, fileName, 1.0); read != 0) {
        // The reader may quote the file: nothing of it that is not text.
        const std::string why = convert::Printable(converter->Error());
        end();
        if (read == documents::kConverterNotImported) RaiseNotImported(kSource, why);
        // Not a regular file, too large, or not to be opened: the reason names it.
        if (read == documents::kConverterUnreadable) com::Raise(75, kSource, why);
        // Not an unreadable file (53/75): the file was read and made no sense.
        com::Raise(kConverterRefused, kSource,
                   "The converter could not read " + com::DisplayPath(fileName) +
                       (why.empty() ? "." : ": " + why));
    }
    progress.Step();
    modImportOBJ::OBJFile file;
    try {
        if (const convert::Model* model = converter->ReadModel()) {
            leftOut = model->leftOut;
            file = FromConverterModel(*model, leftOut);
        } else {
            const std::string obj = folder.File("~ZTR.obj");
            converter->Write(documents::kConverterWriteObj, obj, 1.0);
            file = modImportOBJ::ReadFile(obj, true, true);
        }
    } catch (...) {
        end();
        throw;
    }
    end();
    progress.Step();
    return file;
}

// False when the file is refused.
bool ReadDirectX(const std::string& fileName, ImportHost& host, Progress& progress) {
    auto& scene = *host.Scene();
    progress.Step();
    if (documents::ImportDirectXFile(scene, host.Tree(), fileName,
                                     [&host] { host.SetSceneChanged(); }))
        return true;
    // Not split: the file whole as one object, when the scene graph reads it.
    std::string why;
    try {
        meshedit::SharedSceneGraph().CreateObject()->Load(fileName);
    } catch (const com::Error& e) {
        why = e.Description().empty() ? "it cannot be read" : e.Description();
    }
    if (!why.empty()) {
        win::MsgBox(std::string(kFileFormatInvalid) + "\n\n" + why, win::vbExclamation);
        return false;
    }
    scene::clsSceneDataBase::Placement placement;
    placement.position = GridCentre();
    scene::clsSceneDataBase::MeshSource source;
    source.kind = 8;
    source.file = fileName;
    if (scene.AddComponent(host.Tree(), scene.rmfScene(), nullptr, 0, 0, 1, fileName, placement, "",
                           source, false, true))
        host.SetSceneChanged();
    return true;
}

// What an import that succeeded left out, a line of the reader's for each
// kind of thing.
std::string LeftOutMessage(const std::string& fileName, const std::vector<std::string>& leftOut) {
    std::string text = "The import of " + com::DisplayPath(fileName) + " left out:";
    for (const std::string& line : leftOut) text += "\n" + line;
    return text;
}

}  // namespace

bool Reads(int32_t type) {
    return FindType(type) != nullptr;
}

void ShowImportDialog(int32_t type, ImportHost& host) {
    const FileType* fileType = FindType(type);
    if (!fileType) com::Raise(5, kSource, "No reader for import type " + std::to_string(type));
    win::FileDialogRequest request;
    request.filter = fileType->filter;
    request.flags = win::cdlOFNFileMustExist | win::cdlOFNHideReadOnly;
    request.defaultExt = fileType->extension;
    request.initialFolder = modFile::GetFavouriteObjectFolder();
    std::string chosen;
    for (;;) {
        chosen = win::ShowOpen(request);
        if (chosen.empty()) return;
        if (Upper(win::ExtensionOf(chosen)) == fileType->extension) break;
        win::MsgBox(kFileTypeNotCorrect, win::vbExclamation);
        request.fileName = chosen;
    }
    modFile::SaveFavouriteObjectFolder(chosen);
    host.SelectEditTool();
    bool imported = false;
    {
        const RecoveryPaused paused;
        imported = ImportFile(chosen, host);
    }
    // A refused file changed nothing that undo could not take back.
    if (imported) host.ClearUndoAndRender();
}

bool ImportFile(const std::string& fileName, ImportHost& host) {
    const std::string extension = Upper(win::ExtensionOf(fileName));
    const FileType* type = FindExtension(extension);
    if (!type)
        com::Raise(5, kSource,
                   "No reader for ." + com::DisplayPath(win::ExtensionOf(fileName)) + " files");
    if (!host.Scene()) com::Raise(91, kSource, "No scene is open.");
    Progress progress;
    modGenerallyUseful::AddTextureSearchPath(meshedit::SharedSceneGraph(), fileName);
    // Every object added asks for a collection; one at the end does.
    const ZintraSG::ZintraSceneGraph::DeferredCollection collectOnce(meshedit::SharedSceneGraph());
    // A motion import keeps the mode until it has keyed the skeleton.
    if (extension != "BVH") host.EnterModellingMode();

    bool imported = true;
    if (type->road == Road::DirectX) {
        bool read = false;
        imported = !Refused(fileName, false, [&] {
            read = ReadDirectX(fileName, host, progress);
        }) && read;
    } else {
        const bool askOptimize = (extension == "OBJ" || type->road == Road::Converter) &&
                                 extension != "DXF" && extension != "LWO";
        progress.Step();
        if (type->road == Road::Converter) {
            const win::PrivateFolder folder("~ZTR");
            if (folder.Path().empty())
                com::Raise(75, kSource,
                           "No temporary folder for the conversion: " + folder.Error());
            // A file the converter cannot read is refused as the OBJ reader's
            // files are.
            std::vector<std::string> leftOut;
            imported = !Refused(fileName, true, [&] {
                AddObj([&] { return Convert(*type, fileName, folder, progress, leftOut); },
                       fileName, askOptimize, host);
            });
            if (imported && !leftOut.empty())
                win::MsgBox(LeftOutMessage(fileName, leftOut), win::vbInformation);
        } else {
            progress.Step();
            progress.Step();
            bool read = true;  // false: refused with the reader's own message, or cancelled
            const bool refused = Refused(fileName, extension == "OBJ" || extension == "BVH", [&] {
                if (extension == "OBJ")
                    ReadObj(fileName, askOptimize, host);
                else if (extension == "RAW")
                    ReadRaw(fileName, host);
                else if (extension == "NFF")
                    read = ReadNff(fileName, host);
                else if (extension == "BVH")
                    modImportBVH::ImportFile(fileName, host);
                else if (extension == "NOF")
                    read = ReadGameModel(fileName, host, modImportNOF::ImportFile);
                else if (extension == "MD2")
                    read = ReadGameModel(fileName, host, modImportMD2::ImportFile);
            });
            imported = read && !refused;
            // The motion reader leaves the hourglass to its caller.
            if (extension == "BVH") host.SetBusyPointer(false);
        }
        progress.Step();
        progress.Step();
    }
    progress.Step();
    host.EnterModellingMode();
    host.FinishImport(imported);
    return imported;
}

}  // namespace formats::modImport
