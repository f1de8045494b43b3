// The main window: the job list as a report list with its six columns, the
// Encode and Exit buttons, the menus, dropped files, and the layout that
// persists in the key store. Its logic is JobList's; tests drive it offscreen.
#pragma once

#include <QMainWindow>
#include <functional>

#include "vireosp/model/JobList.h"
#include "vireosp/run/Driver.h"

class QTreeWidget;
class QPushButton;
class QMenu;

namespace vireosp {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(JobList& list, QWidget* parent = nullptr);

    QTreeWidget* list_view() const { return view_; }
    // Adds dropped paths; `ask` as when Shift is held.
    void drop_paths(const QStringList& paths, bool ask);
    // Encodes every job (the Encode button's run); true when all succeeded.
    bool run_job_list();
    // Encodes the selected jobs in list order (the row menu's Encode), until
    // one is stopped.
    void encode_selected();
    void refresh_rows();
    // The Encode setting dialog on a job (replaceable for tests); 1 when the
    // job was changed.
    std::function<int(sources::job&)> run_settings;
    void edit_job(size_t row);
    // The Template setting dialog on a record (replaceable for tests): its
    // action, 0 nothing, 1 add, 2 replace, 3 delete. Each action is carried out by
    // `carry_out` while the dialog is open, which keeps it open where that fails.
    std::function<int(sources::job&, const std::function<bool(int)>& carry_out)> run_template;
    // A template menu item: select it, or edit it (a Shift click, or a click
    // on the current template).
    void template_clicked(int slot, bool shift);
    // Says why the last change of the templates was not stored, if it was not.
    void tell_template_failure();
    void store_layout();
    // The save question: false when the user cancelled (exit question only).
    bool save_question(bool with_cancel);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // One job through the Encoding dialog; its row's selection is cleared afterwards.
    run_outcome encode_row(size_t row, bool& stopped);
    void context_menu(const QPoint& at);
    void delete_selected();
    void select_row(size_t row);
    std::vector<size_t> selected_rows() const;
    void build_menus();
    void new_list();
    void open_project();
    void save_list();
    void build_template_menu();
    void update_title();
    void restore_layout();
    JobList& list_;
    QTreeWidget* view_ = nullptr;
    QPushButton *encode_ = nullptr, *exit_ = nullptr;
    QMenu* templates_ = nullptr;
    QAction *save_ = nullptr, *save_as_ = nullptr, *add_action_ = nullptr;
    QAction *new_ = nullptr, *project_ = nullptr;
    // The menu bar's New, Open project and Save buttons.
    QAction* bar_buttons_[3] = {};
};

}  // namespace vireosp
