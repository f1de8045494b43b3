// The open scene's Properties row as the program last read it, and the time
// slider that the animation length sets up.
#pragma once

#include <dao/Dao.h>
#include <editviews/SceneBackground.h>
#include <scene/ShadowTarget.h>

#include <cstdint>
#include <string>

namespace documents {

// Its shadow target is the part the scene reads, handed to it once.
struct SceneProperties : scene::ShadowTarget {
    int32_t TextureQuality = 1;
    int32_t FogMode = 0;
    float FogLinearStart = 5, FogLinearMaximum = 20, FogExponentialDensity = 50;
    int32_t FogColor = 0;
    int32_t RaytraceMediaScatterColor = 0;
    float RaytraceMediaScatterExtinction = 0.11f;
    int32_t RaytraceRadiosityRecursionLimit = 0;
    std::string BackgroundImage;  // a full path; "" for none
    int32_t BackgroundColor = 0;
    int32_t AnimationKeyFrames = 100, AnimationKeyFramesPerSecond = 10;
};

// The animation position slider and the animation time box.
struct TimeSlider {
    int32_t TickFrequency = 1, Min = 0, Max = 100, SelStart = 0, SelLength = 100, Value = 0;
    std::string Time = "0.00";
};

// The kept properties as the edit views draw them.
editviews::SceneBackgroundProperties SceneBackground(const SceneProperties& p);

// Reads the first row of the Properties table into `p`. The raytrace media
// fields go by RaytraceMediaScatterColor, the shadow target by
// ShadowTargetPointX: a Null there gives the group's defaults. The background
// fields may be missing; a picture stored as ".\..." is resolved into the
// program folder. Any other Null keeps the new-document default and is
// logged. Raises when the table has no row.
void ReadSceneProperties(dao::Database& db, SceneProperties& p);

// The slider for the animation length: one tick per second, the whole range
// selected, at the start.
TimeSlider SliderFor(const SceneProperties& p);

}  // namespace documents
