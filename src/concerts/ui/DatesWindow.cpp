#include "concerts/ui/DatesWindow.h"
#include "app/Widgets.h"
#include "app/ShellCommands.h"

#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/Help.h"
#include "app/LibrarySwitch.h"
#include "app/LongWork.h"
#include "app/MainWindow.h"
#include "app/OptionsWindow.h"
#include "app/StatusPanel.h"
#include "app/WindowGeometry.h"
#include "concerts/DateClipboard.h"
#include "concerts/DateDelete.h"
#include "concerts/DateRecords.h"
#include "concerts/RecordingFlags.h"
#include "concerts/ui/DateListModel.h"
#include "concerts/ui/DateLists.h"
#include "concerts/ui/RelatedModel.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {

std::vector<DatesWindow::PageInstaller>& installers() {
    static std::vector<DatesWindow::PageInstaller> list;
    return list;
}

ChildWindowOptions datesWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Dates";
    o.defaultHeightTwips = -1;
    o.helpPage = "Dates.htm";
    return o;
}

ChildWindowRegistrar registrar(
    "frmDates", [](AppContext& ctx) -> QWidget* { return new DatesWindow(ctx); },
    datesWindowOptions());

} // namespace

void DatesWindow::addPageInstaller(PageInstaller installer) {
    installers().push_back(std::move(installer));
}

DatesWindow::DatesWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("frmDates");
    setWindowTitle("Dates");
    setMinimumSize(twipsToPixels(8610) - 12, twipsToPixels(6000) - 30);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);

    flxDates_ = new QTableView(this);
    flxDates_->setObjectName("flxDates");
    dates_ = new DateListModel(this);
    setupGrid(flxDates_, dates_, {8, kDateKeyColumn}, {400, 650, 650, 4000, 500, 500, 500, 700});
    flxDates_->verticalHeader()->hide();
    flxDates_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    flxDates_->setContextMenuPolicy(Qt::CustomContextMenu);
    flxDates_->installEventFilter(this);
    layout->addWidget(flxDates_, 1);

    sstDates_ = new QTabWidget(this);
    sstDates_->setObjectName("sstDates");
    sstDates_->addTab(buildDetailsTab(), "Details");
    performances_.page = new QWidget;
    performances_.page->setObjectName("tabPerformances");
    new QVBoxLayout(performances_.page);
    sstDates_->addTab(performances_.page, "Performances");
    sstDates_->addTab(buildToursTab(), "Tours");
    sstDates_->addTab(buildRelatedTab(), "Related");
    pictures_.page = new QWidget;
    pictures_.page->setObjectName("tabPictures");
    new QVBoxLayout(pictures_.page);
    sstDates_->addTab(pictures_.page, "Pictures");
    // The tab strip keeps its height; the list takes what the window has left.
    sstDates_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(sstDates_, 0);

    stsDates_ = new PanelStatusBar(2, this);
    stsDates_->setObjectName("stsDates");
    stsDates_->setSizeGripEnabled(false);
    layout->addWidget(stsDates_);
    lock_ = std::make_unique<EditLock>(stsDates_, &ctx_.dialogs());

    buildMenus(menuBar_);
    loadUserCaptions();

    // A move of the list first asks the tab in front whether the date may be
    // left; this runs before the bound panel sees the move.
    connect(flxDates_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                if (!cur.isValid() || cur.row() == datePanel_->row()) return;
                if (sstDates_->currentIndex() == TabPerformances &&
                    performances_.hooks.refusesLeave && datePanel_->row() >= 0 &&
                    performances_.hooks.refusesLeave()) {
                    leaveRefused_ = true;
                    if (!datePanel_->dirty()) {
                        forcedDirty_ = true;
                        datePanel_->markDirty();
                    }
                }
            });
    datePanel_ = new BoundPanel(flxDates_, this);
    datePanel_->setShow([this](int row) { showDate(row); });
    datePanel_->setCheck([this](int row) { return refusesDate(row); });
    datePanel_->setWrite([this](int row) { return writeDate(row); });
    for (QLineEdit* box :
         {panel0_.day, panel0_.month, panel0_.year, panel0_.details, panel0_.user1, panel0_.user2})
        datePanel_->watch(box);
    datePanel_->watch(panel0_.notes);
    datePanel_->watch(panel0_.studio);
    datePanel_->watch(panel0_.interview);
    connect(datePanel_, &BoundPanel::rowShown, this, &DatesWindow::onDateShown);
    connect(flxDates_, &QTableView::customContextMenuRequested, this,
            &DatesWindow::showDateListMenu);
    connect(sstDates_, &QTabWidget::currentChanged, this, &DatesWindow::onTabChanged);

    // Opening.
    SetDateSources();
    LayoutDateGrid();
    relatedSortColumn_ = 3;
    if (dates_->rowCount() > 0) selectDateRow(0);
    datePanel_->showCurrent();
    FillTourLists();
    ClearNewDate();
    onTabChanged(sstDates_->currentIndex());

    for (const auto& install : installers())
        install(*this);
}

