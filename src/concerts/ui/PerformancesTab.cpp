/*
 * Assembles the Performances tab from a PerformanceList, which holds the grid, Copy, Renumber and
 * the pop-up menu, and a PerformancePanel, which holds the two sets of fields and their buttons,
 * and passes the Dates window's calls on to them. The list is made first because the panel needs
 * it, and the list's bound panel is made only after both field sets exist, then handed to
 * panel_->bind. Song choices are read when the tab is first reloaded; from then on songsFilled_
 * lets songsChanged refresh the combos. An event filter on the whole application handles PageUp,
 * PageDown, Delete and Ctrl+Z.
 */
#include "concerts/ui/PerformancesTab.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Navigator.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/Widgets.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/PerformanceList.h"
#include "concerts/ui/PerformancePanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

PerformancesTab::PerformancesTab(DatesWindow& dates)
    : TabPage("picLive"), dates_(dates), ctx_(dates.context()) {
    auto* layout = new QHBoxLayout(this);

    // The list comes first: the panel's constructor takes it and connects to its reloaded signal
    // later in bind.
    list_ = new PerformanceList(*this);
    layout->addWidget(list_->view(), 1);

    auto* right = new QVBoxLayout;
    panel_ = new PerformancePanel(*this, *list_);
    QWidget* const frames[] = {panel_->fields(0).frame, panel_->fields(1).frame};
    // Both song combos also send their events to this tab's filter.
    for (int i = 0; i < 2; ++i)
        panel_->fields(i).song->installEventFilter(this);
    // The two panels share a box as high as the higher of them, so the
    // buttons below stay in place whichever panel (or none) shows.
    auto* panelBox = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panelBox);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(frames[0]);
    panelLayout->addWidget(frames[1]);
    panelLayout->addStretch();
    panelBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The box takes the taller panel's height, e.g. heights of 120 and 90 give 120.
    panelBox->setMinimumHeight(
        std::max(frames[0]->sizeHint().height(), frames[1]->sizeHint().height()));
    right->addWidget(panelBox);
    // Set 1 stays hidden until New is clicked.
    frames[1]->hide();
    auto* buttons = new QHBoxLayout;
    // Copy and Renumber come first, then New, Add, Apply, Clear and Close.
    for (const std::vector<QPushButton*>& group :
         {list_->buildButtons(this), panel_->buildButtons(this)})
        for (QPushButton* b : group)
            buttons->addWidget(b);
    right->addLayout(buttons);
    right->addStretch();
    layout->addLayout(right, 1);

    list_->buildMenu();
    // list_->bind() makes the bound panel, which needs both field sets, so it runs only after the
    // panel's fields exist.
    panel_->bind(list_->bind());
    connect(list_->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PerformancesTab::selectionChanged);
    // Other windows list the concerts a song was played at.
    connect(&list_->bound(), &BoundPanel::rowWritten, &dates_, &DatesWindow::datesChanged);

    // PageUp/PageDown anywhere in the Dates window, Delete in the grid and
    // Ctrl+Z while typing a new performance.
    qApp->installEventFilter(this);

    // Songs added, renamed or deleted elsewhere show in the song combos.
    connect(&ctx_.navigator(), &Navigator::songsChanged, this, [this] {
        // Before the first fill there are no combos to refresh, so song changes are ignored.
        if (songsFilled_) refreshSongList();
    });

    // The song choices (every song of the library) are read when the tab is
    // first shown.
    list_->LayoutLiveGrid();
    // The buttons and the panel start in the state of an empty grid until a date is loaded.
    list_->updateButtons();
    panel_->updateVisible();
}

PerformancesTab::~PerformancesTab() = default;

bool PerformancesTab::newPerformanceMode() const {
    return panel_->newMode();
}

bool PerformancesTab::editing() const {
    return list_->bound().dirty();
}

void PerformancesTab::reload(std::optional<int64_t> idDate) {
    // The songs are read before the first fill so the combos can show each performance's song; any
    // half-typed new performance is cleared afterwards.
    if (!songsFilled_) refreshSongList();
    FillLiveList(idDate);
    panel_->ClearNewLive();
}

bool PerformancesTab::refusesLeave() {
    // Leaving is refused when the pending edits fail to apply.
    return !list_->bound().apply();
}

bool PerformancesTab::editCopyDetails() {
    panel_->copyDetails();
    return true;
}

bool PerformancesTab::editCopyList() {
    list_->copyList();
    return true;
}

Database* PerformancesTab::db() {
    // Without a library there is no database, and callers return early on nullptr.
    return ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
}

void PerformancesTab::fail(const Status& s) {
    ctx_.dialogs().fail(qs(s.message), qs(s.title));
    // A failed check switches to the Performances tab so its fields are in view.
    if (s.title == kLiveCheckTitle) dates_.tabs()->setCurrentIndex(DatesWindow::TabPerformances);
}

void PerformancesTab::refreshSongList() {
    // The flag is set even when the read then fails, so the read is not retried on every reload.
    songsFilled_ = true;
    panel_->refreshSongList();
}

void PerformancesTab::FillLiveList(std::optional<int64_t> idDate) {
    list_->FillLiveList(idDate);
}

bool PerformancesTab::RefreshLiveList(qlonglong idLive) {
    return list_->RefreshLiveList(idLive);
}

void PerformancesTab::LiveRenumber() {
    list_->LiveRenumber();
}

void PerformancesTab::LiveDelete() {
    list_->LiveDelete();
}

void PerformancesTab::showSong(int64_t idSong) {
    list_->showSong(idSong);
}

void PerformancesTab::selectionChanged() {
    const bool several = list_->severalSelected();
    panel_->selectionChanged(several);
    list_->selectionChanged(several);
}

// --------------------------------------------------------------- keys

bool PerformancesTab::pageKeysApply() const {
    // Page keys step rows only on this tab, outside new mode, with a date loaded and at least two
    // rows.
    return dates_.tabs()->currentIndex() == DatesWindow::TabPerformances && !panel_->newMode() &&
           list_->date() && list_->model().rows().size() > 1;
}

bool PerformancesTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Only widgets inside the Dates window are handled; other events go on unchanged.
    if (!w || !dates_.isAncestorOf(w)) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    const bool ctrlZ = key->key() == Qt::Key_Z && (key->modifiers() & Qt::ControlModifier);
    // Ctrl+Z ends the medley only while typing new performances in this tab; accepted and
    // filtered, it never reaches the focused widget as undo.
    if (ctrlZ && panel_->newMode() && isAncestorOf(w) &&
        dates_.tabs()->currentIndex() == DatesWindow::TabPerformances) {
        if (press) panel_->endMedley();
        event->accept();
        return true;
    }
    // With Ctrl the keys move between the window's tabs.
    const bool page = (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) &&
                      !(key->modifiers() & Qt::ControlModifier);
    if (page) {
        // The song combo never takes these keys itself.
        const QComboBox* songs[] = {panel_->fields(0).song, panel_->fields(1).song};
        const bool inSongCombo = songs[0]->isAncestorOf(w) || w == songs[0] ||
                                 songs[1]->isAncestorOf(w) || w == songs[1];
        if (pageKeysApply()) {
            if (press) list_->stepRow(key->key() == Qt::Key_PageUp ? -1 : 1);
            event->accept();
            return true;
        }
        // When the page keys do not step rows, they are dropped in a song combo so they never
        // change its choice.
        if (inSongCombo) return true;
    }
    // Delete acts only when the grid itself has focus, so Delete in a text field still edits text.
    if (press && key->key() == Qt::Key_Delete && w == list_->view()) {
        LiveDelete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gv
