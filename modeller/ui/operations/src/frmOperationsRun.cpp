// Running a palette operation: the sequence around it, one object, and the
// material data of material operations.
#include "operations/frmOperations.h"

#include "ObjectLayersInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/modTexture.h>
#include <com/Names.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modAffectedVertices.h>
#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include <rm/Face.h>
#include <rm/MeshBuilder.h>
#include <scene/LayerListing.h>
#include <scene/LayerStore.h>
#include <scene/OperationQueries.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modOperationApply.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <util/modWarn.h>
#include <win/Files.h>

#include <QtGlobal>

namespace {

using operations::MaterialData;

constexpr const char* kProgressCaption = "Operation";
constexpr const char* kParametersTip =
    "Many operations have options that can be adjusted using the Object Layers Panel.";

// The steps of one procedure under the panel's error trap, as every form
// event: a failing step is reported with the panel's caption; "resume" runs
// it once more, and a second failure is reported as fatal; anything else
// leaves the procedure. Once `ignoring` is set a failing step is logged and
// passed over.
class Steps {
public:
    // Returns true when the procedure may go on and false when it must leave, hence the pattern
    // "if (!step(...)) return". While ignoring is set the answer is true even after an error: the
    // rest of the failed step is lost, but the following step still runs.
    template <class F>
    bool operator()(F&& step) {
        if (!ignoring) return util::TrappedEvent(operations::kCaption, step);
        if (auto e = com::ResumeNext([&] { com::WithSource(operations::kCaption, step); }))
            qWarning("%s: step passed over after error %d: %s", operations::kCaption, e->Number(),
                     e->Description().c_str());
        return true;
    }
    // Belongs to one Steps object, so a procedure that sets it does not change how its caller
    // treats errors.
    bool ignoring = false;
};

// RunOperation writes "0" before its work and "1" as its last step, so a run that leaves early
// keeps "0" in the settings.
void SetOperationComplete(const char* value) {
    program::SaveAppSetting(operations::kOperationCompleteKey, value);
}

// What the layer stores as the selection: the faces, the affected points, or
// the edges as (face, corner) pairs.
std::vector<int32_t> SelectionData(const ZintraSG::ZGXSelection& s) {
    // The stored count decides how much of a list is valid, not the list's length. It is clamped
    // to the range from zero to that length: points {4, 7, 9} with a count of 2 give {4, 7}, and a
    // negative count gives an empty list.
    switch (s.SelectionType) {
        case ZintraSG::ZGXSelectPoint:
            return {s.AffectedPoints.begin(),
                    s.AffectedPoints.begin() +
                        std::min<size_t>(s.AffectedPoints.size(),
                                         size_t(std::max(0, s.AffectedPointsCount)))};
        case ZintraSG::ZGXSelectEdge: {
            // Faces and corners are interleaved: faces {3, 5} with corners {0, 1} become {3, 0, 5,
            // 1}. The at() calls throw if either list is shorter than the edge count, and the
            // caller's step then reports the error.
            std::vector<int32_t> pairs;
            for (int32_t i = 0; i < s.ActiveEdgesCount; ++i) {
                pairs.push_back(s.ActiveEdgesFaces.at(size_t(i)));
                pairs.push_back(s.ActiveEdgesPoints.at(size_t(i)));
            }
            return pairs;
        }
        // Takes face selections and every other type. An object selection with a face count of
        // zero thus yields an empty list.
        default:
            return {
                s.ActiveFaces.begin(),
                s.ActiveFaces.begin() + std::min<size_t>(s.ActiveFaces.size(),
                                                         size_t(std::max(0, s.ActiveFacesCount)))};
    }
}

// Returns the key the tip is shown under, or null when the operation has no tip. The text is
// written only together with a key, so callers must test the result before using it.
const char* TipKey(const std::string& name, const char*& text) {
    static const char* kExtrude =
        "You can adjust your extrude using the extrusion \"Normal\" by changing to Face "
        "Coordinates mode (available on the main toolbar) and clicking the \"Constrain X\" and "
        "\"Constrain Y\" buttons.";
    if (name == "SoftenSix") {
        text =
            "The Soften operation can be used multiple times on an object to increase the "
            "effect.";
        return "Soften";
    }
    if (name == "ExtrudeSix") {
        text = kExtrude;
        return "Extrude";
    }
    if (name == "Chamfer") {
        text =
            "You can increase or decrease the chamfer effect by shift-dragging on the Edit "
            "Control's scale planes.";
        return "Chamfer";
    }
    return nullptr;
}

// The file that the texture loader would take for the name along the search
// path; empty when none loads.
std::string FoundTextureFile(const std::string& searchPath, const std::string& file) {
    // The loader fills this while it searches. It is returned only if a picture really loaded, so
    // a path alone is not enough.
    std::string found;
    if (ZintraSG::modTexture::LoadTexturePicture(searchPath, file, false, found,
                                                 program::TranslucencyLayersInverted())
            .isNull())
        return {};
    return found;
}

// Whether the result differs from the mesh in point positions and normal
// values only: the same points, normals, faces, corners, face looks, texture
// coordinates and vertex colours.
bool SameShape(const rm::MeshBuilder& a, const rm::MeshBuilder& b) {
    // Equal counts are checked first because the face loop below indexes both meshes with the same
    // number. Positions and normal values are deliberately not compared; they are what PutResult
    // copies.
    if (a.Vertices().size() != b.Vertices().size() || a.Normals().size() != b.Normals().size() ||
        a.GetFaces().size() != b.GetFaces().size() || a.VertexColors() != b.VertexColors())
        return false;
    const auto& ta = a.TextureCoordinates();
    const auto& tb = b.TextureCoordinates();
    if (ta.size() != tb.size()) return false;
    // Exact float comparison: the smallest difference, or a NaN, makes the shapes differ and leads
    // to the full replacement.
    for (size_t i = 0; i < ta.size(); ++i)
        if (ta[i].u != tb[i].u || ta[i].v != tb[i].v) return false;
    for (size_t f = 0; f < a.GetFaces().size(); ++f) {
        const rm::Face& fa = *a.GetFaces()[f];
        const rm::Face& fb = *b.GetFaces()[f];
        const auto& ca = fa.GetCorners();
        const auto& cb = fb.GetCorners();
        // Materials and textures are compared by object, not by content. Two separate but
        // identical textures count as different, which costs a full replacement but cannot lose a
        // change.
        if (ca.size() != cb.size() || fa.GetColor() != fb.GetColor() ||
            fa.GetMaterial().Get() != fb.GetMaterial().Get() ||
            fa.GetTexture().Get() != fb.GetTexture().Get())
            return false;
        bool ua = false, va = false, ub = false, vb = false;
        fa.GetTextureTopology(ua, va);
        fb.GetTextureTopology(ub, vb);
        if (ua != ub || va != vb) return false;
        // Corner order matters: a face over points 0, 1, 2 does not match one over 1, 2, 0, even
        // though the outline is the same.
        for (size_t c = 0; c < ca.size(); ++c)
            if (ca[c].vertex != cb[c].vertex || ca[c].normal != cb[c].normal) return false;
    }
    return true;
}

// Puts the working copy's result into the mesh, which keeps its identity.
// A result that only moved points or turned normals is written as such, so
// that the views follow without converting the whole mesh again; any other
// result replaces the mesh's contents.
void PutResult(ZintraSG::ZintraObject2& mesh, ZintraSG::ZintraObject2& work) {
    // The creasing factor is part of the test because the short path writes points and normals
    // only and would drop a changed factor.
    if (mesh.CreasingFactor() == work.CreasingFactor() &&
        SameShape(*mesh.CurrentMeshBuilder(), *work.CurrentMeshBuilder())) {
        // Counts are equal at this point, so writing from index 0 covers the whole mesh. An empty
        // list is skipped, not passed on with a count of zero.
        int32_t points = work.GetPointCount(), normals = work.GetNormalCount();
        std::vector<ZintraSG::ZGXVector> values;
        if (points > 0) {
            work.GetPoints(0, points, values);
            mesh.SetPoints(0, points, values);
        }
        if (normals > 0) {
            work.GetNormals(0, normals, values);
            mesh.SetNormals(0, normals, values);
        }
        return;
    }
    // The old contents must go first, since AddObject adds to what the mesh holds.
    mesh.Clear();
    mesh.AddObject(&work);
}

}  // namespace

