// The root object: the one class that clients create. It owns the engine
// root, makes every other scene object and reclaims frames that only
// reference cycles keep alive.
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/SGRenderBridge.h>
#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/modTextureUtil.h>

#include <com/Guid.h>
#include <com/Ref.h>
#include <rm/Engine.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace ZintraSG {

class ZintraSceneGraph : public com::Object {
public:
    ZintraSceneGraph();
    ~ZintraSceneGraph() override;

    com::Ref<ZintraObject2> CreateObject();
    // A new frame, the last child of ParentGroup when one is given. A root
    // frame (no parent) runs the collection when it is due.
    com::Ref<ZintraGroup2> CreateGroup(const com::Ref<ZintraGroup2>& ParentGroup);
    com::Ref<ZintraMaterialTwo> CreateMaterial(float Power);
    com::Ref<ZintraShadow2> CreateShadow(const com::Ref<ZintraObject2>& ShadowSourceObject,
                                         const com::Ref<ZintraLight2>& ShadowSourceLight,
                                         float PlaneX, float PlaneY, float PlaneZ,
                                         float PlaneNormalX, float PlaneNormalY,
                                         float PlaneNormalZ);
    com::Ref<ZintraAnimation> CreateAnimation();
    com::Ref<ZintraLight2> CreateLight(rm::LightType LightType, int32_t Color);
    // Group Nothing places the wrap in world coordinates.
    com::Ref<ZintraWrap2> CreateWrap(ZGXWrapType WrapType, const com::Ref<ZintraGroup2>& Group,
                                     float OX, float OY, float OZ, float DX, float DY, float DZ,
                                     float UX, float UY, float UZ, float OU, float OV, float SU,
                                     float SV);
    com::Ref<ZintraLight2> CreateLightRGB(rm::LightType LightType, float Red, float Green,
                                          float Blue);
    // A surface is an image in memory.
    com::Ref<ZintraTexture2> CreateTextureFromSurface(const QImage& DDS);
    com::Ref<ZintraTexture2> LoadTexture(const std::string& FileName);
    com::Ref<ZintraDevice2> CreateDeviceFromClipper(const com::Ref<com::Object>& DDClipper,
                                                    const com::Guid& GUID, int32_t width,
                                                    int32_t height);
    // After SwitchToAlternateMode the flags are dropped, as the older
    // interface takes none.
    com::Ref<ZintraDevice2> CreateDeviceFromSurface(const com::Guid& GUID,
                                                    const com::Ref<com::Object>& DD,
                                                    const com::Ref<com::Object>& DDSBack,
                                                    int32_t Flags);
    com::Ref<ZintraViewport2> CreateViewport(const com::Ref<ZintraDevice2>& Device,
                                             const com::Ref<ZintraGroup2>& Camera, int32_t xpos,
                                             int32_t ypost, int32_t width, int32_t height);
    void AddSearchPath(const std::string& path);
    void SwitchToAlternateMode();

    // Vector and quaternion helpers; results may alias arguments.
    float VectorModulus(const ZGXVector& Vector);
    void VectorRotate(ZGXVector& Result, const ZGXVector& Vector, const ZGXVector& Axis,
                      float Theta);
    void VectorScale(ZGXVector& Result, const ZGXVector& Vector, float Factor);
    void VectorNormalize(ZGXVector& Vector);
    float VectorDotProduct(const ZGXVector& Vector1, const ZGXVector& Vector2);
    void VectorCrossProduct(ZGXVector& Destination, const ZGXVector& Vector1,
                            const ZGXVector& Vector2);
    void QuaternionFromRotation(rm::Quaternion& Quaternion, const ZGXVector& Vector, float Theta);
    void QuaternionMultiply(rm::Quaternion& QuaternionResult, const rm::Quaternion& Quaternion1,
                            const rm::Quaternion& Quaternion2);

    // A texture composed from up to four image files looked for along
    // SearchPath (";"-separated folders); Nothing when none loads.
    // TextureWidth and TextureHeight receive the texture picture's size when
    // it loads. Errors leave with the source "modTexture".
    com::Ref<ZintraTexture2> CreateTexture(const std::string& Texture,
                                           const std::string& TextureOverlay,
                                           float TextureOverlayDensity,
                                           const std::string& TextureBumpMap,
                                           const std::string& TextureAlpha, int32_t& TextureWidth,
                                           int32_t& TextureHeight, const std::string& SearchPath);
    // The cached texture for TextureID on dev, loaded by g_d3dx (the plain
    // image loader when null) the first time; Nothing for an empty
    // identifier or a file that does not load.
    com::Ref<rm::Texture> GetTexture(modTextureUtil::TextureLoader* g_d3dx,
                                     const com::Ref<com::Object>& dev,
                                     const std::string& TextureID);

    // Detaches and drops the frames that only their own children hold.
    void CollectGarbage();
    // While one is alive, CollectGarbage only notes that it was asked and the
    // last scope to close runs it once: a bulk import that adds thousands of
    // groups walks the list once instead of once per group.
    class DeferredCollection {
    public:
        explicit DeferredCollection(ZintraSceneGraph& graph);
        ~DeferredCollection();
        DeferredCollection(const DeferredCollection&) = delete;
        DeferredCollection& operator=(const DeferredCollection&) = delete;

    private:
        ZintraSceneGraph* graph_;  // outlives the scope
    };

    // ---- library-internal ----
    // The engine root the factory members use.
    rm::Engine& Engine() const;
    bool UseRM3() const { return useRM3_; }
    // Every frame of this thread made by CreateGroup, in creation order.
    static const std::vector<com::Ref<ZintraGroup2>>& AllGroups();
    static uint32_t LastCollectionTime();

private:
    void CollectGarbageIfDue();

    com::Ref<rm::Engine> rm3_;
    com::Ref<rm::Engine> rm2_;
    bool useRM3_ = true;
};

}  // namespace ZintraSG
