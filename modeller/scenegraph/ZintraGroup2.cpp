/*
 * Wraps an engine frame as a group in a tree, with its own lists of child groups and objects
 * beside what the frame holds. Changes to children and objects must reach both the list and the
 * frame, while transforms, fog, lights and shadows live in the frame alone. Parents and children
 * hold counted references to one another, so a tree does not free itself when its last outside
 * user goes; Detach breaks those links. After Detach the lists are gone, and methods that need
 * them raise an error.
 */
#include "ZintraSG/ZintraGroup2.h"

#include "ZintraSG/ResultArrays.h"
#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraLight2.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/ZintraWrap2.h"

#include <algorithm>

namespace ZintraSG {

namespace {

// Lets a caller leave out the relative group: a null group becomes a null frame pointer, which
// goes to the engine as it is. Methods that cannot do without a group call Require instead.
const rm::Frame* FrameOf(const com::Ref<ZintraGroup2>& group) {
    return group ? group->RMFrame().Get() : nullptr;
}

// Compares by identity and removes one entry at most: taking A from A, B, A leaves B, A. The
// result tells the caller whether the item was listed at all.
template <class T>
bool EraseFirst(std::vector<com::Ref<T>>& list, const T* item) {
    auto it = std::find_if(list.begin(), list.end(),
                           [item](const com::Ref<T>& e) { return e.Get() == item; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// The lists sit behind shared pointers because GetChildren and GetObjects pass the list itself to
// the array they return, without copying its entries here.
ZintraGroup2::ZintraGroup2()
    : children_(std::make_shared<GroupList>()), objects_(std::make_shared<ObjectList>()) {}

// The order is deliberate in effect: objects and children are let go while this group's frame and
// scene graph are still held, and the scene graph goes last.
ZintraGroup2::~ZintraGroup2() {
    objects_.reset();
    children_.reset();
    parent_ = com::Nothing;
    frame_ = com::Nothing;
    sceneGraph_ = com::Nothing;
}

rm::Frame& ZintraGroup2::F() const {
    return Deref(frame_);
}

void ZintraGroup2::SetSceneGraph(const com::Ref<ZintraSceneGraph>& sceneGraph) {
    sceneGraph_ = sceneGraph;
}

// ---- scene settings ----

void ZintraGroup2::SetZBufferMode(rm::ZBufferMode ZBufferMode) {
    Trap([&] { F().SetZBufferMode(ZBufferMode); });
}

void ZintraGroup2::SetSceneFogMode(rm::FogMode SceneFogMode) {
    Trap([&] { F().SetSceneFogMode(SceneFogMode); });
}

void ZintraGroup2::SetSceneFogColor(int32_t SceneFogColor) {
    Trap([&] { F().SetSceneFogColor(rm::Color(SceneFogColor)); });
}

void ZintraGroup2::SetSceneFogParams(float FogStart, float FogEnd, float FogDensity) {
    Trap([&] { F().SetSceneFogParams(FogStart, FogEnd, FogDensity); });
}

void ZintraGroup2::SetSceneFogEnable(int32_t SceneFogEnable) {
    Trap([&] { F().SetSceneFogEnable(SceneFogEnable != 0); });
}

int32_t ZintraGroup2::GetSceneFogEnable() {
    return Trap([&] { return F().GetSceneFogEnable() ? int32_t(1) : int32_t(0); });
}

void ZintraGroup2::SetSceneBackgroundRGB(float Red, float Green, float Blue) {
    Trap([&] { F().SetSceneBackgroundRGB(Red, Green, Blue); });
}

// ---- transforms ----

void ZintraGroup2::SetQuaternion(const com::Ref<ZintraGroup2>& RelativeGroup,
                                 const rm::Quaternion& Q) {
    Trap([&] { F().SetQuaternion(FrameOf(RelativeGroup), Q); });
}

void ZintraGroup2::SetPosition(const com::Ref<ZintraGroup2>& RelativeGroup, float x, float Y,
                               float Z) {
    Trap([&] { F().SetPosition(FrameOf(RelativeGroup), x, Y, Z); });
}

void ZintraGroup2::GetPosition(const com::Ref<ZintraGroup2>& RelativeGroup, ZGXVector& Position) {
    Trap([&] { Position = FromRM(F().GetPosition(FrameOf(RelativeGroup))); });
}

void ZintraGroup2::GetTransform(const com::Ref<ZintraGroup2>& RelativeGroup,
                                std::span<float> Matrix) {
    Trap([&] {
        // Checked before the first write, so a matrix that is too small is left as it was.
        if (Matrix.size() < 16) RaiseBadIndex("The matrix has room for fewer than 16 values.");
        rm::Matrix4 m = F().GetTransform(FrameOf(RelativeGroup));
        // Values are laid out row by row: row 3, column 1 lands at 3 * 4 + 1 = 13. Anything past
        // the sixteenth value is left alone.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) Matrix[size_t(r * 4 + c)] = m.m[r][c];
    });
}

void ZintraGroup2::GetRotation(const com::Ref<ZintraGroup2>& RelativeGroup, ZGXVector& Axis,
                               float& Theta) {
    Trap([&] {
        rm::Vector axis;
        F().GetRotation(FrameOf(RelativeGroup), axis, Theta);
        Axis = FromRM(axis);
    });
}

void ZintraGroup2::Transform(ZGXVector& d, const ZGXVector& s) {
    Trap([&] { d = FromRM(F().Transform(ToRM(s))); });
}

void ZintraGroup2::InverseTransform(ZGXVector& d, const ZGXVector& s) {
    Trap([&] { d = FromRM(F().InverseTransform(ToRM(s))); });
}

namespace {
// Straight from source into destination, or in place when they are one list
// (a press moves a million points at a time): no copies between.
void TransformMany(int32_t count, std::vector<ZGXVector>& destination,
                   const std::vector<ZGXVector>& source, const rm::Matrix4& m) {
    const size_t n = size_t(count);
    // The lists are compared by address. With one list for both, the clear below would destroy the
    // source before it was read, so each point is overwritten in place instead.
    if (&destination == &source) {
        // CheckCount has made sure that n is no more than the size, so this can only shorten the
        // list: with 5 points and a count of 3, the last two are dropped, just as a separate
        // destination would end up with 3.
        destination.resize(n);
        for (ZGXVector& v : destination) v = FromRM(rm::TransformPoint(ToRM(v), m));
        return;
    }
    destination.clear();
    destination.reserve(n);
    for (size_t i = 0; i < n; ++i)
        destination.push_back(FromRM(rm::TransformPoint(ToRM(source[i]), m)));
}

// Must run before TransformMany, which reads source[i] without a check of its own. Testing for
// less than 1 first also keeps a negative count from being cast to a huge size.
void CheckCount(int32_t count, const std::vector<ZGXVector>& source) {
    if (count < 1 || size_t(count) > source.size())
        RaiseBadIndex("NumVectors must lie between 1 and the number of source vectors.");
}
}  // namespace

// The matrix is fetched once for the whole batch, before TransformMany touches the destination, so
// a bad count or a failed fetch leaves the destination unchanged. Source and destination may be
// the same list.
void ZintraGroup2::TransformVectors(const com::Ref<ZintraGroup2>& RelativeGroup, int32_t NumVectors,
                                    std::vector<ZGXVector>& DestinationVectors,
                                    const std::vector<ZGXVector>& SourceVectors) {
    Trap([&] {
        CheckCount(NumVectors, SourceVectors);
        TransformMany(NumVectors, DestinationVectors, SourceVectors,
                      F().GetTransform(FrameOf(RelativeGroup)));
    });
}

void ZintraGroup2::InverseTransformVectors(const com::Ref<ZintraGroup2>& RelativeGroup,
                                           int32_t NumVectors,
                                           std::vector<ZGXVector>& DestinationVectors,
                                           const std::vector<ZGXVector>& SourceVectors) {
    Trap([&] {
        CheckCount(NumVectors, SourceVectors);
        TransformMany(NumVectors, DestinationVectors, SourceVectors,
                      rm::MatrixInverse(F().GetTransform(FrameOf(RelativeGroup))));
    });
}

void ZintraGroup2::SetOrientation(const com::Ref<ZintraGroup2>& RelativeGroup, float DirX,
                                  float DirY, float DirZ, float UpX, float UpY, float UpZ) {
    Trap([&] { F().SetOrientation(FrameOf(RelativeGroup), {DirX, DirY, DirZ}, {UpX, UpY, UpZ}); });
}

void ZintraGroup2::GetOrientation(const com::Ref<ZintraGroup2>& RelativeGroup, ZGXVector& Dir,
                                  ZGXVector& Up) {
    Trap([&] {
        rm::Vector dir, up;
        F().GetOrientation(FrameOf(RelativeGroup), dir, up);
        Dir = FromRM(dir);
        Up = FromRM(up);
    });
}

void ZintraGroup2::SetRotation(const com::Ref<ZintraGroup2>& RelativeGroup, float x, float Y,
                               float Z, float Theta) {
    Trap([&] { F().SetRotation(FrameOf(RelativeGroup), {x, Y, Z}, Theta); });
}

void ZintraGroup2::Move(float Delta) {
    Trap([&] { F().Move(Delta); });
}

void ZintraGroup2::LookAt(const com::Ref<ZintraGroup2>& Group,
                          const com::Ref<ZintraGroup2>& RelativeGroup,
                          rm::LookAtConstraint Constraint) {
    Trap([&] {
        // The target is required, but the relative group may still be null.
        Require(Group);
        F().LookAt(Group->RMFrame().Get(), FrameOf(RelativeGroup), Constraint);
    });
}

void ZintraGroup2::AddRotation(ZGXCombineType Combine, float x, float Y, float Z, float Theta) {
    // The cast keeps the number, so both enums must number their choices alike; the same holds for
    // AddTranslation.
    Trap([&] { F().AddRotation(rm::CombineType(Combine), x, Y, Z, Theta); });
}

void ZintraGroup2::AddTranslation(ZGXCombineType Combine, float x, float Y, float Z) {
    Trap([&] { F().AddTranslation(rm::CombineType(Combine), x, Y, Z); });
}

// ---- hierarchy ----

com::Ref<ZintraGroup2> ZintraGroup2::GetParent() {
    return parent_;
}

// Climbs from parent to parent until a group has none, so a group without a parent is its own
// scene. The climb ends only because the parent links form no loop, which AddChild guards.
com::Ref<ZintraGroup2> ZintraGroup2::GetScene() {
    return Trap([&] {
        com::Ref<ZintraGroup2> current(this);
        while (auto parent = current->GetParent()) current = parent;
        return current;
    });
}

com::Ref<ZintraGroupArray> ZintraGroup2::GetChildren() {
    return Trap([&] {
        if (!children_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        return com::New<ZintraGroupArray>(children_);
    });
}

// Moves the group here from wherever it was. Checks come first, so a refused call changes nothing;
// then the old parent lets go, and only after that do the list, the frame and the parent link take
// the group on. Adding a group that is already a child moves it to the end: A, B, C with A added
// again becomes B, C, A.
void ZintraGroup2::AddChild(const com::Ref<ZintraGroup2>& Group) {
    Trap([&] {
        Require(Group);
        // Adding this group or one of its ancestors would close a loop that
        // every walk of the hierarchy would follow forever.
        for (const ZintraGroup2* g = this; g; g = g->parent_.Get())
            if (g == Group.Get())
                com::Raise(com::err::InvalidProcedureCall, kSource,
                           "A group cannot become a child of itself or of its own descendant.");
        if (!children_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        com::Ref<ZintraGroup2> keep = Group;
        // Taking the group out first keeps it listed under one parent at a time. The old parent's
        // DeleteChild also clears the parent link, which is why SetParent comes last.
        if (auto oldParent = Group->GetParent()) oldParent->DeleteChild(Group);
        children_->push_back(Group);
        F().AddChild(Group->RMFrame().Get());
        Group->SetParent(this);
    });
}

// Accepts a group that is not in this list: the erase then finds nothing, and a link to another
// parent is kept. The frame is still asked to drop the child in that case.
void ZintraGroup2::DeleteChild(const com::Ref<ZintraGroup2>& Group) {
    Trap([&] {
        Require(Group);
        com::Ref<ZintraGroup2> keep = Group;
        if (children_) EraseFirst(*children_, Group.Get());
        // A group that another group holds keeps its parent: clearing the
        // link would leave it listed there with no way back, and neither
        // would ever be collected.
        if (!Group->Parent() || Group->Parent().Get() == this) Group->SetParent(com::Nothing);
        F().DeleteChild(Group->RMFrame().Get());
    });
}

void ZintraGroup2::SetAppData(int32_t Data) {
    Trap([&] { F().SetAppData(Data); });
}

int32_t ZintraGroup2::GetAppData() {
    return Trap([&] { return F().GetAppData(); });
}

// ---- contents ----

com::Ref<ZintraLightArray> ZintraGroup2::GetLights() {
    // Lights are read from the frame on each call, since this class keeps no list of them.
    return Trap([&] { return com::New<ZintraLightArray>(F().GetLights()); });
}

com::Ref<ZintraObjectArray> ZintraGroup2::GetObjects() {
    return Trap([&] {
        if (!objects_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        return com::New<ZintraObjectArray>(objects_);
    });
}

// One object puts three mesh builders into the frame as visuals, and DeleteObject has to take out
// the same three. The object itself is listed once in objects_, which is what GetObjects shows.
void ZintraGroup2::AddObject(const com::Ref<ZintraObject2>& Object) {
    Trap([&] {
        Require(Object);
        if (!objects_) com::Raise(com::err::ObjectVariableNotSet, kSource);
        objects_->push_back(Object);
        F().AddVisual(Object->CurrentMeshBuilder().Get());
        F().AddVisual(Object->RenderMeshBuilder().Get());
        F().AddVisual(Object->VisualMeshBuilder().Get());
    });
}

void ZintraGroup2::AddShadow(const com::Ref<ZintraShadow2>& Shadow) {
    Trap([&] {
        Require(Shadow);
        // A shadow goes to the frame only, so GetObjects does not list it.
        F().AddVisual(Shadow->RMShadow().Get());
    });
}

void ZintraGroup2::DeleteObject(const com::Ref<ZintraObject2>& Object) {
    Trap([&] {
        Require(Object);
        com::Ref<ZintraObject2> keep = Object;
        // Stops before the frame is touched if the object is not listed here. After Detach this is
        // a quiet no-op, whereas AddObject raises an error.
        if (!objects_ || !EraseFirst(*objects_, Object.Get())) return;
        F().DeleteVisual(Object->CurrentMeshBuilder().Get());
        F().DeleteVisual(Object->RenderMeshBuilder().Get());
        F().DeleteVisual(Object->VisualMeshBuilder().Get());
    });
}

void ZintraGroup2::DeleteLight(const com::Ref<ZintraLight2>& Light) {
    Trap([&] {
        Require(Light);
        F().DeleteLight(Light->RMLight().Get());
    });
}

void ZintraGroup2::AddLight(const com::Ref<ZintraLight2>& Light) {
    Trap([&] {
        Require(Light);
        F().AddLight(Light->RMLight().Get());
    });
}

// Picks in this group's frame but takes the scene for the results from RelativeGroup, by climbing
// to its topmost parent. That is why RelativeGroup is required here, while the transform methods
// accept null.
com::Ref<ZintraPick2Array> ZintraGroup2::RayPick(const com::Ref<ZintraGroup2>& RelativeGroup,
                                                 const ZGXRay& Ray, int32_t Flags) {
    return Trap([&] {
        Require(RelativeGroup);
        // GetRenderBackend raises an error if no renderer is installed, so the pointer can be used
        // without a test.
        auto hits = GetRenderBackend()->RayPick(F(), RelativeGroup->RMFrame().Get(),
                                                ToRM(Ray.Direction), ToRM(Ray.Position), Flags);
        return com::New<ZintraPick2Array>(hits, RelativeGroup->GetScene());
    });
}

// Takes the whole subtree apart, children before their parent, because the child list is needed to
// reach them and is dropped below. Each object loses its link to the scene graph, and each group
// loses its lists, its parent and its scene graph. The frame is kept, so calls that need only the
// frame still have it. The null tests let a second call pass without effect.
void ZintraGroup2::Detach() {
    if (children_)
        for (const auto& child : *children_) child->Detach();
    if (objects_)
        for (const auto& object : *objects_) object->SetSceneGraph(com::Nothing);
    objects_.reset();
    children_.reset();
    parent_ = com::Nothing;
    sceneGraph_ = com::Nothing;
}

}  // namespace ZintraSG
