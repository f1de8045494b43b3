// The SDF text as a whole: group names, header, camera, the order of the
// blocks, the checks and the run of the converter.
#include "formats/modExportW3D.h"

#include "SdfWriter.h"
#include "formats/OutsideConverter.h"

#include <ZintraSG/ResultArrays.h>
#include <com/MessageText.h>
#include <documents/ModelFormats.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsSkeletal.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <win/PrivateFolder.h>
#include <win/Prompt.h>

#include <rm/Frame.h>
#include <outfile/Output.h>

#include <cmath>
#include <utility>
#include <vector>

namespace formats::modExportW3D {

namespace {

// Turns a scene into SDF text, has an outside converter make a Shockwave 3D file of it and places
// the result at the target. ExportScene drives the run and shows the messages; SceneText builds
// the text through one SdfWriter, which carries the output, the lookup tables and the checks from
// block to block. The tables must be filled before the hierarchy, lights and camera are written,
// because names and parent lines are looked up in them. SceneGuard puts the scene back once the
// text is built. Throughout, a group's AppData divided by 100 is its record ID.
constexpr const char* kReserved = "ztrreserved";

// Every export starts from the names of all groups of the scene, whatever
// part of it is written.
void FillGroupNames(SdfWriter& w) {
    w.GroupNames.clear();
    // GroupNames is indexed by record ID, not by position in colFrames, so IDs without a group
    // leave empty entries between the others.
    for (const auto& [key, frame] : w.scene->colFrames()) {
        const int32_t id = frame->rmfFrame->GetAppData() / 100;
        if (id < 0) continue;
        if (size_t(id) + 1 > w.GroupNames.size()) w.GroupNames.resize(size_t(id) + 1);
        const auto* node = w.tree ? w.tree->Find(scene::NodeKey(scene::FrameCode(id))) : nullptr;
        // A group with no node in the tree, or an export without a tree, gets the reserved prefix
        // and its ID: ID 7 becomes "ztrreserved7".
        std::string name = node ? node->text : kReserved + std::to_string(id);
        for (char& c : name)
            if (c == ' ' || c == '-' || c == '/' || c == '\\' || c == '.') c = '_';
        // Names are compared after the replacement above, so "Left Arm" and "Left-Arm" collide as
        // "Left_Arm"; if the second has ID 7 it becomes "Group_7". An empty name also ends up
        // here, since it equals the empty entry just made for it. The count leads to the notice at
        // the end of ExportScene.
        for (const auto& taken : w.GroupNames)
            if (taken == name) {
                name = "Group_" + std::to_string(id);
                ++w.checks.defaultNames;
                break;
            }
        w.GroupNames[size_t(id)] = std::move(name);
    }
}

// Positions in colFrames and which groups and which record IDs hold meshes
// or bones, found once instead of a scan per group.
void IndexScene(SdfWriter& w) {
    int32_t position = 0;
    // The position advances for each entry of colFrames, even if try_emplace finds the group
    // already there, so it stays in step with the collection.
    for (const auto& [key, frame] : w.scene->colFrames())
        w.framePosition.try_emplace(frame->rmfFrame.Get(), position++);
    // One flag per position, so whatever Position finds is a valid index. The flags are only sized
    // and cleared here; the record IDs of groups with mesh builders go into frameHoldsMeshes
    // instead.
    w.GroupHasMeshes.assign(size_t(position), false);
    for (const auto& [key, mesh] : w.scene->colMeshBuilders())
        w.frameHoldsMeshes[mesh->lngFrameID] = true;
    for (const auto& [key, bone] : w.scene->colSkeletal()) w.boneGroups[bone->lngFrameID] = true;
}

// The export time is a fixed text, so the header is the same in every export.
void Header(SdfWriter& w) {
    w.out.Line(" ");
    for (const auto& [indent, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {0, "SDFFile "},
             {0, "{ "},
             {1, "Version "},
             {1, "{ "},
             {5, "1 "},
             {1, "}"},
             {1, "ExportTime "},
             {1, "{ "},
             {5, "\"Tue Jan 23 14:41:54 2001\" "},
             {1, "}"},
             {0, "}"}})
        w.Line(indent, text);
}

void Camera(SdfWriter& w) {
    auto& scene = *w.scene;
    const auto camera = scene.colCameras().Item(1);
    // The camera's mesh builder carries the record ID of the group that holds it; that group
    // supplies the placement.
    const int32_t code = camera->rmmbMeshBuilder->GetAppData() / 100;
    const auto group = scene.colFrames().Item(scene::FrameKey(code))->rmfFrame;
    w.Line(0, "Camera ");
    w.Line(0, "{ ");
    w.Line(1, "\"Default\" /* Name */");
    // The parent named in the text and the group the matrix is measured against must be the same,
    // so ParentLine yields both.
    const auto reference = w.ParentLine(*group);
    WriteNodeTransform(w, *group, reference, false);
    w.Line(1, "\"Perspective\" /* Camera Type */");
    // The field of view is used as the tangent of half the angle: 1 gives 2 x 45 = 90 degrees, and
    // 90 / 1.3333333 writes 67.5.
    const double f = camera->sngFieldOfView;
    const float fov = float(2 * std::atan(f) * 180 / double(3.141593f) / 1.3333333);
    w.Line(1, w.fixed(fov) + " /* FOV */");
    w.Line(1, "Color ");
    w.Line(1, "{ ");
    // The lowest byte is the first channel: 33023 is 255 + 128 x 256 and gives 1, about 0.502 and
    // 0. The third channel is not reduced modulo 256, so the colour has to lie between 0 and
    // 16777215.
    const int32_t c = w.options->background;
    const auto channel = [&](int32_t value) { return w.fixed(float(value) / 255.0f); };
    w.Line(5, channel(c % 256) + " " + channel((c / 256) % 256) + " " + channel(c / 65536));
    w.Line(1, "}/* Clear Color */");
    w.Line(0, "}");
}

// The clock and the animations set back and every group's placement as it
// was (the key lists play the scene through, rotating groups included),
// then the scene posed at that time once.
class SceneGuard {
public:
    // Must be built before anything plays the scene, as it records the state to return to. Without
    // a clock to read, the time to go back to is 0.
    SceneGuard(scene::clsSceneDataBase& scene, const Timeline& timeline)
        : scene_(scene), timeline_(timeline), time_(timeline.time ? timeline.time() : 0.0f) {
        for (const auto& [key, frame] : scene.colFrames())
            if (const auto& f = frame->rmfFrame->RMFrame())
                placements_.emplace_back(f, f->GetLocalTransform());
    }
    // Runs on failure too, so no com::Error may leave it: one escaping a destructor would end the
    // program. The two try blocks are separate so that a clock or animation that fails does not
    // keep the placements from being restored.
    ~SceneGuard() {
        try {
            if (timeline_.setTime) timeline_.setTime(time_);
            for (const auto& [key, a] : scene_.colAnimations())
                if (a->rmaAnimation) a->rmaAnimation->SetTime(time_);
        } catch (const com::Error&) {
        }
        // After the clock and the animations, so that any movement they cause is overwritten by
        // the saved placements.
        for (const auto& [frame, local] : placements_) frame->SetLocalTransform(local);
        try {
            if (timeline_.apply) timeline_.apply();
        } catch (const com::Error&) {
        }
    }
    SceneGuard(const SceneGuard&) = delete;
    SceneGuard& operator=(const SceneGuard&) = delete;

private:
    scene::clsSceneDataBase& scene_;
    // Held by reference: the options passed to SceneText have to outlive the guard.
    const Timeline& timeline_;
    float time_;
    std::vector<std::pair<com::Ref<rm::Frame>, rm::Matrix4>> placements_;
};

}  // namespace

// Unknown IDs give an empty string instead of failing. The reference points into GroupNames and
// does not survive a resize of it.
const std::string& SdfWriter::Name(int32_t id) const {
    static const std::string none;
    return id >= 0 && size_t(id) < GroupNames.size() ? GroupNames[size_t(id)] : none;
}

// Returns -1 for a group that is not in colFrames, which HasMeshes takes as having none.
int32_t SdfWriter::Position(const ZintraSG::ZintraGroup2* group) const {
    const auto it = framePosition.find(group);
    return it == framePosition.end() ? -1 : it->second;
}

bool SdfWriter::HasMeshes(const ZintraSG::ZintraGroup2* group) const {
    const int32_t i = Position(group);
    return i >= 0 && GroupHasMeshes[size_t(i)];
}

// Looked up by record ID, unlike HasMeshes, which goes by position.
bool SdfWriter::IsBoneGroup(ZintraSG::ZintraGroup2& group) const {
    return boneGroups.count(group.GetAppData() / 100) != 0;
}

const com::Ref<ZintraSG::ZintraGroup2>& SdfWriter::Root() const {
    return scene->rmfScene();
}

// Writes the parent's line and returns the group the transform has to be measured against. A
// parent without meshes is not named; the group then hangs from the root and is measured from
// there, so the skipped parent's placement is still included.
com::Ref<ZintraSG::ZintraGroup2> SdfWriter::ParentLine(ZintraSG::ZintraGroup2& group) {
    const auto parent = group.GetParent();
    if (parent && HasMeshes(parent.Get())) {
        Line(4, "\"MeshGroup" + Name(parent->GetAppData() / 100) + "\" /* Parent Name */");
        return parent;
    }
    Line(1, "\"<NULL>\" /* Parent Name */");
    return Root();
}

std::string SdfWriter::Vector(const ZintraSG::ZGXVector& v, bool asInches) {
    if (asInches) return inches(v.x) + " " + inches(v.Y) + " " + inches(v.Z);
    return fixed(v.x) + " " + fixed(v.Y) + " " + fixed(v.Z);
}

// Slot 15 at 30 slots a second is 0.5.
float SlotTime(const SdfWriter& w, int32_t slot) {
    // A rate below one slot a second would divide by zero or go backwards.
    return float(slot) / float(std::max(w.options->timeline.slotsPerSecond, 1));
}

// Gives the group's placement relative to any reference, whether or not it is an ancestor. The
// world direction, up vector and position are put on a temporary child of the reference, whose
// local values are then read back. The group itself is neither moved nor given a new parent.
Placement Measure(SdfWriter& w, ZintraSG::ZintraGroup2& group,
                  const com::Ref<ZintraSG::ZintraGroup2>& reference) {
    const auto& root = w.Root();
    Placement p;
    group.GetOrientation(root, p.dir, p.up);
    group.GetPosition(root, p.at);
    auto probe = meshedit::SharedSceneGraph().CreateGroup(reference);
    // Takes the probe out of the scene on every way out, also when one of the calls below throws.
    struct Remove {
        const com::Ref<ZintraSG::ZintraGroup2>& reference;
        com::Ref<ZintraSG::ZintraGroup2> probe;
        ~Remove() {
            try {
                reference->DeleteChild(probe);
            } catch (const com::Error&) {
            }
        }
    } remove{reference, probe};
    probe->SetOrientation(root, p.dir.x, p.dir.Y, p.dir.Z, p.up.x, p.up.Y, p.up.Z);
    probe->SetPosition(root, p.at.x, p.at.Y, p.at.Z);
    probe->GetTransform(reference, p.matrix);
    // Overwrites the world values, so that all of the returned placement is relative to the
    // reference.
    probe->GetOrientation(reference, p.dir, p.up);
    probe->GetPosition(reference, p.at);
    return p;
}

void WriteNodeTransform(SdfWriter& w, ZintraSG::ZintraGroup2& group,
                        const com::Ref<ZintraSG::ZintraGroup2>& reference, bool identityRotation) {
    const auto m = Measure(w, group, reference).matrix;
    // The top of the hierarchy flips z once; children inherit it.
    const bool flip = !identityRotation && reference.Get() == w.Root().Get();
    w.Line(4, "Matrix3");
    w.Line(4, "{");
    for (int r = 0; r < 4; ++r) {
        w.Line(8, "Point3");
        w.Line(8, "{");
        std::string row;
        for (int c = 0; c < 3; ++c) {
            // Rows 0 to 2 are the rotation and row 3 the position, in inches; the fourth column is
            // dropped. The z of the position is m[14]. An identity rotation replaces the first
            // three rows only, so the position is still the measured one.
            float v = identityRotation && r < 3 ? (r == c ? 1.0f : 0.0f) : m[size_t(4 * r + c)];
            if (flip && c == 2) v = -v;
            row += (c ? " " : "") + (r == 3 ? w.inches(v) : w.fixed(v));
        }
        w.Line(12, row);
        w.Line(8, "}");
    }
    w.Line(4, "}");
}

// Names and tables cover the whole scene even when a root limits the hierarchy and lights; a null
// root means everything. The guard comes before the first block so that it sees the scene
// untouched. The checks are handed over only after the last block.
std::string SceneText(scene::clsSceneDataBase& scene, const scene::HierarchyTree* tree,
                      const com::Ref<ZintraSG::ZintraGroup2>& root, const Options& options,
                      Checks& checks) {
    return util::Trapped(kSource, [&] {
        SdfWriter w;
        w.scene = &scene;
        w.tree = tree;
        w.options = &options;
        SceneGuard guard(scene, options.timeline);
        BuildVertexWeights(w);
        FillGroupNames(w);
        IndexScene(w);
        Header(w);
        ZintraSG::ZintraGroup2& top = root ? *root : *scene.rmfScene();
        WriteGroupHierarchy(w, top);
        WriteLights(w, top);
        Camera(w);
        checks = w.checks;
        return w.out.Text();
    });
}

// Chooses the wording only; ExportScene has already found the converter unusable.
std::string MissingConverterMessage(const std::string& converter) {
    const bool there = win::FileExists(converter);
    return "The Shockwave 3D converter '" + com::DisplayPath(converter) +
           "', named by the setting \"" + kConverterSetting + "\", " +
           (there ? "cannot be run" : "was not found") +
           ". Zintra's Shockwave 3D export requires it: install it there, or set \"" +
           kConverterSetting + "\" to where it is. Export failed.";
}

void ExportScene(const std::string& target, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, const com::Ref<ZintraSG::ZintraGroup2>& root,
                 const Options& options) {
    const std::string converter =
        options.converter.empty() ? OutsideConverter::Configured(kConverterSetting, kConverterFile)
                                  : options.converter;
    // Asked first, so that no scene is played through for an export that cannot finish.
    if (!OutsideConverter::Usable(converter)) {
        win::MsgBox(MissingConverterMessage(converter), win::vbCritical);
        return;
    }
    Checks checks;
    const std::string text = SceneText(scene, tree, root, options, checks);
    // One message at most, the skin mismatch before the textures and those before the materials;
    // the target is not touched.
    if (checks.skinMismatch || checks.nonTarga > 0 || checks.multipleMaterials > 0) {
        win::MsgBox(checks.skinMismatch   ? kSkinMismatch
                    : checks.nonTarga > 0 ? kNonTarga
                                          : kMultipleMaterials,
                    win::vbCritical);
        return;
    }
    std::string why;
    bool placed = false;
    {
        // The folder object lasts only for this block, so the result has to be placed inside it.
        // The first step that fails sets the reason and skips the rest. The converter gets no
        // arguments, which makes temp.sdf and temp.w3d fixed names.
        win::PrivateFolder folder("~ZTRw3d");
        if (folder.Path().empty())
            why = "The export folder could not be made: " + folder.Error() + ".";
        else if (!outfile::WriteWhole(folder.File("temp.sdf"), text))
            why = "The scene text could not be written.";
        else if (!OutsideConverter::Run(converter, {}, folder.Path()))
            why = "The converter '" + com::DisplayPath(converter) + "' could not be started.";
        else if (std::string reason;
                 !OutsideConverter::Place(folder.File("temp.w3d"), target, &reason))
            why = "The result could not be placed: " + reason + ".";
        else
            placed = true;
    }
    // A failed export is the last word: no notice follows it as if it had run.
    if (!placed) {
        win::MsgBox(std::string(documents::kExportFailed) + " " + why, win::vbCritical);
        return;
    }
    // Quiet suppresses this notice alone; the failures above are shown regardless.
    if (!options.quiet && checks.defaultNames > 0) win::MsgBox(kDefaultNames, win::vbInformation);
}

}  // namespace formats::modExportW3D
