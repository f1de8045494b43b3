/*
 * Shows the job list as a table and turns menu, button, key, drop and context-menu commands into
 * calls on the JobList that the caller owns. Row i of the table stands for job i of the list, and
 * no job data is kept in the rows. A change of the list comes back through its changed callback,
 * which rebuilds the rows and the title, so commands hold on to row numbers and not to tree items.
 * Commands that replace or encode the list ask the save question first and go on when it returns
 * true. Window place, column order and widths are read from the settings store at construction and
 * written when a close is accepted.
 */
#include "vireosp/ui/MainWindow.h"

#include <QApplication>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/model/ControlListDialogs.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "vireosp/run/EncodeRun.h"
#include "vireosp/ui/EncodeDialog.h"
#include "vireosp/ui/ExtensionsPage.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

// The macro only marks the texts for the translation tools; the constructor translates them with
// tr(). The context must stay the class name with its namespace, or that lookup finds nothing.
const char* const kHeaders[kColumns] = {QT_TRANSLATE_NOOP("vireosp::MainWindow", "Title"),
                                        QT_TRANSLATE_NOOP("vireosp::MainWindow", "Files"),
                                        QT_TRANSLATE_NOOP("vireosp::MainWindow", "Frames"),
                                        QT_TRANSLATE_NOOP("vireosp::MainWindow", "Duration"),
                                        QT_TRANSLATE_NOOP("vireosp::MainWindow", "Video"),
                                        QT_TRANSLATE_NOOP("vireosp::MainWindow", "Audio")};
// Starting widths in pixels, in the order of kHeaders. restore_layout replaces those for which the
// store has a usable value.
const int kWidths[kColumns] = {132, 45, 60, 90, 200, 150};

}  // namespace

// The list is held by reference and must outlive the window. The callbacks capture this, so
// nothing may call them once the window is gone.
MainWindow::MainWindow(JobList& list, QWidget* parent) : QMainWindow(parent), list_(list) {
    setAcceptDrops(true);
    run_settings = [this](sources::job& j) {
        EncodeSettingDialog d(j, this);
        // Encoding from inside the settings dialog makes that dialog the parent of the run. The
        // reference to d holds because exec() returns before d goes out of scope.
        d.encode_now = [this, &d](sources::job& w) {
            encode_in_dialog(&d, w, nullptr);
            update_title();
        };
        return d.exec();
    };
    // The action crosses this callback as an int, in both directions. template_clicked converts it
    // back and compares the result with template_action::none.
    run_template = [this](sources::job& record, const std::function<bool(int)>& carry_out) {
        TemplateSettingDialog d(record, this);
        d.carry_out = [&carry_out](template_action a) { return carry_out(int(a)); };
        d.exec();
        return int(d.action());
    };
    // A file added with Shift held asks for its settings first.
    list_.ask_settings = [this](sources::job& j) { return run_settings(j); };
    // Size and place for a start without a stored layout; restore_layout may override both.
    resize(738, 352);
    move(100, 100);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    view_ = new QTreeWidget(central);
    view_->setObjectName("1001");
    view_->setRootIsDecorated(false);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setAllColumnsShowFocus(true);
    view_->setColumnCount(kColumns);
    QStringList headers;
    for (const char* h : kHeaders) headers << tr(h);
    view_->setHeaderLabels(headers);
    view_->header()->setSectionsMovable(true);
    for (int i = 0; i < kColumns; ++i) {
        view_->setColumnWidth(i, kWidths[i]);
        // Files, Frames and Duration (columns 1 to 3) are right-aligned. refresh_rows repeats the
        // same range for the cells, so the two must change together.
        if (i >= 1 && i <= 3) view_->headerItem()->setTextAlignment(i, Qt::AlignRight);
    }
    layout->addWidget(view_);
    auto* buttons = new QHBoxLayout;
    encode_ = new QPushButton(tr("Encode"), central);
    encode_->setObjectName("1");
    encode_->setDefault(true);
    exit_ = new QPushButton(tr("Exit"), central);
    exit_->setObjectName("103");
    for (QPushButton* b : {encode_, exit_}) b->setFixedSize(100, 28);
    buttons->addStretch();
    buttons->addWidget(encode_);
    buttons->addStretch();
    buttons->addWidget(exit_);
    buttons->addStretch();
    layout->addLayout(buttons);
    setCentralWidget(central);
    connect(encode_, &QPushButton::clicked, this, [this] {
        if (save_question(false)) run_job_list();
    });
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    // indexOfTopLevelItem gives -1 for an item that is not in the tree, which would turn into a
    // huge row number as size_t.
    connect(view_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int row = view_->indexOfTopLevelItem(item);
        if (row >= 0) edit_job(size_t(row));
    });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &MainWindow::context_menu);
    // WidgetShortcut limits Delete to the time when the tree itself has the focus; with the focus
    // on a button the key removes no jobs.
    auto* del = new QShortcut(QKeySequence::Delete, view_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &MainWindow::delete_selected);
    // Rebuilding the rows drops the selection. Code that needs it afterwards reads it before the
    // change or sets it again with select_row.
    list_.changed = [this] {
        refresh_rows();
        update_title();
    };
    // build_menus comes first because build_template_menu fills the menu it creates, and
    // update_title enables the actions it creates.
    build_menus();
    restore_layout();
    build_template_menu();
    refresh_rows();
    update_title();
}

