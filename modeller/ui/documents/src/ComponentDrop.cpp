/*
 * Adds to the scene what the user drops on it, choosing the way by the Tag string of the drag
 * source. A builder's word opens that builder on a new empty object, a whole number goes to the
 * object library, a primitive's file name from a picture is generated, and the rest goes to the
 * scene's AddComponent. AddDroppedComponent drives this, then uses the codes the scene left for
 * the added item to push an undo entry, and refreshes the display. A full disk met on the way is
 * kept and told last, in words that fit what stayed in the scene.
 */
#include "documents/ComponentDrop.h"

#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/SceneMeshes.h"

#include <ZintraEditport/EditportWidget.h>
#include <ZintraViewport/ViewportWidget.h>
#include <clipboard/modClipboard.h>
#include <com/Error.h>
#include <com/MessageText.h>
#include <document/ErrorHandlers.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modSceneUtilities.h>
#include <program/ViewsService.h>
#include <scene/LayerHost.h>
#include <scene/LayerStore.h>
#include <scene/OperationQueries.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QLabel>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace documents {

namespace {

using Group = ZintraSG::ZintraGroup2;
using Mesh = ZintraSG::ZintraObject2;

// The word must equal the whole payload of the tag. The kind selects the builder in the layer
// store and is also kept as the mesh source's kind.
struct Builder {
    const char* word;
    const char* name;
    int32_t kind;
    const char* extension;
};
constexpr Builder kBuilders[] = {
    {"lathe", "Lathe Object", 2, ".zbl"},     {"extrude", "Extrude Object", 3, ".zbl"},
    {"surface", "Surface Object", 4, ".zbs"}, {"heightmap", "Terrain Object", 16, ".zbh"},
    {"text", "Text Object", 5, ".zbt"},
};
constexpr int32_t kSurface = 4;

// The file name must equal the whole payload. The code selects the default parameters and is kept
// as the mesh source's kind.
struct Primitive {
    const char* file;
    int32_t code;
    const char* name;
};
constexpr Primitive kPrimitives[] = {
    {"cube.x", 9, "Cube"},    {"cylinder.x", 10, "Cylinder"}, {"sphere.x", 11, "Sphere"},
    {"torus.x", 12, "Torus"}, {"cone.x", 13, "Cone"},         {"patch.x", 17, "Patch"},
};

// A tag character as a number: its digit value, 0 for anything else.
int32_t DigitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The payload as a whole number, when all of it is one (blanks around it
// allowed).
std::optional<int32_t> WholeNumber(const std::string& text) {
    // Only spaces are trimmed: for " 42 " first is 1 and last is 2, which leaves "42". A payload
    // of nothing but spaces is no number.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    int32_t value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // "12a" stops at the a, short of the end, and is refused. A value outside int32 comes back as
    // an error, and so does "+5", since from_chars takes no plus sign.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Halves go to the even neighbour.
int32_t RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int32_t>(std::nearbyint(value));
}

// The user's default parameters of the primitive, by position.
std::array<int32_t, 3> PrimitiveDefaults(int32_t code) {
    std::vector<ZintraSG::ZGXParameter> parameters;
    int32_t version = 0;
    scene::modDataBase::GetOperationParameters(std::to_string(code), 0, parameters, version);
    // Starts as zeros, so a position without a parameter stays 0; parameters after the third are
    // ignored.
    std::array<int32_t, 3> values{};
    for (size_t i = 0; i < values.size() && i < parameters.size(); ++i)
        values[i] = RoundHalfEven(parameters[i].UserDefault);
    return values;
}

// A null mesh means that nothing was generated, and the caller then adds the payload through
// AddComponent instead.
struct Generated {
    com::Ref<Mesh> mesh;
    scene::clsSceneDataBase::MeshSource source;
    const char* name = "";
};

Generated GeneratePrimitive(const Primitive& p) {
    Generated g;
    g.name = p.name;
    g.source.kind = p.code;
    g.source.file.clear();
    auto& s = g.source;
    const auto d = p.code == 17 ? std::array<int32_t, 3>{} : PrimitiveDefaults(p.code);
    // The slots the primitive's row fills, by position.
    switch (p.code) {
        // With defaults 8, 4, 1, code 9 puts 8 in r, codes 10 and 12 take latitude 8, longitude 4
        // and r 1, and codes 11 and 13 take the first two and leave r alone.
        case 9:
            s.r = d[0];
            break;
        case 10:
        case 12:
            s.latitude = d[0], s.longitude = d[1], s.r = d[2];
            break;
        case 11:
        case 13:
            s.latitude = d[0], s.longitude = d[1];
            break;
        default:
            break;
    }
    if (PrimitiveCreators()) g.mesh = PrimitiveCreators()(p.code, d);
    return g;
}

// The group that the item of `code` was added to, and the item's display
// object by kind.
com::Ref<Mesh> AddedObject(scene::clsSceneDataBase& scene, int32_t code,
                           const com::Ref<Mesh>& generated) {
    const std::string key = std::to_string(code);
    // The last two digits are the kind, while the whole code is the key: 1211 is kind 11 under the
    // key "1211".
    const int32_t kind = code % 100;
    if (kind == 11)
        return generated ? generated : scene.colMeshBuilders().Item(key)->rmmbMeshBuilder;
    if (kind == 16) return scene.colSkeletal().ItemOrRaise(key)->rmmbMeshBuilder;
    // Integer division drops the last digit, so kinds 60 to 69 all look among the lights.
    if (kind / 10 * 10 == 60) return scene.colLights().ItemOrRaise(key)->rmmbMeshBuilder;
    if (kind == 80) return scene.colCameras().Item(key)->rmmbMeshBuilder;
    return nullptr;
}

// The builder branch: a new group and empty object, the builder window on a
// builder document, and the object taken out again when it has no faces.
void DropBuilderObject(DocumentWindow& w, scene::clsSceneDataBase& scene, const Builder& b,
                       const com::Ref<Group>& target, float x, float y, float z) {
    auto& layers = scene::Layers();
    // Checked before the group is made, so a builder that is not there leaves the scene untouched.
    if (!layers.HasBuilder(b.kind)) {
        win::MsgBox(scene::modDataBase::kSourceNotAvailable, win::vbInformation);
        return;
    }
    auto* tree = w.HierarchyTree();
    auto& sg = meshedit::SharedSceneGraph();
    auto group = sg.CreateGroup(target);
    scene.prmfAddDBFrame(tree, group, target, x, y, z, "Group", 0);
    // Marked as soon as the group is recorded, so the document counts as changed even if a later
    // step throws.
    w.Documents().SetChanged(true);
    auto mesh = sg.CreateObject();
    scene::clsSceneDataBase::MeshSource source;
    source.kind = b.kind;
    scene.AddMesh(tree, mesh, group, b.name, source);
    group->AddObject(mesh);
    auto& frames = scene.colFrames();
    auto& meshes = scene.colMeshBuilders();
    w.Views().SelectObject(frames.Item(frames.Count())->rmfFrame,
                           meshes.Item(meshes.Count())->rmmbMeshBuilder);

    // The builder document lives for this drop only.
    struct Document {
        std::string path;
        // Deletes the file on every way out of the function, an exception from the builder
        // included.
        ~Document() { win::DeleteFile(path); }
    } document{scene::modDataBase::PrivateBuilderDocument(b.extension)};
    auto active = w.Views().ActiveMeshBuilder();
    auto activeGroup = w.Views().ActiveFrame();
    layers.CreateObjectBuilderFile(scene, active->GetAppData(), document.path);
    // The face count read next is taken as the builder's result, so the call must not return
    // before the builder is done.
    layers.RunBuilder(b.kind, document.path);

    if (active->GetFaceCount() == 0) {
        // The undo entries are made while the object and its group still stand; the deletion comes
        // after.
        modClipboard::PushDeletionEntries(w.Clipboard(), active, activeGroup, util::NextUndoID());
        scene.DeleteActiveItem(tree);
        w.Views().ReleaseSelection(true, true);
    } else if (b.kind == kSurface) {
        // Rests on the drop height, as a primitive does.
        ZintraSG::ZGXBox box{};
        active->GetBox(box);
        // Taking off the lowest y puts the object's underside at the drop point: a box from -2 to
        // 3 dropped at height 10 is placed at 12.
        activeGroup->SetPosition(scene.rmfScene(), x, y - box.Min.Y, z);
        scene.SaveGroup(activeGroup, 0, false, 1, true);
    }
}

bool IsDiskFull(const com::Error& e) {
    return e.Number() == modZintraGeneralErrorHandler::kDiskFull ||
           e.Number() == modZintraGeneralErrorHandler::kDatabaseDiskFull;
}

}  // namespace

std::string DropDiskFullText(const std::string& workingCopy, DropLeft left) {
    // The working copy lies in the home's cache: a user who sees room in the
    // scene's folder is looking at another disk.
    const char* home = std::getenv("HOME");
    // rfind with position 0 matches only at the start, and the added slash keeps a home of /home/u
    // from claiming /home/u2/scene.
    const bool inHome = home && *home && workingCopy.rfind(std::string(home) + "/", 0) == 0;
    std::string text = "Not enough space on disk: the disk of the scene's working copy, " +
                       com::DisplayPath(workingCopy) + (inHome ? " in your home" : "") +
                       ", is full. The scene's own folder may have room, but every change is "
                       "kept in the working copy until the scene is saved. ";
    switch (left) {
        case DropLeft::Nothing:
            return text + "Nothing was added: make room on that disk, then drop it again.";
        case DropLeft::EmptyGroup:
            return text +
                   "The item could not be added; only the empty group made for it stands in the "
                   "scene: make room on that disk, then delete that group and drop it again.";
        case DropLeft::Item:
        case DropLeft::ItemWithoutUndo:
            break;
    }
    return text + "The item was added and is in the scene" +
           (left == DropLeft::ItemWithoutUndo ? ", though it cannot be undone" : "") +
           ": make room on that disk, then save the scene.";
}

// While this slot is empty, a drop with a library number adds nothing.
LibraryGroupDrop& ObjectLibraryDrop() {
    static LibraryGroupDrop drop;
    return drop;
}

// While this slot is empty, a primitive is not generated and its payload goes to AddComponent.
PrimitiveMaker& PrimitiveCreators() {
    static PrimitiveMaker maker;
    return maker;
}

void AddDroppedComponent(DocumentWindow& w, QObject* source, com::Ref<Group> target,
                         const com::Ref<Mesh>& under, float x, float y, float z) {
    if (w.lngMode == 1) {
        if (win::MsgBox(kSwitchToModelling, win::vbYesNo) != win::vbYes) return;
        w.lngMode = 0;
    }
    scene::clsSceneDataBase* scenePtr = w.Scene();
    if (!scenePtr) return;
    auto& scene = *scenePtr;
    if (!target) target = scene.rmfScene();
    // Cleared because the scene keeps the code of the last added item; a value other than -1 after
    // the drop tells that this one added something.
    scene.lngAddedItemCode = -1;
    int32_t libraryID = -1;
    bool builderWord = false;
    w.StopAnimation();

    auto* picture = qobject_cast<QLabel*>(source);
    const bool dragged = picture || qobject_cast<ZintraEditport::EditportWidget*>(source) ||
                         qobject_cast<ZintraViewport::ViewportWidget*>(source);
    // Any other source gives an empty tag, which fails the length test below: nothing is added,
    // and only the display mode is applied.
    const std::string tag =
        dragged ? source->property("Tag").toString().toStdString() : std::string();
    com::Ref<Mesh> generated;
    std::optional<com::Error> full;  // the disk that filled during the drop
    // Compared with the count after a failed drop, to tell whether a group was left behind.
    const int32_t groups = scene.colFrames().Count();
    try {
        if (tag.size() >= 4) {
            modProgress::StartProgress("DragDrop", 1, false);
            // A destructor closes the progress, so it also ends when the drop throws.
            struct End {
                ~End() {
                    modProgress::StepProgress(false);
                    modProgress::EndProgress();
                }
            } end;
            // A tag is three leading characters and a payload of at least one: "x01cube.x" gives
            // second 0, third 1 and payload "cube.x". The first character is not read.
            const int32_t second = DigitOf(tag[1]), third = DigitOf(tag[2]);
            const std::string payload = tag.substr(3);
            // A payload of "-1" equals the mark for no number and so is handled as a component.
            if (auto number = WholeNumber(payload)) libraryID = *number;
            const Builder* builder = nullptr;
            for (const Builder& b : kBuilders)
                if (payload == b.word) builder = &b;
            builderWord = builder != nullptr;

            if (builder) {
                DropBuilderObject(w, scene, *builder, target, x, y, z);
            } else if (libraryID != -1) {
                if (ObjectLibraryDrop()) {
                    // Set before the call, so that a library drop which fails halfway still leaves
                    // the document marked.
                    w.Documents().SetChanged(true);
                    ObjectLibraryDrop()(w, target, libraryID, x, y, z);
                }
            } else {
                const Primitive* primitive = nullptr;
                // Only a picture offers primitives: the same payload dragged from an edit or view
                // port goes to AddComponent.
                if (picture) {
                    modWarn::ShowTip(kPrimitivesTip, "Primitives", nullptr);
                    for (const Primitive& p : kPrimitives)
                        if (payload == p.file) primitive = &p;
                }
                // The third digit counts as the kind only after a 0: "01" gives 1, "21" gives 0.
                // AddComponent gets the plain third digit as well.
                const int32_t kindDigit = second == 0 ? third : 0;
                scene::clsSceneDataBase::Placement placement;
                Generated g;
                if (primitive) g = GeneratePrimitive(*primitive);
                if (g.mesh) {
                    generated = g.mesh;
                    ZintraSG::ZGXBox box{};
                    generated->GetBox(box);
                    meshedit::modGenerallyUseful::SetRandomObjectMaterial(*generated);
                    placement.position = {x, y - box.Min.Y, z};
                    scene.AddImportedGroup(w.HierarchyTree(), target, 0, generated, placement,
                                           g.name, g.source, true);
                    w.Documents().SetChanged(true);
                    std::vector<com::Ref<ZintraSG::ZintraTexture2>> textures;
                    documents::modMain::GetSceneTextures(scene, textures);
                    generated->BuildVisual(textures, scene.colTextures().Count(), true);
                } else {
                    placement.position = {x, y, z};
                    scene::clsSceneDataBase::MeshSource meshSource;
                    if (scene.AddComponent(w.HierarchyTree(), target, under, 0, kindDigit, third,
                                           payload, placement, "", meshSource, true, true))
                        w.Documents().SetChanged(true);
                }
            }
        }
    } catch (const com::Error& e) {
        // A builder's or a library's drop may stand half made: told as before.
        if (!IsDiskFull(e) || builderWord || libraryID != -1) throw;
        // Kept instead of thrown, so that an item already in the scene still gets its undo entry
        // and its display below.
        full = e;
    }

    // An item in the scene stays there whatever its placement's write met.
    const bool added = !builderWord && libraryID == -1 && scene.lngAddedItemCode != -1;
    bool undoable = added;
    if (added) {
        // The exception may have jumped over the SetChanged call that follows a successful add.
        if (full) w.Documents().SetChanged(true);
        try {
            const int32_t code = scene.lngAddedItemCode;
            auto group = scene.colFrames().Item(std::to_string(scene.lngAddedFrameCode))->rmfFrame;
            w.PushUndoEntry(2, AddedObject(scene, code, generated), group, util::NextUndoID(), 0,
                            -1);
        } catch (const com::Error& e) {
            if (!IsDiskFull(e)) throw;
            // An earlier failure is kept. The message depends only on whether one is set, not on
            // its text.
            if (!full) full = e;
            undoable = false;
        }
    }
    // Reached whether or not anything was added, and ahead of the message, so the user reads it
    // over an up-to-date view.
    w.ApplyDisplayMode(&scene, true);
    if (!full) return;
    DropLeft left = undoable ? DropLeft::Item : DropLeft::ItemWithoutUndo;
    if (!added) {
        // With 5 groups before and 6 now, the group was made but its item was not; an equal count
        // means that nothing stayed.
        left = scene.colFrames().Count() > groups ? DropLeft::EmptyGroup : DropLeft::Nothing;
        if (left == DropLeft::EmptyGroup) w.Documents().SetChanged(true);
    }
    win::MsgBox(DropDiskFullText(w.Documents().WorkingCopyFile(), left), win::vbExclamation);
}

}  // namespace documents
