// The motion file into the open scene: the options dialog, the rate
// question, then the skeleton (a pedestal, a group and a limb per joint,
// bones for the bone styles) and its keys.
#include "formats/ImportTokens.h"
#include "formats/frmImportBVH.h"
#include "formats/modImportBVH.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Error.h>
#include <dialogs/Modal.h>
#include <documents/modMainDocument.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <meshedit/modSceneUtilities.h>
#include <meshedit/modTransform.h>
#include <platformui/FlexGrid.h>
#include <scene/StoreTransaction.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <filesystem>

namespace formats::modImportBVH {

namespace {

using ZintraSG::ZGXVector;
using Group = ZintraSG::ZintraGroup2;
using Mesh = ZintraSG::ZintraObject2;

constexpr float kCreaseAngle = 1.8849558f;  // 108 degrees
constexpr float kQuarterTurn = 1.5707964f;

// Whole keys per second of a frame time, halves to even; at least 1.
int32_t RateOf(float seconds) {
    const double rate = std::nearbyint(1.0 / double(seconds));
    return rate < 1 ? 1 : rate > 1e6 ? 1000000 : int32_t(rate);
}

void FillDialog(frmImportBVH& dialog, const BVHFile& file) {
    dialog.cboImportStyle->setCurrentIndex(0);
    dialog.txtKeyFPS->setText(QString::number(RateOf(file.frameTime)));
    dialog.chkIncludeRelaxedState->setChecked(true);
    for (QCheckBox* box : dialog.chkInclude) box->setChecked(true);
    dialog.txtKeyFrameStart->setText("1");
    dialog.txtKeyFrameEnd->setText(QString::number(file.frameCount));
    platformui::FlexGrid& grid = *dialog.msgFrames;
    grid.SetRows(int(file.joints.size()) + 1);
    grid.SetColWidth(0, 1215);
    grid.SetColWidth(2, 500);
    grid.Clear();
    grid.SetTextMatrix(0, 0, "Joint/Bone");
    grid.SetTextMatrix(0, 1, "Position");
    grid.SetTextMatrix(0, 2, "%");
    auto& sg = meshedit::SharedSceneGraph();
    for (size_t k = 0; k < file.joints.size(); ++k) {
        const BVHJoint& joint = file.joints[k];
        grid.SetTextMatrix(int(k) + 1, 0, joint.Name);
        grid.SetTextMatrix(int(k) + 1, 1, vb::CStr(sg.VectorModulus(joint.Offset)));
        grid.SetTextMatrix(int(k) + 1, 2, "100");
    }
}

// The limb every joint copies: long 1 in z from its origin, 1.55 times its
// normalised width.
com::Ref<Mesh> LoadTemplate() {
    auto& sg = meshedit::SharedSceneGraph();
    com::Ref<Mesh> limb = sg.CreateObject();
    limb->Load((std::filesystem::path(scene::clsSceneDataBase::SystemFolder()) / "placeholder.x")
                   .string());
    ZintraSG::ZGXBox box{};
    limb->GetBox(box);
    if (!(box.Max.Z - box.Min.Z > 0))
        com::Raise(modImport::kInvalidFileFormat, kSource, "placeholder.x has no length in z");
    const float s = 1.0f / (box.Max.Z - box.Min.Z);
    limb->Resize(s, s, s);
    limb->GetBox(box);
    if (box.Max.Z != 0) limb->Translate(0, 0, -box.Min.Z);
    limb->Resize(1.55f, 1.55f, 1.0f);
    limb->CreaseApproximate2(kCreaseAngle);
    return limb;
}

com::Ref<Group> GroupOf(scene::clsSceneDataBase& scene, int32_t frameCode) {
    return scene.colFrames().Item(std::to_string(frameCode))->rmfFrame;
}

// False when the user cancelled; the scene's rate and length on Yes.
bool AskRate(const BVHFile& file, int32_t start, int32_t end, int32_t repetitions,
             modImport::ImportHost& host) {
    auto& properties = documents::modMain::SceneProperties();
    const int32_t fileRate = RateOf(file.frameTime);
    if (fileRate <= properties.AnimationKeyFramesPerSecond) return true;
    const int32_t answer =
        win::MsgBox(RateQuestion(fileRate, properties.AnimationKeyFramesPerSecond),
                    win::vbYesNoCancel | win::vbQuestion);
    if (answer == win::vbCancel) return false;
    if (answer != win::vbYes) return true;
    auto& slider = documents::modMain::TimeSlider();
    properties.AnimationKeyFramesPerSecond = fileRate;
    slider.TickFrequency = fileRate;
    const int64_t needed = int64_t(slider.Value) + int64_t(end - start + 1) * (repetitions + 1);
    if (properties.AnimationKeyFrames < needed) {
        properties.AnimationKeyFrames = int32_t(std::min<int64_t>(needed, INT32_MAX));
        slider.Min = 0;
        slider.Max = properties.AnimationKeyFrames;
        slider.SelStart = 0;
        slider.SelLength = slider.Max;
    }
    host.SaveSceneProperties();
    return true;
}

// A leaf without an End Site has no limb of its own: it continues its
// offset by one file unit.
ZGXVector LimbVector(const std::vector<BVHJoint>& joints, int32_t k, float scaleFactor) {
    const ZGXVector v = GetBoneVector(joints, k, scaleFactor);
    if (v.x != 0 || v.Y != 0 || v.Z != 0) return v;
    const ZGXVector& o = joints[size_t(k)].Offset;
    const float length = std::sqrt(o.x * o.x + o.Y * o.Y + o.Z * o.Z);
    const float unit = scaleFactor / 1000.0f;
    if (length == 0) return {0, unit, 0};
    return {o.x / length * unit, o.Y / length * unit, o.Z / length * unit};
}

// A new group under `parent`, stored; one the document refuses is not left
// in the scene.
com::Ref<Group> AddGroup(scene::clsSceneDataBase& scene, scene::HierarchyTree* tree,
                         const com::Ref<Group>& parent, float x, float z, const std::string& name,
                         float time) {
    com::Ref<Group> group = meshedit::SharedSceneGraph().CreateGroup(parent);
    try {
        scene.prmfAddDBFrame(tree, group, parent, x, 0, z, name, time);
    } catch (...) {
        parent->DeleteChild(group);
        throw;
    }
    return group;
}

// The mesh into `group`, stored; one the document refuses is not left in
// the group.
void AddMesh(scene::clsSceneDataBase& scene, scene::HierarchyTree* tree,
             const com::Ref<Group>& group, const com::Ref<Mesh>& mesh, const std::string& name,
             const scene::clsSceneDataBase::MeshSource& source) {
    group->AddObject(mesh);
    try {
        scene.AddMesh(tree, mesh, group, name, source);
    } catch (...) {
        group->DeleteObject(mesh);
        throw;
    }
}

void BuildSkeleton(scene::clsSceneDataBase& scene, modImport::ImportHost& host,
                   std::vector<BVHJoint>& joints, const com::Ref<Mesh>& limbTemplate,
                   const std::string& fileName, int32_t importStyle, float scaleFactor) {
    auto& sg = meshedit::SharedSceneGraph();
    scene::HierarchyTree* tree = host.Tree();
    const auto now = [] { return documents::modMain::TimeSlider().Value; };
    scene::clsSceneDataBase::MeshSource source;
    source.kind = 8;
    source.file = fileName;

    const com::Ref<Group> root = scene.rmfScene();
    com::Ref<Group> pedestal = AddGroup(scene, tree, root, 5, 5, "Pedestal", float(now()));
    pedestal->SetOrientation(root, 0, 0, -1, 0, 1, 0);
    scene.SaveGroup(pedestal, now(), false, 1, false);
    com::Ref<Mesh> slab = modPrimitiveCreation::CreateCube(sg, 1);
    slab->Resize(1.0f, 0.1f, 1.0f);
    slab->Translate(0, 0.05f, 0);
    meshedit::modGenerallyUseful::SetRandomObjectMaterial(*slab);
    AddMesh(scene, tree, pedestal, slab, "Pedestal", source);
    host.SetSceneChanged();

    for (size_t k = 0; k < joints.size(); ++k) {
        BVHJoint& joint = joints[k];
        const com::Ref<Group> parent =
            k == 0 ? pedestal : GroupOf(scene, joints[size_t(joint.Parent)].FrameCode);
        const ZGXVector bone = LimbVector(joints, int32_t(k), scaleFactor);
        joint.BoneDirection = bone;
        sg.VectorNormalize(joint.BoneDirection);
        const ZGXVector& d = joint.BoneDirection;
        const ZGXVector aux = std::fabs(d.x) > std::fabs(d.Y) && std::fabs(d.x) > std::fabs(d.Z)
                                  ? ZGXVector{0, 1, 0}
                                  : ZGXVector{1, 0, 0};
        sg.VectorRotate(joint.BoneUp, d, aux, kQuarterTurn);

        com::Ref<Group> group = AddGroup(scene, tree, parent, 0, 0, joint.Name, float(now()));
        joint.FrameCode = group->GetAppData();

        const float length = sg.VectorModulus(bone);
        com::Ref<Mesh> limb = sg.CreateObject();
        limb->AddObject(limbTemplate);
        limb->Resize(length, length, length);
        limb->CreaseApproximate2(kCreaseAngle);
        {
            // The limb along the bone: through an aiming group's turn into
            // the joint group's coordinates.
            com::Ref<Group> aim = sg.CreateGroup(group);
            const ZGXVector& u = joint.BoneUp;
            aim->SetOrientation(group, d.x, d.Y, d.Z, u.x, u.Y, u.Z);
            modTransform::TransformObject(*limb, *aim);
            modTransform::InverseTransformObject(*limb, *group);
            group->DeleteChild(aim);
        }
        group = GroupOf(scene, joint.FrameCode);
        AddMesh(scene, tree, group, limb, joint.Name, source);
        auto& meshes = scene.colMeshBuilders();
        meshes.Item(meshes.Count())->SetSubType(3, tree);
        scene.SaveDBMesh(limb);

        if (importStyle != 0) {
            const std::string tag = std::string(importStyle == 1 ? "1" : "0") + "|" +
                                    modGenerallyUseful::FormatScientific(length) + "|0|0|1|";
            scene::clsSceneDataBase::Placement placement;
            placement.direction = joint.BoneDirection;
            placement.up = joint.BoneUp;
            scene.AddComponent(tree, group, nullptr, 0, 5, 5, tag, placement, joint.Name, source,
                               false, true);
            auto& frames = scene.colFrames();
            const auto boneFrame = frames.Item(frames.Count());
            boneFrame->lngIKJointStatus = 2;
            scene.SaveGroup(boneFrame->rmfFrame, now(), false, 1, false);
        }
    }
}

}  // namespace

std::string RateQuestion(int32_t fileRate, int32_t sceneRate) {
    return "The import animation has " + std::to_string(fileRate) +
           " key-frames/second but your scene is animated at only " + std::to_string(sceneRate) +
           " key-frames/second. Update your scene to match?";
}

void ImportFile(const std::string& fileName, modImport::ImportHost& host) {
    com::WithSource(kSource, [&] {
        scene::clsSceneDataBase* scene = host.Scene();
        if (!scene) com::Raise(91, kSource, "No scene is open.");
        BVHFile file = ReadFile(fileName);

        frmImportBVH dialog(host.Window());
        FillDialog(dialog, file);
        dialogs::RunModal(dialog);
        const BVHImportOptions options = dialog.Options;
        if (!options.OKClicked) return;
        std::vector<int32_t> percentages;
        dialog.GetJointPercentages(percentages);

        const com::Ref<Mesh> limb = LoadTemplate();
        host.RenderViews();

        int32_t start = options.StartKey;
        int32_t end = options.EndKey < start ? start : options.EndKey;
        start = std::min(start, file.frameCount);
        end = std::min(end, file.frameCount);
        if (!AskRate(file, start, end, options.Repetitions, host)) return;
        host.SetBusyPointer(true);

        for (size_t k = 0; k < file.joints.size() && k < percentages.size(); ++k)
            file.joints[k].Percentage = percentages[k];
        KeyFrameOptions keys;
        keys.StartKey = start;
        keys.EndKey = end;
        // A rate below 1 would place every key at infinity.
        keys.FrameTime = 1.0f / float(std::max(options.KeyFPS, 1));
        keys.ScaleFactor = options.ScaleFactor;
        keys.IncludeX = options.IncludeX;
        keys.IncludeY = options.IncludeY;
        keys.IncludeZ = options.IncludeZ;
        keys.IncludeRelaxedState = options.IncludeRelaxedState;
        keys.Repetitions = options.Repetitions;

        // The skeleton and its keys as one commit; a skeleton the document
        // could not take leaves the scene.
        scene::StoreInOneTransaction(*scene, host.Tree(), [&] {
            BuildSkeleton(*scene, host, file.joints, limb, fileName, options.ImportStyle,
                          float(options.ScaleFactor));
            ImportKeyFrames(*scene, file.joints, file, keys, host);
        });
        host.RenderViews();

        const int32_t mode = host.ProgramMode();
        host.SetProgramMode(0);
        auto& slider = documents::modMain::TimeSlider();
        for (int32_t value : {1, 0}) {
            slider.Value = value;
            host.MoveToSliderTime();
        }
        host.SetProgramMode(mode);
        if (slider.SelStart > 0) {
            slider.SelStart = 0;
            slider.SelLength = slider.Max;
        }
        host.SetSceneChanged();
        win::MsgBox(kImportComplete, win::vbInformation);
    });
}

}  // namespace formats::modImportBVH
