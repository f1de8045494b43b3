#include "meshedit/modLight.h"

#include <ZintraSG/ZintraLight2.h>

namespace modLight {

void AddStandardLights(const com::Ref<ZintraSG::ZintraGroup2>& Group,
                       meshedit::SceneGraph& SceneGraph, float Intensity, bool Mark) {
    const std::string source = "modLight";
    struct Rig {
        rm::LightType type;
        float level;
        bool scaled;
        bool placed;
        meshedit::ZGXVector at;  // position, or the rotation axis
        float turn;              // fraction of a full turn
    };
    const Rig rig[5] = {
        {rm::LightType::Ambient, 0.5f, false, false, {}, 0},
        {rm::LightType::Directional, 0.3f, true, false, {1, 0, 0}, 0.2f},
        {rm::LightType::Directional, 0.3f, true, false, {1, -1, 0}, 0.8f},
        {rm::LightType::Point, 0.2f, true, true, {6.2775f, 6.0425f, -5.9275f}, 0},
        {rm::LightType::Point, 0.2f, true, true, {-2, -6.0425f, -5.9275f}, 0},
    };
    for (const auto& r : rig) {
        auto child = meshedit::Step(source, [&] { return SceneGraph.CreateGroup(Group); });
        if (Mark) meshedit::Step(source, [&] { child->SetAppData(10); });
        if (r.placed)
            meshedit::Step(source, [&] { child->SetPosition(Group, r.at.x, r.at.Y, r.at.Z); });
        const float level = r.scaled ? float(double(r.level) * Intensity) : r.level;
        meshedit::Step(source, [&] {
            child->AddLight(SceneGraph.CreateLightRGB(r.type, level, level, level));
        });
        if (r.turn != 0)
            meshedit::Step(source, [&] {
                child->AddRotation(ZintraSG::ZGXCombineBefore, r.at.x, r.at.Y, r.at.Z,
                                   float(double(r.turn) * double(meshedit::kTwoPi)));
            });
    }
}

}  // namespace modLight
