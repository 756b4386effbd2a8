/*
 * Builds the two sets of performance fields and the New, Add, Apply, Clear and Close buttons, and
 * ties set 0 to the grid's bound panel. The bound panel calls showPerformance to fill set 0 from a
 * grid row, CheckLivePanel to check it, and writePerformance to save it through SaveLive and then
 * update the model row in place. New mode runs from newLive to EndNewLive: set 0 hides, set 1
 * shows, the Dates window's edit lock is taken and both grids are disabled. Each Add saves one
 * performance, reloads the list on it and proposes the next number and medley. newMode_ decides
 * which set copyDetails reads and whether set 0 may show.
 */
#include "concerts/ui/PerformancePanel.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/EntryKeys.h"
#include "app/Grid.h"
#include "app/NoteFont.h"
#include "app/RowModel.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/PerformanceList.h"
#include "concerts/ui/PerformancesTab.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace gv {

PerformancePanel::PerformancePanel(PerformancesTab& tab, PerformanceList& list)
    : QObject(&tab), tab_(tab), list_(list) {
    // Set 0 first, then set 1; the index becomes the "_0" or "_1" suffix of every object name, so
    // the widgets of the two sets never share a name.
    buildPanel(panels_[0], 0);
    buildPanel(panels_[1], 1);
}

void PerformancePanel::buildPanel(Fields& p, int index) {
    p.frame = new QWidget(&tab_);
    p.frame->setObjectName(QString("picLive_%1").arg(index));
    auto* grid = new QGridLayout(p.frame);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString n = QString("_%1").arg(index);
    p.number = new QLineEdit(p.frame);
    p.number->setObjectName("txtLiveNo" + n);
    p.number->setMaximumWidth(60);
    p.medley = new QLineEdit(p.frame);
    p.medley->setObjectName("txtLiveMedley" + n);
    p.medley->setMaximumWidth(40);
    p.song = new QComboBox(p.frame);
    p.song->setObjectName("dbcLiveSong" + n);
    p.song->setEditable(true);
    // NoInsert keeps typed titles out of the item list, which holds only the songs and ids put
    // there by refreshSongList.
    p.song->setInsertPolicy(QComboBox::NoInsert);
    p.song->completer()->setCompletionMode(QCompleter::InlineCompletion);
    p.song->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    p.notes = new QPlainTextEdit(p.frame);
    p.notes->setObjectName("txtLiveNotes" + n);
    p.notes->setTabChangesFocus(true); // Tab goes on to the buttons
    installNoteFontToggle(p.notes, tab_.context());

    grid->addWidget(new QLabel("No/Medley", p.frame), 0, 0, 1, 2);
    grid->addWidget(new QLabel("Song title", p.frame), 0, 2);
    grid->addWidget(p.number, 1, 0);
    grid->addWidget(p.medley, 1, 1);
    grid->addWidget(p.song, 1, 2);
    grid->addWidget(new QLabel("Notes:", p.frame), 2, 0, 1, 3);
    grid->addWidget(p.notes, 3, 0, 1, 3);
    // Only the song column stretches, so the number and medley fields stay within their maximum
    // widths of 60 and 40.
    grid->setColumnStretch(2, 1);
}

