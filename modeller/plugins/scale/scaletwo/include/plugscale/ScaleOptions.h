// The "Scale Options" dialog that ScaleTwo and Scale show, and the options
// it edits: the scale type (0 "Scale" by factors, 1 "Scale To" sizes) and
// the amounts X, Y, Z.
//
// The dialog object keeps its values between showings; the caller sets
// them, shows the dialog and reads them back only when blnOKClicked is True.
// Each showing builds a new window from the values the caller set, and the
// window keeps its position under "Left" and "Top" of the dialog's section.
#pragma once

#include <plugframe/PluginOperation.h>
#include <plugmesh/PlugMesh.h>

#include <string>

namespace plugscale {

using meshedit::ZGXVector;

// The button face of ScaleTwo and Scale.
extern const plugframe::PixelArt kScalePicture;

class frmOptionsScale {
public:
    explicit frmOptionsScale(std::string section) : section_(std::move(section)) {}

    // A type outside 0 and 1 shows as "Scale"; OK stores 0 or 1.
    int32_t lngScaleType = 0;
    ZGXVector xdtScaleAmount{0, 0, 0};
    bool blnOKClicked = false;

    // Modal and without an owner; returns when the window has closed.
    void Show();

    const std::string& Section() const { return section_; }

private:
    std::string section_;
};

// "Type" (0 when missing) and "X", "Y", "Z" (1 when missing) of section;
// a stored text that is no number reads as the default.
void LoadScaleOptions(const std::string& section, int32_t& type, ZGXVector& amount);

// Loads the options into the dialog, shows it and, on OK, stores all four.
void EditScaleOptions(frmOptionsScale& dialog);

// Shows the dialog with type and amount; on OK writes the dialog's values
// back into them and answers true.
bool AskScale(frmOptionsScale& dialog, int32_t& type, ZGXVector& amount);

}  // namespace plugscale
