// Light sums at a point: what the lights of a scene deliver to a surface
// point with a given normal, before the surface's colours weigh them.
#pragma once

#include <vector>

#include "rm/raster/Scene.h"

namespace rm::raster::detail {

struct PreparedLight {
    LightType type = LightType::Directional;
    Vec3 color;
    Vec3 position;
    Vec3 toLight;  // directional (and parallel point): unit vector towards the light
    Vec3 spotAxis;
    float constant = 1, linear = 0, quadratic = 0, range = 0;
    float cosUmbra = 1, cosPenumbra = 1;
};

struct LightSet {
    Vec3 ambient;
    std::vector<PreparedLight> lights;
};

// Lights of the scene as seen by an item whose origin is at itemOrigin (where
// parallel point lights aim).
LightSet PrepareLights(const Light* lights, size_t count, Vec3 itemOrigin);

// Diffuse light at a point with unit normal n; when power > 0 also the
// specular light towards the viewer direction toViewer (unit).
void Illuminate(const LightSet& set, Vec3 pos, Vec3 n, float power, Vec3 toViewer, Vec3* diffuse,
                Vec3* specular);

}  // namespace rm::raster::detail
