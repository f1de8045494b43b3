// New components and imported meshes in the open scene: the group made or
// chosen for them, the item itself, then resting, snapping, orienting and
// storing the group.
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modAlignment.h>
#include <util/ErrorTrap.h>
#include <util/FileNumbers.h>
#include <util/VbNumber.h>
#include <util/modFile.h>
#include <win/Prompt.h>

#include <filesystem>

namespace scene {

namespace {

constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kObjectNotSet = 91;

void RequireGroup(const com::Ref<clsSceneDataBase::Group>& group) {
    if (!group) com::Raise(kObjectNotSet, kSceneSource, "No group was given for the new item.");
}

// Tag numbers use "." whatever the user's locale.
float SingleField(const std::string& text) {
    std::optional<float> value = util::ParseFileSingle(text);
    if (!value)
        com::Raise(kTypeMismatch, kSceneSource, "The component value '" + text + "' is no number.");
    return *value;
}

int32_t WholeField(const std::string& text) {
    std::optional<double> value = util::ParseFileDouble(text);
    if (!value)
        com::Raise(kTypeMismatch, kSceneSource, "The component value '" + text + "' is no number.");
    return vb::CLng(*value);
}

// "True", "False" or a number, non-zero being true.
bool TruthField(const std::string& text) {
    if (QString::fromStdString(text).compare("True", Qt::CaseInsensitive) == 0) return true;
    if (QString::fromStdString(text).compare("False", Qt::CaseInsensitive) == 0) return false;
    return SingleField(text) != 0.0f;
}

std::vector<std::string> TagFields(const std::string& tag, size_t count) {
    std::vector<std::string> fields(count);
    clsSceneDataBase::SplitTagFields(tag, fields);
    return fields;
}

}  // namespace

bool clsSceneDataBase::AddComponent(HierarchyTree* tree, const com::Ref<Group>& given,
                                    const com::Ref<Mesh>& item, int32_t mode, int32_t kind,
                                    int32_t fromPath, const std::string& tag,
                                    const Placement& placement, const std::string& name,
                                    const MeshSource& source, bool restOnHeight,
                                    bool applyPlacement) {
    return util::Trapped(kSceneSource, [&] {
        RequireGroup(given);
        const auto& pos = placement.position;
        std::vector<std::string> fields;
        bool directional = false;
        if (kind == 3) {
            fields = TagFields(tag, 7);
            directional = WholeField(fields[0]) == 3;
        } else if (kind == 4 || kind == 5) {
            fields = TagFields(tag, 5);
        }
        if (kind == 0 && fromPath == 0) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(modFile::ApplicationFolder() + "/System/" + tag,
                                                  ec)) {
                win::MsgBox(kNothingToAdd, win::vbExclamation);
                return false;
            }
        }

        com::Ref<Group> group;
        if (mode == 1 || mode == 2) {
            group = given;
            if (mode == 1 && applyPlacement) group->SetPosition(rmfScene_, pos.x, pos.Y, pos.Z);
        } else {
            const com::Ref<Group> parent = directional ? rmfScene_ : given;
            group = meshedit::SharedSceneGraph().CreateGroup(parent);
            if (directional)
                prmfAddDBFrame(tree, group, parent, 0, 0, 0, "Group",
                               static_cast<float>(ClockValues().slot));
            else
                prmfAddDBFrame(tree, group, parent, pos.x, pos.Y, pos.Z, "Group",
                               static_cast<float>(ClockValues().slot));
        }

        const bool onBone = item && item->GetAppData() % 100 == 16;
        ZintraSG::ZGXBox box{};
        switch (kind) {
            case 0:
                box = AddDBObjectFromFile(tree, group, tag, fromPath, name, source);
                break;
            case 3:
                box = AddDBLight(tree, group, WholeField(fields[0]), WholeField(fields[1]),
                                 WholeField(fields[2]), SingleField(fields[3]),
                                 SingleField(fields[4]), SingleField(fields[5]),
                                 SingleField(fields[6]), name);
                break;
            case 5:
                box = AddDBSkeletal(tree, group, WholeField(fields[0]), SingleField(fields[1]),
                                    SingleField(fields[2]), SingleField(fields[3]),
                                    SingleField(fields[4]), name);
                if (onBone) {
                    if (applyPlacement) {
                        const float size =
                            colSkeletal_->ItemOrRaise(KeyOf(item->GetAppData()))->sngSize;
                        group->SetPosition(given, 0, 0, size);
                    }
                    colFrames_->Item(KeyOf(group->GetAppData()))->lngIKJointStatus = 1;
                }
                break;
            case 4:
                if (mode == 1) {
                    lngAddedFrameCode = group->GetAppData();
                    lngAddedItemCode = group->GetAppData() / 100 * 100 + 80;
                    com::Ref<clsCamera> camera = colCameras_->Item(colCameras_->Count());
                    camera->sngFieldOfView = SingleField(fields[0]);
                    camera->blnRaytraceFocalBlur = TruthField(fields[1]);
                    camera->sngRaytraceFocalAperture = SingleField(fields[2]);
                    camera->sngRaytraceFocalPoint = SingleField(fields[3]);
                    camera->lngRaytraceFocalBlurSamples = WholeField(fields[4]);
                } else {
                    box = AddDBCamera(tree, group, name, SingleField(fields[0]),
                                      TruthField(fields[1]), SingleField(fields[2]),
                                      SingleField(fields[3]), WholeField(fields[4]));
                }
                break;
            default:
                break;
        }

        if (kind != 3 && kind != 5 && restOnHeight && applyPlacement)
            group->SetPosition(rmfScene_, pos.x, pos.Y - box.Min.Y, pos.Z);
        modAlignment::SnapGroupPosition(rmfScene_, *group, box, Settings().SnapToInterval,
                                        Settings().SnapToMode);
        if (applyPlacement) {
            const auto& d = placement.direction;
            const auto& u = placement.up;
            com::Ref<Group> relative = rmfScene_;
            if (onBone) relative = group->GetParent();
            group->SetOrientation(relative, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
            SaveGroup(group, ClockValues().slot, false, 1, false);
        }
        return true;
    });
}

