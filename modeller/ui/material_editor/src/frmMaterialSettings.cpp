// The panel's life cycle and stored settings, the standard and remembered
// materials, the library choosers and the material settings record.
#include "material_editor/frmMaterial.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraViewport/Viewport.h>
#include <document/DocumentServices.h>
#include <meshedit/modMaterial.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsState.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace material_editor {

namespace {

std::string Get(const std::string& key, const std::string& fallback) {
    return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, fallback);
}
void Put(const std::string& key, const std::string& value) {
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, value);
}

// Each stored setting applies by itself: a text that does not convert skips
// only that setting, and so does an error of the control it goes to.
void Each(const std::function<void()>& step) {
    try {
        step();
    } catch (const com::Error&) {
    }
}
void Whole(const std::string& key, int32_t fallback, const std::function<void(int32_t)>& set,
           bool sixteenBits = false) {
    Each([&] {
        if (auto v = ReadWhole(Get(key, std::to_string(fallback)), sixteenBits)) set(*v);
    });
}
void Single(const std::string& key, float fallback, const std::function<void(float)>& set) {
    Each([&] {
        if (auto v = ReadSingle(Get(key, SingleText(fallback)))) set(*v);
    });
}

// The stored keys of the raytrace values, in the order Load and the
// remembered reset apply them; `whole` marks the Longs.
struct RaytraceKey {
    int32_t index;
    const char* key;      // the panel's own key
    const char* userKey;  // the remembered one
};
constexpr RaytraceKey kRaytraceKeys[] = {
    {kBrilliance, "MaterialRayTraceBrilliance", "MaterialUserRayTraceBrilliance"},
    {kReflection, "MaterialRayTraceReflection", "MaterialUserRayTraceReflection"},
    {kNormalPattern, "MaterialRayTraceNormalPattern", "MaterialUserRayTraceNormalPattern"},
    {kNormalSize, "MaterialRayTraceNormalSize", "MaterialUserRayTraceNormalSize"},
    {kNormalScale, "MaterialRayTraceNormalScale", "MaterialUserRayTraceNormalScale"},
    {kIridescenceFactor, "MaterialRayTraceIridescenceFactor",
     "MaterialUserRayTraceIridescenceFactor"},
    {kIridescenceThickness, "MaterialRayTraceIridescenceThickness",
     "MaterialUserRayTraceIridescenceThickness"},
    {kIridescenceTurbulence, "MaterialRayTraceIridescenceTurbulence",
     "MaterialUserRayTraceIridescenceTurbulence"},
    {kRoughness, "MaterialRayTraceRoughness", "MaterialUserRayTraceRoughness"},
    {kMetallic, "MaterialRayTraceMetallic", "MaterialUserRayTraceMetallic"},
    {kPredefinedType, "MaterialRaytracePredefinedType", "MaterialUserRaytracePredefinedType"},
    {kPredefinedMaterial, "MaterialRaytracePredefinedMaterial",
     "MaterialUserRaytracePredefinedMaterial"},
};
constexpr RaytraceKey kRaytraceTailKeys[] = {
    {kColorPatternFrequency, "MaterialRaytraceColorPatternFrequencey",
     "MaterialUserRaytraceColorPatternFrequencey"},
    {kColorPatternTurbulence, "MaterialRaytraceColorPatternTurbulence",
     "MaterialUserRaytraceColorPatternTurbulence"},
    {kNormalFrequency, "MaterialRaytraceNormalFreqency", "MaterialUserRaytraceNormalFreqency"},
    {kNormalTurbulence, "MaterialRaytraceNormalTurbulence", "MaterialUserRaytraceNormalTurbulence"},
};

bool IsWhole(int32_t index) {
    return index >= kNormalPattern && index <= kColorPattern;
}

std::string PatternKey(const char* prefix, int32_t k) {
    static const char* kChannels[] = {"Red", "Green", "Blue"};
    return std::string(prefix) + std::to_string(k / 3) + kChannels[k % 3];
}

std::string ValueText(int32_t index, float value) {
    return IsWhole(index) ? std::to_string(int32_t(value)) : SingleText(value);
}

}  // namespace

std::string LibraryKey(const std::string& word) {
    std::string version = document::strProgramVersion();
    version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
    return word + version;
}

std::string DefaultLibrary(const std::string& file) {
    return (std::filesystem::path(modFile::ApplicationFolder()) / "Media" / "Textures" / file)
        .string();
}

