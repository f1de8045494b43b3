// The user's default parameters of the six primitives, as the component
// panel keeps them in the settings: read when the panel loads, written back
// unchanged when it unloads. The creators build a primitive's mesh from the
// parameters their caller gives, with the program's shared scene graph.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

namespace components {

struct PrimitiveSettings {
    int32_t lngCubeResolution = 0;
    int32_t lngCylinderLatitude = 0;
    int32_t lngCylinderLongitude = 0;
    int32_t lngCylinderRatio = 0;
    int32_t lngSphereLatitude = 0;
    int32_t lngSphereLongitude = 0;
    int32_t lngTorusLatitude = 0;
    int32_t lngTorusLongitude = 0;
    int32_t lngTorusRadiusInner = 0;
    int32_t lngConeLatitude = 0;
    int32_t lngConeLongitude = 0;
    int32_t udtPatchCurveType = 0;
    int32_t lngPatchCurveQuality = 0;

    // Each key with its default; a stored text that is no number leaves the
    // value as it was, and the other keys are still read.
    void Load();
    // Every value as decimal text under its key.
    void Save() const;
};

// Nothing when the construction fails and the error handler does not ask
// for another try.
using MeshRef = com::Ref<ZintraSG::ZintraObject2>;
MeshRef rmmbCreateCubePrimitive(int32_t resolution);
MeshRef rmmbCreateCylinderPrimitive(int32_t latitude, int32_t longitude, int32_t ratio);
MeshRef rmmbCreateSpherePrimitive(int32_t latitude, int32_t longitude);
MeshRef rmmbCreateTorusPrimitive(int32_t latitude, int32_t longitude, int32_t innerRadius);
MeshRef rmmbCreateConePrimitive(int32_t latitude, int32_t longitude);
// The patch takes the construction module's own curve settings.
MeshRef rmmbCreatePatchPrimitive();

}  // namespace components
