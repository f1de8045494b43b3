// Texture-coordinate wraps and shadow visuals.
#pragma once

#include <ZintraSG/SGForward.h>

#include <com/Ref.h>
#include <rm/Shadow.h>
#include <rm/Wrap.h>

namespace ZintraSG {

class ZintraWrap2 : public com::Object {
public:
    explicit ZintraWrap2(com::Ref<rm::Wrap> wrap) : wrap_(std::move(wrap)) {}

    // Writes texture coordinates into the object's current mesh builder
    // only: its model keeps the former ones until it is captured again.
    void Apply(const com::Ref<ZintraObject2>& Object);
    void ApplyRelative(const com::Ref<ZintraGroup2>& RelativeGroup,
                       const com::Ref<ZintraObject2>& Object);

    const com::Ref<rm::Wrap>& RMWrap() const { return wrap_; }

private:
    com::Ref<rm::Wrap> wrap_;
};

// Shows nothing until a group is given it with AddShadow.
class ZintraShadow2 : public com::Object {
public:
    explicit ZintraShadow2(com::Ref<rm::Shadow> shadow) : shadow_(std::move(shadow)) {}
    const com::Ref<rm::Shadow>& RMShadow() const { return shadow_; }

private:
    com::Ref<rm::Shadow> shadow_;
};

}  // namespace ZintraSG
