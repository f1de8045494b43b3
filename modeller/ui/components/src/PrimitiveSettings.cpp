/*
 * Keeps the panel's shape parameters in the application settings and builds the primitive meshes.
 * A single table ties each field to its setting name and default, and Load and Save both walk it.
 * The creation functions share one wrapper for errors and take their numbers from the caller, not
 * from the stored settings.
 */
#include "components/PrimitiveSettings.h"

#include "components/ObjectLibraryFile.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Settings.h>

#include <string>

namespace components {

namespace {

// Holds a pointer to a member, so one loop can reach every field. A further setting needs its
// field and one line in kKeys.
struct Key {
    int32_t PrimitiveSettings::*value;
    const char* name;
    const char* fallback;
};

// In the order the panel reads and writes them.
constexpr Key kKeys[] = {
    {&PrimitiveSettings::lngCubeResolution, "PrimitivesCubeResolution", "1"},
    {&PrimitiveSettings::lngCylinderLatitude, "PrimitivesCylinderLatitude", "2"},
    {&PrimitiveSettings::lngCylinderLongitude, "PrimitivesCylinderLongitude", "16"},
    {&PrimitiveSettings::lngCylinderRatio, "PrimitivesCylinderRatio", "100"},
    {&PrimitiveSettings::lngSphereLatitude, "PrimitivesSphereLatitude", "12"},
    {&PrimitiveSettings::lngSphereLongitude, "PrimitivesSphereLongitude", "16"},
    {&PrimitiveSettings::lngTorusLatitude, "PrimitivesTorusLatitude", "12"},
    {&PrimitiveSettings::lngTorusLongitude, "PrimitivesTorusLongitude", "16"},
    {&PrimitiveSettings::lngTorusRadiusInner, "PrimitivesTorusRadiusInner", "25"},
    {&PrimitiveSettings::lngConeLatitude, "PrimitivesConeLatitude", "2"},
    {&PrimitiveSettings::lngConeLongitude, "PrimitivesConeLongitude", "16"},
    {&PrimitiveSettings::udtPatchCurveType, "PrimitivesPatchCurveType", "2"},
    {&PrimitiveSettings::lngPatchCurveQuality, "PrimitivesPatchCurveQuality", "2"},
};

// Runs the construction; a failure goes to the application error handler,
// which may ask for one more try.
template <class F>
MeshRef Created(F&& create) {
    for (;;) {
        try {
            return create(meshedit::SharedSceneGraph());
        } catch (const com::Error& e) {
            // Only the answer to resume runs the construction again. With any other answer the
            // caller gets a null mesh and has to allow for it.
            if (util::AskApplicationHandler(e, kObjectLibraryCaption, false, true) !=
                util::ZGXResume)
                return nullptr;
        }
    }
}

}  // namespace

// Each setting has its own try, so one that cannot be read does not keep the rest from loading.
void PrimitiveSettings::Load() {
    for (const Key& k : kKeys) {
        try {
            const std::string text =
                win::GetSetting(util::kSettingsApp, util::kSectionApplication, k.name, k.fallback);
            // Text that is no number leaves the field as it was; the fallback is not used in its
            // place.
            if (auto number = vb::ParseDouble(text)) this->*k.value = vb::CLng(*number);
        } catch (const com::Error&) {
            // The value keeps what it had.
        }
    }
}

// Values are written as plain decimal text, which Load parses again. An error is not caught here
// and goes to the caller.
void PrimitiveSettings::Save() const {
    for (const Key& k : kKeys)
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, k.name,
                         std::to_string(this->*k.value));
}

// The lambda may capture by reference because Created finishes with it before returning.
MeshRef rmmbCreateCubePrimitive(int32_t resolution) {
    return Created([&](auto& sg) { return modPrimitiveCreation::CreateCube(sg, resolution); });
}

MeshRef rmmbCreateCylinderPrimitive(int32_t latitude, int32_t longitude, int32_t ratio) {
    return Created([&](auto& sg) {
        return modPrimitiveCreation::CreateCylinder(sg, latitude, longitude, ratio);
    });
}

MeshRef rmmbCreateSpherePrimitive(int32_t latitude, int32_t longitude) {
    return Created(
        [&](auto& sg) { return modPrimitiveCreation::CreateSphere(sg, latitude, longitude); });
}

MeshRef rmmbCreateTorusPrimitive(int32_t latitude, int32_t longitude, int32_t innerRadius) {
    return Created([&](auto& sg) {
        return modPrimitiveCreation::CreateTorus(sg, latitude, longitude, innerRadius);
    });
}

MeshRef rmmbCreateConePrimitive(int32_t latitude, int32_t longitude) {
    return Created(
        [&](auto& sg) { return modPrimitiveCreation::CreateCone(sg, latitude, longitude); });
}

// Takes no parameters: the curve type and quality kept in PrimitiveSettings are not passed on
// here.
MeshRef rmmbCreatePatchPrimitive() {
    return Created([](auto& sg) { return modPrimitiveCreation::CreatePatch(sg); });
}

}  // namespace components
