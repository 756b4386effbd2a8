/*
 * A tool window that searches the open library for one case-insensitive text in the checked
 * tables. Find and Find Next step through single hits held by search_, and each hit is shown
 * through the Navigator in the window that owns it. Find all collects every hit into a tree
 * grouped by table, under a LongOperation that listing_ points to while it runs, so Esc, the Stop
 * caption or closing can end it. A ChangeFollower repeats the last list after changes elsewhere.
 * The window is registered as a top-level, stay-on-top child window.
 */
#include "concerts/ui/FindWindow.h"

#include "app/AppContext.h"
#include "app/ChangeFollower.h"
#include "app/DialogService.h"
#include "app/LongWork.h"
#include "app/Navigator.h"
#include "app/Session.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace gv {

namespace {

// Sizes in pixels (twips / 15).
constexpr int kWidth = 5730 / 15;
// With integer division these give 382 by 247; the constructor uses them as a lower bound against
// sizeHint.
constexpr int kHeight = 3705 / 15;
// Added to the height only once, when the hit list is first shown.
constexpr int kListHeight = 240; // what the window grows by for "Find &all"

// The hourglass while a search runs.
struct BusyCursor {
    // The cursor is restored when the scope ends, including an early exit.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// cmdAll_ switches between these captions while a list runs.
const char* const kAllCaption = "Find &all";
const char* const kStopCaption = "St&op";

} // namespace

FindWindow::FindWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("frmFind");
    setWindowTitle("Find facility");

    auto* root = new QVBoxLayout(this);
    auto* what = new QHBoxLayout;
    auto* lblWhat = new QLabel("Find &what:", this);
    txtSearch_ = new QLineEdit(this);
    txtSearch_->setObjectName("txtSearch");
    lblWhat->setBuddy(txtSearch_);
    what->addWidget(lblWhat);
    what->addWidget(txtSearch_, 1);
    root->addLayout(what);
    root->addWidget(new QLabel("(Single text string, case-insensitive.)", this));

    auto* middle = new QHBoxLayout;
    auto* frame = new QGroupBox("Search", this);
    frame->setObjectName("fraSearch");
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kFindTableCount; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(findTables()[size_t(i)].caption), frame);
        c->setObjectName(QString("chk01_%1").arg(i));
        c->setChecked(true);
        // The boxes fill columns of five: box 7 goes to row 2, column 1. Every table starts
        // checked.
        grid->addWidget(c, i % 5, i / 5);
        chk01_[size_t(i)] = c;
    }
    middle->addWidget(frame, 1);
    auto* buttons = new QVBoxLayout;
    cmdOK_ = namedButton(this, "cmdOK", "&Find", "Search for text string");
    cmdNext_ = namedButton(this, "cmdNext", "Find&Next", "Search for next hit");
    cmdAll_ = namedButton(this, "cmdAll", kAllCaption, "List every hit");
    cmdCancel_ = namedButton(this, "cmdCancel", "&Close", "Close the form");
    cmdOK_->setDefault(true);
    // Find, Find Next and Find all start disabled; textEdited enables them once there is text.
    cmdOK_->setEnabled(false);
    cmdNext_->setEnabled(false);
    cmdAll_->setEnabled(false);
    for (auto* b : {cmdOK_, cmdNext_, cmdAll_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel_);
    middle->addLayout(buttons);
    root->addLayout(middle);

    tvwHits_ = new QTreeWidget(this);
    tvwHits_->setObjectName("tvwHits");
    tvwHits_->setHeaderHidden(true);
    tvwHits_->setUniformRowHeights(true);
    tvwHits_->hide();
    root->addWidget(tvwHits_, 1);

    stsFind_ = new PanelStatusBar(1, this);
    stsFind_->setObjectName("stsFind");
    stsFind_->setSizeGripEnabled(false);
    root->addWidget(stsFind_);
    root->setContentsMargins(6, 6, 6, 0);

    connect(txtSearch_, &QLineEdit::textChanged, this, &FindWindow::textEdited);
    connect(txtSearch_, &QLineEdit::returnPressed, this, [this] {
        // Enter searches only when Find is enabled, so empty text or a running list does nothing.
        if (cmdOK_->isEnabled()) find();
    });
    connect(cmdOK_, &QPushButton::clicked, this, &FindWindow::find);
    connect(cmdNext_, &QPushButton::clicked, this, &FindWindow::findNext);
    connect(cmdAll_, &QPushButton::clicked, this, &FindWindow::findAll);
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(tvwHits_, &QTreeWidget::itemActivated, this, &FindWindow::listedChosen);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // While a list runs, Esc stops it instead of closing the window.
    connect(esc, &QShortcut::activated, this, [this] {
        if (listing_)
            listing_->requestStop();
        else
            close();
    });

    // The mouse over a control of this window while another is active
    // brings the focus here.
    txtSearch_->installEventFilter(this);
    for (auto* c : chk01_)
        c->installEventFilter(this);
    for (auto* b : {cmdOK_, cmdNext_, cmdAll_, cmdCancel_})
        b->installEventFilter(this);

    resize(std::max(kWidth, sizeHint().width()), std::max(kHeight, sizeHint().height()));

    // A list of hits made before a change elsewhere is read again when the
    // user comes back to this window, not while they work in another.
    follower_ = new ChangeFollower(ctx_, this, ChangeFollower::All, [this](int) { relist(); });
    // relist is run only when the user is back and no list is running, and it does nothing unless
    // the hit list is showing.
    follower_->setBusy([this] { return listing_ || !isActiveWindow(); });
}

