/*
 * Runs three menu commands that rework the scene's meshes. Each asks first, drops the selection
 * and the undo stacks, does its work, then rebuilds the mesh visuals and marks the document
 * changed. Optimize and Compact All take their work on a single object from the slots of
 * MeshBuilderCompaction and walk the objects here, while Compress is one call into the scene's
 * database module.
 */
#include "documents/Compaction.h"

#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/SceneMeshes.h"

#include <program/ViewsService.h>
#include <scene/LayerStore.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <win/Prompt.h>

#include <QAction>
#include <QMenu>

namespace documents {

namespace {

// The shared sequence around a command's work; false when the user said No.
bool Prepare(DocumentWindow& w, const char* question) {
    // Asked before anything is touched, so a No leaves selection, undo stacks and mode as they
    // were.
    if (win::MsgBox(question, win::vbYesNo) != win::vbYes) return false;
    w.Views().ReleaseSelection(true, false);
    // Cleared ahead of the work, so earlier steps cannot be undone even when the work then fails.
    w.ClearUndoStacks();
    // The work runs in modelling mode.
    if (w.lngMode == 1) w.lngMode = 0;
    return true;
}

void Finish(DocumentWindow& w) {
    w.Documents().RebuildAllMeshVisuals(false);
    w.Documents().SetChanged(true);
}

void EveryObject(DocumentWindow& w, const MeshBuilderWork& work) {
    scene::clsSceneDataBase* scene = w.Scene();
    if (!scene) return;
    auto& meshes = scene->colMeshBuilders();
    const int32_t count = meshes.Count();
    if (count == 0) return;
    const modProgress::Scope progress("", count, true);
    // One transaction for the walk, so that the layer store's commits for
    // each object do not each wait for the disk; what is done stays done
    // when an object fails.
    auto& db = *scene->dbsScene();
    db.BeginTrans();
    try {
        for (int32_t i = 1; i <= count; ++i) {
            auto item = meshes.Item(i);
            // An object without faces has no history worth keeping short.
            if (item->rmmbMeshBuilder->GetFaceCount() > 0) {
                auto frame = scene->colFrames().Item(scene::FrameKey(item->lngFrameID))->rmfFrame;
                work(item->rmmbMeshBuilder, frame, false);
            }
            // Stepped for objects without faces too, so that the steps add up to the count the
            // progress was opened with.
            modProgress::StepProgress(false);
        }
    } catch (...) {
        db.CommitTrans();
        throw;
    }
    db.CommitTrans();
}

void LayerCommand(DocumentWindow& w, const MeshBuilderWork& work, const char* name,
                  const char* question) {
    // Tested ahead of Prepare, so an empty slot costs the user neither a question nor the undo
    // stacks.
    if (!work) {
        win::MsgBox(std::string(name) + " is not available.", win::vbInformation);
        return;
    }
    if (!Prepare(w, question)) return;
    EveryObject(w, work);
    Finish(w);
}

}  // namespace

LayerCompaction& MeshBuilderCompaction() {
    static LayerCompaction compaction;
    return compaction;
}

void FileCompress(DocumentWindow& w) {
    if (!Prepare(w, kCompressQuestion)) return;
    if (w.Scene()) scene::modDataBase::CompressAllMeshes(*w.Scene(), true, true, true);
    Finish(w);
}

void FileOptimize(DocumentWindow& w) {
    LayerCommand(w, MeshBuilderCompaction().OptimizeMeshBuilder, "Optimize", kOptimizeQuestion);
}

void FileCompactAll(DocumentWindow& w) {
    LayerCommand(w, MeshBuilderCompaction().CompactMeshBuilder, "Compact All", kCompactAllQuestion);
}

void ConnectCompactionCommands(DocumentWindow& w) {
    const std::pair<const char*, void (*)(DocumentWindow&)> items[] = {
        {"File.Optimize", FileOptimize},
        {"File.CompactAll", FileCompactAll},
        {"File.Compress", FileCompress}};
    // An id without an action in this window is skipped. The lambda copies the function pointer
    // because the array is gone when an action fires, and w as context object ends the connection
    // with the window.
    for (const auto& [id, command] : items)
        if (QAction* a = w.Action(id))
            QObject::connect(a, &QAction::triggered, &w, [&w, command = command] {
                util::TrappedEvent(w.windowTitle().toStdString(), [&] { command(w); });
            });
}

}  // namespace documents
