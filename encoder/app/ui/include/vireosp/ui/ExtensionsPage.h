// Page 2 of the Option sheet, "Extensions": the nine output-file extensions.
// Controls carry their control ids as object names.
#pragma once

#include <QWidget>

class QLineEdit;

namespace vireosp {

class ExtensionsPage : public QWidget {
    Q_OBJECT
public:
    explicit ExtensionsPage(QWidget* parent = nullptr);
    QLineEdit* edit(int id) const;
    // Stores the nine boxes (the sheet's Apply and OK); as OutputPage::apply.
    bool apply(bool tell = true);

signals:
    // One of the seven stream boxes lost the focus with a new text (enables Apply).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct box {
        int id;
        QLineEdit* edit;
    };
    std::vector<box> boxes_;
};

// The Option sheet with the pages this program has.
class OptionSheet;
void show_option_sheet(QWidget* parent, int page);

}  // namespace vireosp