// ---- life cycle ----

void frmMaterial::Form_Load() {
    blnArrangeSuspended = true;
    blnPreviewSuspended = true;
    LoadPreviewPrimitives();
    FillColorList();
    Whole("MaterialPreviewPrimitive", 2, [this](int32_t v) { SetlngPreviewPrimitive(v); });
    InitializePreviewViews();
    LoadSettings();
    SetstrTextureLibraryFileName(
        modFile::PathFromStored(Get(LibraryKey("TextureLibrary"), DefaultLibrary("Gems.zlt"))));
    strMaterialLibraryFileName =
        modFile::PathFromStored(Get(LibraryKey("MaterialLibrary"), DefaultLibrary("Gems.zlm")));
    util::TrappedEvent(kCaption, [&] { host_.LoadTextureLibrary(*this, textureLibrary_); });
    util::TrappedEvent(kCaption,
                       [&] { host_.LoadMaterialLibrary(*this, strMaterialLibraryFileName); });
    LoadSavedStatus();
    blnArrangeSuspended = false;
    blnPreviewSuspended = false;
    ArrangePanels();
    BuildPreviewObject();
    MaterialViewport().SetDirect3DDevice(2);
    MaterialViewport().RenderSceneCorrectTranslucency();
}

void frmMaterial::LoadSettings() {
    Whole("MaterialColor", 16777215, [this](int32_t v) { SetlngVBColor(v); });
    const std::pair<QLineEdit*, const char*> boxes[] = {{txtEmissive, "MaterialEmissive"},
                                                        {txtSpecular, "MaterialSpecular"},
                                                        {txtTransparency, "MaterialTransparency"},
                                                        {txtAmbient, "MaterialAmbient"}};
    static const char* kDefaults[] = {"20", "0", "0", "60"};
    for (size_t i = 0; i < 4; ++i)
        boxes[i].first->setText(QString::fromStdString(Get(boxes[i].second, kDefaults[i])));
    Whole("MaterialWrapOrientationU", 0, [this](int32_t v) { chkFlipU->setChecked(v != 0); });
    Whole("MaterialWrapOrientationV", 0, [this](int32_t v) { chkFlipV->setChecked(v != 0); });
    Whole(
        "MaterialWrapType", 0, [this](int32_t v) { ChooseWrapOption(v); }, true);
    chkApplyRelative->setChecked(false);
    txtTexture2Translucency->setText(
        QString::fromStdString(Get("TextureOverlayTranslucency", "50")));
    Whole("MaterialTextureFlatWrapType", 0, [this](int32_t v) { SetFlatWrapType(v); });
    SetTextureFileName(Get("MaterialTexture", ""));
    SetTextureOverlayFileName(Get("MaterialTextureOverlay", ""));
    SetTextureBumpmapFileName(Get("MaterialTextureBumpmap", ""));
    SetTextureAlphaFileName(Get("MaterialTextureAlpha", ""));
    Single("MaterialWrapOriginU", 0, [this](float v) { SetTextureOriginU(v); });
    Single("MaterialWrapOriginV", 0, [this](float v) { SetTextureOriginV(v); });
    Single("MaterialWrapScaleU", 1, [this](float v) { SetTextureScaleU(v); });
    Single("MaterialWrapScaleV", 1, [this](float v) { SetTextureScaleV(v); });
    Single("MaterialWrapTilesPerUnit", 1, [this](float v) { SetTextureTilesPerUnit(v); });
    auto raytrace = [this](const RaytraceKey& k) {
        const float standard = StandardRaytraceValue(k.index);
        if (IsWhole(k.index))
            Whole(k.key, int32_t(standard),
                  [&](int32_t v) { SetRaytraceValue(k.index, float(v)); });
        else
            Single(k.key, standard, [&](float v) { SetRaytraceValue(k.index, v); });
    };
    for (const RaytraceKey& k : kRaytraceKeys) raytrace(k);
    for (int32_t c = 0; c < 12; ++c)
        Single(PatternKey("MaterialRaytraceColorPattern", c), 1,
               [&](float v) { SetRaytraceValue(kColorPattern0Red + c, v); });
    for (const RaytraceKey& k : kRaytraceTailKeys) raytrace(k);
}

void frmMaterial::Form_QueryUnload() {
    if (host_.SelectedTab() == 1) SaveStatus();
}

void frmMaterial::Form_Unload() {
    util::TrappedEvent(kCaption, [&] { SaveSettings(); });
}

