#include "scene/clsLight.h"

#include "scene/HierarchyTree.h"
#include "scene/KeySlots.h"
#include "scene/RecordKeys.h"
#include "scene/SceneObjects.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/Variant.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

enum List : size_t { kAttenuation, kRange, kUmbra, kPenumbra };
constexpr float kInUse = 0.0001f;

// The attenuation that is keyed and animated: constant, quadratic, linear.
enum class Attenuation { Constant, Quadratic, Linear };
Attenuation InUse(ZintraSG::ZintraLight2& light) {
    if (com::CSng(light.GetConstantAttenuation()) > kInUse) return Attenuation::Constant;
    if (com::CSng(light.GetQuadraticAttenuation()) > kInUse) return Attenuation::Quadratic;
    return Attenuation::Linear;
}

}  // namespace

clsLight::clsLight(int32_t keySlots, clsSceneDataBase* scene)
    : scene_(scene),
      script_(com::WithSource(kLightSource, [] { return ObjectScript("AnimateLight", 30000); })) {
    util::Trapped(kLightSource, [&] {
        auto& graph = meshedit::SharedSceneGraph();
        carrierRoot_ = graph.CreateGroup(nullptr);
        colorCarrier_ = graph.CreateGroup(carrierRoot_);
        attenuationCarrier_ = graph.CreateGroup(carrierRoot_);
        spotlightCarrier_ = graph.CreateGroup(carrierRoot_);
        // Colour; attenuation, range, umbra, penumbra.
        keys_ = std::make_unique<KeySlotLists>(1, 4, keySlots, KeySlotLists::Rules{true, true});
    });
}

clsLight::~clsLight() {
    colorAnimation_ = attenuationAnimation_ = spotlightAnimation_ = nullptr;
    colorCarrier_ = attenuationCarrier_ = spotlightCarrier_ = nullptr;
    carrierRoot_ = nullptr;
    rmlLight = nullptr;
    rmmbMeshBuilder = nullptr;
}

void clsLight::Clear() {
    rmlLight = nullptr;
    rmmbMeshBuilder = nullptr;
}

const std::vector<int32_t>& clsLight::ColorKeys() const {
    return keys_->Ints(0);
}
const std::vector<float>& clsLight::AttenuationKeys() const {
    return keys_->Floats(kAttenuation);
}
const std::vector<float>& clsLight::RangeKeys() const {
    return keys_->Floats(kRange);
}
const std::vector<float>& clsLight::UmbraKeys() const {
    return keys_->Floats(kUmbra);
}
const std::vector<float>& clsLight::PenumbraKeys() const {
    return keys_->Floats(kPenumbra);
}

void clsLight::SaveParameters() {
    util::Trapped(kLightSource, [&] {
        auto& light = *rmlLight;
        savedColor_ = light.GetColor();
        savedConstant_ = com::CSng(light.GetConstantAttenuation());
        savedLinear_ = com::CSng(light.GetLinearAttenuation());
        savedPenumbra_ = com::CSng(light.GetPenumbra());
        savedQuadratic_ = com::CSng(light.GetQuadraticAttenuation());
        savedRange_ = com::CSng(light.GetRange());
        savedUmbra_ = com::CSng(light.GetUmbra());
    });
}

void clsLight::RestoreParameters() {
    util::Trapped(kLightSource, [&] {
        auto& light = *rmlLight;
        light.SetColor(savedColor_);
        light.SetConstantAttenuation(com::Variant(savedConstant_));
        light.SetLinearAttenuation(com::Variant(savedLinear_));
        light.SetPenumbra(com::Variant(savedPenumbra_));
        light.SetQuadraticAttenuation(com::Variant(savedQuadratic_));
        light.SetRange(com::Variant(savedRange_));
        light.SetUmbra(com::Variant(savedUmbra_));
    });
}

// ---- key frames ----