DatesWindow::~DatesWindow() = default;

QSize DatesWindow::sizeHint() const {
    return {twipsToPixels(8500), twipsToPixels(childHeightTwips())};
}

void DatesWindow::buildMenus(QMenuBar* bar) {
    auto action = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    action(file, "mnuFileOpen", "&Open Library", [this] { CloseAndChooseLibrary(ctx_); });
    action(file, "mnuFileClose", "&Close Dates", [this] {
        if (QWidget* frame = frameOf(this)) frame->close();
    });
    action(file, "mnuFileCloseAll", "Close All &Windows", [this] { ctx_.CloseAllWindows(); });
    file->addSeparator();
    action(file, "mnuFileExit", "E&xit", [this] { ctx_.ConfirmExit(); });

    mnuEdit_ = bar->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    action(mnuEdit_, "mnuEditDelete", "&Delete date", [this] { DeleteDate(); });
    mnuEditCopyDetails_ = action(mnuEdit_, "mnuEditCopyDetails", "&Copy details to Clipboard",
                                 [this] { CopyDateDetails(); });
    mnuEditCopyList_ =
        action(mnuEdit_, "mnuEditCopyList", "Copy &List to Clipboard", [this] { CopyDateList(); });
    action(mnuEdit_, "mnuEditBuild", "&Build Recordings list", [this] { BuildRecordingFlags(); });
    action(mnuEdit_, "mnuEditRefresh", "&Refresh  (F5)", [this] { RefreshDateList(-1); });

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("mnuView");
    action(view, "mnuViewFind", "&Find", [this] { ctx_.ShowChildWindow("frmFind"); });
    action(view, "mnuViewReports", "Re&ports", [this] { ctx_.ShowChildWindow("frmRept"); });
    action(view, "mnuViewRecordings", "&Recordings",
           [this] { ctx_.ShowChildWindow("frmRecordings"); });
    action(view, "mnuViewSongs", "&Songs", [this] { ctx_.ShowChildWindow("frmSongs"); });
    action(view, "mnuViewOptions", "&Options", [this] { ShowOptions(ctx_); });

    QMenu* window = bar->addMenu("&Window");
    window->setObjectName("mnuWindow");
    connect(window, &QMenu::aboutToShow, this, [this, window] { fillWindowMenu(window, ctx_); });
    fillWindowMenu(window, ctx_);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("mnuHelp");
    action(help, "mnuHelpContents", "Gigvault &Help", [this] { OpenHelpPage(ctx_, "Dates.htm"); });
    action(help, "mnuHelpAbout", "&About Gigvault", [this] {
        if (auto* main = qobject_cast<MainWindow*>(ctx_.mainWindow())) main->showAbout();
    });

    // Pop-up menus (not on the menu bar).
    mnuTour_ = new QMenu("&Tour", this);
    mnuTour_->setObjectName("mnuTour");
    action(mnuTour_, "mnuTourDelete", "&Delete tour", [this] { TourDelete(); });
    action(mnuTour_, "mnuTourRefresh", "&Refresh", [this] { RefreshTourList(-1); });

    mnuRelatedCD_ = new QMenu("mnuRelatedCD", this);
    mnuRelatedCD_->setObjectName("mnuRelatedCD");
    action(mnuRelatedCD_, "mnuRelatedGoToCD", "&GoTo CD", [this] { goToRecording(0); });
    action(mnuRelatedCD_, "mnuRelatedShowSongs", "&Show songs", [this] {
        // The song-list pop-up belongs to the Recordings window: it is asked
        // for through that window when it offers it.
        if (related_->rowCount() == 0) return;
        QWidget* w = ctx_.windows().find("frmRecordings");
        int row = currentRow(flxRelated_);
        if (w && row >= 0 && w->metaObject()->indexOfMethod("showSongList(qint64,qint64)") >= 0)
            QMetaObject::invokeMethod(
                w, "showSongList",
                Q_ARG(qint64, related_->value(row, kRelatedKeyColumn).toLongLong()),
                Q_ARG(qint64, related_->value(row, 11).toLongLong()));
    });
    action(mnuRelatedCD_, "mnuRelatedAccurate", "&Accurate MP3 list",
           [this] { FillRelatedCDsAccurate(); });
    mnuRelatedMp3_ =
        action(mnuRelatedCD_, "mnuRelatedGoToMp3", "GoTo &MP3", [this] { goToRecording(5); });
}

