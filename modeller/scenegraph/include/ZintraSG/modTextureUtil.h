// The per-thread cache of textures for the vertex-buffer renderer, keyed by
// device and texture identifier (the identifier is the file name).
#pragma once

#include <com/Ref.h>
#include <rm/Texture.h>

#include <string>

namespace ZintraSG::modTextureUtil {

// Makes a device's texture from an image file; raises when it cannot.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    virtual com::Ref<rm::Texture> CreateTextureFromFile(com::Object* device,
                                                        const std::string& fileName) = 0;
};

// The cached texture for (device, id), or one made by loader (the plain
// image loader when null) and cached. Nothing for an empty identifier and
// for a file that fails to load, which is not cached: a later call tries the
// file again.
com::Ref<rm::Texture> GetTexture(TextureLoader* loader, const com::Ref<com::Object>& device,
                                 const std::string& id);
// Exact, case-sensitive identifier match on the same device.
com::Ref<rm::Texture> FindTexture(const com::Object* device, const std::string& id);
void AddTexture(const com::Ref<rm::Texture>& texture, const com::Ref<com::Object>& device,
                const std::string& id);

// Entries of this thread's cache.
size_t CacheCount();

}  // namespace ZintraSG::modTextureUtil
