// ZintraScene's members and its member table in slot order.
#include "Zintra6/ZintraScene.h"

#include "ObjectModel.h"
#include "SceneMeasures.h"
#include "Zintra6/ZintraGroup.h"
#include "Zintra6/ZintraLight.h"
#include "Zintra6/ZintraMaterial.h"
#include "Zintra6/ZintraObject.h"

#include <scene/ItemKinds.h>
#include <scene/SceneObjects.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>

namespace Zintra6 {

using com::Variant;

namespace {

// Lets scripts query the open scene, create groups, objects and materials, read the views'
// selection and change the animation settings. Scene items come from OpenScene(), while the
// selection, the active items and the animation settings come from Host(). Items are put into
// script objects by the Wrap helpers and returned as Variants. Script indices start at 0 and the
// scene's collections at 1, so positions are shifted by one; the selection's lists are indexed
// from 0 directly. Members() ties the script names to these methods.
Variant Wrapped(const com::Ref<com::Object>& object) {
    return Variant(object);
}

Variant WrappedObject(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    return Wrapped(WrapObject(mesh));
}

// Position `Index` + 1 as a VARIANT sum gives it: 0.5 + 1 rounds to 2.
int32_t SummedPosition(const Variant& index) {
    // The addition comes before the rounding, which matters for fractions only; whole numbers give
    // the same position as converting first and adding afterwards.
    return com::RoundToLong(com::CDbl(index) + 1.0);
}

// The views' selection; 91 without an open scene.
const ZintraSG::ZGXSelection& Selection() {
    // Called for its error alone; the selection itself belongs to the host.
    OpenScene();
    return Host().ActiveSelection();
}

// A selection count: 0 (16 bits) without an active object or for another
// kind of selection, else the count (32 bits).
Variant SelectionCount(int32_t type, int32_t count) {
    OpenScene();
    if (!Host().ActiveMeshBuilder()) return Variant(int16_t(0));
    // With 12 faces selected, GetActiveFaceCount passes this test and returns 12, while
    // GetActiveEdgeCount stops here and returns the 16-bit 0.
    if (static_cast<int32_t>(Selection().SelectionType) != type) return Variant(int16_t(0));
    return Variant(count);
}

// Gives the active mesh only if its item type is 11, otherwise null. GetActiveObjectCount and
// GetActiveObject both rely on it, so they agree on whether there is an active object.
com::Ref<ZintraSG::ZintraObject2> PlainActiveObject(scene::clsSceneDataBase& scene) {
    auto mesh = Host().ActiveMeshBuilder();
    if (!mesh || scene::modMain::GetItemType(&scene, mesh) != 11) return nullptr;
    return mesh;
}

// An animation setting: 1 or more.
int32_t Setting(const Variant& value) {
    // The limit is tested after rounding: 0.6 becomes 1 and is accepted, 0.5 becomes 0 and raises.
    const int32_t n = com::CLng(value);
    if (n < 1) com::Raise(com::err::InvalidProcedureCall, kSceneClass);
    return n;
}

}  // namespace

Variant ZintraScene::GetRootGroup() {
    return Trap(kSceneClass, [&] { return Wrapped(WrapGroup(OpenScene().rmfScene())); });
}

Variant ZintraScene::GetGroupCount() {
    return Trap(kSceneClass, [&] { return Variant(OpenScene().colFrames().Count()); });
}

Variant ZintraScene::GetLightCount() {
    // Asks the host directly instead of going through OpenScene(), so without a scene the script
    // gets an Empty value rather than an error.
    auto* scene = Host().OpenScene();
    if (!scene) return {};
    return Variant(scene->colLights().Count());
}

Variant ZintraScene::GetLight(Variant& Index) {
    auto& lights = OpenScene().colLights();
    auto light = lights.Item(SummedPosition(Index));
    // The collection answers Nothing past its end.
    if (!light) com::Raise(com::err::SubscriptOutOfRange, lights.Source());
    return Wrapped(WrapLight(light->rmlLight));
}

Variant ZintraScene::GetGroup(Variant& Index) {
    return Trap(kSceneClass, [&] {
        // Converts first and adds afterwards, unlike SummedPosition: an Index of 0.5 becomes 0 and
        // gives position 1 here, but position 2 in GetObject and GetLight.
        const int32_t position = com::CLng(Index) + 1;
        return Wrapped(WrapGroup(OpenScene().colFrames().Item(position)->rmfFrame));
    });
}

Variant ZintraScene::CreateGroup() {
    return Trap(kSceneClass,
                [&] { return Wrapped(WrapGroup(Host().SceneGraph().CreateGroup(nullptr))); });
}

Variant ZintraScene::CreateObject() {
    return Trap(kSceneClass, [&] { return WrappedObject(Host().SceneGraph().CreateObject()); });
}

// Starts the new material from the material editor's settings, using the same setters that scripts
// call. Those take their arguments by reference, which is why each value goes through the named
// variable v.
Variant ZintraScene::CreateMaterial() {
    return Trap(kSceneClass, [&] {
        const MaterialEditorSettings editor = Host().MaterialEditor();
        auto material = com::New<ZintraMaterial>();
        // The editor holds these settings as text. CLng turns them into numbers, and a text that
        // is not a number raises, so that no half-filled material is returned.
        auto box = [](const std::string& text) { return Variant(com::CLng(Variant(text))); };
        Variant v = box(editor.ambient);
        material->SetAmbient(v);
        v = Variant(editor.bumpMap);
        material->SetBumpMapFileName(v);
        // Red is in the low byte, then green, then blue. For 4227327 (255 + 128 * 256 + 64 *
        // 65536) the parts are 255, 128 and 64, which become 1.0, about 0.502 and about 0.251.
        // Blue is not reduced modulo 256, so the parts stay within 0 to 1 only for values from 0
        // to 16777215.
        const int32_t c = editor.color;
        Variant red(double(c % 256) / 255), green(double((c / 256) % 256) / 255),
            blue(double(c / 65536) / 255);
        material->SetColor(red, green, blue);
        v = box(editor.diffuse);
        material->SetDiffuse(v);
        v = Variant(editor.overlay);
        material->SetSecondaryTextureFileName(v);
        v = box(editor.secondaryTranslucent);
        material->SetSecondaryTextureTranslucent(v);
        v = box(editor.specular);
        material->SetSpecular(v);
        v = Variant(editor.texture);
        material->SetTextureFileName(v);
        v = box(editor.translucent);
        material->SetTranslucent(v);
        v = Variant(editor.alphaMap);
        material->SetTranslucentMapFileName(v);
        material->SetInternalRaytraceAttributes(editor.raytraceAttributes);
        return Wrapped(material);
    });
}

Variant ZintraScene::GetActiveGroupCount() {
    return Trap(kSceneClass, [&] {
        // The result is unused; the call is there to raise when no scene is open, before the host
        // is asked.
        OpenScene();
        // At most one group is active, so the count is 0 or 1.
        return Variant(int16_t(Host().ActiveFrame() ? 1 : 0));
    });
}

// The index is ignored: any value gives the one active group. With none active the result is a
// null object, not an error, which matches a count of 0.
Variant ZintraScene::GetActiveGroup(Variant& /*Index*/) {
    return Trap(kSceneClass, [&] {
        OpenScene();
        auto frame = Host().ActiveFrame();
        if (!frame) return Variant(nullptr);
        return Wrapped(WrapGroup(frame));
    });
}

Variant ZintraScene::GetActiveObjectCount() {
    // An active mesh of another item type counts as 0, just as if nothing were active.
    return Trap(kSceneClass,
                [&] { return Variant(int16_t(PlainActiveObject(OpenScene()) ? 1 : 0)); });
}

Variant ZintraScene::GetActiveObject(Variant& /*Index*/) {
    return Trap(kSceneClass, [&] {
        auto mesh = PlainActiveObject(OpenScene());
        // As with groups, the absence of an active object is an answer and not an error.
        if (!mesh) return Variant(nullptr);
        return WrappedObject(mesh);
    });
}

Variant ZintraScene::GetActiveFaceCount() {
    return Trap(kSceneClass, [&] {
        const auto& s = Selection();
        // The count is read whatever the kind of selection; SelectionCount drops it when the
        // selection is not one of faces.
        return SelectionCount(ZintraSG::ZGXSelectFace, s.ActiveFacesCount);
    });
}

Variant ZintraScene::GetActiveEdgeCount() {
    return Trap(kSceneClass, [&] {
        const auto& s = Selection();
        return SelectionCount(ZintraSG::ZGXSelectEdge, s.ActiveEdgesCount);
    });
}

Variant ZintraScene::GetActivePointCount() {
    return Trap(kSceneClass, [&] {
        const auto& s = Selection();
        // Points are counted from the affected points. GetActivePoint reads the list that belongs
        // to this count, so indices from 0 to count - 1 fit both.
        return SelectionCount(ZintraSG::ZGXSelectPoint, s.AffectedPointsCount);
    });
}

namespace {

// Entry i of one of the selection's lists: 9 outside its count.
int32_t Listed(const std::vector<int32_t>& list, int32_t count, const Variant& index) {
    const int32_t i = com::CLng(index);
    // The limit is the selection's count, not the size of the vector: with a count of 3, index 3
    // raises even if the vector holds more entries.
    if (i < 0 || i >= count) RaiseIndex(kSceneClass);
    return Entry(list, i, kSceneClass);
}

}  // namespace

Variant ZintraScene::GetActiveFace(Variant& Index) {
    return Trap(kSceneClass, [&] {
        const auto& s = Selection();
        // Index is a place in the selection, and the entry found there is the mesh's face number.
        // With faces 4 and 9 selected, Index 1 gives face 9.
        const int32_t face = Listed(s.ActiveFaces, s.ActiveFacesCount, Index);
        auto mesh = Host().ActiveMeshBuilder();
        // The selection's lists do not prove that a mesh is active, so this is tested before the
        // pointer is dereferenced.
        if (!mesh) RaiseNotSet();
        return WrapFace(*mesh, face);
    });
}

void ZintraScene::GetActiveEdge(Variant& Index, Variant& FaceIndex, Variant& EdgeIndex) {
    Trap(kSceneClass, [&] {
        const auto& s = Selection();
        // The two lists run in parallel: the same position in both describes one edge. Both are
        // read before either output is written, so a bad index changes neither variable, and Index
        // may be the same variable as FaceIndex.
        const int32_t face = Listed(s.ActiveEdgesFaces, s.ActiveEdgesCount, Index);
        const int32_t edge = Listed(s.ActiveEdgesPoints, s.ActiveEdgesCount, Index);
        FaceIndex = face;
        EdgeIndex = edge;
    });
}

Variant ZintraScene::GetActivePoint(Variant& Index) {
    return Trap(kSceneClass, [&] {
        const auto& s = Selection();
        return Variant(Listed(s.AffectedPoints, s.AffectedPointsCount, Index));
    });
}

Variant ZintraScene::GetObjectCount() {
    return Trap(kSceneClass, [&] { return Variant(OpenScene().colMeshBuilders().Count()); });
}

Variant ZintraScene::GetObject(Variant& Index) {
    return Trap(kSceneClass, [&] {
        const int32_t position = SummedPosition(Index);
        return WrappedObject(OpenScene().colMeshBuilders().Item(position)->rmmbMeshBuilder);
    });
}

Variant ZintraScene::GetObjectAlternate(Variant& Index) {
    return Trap(kSceneClass, [&] {
        // Converting to text selects the lookup by key instead of by position: the number 7
        // becomes the key "7", not the eighth object.
        const std::string key = com::CStr(Index);
        return WrappedObject(OpenScene().colMeshBuilders().Item(key)->rmmbMeshBuilder);
    });
}

Variant ZintraScene::GetPointCount() {
    return Trap(kSceneClass, [&] { return Variant(ScenePointCount(OpenScene())); });
}

Variant ZintraScene::GetFaceCount() {
    return Trap(kSceneClass, [&] { return Variant(SceneFaceCount(OpenScene())); });
}

void ZintraScene::GetBoundingBox(Variant& MinX, Variant& MinY, Variant& MinZ, Variant& MaxX,
                                 Variant& MaxY, Variant& MaxZ) {
    Trap(kSceneClass, [&] {
        // The box is complete before the first output is assigned, so an error while measuring
        // leaves all six variables alone.
        const ZintraSG::ZGXBox box = SceneBox(OpenScene());
        MinX = box.Min.x;
        MinY = box.Min.Y;
        MinZ = box.Min.Z;
        MaxX = box.Max.x;
        MaxY = box.Max.Y;
        MaxZ = box.Max.Z;
    });
}

Variant ZintraScene::GetAnimationKeyFrameCount() {
    return Trap(kSceneClass, [&] { return Variant(Host().Animation().keyFrames); });
}

Variant ZintraScene::GetAnimationKeyFPS() {
    return Trap(kSceneClass, [&] { return Variant(Host().Animation().keysPerSecond); });
}

void ZintraScene::SetAnimationKeyFrameCount(Variant& AnimationKeyFrameCount) {
    Trap(kSceneClass, [&] {
        // Works on a copy of the current settings and applies them as a whole, so the keys per
        // second keep their value. Setting() raises before ApplyAnimation is reached, so a number
        // below 1 changes nothing.
        AnimationSettings settings = Host().Animation();
        settings.keyFrames = Setting(AnimationKeyFrameCount);
        Host().ApplyAnimation(settings);
    });
}

void ZintraScene::SetAnimationKeyFPS(Variant& AnimationKeyFPS) {
    Trap(kSceneClass, [&] {
        // The same read, change and apply sequence, this time keeping the number of key frames.
        AnimationSettings settings = Host().Animation();
        settings.keysPerSecond = Setting(AnimationKeyFPS);
        Host().ApplyAnimation(settings);
    });
}

// Declared noexcept, so an exception while the table is being built would end the program instead
// of reaching the script.
const com::MemberTable* ZintraScene::Members() const noexcept {
    using Self = ZintraScene;
    using Args = com::MemberTableOf<Self>::Args;
    // Built once, on the first call, and shared by all scenes; the lambdas receive the object as
    // an argument and capture nothing. The number after each name is the argument count and must
    // cover the highest a[n] its lambda reads. Arguments are passed on by reference, which lets
    // GetActiveEdge and GetBoundingBox fill the caller's variables. Entries stand in slot order,
    // so moving one changes its slot.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kSceneClass)
            .Method("GetRootGroup", 0, [](Self& s, Args&) { return s.GetRootGroup(); })
            .Method("GetGroupCount", 0, [](Self& s, Args&) { return s.GetGroupCount(); })
            .Method("GetLightCount", 0, [](Self& s, Args&) { return s.GetLightCount(); })
            .Method("GetLight", 1, [](Self& s, Args& a) { return s.GetLight(a[0]); })
            .Method("GetGroup", 1, [](Self& s, Args& a) { return s.GetGroup(a[0]); })
            .Method("CreateGroup", 0, [](Self& s, Args&) { return s.CreateGroup(); })
            .Method("CreateObject", 0, [](Self& s, Args&) { return s.CreateObject(); })
            .Method("CreateMaterial", 0, [](Self& s, Args&) { return s.CreateMaterial(); })
            .Method("GetActiveGroupCount", 0,
                    [](Self& s, Args&) { return s.GetActiveGroupCount(); })
            .Method("GetActiveGroup", 1, [](Self& s, Args& a) { return s.GetActiveGroup(a[0]); })
            .Method("GetActiveObjectCount", 0,
                    [](Self& s, Args&) { return s.GetActiveObjectCount(); })
            .Method("GetActiveObject", 1, [](Self& s, Args& a) { return s.GetActiveObject(a[0]); })
            .Method("GetActiveFaceCount", 0, [](Self& s, Args&) { return s.GetActiveFaceCount(); })
            .Method("GetActiveFace", 1, [](Self& s, Args& a) { return s.GetActiveFace(a[0]); })
            .Method("GetActiveEdgeCount", 0, [](Self& s, Args&) { return s.GetActiveEdgeCount(); })
            .Method("GetActiveEdge", 3, [](Self& s, Args& a) { s.GetActiveEdge(a[0], a[1], a[2]); })
            .Method("GetActivePointCount", 0,
                    [](Self& s, Args&) { return s.GetActivePointCount(); })
            .Method("GetActivePoint", 1, [](Self& s, Args& a) { return s.GetActivePoint(a[0]); })
            .Method("GetObjectCount", 0, [](Self& s, Args&) { return s.GetObjectCount(); })
            .Method("GetObject", 1, [](Self& s, Args& a) { return s.GetObject(a[0]); })
            .Method("GetObjectAlternate", 1,
                    [](Self& s, Args& a) { return s.GetObjectAlternate(a[0]); })
            .Method("GetPointCount", 0, [](Self& s, Args&) { return s.GetPointCount(); })
            .Method("GetFaceCount", 0, [](Self& s, Args&) { return s.GetFaceCount(); })
            .Method("GetBoundingBox", 6,
                    [](Self& s, Args& a) { s.GetBoundingBox(a[0], a[1], a[2], a[3], a[4], a[5]); })
            .Method("GetAnimationKeyFrameCount", 0,
                    [](Self& s, Args&) { return s.GetAnimationKeyFrameCount(); })
            .Method("SetAnimationKeyFrameCount", 1,
                    [](Self& s, Args& a) { s.SetAnimationKeyFrameCount(a[0]); })
            .Method("GetAnimationKeyFPS", 0, [](Self& s, Args&) { return s.GetAnimationKeyFPS(); })
            .Method("SetAnimationKeyFPS", 1, [](Self& s, Args& a) { s.SetAnimationKeyFPS(a[0]); });
    // The table is static, so the pointer stays valid after the call.
    return &table;
}

}  // namespace Zintra6
