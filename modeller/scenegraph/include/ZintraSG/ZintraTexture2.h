// A texture for faces and mesh builders. Its name lives in the engine's
// texture; the file name only in this wrapper.
#pragma once

#include <com/Ref.h>
#include <rm/Texture.h>

#include <string>

namespace ZintraSG {

class ZintraTexture2 : public com::Object {
public:
    explicit ZintraTexture2(com::Ref<rm::Texture> texture) : texture_(std::move(texture)) {}

    int32_t GetAppData();
    void SetAppData(int32_t Data);
    void GenerateMIPMap(int32_t Flags);
    void SetName(const std::string& Name);
    // Names of 255 characters or more read back empty.
    void GetName(std::string& Name);
    void SetFileName(const std::string& FileName) { fileName_ = FileName; }
    void GetFileName(std::string& FileName) { FileName = fileName_; }

    const com::Ref<rm::Texture>& RMTexture() const { return texture_; }

private:
    rm::Texture& T();
    com::Ref<rm::Texture> texture_;
    std::string fileName_;
};

}  // namespace ZintraSG