// Actions that other methods trigger or grey are kept in members; the others need no handle after
// this.
void MainWindow::build_menus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QMenu* open = file->addMenu(tr("&Open"));
    add_action_ = open->addAction(tr("&File..."), this, [this] {
        win::FileDialogRequest r;
        r.filter = kSourceFilter;
        const std::string path = win::ShowOpen(r);
        if (path.empty()) return;
        // The position starts at the list's size, one past the last row, so the chosen file goes
        // to the end.
        size_t position = list_.size();
        list_.add_file(path, position, false);
        list_.set_modified(true);
    });
    project_ = open->addAction(tr("&Project..."), this, &MainWindow::open_project);
    // The text after the tab is just shown at the right of the menu entry. The key itself works
    // through the QShortcut objects below; giving the action the same shortcut as well would make
    // the key ambiguous, and Qt would then run neither.
    new_ = file->addAction(tr("&New...\tCtrl+N"), this, &MainWindow::new_list);
    save_ = file->addAction(tr("&Save\tCtrl+S"), this, &MainWindow::save_list);
    // The keys give the commands with the focus in the list or on the window's buttons, also
    // where Save is greyed (an unnamed list goes on as Save as); a dialog of the program takes
    // them while it is open.
    const std::pair<QKeyCombination, void (MainWindow::*)()> keys[] = {
        {Qt::CTRL | Qt::Key_N, &MainWindow::new_list},
        {Qt::CTRL | Qt::Key_O, &MainWindow::open_project},
        {Qt::CTRL | Qt::Key_S, &MainWindow::save_list}};
    for (const auto& [key, command] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    }
    // An empty path means that no file was chosen, and the list stays unwritten.
    save_as_ = file->addAction(tr("Save &as"), this, [this] {
        const std::string path = choose_control_list_to_save(list_.file_name());
        if (!path.empty()) list_.write_control_list(path);
    });
    file->addSeparator();
    file->addAction(tr("E&xit"), this, &QWidget::close);
    QMenu* options = menuBar()->addMenu(tr("&Options"));
    // The number picks the page that the option sheet opens with; About is page 3 of the same
    // sheet.
    options->addAction(tr("&Outputs..."), this, [this] { show_option_sheet(this, 0); });
    options->addAction(tr("&Extensions..."), this, [this] { show_option_sheet(this, 1); });
    options->addAction(tr("&Misc..."), this, [this] { show_option_sheet(this, 2); });
    templates_ = menuBar()->addMenu(tr("&Template"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About..."), this, [this] { show_option_sheet(this, 3); });
    // The menu bar's three buttons after the menus: New, Open project and Save.
    const QStyle* st = style();
    // The order matters beyond the looks: update_title greys bar_buttons_[2] as the Save button.
    const std::pair<QStyle::StandardPixmap, QAction*> buttons[] = {
        {QStyle::SP_FileIcon, new_},
        {QStyle::SP_DialogOpenButton, project_},
        {QStyle::SP_DialogSaveButton, save_}};
    const char* const tips[] = {QT_TR_NOOP("New"), QT_TR_NOOP("Open project"), QT_TR_NOOP("Save")};
    for (size_t i = 0; i < 3; ++i) {
        QAction* command = buttons[i].second;
        QAction* b = menuBar()->addAction(st->standardIcon(buttons[i].first), tr(tips[i]));
        b->setToolTip(tr(tips[i]));
        // The button triggers the menu's action instead of calling the method, and Qt ignores a
        // trigger on a disabled action. A greyed menu entry therefore blocks its button too.
        connect(b, &QAction::triggered, command, &QAction::trigger);
        bar_buttons_[i] = b;
    }
}

// The modified flag is reset last, so the list ends up unmodified whatever the two calls before
// did to it.
void MainWindow::new_list() {
    if (!save_question(false)) return;
    list_.clear();
    list_.set_unnamed();
    list_.set_modified(false);
}

// The save question comes before the file choice. Leaving the file dialog without a choice returns
// before anything is cleared, so the present jobs stay.
void MainWindow::open_project() {
    if (!save_question(false)) return;
    const std::string path = choose_control_list_to_open();
    if (path.empty()) return;
    // Clearing first makes the project replace the jobs instead of adding to them. The old jobs
    // are already gone if the file then turns out to be unreadable.
    list_.clear();
    list_.set_unnamed();
    list_.set_modified(false);
    list_.read_control_list(path);
}

// An empty list is not written, even if it has a name. A list with a name goes straight to its
// file, and one without a name takes the way of Save as.
void MainWindow::save_list() {
    if (list_.size() == 0) return;
    if (!list_.file_name().empty()) {
        list_.write_control_list(list_.file_name());
        return;
    }
    save_as_->trigger();
}

// Rebuilds the whole menu from the template items, so it has to be called after a change of names,
// slots or the checked one. clear() also deletes the old actions, which belong to the menu.
void MainWindow::build_template_menu() {
    templates_->clear();
    for (const template_item& item : list_.templates().items()) {
        QAction* a = templates_->addAction(QString::fromStdString(item.name));
        a->setCheckable(true);
        a->setChecked(item.checked);
        a->setData(item.command());
        // The slot is copied for the lambda, since item is a reference that ends with this loop
        // while the action lives on.
        const int slot = item.slot;
        connect(a, &QAction::triggered, this, [this, slot] {
            template_clicked(slot, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        });
    }
}

// A plain click on an unchecked template selects it and is done. A plain click on the checked one
// opens it for editing, and a Shift click opens whichever was clicked without making it current.
void MainWindow::template_clicked(int slot, bool shift) {
    bool current = false;
    for (const template_item& item : list_.templates().items())
        if (item.slot == slot) current = item.checked;
    if (!shift && !current) {
        if (!list_.templates().select(slot, list_.defaults())) tell_template_failure();
        build_template_menu();
        return;
    }
    // The dialog works on a scratch job filled from the slot. The stored template changes when
    // carry_out runs add, replace or remove, and not before.
    job_ptr record = make_job();
    load_template_slot(slot, *record);
    // A plain click edits the current template, which stays current.
    const bool make_current = !shift;
    // Runs while the dialog is still open and returns true when the action needs no second try.
    // The references in the capture hold because run_template returns before this method does.
    const auto carry_out = [&](int action) {
        switch (template_action(action)) {
            case template_action::add:
                list_.templates().add(*record, make_current, list_.defaults());
                break;
            case template_action::replace:
                list_.templates().replace(slot, *record, make_current, list_.defaults());
                break;
            case template_action::remove:
                list_.templates().remove(slot);
                break;
            default:
                return true;
        }
        // What could not be saved stays in the dialog, to be tried again or cancelled.
        const bool saved = list_.templates().failure().empty();
        tell_template_failure();
        return saved;
    };
    // The menu is rebuilt when an action was taken; leaving with none keeps the present entries.
    if (run_template(*record, carry_out) != int(template_action::none)) build_template_menu();
}

// Does nothing while the last template operation left no failure text, so callers need not test
// for one.
void MainWindow::tell_template_failure() {
    const std::string& failure = list_.templates().failure();
    if (!failure.empty()) win::MsgBox(failure + ".", win::vbExclamation);
}

// Each item is appended as it is made, with the tree as its owner, which keeps tree row i equal to
// list index i. The selection is lost here.
void MainWindow::refresh_rows() {
    view_->clear();
    for (size_t i = 0; i < list_.size(); ++i) {
        const row_texts t = list_row_texts(list_.at(i));
        auto* item = new QTreeWidgetItem(view_);
        for (int c = 0; c < kColumns; ++c) {
            item->setText(c, QString::fromStdString(t[size_t(c)]));
            if (c >= 1 && c <= 3) item->setTextAlignment(c, Qt::AlignRight);
        }
    }
}

// The Save entry and its button in the menu bar are greyed together. The pointer checks let it run
// before the menus exist.
void MainWindow::update_title() {
    setWindowTitle(QString::fromStdString(list_.window_title()));
    if (save_) save_->setEnabled(list_.save_enabled());
    if (bar_buttons_[2]) bar_buttons_[2]->setEnabled(list_.save_enabled());
    if (save_as_) save_as_->setEnabled(list_.save_as_enabled());
}

// Without a settings key the constructor's size, place and widths stay, and the window is not
// centred either.
void MainWindow::restore_layout() {
    win::RegKey key;
    if (open_product_key(key, false) != win::RegResult::Success) return;
    uint32_t top = 0, left = 0, bottom = 0, right = 0;
    key.QueryDWord("list1 pos (top)", top);
    key.QueryDWord("list1 pos (left)", left);
    key.QueryDWord("list1 pos (bottom)", bottom);
    key.QueryDWord("list1 pos (right)", right);
    // Four zeros mean that no place is stored, because a value that cannot be read leaves its
    // variable at 0. The window is then centred on the primary screen.
    if (top || left || bottom || right) {
        // Right and bottom are stored as left plus width and top plus height, so plain subtraction
        // gives the size: left 100 and right 838 make a width of 738.
        setGeometry(int(left), int(top), int(right - left), int(bottom - top));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    uint32_t order = 0;
    // Four bits per position, the leftmost column in the lowest ones. 0x543210 is the order of
    // kHeaders; 0x543201 puts column 1 first and column 0 second. Filling from left to right
    // leaves the places already set alone, since the next column still lies further right.
    if (key.QueryDWord("list1 order", order) == win::RegResult::Success) {
        QHeaderView* h = view_->header();
        for (int position = 0; position < kColumns; ++position) {
            const int column = int(order >> (4 * position) & 15);
            // Four bits can hold up to 15, so a damaged value could name a column that does not
            // exist; such an entry is skipped.
            if (column < kColumns) h->moveSection(h->visualIndex(column), position);
        }
    }
    // Widths from 1 to 9999 are taken; with any other value, or none, the column keeps its width
    // from kWidths.
    for (int i = 0; i < kColumns; ++i) {
        uint32_t w = 0;
        if (key.QueryDWord("list1 col wid " + std::to_string(i), w) == win::RegResult::Success &&
            w > 0 && w < 10000)
            view_->setColumnWidth(i, int(w));
    }
}

void MainWindow::store_layout() {
    // One write of the store for all of them; one that fails is said, since
    // the next start would come up elsewhere without a word.
    win::RegBatch batch;
    win::RegKey key;
    if (open_product_key(key, true) == win::RegResult::Success) {
        const QRect g = geometry();
        // The values are unsigned, so a window beyond the left or top edge is not recorded, and
        // the place stored earlier stays.
        if (g.top() >= 0 && g.left() >= 0) {
            key.SetDWord("list1 pos (top)", uint32_t(g.top()));
            key.SetDWord("list1 pos (left)", uint32_t(g.left()));
            // Right and bottom lie just outside the window, as the rectangle's edges.
            key.SetDWord("list1 pos (bottom)", uint32_t(g.top() + g.height()));
            key.SetDWord("list1 pos (right)", uint32_t(g.left() + g.width()));
        }
        // The reverse of the decoding in restore_layout; both must use the same four bits per
        // position.
        uint32_t order = 0;
        for (int position = 0; position < kColumns; ++position)
            order |= uint32_t(view_->header()->logicalIndex(position)) << (4 * position);
        key.SetDWord("list1 order", order);
        for (int i = 0; i < kColumns; ++i)
            key.SetDWord("list1 col wid " + std::to_string(i), uint32_t(view_->columnWidth(i)));
    }
    if (const win::RegResult r = batch.Commit(); r != win::RegResult::Success)
        win::MsgBox(tr_text("The window's place and its columns could not be stored: ") +
                        store_failure(r) + ".",
                    win::vbExclamation);
}

// False tells the caller to give up its command. Closing the window is the one caller here that
// offers Cancel.
bool MainWindow::save_question(bool with_cancel) {
    return list_.save_question(with_cancel);
}

// Encodes one job in the run dialog and sets stopped when the user wants no further jobs. The row
// is deselected at the end, which run_job_list uses to show the job in work.
run_outcome MainWindow::encode_row(size_t row, bool& stopped) {
    sources::job& j = list_.at(row);
    const int32_t chapters_before = j.settings.chapter_count;
    // A byte copy of the whole chapter array, including entries beyond chapter_count, so that a
    // run which changed a range but not the count is noticed as well.
    const std::vector<uint8_t> before(
        reinterpret_cast<const uint8_t*>(j.settings.chapters),
        reinterpret_cast<const uint8_t*>(j.settings.chapters + sources::kMaxJobChapters));
    stopped = false;
    const run_outcome o = encode_in_dialog(this, j, &stopped);
    // The run's dialog puts back the title it found, which a start's file handed over meanwhile
    // made stale: the title says again whether the list is saved.
    update_title();
    // A run with pulldown detection brings the detected ranges back.
    if (!list_.modified() && (j.settings.chapter_count != chapters_before ||
                              std::memcmp(before.data(), j.settings.chapters, before.size()) != 0))
        list_.set_modified(true);
    // The item is looked up after the run because the rows may have been rebuilt meanwhile; the
    // row may also have no item.
    if (QTreeWidgetItem* item = view_->topLevelItem(int(row))) item->setSelected(false);
    return o;
}

// Encodes the jobs in order and returns false if one did not finish. A failed job does not end the
// loop, a stop does. The size is read anew for each job, so files handed over during the run are
// encoded too.
bool MainWindow::run_job_list() {
    bool all = true;
    view_->clearSelection();
    for (size_t i = 0; i < list_.size(); ++i) {
        if (QTreeWidgetItem* item = view_->topLevelItem(int(i))) item->setSelected(true);
        bool stopped = false;
        if (encode_row(i, stopped) != run_outcome::finished) all = false;
        if (stopped) break;
    }
    // The mode is reset before closing. If the user cancels the close, the window stays and a
    // later run does not try to close it again.
    if (list_.run_mode != 0) {
        list_.run_mode = 0;
        close();
    }
    return all;
}

void MainWindow::encode_selected() {
    // The rows selected when the command was given: a save rebuilds the rows and
    // clears their selection.
    const std::vector<size_t> rows = selected_rows();
    if (!save_question(false)) return;
    // The row numbers ascend, so the first one past the end of the list means that the rest are
    // past it too.
    for (size_t r : rows) {
        if (r >= list_.size()) break;
        bool stopped = false;
        encode_row(r, stopped);
        if (stopped) break;
    }
}

// Gives the rows in ascending order, which delete_selected and encode_selected rely on.
std::vector<size_t> MainWindow::selected_rows() const {
    std::vector<size_t> rows;
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        if (view_->topLevelItem(i)->isSelected()) rows.push_back(size_t(i));
    return rows;
}

void MainWindow::delete_selected() {
    const std::vector<size_t> rows = selected_rows();
    if (rows.empty()) return;
    // Removing from the back keeps the remaining numbers right. With rows 1 and 3 selected,
    // removing 1 first would move job 3 to place 2, and the wrong job would go next.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) list_.remove(*it);
    list_.set_modified(true);
}

void MainWindow::select_row(size_t row) {
    view_->clearSelection();
    if (QTreeWidgetItem* item = view_->topLevelItem(int(row))) item->setSelected(true);
}

// Encode and Delete work on the whole selection. Edit, Up, Down and Copy work on the clicked row
// and are therefore greyed when several rows are selected.
void MainWindow::context_menu(const QPoint& at) {
    QTreeWidgetItem* item = view_->itemAt(at);
    QMenu menu(this);
    auto add = [&] { menu.addAction(tr("&Add..."), this, [this] { add_action_->trigger(); }); };
    if (item == nullptr) {
        add();
        // The position arrives in viewport coordinates, without the header, so the viewport and
        // not the tree must map it to the screen.
        menu.exec(view_->viewport()->mapToGlobal(at));
        return;
    }
    const size_t row = size_t(view_->indexOfTopLevelItem(item));
    const std::vector<size_t> rows = selected_rows();
    const bool single = rows.size() <= 1;
    menu.addAction(tr("E&ncode"), this, &MainWindow::encode_selected);
    QAction* edit = menu.addAction(tr("&Edit..."), this, [this, row] { edit_job(row); });
    edit->setEnabled(single);
    // Moving changes the list, so the row is selected again at its new place. Row 0 must stay
    // disabled here, as row - 1 would wrap round to a huge number.
    QAction* up = menu.addAction(tr("&Up"), this, [this, row] {
        list_.move(row, row - 1);
        select_row(row - 1);
    });
    up->setEnabled(single && row > 0);
    QAction* down = menu.addAction(tr("&Down"), this, [this, row] {
        list_.move(row, row + 1);
        select_row(row + 1);
    });
    down->setEnabled(single && row + 1 < list_.size());
    add();
    menu.addAction(tr("&Copy"), this, [this, row] { list_.copy_row(row); })->setEnabled(single);
    menu.addAction(tr("Delete"), this, &MainWindow::delete_selected);
    menu.exec(view_->viewport()->mapToGlobal(at));
}

// The dialog edits the list's own job. A result of 1 means accepted: the list is marked as
// modified and the rows show the new values.
void MainWindow::edit_job(size_t row) {
    if (row >= list_.size()) return;
    if (run_settings(list_.at(row)) == 1) {
        list_.set_modified(true);
        refresh_rows();
    }
}

// ask requests the settings dialog for the added files, which the list opens through its
// ask_settings callback.
void MainWindow::drop_paths(const QStringList& paths, bool ask) {
    std::vector<std::string> p;
    for (const QString& s : paths) p.push_back(s.toStdString());
    list_.add_dropped(p, ask);
}

// Exit, the menu and the window frame all come through here. The layout is stored after the save
// question, so a cancelled close writes nothing.
void MainWindow::closeEvent(QCloseEvent* e) {
    if (!save_question(true)) {
        e->ignore();
        return;
    }
    store_layout();
    e->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    QStringList paths;
    // URLs that name no local file are skipped without a word; the rest of the drop is still
    // added.
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) paths << u.toLocalFile();
    activateWindow();
    drop_paths(paths, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    e->acceptProposedAction();
}

}  // namespace vireosp