void frmMaterial::SaveSettings() {
    WriteMaterial(false);
    Put(LibraryKey("TextureLibrary"), modFile::StoredPath(textureLibrary_));
    Put(LibraryKey("MaterialLibrary"), modFile::StoredPath(strMaterialLibraryFileName));
}

// The panel's own keys and the remembered ones ("MaterialUser..."), in the
// one order both are written in; the overlay's translucency shares its key.
void frmMaterial::WriteMaterial(bool remembered) {
    const std::string prefix = remembered ? "MaterialUser" : "Material";
    auto put = [&](const std::string& key, const std::string& value) { Put(prefix + key, value); };
    put("Emissive", txtEmissive->text().toStdString());
    put("Specular", txtSpecular->text().toStdString());
    put("Transparency", txtTransparency->text().toStdString());
    put("Ambient", txtAmbient->text().toStdString());
    put("Color", std::to_string(lngVBColor_));
    put("WrapType", std::to_string(WrapType()));
    put("ApplyRelative", std::to_string(ApplyRelative()));
    put("WrapOrientationU", chkFlipU->isChecked() ? "1" : "0");
    put("WrapOrientationV", chkFlipV->isChecked() ? "1" : "0");
    Put("TextureOverlayTranslucency", txtTexture2Translucency->text().toStdString());
    put("Texture", textures_[0]);
    put("TextureOverlay", textures_[1]);
    put("TextureBumpmap", textures_[3]);
    put("TextureAlpha", textures_[2]);
    put("PreviewPrimitive", std::to_string(lngPreviewPrimitive_));
    put("WrapOriginU", SingleText(crop_[0]));
    put("WrapOriginV", SingleText(crop_[1]));
    put("WrapScaleU", SingleText(crop_[2]));
    put("WrapScaleV", SingleText(crop_[3]));
    put("TextureFlatWrapType", std::to_string(flatWrapType_));
    put("WrapTilesPerUnit", SingleText(tilesPerUnit_));
    for (const RaytraceKey& k : kRaytraceKeys) {
        if (k.index == kPredefinedType)
            put("RayTraceType", ValueText(kRaytraceType, raytrace_[kRaytraceType]));
        Put(remembered ? k.userKey : k.key, ValueText(k.index, raytrace_[size_t(k.index)]));
    }
    put("RaytraceColorPattern", ValueText(kColorPattern, raytrace_[kColorPattern]));
    for (int32_t c = 0; c < 12; ++c)
        Put(PatternKey((prefix + "RaytraceColorPattern").c_str(), c),
            SingleText(raytrace_[size_t(kColorPattern0Red + c)]));
    for (const RaytraceKey& k : kRaytraceTailKeys)
        Put(remembered ? k.userKey : k.key, SingleText(raytrace_[size_t(k.index)]));
}

// ---- layout states ----

void frmMaterial::LoadSavedStatus() {
    blnArrangeSuspended = true;
    Whole("TextureRows", 1, [this](int32_t v) { lngTextureRows = v; });
    Whole("MaterialRows", 1, [this](int32_t v) { lngMaterialRows = v; });
    Whole("MaterialLibraryPanel", 0, [this](int32_t v) { SetlngMaterialLibraryPanel(v); });
    Whole(
        "TextureLibraryPanel", 0, [this](int32_t v) { chkTextureLibrary->setChecked(v != 0); },
        true);
    Whole("MaterialPanel", 0, [this](int32_t v) { SetlngMaterialPanel(v); });
    for (QWidget* w : std::initializer_list<QWidget*>{chkTextureLibrary, cmdMaterialLibraryLess,
                                                      cmdMaterialLibraryMore, cmdTextureLibraryLess,
                                                      cmdTextureLibraryMore})
        w->setVisible(true);
    blnArrangeSuspended = false;
    ArrangePanels();
}

void frmMaterial::SetMaxStatus() {
    blnArrangeSuspended = true;
    lngTextureRows = 1;
    lngMaterialRows = 1;
    chkTextureLibrary->setChecked(true);
    SetlngMaterialPanel(1);
    SetlngMaterialLibraryPanel(1);
    for (QWidget* w : std::initializer_list<QWidget*>{chkTextureLibrary, cmdMaterialLibraryLess,
                                                      cmdMaterialLibraryMore, cmdTextureLibraryLess,
                                                      cmdTextureLibraryMore})
        w->setVisible(false);
    ArrangePanels();
    const double spare = double(host_.MainInnerHeight()) - host_.TabsHeight() - Twips(this).Height +
                         Twips(plexeMaterialLibrary).Height + Twips(plexeTextureLibrary).Height;
    const MaxRows rows = RowsForSpareHeight(spare);
    lngTextureRows = rows.textureRows;
    lngMaterialRows = rows.materialRows;
    blnArrangeSuspended = false;
    ArrangePanels();
}