// Runs the palette button at index as a chain of trapped steps: ask the user, prepare material
// data, apply to the selection or the group, then bring selection, visibility, visuals and devices
// up to date. A step that fails ends the run unless step.ignoring was set on the way.
void frmOperations::RunOperation(int16_t index) {
    // The run asks for the views several times; they are drawn once.
    struct RenderBatch {
        // Begin and end are tied to the object's lifetime, so each early return below also closes
        // the batch.
        explicit RenderBatch(operations::OperationsPanelHost& h) : host(h) {
            host.BeginRenderBatch();
        }
        ~RenderBatch() { host.EndRenderBatch(); }
        operations::OperationsPanelHost& host;
    } batch(host_);
    Steps step;
    if (!step([] { SetOperationComplete("0"); })) return;
    // Read once, so that the restore near the end is decided by the same value as the switch to
    // the software device here.
    const int32_t compatibility = host_.CompatibilityMode();
    if (!step([&] {
            if (compatibility == 1) host_.UseSoftwareDevice();
        }))
        return;
    // One number for the whole run: it goes to whichever apply method is chosen, so the layers of
    // a group operation can share it.
    const int32_t undoID = util::NextUndoID();

    std::string tag, name;
    int32_t layerClass = 0;
    bool go = false;
    ObjectRef mesh;
    if (!step([&] {
            // The at() call turns an index without a palette entry into an error that the step
            // reports.
            tag = PaletteTags().at(size_t(index));
            if (tag.empty()) com::Raise(5, operations::kCaption, "The button has no operation.");
            // The tag's first character is the class digit and the rest is the operation name:
            // "5UnWrapTwo" gives class 5 and "UnWrapTwo".
            layerClass = tag[0] - '0';
            name = tag.substr(1);
            mesh = host_.ActiveMeshBuilder();
            scene::clsSceneDataBase* scene = host_.Scene();
            if (!scene) com::Raise(91, operations::kCaption, "No scene is open.");
            // The mesh number is the application data without its last two decimal digits, so 1203
            // gives 12. Without an active mesh it is 0.
            const int32_t meshID = mesh ? mesh->GetAppData() / 100 : 0;
            const int32_t mode = host_.CurrentMode();
            // Both questions are asked, in this order, before anything changes.
            const bool reapply = scene::modDataBase::ConfirmReapplyFromActive(*scene, mode, meshID);
            const bool destructive =
                scene::modDataBase::ConfirmDestructiveChangeFromActive(*scene, mode, name, meshID);
            // A refusal is not an error: the step succeeds, the operation is skipped, and the
            // closing steps below still run, including the one that writes "1".
            go = reapply && destructive;
        }))
        return;

    MaterialData data;
    bool progress = false;
    if (go) {
        // Only class 5 operations carry material data; the others start with an empty record.
        if (layerClass == 5 && !step([&] { PrepareMaterialData(name, data); })) return;
        const int32_t alternate = host_.AlternateSelectionMode();
        if (alternate != 0) {
            // Material operations and non-destructive ones are handed over for the group as a
            // whole and need three progress steps. The others work object by object with three
            // steps each, so four meshes give a range of 12.
            if (!step([&] {
                    if (name == "Material" || name == "MaterialModern" || name == "MaterialTwo" ||
                        !scene::modDataBase::IsOperationDestructive(name, host_.Operations())) {
                        modProgress::StartProgress(kProgressCaption, 3, true);
                        // Set only after StartProgress has returned, so that EndProgress below is
                        // not called for a progress display that did not start.
                        progress = true;
                        ApplyOperationToGroup(index, data, undoID, alternate);
                    } else {
                        const int32_t meshes = CountGroupMeshes();
                        modProgress::StartProgress(kProgressCaption, meshes * 3, true);
                        progress = true;
                        ApplyOperationToGroupObjects(index, data, undoID, alternate);
                    }
                }))
                return;
        } else {
            if (!step([&] {
                    modProgress::StartProgress(kProgressCaption, 3, true);
                    progress = true;
                    const ZintraSG::ZGXSelection& s = host_.ActiveSelection();
                    // The apply method takes a vector, so the 34 values are copied out. The copy
                    // also stays intact when that method clears the active selection.
                    const std::vector<float> coordinates(s.CoordinateData, s.CoordinateData + 34);
                    ApplyOperationToSelection(index, host_.ActiveMeshBuilder(), host_.ActiveFrame(),
                                              data, undoID, true, true, s.CoordinateMode,
                                              coordinates);
                }))
                return;
            if (name == "UnWrapTwo" && data.Texture &&
                !step([&] { step.ignoring = RefreshUnwrappedTextures(data.Texture); }))
                return;
        }
    }

    if (!step([&] {
            // Fetched again because applying the operation releases and renews the selection, so
            // the pointer taken at the start may no longer be the active mesh.
            mesh = host_.ActiveMeshBuilder();
            if (mesh) mesh->SetPerspective(1);
            if (progress) modProgress::EndProgress();
        }))
        return;

    // Faces the operation made carry the marker colour: they become the face
    // selection.
    const std::string tool = host_.EditToolTag();
    if ((tool == "SelectFace" || tool == "SelectFaceGroup") && mesh && !step([&] {
            ZintraSG::ZGXSelection& s = host_.ActiveSelection();
            // The selection is rebuilt from nothing. Lists and counts are separate fields, so both
            // have to be reset, or SelectionData and other readers of the counts would see old
            // entries.
            s.ActiveMeshID = mesh->GetAppData();
            s.SelectionType = ZintraSG::ZGXSelectFace;
            s.ActiveFaces.clear();
            s.ActivePoints.clear();
            s.ActiveEdgesFaces.clear();
            s.ActiveEdgesPoints.clear();
            s.AffectedPoints.clear();
            s.ActiveFacesCount = s.ActivePointsCount = s.ActiveEdgesCount = s.AffectedPointsCount =
                0;
            const int32_t faces = mesh->GetFaceCount();
            for (int32_t i = 0; i < faces; ++i) {
                com::Ref<ZintraSG::ZintraFace2> face;
                mesh->GetFace(i, face);
                if (uint32_t(face->GetColor()) != operations::kNewFaceMarker) continue;
                s.ActiveFaces.push_back(i);
                ++s.ActiveFacesCount;
                // Back to white, so that the face is not taken for a new one the next time this
                // loop runs.
                face->SetColorRGB(1, 1, 1);
            }
            // With no marked face the whole object stays selected, not an empty set of faces.
            if (s.ActiveFacesCount == 0) s.SelectionType = ZintraSG::ZGXSelectObject;
            // Has to follow the loop, as the affected points are worked out from the selection
            // type and faces settled above.
            modAffectedVertices::DetermineAffectedVertices(*mesh, s);
            host_.SetViewsSelection(s, mesh, host_.ActiveFrame());
            host_.RefreshBoundingBox(false);
            host_.EnableComponentCommands(true);
        }))
        return;

    // There may be no active mesh after the run, in which case visibility and bounding box need no
    // update.
    if (mesh && !step([&] {
            host_.ApplyItemVisibility(mesh, false);
            host_.RefreshBoundingBox(false);
        }))
        return;

    const char* text = nullptr;
    // A null key ends the condition early, so text is read only when TipKey has set it.
    if (const char* key = TipKey(name, text); key && !step([&] { modWarn::ShowTip(text, key); }))
        return;

    if (!step([&] {
            if (compatibility == 1) host_.RestoreViewDevices();
        }))
        return;
    if (!step([&] {
            host_.RebuildAllMeshVisuals(false);
            host_.ApplyDisplayMode(true);
        }))
        return;
    // Lets go of the run's data, including its texture reference, before the run is marked as
    // complete.
    data = {};
    step([] { SetOperationComplete("1"); });
}