void clsLight::BuildAnimation() {
    colorAnimation_ = attenuationAnimation_ = spotlightAnimation_ = nullptr;
    auto& graph = meshedit::SharedSceneGraph();
    auto color = graph.CreateAnimation(), attenuation = graph.CreateAnimation(),
         spotlight = graph.CreateAnimation();
    color->SetGroup(colorCarrier_);
    attenuation->SetGroup(attenuationCarrier_);
    spotlight->SetGroup(spotlightCarrier_);
    // Open or closed, spline-interpolated positions.
    for (auto* a : {&color, &attenuation, &spotlight})
        (*a)->SetOptions(internal::PathOptions(animationStyle_));
    const auto& colors = keys_->Ints(0);
    for (int32_t s = 0; s <= LastSlot(); ++s) {
        const auto packed = static_cast<uint32_t>(colors[2 * s]);
        const float red = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
        const float green = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
        const float blue = static_cast<float>(packed & 0xFF) / 255.0f;
        const auto time = static_cast<float>(s);
        const size_t v = 2 * static_cast<size_t>(s);
        // The first key of a path enters as two equal keys.
        for (int32_t n = 0; n < KeyType(s); ++n) {
            color->AddPositionKey(time, red, green, blue);
            attenuation->AddPositionKey(time, keys_->Floats(kAttenuation)[v], 0, 0);
            spotlight->AddPositionKey(time, keys_->Floats(kRange)[v], keys_->Floats(kUmbra)[v],
                                      keys_->Floats(kPenumbra)[v]);
        }
    }
    colorAnimation_ = color;
    attenuationAnimation_ = attenuation;
    spotlightAnimation_ = spotlight;
}

void clsLight::Save() {
    if (scene_ && rmlLight) scene_->SaveDBLightKeyFrames(rmlLight);
}

void clsLight::SetKeyFrameCount(int32_t lastSlot) {
    util::Trapped(kLightSource, [&] {
        keys_->Resize(lastSlot);
        BuildAnimation();
    });
}

void clsLight::UpdateKeyFrame(int32_t slot) {
    util::Trapped(kLightSource, [&] {
        if (slot < 0) com::Raise(com::err::SubscriptOutOfRange, kLightSource);
        // A slot past the lists (a light made before the slot count was known) grows them.
        if (slot > LastSlot()) keys_->Resize(slot);
        auto& light = *rmlLight;
        float attenuation = 0;
        switch (InUse(light)) {
            case Attenuation::Constant:
                attenuation = com::CSng(light.GetConstantAttenuation());
                break;
            case Attenuation::Quadratic:
                attenuation = com::CSng(light.GetQuadraticAttenuation());
                break;
            case Attenuation::Linear:
                attenuation = com::CSng(light.GetLinearAttenuation());
                break;
        }
        const size_t v = 2 * static_cast<size_t>(slot);
        keys_->Ints(0)[v] = light.GetColor();
        keys_->Floats(kAttenuation)[v] = attenuation;
        keys_->Floats(kRange)[v] = com::CSng(light.GetRange());
        keys_->Floats(kUmbra)[v] = com::CSng(light.GetUmbra());
        keys_->Floats(kPenumbra)[v] = com::CSng(light.GetPenumbra());
        if (KeyType(slot) == 0) keys_->SetType(slot, 1);
        if (animationStyle_ == 2) {
            win::MsgBox(kLightNoLongerRepeating, win::vbOKOnly | win::vbInformation);
            animationStyle_ = 1;
        }
        BuildAnimation();
    });
}

void clsLight::SetKeyFrameType(int32_t slot, int32_t type) {
    util::Trapped(kLightSource, [&] {
        if (!keys_->InLists(slot)) com::Raise(com::err::SubscriptOutOfRange, kLightSource);
        keys_->SetType(slot, type);
        BuildAnimation();
    });
}

void clsLight::SetAnimationStyle(int32_t style) {
    util::Trapped(kLightSource, [&] {
        animationStyle_ = style == 2 ? 2 : 1;
        BuildAnimation();
    });
}

