/*
 * Makes the parts of a scene from the rm engine in use and returns each in its wrapper class.
 * Groups are also entered in a list kept per thread, which holds a reference to each, so a group
 * that nobody else uses lives on until a collection drops it. Collections run on request, or, when
 * enough time has passed, as a parentless group is made or a root object ends. Open
 * DeferredCollection scopes put them off until the last one on the thread closes. Vector and
 * quaternion helpers convert to the rm types and back.
 */
#include "ZintraSG/ZintraSceneGraph.h"

#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraAnimation.h"
#include "ZintraSG/ZintraGroup2.h"
#include "ZintraSG/ZintraLight2.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraTexture2.h"
#include "ZintraSG/ZintraViewport2.h"
#include "ZintraSG/ZintraWrap2.h"
#include "ZintraSG/modTexture.h"

#include <win/Clock.h>

namespace ZintraSG {

namespace {

// The frames of this thread and the time of the last collection. The list
// outlives every root object of the thread.
struct GroupState {
    // Each entry counts as one holder of its group, which the collection subtracts again. New
    // groups go to the end, so the order is that of creation.
    std::vector<com::Ref<ZintraGroup2>> allGroups;
    uint32_t lastCollectionTime = 0;
    // Set while a collection or the thread's clean-up runs, so that a root object ending in the
    // middle cannot start another walk over the list.
    bool collectingGarbage = false;
    int32_t deferred = 0;  // open DeferredCollection scopes
    // Remembers a request made while a scope was open; many requests lead to one collection.
    bool collectionAsked = false;

