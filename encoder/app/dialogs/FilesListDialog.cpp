/*
 * Shows a job's clips as table rows and edits them in a working list, clips_, which reaches the
 * job only when accept() commits it. The menu bar, context menu and double click all go through
 * command(), which asks command_enabled() first, changes clips_, refreshes the rows and ends in
 * set_changed() when something was altered. Row i of the table stands for clip i, so a change in
 * clip order or number needs fill(). Dropped files take their own path through dropEvent(). Column
 * order and widths are loaded in the constructor and stored on both OK and Cancel.
 */
#include "vireosp/dialogs/FilesListDialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/dialogs/FileSettingsDialog.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/ViewOptionDialog.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "win/Prompt.h"

namespace vireosp {

using namespace sources;
namespace cmd = files_command;

namespace {

constexpr int kWidths[6] = {120, 85, 85, 60, 60, 250};

}  // namespace

FilesListDialog::FilesListDialog(job& j, int selected, QWidget* parent)
    : QDialog(parent), job_(j), clips_(j) {
    setWindowTitle(QString::fromStdString(j.title));
    watch_help(this, "files-list");
    setAcceptDrops(true);
    run_file_settings = [this](clip& c) {
        return FileSettingsDialog(job_, c, settings().chaptc != 0, this).exec();
    };
    run_view_option = [this] { return ViewOptionDialog(this).exec(); };

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->addAction(tr("&Options"), this, [this] { command(cmd::kOptions, -1); });
    layout->setMenuBar(bar);
    list_ = make_control<QTreeWidget>(this, 1001);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels(
        {tr("Filename"), tr("First frame"), tr("Last frame"), tr("In"), tr("Out"), tr("Audio")});
    list_->header()->setSectionsMovable(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_);
    layout->addWidget(make_ok_cancel(this, &ok_));

    // Column order (a column index per nibble) and widths.
    win::RegKey key;
    // The lowest nibble names the leftmost column, so 0x543210 puts column 0 at position 0 and
    // column 5 at position 5. This order and the widths from kWidths stay in force when the key
    // can't be opened.
    uint32_t order = 0x543210;
    int widths[6];
    std::copy(std::begin(kWidths), std::end(kWidths), widths);
    if (open_product_key(key, false) == win::RegResult::Success) {
        key.QueryDWord("list2 order", order);
        for (int i = 0; i < 6; ++i) {
            uint32_t w = 0;
            if (key.QueryDWord("list2 col wid " + std::to_string(i), w) ==
                    win::RegResult::Success &&
                w > 0 && w < 4096)
                widths[i] = int(w);
        }
    }
    bool valid = true;
    // The order is valid when its six nibbles name six different columns. A nibble of 6 or more
    // gives a bit of at least 64, and a repeated one finds its bit already in seen: 0x543211 fails
    // at position 1 because column 1 is taken. An invalid order leaves the columns as created.
    for (int i = 0, seen = 0; i < 6; ++i) {
        const int bit = 1 << (order >> (4 * i) & 15);
        valid = valid && bit < 64 && !(seen & bit);
        seen |= bit;
    }
    for (int i = 0; i < 6; ++i) {
        list_->header()->resizeSection(i, widths[i]);
        list_->headerItem()->setTextAlignment(i, i >= 1 && i <= 4 ? Qt::AlignRight : Qt::AlignLeft);
    }
    if (valid)
        for (int position = 0; position < 6; ++position) {
            const int column = int(order >> (4 * position) & 15);
            // Positions are filled from the left, so the wanted column still sits here or further
            // right, and moving it doesn't disturb the columns already placed.
            list_->header()->moveSection(list_->header()->visualIndex(column), position);
        }

    fill(selected);
    ok_->setEnabled(false);

    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        command(cmd::kEdit, list_->indexOfTopLevelItem(item));
    });
    connect(list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = list_->itemAt(at);
        // A click on empty space finds no item; row is then -1 and the menu is reduced to Add.
        const int row = item ? list_->indexOfTopLevelItem(item) : -1;
        QMenu menu(this);
        const std::pair<int, QString> items[] = {
            {cmd::kEdit, tr("&Edit...")}, {cmd::kUp, tr("&Up")},     {cmd::kDown, tr("&Down")},
            {cmd::kAdd, tr("&Add...")},   {cmd::kCopy, tr("&Copy")}, {cmd::kDelete, tr("Delete")}};
        for (const auto& [id, text] : items) {
            if (row < 0 && id != cmd::kAdd) continue;
            QAction* a = menu.addAction(row < 0 ? tr("&Add") : text);
            a->setEnabled(command_enabled(id, row));
            connect(a, &QAction::triggered, this, [this, id, row] { command(id, row); });
        }
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
}

