// The General page: effect type, device, the effect switches, pitch shift,
// quality and output precision.
#pragma once

#include "PropertyPage.h"

class QButtonGroup;
class QGroupBox;

namespace dsppages {

class DSPDMOProp : public PropertyPage {
public:
    DSPDMOProp();

protected:
    void build(QWidget* page) override;
    void initialise() override;
    void applyChanges() override;

private:
    // Enables the controls the current output precision supports.
    void updateCapabilities();
    void check(QCheckBox* box, uint32_t id);

    QComboBox* effectType_ = nullptr;
    QComboBox* device_ = nullptr;
    QCheckBox* surround_ = nullptr;
    QCheckBox* echo_ = nullptr;
    QCheckBox* chorus_ = nullptr;
    QCheckBox* distortion_ = nullptr;
    QCheckBox* reverberation_ = nullptr;
    QGroupBox* pitchGroup_ = nullptr;
    QCheckBox* pitchEnable_ = nullptr;
    SliderBinding* pitch_ = nullptr;
    SliderBinding* quality_ = nullptr;
    QButtonGroup* precision_ = nullptr;
};

}  // namespace dsppages