FindWindow::~FindWindow() = default;

void FindWindow::placeOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // The window sits a tenth of the free space from the top left: on a 1920×1040 area a 382×247
    // window lands at (153, 79).
    move(free.left() + (free.width() - width()) / 10, free.top() + (free.height() - height()) / 10);
}

bool FindWindow::event(QEvent* e) {
    // Placed only on the first show; later shows keep where the user put it.
    if (e->type() == QEvent::Show && !placed_) {
        placed_ = true;
        placeOnScreen();
    } else if (e->type() == QEvent::WindowActivate) {
        txtSearch_->setFocus();
    }
    return QWidget::event(e);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Enter && !isActiveWindow()) activateWindow();
    return QWidget::eventFilter(watched, e);
}

void FindWindow::closeEvent(QCloseEvent* e) {
    // A running "Find &all" stops first (its LongOperation closes the window
    // when it has ended).
    if (listing_) listing_->requestStop();
    QWidget::closeEvent(e);
}

void FindWindow::textEdited() {
    const bool text = !txtSearch_->text().isEmpty();
    // This is also called when a list starts and ends: while one runs, Find is off and the Stop
    // button stays on whatever the text. Find Next is always turned off, since a held hit belongs
    // to the old text.
    cmdOK_->setEnabled(text && !listing_);
    cmdAll_->setEnabled(text || listing_);
    cmdNext_->setEnabled(false);
}

FindTableSet FindWindow::checkedTables() const {
    FindTableSet s{};
    // Box i stands for table i of findTables, in the order the constructor made them.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = chk01_[i]->isChecked();
    return s;
}

void FindWindow::tell(const Status& s) {
    // These three codes get a plain message; every other code goes to the session's report.
    if (s.code == findend::NoTable || s.code == findend::NotFound || s.code == findend::Invalid)
        ctx_.dialogs().inform(qs(s.message), qs(s.title), MsgIcon::None, true);
    else
        ctx_.session().report(s);
}

void FindWindow::find() {
    search(false);
}

void FindWindow::findNext() {
    // Find Next needs a hit from an earlier search.
    if (search_.holdsHit()) search(true);
}

