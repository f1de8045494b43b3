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

// What a look at a hive's file, as text, found.
struct HiveTextCheck {
    // Why it was not written whole, so that what it holds is set aside: it
    // begins with the first line HiveText writes and holds no last line
    // ("it ends in the middle of a line"), or QSettings reads nothing from
    // what it holds. Empty when it is taken: an older file, one with lines
    // another program added after the last, one edited by hand.
    std::string damage;
    // Taken, but its last line has no end and is not the last line HiveText
    // writes: it may have been cut.
    bool lastLineOpen = false;
};

// `nothingRead`: QSettings found no value in it. Lines may end in "\n",
// "\r\n" or "\r", as QSettings reads them.
HiveTextCheck CheckHiveText(const QByteArray& text, bool nothingRead);

}  // namespace win::detail
