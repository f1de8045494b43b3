// Lights, cameras and meshes of a document, each under its loaded group.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

namespace scene {

namespace {

// Null is tested here because the Name fields that pass through it may be Null; such a record gets
// an empty caption in the tree.
std::string TextOf(const dao::Value& v) {
    return v.IsNull() ? std::string() : v.AsText();
}

}  // namespace

// Finds the loaded group for a record's FrameID and raises kInvalidCall if there is none, so
// callers need no null check of their own. The word in what and the number in forID serve only the
// message, for example "light 7 names a group 12". Lights, cameras and meshes resolve their group
// here before they create anything, so a record with an unknown group adds nothing to the scene.
// The groups must therefore be loaded first.
com::Ref<ZintraSG::ZintraGroup2> clsSceneDataBase::GroupOfFrameID(int32_t frameID, int32_t forID,
                                                                  const char* what) {
    com::Ref<clsFrame> frame = colFrames_->Find(FrameKey(frameID));
    if (!frame)
        com::Raise(kInvalidCall, kSceneSource,
                   std::string("The document's ") + what + " " + std::to_string(forID) +
                       " names a group " + std::to_string(frameID) +
                       " that the document does not hold.");
    return frame->rmfFrame;
}

// Makes two things for one record: the light itself and a mesh that stands for it in the view.
// Both join the same group and carry the same app data, and colLights_ holds them as one entry.
// Umbra, penumbra and range matter for type 2 only; for other types the values are ignored.
void clsSceneDataBase::AddLightObject(const com::Ref<Group>& frame, int32_t id, int32_t lightType,
                                      int32_t color, int32_t attenuationType, float attenuation,
                                      float spotlightRange, float umbra, float penumbra) {
    util::Trapped(kSceneSource, [&] {
        // Light 7 of type 2 gets 7 * 100 + 60 + 2 = 762. LoadDBLights works out the same number to
        // find the entry and name the tree node, so the two formulas must change together.
        int32_t code = id * 100 + 60 + lightType;
        std::string key = KeyOf(code);
        // Tested before anything is made, so a refused duplicate leaves the group and the
        // collection as they were.
        if (colLights_->Contains(key)) com::Raise(kKeyInUse, kSceneSource);
        com::Ref<ZintraSG::ZintraLight2> light =
            meshedit::SharedSceneGraph().CreateLight(static_cast<rm::LightType>(lightType), color);
        light->SetAppData(code);
        // One coefficient takes the value and the other two are set to zero: type 1 with 0.5 gives
        // constant 0, linear 0.5, quadratic 0. With an attenuation of zero, or a type outside 0 to
        // 2, the new light keeps the coefficients it was created with.
        if (attenuation != 0.0f && attenuationType >= 0 && attenuationType <= 2) {
            light->SetConstantAttenuation(attenuationType == 0 ? attenuation : 0.0f);
            light->SetLinearAttenuation(attenuationType == 1 ? attenuation : 0.0f);
            light->SetQuadraticAttenuation(attenuationType == 2 ? attenuation : 0.0f);
        }
        frame->AddLight(light);
        // Any type other than 0 to 3 ends up with the parallel point shape, so an unexpected
        // number still yields a mesh.
        const com::Ref<Mesh>& shape = lightType == 0   ? rmmbLightAmbient_
                                      : lightType == 1 ? rmmbLightPoint_
                                      : lightType == 2 ? rmmbLightSpot_
                                      : lightType == 3 ? rmmbLightDirectional_
                                                       : rmmbLightParallelPoint_;
        // The shape members serve as patterns for many lights, so the app data and the group
        // membership go to a copy and not to the pattern.
        com::Ref<Mesh> mesh = CopyOf(shape);
        mesh->SetAppData(code);
        frame->AddObject(mesh);
        // Zero means "not given" here: a zero range leaves the light's own range. Umbra depends on
        // penumbra, so an umbra of 0.3 with a penumbra of 0 sets neither.
        if (lightType == 2) {
            if (spotlightRange != 0.0f) light->SetRange(spotlightRange);
            if (penumbra != 0.0f) {
                light->SetUmbra(umbra);
                light->SetPenumbra(penumbra);
            }
        }
        colLights_->Add(light, mesh, key);
    });
}

// Registers a camera under the ID of its group, not under its own record ID: LoadDBCameras passes
// the FrameID as cameraID. One group can therefore hold one camera, and a second one raises
// kKeyInUse before any mesh is made.
void clsSceneDataBase::AddCameraObject(const com::Ref<Group>& frame, int32_t cameraID,
                                       float fieldOfView, bool focalBlur, float focalAperture,
                                       float focalPoint, int32_t focalBlurSamples) {
    util::Trapped(kSceneSource, [&] {
        // Group 12 gives 1280, the number that LoadDBCameras builds again for its look-up and its
        // tree node.
        int32_t code = cameraID * 100 + 80;
        if (colCameras_->Contains(KeyOf(code)))
            com::Raise(kKeyInUse, kSceneSource,
                       "The document holds two cameras on group " + std::to_string(cameraID) + ".");
        com::Ref<Mesh> mesh = CopyOf(rmmbCamera_);
        mesh->SetAppData(code);
        frame->AddObject(mesh);
        com::Ref<clsCamera> camera = colCameras_->Add(mesh, KeyOf(code));
        camera->sngFieldOfView = fieldOfView;
        camera->blnRaytraceFocalBlur = focalBlur;
        camera->sngRaytraceFocalAperture = focalAperture;
        camera->sngRaytraceFocalPoint = focalPoint;
        camera->lngRaytraceFocalBlurSamples = focalBlurSamples;
    });
}

// Each row runs in a fixed order: the light is made, shown in the tree, then looked up again to
// receive its shadow status, script and key frames. An error in one row ends the whole load,
// unlike LoadDBMeshes, which goes on with the next row. A null tree means that no nodes are made.
void clsSceneDataBase::LoadDBLights(HierarchyTree* tree, bool& scripts) {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Light ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) {
            int32_t id = rs->Collect("ID").AsLong();
            int32_t frameID = rs->Collect("FrameID").AsLong();
            int32_t lightType = rs->Collect("LightType").AsLong();
            int32_t code = id * 100 + 60 + lightType;
            AddLightObject(GroupOfFrameID(frameID, id, "light"), id, lightType,
                           rs->Collect("Color").AsLong(), rs->Collect("AttenuationType").AsLong(),
                           rs->Collect("Attenuation").AsSingle(),
                           rs->Collect("SpotlightRange").AsSingle(),
                           rs->Collect("SpotlightUmbraTheta").AsSingle(),
                           rs->Collect("SpotlightPenumbraTheta").AsSingle());
            if (tree) {
                std::string name = TextOf(rs->Collect("Name"));
                std::string groupNode = NodeKey(FrameCode(frameID));
                if (lightType == 0 || lightType == 3) {
                    // Ambient and directional lights show at the root: their
                    // place in the scene does not matter.
                    tree->Add(NodeKey(rmfScene_->GetAppData()), NodeKey(code), name, 2);
                    // Only the node of the group leaves the tree. The group itself stays in the
                    // scene and still holds the light and its mesh.
                    tree->Remove(groupNode);
                } else {
                    tree->Add(groupNode, NodeKey(code), name, 2);
                }
            }
            com::Ref<clsLight> light = colLights_->ItemOrRaise(KeyOf(code));
            dao::Value castShadow = rs->Collect("CastShadow");
            // A Null field leaves the status that the new entry started with.
            if (!castShadow.IsNull()) light->lngShadowStatus = castShadow.AsLong();
            dao::Value script = rs->Collect("Script");
            // The flag belongs to the caller and is shared by the rows. The first script that
            // fails shows one message and clears it, so later scripts are skipped without a
            // message for each.
            if (!script.IsNull() && scripts &&
                !light->SetScript(*this, script.AsText(), false, tree)) {
                win::MsgBox(kLightScriptMessage, win::vbOKOnly);
                scripts = false;
            }
            // Keys missing or malformed: one key at slot 0 from the record.
            if (!light->ReadKeyFrames(*rs->Fields("ColorKeyFrames"),
                                      *rs->Fields("AttenuationKeyFrames"),
                                      *rs->Fields("SpotlightRangeKeyFrames"),
                                      *rs->Fields("SpotlightUmbraThetaKeyFrames"),
                                      *rs->Fields("SpotlightPenumbraThetaKeyFrames"),
                                      *rs->Fields("AnimationStyle"))) {
                light->UpdateKeyFrame(0);
                light->SetAnimationStyle(1);
            }
        }
        rs->Close();
    });
}

