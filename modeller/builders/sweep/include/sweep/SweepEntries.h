// The parameter boxes' rules: what a key press lets through, what leaving a
// box does to its text and what the arrows make of it.
#pragma once

#include <optional>
#include <string>

namespace sweep {

// Digits, "." and "," and backspace, tab and enter pass the rotation box;
// the scale box takes digits and those three keys only.
bool RotateKeyPasses(int key);
bool ScaleKeyPasses(int key);

// Empty: "0"; above 100: "100"; none when the text is not a number (the box
// then keeps its last value). No lower bound.
std::optional<std::string> RotateFocusLost(const std::string& text);
// Empty: "1"; above 1000: "1000"; no number: "0".
std::string ScaleFocusLost(const std::string& text);

// ±0.1 written "0.0", held within 0 to 100; an empty box takes the
// focus-loss rule first, an unreadable one steps from 1.
std::string RotateUp(const std::string& text);
std::string RotateDown(const std::string& text);
// To the next multiple of 10 up, to the one below the value's tens down,
// held within 1 to 1000.
std::string ScaleUp(const std::string& text);
std::string ScaleDown(const std::string& text);

// The box's text as a number (the user's decimal sign, or the other one
// where the text holds a single separator), none when it is not one.
std::optional<double> NumberOf(const std::string& text);
// A rotation as the box shows it: one decimal, the user's decimal sign.
std::string OneDecimal(float v);

}  // namespace sweep