void FindWindow::search(bool next) {
    // Find Next is re-enabled only after a hit. Close is disabled while the search runs, and the
    // status callback writes progress into the status bar.
    cmdNext_->setEnabled(false);
    Database* db = ctx_.session().db();
    if (!db) return;
    Result<FindHit> hit = Status::success();
    {
        BusyCursor busy;
        cmdCancel_->setEnabled(false);
        auto status = [this](const std::string& t) { stsFind_->setStatus(qs(t)); };
        hit = next ? search_.next(*db, checkedTables(), status)
                   : search_.find(*db, ss(txtSearch_->text()), checkedTables(), status);
        cmdCancel_->setEnabled(true);
    }
    if (!hit) {
        tell(hit.status());
        return;
    }
    cmdNext_->setEnabled(true);
    showHit(*hit);
}

void FindWindow::showHit(const FindHit& h) {
    Navigator& nav = ctx_.navigator();
    // owner names the window for the tip shown when the Navigator could not show the hit. Hits of
    // the info kinds keep the default owner.
    bool shown = true;
    const char* owner = kInfoWindow;
    switch (h.table) {
    case FindDates:
        owner = kDatesWindow;
        shown = nav.showConcert(h.key, DatesTab::Details);
        break;
    case FindRecordings:
        owner = kRecordingsWindow;
        shown = nav.showRecording(h.key, RecordingsTab::Details);
        break;
    case FindSongs:
        owner = kSongsWindow;
        shown = nav.showSong(h.key, SongsTab::Details);
        break;
    case FindPerformance:
        owner = kDatesWindow;
        shown = nav.showConcert(h.idDate, DatesTab::Performances, h.idSong);
        break;
    case FindTrackDetails:
        owner = kRecordingsWindow;
        shown = nav.showRecording(h.idRec, RecordingsTab::Tracks, h.idSong, h.key);
        break;
    case FindLyrics:
        owner = kSongsWindow;
        shown = nav.showSong(h.idSong, SongsTab::Details, h.idDate);
        break;
    case FindTours:
        owner = kDatesWindow;
        shown = nav.showTour(h.key);
        break;
    case FindAboutDatabase:
        shown = nav.showInfo(InfoTab::Library);
        break;
    case FindInfo:
        shown = nav.showInfo(InfoTab::Info, h.key);
        break;
    case FindAnnouncements:
        shown = nav.showInfo(InfoTab::Announcements, h.key);
        break;
    }
    if (!shown) stsFind_->setStatus(Navigator::missingWindowTip(owner));
}

// --- Find all -----------------------------------------------------------------

void FindWindow::findAll() {
    // A second press while listing acts as Stop.
    if (listing_) {
        listing_->requestStop();
        return;
    }
    listHits(ss(txtSearch_->text()), checkedTables(), false);
}

void FindWindow::relist() {
    // The chosen hit is kept by matching table, key, idDate, idSong and idRec, then chosen again
    // after the rerun. Group rows, having no parent, are not kept. The quiet rerun shows no "not
    // found" message.
    if (tvwHits_->isHidden() || listedText_.empty()) return;
    const QTreeWidgetItem* chosen = tvwHits_->currentItem();
    std::optional<FindHit> keep;
    if (chosen && chosen->parent()) {
        const size_t i = chosen->data(0, Qt::UserRole).toULongLong();
        if (i < listed_.size()) keep = listed_[i];
    }
    listHits(listedText_, listedTables_, true);
    if (!keep) return;
    for (size_t i = 0; i < listed_.size(); ++i) {
        const FindHit& h = listed_[i];
        if (h.table != keep->table || h.key != keep->key || h.idDate != keep->idDate ||
            h.idSong != keep->idSong || h.idRec != keep->idRec)
            continue;
        QTreeWidgetItem* group = groups_[size_t(h.table)];
        for (int c = 0; group && c < group->childCount(); ++c)
            if (group->child(c)->data(0, Qt::UserRole).toULongLong() == i)
                tvwHits_->setCurrentItem(group->child(c));
        return;
    }
}

