// The "Dates" and "Recordings" tabs of the Songs window: the concerts a song
// was played at and the recordings that carry it, with the jumps into the
// Dates and Recordings windows and the Date listing pop-up.
#include "songs/ui/SongsWindow.h"
#include "app/Widgets.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/WindowGeometry.h"
#include "concerts/ui/DateListing.h"
#include "store/Database.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

// The recordings grid: the sort column's header in bold, the first three
// columns centred.
class SongCDModel : public QueryTableModel {
public:
    using QueryTableModel::QueryTableModel;
    // Section whose header is drawn bold; 3 is Title in kSongCDHeaders, and showRecordingRows
    // overwrites it with the sort column before each reset.
    int boldColumn = 3;

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Only the horizontal header gets the bold font; every other role, and the row header,
        // goes to the base model.
        if (o == Qt::Horizontal && role == Qt::FontRole && section == boldColumn) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QueryTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Columns 0 to 2 (Vol, of vols, MP3) are centred; every other cell keeps the base model's
        // alignment.
        if (role == Qt::TextAlignmentRole && index.column() <= 2) return int(Qt::AlignCenter);
        return QueryTableModel::data(index, role);
    }
};

// The fixed leading headers; showRecordingRows appends "ID date" when the rows carry one, then
// "Song Title".
const QStringList kSongCDHeaders = {"Vol",    "of vols", "MP3",    "Title",     "TT",
                                    "CD #",   "Label",   "Source", "My Source", "Issue",
                                    "Status", "ID rec",  "ID song"};
// Widths in twips, matched to the headers by index, where 0 hides the column: with the 13 fixed
// headers plus the two appended ones, index 11 onwards (ID rec, ID song, ID date, Song Title) is
// hidden but still readable from the model.
const QList<int> kSongCDWidths = {400, 550, 450, 2750, 600, 1100, 1500, 950,
                                  980, 980, 980, 0,    0,   0,    0};

// A null window or a window without that child gives null, which selectKeyedRow treats as no
// match.
QTableView* gridIn(QWidget* window, const char* name) {
    return window ? window->findChild<QTableView*>(name) : nullptr;
}

// Makes the row whose key column holds `key` current, its columns
// first..last selected, and scrolls it second from the top.
bool selectKeyedRow(QTableView* view, int keyColumn, const QVariant& key, int lastColumn) {
    // Returns false with no view or model, or when no row's key matches; keys are compared with
    // sameKey and the first matching row wins.
    if (!view || !view->model()) return false;
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!sameKey(m->index(r, keyColumn).data(), key)) continue;
        QModelIndex idx = m->index(r, 0);
        view->setCurrentIndex(idx);
        // The selection is clamped to the model's last column, so lastColumn 7 on a five-column
        // grid selects columns 0 to 4.
        view->selectionModel()->select(
            QItemSelection(idx, m->index(r, std::min(lastColumn, m->columnCount() - 1))),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolling the row above the match to the top leaves the match second from the top; a
        // match on row 0 goes to the top itself.
        view->scrollTo(m->index(r > 0 ? r - 1 : 0, 0), QAbstractItemView::PositionAtTop);
        return true;
    }
    return false;
}

} // namespace

QWidget* SongsWindow::buildDatesTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("tabDates");
    auto* layout = new QVBoxLayout(tab);
    flxLiveLink_ = new QTableView(tab);
    flxLiveLink_->setObjectName("flxLiveLink");
    liveLinkModel_ = new QueryTableModel(this);
    setupGrid(flxLiveLink_, liveLinkModel_);
    flxLiveLink_->verticalHeader()->hide();
    // With the custom policy, right-clicks reach the lambda below rather than a default menu.
    flxLiveLink_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxLiveLink_);

    mnuLiveLink_ = new QMenu(this);
    mnuLiveLink_->setObjectName("mnuLiveLink");
    QAction* go = mnuLiveLink_->addAction("&GoTo Live");
    go->setObjectName("mnuGoToLive");
    connect(go, &QAction::triggered, this, &SongsWindow::goToLive);
    connect(flxLiveLink_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxLiveLink_->indexAt(pos);
        // A click outside any row shows no menu; otherwise the row is selected first, so goToLive
        // reads the clicked row and not an older one.
        if (!idx.isValid()) return;
        flxLiveLink_->selectRow(idx.row());
        mnuLiveLink_->popup(flxLiveLink_->viewport()->mapToGlobal(pos));
    });
    return tab;
}

