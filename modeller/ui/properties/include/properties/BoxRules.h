// The component properties dialog's number boxes as pure rules: which typed
// characters a box keeps, what leaving it makes of its text, what a click of
// its arrows writes, the joint limits kept in range, and the conversions
// between the dialog's texts and colours and the scene's values. Every rule
// reads the text afresh in the user's locale and answers the new text.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace properties {

enum class Box {
    Position,     // a group's position, hundredths on the arrows
    Velocity,     // revolutions per second
    Attenuation,  // a light's attenuation factor, 0 to 1 on the arrows
    Umbra,
    Penumbra,
    FieldOfView,
    Range,        // a spotlight's range, a whole number
    Orientation,  // degrees, tenths on the arrows
    JointLimit,   // degrees, whole ones on the arrows
    Angle,        // the maximum smooth angle, 0 to 180 whole degrees
};

// Backspace, Tab, Enter and the digits pass every box; signs and separators
// only where the box takes them.
bool KeyAllowed(Box box, char32_t c);

// The text a box keeps when it loses the focus; none when a decimal box's
// text is not a number (the box then keeps its last value).
std::optional<std::string> LeaveText(Box box, const std::string& text);

// The text after one click of the box's arrows; none when the text cannot be
// stepped (run the leave rule first) or the step would leave the range of a
// whole number. A joint limit still needs ValidateJointLimits after it.
std::optional<std::string> StepText(Box box, const std::string& text, bool up);

// Six limit texts, min X, max X, min Y, max Y, min Z, max Z: each within -360
// and 360, then each max at least its min (taking the min's text as it
// stands). A text that cannot be read is left to its box's leave rule.
void ValidateJointLimits(std::array<std::string, 6>& limits);

// The box's text as a number (the user's decimal sign, or the other one where
// the text holds a single separator); none when it cannot be read.
std::optional<float> ReadBox(const std::string& text);

// ---- colours: 0xBBGGRR with red in the low byte ----
// One above white is taken as white.
int32_t StoredColor(int32_t color);
struct Rgb {
    float red = 0, green = 0, blue = 0;
};
Rgb ColorToRgb(int32_t color);
// The channels scaled to 255 and summed before rounding (halves to even).
int32_t RgbToColor(const Rgb& rgb);

// ---- frame values ----
// A turn per key frame (radians) as revolutions per second, "0.0": whole
// thousandths of a revolution per key frame first.
std::string RevolutionsText(float anglePerKeyFrame, int32_t keyFramesPerSecond);
// Revolutions per second as radians per key frame.
float AnglePerKeyFrame(float revolutionsPerSecond, int32_t keyFramesPerSecond);
// Radians as the orientation boxes show degrees ("#.0#").
std::string DegreesText(float radians);
float DegreesToRadians(float degrees);
// A direction and up a frame can take: every value finite and the two not
// parallel (a cross product longer than 1e-6).
bool OrientationApplies(const ZintraSG::ZGXVector& direction, const ZintraSG::ZGXVector& up);

// ---- the dialog's place, twips ----
// A missing place is a quarter of the screen's width, on both edges.
int32_t DefaultPlaceTwips(int32_t screenWidthPixels);

}  // namespace properties
