/*
 * Translates texts through a hash keyed by their English source, filled once from tables of UTF-8
 * pairs, and decides whether the user wants Japanese.
 */
#include "win/Language.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <cstdlib>
#include <cstring>

namespace win {

namespace {

class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(std::initializer_list<TextTable> tables) {
        // The first pair for an English text wins, so an earlier table overrides a later one.
        for (TextTable table : tables)
            for (const TextPair& pair : table)
                if (const QString english = QString::fromUtf8(pair.english);
                    !texts_.contains(english))
                    texts_.insert(english, QString::fromUtf8(pair.translated));
    }
    QString translate(const char*, const char* source, const char*, int) const override {
        const auto it = texts_.constFind(QString::fromUtf8(source));
        // A null string tells Qt that this translator has no entry.
        return it == texts_.constEnd() ? QString() : it.value();
    }
    bool isEmpty() const override { return texts_.isEmpty(); }

private:
    QHash<QString, QString> texts_;
};

}  // namespace

bool UserWantsJapanese(const char* override_variable) {
    // A non-empty variable decides alone: "ja" gives true, "en" or "ja_JP" false.
    if (const char* value = std::getenv(override_variable); value && *value)
        return std::strcmp(value, "ja") == 0;
    return QLocale::system().language() == QLocale::Japanese;
}

QTranslator* NewTableTranslator(std::initializer_list<TextTable> tables) {
    return new TableTranslator(tables);
}

}  // namespace win
