// ZintraLight's members and its member table in slot order.
#include "Zintra6/ZintraLight.h"

#include "ObjectModel.h"
#include "Zintra6/ZintraGroup.h"

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

namespace Zintra6 {

using com::Variant;

// No check for null is made here; an unbound wrapper is caught later, when a member calls Light().
// A new wrapper is made per call, so wrapping one light twice gives two separate wrappers.
com::Ref<ZintraLight> WrapLight(const com::Ref<ZintraSG::ZintraLight2>& light) {
    auto wrapper = com::New<ZintraLight>();
    wrapper->SetInternalObject(light);
    return wrapper;
}

// The shared guard for members that need a bound light. RaiseNotSet has to leave by an exception,
// since the line after it dereferences light_. GetParentGroup tests light_ itself instead, because
// it answers Nothing rather than an error.
ZintraSG::ZintraLight2& ZintraLight::Light() const {
    if (!light_) RaiseNotSet();
    return *light_;
}

Variant ZintraLight::GetID() {
    // Integer division drops the last two decimal digits of the app data: 1234 gives ID 12.
    // GetParentGroup uses the same quotient to find the row in the Light table, so the two must
    // stay in step.
    return Variant(Light().GetAppData() / 100);
}

Variant ZintraLight::GetType() {
    return Trap(kLightClass, [&] { return Variant(com::CLng(Light().GetType())); });
}

// The arguments are outputs, written back through the references that the member table passes on.
void ZintraLight::GetColor(Variant& Red, Variant& Green, Variant& Blue) {
    Trap(kLightClass, [&] {
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored.
        // Dividing by 255 maps each byte to 0 through 1, so 0xFF8000 gives 1, about 0.502 and 0.
        const uint32_t c = static_cast<uint32_t>(Light().GetColor());
        Red = float((c >> 16) & 0xFF) / 255.0f;
        Green = float((c >> 8) & 0xFF) / 255.0f;
        Blue = float(c & 0xFF) / 255.0f;
    });
}

void ZintraLight::SetColor(Variant& Red, Variant& Green, Variant& Blue) {
    Trap(kLightClass, [&] {
        // The three conversions come before the light is touched, so a value that cannot become a
        // single leaves the old colour whole. The range is not checked here.
        const float r = com::CSng(Red), g = com::CSng(Green), b = com::CSng(Blue);
        Light().SetColorRGB(r, g, b);
    });
}

namespace {

using Light2 = ZintraSG::ZintraLight2;

// The getters answer singles; the setters hand the light a single.
Variant Value(Light2& light, Variant (Light2::*get)()) {
    return Variant(com::CSng((light.*get)()));
}
// The conversion runs before the setter is called, so a value that fails to convert leaves the
// light's setting as it was.
void Store(Light2& light, void (Light2::*set)(const Variant&), const Variant& value) {
    (light.*set)(Variant(com::CSng(value)));
}

}  // namespace

Variant ZintraLight::GetConstantAttenuation() {
    return Value(Light(), &Light2::GetConstantAttenuation);
}
void ZintraLight::SetConstantAttenuation(Variant& ConstantAttenuation) {
    Trap(kLightClass,
         [&] { Store(Light(), &Light2::SetConstantAttenuation, ConstantAttenuation); });
}
Variant ZintraLight::GetLinearAttenuation() {
    return Value(Light(), &Light2::GetLinearAttenuation);
}
void ZintraLight::SetLinearAttenuation(Variant& LinearAttenuation) {
    Trap(kLightClass, [&] { Store(Light(), &Light2::SetLinearAttenuation, LinearAttenuation); });
}
Variant ZintraLight::GetQuadraticAttenuation() {
    return Value(Light(), &Light2::GetQuadraticAttenuation);
}
void ZintraLight::SetQuadraticAttenuation(Variant& QuadraticAttenuation) {
    Trap(kLightClass,
         [&] { Store(Light(), &Light2::SetQuadraticAttenuation, QuadraticAttenuation); });
}
// The light's own name for this setting is plain Range, and no test of the light's type is made
// before reading or writing it.
Variant ZintraLight::GetSpotlightRange() {
    return Value(Light(), &Light2::GetRange);
}
void ZintraLight::SetSpotlightRange(Variant& Range) {
    Trap(kLightClass, [&] { Store(Light(), &Light2::SetRange, Range); });
}
// Umbra and penumbra pass through with no change of unit in either direction, so a script works in
// the unit the light itself uses.
Variant ZintraLight::GetSpotlightUmbra() {
    return Value(Light(), &Light2::GetUmbra);
}
void ZintraLight::SetSpotlightUmbra(Variant& Umbra) {
    Trap(kLightClass, [&] { Store(Light(), &Light2::SetUmbra, Umbra); });
}
Variant ZintraLight::GetSpotlightPenumbra() {
    return Value(Light(), &Light2::GetPenumbra);
}
void ZintraLight::SetSpotlightPenumbra(Variant& Penumbra) {
    Trap(kLightClass, [&] { Store(Light(), &Light2::SetPenumbra, Penumbra); });
}

// Goes from the light's ID to its row in the Light table, then from that row's FrameID to the
// frame held in colFrames. An unbound light, a missing row or a com::Error gives Nothing; other
// exception types are not caught here.
Variant ZintraLight::GetParentGroup() {
    // Every failing step is passed over: the answer is Nothing or a group.
    try {
        if (!light_) return Variant(nullptr);
        // Made empty before the lookup, so a row whose FrameID is null or matches no frame record
        // still answers with a group, one that has no frame set. Callers must tell that case from
        // Nothing.
        auto group = WrapGroup(nullptr);
        auto& scene = OpenScene();
        auto rows = scene.dbsScene()->OpenRecordset("SELECT FrameID FROM Light WHERE ID = ?",
                                                    {dao::Value(light_->GetAppData() / 100)});
        if (rows->Eof()) {
            rows->Close();
            return Variant(nullptr);
        }
        // The value is taken out before Close, because the recordset is not read again after that.
        const dao::Value frameID = rows->Collect("FrameID");
        rows->Close();
        if (!frameID.IsNull())
            if (auto record = scene.colFrames().Find(scene::FrameKey(frameID.AsLong())))
                group->SetInternalObject(record->rmfFrame);
        return Variant(com::Ref<com::Object>(group));
    } catch (const com::Error&) {
        return Variant(nullptr);
    }
}

// Being noexcept, this ends the program if building the table throws.
const com::MemberTable* ZintraLight::Members() const noexcept {
    using Self = ZintraLight;
    using Args = com::MemberTableOf<Self>::Args;
    // Built once, on the first call, and shared by every ZintraLight after that. The number beside
    // a name is its argument count and must cover the indexes its lambda uses: GetColor declares 3
    // and reads a[0] to a[2]. Entries follow slot order, so inserting or moving one shifts the
    // slots behind it.
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kLightClass)
            .Method("GetID", 0, [](Self& s, Args&) { return s.GetID(); })
            .Method("GetType", 0, [](Self& s, Args&) { return s.GetType(); })
            .Method("GetColor", 3, [](Self& s, Args& a) { s.GetColor(a[0], a[1], a[2]); })
            .Method("SetColor", 3, [](Self& s, Args& a) { s.SetColor(a[0], a[1], a[2]); })
            .Method("GetConstantAttenuation", 0,
                    [](Self& s, Args&) { return s.GetConstantAttenuation(); })
            .Method("SetConstantAttenuation", 1,
                    [](Self& s, Args& a) { s.SetConstantAttenuation(a[0]); })
            .Method("GetLinearAttenuation", 0,
                    [](Self& s, Args&) { return s.GetLinearAttenuation(); })
            .Method("SetLinearAttenuation", 1,
                    [](Self& s, Args& a) { s.SetLinearAttenuation(a[0]); })
            .Method("GetQuadraticAttenuation", 0,
                    [](Self& s, Args&) { return s.GetQuadraticAttenuation(); })
            .Method("SetQuadraticAttenuation", 1,
                    [](Self& s, Args& a) { s.SetQuadraticAttenuation(a[0]); })
            .Method("GetSpotlightRange", 0, [](Self& s, Args&) { return s.GetSpotlightRange(); })
            .Method("SetSpotlightRange", 1, [](Self& s, Args& a) { s.SetSpotlightRange(a[0]); })
            .Method("GetSpotlightUmbra", 0, [](Self& s, Args&) { return s.GetSpotlightUmbra(); })
            .Method("SetSpotlightUmbra", 1, [](Self& s, Args& a) { s.SetSpotlightUmbra(a[0]); })
            .Method("GetSpotlightPenumbra", 0,
                    [](Self& s, Args&) { return s.GetSpotlightPenumbra(); })
            .Method("SetSpotlightPenumbra", 1,
                    [](Self& s, Args& a) { s.SetSpotlightPenumbra(a[0]); })
            .Method("GetParentGroup", 0, [](Self& s, Args&) { return s.GetParentGroup(); });
    return &table;
}

}  // namespace Zintra6