QWidget* SongsWindow::buildRecordingsTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("tabRecordings");
    auto* layout = new QVBoxLayout(tab);
    auto* filter = new QHBoxLayout;
    dbcSongCDCombo_ = new QComboBox(tab);
    dbcSongCDCombo_->setObjectName("dbcSongCDCombo");
    dbcSongCDCombo_->setToolTip("Show CD's for selected date");
    filter->addWidget(dbcSongCDCombo_, 1);
    cmdSAll_ = new QPushButton("&All", tab);
    cmdSAll_->setObjectName("cmdSAll");
    cmdSAll_->setToolTip("Show entire list");
    filter->addWidget(cmdSAll_);
    layout->addLayout(filter);

    flxSongCD_ = new QTableView(tab);
    flxSongCD_->setObjectName("flxSongCD");
    songCDModel_ = new SongCDModel(this);
    setupGrid(flxSongCD_, songCDModel_);
    flxSongCD_->verticalHeader()->hide();
    flxSongCD_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(flxSongCD_);

    mnuLinkCD_ = new QMenu(this);
    mnuLinkCD_->setObjectName("mnuLinkCD");
    QAction* cd = mnuLinkCD_->addAction("&GoTo CD");
    cd->setObjectName("mnuGoToCD");
    actGoToMp3_ = mnuLinkCD_->addAction("GoTo &MP3");
    actGoToMp3_->setObjectName("mnuGoToMP3");
    // Starts disabled; each right-click on the grid sets it again from the clicked row.
    actGoToMp3_->setEnabled(false);
    QAction* dates = mnuLinkCD_->addAction("&Show Dates");
    dates->setObjectName("mnuShowDates");
    // The number is the tab argument handed on to the Recordings window's goToRecording slot.
    connect(cd, &QAction::triggered, this, [this] { goToRecording(1); });
    connect(actGoToMp3_, &QAction::triggered, this, [this] { goToRecording(5); });
    connect(dates, &QAction::triggered, this, &SongsWindow::showDates);

    // Header clicks go to SortSongRecordings, which re-sorts the rows already read and redraws
    // them without a new query.
    connect(flxSongCD_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SongsWindow::SortSongRecordings);
    connect(flxSongCD_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QModelIndex idx = flxSongCD_->indexAt(pos);
        if (!idx.isValid()) return;
        flxSongCD_->selectRow(idx.row());
        // GoTo MP3 is offered only when the MP3 column (2) of the clicked row holds "*".
        actGoToMp3_->setEnabled(songCDModel_->value(idx.row(), 2).toString() == "*");
        mnuLinkCD_->popup(flxSongCD_->viewport()->mapToGlobal(pos));
    });
    connect(dbcSongCDCombo_, &QComboBox::activated, this, [this](int i) {
        // activated fires only on a user's choice; index -1 or an item with empty text changes
        // nothing. The item's data is the concert's ID date stored by FillSongRecordingDates.
        if (i < 0 || dbcSongCDCombo_->currentText().isEmpty()) return;
        recordingsFiltered_ = true;
        FillSongRecordings(dbcSongCDCombo_->itemData(i).toLongLong());
    });
    connect(cmdSAll_, &QPushButton::clicked, this, [this] {
        // Clearing the combo's choice and passing -1 asks for the song's recordings of every date.
        dbcSongCDCombo_->setCurrentIndex(-1);
        recordingsFiltered_ = false;
        FillSongRecordings(-1);
    });
    return tab;
}

// --------------------------------------------------------------- Dates tab

void SongsWindow::FillLiveLinks() {
    // Rows are cleared first, so with no database or no current song the grid is left empty.
    liveRows_.clear();
    Database* d = db();
    auto song = currentSongId();
    if (d && song) {
        Status err;
        liveRows_ = gv::FillLiveLinks(*d, *song, &err);
        // A failed read is reported in a dialog; the rows that came back are still shown.
        if (!err) fail(err);
    }
    QList<QVector<QVariant>> rows;
    for (const auto& r : liveRows_)
        rows.append({qs(r.liveList), qs(r.details), qlonglong(r.idSong), qlonglong(r.dateId),
                     qlonglong(r.idDate)});
    liveLinkModel_->setRows({"LiveList", "Details", "ID song", "DateID", "ID date"}, rows);
    // Only LiveList and Details stay visible; the three ID columns are hidden but kept for
    // goToLive.
    flxLiveLink_->setColumnWidth(0, twipsToPixels(1500));
    flxLiveLink_->setColumnWidth(1, twipsToPixels(5500));
    for (int c = 2; c <= 4; ++c)
        flxLiveLink_->setColumnHidden(c, true);
    flxLiveLink_->setToolTip(QString("%1 records").arg(rows.size()));
}

void SongsWindow::goToLive() {
    // Nothing happens without a current row, or when the Dates window can't be shown.
    int row = currentRow(flxLiveLink_);
    if (row < 0) return;
    const QVariant idDate = liveLinkModel_->value(row, 4);
    const QVariant idSong = liveLinkModel_->value(row, 2);
    QWidget* dates = ctx_.ShowChildWindow("frmDates");
    if (!dates) return;
    // In the Dates window the concert is found by column 9 of flxDates with columns 0 to 7
    // selected; only then is the second tab of sstDates shown and the song sought by column 4 of
    // flxLive, selecting columns 0 to 2.
    selectKeyedRow(gridIn(dates, "flxDates"), 9, idDate, 7);
    if (auto* tabs = dates->findChild<QTabWidget*>("sstDates")) tabs->setCurrentIndex(1);
    selectKeyedRow(gridIn(dates, "flxLive"), 4, idSong, 2);
}

