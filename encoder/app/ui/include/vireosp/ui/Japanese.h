// The Japanese texts of the program, installed when the user's language is
// Japanese (or VIREOSP_LANG=ja).
#pragma once

class QCoreApplication;
class QTranslator;

namespace vireosp {

// Installs the translation when the user's language asks for it (or `force`);
// the translator installed, or null.
QTranslator* install_translation(QCoreApplication& app, bool force = false);

}  // namespace vireosp