void frmMaterial::SaveStatus() {
    Put("MaterialPanel", std::to_string(lngMaterialPanel_));
    Put("TextureLibraryPanel", chkTextureLibrary->isChecked() ? "1" : "0");
    Put("TextureRows", std::to_string(lngTextureRows));
    Put("MaterialLibraryPanel", std::to_string(lngMaterialLibraryPanel_));
    Put("MaterialRows", std::to_string(lngMaterialRows));
}

// ---- library choosers ----

void frmMaterial::cboTextureLibrary_Click() {
    if (!cboTextureLibrary->isEnabledTo(cboTextureLibrary->parentWidget())) return;
    std::string folder, name, extension;
    modFile::SplitPath(textureLibrary_, folder, name, extension);
    host_.LoadTextureLibrary(
        *this, folder + cboTextureLibrary->currentText().toStdString() + "." + extension);
    TextureLibraryView().RenderScene();
}

void frmMaterial::cboMaterialLibrary_Click() {
    if (!cboMaterialLibrary->isEnabledTo(cboMaterialLibrary->parentWidget())) return;
    std::string folder, name, extension;
    modFile::SplitPath(strMaterialLibraryFileName, folder, name, extension);
    host_.LoadMaterialLibrary(
        *this, folder + cboMaterialLibrary->currentText().toStdString() + "." + extension);
    MaterialLibraryView().RenderScene();
}

// ---- standard and remembered materials ----

void frmMaterial::cmdMaterialResetDefaults_Click() {
    txtEmissive->setText("20");
    txtSpecular->setText("0");
    txtTransparency->setText("0");
    txtAmbient->setText("60");
    SetlngVBColor(16777215);
    chkFlipU->setChecked(false);
    chkFlipV->setChecked(false);
    optWrapType[0]->setChecked(true);
    chkApplyRelative->setChecked(false);
    txtTexture2Translucency->setText("50");
    SetRaytraceValue(kRaytraceType, 0);
    for (int32_t index = 0; index < kRaytraceValueCount; ++index)
        if (index != kRaytraceType) SetRaytraceValue(index, StandardRaytraceValue(index));
    crop_ = {0, 0, 1, 1};
    tilesPerUnit_ = 1;
    flatWrapType_ = 0;
    auto& view = MaterialViewport();
    view.SetEnabled(false);
    SetTextureFileName("");
    SetTextureOverlayFileName("");
    SetTextureBumpmapFileName("");
    SetTextureAlphaFileName("");
    view.SetEnabled(true);
    SetlngPreviewPrimitive(2);
    cmdSelectTexture->setEnabled(true);
    cmdDeleteTexture->setEnabled(true);
    imgTextureBox[0]->setEnabled(true);
    BuildPreviewObject();
}

void frmMaterial::cmdMaterialRemember_Click() {
    WriteMaterial(true);
}

