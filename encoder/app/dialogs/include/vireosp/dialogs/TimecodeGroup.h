// Four small edits (hours, minutes, seconds, frames) as one timecode field
// group: each edit holds a bounded number, shows two digits unless it has the
// focus, steps with the arrow and page keys, and hands the focus on after two
// typed digits. The group reads and writes packed timecodes (hours in the top
// byte, frames in the lowest).
#pragma once

#include <QObject>

#include <cstdint>
#include <string>

class QLineEdit;

namespace vireosp {

// "hh:mm:ss:ff" of a packed timecode.
std::string tc_format(uint32_t tc);

class TimecodeGroup : public QObject {
    Q_OBJECT
public:
    explicit TimecodeGroup(QObject* parent = nullptr) : QObject(parent) {}
    void attach(QLineEdit* hours, QLineEdit* minutes, QLineEdit* seconds, QLineEdit* frames);
    // Shows each field whose value differs; returns `tc`.
    uint32_t set(uint32_t tc);
    uint32_t value() const;
    QLineEdit* edit(int i) const { return fields_[i].edit; }

signals:
    // A field's stored value changed (typed, stepped or set).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct field {
        QLineEdit* edit = nullptr;
        uint32_t value = 0, maximum = 0;
        bool typed = false;
    };
    void show(field& f, uint32_t number);
    void text_changed(field& f);
    static void focus_next(QLineEdit* edit);
    field* find(QObject* watched);
    field fields_[4];
};

}  // namespace vireosp