std::vector<QPushButton*> PerformancePanel::buildButtons(QWidget* parent) {
    cmdNew_ = namedButton(parent, "cmdLiveNew", "&New", "Create new live entry");
    cmdAdd_ = namedButton(parent, "cmdLiveAdd", "&Add", "Add live entry");
    cmdApply_ = namedButton(parent, "cmdLiveApply", "A&pply", "Apply change to listbox");
    cmdClear_ = namedButton(parent, "cmdLiveClear", "Clea&r");
    cmdClose_ = namedButton(parent, "cmdLiveClose", "&Close", "Cancel/end new entry mode");
    // Add, Clear and Close belong to new mode only; newLive shows them and EndNewLive hides them
    // again.
    for (QPushButton* b : {cmdAdd_, cmdClear_, cmdClose_})
        b->hide();
    // Apply stays disabled until set 0 is edited (see bind), and is disabled again by a reload, by
    // showPerformance and by a successful apply.
    cmdApply_->setEnabled(false);
    connect(cmdNew_, &QPushButton::clicked, this, &PerformancePanel::newLive);
    connect(cmdAdd_, &QPushButton::clicked, this, &PerformancePanel::AddLive);
    connect(cmdClear_, &QPushButton::clicked, this, &PerformancePanel::ClearNewLive);
    connect(cmdClose_, &QPushButton::clicked, this, &PerformancePanel::closeNewLive);
    cancelOnEscape(&tab_, cmdClose_);
    connect(cmdApply_, &QPushButton::clicked, this, [this] {
        // RefreshLiveList(-1) reloads and reselects the current performance after its pending
        // edits are handled; a false result means those edits were refused, so Apply stays enabled
        // for another try.
        if (list_.RefreshLiveList(-1)) cmdApply_->setEnabled(false);
    });
    return {cmdNew_, cmdAdd_, cmdApply_, cmdClear_, cmdClose_};
}

void PerformancePanel::bind(BoundPanel& bound) {
    bound_ = &bound;
    const Fields& p = panels_[0];
    // Only set 0 is bound; set 1 is never written through the bound panel and is saved by AddLive
    // alone.
    bound.setShow([this](int row) { showPerformance(row); });
    bound.setCheck([this](int) { return CheckLivePanel(0); });
    bound.setWrite([this](int row) { return writePerformance(row); });
    bound.watch(p.number);
    bound.watch(p.medley);
    bound.watch(p.song);
    bound.watch(p.notes);
    // textEdited and activated fire on user input only, not on the setText and setCurrentIndex
    // calls in showPerformance, so showing a row never enables Apply; edits to the notes are
    // watched by the bound panel but do not enable Apply here.
    for (QLineEdit* e : {p.number, p.medley})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdApply_->setEnabled(true); });
    connect(p.song, &QComboBox::activated, this, [this] { cmdApply_->setEnabled(true); });
    // A reload makes the shown row match the database again, so Apply is disabled and set 0's
    // visibility is worked out anew for the new row count.
    connect(&list_, &PerformanceList::reloaded, this, [this] {
        updateVisible();
        cmdApply_->setEnabled(false);
    });
}

LivePanel PerformancePanel::panelTexts(int index) const {
    const Fields& p = panels_[index];
    // The song is not part of these texts; callers read it separately through songOf.
    return {ss(p.number->text()), ss(p.medley->text()), ss(p.notes->toPlainText())};
}

std::optional<int64_t> PerformancePanel::songOf(int index) const {
    const QComboBox* c = panels_[index].song;
    // A negative index from chosenEntry means the combo has no chosen entry, and then no song id
    // is returned.
    const int i = chosenEntry(c);
    if (i < 0) return std::nullopt;
    // The item data is the song id that refreshSongList stored as a qlonglong.
    return c->itemData(i).toLongLong();
}

bool PerformancePanel::CheckLivePanel(int index) {
    Status s = gv::CheckLivePanel(panelTexts(index));
    if (s) return false;
    tab_.fail(s);
    return true;
}

void PerformancePanel::refreshSongList() {
    Database* d = tab_.db();
    if (!d) return;
    auto read = ReadSongChoices(*d);
    // A failed read is reported, but the combos are still refilled, with an empty list from
    // valueOr({}).
    if (!read) tab_.fail(read.status());
    std::vector<std::pair<QString, qlonglong>> songs;
    for (const SongChoice& s : read.valueOr({}))
        songs.push_back({qs(s.title), qlonglong(s.idSong)});
    for (Fields& p : panels_) {
        // The bound panel watches set 0's combo, so refilling it could count as an edit; the dirty
        // flag is taken before each refill and cleared afterwards when it was clean, so a refresh
        // alone never leaves pending edits.
        const bool wasDirty = bound_ && bound_->dirty();
        refillChooser(p.song, songs);
        if (bound_ && !wasDirty) bound_->clearDirty();
    }
}

