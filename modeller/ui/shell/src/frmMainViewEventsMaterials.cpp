// The material editor and the object library that the edit views' handlers
// reach: the panels answer for them once they are that editor and library;
// until then an editor that is not built and a library that keeps nothing.
#include "frmMainViewEvents.h"

#include <editviews/MaterialEditor.h>
#include <editviews/ObjectLibrary.h>
#include <program/NotBuilt.h>

namespace {

// The program's material editor until the panel is one: each member says it
// is not built and answers as the editor that keeps nothing. It answers the
// interface itself, so a new member needs an answer here.
class ProgramMaterialEditor final : public editviews::MaterialEditor {
public:
    void SetlngVBColor(int32_t color) override {
        program::NotBuiltYet("MaterialEditor::SetlngVBColor");
        empty_.SetlngVBColor(color);
    }
    void SetBoxText(editviews::MaterialBox box, const std::string& text) override {
        program::NotBuiltYet("MaterialEditor::SetBoxText");
        empty_.SetBoxText(box, text);
    }
    void SetRaytraceValue(int32_t index, float value) override {
        program::NotBuiltYet("MaterialEditor::SetRaytraceValue");
        empty_.SetRaytraceValue(index, value);
    }
    void SetTexturesAvoidStateChange(const std::string& texture, const std::string& overlay,
                                     const std::string& bumpMap,
                                     const std::string& alphaMap) override {
        program::NotBuiltYet("MaterialEditor::SetTexturesAvoidStateChange");
        empty_.SetTexturesAvoidStateChange(texture, overlay, bumpMap, alphaMap);
    }
    void SetWrapTypeOption(int32_t index, bool value) override {
        program::NotBuiltYet("MaterialEditor::SetWrapTypeOption");
        empty_.SetWrapTypeOption(index, value);
    }
    void SetFlipChecks(int32_t flipU, int32_t flipV) override {
        program::NotBuiltYet("MaterialEditor::SetFlipChecks");
        empty_.SetFlipChecks(flipU, flipV);
    }
    void SetPreviewEnabled(bool enabled) override {
        program::NotBuiltYet("MaterialEditor::SetPreviewEnabled");
        empty_.SetPreviewEnabled(enabled);
    }
    void InitializeMaterialPreviewScene() override {
        program::NotBuiltYet("MaterialEditor::InitializeMaterialPreviewScene");
        empty_.InitializeMaterialPreviewScene();
    }
    editviews::MaterialWrap Wrap() override {
        program::NotBuiltYet("MaterialEditor::Wrap");
        return empty_.Wrap();
    }
    int32_t FlatWrapType() override {
        program::NotBuiltYet("MaterialEditor::FlatWrapType");
        return empty_.FlatWrapType();
    }
    void SetFlatWrapType(int32_t type) override {
        program::NotBuiltYet("MaterialEditor::SetFlatWrapType");
        empty_.SetFlatWrapType(type);
    }
    float TextureTilesPerUnit() override {
        program::NotBuiltYet("MaterialEditor::TextureTilesPerUnit");
        return empty_.TextureTilesPerUnit();
    }
    void SetTextureTilesPerUnit(float tiles) override {
        program::NotBuiltYet("MaterialEditor::SetTextureTilesPerUnit");
        empty_.SetTextureTilesPerUnit(tiles);
    }
    void BuildPreviewObject() override {
        program::NotBuiltYet("MaterialEditor::BuildPreviewObject");
        empty_.BuildPreviewObject();
    }
    float TextureOriginU() override {
        program::NotBuiltYet("MaterialEditor::TextureOriginU");
        return empty_.TextureOriginU();
    }
    float TextureOriginV() override {
        program::NotBuiltYet("MaterialEditor::TextureOriginV");
        return empty_.TextureOriginV();
    }
    float TextureScaleU() override {
        program::NotBuiltYet("MaterialEditor::TextureScaleU");
        return empty_.TextureScaleU();
    }
    float TextureScaleV() override {
        program::NotBuiltYet("MaterialEditor::TextureScaleV");
        return empty_.TextureScaleV();
    }
    std::string TextureFileName() override {
        program::NotBuiltYet("MaterialEditor::TextureFileName");
        return empty_.TextureFileName();
    }
    std::string TextureOverlayFileName() override {
        program::NotBuiltYet("MaterialEditor::TextureOverlayFileName");
        return empty_.TextureOverlayFileName();
    }
    std::string TextureAlphaFileName() override {
        program::NotBuiltYet("MaterialEditor::TextureAlphaFileName");
        return empty_.TextureAlphaFileName();
    }
    QImage imgTexture(int32_t index) override {
        program::NotBuiltYet("MaterialEditor::imgTexture");
        return empty_.imgTexture(index);
    }
    void SetTextureCropping(float& originU, float& originV, float& scaleU, float& scaleV) override {
        program::NotBuiltYet("MaterialEditor::SetTextureCropping");
        empty_.SetTextureCropping(originU, originV, scaleU, scaleV);
    }

private:
    editviews::EmptyMaterialEditor empty_;
};

}  // namespace

editviews::MaterialEditor& frmMain::ViewEvents::frmMaterial() {
    if (auto* editor = dynamic_cast<editviews::MaterialEditor*>(window_.frmMaterial))
        return *editor;
    static ProgramMaterialEditor notBuilt;
    return notBuilt;
}

editviews::ObjectLibrary& frmMain::ViewEvents::frmComponent() {
    if (auto* library = dynamic_cast<editviews::ObjectLibrary*>(window_.frmComponent))
        return *library;
    return editviews::NoObjectLibrary();
}
