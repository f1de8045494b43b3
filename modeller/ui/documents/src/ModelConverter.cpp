// The converter on the model library: the OBJ file is read into a library
// scene, triangulated (a 3D Studio mesh holds triangles only), and exported.
#include "documents/ModelConverter.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <map>

namespace documents {

namespace {

// Output codes the library writes, with its format ids.
const std::map<int32_t, const char*>& Writers() {
    static const std::map<int32_t, const char*> writers = {{kConverter3ds, "3ds"},
                                                           {kConverterWriteObj, "obj"}};
    return writers;
}

// Input codes the library reads (it tells the formats apart by their
// content and extension): OBJ, 3D Studio, trueSpace, DXF, LightWave.
bool Reads(int32_t code) {
    return code == kConverterObj || code == 6 || code == 7 || code == 0 || code == 3;
}

class LibraryConverter : public ModelConverter {
public:
    int32_t Start() override {
        importer_ = std::make_unique<Assimp::Importer>();
        return 0;
    }
    // The flags tune the original converter's output; the library has no
    // counterpart, so they are only kept.
    void WriteFlag(int32_t flag, int32_t value) override { flags_[flag] = value; }
    int32_t Read(int32_t inputCode, const std::string& path, double scale) override {
        if (!importer_ || !Reads(inputCode)) return 1;
        unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices;
        if (scale != 1.0) {
            importer_->SetPropertyFloat(AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY,
                                        static_cast<float>(scale));
            steps |= aiProcess_GlobalScale;
        }
        scene_ = importer_->ReadFile(path, steps);
        return scene_ ? 0 : 1;
    }
    void Write(int32_t outputCode, const std::string& path, double) override {
        const auto it = Writers().find(outputCode);
        if (!scene_ || it == Writers().end()) return;
        Assimp::Exporter exporter;
        exporter.Export(scene_, it->second, path);
    }
    void Clear() override {
        if (importer_) importer_->FreeScene();
        scene_ = nullptr;
    }
    int32_t Stop() override {
        Clear();
        importer_.reset();
        return 0;
    }

private:
    std::unique_ptr<Assimp::Importer> importer_;
    const aiScene* scene_ = nullptr;
    std::map<int32_t, int32_t> flags_;
};

}  // namespace

bool ConverterWrites(int32_t outputCode) {
    return Writers().count(outputCode) != 0;
}

std::unique_ptr<ModelConverter> MakeModelConverter() {
    return std::make_unique<LibraryConverter>();
}

}  // namespace documents
