// Object Clone: copies of the active object in groups of their own, each a
// fixed step further along and around the scene's axes than the one before.
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/EditCommands.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <clipboard/modClipboard.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <editviews/ViewsState.h>
#include <program/ApplicationSettings.h>
#include <scene/HierarchyTree.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>

namespace documents {
namespace {

using ZintraSG::ZGXVector;

// The copies come from a clipboard database of the clone's own: the one the
// user's last Copy or Cut wrote keeps its content and its file, and the
// clone's file goes when the clone is done, whatever happens.
class OwnClipboardDataBase {
public:
    OwnClipboardDataBase() : users_(modClipboard::strClipboardDataBaseFile()) {
        modClipboard::strClipboardDataBaseFile().clear();
    }
    ~OwnClipboardDataBase() {
        modClipboard::DeleteClipboardDataBase();
        modClipboard::strClipboardDataBaseFile() = users_;
    }
    OwnClipboardDataBase(const OwnClipboardDataBase&) = delete;
    OwnClipboardDataBase& operator=(const OwnClipboardDataBase&) = delete;

private:
    std::string users_;
};

// The main window's clipboard host, except that the display mode is applied
// (and the views rendered) once after the last copy instead of after each.
class QuietHost : public modClipboard::ClipboardHost {
public:
    explicit QuietHost(modClipboard::ClipboardHost& host) : host_(host) {}
    scene::clsSceneDataBase& Scene() override { return host_.Scene(); }
    scene::clsSceneDataBase& ClipboardScene() override { return host_.ClipboardScene(); }
    scene::HierarchyTree* Tree() override { return host_.Tree(); }
    std::string CurrentTool() override { return host_.CurrentTool(); }
    int32_t AlternateSelectionMode() override { return host_.AlternateSelectionMode(); }
    int32_t CurrentMode() override { return host_.CurrentMode(); }
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t storage, int32_t layerID) override {
        host_.PushUndoEntry(action, mesh, group, undoID, storage, layerID);
    }
    void DeleteSelectedFaces(const ZintraSG::ZGXSelection& selection,
                             const com::Ref<ZintraSG::ZintraObject2>& mesh,
                             const com::Ref<ZintraSG::ZintraGroup2>& group) override {
        host_.DeleteSelectedFaces(selection, mesh, group);
    }
    void ReleaseSelection(bool clearSelection, bool disableCommands) override {
        host_.ReleaseSelection(clearSelection, disableCommands);
    }
    void DeleteHierarchyComponents(scene::clsSceneDataBase& scene,
                                   const com::Ref<ZintraSG::ZintraGroup2>& group,
                                   int32_t mode) override {
        host_.DeleteHierarchyComponents(scene, group, mode);
    }
    ZGXVector GridOrigin() override { return host_.GridOrigin(); }
    float GridSize() override { return host_.GridSize(); }
    int32_t SliderValue() override { return host_.SliderValue(); }
    void MarkSceneChanged() override { host_.MarkSceneChanged(); }
    void RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldMesh,
                             int32_t newMesh) override {
        host_.RenumberUndoEntries(oldGroup, newGroup, oldMesh, newMesh);
    }
    void ApplyDisplayMode() override { pending_ = true; }
    void ApplyPendingDisplayMode() {
        if (pending_) host_.ApplyDisplayMode();
        pending_ = false;
    }
    ~QuietHost() override {
        try {
            ApplyPendingDisplayMode();
        } catch (const com::Error&) {
            // The copies stand; the next display change shows them.
        }
    }

private:
    modClipboard::ClipboardHost& host_;
    bool pending_ = false;
};

// The clone's writes to a document go in one transaction, committed on
// every path: copies made before a failure stay, as they stay in the scene.
class OneTransaction {
public:
    explicit OneTransaction(const com::Ref<dao::Database>& db) : db_(db) {
        if (db_) db_->BeginTrans();
    }
    ~OneTransaction() {
        try {
            if (db_) db_->CommitTrans();
        } catch (const com::Error&) {
            // A failed write has ended the transaction already.
        }
    }
    OneTransaction(const OneTransaction&) = delete;
    OneTransaction& operator=(const OneTransaction&) = delete;

private:
    com::Ref<dao::Database> db_;
};

