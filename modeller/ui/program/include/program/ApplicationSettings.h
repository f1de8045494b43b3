// The program-wide record of the user's working preferences, read from the
// settings section "Application". The program works from the record; a
// change in the store takes effect at the next LoadApplicationSettings.
#pragma once

#include <scene/SceneSettings.h>

#include <cstdint>
#include <string>

namespace program {

// Its snapping, bones-visible and shadow settings are the part the scene
// reads, handed to it once.
struct ApplicationSettingsRecord : scene::SceneSettings {
    int32_t Units = 0;
    int32_t TwoSidedFaces = 0;
    std::string Direct3DDeviceGUID;
    std::string ZBuffer;
    float GridOriginX = 0, GridOriginY = 0, GridOriginZ = 0;
    float GridSize = 0, GridInterval = 0;
    int32_t GridShowVertical = 0, GridShowHorizontal = 0;
    int32_t InvertTranslucencyLayers = 0;
    int32_t UndoEntries = 0;
    int32_t ZBufferMode = 0;  // 1 depth buffer on ("Yes" exactly), 2 off
    int32_t ShadeMode = 0, FillMode = 0;
    int32_t LightingMode = 0;  // 0 for wireframe (64) and points (0), else 8
    int32_t CoolMode = 0, GridMode = 0, RaytraceRenderer = 0;
    std::string RenderManLocation;
    float DeformToolRange = 0, BridgeToolRange = 0;
    int32_t GhostPrecedingNumber = 0, GhostFollowingNumber = 0;
    int32_t DuplicateNumber = 0;
    float DuplicateShiftX = 0, DuplicateShiftY = 0, DuplicateShiftZ = 0;
    float DuplicateRotateX = 0, DuplicateRotateY = 0, DuplicateRotateZ = 0;
    bool RenderFog = false, RenderImage = false;
    bool ObjectsVisible = false;
    bool VisibleCamera = false, VisibleLight = false;
    bool VisibleGrid = false;
    std::string GridSideView, GridTopView, GridFrontView;
    bool VisibleAxis = false, VisiblePath = false;
    std::string MouseButtonMode;
    std::string CurrentToolTag;
};

// The record the whole program reads.
ApplicationSettingsRecord& ApplicationSettings();

// The record's "InvertTranslucencyLayers" as the texture routines take it.
bool TranslucencyLayersInverted();

// The reading phase: every key with its default; a value that does not
// convert keeps the default (VisibleCamera, VisibleLight and VisibleSkeletal
// keep what the record held).
void ReadApplicationSettings(ApplicationSettingsRecord& settings);

}  // namespace program