void frmMaterial::cmdMaterialResetUserDefaults_Click() {
    util::EventSteps step(kCaption);
    auto whole = [](const std::string& key, int32_t fallback) {
        const std::optional<int32_t> v = ReadWhole(Get(key, std::to_string(fallback)));
        if (!v) com::Raise(13, kCaption, "Type mismatch");
        return *v;
    };
    if (!step([&] { SetlngVBColor(whole("MaterialUserColor", 16777215)); })) return;
    if (!step([&] {
            txtEmissive->setText(QString::fromStdString(Get("MaterialUserEmissive", "20")));
            txtSpecular->setText(QString::fromStdString(Get("MaterialUserSpecular", "0")));
            txtTransparency->setText(QString::fromStdString(Get("MaterialUserTransparency", "0")));
            txtAmbient->setText(QString::fromStdString(Get("MaterialUserAmbient", "60")));
        }))
        return;
    if (!step([&] {
            chkFlipU->setChecked(whole("MaterialUserWrapOrientationU", 0) != 0);
            chkFlipV->setChecked(whole("MaterialUserWrapOrientationV", 0) != 0);
        }))
        return;
    if (!step([&] {
            const int32_t wrap = whole("MaterialUserWrapType", 0);
            if (wrap < 0 || wrap > 3)
                com::Raise(340, kCaption, "Control array element does not exist");
            optWrapType[size_t(wrap)]->setChecked(true);
        }))
        return;
    if (!step([&] { chkApplyRelative->setChecked(false); })) return;
    if (!step([&] {
            txtTexture2Translucency->setText("50");
            txtTexture2Translucency->setText(
                QString::fromStdString(Get("TextureOverlayTranslucency", "50")));
        }))
        return;
    Each([&] { SetTextureFileName(Get("MaterialUserTexture", "")); });
    Each([&] { SetTextureOverlayFileName(Get("MaterialUserTextureOverlay", "")); });
    Each([&] { SetTextureBumpmapFileName(Get("MaterialUserTextureBumpmap", "")); });
    Each([&] { SetTextureAlphaFileName(Get("MaterialUserTextureAlpha", "")); });
    Whole("MaterialUserTextureFlatWrapType", 0, [this](int32_t v) { SetFlatWrapType(v); });
    Single("MaterialUserWrapOriginU", 0, [this](float v) { SetTextureOriginU(v); });
    Single("MaterialUserWrapOriginV", 0, [this](float v) { SetTextureOriginV(v); });
    Single("MaterialUserWrapScaleU", 1, [this](float v) { SetTextureScaleU(v); });
    Single("MaterialUserWrapScaleV", 1, [this](float v) { SetTextureScaleV(v); });
    Single("MaterialUserWrapTilesPerUnit", 1, [this](float v) { SetTextureTilesPerUnit(v); });
    auto raytrace = [this](const RaytraceKey& k) {
        const float standard = StandardRaytraceValue(k.index);
        if (IsWhole(k.index))
            Whole(k.userKey, int32_t(standard),
                  [&](int32_t v) { SetRaytraceValue(k.index, float(v)); });
        else
            Single(k.userKey, standard, [&](float v) { SetRaytraceValue(k.index, v); });
    };
    for (const RaytraceKey& k : kRaytraceKeys) raytrace(k);
    for (int32_t c = 0; c < 12; ++c)
        Single(PatternKey("MaterialUserRaytraceColorPattern", c), 1,
               [&](float v) { SetRaytraceValue(kColorPattern0Red + c, v); });
    for (const RaytraceKey& k : kRaytraceTailKeys) raytrace(k);
    Each([&] { BuildPreviewObject(); });
}

// ---- the material settings record ----

modMaterial::MaterialSettings frmMaterial::GetMaterialSettings(
    const ZintraSG::ZGXVector& wrapDirection, const ZintraSG::ZGXVector& wrapUp) {
    auto number = [](QLineEdit* box) {
        const std::optional<int32_t> v = BoxNumber(box->text().toStdString());
        if (!v) com::Raise(13, "modfrmMaterial", "Type mismatch");
        return *v;
    };
    modMaterial::MaterialSettings s;
    s.TextureFileName = modFile::ResolveApplicationPath(textures_[0]);
    s.OverlayFileName = modFile::ResolveApplicationPath(textures_[1]);
    s.BumpmapFileName = modFile::ResolveApplicationPath(textures_[3]);
    s.AlphamapFileName = modFile::ResolveApplicationPath(textures_[2]);
    s.OverlayTranslucency = number(txtTexture2Translucency);
    s.ApplyRelative = ApplyRelative() == 2;
    s.WrapType = WrapType();
    s.FlatWrapType = flatWrapType_;
    s.TilesPerUnit = tilesPerUnit_;
    s.FlipU = chkFlipU->isChecked() ? -1.0f : 1.0f;
    s.FlipV = chkFlipV->isChecked() ? -1.0f : 1.0f;
    s.OriginU = crop_[0], s.OriginV = crop_[1], s.ScaleU = crop_[2], s.ScaleV = crop_[3];
    s.Blue = float(lngVBColor_ / 65536) / 255.0f;
    s.Green = float((lngVBColor_ / 256) % 256) / 255.0f;
    s.Red = float(lngVBColor_ % 256) / 255.0f;
    s.DiffusePercent = number(txtAmbient);
    s.AmbientPercent = number(txtEmissive);
    s.SpecularPercent = number(txtSpecular);
    s.TranslucentPercent = number(txtTransparency);
    s.WrapDirection = {wrapDirection.x, wrapDirection.Y, wrapDirection.Z};
    s.WrapUp = {wrapUp.x, wrapUp.Y, wrapUp.Z};
    s.OrientToFaces = false;
    modMaterial::SetRaytraceValues(s, raytrace_);
    return s;
}