// Degrees to radians with the single-precision constant the stored scenes
// were made with.
float Radians(float degrees, int32_t k) {
    return degrees / 360.0f * 6.283186f * static_cast<float>(k);
}

}  // namespace

void EditCommands::Clone() {
    util::TrappedEvent(window_.windowTitle().toStdString(), [&] {
        const auto& settings = program::ApplicationSettings();
        const int32_t n = settings.DuplicateNumber;
        const com::Ref<ZintraSG::ZintraObject2> mesh = views_.ActiveMeshBuilder();
        const com::Ref<ZintraSG::ZintraGroup2> group = views_.ActiveFrame();
        // Without an object the copy would be the group itself.
        if (!mesh || !group || !window_.Scene()) return;
        auto& scene = *window_.Scene();
        const int32_t undoID = util::NextUndoID();
        const modProgress::Scope progress("Duplicate", n + 1, true);
        OwnClipboardDataBase own;
        QuietHost host(window_.Clipboard());
        OneTransaction sceneWrites(scene.dbsScene());
        OneTransaction undoWrites(host.ClipboardScene().dbsScene());
        modClipboard::UndoEntry record;
        const ZintraSG::ZGXSelection none{};
        modClipboard::CopyItemToClipboard(host, 5, record, none, mesh, group, undoID, 2, -1);
        modProgress::StepProgress(false);

        const com::Ref<ZintraSG::ZintraGroup2> parent = group->GetParent();
        scene::HierarchyTree* tree = window_.HierarchyTree();
        std::string name = "Duplicate";
        if (tree)
            if (const auto* node = tree->Find(scene::NodeKey(group->GetAppData())))
                name = node->text;
        const auto& root = scene.rmfScene();
        ZGXVector position{}, dir0{}, up0{};
        group->GetPosition(root, position);
        group->GetOrientation(root, dir0, up0);
        auto& sg = window_.SceneGraph();

        for (int32_t k = 1; k <= n; ++k) {
            const int32_t c = scene.colFrames().Count() + 1;
            modClipboard::PasteItemFromClipboard(host, record, parent, nullptr, false, false,
                                                 nullptr, nullptr, false, undoID);
            const com::Ref<ZintraSG::ZintraGroup2> copy = scene.colFrames().Item(c)->rmfFrame;
            const std::string copyName = name + "." + std::to_string(k);
            const int32_t code = copy->GetAppData();
            if (tree && tree->Exists(scene::NodeKey(code)))
                tree->SetText(scene::NodeKey(code), copyName);
            auto rs = scene.dbsScene()->OpenRecordset("SELECT * FROM Frame WHERE ID = ?",
                                                      {dao::Value(code / 100)}, dao::dbOpenDynaset);
            if (rs->Eof()) {
                win::MsgBox("This should never happen 'Duplicate'", win::vbOKOnly);
            } else {
                rs->Edit();
                rs->SetCollect("Name", copyName);
                rs->Update();
            }
            rs->Close();

            copy->SetPosition(root, position.x + k * settings.DuplicateShiftX,
                              position.Y + k * settings.DuplicateShiftY,
                              position.Z + k * settings.DuplicateShiftZ);
            ZGXVector dir = dir0, up = up0;
            const std::pair<float, ZGXVector> turns[] = {{settings.DuplicateRotateX, {1, 0, 0}},
                                                         {settings.DuplicateRotateY, {0, 1, 0}},
                                                         {settings.DuplicateRotateZ, {0, 0, 1}}};
            for (const auto& [degrees, axis] : turns) {
                if (degrees == 0) continue;
                sg.VectorRotate(dir, dir, axis, Radians(degrees, k));
                sg.VectorRotate(up, up, axis, Radians(degrees, k));
            }
            copy->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
            scene.SaveGroup(copy, 0, false, 1, false);
            modProgress::StepProgress(false);
        }
        host.ApplyPendingDisplayMode();
        window_.Documents().SetChanged(true);
        record.rmmbFaces = nullptr;
        record.rmtTexture = nullptr;
        views_.ReleaseSelection(true, false);
        views_.RenderViews(true);
    });
}

}  // namespace documents