bool clsLight::ReadKeyFrames(const dao::Field& color, const dao::Field& attenuation,
                             const dao::Field& range, const dao::Field& umbra,
                             const dao::Field& penumbra, const dao::Field& animationStyle) {
    return util::Trapped(kLightSource, [&] {
        animationStyle_ = internal::StoredAnimationStyle(animationStyle.GetValue());
        // A document is outside input: the five lists must agree before any is taken.
        const int32_t count = modDataBase::GetLongsChunkCount(color);
        bool valid = count >= 2 && count % 2 == 0;
        for (const dao::Field* f : {&attenuation, &range, &umbra, &penumbra})
            valid = valid && modDataBase::GetSinglesChunkCount(*f) == count;
        if (!valid) {
            BuildAnimation();
            return false;
        }
        KeySlotLists read = *keys_;
        modDataBase::GetLongsChunk(color, read.Ints(0));
        read.Ints(0).resize(static_cast<size_t>(count));
        valid = internal::TypesValid(read.Ints(0));
        size_t i = 0;
        for (const dao::Field* f : {&attenuation, &range, &umbra, &penumbra}) {
            auto& list = read.Floats(i++);
            modDataBase::GetSinglesChunk(*f, list);
            list.resize(static_cast<size_t>(count));
            valid = valid && internal::TypesValid(list) &&
                    std::all_of(list.begin(), list.end(), [](float x) { return std::isfinite(x); });
        }
        if (valid) *keys_ = std::move(read);
        BuildAnimation();
        return valid;
    });
}

void clsLight::WriteKeyFrames(dao::Field& color, dao::Field& attenuation, dao::Field& range,
                              dao::Field& umbra, dao::Field& penumbra,
                              dao::Field& animationStyle) const {
    util::Trapped(kLightSource, [&] {
        modDataBase::PutLongsChunk(keys_->Ints(0), color);
        modDataBase::PutSinglesChunk(keys_->Floats(kAttenuation), attenuation);
        modDataBase::PutSinglesChunk(keys_->Floats(kRange), range);
        modDataBase::PutSinglesChunk(keys_->Floats(kUmbra), umbra);
        modDataBase::PutSinglesChunk(keys_->Floats(kPenumbra), penumbra);
        animationStyle.SetValue(dao::Value(animationStyle_));
    });
}

void clsLight::ApplyKeyFramesAtTime(float time) {
    util::Trapped(kLightSource, [&] {
        if (!colorAnimation_)
            com::Raise(com::err::ObjectVariableNotSet, kLightSource,
                       "The light has no key frames.");
        colorAnimation_->SetTime(time);
        attenuationAnimation_->SetTime(time);
        spotlightAnimation_->SetTime(time);
        auto& light = *rmlLight;
        ZintraSG::ZGXVector p;
        colorCarrier_->GetPosition(carrierRoot_, p);
        light.SetColorRGB(p.x, p.Y, p.Z);
        attenuationCarrier_->GetPosition(carrierRoot_, p);
        const com::Variant value(p.x);
        switch (InUse(light)) {
            case Attenuation::Constant:
                light.SetConstantAttenuation(value);
                break;
            case Attenuation::Quadratic:
                light.SetQuadraticAttenuation(value);
                break;
            case Attenuation::Linear:
                light.SetLinearAttenuation(value);
                break;
        }
        spotlightCarrier_->GetPosition(carrierRoot_, p);
        light.SetRange(com::Variant(p.x));
        light.SetUmbra(com::Variant(p.Y));
        light.SetPenumbra(com::Variant(p.Z));
    });
}

// ---- timeline ----

std::optional<std::pair<int32_t, int32_t>> clsLight::LoadTimelineAnimationKeys(
    TimelineRows& grid, HierarchyTree* tree) {
    return util::Trapped(kLightSource, [&] {
        const int32_t code = rmlLight ? rmlLight->GetAppData() : 0;
        std::string name = tree ? tree->Item(NodeKey(code)).text : std::string();
        return keys_->DrawRow(grid, name + "   ",
                              rmmbMeshBuilder ? rmmbMeshBuilder->GetAppData() : 0, "Light",
                              animationStyle_);
    });
}