void clsSceneDataBase::AddImportedGroup(HierarchyTree* tree, const com::Ref<Group>& given,
                                        int32_t mode, const com::Ref<Mesh>& mesh,
                                        const Placement& placement, const std::string& name,
                                        const MeshSource& source, bool snap) {
    util::Trapped(kSceneSource, [&] {
        RequireGroup(given);
        const auto& pos = placement.position;
        const auto& d = placement.direction;
        const auto& u = placement.up;
        const auto& shift = placement.shift;
        ZintraSG::ZGXBox box{};
        // A new group at the first key time is placed whole before its rows
        // are written, so each is written once with what a save would give.
        if (mode != 1 && mode != 2 && ClockValues().slot == 0) {
            com::Ref<Group> group = meshedit::SharedSceneGraph().CreateGroup(given);
            group->SetPosition(rmfScene_, pos.x, pos.Y, pos.Z);
            group->SetOrientation(rmfScene_, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
            mesh->GetBox(box);
            if (snap)
                modAlignment::SnapGroupPosition(rmfScene_, *group, box, Settings().SnapToInterval,
                                                Settings().SnapToMode);
            if (shift.x != 0 || shift.Y != 0 || shift.Z != 0)
                group->AddTranslation(ZintraSG::ZGXCombineAfter, shift.x, shift.Y, shift.Z);
            AddPlacedDBFrame(tree, group, given, "Group", 0);
            AddMesh(tree, mesh, group, name, source);
            group->AddObject(mesh);
            lngAddedFrameCode = group->GetAppData();
            lngAddedItemCode = mesh->GetAppData();
            return;
        }
        com::Ref<Group> group;
        if (mode == 1 || mode == 2) {
            group = given;
            if (mode == 1) group->SetPosition(rmfScene_, pos.x, pos.Y, pos.Z);
        } else {
            group = meshedit::SharedSceneGraph().CreateGroup(given);
            prmfAddDBFrame(tree, group, given, pos.x, pos.Y, pos.Z, "Group", 0);
        }
        AddMesh(tree, mesh, group, name, source);
        mesh->GetBox(box);
        group->AddObject(mesh);
        group->SetOrientation(rmfScene_, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
        if (snap)
            modAlignment::SnapGroupPosition(rmfScene_, *group, box, Settings().SnapToInterval,
                                            Settings().SnapToMode);
        SaveGroup(group, ClockValues().slot, false, 1, false);
        if (shift.x != 0 || shift.Y != 0 || shift.Z != 0) {
            group->AddTranslation(ZintraSG::ZGXCombineAfter, shift.x, shift.Y, shift.Z);
            SaveGroup(group, 0, false, 1, false);
        }
        lngAddedFrameCode = group->GetAppData();
        lngAddedItemCode = mesh->GetAppData();
    });
}

void clsSceneDataBase::AddMesh(HierarchyTree* tree, const com::Ref<Mesh>& mesh,
                               const com::Ref<Group>& group, const std::string& name,
                               const MeshSource& source) {
    AddDBMesh(tree, mesh, group->GetAppData() / 100, name, source);
}

}  // namespace scene
