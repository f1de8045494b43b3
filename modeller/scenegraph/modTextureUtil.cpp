#include "ZintraSG/modTextureUtil.h"

#include <com/Error.h>

#include <vector>

namespace ZintraSG::modTextureUtil {

namespace {

struct Entry {
    com::Ref<com::Object> device;  // held, so that its address is never reused for another
    std::string id;
    com::Ref<rm::Texture> texture;
};

thread_local std::vector<Entry> tCache;

}  // namespace

com::Ref<rm::Texture> FindTexture(const com::Object* device, const std::string& id) {
    for (const auto& e : tCache)
        if (e.device.Get() == device && e.id == id) return e.texture;
    return com::Nothing;
}

void AddTexture(const com::Ref<rm::Texture>& texture, const com::Ref<com::Object>& device,
                const std::string& id) {
    tCache.push_back({device, id, texture});
}

com::Ref<rm::Texture> GetTexture(TextureLoader* loader, const com::Ref<com::Object>& device,
                                 const std::string& id) {
    if (id.empty()) return com::Nothing;
    if (auto found = FindTexture(device.Get(), id)) return found;
    com::Ref<rm::Texture> made;
    auto failed = com::ResumeNext([&] {
        made = loader ? loader->CreateTextureFromFile(device.Get(), id) : rm::Texture::Load(id, {});
    });
    if (failed || !made) return com::Nothing;
    AddTexture(made, device, id);
    return made;
}

size_t CacheCount() {
    return tCache.size();
}

}  // namespace ZintraSG::modTextureUtil