void FindWindow::listHits(const std::string& text, const FindTableSet& tables, bool quiet) {
    Database* db = ctx_.session().db();
    if (!db) return;
    // The list is emptied and the window grows only the first time the list appears. The operation
    // lives on the stack, and listing_ points to it only until FindAll returns.
    listed_.clear();
    shownListed_ = 0;
    groups_.fill(nullptr);
    tvwHits_->clear();
    if (tvwHits_->isHidden()) {
        tvwHits_->show();
        resize(width(), height() + kListHeight);
    }
    LongOperation op(ctx_, this);
    listing_ = &op;
    cmdAll_->setText(kStopCaption);
    textEdited();
    QElapsedTimer sinceStep;
    sinceStep.start();
    listedText_ = text;
    listedTables_ = tables;
    // The first callback gets each hit and returns false to stop the search; the second runs as
    // each table begins and shows its status text.
    auto found = FindAll(
        *db, text, tables,
        [&](const FindHit& h) {
            listed_.push_back(h);
            // The list and the screen catch up a few times a second.
            if (sinceStep.elapsed() > 40) {
                showListed();
                op.step();
                sinceStep.restart();
            }
            return !op.stopRequested();
        },
        [&](int table) {
            showListed();
            stsFind_->setStatus(findTables()[size_t(table)].statusText);
            op.step();
            sinceStep.restart();
        });
    showListed();
    listing_ = nullptr;
    cmdAll_->setText(kAllCaption);
    textEdited();
    stsFind_->setStatus(QString());
    // Not-found is reported only when nothing was found, the user did not stop the search, and the
    // call was not a quiet rerun.
    if (!found)
        tell(found.status());
    else if (*found == 0 && !op.stopRequested() && !quiet)
        tell(findNotFound());
}

void FindWindow::showListed() {
    // New entries are added a group at a time: one insertion for the view
    // instead of one per hit.
    QList<QTreeWidgetItem*> pending;
    int table = -1;
    auto flush = [&] {
        if (pending.isEmpty()) return;
        QTreeWidgetItem*& group = groups_[size_t(table)];
        if (!group) group = new QTreeWidgetItem(tvwHits_);
        group->addChildren(pending);
        group->setExpanded(true);
        group->setText(0, QString("%1 (%2)")
                              .arg(QString::fromUtf8(findTables()[size_t(table)].name))
                              .arg(group->childCount()));
        pending.clear();
    };
    // shownListed_ counts how many of listed_ are already in the tree, so each call adds only the
    // newer hits. Hits of one table that come in a row are batched; a group is created the first
    // time its table appears, and its label shows the name and the child count.
    for (; shownListed_ < listed_.size(); ++shownListed_) {
        const FindHit& h = listed_[shownListed_];
        if (h.table != table) {
            flush();
            table = h.table;
        }
        auto* item = new QTreeWidgetItem({qs(h.text)});
        // The item keeps its index into listed_; listedChosen and relist read it back, and group
        // rows, which have none, are ignored.
        item->setData(0, Qt::UserRole, qulonglong(shownListed_));
        pending.append(item);
    }
    flush();
}

void FindWindow::listedChosen(QTreeWidgetItem* item) {
    // Activating a group row does nothing; a hit row is shown as a single Find hit would be.
    if (!item || !item->parent()) return;
    const size_t i = item->data(0, Qt::UserRole).toULongLong();
    if (i < listed_.size()) showHit(listed_[i]);
}

// Registers the window so that it opens as a top-level window kept above the others, with its help
// page.
static ChildWindowRegistrar reg(
    kFindWindow, [](AppContext& ctx) -> QWidget* { return new FindWindow(ctx); },
    [] {
        ChildWindowOptions o;
        o.topLevel = true;
        o.stayOnTop = true;
        o.helpPage = "Find.htm";
        return o;
    }());

} // namespace gv
