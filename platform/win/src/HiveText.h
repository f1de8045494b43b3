// A hive's file as text: the INI that QSettings reads and writes, so that
// a file written here loads in any program that reads it through QSettings,
// and one of theirs loads here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <map>
#include <string>

namespace win::detail {

// The values of a hive by their whole key ("Software/Maker/Product/@key"),
// as QSettings gives them.
using HiveValues = std::map<QString, QVariant>;

// The file's text: the INI QSettings writes for these values, between a
// first and a last comment line that say the file was written whole.
QByteArray HiveText(const HiveValues& values);

// Why `text`, a hive's file, was not written whole ("it ends in the middle
// of a line"): one that begins with the first line HiveText writes and holds
// no last line, one whose last line has no end, one QSettings found no INI
// in (`formatError`). Empty when whole: an older file without those lines,
// one with lines another program added after the last, too.
std::string HiveTextDamage(const QByteArray& text, bool formatError);

}  // namespace win::detail
