// The primitive options: the construction values of a cube, cylinder,
// sphere, torus, cone or patch already in the scene. One object serves the
// whole program; its public values outlive each showing. The opener sets
// PrimitiveType, loads the window, fills the shown kind's fields, shows it
// and reads the values back when OKClicked.
#pragma once

#include <dialogs/OptionsDialog.h>

#include <cstdint>
#include <map>
#include <string>

class QComboBox;
class QLineEdit;
class QSlider;

namespace scene {
struct PrimitiveDialogValues;
}

namespace tooloptions {

class frmOptionsPrimitives : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsPrimitives(QWidget* owner, QWidget* tabs);

    int32_t PrimitiveType = 0;
    bool OKClicked = false;
    int32_t lngCubeResolution = 0;
    int32_t lngCylinderLatitude = 0, lngCylinderLongitude = 0, lngCylinderRatio = 0;
    int32_t lngSphereLatitude = 0, lngSphereLongitude = 0;
    int32_t lngTorusLatitude = 0, lngTorusLongitude = 0, lngTorusRadiusInner = 0;
    int32_t lngConeLatitude = 0, lngConeLongitude = 0;
    int32_t udtPatchCurveType = 0, lngPatchCurveQuality = 0;

    // Lays the window out for PrimitiveType with empty fields, at its place.
    void Load();
    // The text box of that name (txtCubeResolution, ...).
    QLineEdit* Box(const std::string& name) const;
    QComboBox* cboPatchCurveType = nullptr;
    QSlider* sldQuality = nullptr;
    QWidget* fraControls = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;

private:
    std::map<int32_t, QWidget*> panels_;
    std::map<std::string, QLineEdit*> boxes_;
};

// The whole opening: PrimitiveType, OKClicked False, the shown kind's
// fields from `values`, the modal window; true with the values of that
// kind read back after OK.
bool EditPrimitive(frmOptionsPrimitives& dialog, scene::PrimitiveDialogValues& values);

}  // namespace tooloptions
