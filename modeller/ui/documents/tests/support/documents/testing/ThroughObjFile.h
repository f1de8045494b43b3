// The program's converter handing over no model: an import through it
// reads the OBJ file the converter writes instead, as the import road did
// before the model was handed over.
#pragma once

#include <documents/ModelConverter.h>

#include <memory>
#include <string>

namespace documents::testing {

class ThroughObjFile : public ModelConverter {
public:
    ThroughObjFile() : inner_(MakeModelConverter()) {}
    int32_t Start() override { return inner_->Start(); }
    void WriteFlag(int32_t flag, int32_t value) override { inner_->WriteFlag(flag, value); }
    int32_t Read(int32_t code, const std::string& path, double scale) override {
        return inner_->Read(code, path, scale);
    }
    void Write(int32_t code, const std::string& path, double scale) override {
        inner_->Write(code, path, scale);
    }
    void Clear() override { inner_->Clear(); }
    int32_t Stop() override { return inner_->Stop(); }
    std::string Error() const override { return inner_->Error(); }

private:
    std::unique_ptr<ModelConverter> inner_;
};

}  // namespace documents::testing
