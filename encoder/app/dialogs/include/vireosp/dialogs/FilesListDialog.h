// Dialog 116 "Files list": a job's source clips in a six-column list, with
// Add, drop, Edit (the File settings dialog), Copy, Delete and the moves. It
// works on copies; OK hands them to the job. Result: 0 after Cancel; after OK
// the low 16 bits are 1 when the list changed and the high 16 bits the
// selected row (-1 for none).
#pragma once

#include <QDialog>
#include <functional>

#include "vireosp/model/ClipList.h"

class QTreeWidget;
class QPushButton;

namespace vireosp {

namespace files_command {
inline constexpr int kCopy = 32771, kDelete = 32772, kUp = 32773, kDown = 32774, kEdit = 32775,
                     kAdd = 32776, kOptions = 172;
}

class FilesListDialog : public QDialog {
    Q_OBJECT
public:
    FilesListDialog(sources::job& j, int selected, QWidget* parent = nullptr);

    ClipList& clips() { return clips_; }
    // A menu command on row `row` (-1: outside the items).
    bool command_enabled(int id, int row) const;
    void command(int id, int row);
    // Replaceable for tests: the File settings dialog on a clip (161 or 162
    // by the timecode option), and the View option dialog.
    std::function<int(sources::clip&)> run_file_settings;
    std::function<int()> run_view_option;
    void accept() override;
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void fill(int selected);
    void write_row(int row);
    void set_changed();
    void store_columns();
    std::vector<size_t> selected_rows() const;

    sources::job& job_;
    ClipList clips_;
    QTreeWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vireosp
