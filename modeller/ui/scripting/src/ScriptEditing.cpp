/*
 * Holds the editor's text, validation and layout rules as free functions that keep no state
 * between calls. Positions use lines from 1 and columns from 0, so the place ValidateScript
 * reports for a syntax error can go straight into CaretOffset.
 */
#include "scripting/ScriptEditing.h"

#include <com/ClassRegistry.h>
#include <com/Error.h>
#include <scene/modScripting.h>
#include <script/ScriptControl.h>

#include <algorithm>

namespace scripting {

int CaretOffset(const QString& text, int32_t line, int32_t column) {
    int32_t currentLine = 1, currentColumn = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (currentLine == line && currentColumn == column) return i;
        if (text[i] == QChar('\n')) {
            ++currentLine;
            currentColumn = 0;
        } else {
            ++currentColumn;
        }
    }
    return static_cast<int>(text.size());
}

Outdented Outdent(const QString& text, int start) {
    Outdented result{text, start};
    int removed = 0;
    // For "x  y" and start 3, two spaces are counted before the x stops the loop, giving "xy" and
    // caret 1. The start must not exceed the text's length.
    for (int k = start; k > start - 4 && k > 0; --k) {
        if (text[k - 1] != QChar(' ')) break;
        ++removed;
    }
    result.text.remove(start - removed, removed);
    result.caret = start - removed;
    return result;
}

Validation ValidateScript(const std::string& text) {
    Validation v;
    std::string body;
    const std::string language = modScripting::GetScriptLanguage(text);
    try {
        body = modScripting::GetScriptBody(text);
    } catch (const com::Error&) {
        return {false, kNoLanguageLine};
    }
    if (body.empty()) return v;
    auto engine =
        com::As<script::ScriptControl>(com::ClassRegistry::Instance().Create("ScriptControl"));
    if (!engine) com::Raise(com::err::CannotCreateObject, "ScriptControl");
    try {
        engine->SetLanguage(language);
    } catch (const com::Error&) {
        return {false, kUnknownLanguage};
    }
    try {
        engine->AddCode(body);
    } catch (const com::Error& e) {
        v.ok = false;
        // The message and position come from the engine's own error object, copied while the local
        // engine still exists.
        v.message = engine->Error().Description();
        v.hasPosition = true;
        v.line = engine->Error().Line();
        v.column = engine->Error().Column();
    }
    return v;
}

EditorLayout LayOut(int32_t innerWidth, int32_t innerHeight) {
    EditorLayout l;
    l.text.left = 60;
    l.text.top = kToolbarHeight + 30;
    l.text.width = std::max(0, innerWidth - l.text.left - 30);
    l.text.height = std::max(0, innerHeight - l.text.top - kButtonHeight - 60);
    // The buttons hang off the text box: a 6435 by 4065 client gives a box 6345 by 3300, button
    // top 3720, Cancel at 5460 and OK at 4485.
    const int32_t top = l.text.top + l.text.height + 30;
    l.cancel = {l.text.left + l.text.width - kButtonWidth, top, kButtonWidth, kButtonHeight};
    l.ok = {l.cancel.left - kButtonWidth - 30, top, kButtonWidth, kButtonHeight};
    l.validate = {60, top, kButtonWidth, kButtonHeight};
    return l;
}

}  // namespace scripting
