// The Echo page: echo on/off, its gain and depth, and the presets.
#pragma once

#include "PropertyPage.h"

namespace dsppages {

class DSPDMOProp_Echo : public PropertyPage {
public:
    DSPDMOProp_Echo();

protected:
    void build(QWidget* page) override;
    void initialise() override;
    void applyChanges() override;
    void pairChanged(SliderBinding& b) override;

private:
    // Reads the object into the controls.
    void refresh();
    // A hand-made setting is no preset.
    void userDefined();

    QCheckBox* enable_ = nullptr;
    QCheckBox* recursive_ = nullptr;
    SliderBinding* gain_ = nullptr;
    SliderBinding* depth_ = nullptr;
    QComboBox* preset_ = nullptr;
};

}  // namespace dsppages