void PerformancePanel::updateVisible() {
    // With no rows there is nothing for set 0 to show, and in new mode set 1 takes its place.
    panels_[0].frame->setVisible(!list_.empty() && !newMode_);
}

void PerformancePanel::selectionChanged(bool several) {
    // Several selected rows hide set 0, New and Apply, because the fields edit one performance
    // only.
    panels_[0].frame->setVisible(!several && !newMode_ && !list_.empty());
    cmdNew_->setVisible(!several && !newMode_);
    cmdApply_->setVisible(!several && !newMode_);
}

void PerformancePanel::showButtons() {
    cmdNew_->show();
    cmdApply_->show();
}

// --------------------------------------------------------------- the bound performance

void PerformancePanel::showPerformance(int row) {
    const RowModel<LiveRow>& rows = list_.model();
    Fields& p = panels_[0];
    // has is false for row -1 (no current row) or any row past the end, and then every field is
    // cleared.
    const bool has = row >= 0 && row < rows.rowCount();
    p.number->setText(has ? rows.value(row, 0).toString() : QString());
    p.medley->setText(has ? rows.value(row, 1).toString() : QString());
    // findData looks the row's song id up in the item data; an id that is not listed gives -1,
    // which leaves no entry chosen.
    p.song->setCurrentIndex(has ? p.song->findData(rows.value(row, PerformancesTab::kSongColumn))
                                : -1);
    // The edit text is cleared as well, so no title from the previous row stays in the combo.
    if (!has) p.song->setEditText(QString());
    p.notes->setPlainText(has ? rows.value(row, 3).toString() : QString());
    cmdApply_->setEnabled(false);
}

bool PerformancePanel::writePerformance(int row) {
    RowModel<LiveRow>& rows = list_.model();
    Database* d = tab_.db();
    // Returns false, with nothing saved, when there is no library or the row is out of range.
    if (!d || row < 0 || row >= rows.rowCount()) return false;
    // The key column holds the performance's id, which SaveLive uses to find the record.
    const int64_t idLive = rows.value(row, PerformancesTab::kLiveKeyColumn).toLongLong();
    // A song title that names no song leaves the performance's song as it was.
    int64_t idSong = songOf(0).value_or(rows.value(row, PerformancesTab::kSongColumn).toLongLong());
    LivePanel texts = panelTexts(0);
    // The database is written first; the model row is changed only after a successful save, so the
    // grid never shows a value that was not saved.
    Status s = SaveLive(*d, idLive, texts, idSong);
    if (!s) {
        tab_.fail(s);
        return false;
    }
    // The model row is replaced in place, not reloaded, so the selection and scroll position stay
    // as they are.
    LiveRow shown = rows.row(row);
    QString number = QString::fromStdString(texts.number).trimmed();
    // A blank number becomes no number; otherwise it is trimmed and parsed, e.g. " 12 " gives 12,
    // while text that is not a number makes toInt give 0.
    shown.concertNo = number.isEmpty() ? std::nullopt : std::optional<int>(number.toInt());
    shown.medley = texts.medley;
    shown.notes = texts.notes;
    shown.idSong = idSong;
    const QComboBox* c = panels_[0].song;
    int i = c->findData(qlonglong(idSong));
    // The title comes from the combo item that carries idSong; when no item carries it, the row
    // keeps its old title.
    if (i >= 0) shown.songTitle = ss(c->itemText(i));
    rows.setRow(row, std::move(shown));
    return true;
}

// --------------------------------------------------------------- new performances