// Applies one operation to one mesh and returns whether the mesh received a result. The operation
// works on a copy, so an error before PutResult leaves the mesh as it was. With recordLayer the
// edit is also stored as a layer under undoID; selectAgain then selects the object anew. Each path
// that completes without an error makes three progress steps, the number callers reserve per
// object.
bool frmOperations::ApplyOperationToSelection(int16_t index, const ObjectRef& mesh,
                                              const GroupRef& group, MaterialData& data,
                                              int32_t undoID, bool selectAgain, bool recordLayer,
                                              int32_t coordinateMode,
                                              const std::vector<float>& coordinateData) {
    Steps step;
    bool result = false;
    std::string name;
    int32_t layerClass = 0, faces = 0, points = 0, version = 0;
    scene::clsSceneDataBase* scene = nullptr;
    ObjectRef work;
    std::vector<ZintraSG::ZGXParameter> parameters;
    scene::modDataBase::RunContext run;
    // A reference to the host's live selection, not a copy: clearing it below clears it for the
    // host too.
    ZintraSG::ZGXSelection& selection = host_.ActiveSelection();
    const int32_t mode = host_.CurrentMode();
    const float time = host_.CurrentTime();

    // Shared exit for success and failure alike. The parameters tip appears whenever the
    // operation's parameters were read, even if a later step failed.
    auto finish = [&] {
        if (!parameters.empty()) step([&] { modWarn::ShowTip(kParametersTip, "Parameters"); });
        return result;
    };

    if (!step([&] {
            const std::string tag = PaletteTags().at(size_t(index));
            if (tag.empty()) com::Raise(5, operations::kCaption, "The button has no operation.");
            layerClass = tag[0] - '0';
            name = tag.substr(1);
            scene = host_.Scene();
            if (!scene || !mesh) com::Raise(91, operations::kCaption);
            // Taken before the operation runs, because the layer stores the counts of the mesh the
            // selection refers to, not those of the result.
            faces = mesh->GetFaceCount();
            points = mesh->GetPointCount();
            work = meshedit::SharedSceneGraph().CreateObject();
            // The copy is what the operation changes; PutResult later carries the outcome back
            // into the mesh.
            work->AddObject(mesh);
            scene::modDataBase::GetOperationParameters(name, selection.SelectionType, parameters,
                                                       version, host_.Operations());
            // Parameter defaults replace whatever the caller put in DataSingles, size included:
            // three parameters leave three values. An operation without parameters keeps the
            // caller's values, such as those from PrepareMaterialData.
            if (!parameters.empty()) {
                data.DataSingles.assign(parameters.size(), 0.0f);
                for (size_t i = 0; i < parameters.size(); ++i)
                    data.DataSingles[i] = parameters[i].UserDefault;
            }
            run = scene::modDataBase::SceneRunContext(*scene, host_.Tree(), group);
        }))
        return finish();

    bool changed = false;
    if (!step([&] {
            ZintraOperation6::ModifyArgs args;
            args.Object = work;
            args.ObjectFrame = group;
            args.SelectionType = selection.SelectionType;
            args.SelectionDataLongs = SelectionData(selection);
            args.SceneCamera = run.camera;
            args.SnapToMode = run.snapMode;
            args.SnapToObject = run.snapToObject;
            args.SnapToVertex = run.snapToVertex;
            args.Operation = ZintraSG::ZGXModifyCreate;
            args.Version = version;
            args.Texture = data.Texture;
            args.DataSingles = data.DataSingles;
            args.DataLongs = data.DataLongs;
            args.CoordinateMode = coordinateMode;
            args.EditCoordinateData = coordinateData;
            args.Mode = mode;
            args.Time = time;
            // A plug-in that cannot be created gives no result, as one that
            // fails does: nothing it did not compute is recorded.
            const bool created = modOperationApply::ApplyOperation(*scene, name, args);
            // The operation may adjust its values. Copying them back makes the layer record what
            // was used, and since data is a reference the caller sees them as well.
            data.DataSingles = args.DataSingles;
            data.DataLongs = args.DataLongs;
            changed = created && args.Object;
            modProgress::StepProgress(false);
        }))
        return finish();

    // Without a result the mesh and its layers stay untouched. The two extra steps bring the
    // progress to the three reserved for this object.
    if (!changed) {
        step([] {
            modProgress::StepProgress(false);
            modProgress::StepProgress(false);
        });
        return finish();
    }

    // Changes the mesh and marks the scene as changed, but adds no layer and leaves the selection
    // as it is.
    if (!recordLayer) {
        step([&] {
            PutResult(*mesh, *work);
            // Set directly after the mesh was written, so an error in a later step does not turn
            // the result back to false.
            result = true;
            modProgress::StepProgress(false);
            modProgress::StepProgress(false);
            host_.MarkSceneChanged();
        });
        return finish();
    }

    int32_t groupData = 0, meshData = 0;
    if (!step([&] {
            const int32_t active = scene::modDataBase::GetActiveLayer(*scene->dbsScene(), mode,
                                                                      mesh->GetAppData() / 100);
            // Must come before PutResult: the existing layers are updated while the mesh still has
            // its contents from before this operation.
            scene::modDataBase::UpdateLayersAfterEdit(*scene, mode, time, run, active, *mesh);
            modProgress::StepProgress(false);
            PutResult(*mesh, *work);
            result = true;
            // The numbers are kept in place of the pointers because the objects are looked up
            // again after the selection has been released. A missing group counts as 0.
            groupData = group ? group->GetAppData() : 0;
            meshData = mesh->GetAppData();
            scene::modDataBase::NewLayer layer;
            layer.SelectionType = selection.SelectionType;
            // Read again from the live selection, so it has to happen before ClearSelection at the
            // end of this step.
            layer.SelectionData = SelectionData(selection);
            layer.SelectionOriginalObjectFaces = faces;
            layer.SelectionOriginalObjectVertices = points;
            layer.OperationName = name;
            layer.Version = version;
            layer.Class = layerClass;
            SetLayerMaterialData(layer, data);
            layer.PushUndo = true;
            layer.UndoID = undoID;
            layer.CoordinateMode = coordinateMode;
            layer.CoordinateData = coordinateData;
            scene::modDataBase::AddLayer(*scene, run, *mesh, mode, time, layer);
            modGenerallyUseful::ClearSelection(selection);
        }))
        return finish();

    if (selectAgain && !step([&] {
            host_.ReleaseSelection(true, false);
            // Scene collections are keyed by the application data as decimal text, so 1203 is
            // looked up as "1203". If a lookup finds nothing, null is passed on for that object.
            auto frame = scene->colFrames().Item(std::to_string(groupData));
            auto record = scene->colMeshBuilders().Item(std::to_string(meshData));
            host_.SelectObject(frame ? frame->rmfFrame : nullptr,
                               record ? record->rmmbMeshBuilder : nullptr);
        }))
        return finish();
    // Runs with or without the new selection. Its outcome is not tested, since the mesh and the
    // layer are already in place and result is settled.
    step([&] {
        modProgress::StepProgress(false);
        if (host_.ActiveSelection().SelectionType != ZintraSG::ZGXSelectObject)
            host_.ReleaseSelection(true, false);
        host_.RenderViews(true);
        host_.ApplyDisplayMode(true);
        host_.MarkSceneChanged();
    });
    return finish();
}