void DatesWindow::loadUserCaptions() {
    if (!ctx_.hasLibrary()) return;
    if (auto vars = ReadLibraryVariables(ctx_.libraryPath())) {
        if (!vars->datesUser1.empty()) user1Caption_ = qs(vars->datesUser1);
        if (!vars->datesUser2.empty()) user2Caption_ = qs(vars->datesUser2);
    }
    for (DatePanelWidgets* p : {&panel0_, &panel1_}) {
        p->user1Label->setText(user1Caption_);
        p->user2Label->setText(user2Caption_);
    }
}

std::unique_ptr<Database> DatesWindow::openDb() {
    try {
        return Database::open(ctx_.libraryPath());
    } catch (const DbError& e) {
        ctx_.dialogs().fail(QString("Unknown error:  %1 %2").arg(e.code()).arg(e.what()),
                            "Database error");
        return nullptr;
    }
}

void DatesWindow::showStatus(const Status& s) {
    if (!s.ok) ctx_.dialogs().fail(qs(s.message), qs(s.title), MsgIcon::Critical);
}

void DatesWindow::beep() {
    ctx_.dialogs().beep();
}

// --- The date list ----------------------------------------------------------

void DatesWindow::SetDateSources() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status s = ctx_.hasLibrary() ? dates_->load(ctx_.libraryPath()) : Status::success();
    QApplication::restoreOverrideCursor();
    showStatus(s);
}

void DatesWindow::LayoutDateGrid() {
    const bool any = dates_->rowCount() > 0;
    for (int t : {TabPerformances, TabRelated, TabPictures})
        sstDates_->setTabEnabled(t, any);
    flxDates_->setToolTip(QString("%1 records").arg(dates_->rowCount()));
}

void DatesWindow::selectDateRow(int row) {
    if (row < 0 || row >= dates_->rowCount()) return;
    QModelIndex idx = dates_->index(row, 0);
    flxDates_->setCurrentIndex(idx);
    flxDates_->selectRow(row);
    // The row above the chosen one becomes the top row.
    flxDates_->scrollTo(dates_->index(std::max(0, row - 1), 0), QAbstractItemView::PositionAtTop);
}

std::optional<int64_t> DatesWindow::currentDateId() const {
    int row = datePanel_ ? datePanel_->row() : -1;
    if (row < 0) return std::nullopt;
    return dates_->value(row, kDateKeyColumn).toLongLong();
}

DateParts DatesWindow::currentDateParts() const {
    int row = datePanel_->row();
    if (row < 0) return {};
    return {dates_->value(row, 0).toString().toStdString(),
            dates_->value(row, 1).toString().toStdString(),
            dates_->value(row, 2).toString().toStdString()};
}

QString DatesWindow::currentDateDetails() const {
    int row = datePanel_->row();
    return row < 0 ? QString() : dates_->value(row, 3).toString();
}

bool DatesWindow::RefreshDateList(int64_t id) {
    if (!datePanel_->apply()) return false;
    if (id == -1) id = currentDateId().value_or(-2);
    SetDateSources();
    LayoutDateGrid();
    int row = id == -2 ? 0 : dates_->rowOfKey(id);
    if (row < 0) row = 0;
    selectDateRow(row);
    datePanel_->showCurrent();
    return true;
}