// Cameras follow the same order as lights: entry, tree node, script, key frames. The record's own
// ID appears only in the error text for an unknown group; everything else goes by FrameID.
void clsSceneDataBase::LoadDBCameras(HierarchyTree* tree, bool& scripts) {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Camera ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) {
            dao::Value fov = rs->Collect("FieldOfView");
            float fieldOfView = fov.IsNull() ? 0.5f : fov.AsSingle();
            bool blur = false;
            float aperture = 0.25f, focalPoint = 5.0f;
            int32_t samples = 30;
            // The aperture decides for all four blur values. When it is Null the row counts as
            // having none of them, and blur stays off with 0.25, 5.0 and 30.
            if (!rs->Collect("RaytraceFocalAperture").IsNull()) {
                blur = rs->Collect("RaytraceFocalBlurEnable").AsBoolean();
                aperture = rs->Collect("RaytraceFocalAperture").AsSingle();
                focalPoint = rs->Collect("RaytraceFocalPoint").AsSingle();
                samples = rs->Collect("RaytraceFocalBlurSamples").AsLong();
            }
            int32_t frameID = rs->Collect("FrameID").AsLong();
            int32_t code = frameID * 100 + 80;
            AddCameraObject(GroupOfFrameID(frameID, rs->Collect("ID").AsLong(), "camera"), frameID,
                            fieldOfView, blur, aperture, focalPoint, samples);
            if (tree)
                tree->Add(NodeKey(FrameCode(frameID)), NodeKey(code), TextOf(rs->Collect("Name")),
                          6);
            // The entry exists at this point because AddCameraObject has just added it under the
            // same key.
            com::Ref<clsCamera> camera = colCameras_->Item(KeyOf(code));
            dao::Value script = rs->Collect("Script");
            if (!script.IsNull() && scripts && !camera->LoadScript(*this, script.AsText(), false)) {
                win::MsgBox(kCameraScriptMessage, win::vbOKOnly);
                scripts = false;
            }
            // Keys never stored or malformed: one key at slot 0 from the record.
            const bool read = camera->LoadKeyFrames(
                *rs->Fields("FieldOfViewKeyFrames"), *rs->Fields("RaytraceFocalApertureKeyFrames"),
                *rs->Fields("RaytraceFocalPointKeyFrames"), *rs->Fields("AnimationStyle"));
            // A Null FieldOfViewKeyFrames counts as no keys even when LoadKeyFrames reports
            // success, so the camera still gets a key at slot 0.
            if (!read || rs->Collect("FieldOfViewKeyFrames").IsNull()) {
                camera->SetKeyFrame(0);
                camera->SetAnimationStyle(1);
            }
        }
        rs->Close();
    });
}