// Fills data from the material editor's current state. It has no error trap of its own: what it
// raises is reported by the step in RunOperation that calls it.
void frmOperations::PrepareMaterialData(const std::string& name, MaterialData& data) {
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene) com::Raise(91, operations::kCaption, "No scene is open.");
    const auto material = host_.EncodeMaterial({0, 0, 1}, {0, 1, 0});
    // The first six values stay as they are, zero in a new record. The material's values follow
    // from element 6, so its value 0 lands in element 6, and anything beyond element 45 of a new
    // record is cut off.
    if (data.DataSingles.empty()) data.DataSingles.assign(46, 0.0f);
    for (size_t i = 0; i < material.singles.size() && 6 + i < data.DataSingles.size(); ++i)
        data.DataSingles[6 + i] = material.singles[i];
    data.DataLongs = material.longs;
    // Guarantees 14 elements, filled up with zeros, so that the fixed assignments below can reach
    // element 13.
    data.DataLongs.resize(14, 0);
    data.TextureFile = material.texture;
    data.OverlayFile = material.overlay;
    data.OverlayTransparency = material.overlayTransparency;
    data.BumpMapFile = material.bumpMap;
    data.AlphaMapFile = material.alphaMap;

    std::string found;
    if (name == "UnWrapTwo") {
        // The continuity map's image under the user's file name, with fixed
        // material percentages.
        found = FoundTextureFile(scene::clsSceneDataBase::TextureSearchPath(), data.TextureFile);
        data.TextureFile =
            win::JoinPath(win::JoinPath(win::ProgramFolder(), "System"), "ContinuityMap.bmp");
        data.OverlayFile.clear();
        data.BumpMapFile.clear();
        data.AlphaMapFile.clear();
        const std::pair<size_t, int32_t> fixed[] = {{0, 1}, {3, 60}, {4, 20}, {5, 0}, {6, 0},
                                                    {7, 1}, {8, 0},  {10, 0}, {13, 0}};
        // Only the listed elements are overwritten, for example element 3 with 60. Elements 1, 2,
        // 9, 11 and 12 keep the material's values.
        for (const auto& [element, value] : fixed) data.DataLongs[element] = value;
    }
    data.Texture = scene->GetTexture(data.TextureFile, data.OverlayFile, data.OverlayTransparency,
                                     data.BumpMapFile, data.AlphaMapFile);
    // The texture shows the continuity map but carries the path of the user's file.
    // RefreshUnwrappedTextures reads that path back to find the texture to rebuild, and an empty
    // path makes it stop at once.
    if (name == "UnWrapTwo" && data.Texture) data.Texture->SetFileName(found);
}

