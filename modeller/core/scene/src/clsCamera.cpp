#include "scene/clsCamera.h"

#include "scene/HierarchyTree.h"
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include "SceneInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <cfenv>
#include <cmath>

namespace scene {

namespace {

size_t ListSize(int32_t keySlots) {
    return static_cast<size_t>(std::max(keySlots, 0)) * 2 + 2;
}

}  // namespace

clsCamera::clsCamera(int32_t keySlots, clsSceneDataBase* scene) : scene_(scene) {
    util::Trapped(kCameraSource, [&] {
        rootGroup_ = meshedit::SharedSceneGraph().CreateGroup(nullptr);
        valueGroup_ = meshedit::SharedSceneGraph().CreateGroup(rootGroup_);
        fieldOfViewKeys_.assign(ListSize(keySlots), 0.0f);
        apertureKeys_ = focalPointKeys_ = fieldOfViewKeys_;
    });
}

clsCamera::~clsCamera() {
    animation_ = nullptr;
    valueGroup_ = nullptr;
    rootGroup_ = nullptr;
    rmmbMeshBuilder = nullptr;
}

void clsCamera::Clear() {
    rmmbMeshBuilder = nullptr;
}

int32_t clsCamera::KeyType(int32_t slot) const {
    return InLists(slot) ? static_cast<int32_t>(fieldOfViewKeys_[2 * slot + 1]) : 0;
}

void clsCamera::SetType(int32_t slot, int32_t type) {
    for (auto* list : {&fieldOfViewKeys_, &apertureKeys_, &focalPointKeys_})
        (*list)[2 * slot + 1] = static_cast<float>(type);
}

void clsCamera::Carry(int32_t from, int32_t to) {
    for (auto* list : {&fieldOfViewKeys_, &apertureKeys_, &focalPointKeys_}) {
        (*list)[2 * to] = (*list)[2 * from];
        (*list)[2 * to + 1] = (*list)[2 * from + 1];
    }
}

void clsCamera::BuildAnimation() {
    animation_ = nullptr;
    auto animation = meshedit::SharedSceneGraph().CreateAnimation();
    animation->SetGroup(valueGroup_);
    // Open or closed, spline-interpolated positions.
    animation->SetOptions(animationStyle_ + 8 + 32);
    for (int32_t k = 0; k <= LastSlot(); ++k) {
        // A segment start enters as two keys at the same time.
        for (int32_t n = 0; n < KeyType(k); ++n)
            animation->AddPositionKey(static_cast<float>(k), fieldOfViewKeys_[2 * k],
                                      apertureKeys_[2 * k], focalPointKeys_[2 * k]);
    }
    animation_ = animation;
}

void clsCamera::Save() {
    if (scene_) scene_->SaveDBCameraKeyFrames();
}

void clsCamera::ResizeKeyFrames(int32_t keySlots) {
    util::Trapped(kCameraSource, [&] {
        for (auto* list : {&fieldOfViewKeys_, &apertureKeys_, &focalPointKeys_})
            list->resize(ListSize(keySlots), 0.0f);
        BuildAnimation();
    });
}

void clsCamera::SetKeyFrame(int32_t slot) {
    util::Trapped(kCameraSource, [&] {
        if (!InLists(slot)) com::Raise(com::err::SubscriptOutOfRange, kCameraSource);
        fieldOfViewKeys_[2 * slot] = sngFieldOfView;
        apertureKeys_[2 * slot] = sngRaytraceFocalAperture;
        focalPointKeys_[2 * slot] = sngRaytraceFocalPoint;
        if (KeyType(slot) == 0) SetType(slot, 1);
        if (animationStyle_ == 2) {
            win::MsgBox(kCameraNoLongerRepeating, win::vbOKOnly | win::vbInformation);
            animationStyle_ = 1;
        }
        BuildAnimation();
    });
}

void clsCamera::SetAnimationStyle(int32_t style) {
    util::Trapped(kCameraSource, [&] {
        animationStyle_ = style;
        BuildAnimation();
    });
}

void clsCamera::LoadKeyFrames(const dao::Field& fieldOfView, const dao::Field& aperture,
                              const dao::Field& focalPoint, const dao::Field& animationStyle) {
    util::Trapped(kCameraSource, [&] {
        internal::ReadSingles(fieldOfView, fieldOfViewKeys_);
        internal::ReadSingles(aperture, apertureKeys_);
        internal::ReadSingles(focalPoint, focalPointKeys_);
        dao::Value style = animationStyle.GetValue();
        animationStyle_ = style.IsNull() ? 1 : style.AsLong();
        BuildAnimation();
    });
}

void clsCamera::SaveKeyFrames(dao::Field& fieldOfView, dao::Field& aperture, dao::Field& focalPoint,
                              dao::Field& animationStyle) const {
    util::Trapped(kCameraSource, [&] {
        modDataBase::PutSinglesChunk(fieldOfViewKeys_, fieldOfView);
        modDataBase::PutSinglesChunk(apertureKeys_, aperture);
        modDataBase::PutSinglesChunk(focalPointKeys_, focalPoint);
        animationStyle.SetValue(dao::Value(animationStyle_));
    });
}

void clsCamera::ApplyKeyFramesAtTime(float time) {
    util::Trapped(kCameraSource, [&] {
        if (!animation_) return;
        animation_->SetTime(time);
        ZintraSG::ZGXVector values;
        valueGroup_->GetPosition(rootGroup_, values);
        sngFieldOfView = values.x;
        sngRaytraceFocalAperture = values.Y;
        sngRaytraceFocalPoint = values.Z;
    });
}

std::optional<std::pair<int32_t, int32_t>> clsCamera::LoadTimelineAnimationKeys(
    TimelineRows& grid, HierarchyTree* tree) {
    return util::Trapped(kCameraSource, [&]() -> std::optional<std::pair<int32_t, int32_t>> {
        int32_t code = rmmbMeshBuilder ? rmmbMeshBuilder->GetAppData() : 0;
        std::string name = tree ? tree->Item(NodeKey(code)).text : std::string();
        grid.AddItem("   " + name);
        grid.SetRowData(code);
        grid.SetCellPicture(1, "Camera");
        grid.SetCellPicture(2, animationStyle_ == 2 ? "Closed" : "Open");
        const int32_t fixed = grid.FixedCols(), cols = grid.Cols();
        int32_t first = -1, last = -1, lastShown = -1;
        for (int32_t k = 0; k <= LastSlot(); ++k) {
            int32_t type = KeyType(k);
            if (type <= 0) continue;
            int32_t c = fixed + k;
            if (c < cols - 1) {
                if (first == -1) first = c;
                if (c > last) last = c;
                grid.SetCellPicture(
                    c, lastShown == -1 || type == 2 ? "KeyFrameSegmentStart" : "KeyFrame");
                lastShown = k;
                grid.SetCellText(cols - 1, "");
            } else {
                last = cols - 2;
                grid.SetCellText(cols - 1, "+");
            }
        }
        if (first == -1 && last == -1) return std::nullopt;
        return std::make_pair(first == -1 ? last : first, last);
    });
}

void clsCamera::CopyMoveKeyFrames(int32_t start, int32_t end, int32_t amount, bool copy) {
    util::Trapped(kCameraSource, [&] {
        auto visit = [&](int32_t k) {
            if (!InLists(k)) return;
            int32_t t = k + amount;
            if (InLists(t)) Carry(k, t);
            if (!copy) SetType(k, 0);
        };
        // Visited against the direction of travel, so a range moves over itself.
        if (amount >= 0)
            for (int32_t k = end; k >= start; --k) visit(k);
        else
            for (int32_t k = start; k <= end; ++k) visit(k);
        BuildAnimation();
        Save();
    });
}

void clsCamera::ScaleAnimation(int32_t start, int32_t end, float scale) {
    util::Trapped(kCameraSource, [&] {
        // A one-column selection gives 0/0, a drop before the start a negative factor.
        if (!std::isfinite(scale) || scale <= 0.0f)
            com::Raise(com::err::InvalidProcedureCall, kCameraSource,
                       "The keys can only be scaled by a factor above 0.");
        auto visit = [&](int32_t k) {
            if (!InLists(k)) return;
            float offset = static_cast<float>(k - start) * scale;
            // Round half to even, as the grid's callers expect.
            int32_t t = start + static_cast<int32_t>(std::nearbyint(offset));
            if (t == k) return;
            if (InLists(t)) Carry(k, t);
            SetType(k, 0);
        };
        if (scale > 1.0f)
            for (int32_t k = end; k >= start; --k) visit(k);
        else
            for (int32_t k = start; k <= end; ++k) visit(k);
        BuildAnimation();
        Save();
    });
}

void clsCamera::DeleteKeyFrames(int32_t start, int32_t end) {
    util::Trapped(kCameraSource, [&] {
        for (int32_t k = std::max(start, 0); k <= std::min(end, LastSlot()); ++k) SetType(k, 0);
        BuildAnimation();
        Save();
    });
}

KeyButtonState clsCamera::SetToggleButtons(int32_t s) const {
    int32_t first = -1, last = -1;
    for (int32_t k = 0; k <= LastSlot() && first == -1; ++k)
        if (KeyType(k) > 0) first = k;
    for (int32_t k = LastSlot(); k >= 0 && last == -1; --k)
        if (KeyType(k) > 0) last = k;
    KeyButtonState state;
    if (s == first && s == last) {
        state.selected = 2;
        state.enabled = {false, false, true};
    } else if (s == first) {
        state.selected = 2;
        state.enabled = {true, false, true};
    } else {
        state.selected = KeyType(s);
        state.enabled = {true, true, true};
    }
    if (animationStyle_ == 2) {
        state.repeatTicked = state.repeatEnabled = true;
    } else {
        int32_t before = 0;
        for (int32_t k = 0; k < s && k <= LastSlot(); ++k)
            if (KeyType(k) > 0) ++before;
        state.repeatEnabled = before >= 2;
    }
    return state;
}

void clsCamera::KeyFrameChange(int32_t slot, int32_t keyFrameType) {
    util::Trapped(kCameraSource, [&] {
        if (!InLists(slot) || keyFrameType == KeyType(slot)) return;
        if (KeyType(slot) == 0)
            SetKeyFrame(slot);
        else
            SetType(slot, keyFrameType);
        BuildAnimation();
        Save();
    });
}

void clsCamera::ChangeAnimationStyle(int32_t slot, int32_t animationStyle) {
    util::Trapped(kCameraSource, [&] {
        if (!InLists(slot)) return;
        if (animationStyle == 2) {
            int32_t first = 0;
            while (first <= LastSlot() && KeyType(first) == 0) ++first;
            if (first <= LastSlot()) Carry(first, slot);
            for (int32_t k = slot + 1; k <= LastSlot(); ++k) SetType(k, 0);
        }
        SetAnimationStyle(animationStyle);
        BuildAnimation();
        Save();
    });
}

ScriptSite clsCamera::SiteOf(clsSceneDataBase& scene) {
    com::Ref<ZintraSG::ZintraGroup2> frame;
    if (rmmbMeshBuilder) {
        int32_t key = FrameCode(rmmbMeshBuilder->GetAppData() / 100);
        if (auto record = scene.colFrames().Find(KeyOf(key))) frame = record->rmfFrame;
    }
    com::Ref<com::Object> self(this);
    return {scene.Host(),
            true,
            "",
            rmmbMeshBuilder,
            frame,
            [self] {
                auto item = com::New<ZintraCamera>();
                item->InternalObject = self;
                return com::Ref<com::Object>(item);
            },
            [&scene] { scene.SaveDBCamera(true); }};
}

bool clsCamera::LoadScript(clsSceneDataBase& scene, const std::string& text, bool showErrors) {
    return util::Trapped(kCameraSource,
                         [&] { return script_.Load(SiteOf(scene), text, showErrors); });
}

void clsCamera::RunAnimationScript(clsSceneDataBase& scene) {
    util::Trapped(kCameraSource, [&] { script_.Run(SiteOf(scene)); });
}

}  // namespace scene
