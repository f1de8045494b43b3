// The views' "Export Selection" requests: the active item saved as an object
// document (.ZTO), and handed to the model writers. None of them changes the
// open scene.
#include "ViewEventsInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <outfile/Output.h>
#include <program/FormatRegistry.h>
#include <program/WriteFailure.h>
#include <scene/HeadlessSceneHost.h>
#include <util/modProgress.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <functional>
#include <memory>
#include <string>

using namespace editviews::internal;

namespace {

constexpr int32_t kSaveSteps = 4;
constexpr const char* kObjectNotSaved = "The object could not be saved.";
constexpr const char* kRootAnimationQuestion =
    "Include root group animation? If you are not sure, answer \"Yes\".";
constexpr const char* kLevelsQuestion =
    "Create distance-based levels of detail?\rThis will improve Microsoft Train Simulator "
    "performance by reducing model detail as the model becomes more distant. It requires that "
    "the main group contain the critical objects that define the basic shape of the model.";
constexpr const char* kOptimiseQuestion =
    "Optimize the levels of detail? If you are not sure, answer \"No\".\rThis process can be "
    "time consuming and requires that each individual object that makes up the model use a "
    "single material.";

// The document being saved and the model built over it. Closed whatever way
// the save ends, before its file is renamed or removed.
struct SavedDocument {
    explicit SavedDocument(int32_t mode) : host(mode) {}
    ~SavedDocument() { Close(); }
    void Close() {
        if (model) model->SetDbsScene(nullptr);
        if (db) {
            try {
                db->Close();
            } catch (const com::Error&) {
            }
            db = nullptr;
        }
    }
    // The model loads and compresses its objects for the program's mode and
    // reaches nothing else of the program: no changed mark, no undo entries.
    scene::HeadlessSceneHost host;
    com::Ref<scene::clsSceneDataBase> model;
    com::Ref<dao::Database> db;
};

// A single item: an object or a bone.
void CopySingleItem(frmViewMulti& window, scene::clsSceneDataBase& scene,
                    scene::clsSceneDataBase& document) {
    RequireActiveItem(window, true);  // the progress may have let the selection go
    const auto item = window.Views().ActiveMeshBuilder();
    const auto frame = window.Views().ActiveFrame();
    const int32_t kind = item->GetAppData() % 100;
    if (kind != 11 && kind != 16)
        com::Raise(5, kCaption, "Only an object or a bone can be saved as an object.");
    CopyItemIntoNewGroup(scene, document, item, frame);
}

}  // namespace

namespace editviews::internal {

void RequireActiveItem(frmViewMulti& window, bool object) {
    if (!window.Views().ActiveFrame() || (object && !window.Views().ActiveMeshBuilder()))
        com::Raise(com::err::ObjectVariableNotSet, kCaption, "No item is selected.");
}

void CopyItemIntoNewGroup(scene::clsSceneDataBase& scene, scene::clsSceneDataBase& target,
                          const com::Ref<Mesh>& item, const com::Ref<Group>& frame) {
    const int32_t code = item->GetAppData();
    const bool bone = code % 100 == 16;
    const auto root = target.rmfScene();
    auto group = meshedit::SharedSceneGraph().CreateGroup(root);
    target.prmfAddDBFrame(nullptr, group, root, 0, 0, 0, "Group", 0);
    ZintraSG::ZGXVector direction{}, up{};
    frame->GetOrientation(scene.rmfScene(), direction, up);
    group->SetOrientation(root, direction.x, direction.Y, direction.Z, up.x, up.Y, up.Z);
    target.SaveGroup(group, 0, false, 1, false);

    auto rs = scene.dbsScene()->OpenRecordset(
        std::string("SELECT * FROM ") + (bone ? "Skeletal" : "Mesh") + " WHERE ID = ?",
        {dao::Value(code / 100)}, dao::dbOpenDynaset);
    struct Closes {
        dao::Recordset& rs;
        ~Closes() {
            try {
                rs.Close();
            } catch (const com::Error&) {
            }
        }
    } closes{*rs};
    // No translation of mesh IDs: a bone alone has no skin in the target.
    scene.ResetMeshIDTranslation();
    if (bone)
        scene.CopySkeletalRecords(*rs, target, group->GetAppData());
    else
        scene.CopyMeshRecords(*rs, target, group->GetAppData());
}

}  // namespace editviews::internal

