/*
 * Turns a scene's lights into the light arriving at surface points. PrepareLights folds the
 * ambient lights into one sum and works out directions and cone cosines in advance, so that
 * Illuminate has only distance, angle and falloff left to measure at a point. Illuminate does not
 * add the ambient sum; that stays in the LightSet for its caller.
 */
#include "Lighting.h"

#include <algorithm>
#include <cmath>

namespace rm::raster::detail {

LightSet PrepareLights(const Light* lights, size_t count, Vec3 itemOrigin) {
    LightSet set;
    for (size_t i = 0; i < count; ++i) {
        const Light& l = lights[i];
        if (l.type == LightType::Ambient) {
            set.ambient = set.ambient + l.color;
            continue;
        }
        PreparedLight p;
        p.type = l.type;
        p.color = l.color;
        p.position = l.position;
        p.constant = l.constant;
        p.linear = l.linear;
        p.quadratic = l.quadratic;
        // A NaN range becomes 0, which leaves the light reaching only a point at its very
        // position.
        p.range = std::isnan(l.range) ? 0 : l.range;
        switch (l.type) {
            case LightType::Directional:
                p.toLight = Normalize(-l.direction);
                break;
            case LightType::ParallelPoint:
                // Directional from here on: one direction, taken at the item's origin, serves all
                // its points, without falloff by distance.
                p.type = LightType::Directional;
                p.toLight = Normalize(l.position - itemOrigin);
                break;
            case LightType::Spot: {
                p.spotAxis = Normalize(l.direction);
                float umbra = std::max(l.umbra, 0.0f), penumbra = std::max(l.penumbra, umbra);
                // The cone angles are full angles; halved, they compare with the angle off the
                // axis.
                p.cosUmbra = std::cos(std::min(umbra, 6.2831853f) * 0.5f);
                p.cosPenumbra = std::cos(std::min(penumbra, 6.2831853f) * 0.5f);
                break;
            }
            default:
                break;
        }
        set.lights.push_back(p);
    }
    return set;
}

void Illuminate(const LightSet& set, Vec3 pos, Vec3 n, float power, Vec3 toViewer, Vec3* diffuse,
                Vec3* specular) {
    Vec3 d{}, s{};
    const bool wantSpecular = power > 0 && specular;
    for (const PreparedLight& l : set.lights) {
        Vec3 toLight;
        float strength = 1;
        if (l.type == LightType::Directional) {
            toLight = l.toLight;
        } else {
            Vec3 delta = l.position - pos;
            float dist = Length(delta);
            if (!(dist <= l.range)) continue;
            toLight = dist > 0 ? delta * (1 / dist) : n;
            float den = l.constant + l.linear * dist + l.quadratic * dist * dist;
            if (den > 0) strength = 1 / den;
            if (l.type == LightType::Spot) {
                float c = -Dot(toLight, l.spotAxis);
                if (c < l.cosPenumbra) continue;
                // With cosines 0.9 and 0.7, c = 0.8 gives (0.8 - 0.7) / 0.2, half strength. Equal
                // cosines never divide here, since a c below both was skipped above.
                if (c < l.cosUmbra) strength *= (c - l.cosPenumbra) / (l.cosUmbra - l.cosPenumbra);
            }
        }
        float ndl = Dot(n, toLight);
        if (!(ndl > 0)) continue;
        d = d + l.color * (ndl * strength);
        if (wantSpecular) {
            Vec3 h = Normalize(toLight + toViewer);
            float ndh = Dot(n, h);
            if (ndh > 0) s = s + l.color * (std::pow(ndh, power) * strength);
        }
    }
    if (diffuse) *diffuse = d;
    if (specular) *specular = s;
}

}  // namespace rm::raster::detail
