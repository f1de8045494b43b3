// Pages 1 and 3 of the Option sheet: "Output" (where output files go) and
// "Misc" (decoding preferences and the overlapped writers). Each stores its
// settings on the sheet's Apply or OK. Controls carry their ids as object names.
#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vireosp {

class OutputPage : public QWidget {
    Q_OBJECT
public:
    explicit OutputPage(QWidget* parent = nullptr);
    // Takes the choice and stores it; false when it cannot be stored, said unless `tell` is
    // false.
    bool apply(bool tell = true);

signals:
    void changed();

private:
    QRadioButton *same_ = nullptr, *current_ = nullptr, *below_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
};

class MiscPage : public QWidget {
    Q_OBJECT
public:
    explicit MiscPage(QWidget* parent = nullptr);
    // As OutputPage::apply.
    bool apply(bool tell = true);
    // Deletes both file writers, chooses the implementation again and
    // creates them; replaceable for tests.
    static std::function<void(bool overlapped)>& recreate_writers();

signals:
    void changed();

private:
    QCheckBox *yuy2_ = nullptr, *rgb_ = nullptr, *next_time_ = nullptr, *overlapped_ = nullptr;
};

}  // namespace vireosp