void frmViewMulti::evtreqActiveItemSave(int, const std::string& strFileName) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { scene = &EventScene(); })) return;
    const int32_t mode = Clock().CurrentMode();
    const int32_t selectionMode = EventsHost().lngAlternateSelectionMode;
    // A group alone for an alternate selection, else its item too; without
    // them no file is made.
    if (!step([&] { RequireActiveItem(*this, selectionMode == 0); })) return;
    modProgress::Scope progress("", kSaveSteps, false);
    // The document is made beside the target and takes its name only when
    // complete: a failed save leaves what stood there. A file that cannot be
    // written, at any step (a full disk included), is told under the user's
    // name for it, and the request ends; the staged file goes with it.
    std::unique_ptr<outfile::Output> file;
    SavedDocument document(mode);
    const auto writing = [&](const std::function<void()>& body) {
        bool written = false;
        return step([&] { written = program::WriteOrSay(strFileName, body, kObjectNotSaved); }) &&
               written;
    };
    const auto failed = [&] {
        com::Raise(75, kCaption, program::CouldNotWrite(strFileName, file->Reason()));
    };
    if (!writing([&] {
            file = std::make_unique<outfile::Output>(strFileName, outfile::Options{.byName = true});
            if (!file->IsOpen()) failed();
            modDocumentCreation::CreateDocumentDatabase(file->StagedPath(),
                                                        document::filetype::SavedObject);
            progress.Step();
        }))
        return;
    if (!writing([&] {
            document.model = com::New<scene::clsSceneDataBase>();
            document.model->SetHost(&document.host);
            document.db = dao::DBEngine::OpenDatabase(file->StagedPath());
            // A file nobody else opens before it is complete: no syncs, journal
            // file or lock hand-overs; the flush before the rename is the one
            // that counts.
            document.db->Execute("PRAGMA synchronous = OFF");
            document.db->Execute("PRAGMA journal_mode = MEMORY");
            document.db->Execute("PRAGMA locking_mode = EXCLUSIVE");
            document.model->SetDbsScene(document.db);
        }))
        return;
    bool scripts = false;
    if (!writing([&] {
            document.model->LoadDBFrames(nullptr, scripts);
            // Its objects are placed through the camera of the new document.
            document.model->LoadDBCameras(nullptr, scripts);
            progress.Step();
        }))
        return;
    if (!writing([&] {
            if (selectionMode == 0)
                CopySingleItem(*this, *scene, *document.model);
            else
                scene->CopyHierarchyTo(*document.model, document.model->rmfScene(),
                                       Views().ActiveFrame(), false, 0, nullptr, scripts,
                                       selectionMode);
            progress.Step();
        }))
        return;
    if (!writing([&] { document.model->LoadDBTextures(); })) return;
    if (!writing([&] { document.model->LoadDBMeshes(nullptr, scripts, mode, true); })) return;
    if (!writing(
            [&] { scene::modDataBase::CompressAllMeshes(*document.model, false, true, false); }))
        return;
    if (!writing([&] {
            document.Close();
            if (!file->Commit()) failed();
            progress.Step();
        }))
        return;
}

