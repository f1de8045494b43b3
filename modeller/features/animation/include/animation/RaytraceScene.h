// The outside raytracer's entry as the recording, snapshot and raytraced
// view call it. Until the raytrace driver exists it raises "Raytracing is
// not available".
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <QImage>

#include <cstdint>

class QWidget;

namespace animation {

// Set after a raytrace that failed and was reported; callers clear it first.
extern bool blnRaytraceError;

QImage RaytraceScene(const com::Ref<ZintraSG::ZintraGroup2>& scene,
                     const com::Ref<ZintraSG::ZintraGroup2>& camera, float fieldOfView,
                     bool focalBlur, int32_t width, int32_t height, int32_t antiAlias,
                     bool showInView, int32_t viewIndex, QWidget* owner, bool materialPreview,
                     const com::Ref<ZintraSG::ZintraObject2>& previewObject);

}  // namespace animation
