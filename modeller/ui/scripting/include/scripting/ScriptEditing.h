// The script editor's logic without its window: caret placement by line and
// column, the Shift+Tab outdent, the check of a script in a fresh engine and
// the layout of the controls in twips.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace scripting {

// The character offset of (line from 1, column from 0), counting every
// character but the line feed as a column; the end of the text when no
// position matches (a column past its line, a line past the last or below 1).
int CaretOffset(const QString& text, int32_t line, int32_t column);

struct Outdented {
    QString text;
    int caret = 0;
};
// Removes the unbroken run of up to four spaces directly before offset
// `start`; the caret goes back by what was removed.
Outdented Outdent(const QString& text, int start);

struct Validation {
    bool ok = true;
    std::string message;  // the warning to show when not ok
    // Where the engine placed a syntax error (line from 1, column from 0).
    bool hasPosition = false;
    int32_t line = 1, column = 0;
};
inline constexpr const char* kNoLanguageLine =
    "Unable to detect scripting language. It must be located on the first line of a script.";
inline constexpr const char* kUnknownLanguage = "Unknown scripting language";
// Checks the header and compiles the body in a new engine; a text that is
// only its header passes without one. Fails (com::Error) only when no engine
// can be created.
Validation ValidateScript(const std::string& text);

// Control rectangles in twips for a client area.
struct Rect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
struct EditorLayout {
    Rect text, validate, ok, cancel;
};
inline constexpr int32_t kToolbarHeight = 360;
inline constexpr int32_t kButtonWidth = 945, kButtonHeight = 315;
inline constexpr int32_t kInitialClientWidth = 6435, kInitialClientHeight = 4065;
EditorLayout LayOut(int32_t innerWidth, int32_t innerHeight);

}  // namespace scripting