void clsLight::CopyMoveKeyFrames(int32_t start, int32_t end, int32_t amount, bool copy) {
    util::Trapped(kLightSource, [&] {
        if (!keys_->CopyMove(start, end, amount, copy)) return;
        BuildAnimation();
        Save();
    });
}

void clsLight::ScaleAnimation(int32_t start, int32_t end, float scale) {
    util::Trapped(kLightSource, [&] {
        if (!std::isfinite(scale) || scale < 0.0f)
            com::Raise(com::err::InvalidProcedureCall, kLightSource,
                       "The keys can only be scaled by a factor of 0 or more.");
        if (!keys_->Scale(start, end, scale)) return;
        BuildAnimation();
        Save();
    });
}

void clsLight::RestoreKeyLists(const KeySlotLists& lists) {
    util::Trapped(kLightSource, [&] {
        PutBackKeyLists(lists);
        BuildAnimation();
        Save();
    });
}

void clsLight::DeleteKeyFrames(int32_t start, int32_t end) {
    util::Trapped(kLightSource, [&] {
        if (!keys_->Delete(start, end)) return;
        BuildAnimation();
        Save();
    });
}

void clsLight::KeyFrameChange(int32_t slot, int32_t keyFrameType) {
    util::Trapped(kLightSource, [&] {
        if (!keys_->InLists(slot) || keyFrameType == KeyType(slot)) return;
        if (KeyType(slot) == 0) {
            UpdateKeyFrame(slot);
        } else {
            const KeySlotLists before = *keys_;
            keys_->SetType(slot, keyFrameType);
            if (!keys_->HasKey()) {
                *keys_ = before;
                return;
            }
        }
        BuildAnimation();
        Save();
    });
}

void clsLight::ChangeAnimationStyle(int32_t slot, int32_t animationStyle) {
    util::Trapped(kLightSource, [&] {
        if (!keys_->InLists(slot)) return;
        if (animationStyle == 2) keys_->CloseAt(slot);
        SetAnimationStyle(animationStyle);
        Save();
    });
}

// ---- script ----

ScriptSite clsLight::SiteOf(clsSceneDataBase& scene, HierarchyTree* tree) {
    std::string name;
    if (tree && rmmbMeshBuilder) {
        if (const auto* node = tree->Find(NodeKey(rmmbMeshBuilder->GetAppData())))
            name = node->text;
    }
    // The group the light's row names: an edit's undo entry restores it there.
    com::Ref<ZintraSG::ZintraGroup2> frame;
    if (rmmbMeshBuilder && scene.dbsScene()) {
        auto rs =
            scene.dbsScene()->OpenRecordset("SELECT FrameID FROM Light WHERE ID = ?",
                                            {dao::Value(rmmbMeshBuilder->GetAppData() / 100)});
        if (!rs->Eof() && !rs->Collect("FrameID").IsNull())
            if (auto record = scene.colFrames().Find(FrameKey(rs->Collect("FrameID").AsLong())))
                frame = record->rmfFrame;
        rs->Close();
    }
    auto light = rmlLight;
    com::Ref<clsLight> self(this);
    ScriptSite site{
        scene,
        scene.Scripts(),
        scene.Undo(),
        scene.ClockValues(),
        false,
        name,
        rmmbMeshBuilder,
        frame,
        [&scripts = scene.Scripts(), light] { return scripts.LightWrapper(light); },
        [&scene, self] { scene.SaveDBLight(self->rmlLight, self->lngShadowStatus, true); }};
    site.light = true;
    return site;
}

bool clsLight::SetScript(clsSceneDataBase& scene, const std::string& text, bool showMessages,
                         HierarchyTree* tree) {
    return util::Trapped(kLightSource,
                         [&] { return script_.Load(SiteOf(scene, tree), text, showMessages); });
}

void clsLight::RunScript(clsSceneDataBase& scene, HierarchyTree* tree) {
    util::Trapped(kLightSource, [&] {
        if (GetScript().empty()) return;
        script_.Run(SiteOf(scene, tree));
    });
}

}  // namespace scene