void DatesWindow::onDateShown(int row) {
    cmdApply_->setEnabled(false);
    std::optional<int64_t> id;
    if (row >= 0) {
        id = dates_->value(row, kDateKeyColumn).toLongLong();
        flxDates_->selectRow(row);
    }
    switch (sstDates_->currentIndex()) {
    case TabPerformances:
        if (performances_.hooks.reload) performances_.hooks.reload(id);
        break;
    case TabRelated:
        FillRelatedCDs();
        RelDatesSort(relatedSortColumn_);
        break;
    case TabPictures:
        if (pictures_.hooks.reload) pictures_.hooks.reload(id);
        break;
    default:
        break;
    }
    emit dateShown(id);
}

void DatesWindow::onTabChanged(int index) {
    struct Labels {
        const char* details;
        bool detailsOn;
        const char* list;
        bool listOn;
    };
    static const Labels labels[] = {
        {"&Copy details to Clipboard", true, "Copy &List to Clipboard", true},
        {"&Copy live details to Clipboard", true, "Copy live &List to Clipboard", true},
        {"&Copy tour details to Clipboard", true, "Copy tour &List to Clipboard", true},
        {"&Copy details to Clipboard", false, "Copy CD &List to Clipboard", true},
        {"&Copy details to Clipboard", false, "Copy &List to Clipboard", false},
    };
    if (index < 0 || index > TabPictures) return;
    mnuEditCopyDetails_->setText(labels[index].details);
    mnuEditCopyDetails_->setEnabled(labels[index].detailsOn);
    mnuEditCopyList_->setText(labels[index].list);
    mnuEditCopyList_->setEnabled(labels[index].listOn);
    switch (index) {
    case TabPerformances:
        if (performances_.hooks.reload) performances_.hooks.reload(currentDateId());
        break;
    case TabTours:
        ensureToursLoaded();
        if (flxTour_->isEnabled()) flxTour_->setFocus();
        break;
    case TabRelated:
        FillRelatedCDs();
        RelDatesSort(relatedSortColumn_);
        flxRelated_->setFocus();
        break;
    case TabPictures:
        if (pictures_.hooks.reload) pictures_.hooks.reload(currentDateId());
        break;
    default:
        break;
    }
}

void DatesWindow::installTabPage(Tab tab, QWidget* page, DateTabHooks hooks) {
    TabPage* target = tab == TabPerformances ? &performances_
                      : tab == TabPictures   ? &pictures_
                                             : nullptr;
    if (!target || !page) return;
    target->page->layout()->addWidget(page);
    target->hooks = std::move(hooks);
}

void DatesWindow::showDateListMenu(const QPoint& pos) {
    QModelIndex idx = flxDates_->indexAt(pos);
    if (!idx.isValid()) return;
    flxDates_->setCurrentIndex(idx);
    if (datePanel_->row() == idx.row()) mnuEdit_->popup(flxDates_->viewport()->mapToGlobal(pos));
}

// --- Deleting a date ----------------------------------------------------------