void PerformancePanel::newLive() {
    DatesWindow& dates = tab_.dates();
    // The order matters: a held edit lock refuses first, then set 0's pending edits must apply,
    // and only a loaded date allows new performances.
    if (dates.editLock().refuseWhenLocked()) return;
    if (!bound_->apply()) return;
    if (!list_.date()) return;
    newMode_ = true;
    panels_[0].frame->hide();
    panels_[1].frame->show();
    cmdNew_->hide();
    cmdApply_->hide();
    cmdAdd_->show();
    cmdClose_->show();
    cmdClear_->show();
    // The grids are disabled so the current date and row cannot change while performances are
    // added; EndNewLive undoes each of these steps.
    dates.editLock().enter(kLiveEntryStatus);
    list_.view()->setEnabled(false);
    dates.dateGrid()->setEnabled(false);
    // The first number and medley are proposed from the set list and the current row; the number
    // is selected so typing replaces it.
    LiveProposal p = ProposeNewLive(list_.model().rows(), currentRow(list_.view()));
    panels_[1].number->setText(qs(p.number));
    panels_[1].medley->setText(qs(p.medley));
    panels_[1].number->setFocus();
    panels_[1].number->selectAll();
}

void PerformancePanel::AddLive() {
    const std::optional<int64_t> idDate = list_.date();
    if (!idDate) return;
    Database* d = tab_.db();
    if (!d) return;
    LivePanel texts = panelTexts(1);
    // songOf(1) is empty when no song is chosen; the core AddLive gets that as it is, and a
    // failing status leaves every field unchanged.
    AddLiveResult r = gv::AddLive(*d, *idDate, texts, songOf(1));
    if (!r.status) {
        tab_.fail(r.status);
        return;
    }
    // The next proposal follows from the number and medley just added, not from the reloaded grid.
    LiveProposal next = NextLiveEntry({texts.number, texts.medley});
    panels_[1].number->setText(qs(next.number));
    panels_[1].medley->setText(qs(next.medley));
    // The reload selects the new performance, and datesChanged tells the Dates window that the set
    // list changed.
    list_.RefreshLiveList(r.idLive);
    tab_.dates().datesChanged();
    panels_[1].notes->clear();
    // Number and medley keep the proposal while song and notes are cleared, with focus on the
    // song, ready for the next song and Add.
    panels_[1].song->setCurrentIndex(-1);
    panels_[1].song->setEditText(QString());
    panels_[1].song->setFocus();
}

void PerformancePanel::ClearNewLive() {
    Fields& p = panels_[1];
    p.number->clear();
    p.medley->clear();
    p.song->setCurrentIndex(-1);
    p.song->setEditText(QString());
    p.notes->clear();
    // Focus moves only in new mode, since set 1 is hidden otherwise.
    if (newMode_) p.number->setFocus();
}

void PerformancePanel::EndNewLive() {
    DatesWindow& dates = tab_.dates();
    newMode_ = false;
    panels_[1].frame->hide();
    cmdNew_->show();
    cmdApply_->show();
    cmdAdd_->hide();
    cmdClose_->hide();
    cmdClear_->hide();
    // The edit lock is released and both grids are enabled again; updateButtons and updateVisible
    // then redo the button and panel states for the current rows.
    dates.editLock().release();
    list_.view()->setEnabled(true);
    dates.dateGrid()->setEnabled(true);
    list_.updateButtons();
    updateVisible();
}

void PerformancePanel::closeNewLive() {
    EndNewLive();
    // The list is reloaded on the current performance so set 0 shows it again, and its reloaded
    // signal disables Apply.
    list_.RefreshLiveList(-1);
}

void PerformancePanel::endMedley() {
    // Ctrl+Z in new mode routes here; EndMedleyEntry works out the number and medley that follow
    // once the medley is ended.
    LiveProposal p = EndMedleyEntry({ss(panels_[1].number->text()), ss(panels_[1].medley->text())});
    panels_[1].number->setText(qs(p.number));
    panels_[1].medley->setText(qs(p.medley));
}

void PerformancePanel::copyDetails() {
    // Copies whichever set is on screen: set 1 in new mode, otherwise set 0.
    const Fields& p = panels_[newMode_ ? 1 : 0];
    putOnClipboard(CopyLiveDetailsText(ss(p.number->text()), ss(p.medley->text()),
                                       ss(p.song->currentText()), ss(p.notes->toPlainText())));
}

} // namespace gv

#include "moc_PerformancePanel.cpp"