    ~GroupState() {
        // Groups that go now may end their root object, whose destructor
        // would otherwise start a collection on this very list.
        collectingGarbage = true;
        // The list is moved out first, so code that runs as the groups go finds it empty rather
        // than half destroyed. All groups are detached before the first is released.
        auto groups = std::move(allGroups);
        for (auto& g : groups) g->Detach();
        groups.clear();
    }
};

GroupState& State() {
    thread_local GroupState state;
    return state;
}

// The least number of win::TickCount ticks between collections that nobody asked for;
// CollectGarbage itself does not look at it.
constexpr uint32_t kCollectionInterval = 10000;

}  // namespace

ZintraSceneGraph::ZintraSceneGraph() : rm3_(com::New<rm::Engine>()) {
    State();  // the list of groups exists from the first root object on
}

// A root object that ends because a running collection releases its groups also comes through
// here; CollectGarbage then sees the flag and returns.
ZintraSceneGraph::~ZintraSceneGraph() {
    // A destructor cannot report; the next collection retries what failed.
    com::ResumeNext([&] { CollectGarbageIfDue(); });
}

// The creating methods ask for the engine on each call, so a switch affects what is made
// afterwards, while earlier parts stay with the engine that made them.
rm::Engine& ZintraSceneGraph::Engine() const {
    return useRM3_ ? *rm3_ : *rm2_;
}

// This is the live list, not a copy: creating a group or collecting may invalidate iterators and
// references into it.
const std::vector<com::Ref<ZintraGroup2>>& ZintraSceneGraph::AllGroups() {
    return State().allGroups;
}

uint32_t ZintraSceneGraph::LastCollectionTime() {
    return State().lastCollectionTime;
}

com::Ref<ZintraObject2> ZintraSceneGraph::CreateObject() {
    return Trap([&] {
        auto object = com::New<ZintraObject2>();
        object->SetStandardMeshBuilder(Engine().CreateMeshBuilder());
        object->SetRenderMeshBuilder(Engine().CreateMeshBuilder());
        object->SetVisualMeshBuilder(Engine().CreateMeshBuilder());
        object->SetSceneGraph(this);
        return object;
    });
}

com::Ref<ZintraGroup2> ZintraSceneGraph::CreateGroup(const com::Ref<ZintraGroup2>& ParentGroup) {
    return Trap([&] {
        // Checked before the new group exists, so this collection cannot meet it. Making a child
        // never starts a collection, so building a hierarchy below an existing parent is not
        // interrupted here.
        if (!ParentGroup) CollectGarbageIfDue();
        auto group = com::New<ZintraGroup2>();
        group->SetRMFrame(Engine().CreateFrame());
        if (ParentGroup) ParentGroup->AddChild(group);
        const rm::Frame* ref = ParentGroup ? ParentGroup->RMFrame().Get() : nullptr;
        // Placed after AddChild and relative to the parent, so a new child starts exactly on its
        // parent, facing along +Z with +Y up.
        group->RMFrame()->SetPosition(ref, 0, 0, 0);
        group->RMFrame()->SetOrientation(ref, {0, 0, 1}, {0, 1, 0});
        group->SetSceneGraph(this);
        // From here on the list is one holder. A childless group that has no other holder goes at
        // the next collection, so the caller must keep the returned reference or have the group
        // held elsewhere.
        State().allGroups.push_back(group);
        return group;
    });
}

com::Ref<ZintraMaterialTwo> ZintraSceneGraph::CreateMaterial(float Power) {
    return Trap([&] { return com::New<ZintraMaterialTwo>(Engine().CreateMaterial(Power)); });
}

com::Ref<ZintraShadow2> ZintraSceneGraph::CreateShadow(
    const com::Ref<ZintraObject2>& ShadowSourceObject,
    const com::Ref<ZintraLight2>& ShadowSourceLight, float PlaneX, float PlaneY, float PlaneZ,
    float PlaneNormalX, float PlaneNormalY, float PlaneNormalZ) {
    return Trap([&] {
        Require(ShadowSourceObject);
        Require(ShadowSourceLight);
        // Works on the mesh builder that is current for the object at the time of the call.
        auto shadow = Engine().CreateShadow(
            ShadowSourceObject->CurrentMeshBuilder().Get(), ShadowSourceLight->RMLight().Get(),
            {PlaneX, PlaneY, PlaneZ}, {PlaneNormalX, PlaneNormalY, PlaneNormalZ});
        shadow->SetOptions(1);
        return com::New<ZintraShadow2>(shadow);
    });
}

com::Ref<ZintraAnimation> ZintraSceneGraph::CreateAnimation() {
    return Trap([&] {
        return com::New<ZintraAnimation>(Engine().CreateAnimation(),
                                         com::Ref<ZintraSceneGraph>(this));
    });
}

com::Ref<ZintraLight2> ZintraSceneGraph::CreateLight(rm::LightType LightType, int32_t Color) {
    return Trap(
        [&] { return com::New<ZintraLight2>(Engine().CreateLight(LightType, rm::Color(Color))); });
}

com::Ref<ZintraWrap2> ZintraSceneGraph::CreateWrap(ZGXWrapType WrapType,
                                                   const com::Ref<ZintraGroup2>& Group, float OX,
                                                   float OY, float OZ, float DX, float DY, float DZ,
                                                   float UX, float UY, float UZ, float OU, float OV,
                                                   float SU, float SV) {
    return Trap([&] {
        // No group is a valid choice here and passes a null reference frame on, whereas
        // CreateViewport insists on its camera.
        rm::Frame* ref = Group ? Group->RMFrame().Get() : nullptr;
        return com::New<ZintraWrap2>(Engine().CreateWrap(
            rm::WrapType(WrapType), ref, {OX, OY, OZ}, {DX, DY, DZ}, {UX, UY, UZ}, OU, OV, SU, SV));
    });
}

com::Ref<ZintraLight2> ZintraSceneGraph::CreateLightRGB(rm::LightType LightType, float Red,
                                                        float Green, float Blue) {
    return Trap([&] {
        return com::New<ZintraLight2>(Engine().CreateLightRGB(LightType, Red, Green, Blue));
    });
}

com::Ref<ZintraTexture2> ZintraSceneGraph::CreateTextureFromSurface(const QImage& DDS) {
    return Trap([&] { return com::New<ZintraTexture2>(Engine().CreateTexture(DDS)); });
}

com::Ref<ZintraTexture2> ZintraSceneGraph::LoadTexture(const std::string& FileName) {
    return Trap([&] { return com::New<ZintraTexture2>(Engine().LoadTexture(FileName)); });
}

com::Ref<ZintraDevice2> ZintraSceneGraph::CreateDeviceFromClipper(
    const com::Ref<com::Object>& DDClipper, const com::Guid& GUID, int32_t width, int32_t height) {
    return Trap([&] {
        return com::New<ZintraDevice2>(
            GetRenderBackend()->CreateDeviceFromClipper(DDClipper, GUID, width, height));
    });
}

com::Ref<ZintraDevice2> ZintraSceneGraph::CreateDeviceFromSurface(
    const com::Guid& GUID, const com::Ref<com::Object>& DD, const com::Ref<com::Object>& DDSBack,
    int32_t Flags) {
    return Trap([&] {
        // Flags count only with the rm3_ engine; after SwitchToAlternateMode the backend gets 0
        // whatever the caller passed.
        return com::New<ZintraDevice2>(
            GetRenderBackend()->CreateDeviceFromSurface(GUID, DD, DDSBack, useRM3_ ? Flags : 0));
    });
}

com::Ref<ZintraViewport2> ZintraSceneGraph::CreateViewport(const com::Ref<ZintraDevice2>& Device,
                                                           const com::Ref<ZintraGroup2>& Camera,
                                                           int32_t xpos, int32_t ypost,
                                                           int32_t width, int32_t height) {
    return Trap([&] {
        Require(Device);
        Require(Camera);
        return com::New<ZintraViewport2>(GetRenderBackend()->CreateViewport(
            *Device->RMDevice(), Camera->RMFrame().Get(), xpos, ypost, width, height));
    });
}

void ZintraSceneGraph::AddSearchPath(const std::string& path) {
    Trap([&] { Engine().AddSearchPath(path); });
}

void ZintraSceneGraph::SwitchToAlternateMode() {
    Trap([&] {
        // The engine is made before the flag changes, so if making it fails the graph goes on with
        // rm3_. Calling this again replaces rm2_ with a new engine.
        rm2_ = com::New<rm::Engine>();
        useRM3_ = false;
    });
}

float ZintraSceneGraph::VectorModulus(const ZGXVector& Vector) {
    return Trap([&] { return rm::VectorModulus(ToRM(Vector)); });
}

void ZintraSceneGraph::VectorRotate(ZGXVector& Result, const ZGXVector& Vector,
                                    const ZGXVector& Axis, float Theta) {
    Trap([&] { Result = FromRM(rm::VectorRotate(ToRM(Vector), ToRM(Axis), Theta)); });
}

void ZintraSceneGraph::VectorScale(ZGXVector& Result, const ZGXVector& Vector, float Factor) {
    Trap([&] { Result = FromRM(rm::VectorScale(ToRM(Vector), Factor)); });
}

void ZintraSceneGraph::VectorNormalize(ZGXVector& Vector) {
    Trap([&] { Vector = FromRM(rm::VectorNormalize(ToRM(Vector))); });
}

float ZintraSceneGraph::VectorDotProduct(const ZGXVector& Vector1, const ZGXVector& Vector2) {
    return Trap([&] { return rm::VectorDotProduct(ToRM(Vector1), ToRM(Vector2)); });
}

void ZintraSceneGraph::VectorCrossProduct(ZGXVector& Destination, const ZGXVector& Vector1,
                                          const ZGXVector& Vector2) {
    // The product is complete before it is stored, so Destination may be one of the two inputs.
    Trap([&] { Destination = FromRM(rm::VectorCrossProduct(ToRM(Vector1), ToRM(Vector2))); });
}

void ZintraSceneGraph::QuaternionFromRotation(rm::Quaternion& Quaternion, const ZGXVector& Vector,
                                              float Theta) {
    Trap([&] { Quaternion = rm::QuaternionFromRotation(ToRM(Vector), Theta); });
}

void ZintraSceneGraph::QuaternionMultiply(rm::Quaternion& QuaternionResult,
                                          const rm::Quaternion& Quaternion1,
                                          const rm::Quaternion& Quaternion2) {
    Trap([&] { QuaternionResult = rm::QuaternionMultiply(Quaternion1, Quaternion2); });
}

com::Ref<ZintraTexture2> ZintraSceneGraph::CreateTexture(
    const std::string& Texture, const std::string& TextureOverlay, float TextureOverlayDensity,
    const std::string& TextureBumpMap, const std::string& TextureAlpha, int32_t& TextureWidth,
    int32_t& TextureHeight, const std::string& SearchPath) {
    return modTexture::CreateCompositeTexture(*this, SearchPath, Texture, TextureOverlay,
                                              TextureOverlayDensity, TextureBumpMap, TextureAlpha,
                                              TextureWidth, TextureHeight);
}

com::Ref<rm::Texture> ZintraSceneGraph::GetTexture(modTextureUtil::TextureLoader* g_d3dx,
                                                   const com::Ref<com::Object>& dev,
                                                   const std::string& TextureID) {
    return Trap([&] { return modTextureUtil::GetTexture(g_d3dx, dev, TextureID); });
}

// Walks the list once to find the groups to drop, then closes the gaps, and only then releases
// them. Nothing is collected while a scope is open or another collection is running on this
// thread.
void ZintraSceneGraph::CollectGarbage() {
    Trap([&] {
        GroupState& s = State();
        if (s.deferred > 0) {
            s.collectionAsked = true;
            return;
        }
        if (s.collectingGarbage) return;
        s.collectingGarbage = true;
        // Clears the flag on every way out, exceptions included; otherwise one failure would stop
        // all later collections on the thread.
        struct Clear {
            GroupState& s;
            ~Clear() { s.collectingGarbage = false; }
        } clear{s};

        std::vector<size_t> garbage;
        for (size_t i = 0; i < s.allGroups.size(); ++i) {
            ZintraGroup2* g = s.allGroups[i].Get();
            // Holders beyond the list itself; the walk takes no reference.
            int64_t others = int64_t(g->RefCount()) - 1;
            int32_t children = g->ChildCount();
            // A group is garbage when its holders beyond the list are exactly as many as its
            // children. With 3 children, a reference count of 4 leaves 3 others and the group
            // goes; a count of 5 means someone else holds it and it stays. A childless group goes
            // at a count of 1.
            if (others != children) continue;
            // Detached during the walk, not after it, so the counts read for later entries already
            // show the effect.
            if (children > 0) g->Detach();
            garbage.push_back(i);
        }
        // Dropped groups may end root objects, whose destructors must find
        // the collection still running; so they go before the flag clears.
        // One pass keeps the others in order, however many go.
        std::vector<com::Ref<ZintraGroup2>> dropped;
        // Room is reserved up front so that the loop below need not allocate: a failure there
        // would leave the list with emptied entries.
        dropped.reserve(garbage.size());
        size_t kept = 0, next = 0;
        // The indexes in garbage ascend, so one cursor is enough. With 5 groups and garbage 1 and
        // 3, entries 0, 2 and 4 end up at 0, 1 and 2, and the list shrinks to 3.
        for (size_t i = 0; i < s.allGroups.size(); ++i) {
            if (next < garbage.size() && garbage[next] == i) {
                dropped.push_back(std::move(s.allGroups[i]));
                ++next;
            } else {
                // Entries before the first gap are already in place, and the test avoids moving
                // one onto itself.
                if (kept != i) s.allGroups[kept] = std::move(s.allGroups[i]);
                ++kept;
            }
        }
        // Cuts off the emptied tail before any group is released, so destructors that run below
        // find a list of whole entries.
        s.allGroups.resize(kept);
        // Released latest first, as the groups were made.
        while (!dropped.empty()) dropped.pop_back();
        s.lastCollectionTime = win::TickCount();
    });
}

ZintraSceneGraph::DeferredCollection::DeferredCollection(ZintraSceneGraph& graph) : graph_(&graph) {
    // The count belongs to the thread, not to the graph, so scopes nest even across several root
    // objects.
    ++State().deferred;
}

ZintraSceneGraph::DeferredCollection::~DeferredCollection() {
    GroupState& s = State();
    // Only the scope that brings the count to 0 goes on, and only if a collection was asked for
    // meanwhile. The count is already 0 by then, so CollectGarbage does not put it off again.
    if (--s.deferred > 0 || !s.collectionAsked) return;
    s.collectionAsked = false;
    // A destructor cannot report; the next collection retries what failed.
    com::ResumeNext([&] { graph_->CollectGarbage(); });
}

void ZintraSceneGraph::CollectGarbageIfDue() {
    GroupState& s = State();
    // The unsigned difference stays right when the tick count wraps: from 4294967000 to 10000 it
    // is 10296, so a collection is due.
    if (uint32_t(win::TickCount() - s.lastCollectionTime) < kCollectionInterval) return;
    CollectGarbage();
    // Also set when CollectGarbage returned early, so a postponed or nested call does not make
    // every following check try again.
    s.lastCollectionTime = win::TickCount();
}

}  // namespace ZintraSG