namespace {

// One of the views' exports: its writer in the program's model formats and
// the name the user knows it by.
struct ViewExport {
    const char* word;
    const char* caption;
};

// The writer of the export; none: the user is told, and nothing is asked or
// written.
const program::Exporter* WriterOf(const ViewExport& format) {
    const program::Exporter* writer = program::ModelFormats::FindExporter(format.word);
    if (!writer)
        win::MsgBox(std::string("Export to ") + format.caption + " is not available.",
                    win::vbInformation);
    return writer;
}

// The writer once with the path and the active group (and the active object
// for the single-object writers), the views rendered and a progress of one
// step; `ask` puts the format's questions while the progress runs.
void WriteItem(frmViewMulti& window, const ViewExport& format, const std::string& path, bool object,
               const std::function<void(program::ExportCall&)>& ask = {}) {
    const program::Exporter* writer = WriterOf(format);
    if (!writer) return;
    Steps step;
    program::ExportCall call;
    if (!step([&] {
            // A group writer takes the whole scene when no group is active.
            if (object) RequireActiveItem(window, true);
            call.scene = &window.EventScene();
            call.path = path;
            call.root = window.Views().ActiveFrame();
            if (object) call.object = window.Views().ActiveMeshBuilder();
        }))
        return;
    modProgress::Scope progress("", 1, true);
    if (ask && !step([&] { ask(call); })) return;
    step([&] {
        program::WriteOrSay([&] {
            (*writer)(call);
            progress.Step();
        });
    });
}

}  // namespace

void frmViewMulti::evtreqActiveItemExport(int, const std::string& strFileName) {
    WriteItem(*this, {"x", "DirectX Object"}, strFileName, true);
}

void frmViewMulti::evtreqActiveItemExportFrameHierarchy(int, const std::string& strFileName) {
    const program::Exporter* writer = WriterOf({"x", "DirectX Frame Hierarchy"});
    if (!writer) return;
    Steps step;
    program::ExportCall call;
    bool cancelled = false;
    // Cancel at either question ends the request before anything is shown.
    if (!step([&] {
            call.scene = &EventScene();
            call.path = strFileName;
            call.root = Views().ActiveFrame();
            bool bones = false;
            if (call.scene->colSkeletal().Count() > 0) {
                const int32_t answer = win::MsgBox(program::kBonesQuestion, win::vbYesNoCancel);
                if ((cancelled = answer == win::vbCancel)) return;
                bones = answer == win::vbYes;
            }
            const int32_t answer = win::MsgBox(kRootAnimationQuestion, win::vbYesNoCancel);
            if ((cancelled = answer == win::vbCancel)) return;
            // The animation, the root group's own, bones and skins, not silent.
            call.flags = {true, answer == win::vbYes, bones, false};
        }) ||
        cancelled)
        return;
    modProgress::Scope progress("", 1, true);
    step([&] {
        program::WriteOrSay([&] {
            (*writer)(call);
            progress.Step();
        });
    });
}

void frmViewMulti::evtreqActiveItemExportMSTS(int, const std::string& strFileName) {
    WriteItem(*this, {"msts", "Microsoft Train Simulator"}, strFileName, false,
              [](program::ExportCall& call) {
                  call.levels = 1;
                  if (win::MsgBox(kLevelsQuestion, win::vbYesNo) == win::vbYes)
                      call.levels =
                          win::MsgBox(kOptimiseQuestion, win::vbYesNo) == win::vbYes ? 6 : 2;
              });
}

void frmViewMulti::evtreqActiveItemExportMSFS(int, const std::string& strFileName) {
    // The writer tells scenery from an aircraft by the extension.
    const char* caption = win::HasExtension(strFileName, "bgl")
                              ? "Microsoft Flight Simulator Scenery"
                              : "Microsoft Flight Simulator Aircraft";
    WriteItem(*this, {"msfs", caption}, strFileName, false);
}

void frmViewMulti::evtreqActiveItemExportNOF(int, const std::string& strFileName) {
    WriteItem(*this, {"nof", "Neutral Object Format"}, strFileName, true);
}

void frmViewMulti::evtreqActiveItemExportMD2(int, const std::string& strFileName) {
    WriteItem(*this, {"md2", "MD2"}, strFileName, true);
}