// --------------------------------------------------------------- Recordings tab

void SongsWindow::FillSongRecordings(int64_t idDate) {
    // recRows_ is kept after the fill so SortSongRecordings can re-sort it without a query; idDate
    // -1 is the unfiltered list.
    recRows_.clear();
    Database* d = db();
    auto song = currentSongId();
    if (d && song) {
        Status err;
        recRows_ = gv::FillSongRecordings(*d, *song, idDate, &err);
        if (!err) fail(err);
    }
    showRecordingRows();
}

void SongsWindow::showRecordingRows() {
    // Every cell goes through qs, so each column, the IDs included, is text in the model.
    QList<QVector<QVariant>> rows;
    for (const auto& r : recRows_) {
        QVector<QVariant> v;
        for (const auto& c : r.cells())
            v << qs(c);
        rows.append(v);
    }
    QStringList headers = kSongCDHeaders;
    // Whether "ID date" is among the headers follows the first row alone; with no rows it is left
    // out.
    if (!recRows_.empty() && recRows_.front().idDate) headers << "ID date";
    headers << "Song Title";
    // Updates stay off while the model resets and columns are resized, so the grid repaints once.
    flxSongCD_->setUpdatesEnabled(false);
    // Set before setRows, so the reset draws the current sort column's header bold.
    static_cast<SongCDModel*>(songCDModel_)->boldColumn = sortColumn_;
    songCDModel_->setRows(headers, rows);
    // The loop stops at the shorter of the widths and the headers, so any header past the widths
    // keeps its hidden state as it was.
    for (int c = 0; c < kSongCDWidths.size() && c < headers.size(); ++c) {
        if (kSongCDWidths[c] > 0) {
            flxSongCD_->setColumnHidden(c, false);
            flxSongCD_->setColumnWidth(c, twipsToPixels(kSongCDWidths[c]));
        } else {
            flxSongCD_->setColumnHidden(c, true);
        }
    }
    flxSongCD_->setUpdatesEnabled(true);
    flxSongCD_->setToolTip(QString("%1 records").arg(rows.size()));
}

void SongsWindow::SortSongRecordings(int column) {
    // The returned column is remembered so later fills keep it bold; after the sort the first row
    // is made current and selected.
    sortColumn_ = gv::SortSongRecordings(recRows_, column);
    showRecordingRows();
    if (!recRows_.empty()) {
        flxSongCD_->setCurrentIndex(songCDModel_->index(0, 0));
        flxSongCD_->selectRow(0);
    }
}

void SongsWindow::FillSongRecordingDates() {
    // Cleared first, so with no database or no current song the combo ends up empty.
    recDates_.clear();
    Database* d = db();
    auto song = currentSongId();
    if (d && song) {
        Status err;
        recDates_ = gv::FillSongRecordingDates(*d, *song, &err);
        if (!err) fail(err);
    }
    dbcSongCDCombo_->clear();
    // Each item shows the date text and carries the ID date as data for the activated handler.
    for (const auto& r : recDates_)
        dbcSongCDCombo_->addItem(qs(r.dateList), qlonglong(r.idDate));
    // No date is left chosen after a reload; only a user's pick filters the grid.
    dbcSongCDCombo_->setCurrentIndex(-1);
}

void SongsWindow::goToRecording(int tab) {
    int row = currentRow(flxSongCD_);
    if (row < 0) return;
    // Both IDs come from hidden columns of the current row, so they follow any sort. The slot is
    // then called by name and synchronously; if the window has no such slot, invokeMethod returns
    // false and nothing more happens.
    const qlonglong idRec = songCDModel_->value(row, kSongRecordingIdRecColumn).toLongLong();
    const qlonglong idSong = songCDModel_->value(row, kSongRecordingIdSongColumn).toLongLong();
    // The Recordings window shows a recording on a tab and the song's track
    // there through its goToRecording slot.
    if (QWidget* w = ctx_.ShowChildWindow("frmRecordings"))
        QMetaObject::invokeMethod(w, "goToRecording", Qt::DirectConnection, Q_ARG(qlonglong, idRec),
                                  Q_ARG(int, tab), Q_ARG(qlonglong, idSong));
}

void SongsWindow::showDates() {
    // An empty grid, no current row or no current song shows nothing; the pop-up is parented to
    // this window and given the recording's and the song's IDs.
    if (songCDModel_->rowCount() == 0) return;
    int row = currentRow(flxSongCD_);
    auto song = currentSongId();
    if (row < 0 || !song) return;
    const qlonglong idRec = songCDModel_->value(row, kSongRecordingIdRecColumn).toLongLong();
    auto* pop = new DateListingWindow(ctx_, idRec, *song, this);
    pop->show();
}

} // namespace gv
