// Texts in the user's language: a table of English texts and their
// translations, looked up by a translator installed into the application,
// whatever the context the text is asked in. Programs and plug-ins each keep
// their own table; one translator may hold several.
#pragma once

#include <initializer_list>
#include <span>

class QCoreApplication;
class QTranslator;

namespace win {

struct TextPair {
    const char* english;
    const char* translated;
};
using TextTable = std::span<const TextPair>;

// True when the texts should be Japanese: the environment variable
// `override_variable` set to "ja" says yes, set to anything else no; unset,
// the user's locale decides.
bool UserWantsJapanese(const char* override_variable);

// A translator over `tables`, the first table holding a text winning; the
// caller owns it (install it with QCoreApplication::installTranslator, which
// it leaves when it is deleted).
QTranslator* NewTableTranslator(std::initializer_list<TextTable> tables);

}  // namespace win