void frmMaterial::SetMaterialSettings(const modMaterial::MaterialSettings& s) {
    const ObjectRef activeMesh = host_.ActiveMeshBuilder();
    const GroupRef activeFrame = host_.ActiveFrame();
    const int32_t meshCode = activeMesh ? activeMesh->GetAppData() : 0;
    const int32_t frameCode = activeMesh && activeFrame ? activeFrame->GetAppData() : 0;
    SetlngVBColor(modMaterial::PackColour(s.Red, s.Green, s.Blue));
    txtAmbient->setText(QString::number(s.DiffusePercent));
    txtEmissive->setText(QString::number(s.AmbientPercent));
    txtSpecular->setText(QString::number(s.SpecularPercent));
    txtTransparency->setText(QString::number(s.TranslucentPercent));
    chkFlipU->setChecked(s.FlipU != 1.0f);
    chkFlipV->setChecked(s.FlipV != 1.0f);
    SetWrapType(s.WrapType);
    SetApplyRelative(s.ApplyRelative ? 2 : 0);
    SetTextureFileName(s.TextureFileName);
    SetTextureOverlayFileName(s.OverlayFileName);
    txtTexture2Translucency->setText(QString::number(s.OverlayTranslucency));
    SetTextureBumpmapFileName(s.BumpmapFileName);
    SetTextureAlphaFileName(s.AlphamapFileName);
    SetFlatWrapType(s.FlatWrapType);
    SetTextureOriginU(s.OriginU);
    SetTextureOriginV(s.OriginV);
    SetTextureScaleU(s.ScaleU);
    SetTextureScaleV(s.ScaleV);
    SetTextureTilesPerUnit(s.TilesPerUnit);
    const std::array<float, kRaytraceValueCount> values = modMaterial::RaytraceValuesOf(s);
    for (int32_t index = 0; index < kRaytraceValueCount; ++index)
        SetRaytraceValue(index, values[size_t(index)]);
    // Without an active object there is nothing to select again.
    scene::clsSceneDataBase* scene = host_.Scene();
    if (!activeMesh || !scene) return;
    auto frame = scene->colFrames().Item(std::to_string(frameCode));
    auto mesh = scene->colMeshBuilders().Item(std::to_string(meshCode));
    if (!frame || !mesh) com::Raise(91, "modfrmMaterial", "Object variable not set");
    host_.SelectObject(frame->rmfFrame, mesh->rmmbMeshBuilder);
}

void frmMaterial::ShowMaterialLayer(const scene::LayerValues& values) {
    modMaterial::MaterialSettings s;
    modMaterial::DecodeMaterialLayerData(values.DataSingles, values.DataLongs, s);
    s.TextureFileName = values.TextureFile;
    s.OverlayFileName = values.OverlayFile;
    s.OverlayTranslucency = values.OverlayTransparency;
    s.BumpmapFileName = values.BumpMapFile;
    s.AlphamapFileName = values.AlphaMapFile;
    SetMaterialSettings(s);
}

bool frmMaterial::TakeMaterialSettings(scene::LayerValues& values) {
    const modMaterial::MaterialSettings s = GetMaterialSettings({0, 0, 1}, {0, 1, 0});
    std::vector<float> singles = values.DataSingles;
    singles.resize(6, 0.0f);
    modMaterial::EncodeMaterialLayerData(s, singles, values.DataLongs);
    values.DataSingles = singles;
    values.TextureFile = s.TextureFileName;
    values.OverlayFile = s.OverlayFileName;
    values.OverlayTransparency = s.OverlayTranslucency;
    values.BumpMapFile = s.BumpmapFileName;
    values.AlphaMapFile = s.AlphamapFileName;
    values.Texture = nullptr;
    if (scene::clsSceneDataBase* scene = host_.Scene();
        scene && !(s.TextureFileName.empty() && s.OverlayFileName.empty() &&
                   s.BumpmapFileName.empty() && s.AlphamapFileName.empty()))
        values.Texture =
            scene->GetTexture(s.TextureFileName, s.OverlayFileName, s.OverlayTranslucency,
                              s.BumpmapFileName, s.AlphamapFileName);
    return true;
}

}  // namespace material_editor