// Rebuilds the scene texture that uses the user's image file and puts it on the faces that showed
// the old one. Returns false if there was no file name, scene or matching record, and true once a
// record was found, even if the rebuild then failed. The caller uses the answer as its ignoring
// flag.
bool frmOperations::RefreshUnwrappedTextures(const com::Ref<ZintraSG::ZintraTexture2>& texture) {
    std::string file;
    texture->GetFileName(file);
    if (file.empty()) return false;
    // Happens before the search, so the material editor gets the file name even if no record
    // matches.
    host_.SetMaterialTextureFileName(file);
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!scene) return false;
    // Only the file name counts, without folder or case: "Maps/Wood.BMP" and "wood.bmp" are the
    // same texture here. Empty names do not match.
    const std::string key = com::LowerAscii(modFile::GetFileName(file));
    auto same = [&](const std::string& other) {
        return !other.empty() && com::LowerAscii(modFile::GetFileName(other)) == key;
    };
    com::Ref<scene::clsTexture> match;
    // The collection counts from 1. The first record that names the file in any of its four roles
    // is taken, and later ones are not looked at.
    for (int32_t i = 1; i <= scene->colTextures().Count(); ++i) {
        auto record = scene->colTextures().Item(i);
        if (same(record->strTexture) || same(record->strTextureAlpha) ||
            same(record->strTextureBumpMap) || same(record->strTextureOverlay)) {
            match = record;
            break;
        }
    }
    if (!match) return false;

    // From here on a failure keeps the old texture and is logged only.
    Steps step;
    step.ignoring = true;
    com::Ref<ZintraSG::ZintraTexture2> fresh;
    step([&] {
        int32_t width = 0, height = 0;
        // Built from the record's own files, so a match on the overlay, for example, still renews
        // the complete composite.
        fresh = ZintraSG::modTexture::CreateCompositeTexture(
            meshedit::SharedSceneGraph(), scene::clsSceneDataBase::TextureSearchPath(),
            match->strTexture, match->strTextureOverlay, float(match->lngOverlayTransparency),
            match->strTextureBumpMap, match->strTextureAlpha, width, height,
            program::TranslucencyLayersInverted());
        if (!fresh) com::Raise(53, operations::kCaption, "The texture could not be built.");
    });
    // The failure was already logged by the step. The old texture stays in use, and true tells the
    // caller that a record had been found.
    if (!fresh) return true;
    step([&] {
        auto old = match->rmtTexture;
        // The new texture takes over the old one's number, and that number, not the pointer,
        // decides which faces are switched.
        const int32_t code = old ? old->GetAppData() : 0;
        fresh->SetAppData(code);
        auto& meshes = scene->colMeshBuilders();
        for (int32_t m = 1; m <= meshes.Count(); ++m) {
            auto mesh = meshes.Item(m)->rmmbMeshBuilder;
            // A record without a mesh has no faces to change.
            if (!mesh) continue;
            const int32_t faces = mesh->GetFaceCount();
            for (int32_t f = 0; f < faces; ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                mesh->GetFace(f, face);
                auto current = face->GetTexture();
                if (current && current->GetAppData() == code) {
                    face->SetTexture(nullptr);
                    face->SetTexture(fresh);
                }
            }
        }
        // The record is switched after the faces and in the same step, so an error in the loop
        // leaves it with the old texture.
        match->rmtTexture = nullptr;
        match->rmtTexture = fresh;
    });
    return true;
}