// Loads the meshes one by one and lets a failing one drop out: its name is collected and the loop
// goes on. Only com::Error is handled per mesh; any other exception leaves the loop.
void clsSceneDataBase::LoadDBMeshes(HierarchyTree* tree, bool& scripts, int32_t mode,
                                    bool reapply) {
    std::vector<std::string> leftOut;
    util::Trapped(kSceneSource, [&] {
        // The list is declared outside the trapped body because the message below needs it.
        // Emptying it here keeps names from doubling should the body run more than once.
        leftOut.clear();
        auto rs = dbsScene_->OpenRecordset("SELECT ID, FrameID, Name FROM Mesh ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) {
            int32_t id = rs->Collect("ID").AsLong();
            // A mesh that already has an entry is passed over, not added a second time.
            if (colMeshBuilders_->Contains(MeshKey(id))) continue;
            dao::Value frameID = rs->Collect("FrameID");
            // A mesh without a group is skipped silently and does not appear in the message.
            if (frameID.IsNull()) continue;
            try {
                LoadDBMeshItem(tree, id, frameID.AsLong(), scripts, mode, reapply);
            } catch (const com::Error&) {
                std::string name = TextOf(rs->Collect("Name"));
                // A mesh without a name is listed by number, such as "#17".
                leftOut.push_back(name.empty() ? "#" + std::to_string(id) : name);
            }
        }
        rs->Close();
    });
    // Shown once for all failed meshes, after the recordset is closed, so that the user does not
    // have to answer a box for each.
    if (!leftOut.empty())
        win::MsgBox(MeshesLeftOutMessage(leftOut), win::vbOKOnly | win::vbExclamation);
}

}  // namespace scene
