#include <program/ApplicationSettings.h>

#include <program/SettingValues.h>
#include <scene/clsSceneDataBase.h>

namespace program {

ApplicationSettingsRecord& ApplicationSettings() {
    static ApplicationSettingsRecord record;
    return record;
}

bool TranslucencyLayersInverted() {
    return ApplicationSettings().InvertTranslucencyLayers == 1;
}

namespace {

// A value that is missing or does not convert leaves the field alone.
void Read(const char* key, int32_t& field) {
    if (auto v = ReadLong(GetAppSetting(key, "\x01"))) field = *v;
}
void Read(const char* key, float& field) {
    if (auto v = ReadSingle(GetAppSetting(key, "\x01"))) field = *v;
}
void Read(const char* key, bool& field) {
    if (auto v = ReadBool(GetAppSetting(key, "\x01"))) field = *v;
}
void Read(const char* key, std::string& field) {
    field = GetAppSetting(key, field);
}

template <class T, class D>
void ReadWithDefault(const char* key, T& field, const D& defaultValue) {
    field = defaultValue;
    Read(key, field);
}

// The keys of the options dialog's number boxes: read as the boxes read.
void ReadBoxWithDefault(const char* key, float& field, float defaultValue) {
    field = ReadBoxSingle(GetAppSetting(key, "\x01")).value_or(defaultValue);
}
void ReadBoxWithDefault(const char* key, int32_t& field, int32_t defaultValue) {
    field = ReadBoxLong(GetAppSetting(key, "\x01")).value_or(defaultValue);
}

}  // namespace

void ReadApplicationSettings(ApplicationSettingsRecord& s) {
    s.MouseButtonMode = "3-Button";
    ReadWithDefault("Units", s.Units, 0);
    ReadWithDefault("TwoSidedFaces", s.TwoSidedFaces, 0);
    ReadWithDefault("Direct3DDeviceGUID", s.Direct3DDeviceGUID, "IID_IDirect3DHALDevice");
    ReadWithDefault("ZBuffer", s.ZBuffer, "Yes");
    ReadBoxWithDefault("SnapToInterval", s.SnapToInterval, 0.02f);
    ReadBoxWithDefault("SnapToIntervalVertex", s.SnapToIntervalVertex, 0.02f);
    ReadBoxWithDefault("GridOriginX", s.GridOriginX, 0.0f);
    ReadBoxWithDefault("GridOriginY", s.GridOriginY, 0.0f);
    ReadBoxWithDefault("GridOriginZ", s.GridOriginZ, 0.0f);
    ReadBoxWithDefault("GridSize", s.GridSize, 10.0f);
    ReadBoxWithDefault("GridInterval", s.GridInterval, 1.0f);
    ReadWithDefault("GridShowVertical", s.GridShowVertical, 0);
    ReadWithDefault("GridShowHorizontal", s.GridShowHorizontal, 1);
    ReadWithDefault("InvertTranslucencyLayers", s.InvertTranslucencyLayers, 0);
    ReadBoxWithDefault("UndoEntries", s.UndoEntries, 100);
    s.ZBufferMode = s.ZBuffer == "Yes" ? 1 : 2;
    ReadWithDefault("ShadeMode", s.ShadeMode, 1);
    ReadWithDefault("FillMode", s.FillMode, 128);
    s.LightingMode = (s.FillMode == 64 || s.FillMode == 0) ? 0 : 8;
    ReadWithDefault("CoolMode", s.CoolMode, 0);
    ReadWithDefault("GridMode", s.GridMode, 0);
    ReadWithDefault("RaytraceRenderer", s.RaytraceRenderer, 0);
    ReadWithDefault("RenderManLocation", s.RenderManLocation, "");
    ReadWithDefault("DeformToolRange", s.DeformToolRange, 0.3f);
    ReadWithDefault("BridgeToolRange", s.BridgeToolRange, 0.5f);
    ReadWithDefault("GhostPrecedingNumber", s.GhostPrecedingNumber, 5);
    ReadWithDefault("GhostFollowingNumber", s.GhostFollowingNumber, 5);
    ReadWithDefault("DuplicateNumber", s.DuplicateNumber, 1);
    ReadWithDefault("DuplicateShiftX", s.DuplicateShiftX, 0.5f);
    ReadWithDefault("DuplicateShiftY", s.DuplicateShiftY, 0.5f);
    ReadWithDefault("DuplicateShiftZ", s.DuplicateShiftZ, 0.5f);
    ReadWithDefault("DuplicateRotateX", s.DuplicateRotateX, 0.0f);
    ReadWithDefault("DuplicateRotateY", s.DuplicateRotateY, 0.0f);
    ReadWithDefault("DuplicateRotateZ", s.DuplicateRotateZ, 0.0f);
    ReadWithDefault("SnapToMode", s.SnapToMode, 0);
    ReadWithDefault("RenderFog", s.RenderFog, false);
    ReadWithDefault("RenderImage", s.RenderImage, false);
    ReadWithDefault("RenderShadow", s.RenderShadow, false);
    // These three keep their previous value when the stored text is unreadable.
    if (auto v = ReadBool(GetAppSetting("VisibleCamera", "True"))) s.VisibleCamera = *v;
    s.ObjectsVisible = true;
    if (auto v = ReadBool(GetAppSetting("VisibleLight", "True"))) s.VisibleLight = *v;
    if (auto v = ReadBool(GetAppSetting("VisibleSkeletal", "True"))) s.VisibleSkeletal = *v;
    ReadWithDefault("VisibleGrid", s.VisibleGrid, true);
    ReadWithDefault("GridSideView", s.GridSideView, "");
    ReadWithDefault("GridTopView", s.GridTopView, "");
    ReadWithDefault("GridFrontView", s.GridFrontView, "");
    ReadWithDefault("VisibleAxis", s.VisibleAxis, true);
    ReadWithDefault("VisiblePath", s.VisiblePath, true);
    // The scene's texture loader lies below the program and cannot read the record.
    if (&s == &ApplicationSettings())
        scene::clsSceneDataBase::SetTranslucencyLayersInverted(TranslucencyLayersInverted());
}

}  // namespace program
