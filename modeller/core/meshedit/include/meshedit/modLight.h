// The standard light set of preview views: one ambient, two directional and
// two point lights, each in a child group of its own. Errors follow the
// module convention with the source "modLight".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <ZintraSG/ZintraGroup2.h>

namespace modLight {

// Intensity scales all but the ambient light; Mark gives each child group
// the application data 10.
void AddStandardLights(const com::Ref<ZintraSG::ZintraGroup2>& Group,
                       meshedit::SceneGraph& SceneGraph, float Intensity, bool Mark);

}  // namespace modLight
