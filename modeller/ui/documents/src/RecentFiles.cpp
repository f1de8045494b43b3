#include "documents/RecentFiles.h"

#include <util/AppSettings.h>
#include <win/Settings.h>

#include <QLocale>
#include <QString>

namespace documents {

namespace {

std::string Get(const std::string& key) {
    return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, "");
}
void Put(const std::string& key, const std::string& value) {
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key, value);
}
std::string FileKey(int slot) {
    return "MRUFile" + std::to_string(slot);
}
std::string DateKey(int slot) {
    return "MRUDate" + std::to_string(slot);
}
QDateTime Floor() {
    return QDateTime(QDate(1990, 1, 1), QTime(0, 0));
}
QDateTime SlotDate(int slot) {
    return ReadRecentDate(Get(DateKey(slot)));
}

}  // namespace

QDateTime ReadRecentDate(const std::string& text) {
    const QString t = QString::fromStdString(text).trimmed();
    if (t.isEmpty()) return Floor();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (d.isValid()) return d;
    // Dates written by earlier versions in the regional format.
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
        d = locale.toDateTime(t, f);
        if (d.isValid()) return d;
        const QDate day = locale.toDate(t, f);
        if (day.isValid()) return QDateTime(day, QTime(0, 0));
    }
    return Floor();
}

std::string RecentDateText(const QDateTime& when) {
    return when.toString(Qt::ISODateWithMs).toStdString();
}

std::string RecentFile(int slot) {
    return Get(FileKey(slot));
}

void AddRecentFile(const std::string& file, const QDateTime& now) {
    const QString wanted = QString::fromStdString(file);
    for (int slot = 0; slot < kRecentSlots; ++slot) {
        if (QString::fromStdString(Get(FileKey(slot))).compare(wanted, Qt::CaseInsensitive) == 0) {
            Put(DateKey(slot), RecentDateText(now));
            return;
        }
    }
    QDateTime oldest = now;
    int chosen = 0;
    for (int slot = 0; slot < kRecentSlots; ++slot) {
        const QDateTime d = SlotDate(slot);
        if (d < oldest) {
            oldest = d;
            chosen = slot;
        }
    }
    Put(FileKey(chosen), file);
    Put(DateKey(chosen), RecentDateText(now));
}

std::array<std::string, kRecentSlots> SortRecentFiles() {
    for (int i = 0; i < kRecentSlots; ++i) {
        QDateTime newest = SlotDate(i);
        int chosen = i;
        for (int j = i + 1; j < kRecentSlots; ++j) {
            const QDateTime d = SlotDate(j);
            if (d > newest) {
                newest = d;
                chosen = j;
            }
        }
        if (chosen == i) continue;
        const std::string file = Get(FileKey(i));
        const QDateTime date = SlotDate(i);
        Put(FileKey(i), Get(FileKey(chosen)));
        Put(DateKey(i), RecentDateText(newest));
        Put(FileKey(chosen), file);
        Put(DateKey(chosen), RecentDateText(date));
    }
    std::array<std::string, kRecentSlots> captions;
    for (int slot = 0; slot < kRecentSlots; ++slot) {
        const std::string file = Get(FileKey(slot));
        if (!file.empty()) captions[slot] = "&" + std::to_string(slot + 1) + " " + file;
    }
    return captions;
}

}  // namespace documents
