// The Japanese texts of the program and of the settings dialogs it shares
// with the export plug-in, installed when the user's language is Japanese
// (or VIREOSP_LANG=ja).
#pragma once

#include "win/Language.h"

class QCoreApplication;
class QTranslator;

namespace vireosp {

// English text -> Japanese text, for every window of the program.
win::TextTable japanese_texts();

// Installs the translation when the user's language asks for it (or `force`);
// the translator installed, or null.
QTranslator* install_translation(QCoreApplication& app, bool force = false);

}  // namespace vireosp