bool DatesWindow::DeleteDate() {
    auto id = currentDateId();
    if (!id) {
        beep();
        return false;
    }
    auto& d = ctx_.dialogs();
    if (d.ask("Do you wish to remove this Date?", "Delete Date?", MsgButtons::YesNo,
              MsgAnswer::No) != MsgAnswer::Yes)
        return false;
    if (QWidget* copy = ctx_.windows().find("frmCpyCn")) frameOf(copy)->close();
    const int row = datePanel_->row();
    const int64_t previous = row > 0 ? dates_->value(row - 1, kDateKeyColumn).toLongLong() : -2;

    auto db = openDb();
    if (!db) return false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Status refusal = CheckDateDelete(*db, *id);
        QApplication::restoreOverrideCursor();
        if (!refusal.ok) {
            d.fail(qs(refusal.message), qs(refusal.title), MsgIcon::Critical);
            return false;
        }
        if (d.ask("Please confirm you wish to remove this date?", "Confirm deletion?",
                  MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
            return false;
        Status deleted = DeleteDateRow(*db, *id);
        if (!deleted.ok) {
            d.fail(qs(deleted.message), qs(deleted.title), MsgIcon::Critical);
            return false;
        }
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        d.fail(QString("Unknown error:  %1 %2").arg(e.code()).arg(e.what()), "Database error");
        return false;
    }
    db.reset();
    // The deleted row's pending edits are gone with it.
    datePanel_->clearDirty();
    RefreshDateList(previous);
    RefreshOtherDateLists(ctx_);
    return true;
}

// --- Recording flags ------------------------------------------------------------

void DatesWindow::showBuildPanel(bool building) {
    flxDates_->setEnabled(!building);
    panel0_.frame->setVisible(!building && !newDateShowing());
    cmdNew_->setVisible(!building && !newDateShowing());
    cmdApply_->setVisible(!building && !newDateShowing());
    fraBuild_->setVisible(building);
    for (int t = TabPerformances; t <= TabPictures; ++t)
        sstDates_->setTabEnabled(t, !building && (t == TabTours || dates_->rowCount() > 0));
}

void DatesWindow::BuildRecordingFlags() {
    if (building_ || copying_) return;
    Status q = rebuildQuestion();
    if (ctx_.dialogs().ask(qs(q.message), qs(q.title), MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    if (!datePanel_->apply()) return;
    auto db = openDb();
    if (!db) return;
    sstDates_->setCurrentIndex(TabDetails);
    building_ = true;
    stopRequested_ = false;
    prgBuild_->setValue(0);
    showBuildPanel(true);
    FlagBuildResult result;
    {
        LongOperation op(ctx_, this);
        result = gv::BuildRecordingFlags(*db, [&](int64_t done, int64_t total) {
            prgBuild_->setMaximum(int(std::max<int64_t>(total, 1)));
            prgBuild_->setValue(int(done));
            op.step();
            return !stopRequested_ && !op.stopRequested();
        });
    }
    db.reset();
    building_ = false;
    showBuildPanel(false);
    RefreshDateList(-1);
    if (!result.status.ok)
        showStatus(result.status);
    else if (result.stopped) {
        Status m = rebuildStoppedMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Information);
    }
}

// --- Clipboard copies -------------------------------------------------------------

namespace {

void putOnClipboard(const std::string& text) {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(QString::fromStdString(text));
}

} // namespace

void DatesWindow::CopyDateDetails() {
    const int tab = sstDates_->currentIndex();
    if (tab == TabPerformances) {
        if (performances_.hooks.copyDetails) performances_.hooks.copyDetails();
        return;
    }
    if (tab == TabRelated || tab == TabPictures) {
        beep();
        QGuiApplication::clipboard()->clear();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string text;
    if (tab == TabDetails) {
        const DatePanelWidgets& p = newDateShowing() ? panel1_ : panel0_;
        DatePanel t = panelTexts(newDateShowing() ? 1 : 0);
        text = DateDetailsCopy(t.parts, t.details, p.tour->currentText().toStdString(), t.notes);
    } else {
        const TourPanelWidgets& p = tour1_.frame->isVisible() ? tour1_ : tour0_;
        text = TourDetailsCopy(p.name->text().toStdString(), p.start->text().toStdString(),
                               p.end->text().toStdString(), p.notes->toPlainText().toStdString());
    }
    putOnClipboard(text);
    QApplication::restoreOverrideCursor();
}

void DatesWindow::CopyDateList() {
    const int tab = sstDates_->currentIndex();
    if (tab == TabPerformances) {
        if (performances_.hooks.copyList) performances_.hooks.copyList();
        return;
    }
    if (tab == TabPictures) {
        beep();
        QGuiApplication::clipboard()->clear();
        return;
    }
    if (copying_ || building_) return;
    ListCopy copy;
    if (tab == TabDetails) {
        // Pending edits of the current date are written first, so the copy
        // shows what the list shows.
        if (!datePanel_->apply()) return;
        std::vector<DateListRow> rows;
        if (auto db = openDb()) {
            try {
                rows = LoadDateListRows(*db);
            } catch (const DbError& e) {
                showStatus(Status::failure(e.what(), "Database error"));
                return;
            }
        } else {
            return;
        }
        copying_ = true;
        cancelRequested_ = false;
        // Esc anywhere in the window ends the copy.
        qApp->installEventFilter(this);
        {
            LongOperation op(ctx_, this);
            copy = DateListCopy(
                rows, [this](const std::string& s) { stsDates_->setStatus(qs(s)); },
                [&] {
                    op.step();
                    return !cancelRequested_ && !op.stopRequested();
                });
        }
        qApp->removeEventFilter(this);
        copying_ = false;
        if (copy.cancelled) beep();
    } else if (tab == TabTours) {
        ensureToursLoaded();
        std::vector<TourRecord> tours;
        for (int r = 0; r < tours_->rowCount(); ++r) {
            TourRecord t;
            t.name = tours_->value(r, 0).toString().toStdString();
            t.start = parseIsoDate(tours_->value(r, 1).toString().toStdString());
            t.end = parseIsoDate(tours_->value(r, 2).toString().toStdString());
            tours.push_back(std::move(t));
        }
        copy = TourListCopy(tours);
    } else if (tab == TabRelated) {
        std::vector<RelatedRecording> rows;
        for (int r = 0; r < related_->rowCount(); ++r) {
            RelatedRecording rec;
            auto text = [&](int c) { return related_->value(r, c).toString().toStdString(); };
            rec.vol = text(0);
            rec.ofVols = text(1);
            rec.title = text(3);
            rec.cdNo = text(4);
            rec.maker = text(5);
            rec.type = text(6);
            rec.myType = text(7);
            rec.status = text(8);
            rec.issue = text(9);
            rows.push_back(std::move(rec));
        }
        copy = RelatedListCopy(currentDateParts(), currentDateDetails().toStdString(), rows);
    }
    if (copy.truncated) {
        Status m = clipboardLimitMessage();
        ctx_.dialogs().fail(qs(m.message), qs(m.title), MsgIcon::Warning);
    }
    putOnClipboard(copy.text);
}

// --- Keys, closing ------------------------------------------------------------------

bool DatesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (copying_ && key->key() == Qt::Key_Escape) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && (w == this || isAncestorOf(w))) {
                cancelRequested_ = true;
                return true;
            }
        }
        if (watched == flxDates_) {
            if (key->key() == Qt::Key_Delete) {
                DeleteDate();
                return true;
            }
            if (key->key() == Qt::Key_F5) {
                RefreshDateList(currentDateId().value_or(-2));
                return true;
            }
        }
        if (watched == flxTour_ && key->key() == Qt::Key_Delete &&
            sstDates_->currentIndex() == TabTours) {
            TourDelete();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // A message box or another window taking the focus is not the user
        // leaving the box.
        if (focus->reason() != Qt::ActiveWindowFocusReason &&
            focus->reason() != Qt::PopupFocusReason) {
            for (int p = 0; p < 2; ++p) {
                DatePanelWidgets& w = panel(p);
                if (watched == w.day)
                    leaveDay(p);
                else if (watched == w.month)
                    leaveMonth(p);
                else if (watched == w.year)
                    leaveYear(p);
            }
            for (QLineEdit* box : {tour0_.start, tour0_.end, tour1_.start, tour1_.end})
                if (watched == box && box->isModified()) VerifyDate(box);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DatesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && sstDates_->currentIndex() == TabDetails) {
        cancelRequested_ = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void DatesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Without a position kept in the library the window opens 15 % of the
    // free width from the left and 15 % of the free height from the top.
    if (!ctx_.hasLibrary() || readWindowGeometry(ctx_, "Dates")) return;
    QWidget* frame = frameOf(this);
    QWidget* area = frame->parentWidget();
    if (!area) return;
    const QSize free = area->size() - frame->size();
    frame->move(std::max(0, free.width() * 15 / 100), std::max(0, free.height() * 15 / 100));
}

void DatesWindow::closeEvent(QCloseEvent* event) {
    // Unsaved edits of the current date or tour are written; a refused one
    // keeps the window open.
    if (!datePanel_->apply() || (tourPanel_ && !tourPanel_->apply())) {
        event->ignore();
        return;
    }
    for (const char* tag : {"frmFind", "frmCpyCn"})
        if (QWidget* w = ctx_.windows().find(tag)) frameOf(w)->close();
    event->accept();
}

} // namespace gv