// Rebuilds all rows from clips_, which also drops the old selection. An index outside the list,
// such as -1, leaves no row chosen.
void FilesListDialog::fill(int selected) {
    list_->clear();
    for (size_t i = 0; i < clips_.size(); ++i) {
        auto* item = new QTreeWidgetItem(list_);
        for (int c = 1; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        write_row(int(i));
    }
    if (selected >= 0 && selected < list_->topLevelItemCount())
        list_->setCurrentItem(list_->topLevelItem(selected));
}

// Rewrites the texts of one existing row; enough after an edit, which leaves the number and order
// of clips alone.
void FilesListDialog::write_row(int row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    const clip& c = clips_.at(size_t(row));
    auto number = [](int32_t v) { return QString::fromStdString(number_text(v)); };
    item->setText(0, QString::fromStdString(name_part(c.video_path)));
    item->setText(1, number(c.first_frame));
    item->setText(2, number(c.end_frame));
    item->setText(3, number(c.in_point));
    item->setText(4, number(c.out_point));
    item->setText(5, QString::fromStdString(c.audio_path));
}

void FilesListDialog::set_changed() {
    clips_.mark_changed();
    ok_->setEnabled(true);
}

// The rows come out in ascending order, whatever order they were selected in.
std::vector<size_t> FilesListDialog::selected_rows() const {
    std::vector<size_t> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected()) rows.push_back(size_t(i));
    return rows;
}

// Edit, Copy, Up and Down refuse a multiple selection, while Delete takes one. The row limits keep
// command() from indexing outside clips_: with three rows, Down on row 2 is refused because 2 + 1
// is not below 3.
bool FilesListDialog::command_enabled(int id, int row) const {
    const bool one = selected_rows().size() <= 1;
    const int count = list_->topLevelItemCount();
    switch (id) {
        case cmd::kAdd:
        case cmd::kOptions:
            return true;
        case cmd::kDelete:
            return row >= 0 && row < count;
        case cmd::kUp:
            return one && row > 0 && row < count;
        case cmd::kDown:
            return one && row >= 0 && row + 1 < count;
        case cmd::kEdit:
        case cmd::kCopy:
            return one && row >= 0 && row < count;
        default:
            return false;
    }
}

// Cases that changed the clips leave the switch with break and reach set_changed(); those that
// changed nothing return, so a cancelled sub-dialog doesn't enable OK.
void FilesListDialog::command(int id, int row) {
    if (!command_enabled(id, row)) return;
    switch (id) {
        case cmd::kOptions:
            run_view_option();
            return;
        case cmd::kAdd: {
            win::FileDialogRequest r;
            r.filter = kSourceFilter;
            r.flags = win::cdlOFNHideReadOnly;
            const std::string path = win::ShowOpen(r);
            if (path.empty() || !clips_.add_file(path)) return;
            fill(int(clips_.size()) - 1);
            break;
        }
        case cmd::kEdit:
            // The settings dialog gets a reference to the clip in the working list, so a result of
            // 1 needs just this row rewritten.
            if (run_file_settings(clips_.at(size_t(row))) != 1) return;
            write_row(row);
            break;
        case cmd::kCopy:
            clips_.copy(size_t(row));
            fill(row + 1);
            break;
        case cmd::kDelete: {
            std::vector<size_t> rows = selected_rows();
            if (rows.empty()) rows.push_back(size_t(row));
            clips_.remove(rows);
            // The same row number stays current if it still exists, otherwise the last row.
            // Deleting row 4 of five gives min(4, 3) = 3; an emptied list gives -1 and no
            // selection.
            fill(std::min(row, int(clips_.size()) - 1));
            break;
        }
        case cmd::kUp:
        case cmd::kDown: {
            const int to = id == cmd::kUp ? row - 1 : row + 1;
            clips_.move(size_t(row), size_t(to));
            fill(to);
            break;
        }
        default:
            return;
    }
    set_changed();
}

void FilesListDialog::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void FilesListDialog::dropEvent(QDropEvent* e) {
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    raise();
    activateWindow();
    const size_t before = clips_.size();
    clips_.add_dropped(paths);
    // The list size tells whether any dropped file was taken; if none was, the rows and the OK
    // button stay as they are.
    if (clips_.size() != before) {
        fill(int(clips_.size()) - 1);
        set_changed();
    }
    e->acceptProposedAction();
}

void FilesListDialog::store_columns() {
    win::RegKey key;
    if (open_product_key(key, true) != win::RegResult::Success) return;
    uint32_t order = 0;
    // Packs the columns as the constructor unpacks them, position 0 in the lowest nibble. With
    // Audio, column 5, dragged to the far left and the rest in order, the value is 0x432105.
    for (int position = 0; position < 6; ++position)
        order |= uint32_t(list_->header()->logicalIndex(position)) << (4 * position);
    key.SetDWord("list2 order", order);
    for (int i = 0; i < 6; ++i)
        key.SetDWord("list2 col wid " + std::to_string(i),
                     uint32_t(list_->header()->sectionSize(i)));
}

void FilesListDialog::accept() {
    // OK or Enter on the list edits the current item.
    if (list_->hasFocus() && list_->currentItem()) {
        command(cmd::kEdit, list_->indexOfTopLevelItem(list_->currentItem()));
        return;
    }
    const int selected = list_->currentItem() && list_->currentItem()->isSelected()
                             ? list_->indexOfTopLevelItem(list_->currentItem())
                             : -1;
    // Read before the commit, so the result doesn't depend on what commit() does to the flag.
    const bool changed = clips_.changed();
    clips_.commit(job_);
    store_columns();
    // The high 16 bits carry the selected row and bit 0 the changed flag: row 2 with changes gives
    // 0x20001. With no selection, -1 leaves 0xFFFF in the high half.
    done(int(uint32_t(selected) << 16 | (changed ? 1u : 0u)));
}

void FilesListDialog::reject() {
    store_columns();
    QDialog::reject();
}

}  // namespace vireosp
