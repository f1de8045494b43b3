// The component properties dialog as the edit views' properties request sees
// it: the item it shows, the controls the request fills before showing it and
// reads after OK, and its modal Show. The dialog fills its other controls
// itself and, on OK, writes the group's placement and a light's attenuation
// and spot settings straight into the scene graph.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <array>
#include <cstdint>
#include <string>

namespace editviews {

class ObjectPropertiesDialog {
public:
    virtual ~ObjectPropertiesDialog() = default;

    // The item shown: its group, its mesh (none for a group alone), and the
    // program's folder.
    com::Ref<ZintraSG::ZintraGroup2> rmfObjectFrame;
    com::Ref<ZintraSG::ZintraObject2> rmmbObjectMeshBuilder;
    std::string strApplicationPath;

    // Check boxes hold 0 or 1.
    int32_t chkCastShadow = 0;         // a light's
    int32_t chkShowShadow = 0;         // an object's
    int32_t sldIndexofRefraction = 0;  // the index × 4
    // The animation camera's.
    std::string txtFieldofView;
    int32_t chkFocalBlur = 0;
    int32_t sldFocalAperture = 0;  // the aperture × 20
    int32_t sldFocalPoint = 0;
    int32_t sldFocalQuality = 0;  // the samples ÷ 6
    std::string lblSourceLine1, lblSourceLine2;
    bool lblSourceLine2Visible = true;
    // The group's joint limits in degrees: min X, max X, min Y, max Y, min Z,
    // max Z.
    std::array<std::string, 6> txtIKJoint;
    int32_t cboIKJoint = 0;  // 0 "Disabled", 1 "Enabled", 2 "Fixed"

    // Modal; true when closed with OK.
    virtual bool Show() = 0;
};

}  // namespace editviews
