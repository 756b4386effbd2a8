/*
 * Builds the Information window: library name and version fields, three tabs for items,
 * announcements and the library's About page, a status bar and menus. It also registers the window
 * as a child window kind. The window owns one EditLock that the tabs share, and tracks shownTab_
 * so that leaving a tab writes its edits and entering one loads its data. A ChangeFollower reloads
 * items and announcements after changes elsewhere, while being told when the lock or unsaved edits
 * make the window busy. Closing writes every tab's pending edits.
 */
#include "concerts/ui/InfoWindow.h"

#include "app/AppContext.h"
#include "app/ChangeFollower.h"
#include "app/ChildWindows.h"
#include "app/ShellCommands.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "concerts/Information.h"
#include "concerts/ui/InfoAboutTab.h"
#include "concerts/ui/InfoItemsTab.h"
#include "concerts/ui/InfoTalkTab.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gv {

namespace {

ChildWindowOptions infoWindowOptions() {
    ChildWindowOptions o;
    o.geometryKey = "Info";
    o.helpPage = "Information.htm";
    return o;
}

// Namespace-scope registrar that pairs kInfoWindow with a factory creating an InfoWindow for the
// given context, using the options above.
ChildWindowRegistrar infoRegistrar(
    kInfoWindow, [](AppContext& ctx) -> QWidget* { return new InfoWindow(ctx); },
    infoWindowOptions());

} // namespace

InfoWindow::InfoWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(kInfoWindow);
    setWindowTitle("Information");
    // The window is deleted once closed, so closeEvent is the last point where tab edits can be
    // written.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    stsInfo_ = new PanelStatusBar(1, this);
    stsInfo_->setObjectName("stsInfo");
    // The lock reports through the status bar, so it is made after stsInfo_; the tabs reach it
    // through lock().
    lock_ = std::make_unique<EditLock>(stsInfo_, &ctx_.dialogs());

    layout->addWidget(buildLibraryFields());
    sstInfo_ = new QTabWidget(this);
    sstInfo_->setObjectName("sstInfo");
    // Tabs are built after the lock and status bar, which they reach through this window.
    // tabChanged and showInfo compare currentIndex with InfoTab values, so this add order and
    // those values go together.
    items_ = new InfoItemsTab(*this);
    talks_ = new InfoTalkTab(*this);
    about_ = new InfoAboutTab(*this);
    sstInfo_->addTab(items_, "Info");
    sstInfo_->addTab(talks_, "Announcements");
    sstInfo_->addTab(about_, "About");
    layout->addWidget(sstInfo_, 1);
    layout->addWidget(stsInfo_);
    buildMenus(bar);

    // Never smaller than 7500 x 6000 twips, nor than its controls need.
    setMinimumSize(layout->minimumSize().expandedTo({twipsToPixels(7500), twipsToPixels(6000)}));
    // Opens at sizeHint, at least 8200 x 6950 twips, which is larger than the minimum it may
    // shrink to.
    resize(sizeHint());
    addTabKeys(sstInfo_, this);
    // Alt+F7 acts only on the Library tab. The shortcut context covers focus inside child widgets,
    // and keyPressEvent handles the same keys when they reach the window itself.
    auto* maintainer = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F7), this);
    maintainer->setContext(Qt::WidgetWithChildrenShortcut);
    connect(maintainer, &QShortcut::activated, this, [this] {
        if (sstInfo_->currentIndex() == InfoTab::Library) about_->showMaintainerPanel();
    });
    connect(sstInfo_, &QTabWidget::currentChanged, this, &InfoWindow::tabChanged);
    // Concerts, announcements and items changed elsewhere (or by an import)
    // show here without a refresh by hand.
    auto follow = [this](int kinds) {
        // Items reload only on Info changes, while the date combo is refilled on any followed
        // change. The announcement grid reloads only while its tab is shown, because tabChanged
        // reloads it when the tab is entered.
        if (kinds & ChangeFollower::Info) items_->RefreshInfoList(-1);
        talks_->FillDateList();
        if (sstInfo_->currentIndex() == InfoTab::Announcements) talks_->RefreshStagetalkList(-1);
    };
    auto* follower =
        new ChangeFollower(ctx_, this, ChangeFollower::Dates | ChangeFollower::Info, follow);
    // Busy while the lock is held or either editable tab has unsaved edits, so the follower can
    // hold back reloads that would overwrite them.
    follower->setBusy([this] { return lock_->locked() || items_->editing() || talks_->editing(); });

    // -2 selects no item in particular. tabChanged(0) runs with shownTab_ already 0, so none of
    // its leaving-tab saves fire; only the first tab's loading happens.
    items_->RefreshInfoList(-2);
    FillLibraryFields();
    tabChanged(0);
}

InfoWindow::~InfoWindow() = default;

QSize InfoWindow::sizeHint() const {
    return QWidget::sizeHint().expandedTo({twipsToPixels(8200), twipsToPixels(6950)});
}

QWidget* InfoWindow::buildLibraryFields() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    txtLibraryName_ = new QLineEdit(box);
    txtLibraryName_->setObjectName("txtLibraryName");
    txtLibraryName_->setToolTip("Changes the name displayed for the library");
    cmdLibApply_ = namedButton(box, "cmdLibApply", "A&pply", "Apply library name change");
    txtVersion_ = new QLineEdit(box);
    txtVersion_->setObjectName("txtVersion");
    txtVersion_->setToolTip("This relates to the database table structure");
    txtUpdates_ = new QLineEdit(box);
    txtUpdates_->setObjectName("txtUpdates");
    txtUpdates_->setToolTip("This relates to the data in the tables");
    for (QLineEdit* e : {txtVersion_, txtUpdates_}) {
        e->setReadOnly(true);
        e->setMaximumWidth(twipsToPixels(1200));
    }
    grid->addWidget(new QLabel("Library name:", box), 0, 0);
    grid->addWidget(txtLibraryName_, 0, 1);
    grid->addWidget(cmdLibApply_, 0, 2);
    grid->addWidget(new QLabel("DB version:", box), 0, 3);
    grid->addWidget(txtVersion_, 0, 4);
    grid->addWidget(new QLabel("Update:", box), 0, 5);
    grid->addWidget(txtUpdates_, 0, 6);
    grid->setColumnStretch(1, 1);
    // Only user edits (textEdited, not setText) enable Apply, so FillLibraryFields can disable it
    // after loading.
    connect(txtLibraryName_, &QLineEdit::textEdited, this,
            [this] { cmdLibApply_->setEnabled(true); });
    connect(cmdLibApply_, &QPushButton::clicked, this, &InfoWindow::applyLibraryName);
    return box;
}

void InfoWindow::buildMenus(QMenuBar* bar) {
    addChildFileMenu(bar, ctx_, this, "&Close Info");
    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    addMenuAction(edit, this, "mnuEditCopy", "&Copy Details to Clipboard",
                  [this] { copyDetails(); });
    mnuEditCopyList_ = addMenuAction(edit, this, "mnuEditCopyList", "Copy &List to Clipboard",
                                     [this] { copyList(); });
    mnuEditCopyList_->setEnabled(false);
    addChildViewMenu(bar, ctx_, this,
                     {{"mnuViewDates", "&Dates", kDatesWindow},
                      {"mnuViewFind", "&Find", kFindWindow},
                      {"mnuViewRecordings", "&Recordings", kRecordingsWindow},
                      {"mnuViewReports", "&Reports", "frmRept"},
                      {"mnuViewSongs", "&Songs", kSongsWindow}});
    addChildWindowMenu(bar, ctx_, this);
    addChildHelpMenu(bar, ctx_, this, "Information.htm");
}

void InfoWindow::FillLibraryFields() {
    Database* db = ctx_.hasLibrary() ? ctx_.session().db() : nullptr;
    AboutFields f;
    if (db) {
        auto read = gv::FillLibraryFields(*db);
        if (ctx_.session().report(read)) f = *read;
    }
    // With no library or a failed read, f keeps its default values and the fields show those.
    txtLibraryName_->setText(qs(f.artist));
    txtVersion_->setText(qs(f.dbVersion));
    txtUpdates_->setText(qs(f.dbUpdates));
    cmdLibApply_->setEnabled(false);
    about_->FillComment();
}

void InfoWindow::applyLibraryName() {
    // Disabled first, so after a failed or refused save a new edit is needed to retry.
    cmdLibApply_->setEnabled(false);
    const QString name = txtLibraryName_->text();
    Database* db = ctx_.session().db();
    if (!db) return;
    auto saved = SaveLibraryName(*db, ss(name));
    // The open library is renamed only when the save succeeded and also returned true.
    if (!ctx_.session().report(saved) || !*saved) return;
    ctx_.renameCurrentLibrary(name);
}

void InfoWindow::tabChanged(int index) {
    // Edits of the tab left behind are written first.
    if (shownTab_ == InfoTab::Info && index != InfoTab::Info) items_->saveCurrent();
    // The apply result is ignored, so a refused edit does not stop the tab switch.
    if (shownTab_ == InfoTab::Announcements && index != InfoTab::Announcements) talks_->apply();
    // Leaving the About page also saves its comment and cancels the maintainer panel.
    if (shownTab_ == InfoTab::Library && index != InfoTab::Library) {
        about_->saveComment();
        about_->cancelMaintainer();
    }
    shownTab_ = index;
    if (index == InfoTab::Info) items_->FillInfoPictures();
    // Entering Announcements reloads the grid on its current row and refills the date combo.
    if (index == InfoTab::Announcements) {
        talks_->RefreshStagetalkList(-1);
        talks_->FillDateList();
    }
    // Copy List is enabled only on Announcements, matching the check in copyList.
    mnuEditCopyList_->setEnabled(index == InfoTab::Announcements);
}

void InfoWindow::showInfo(int tab, qint64 id) {
    // An out-of-range tab keeps the current one, and an id of 0 or less only switches tabs. The id
    // is looked up only on the tab actually shown.
    if (tab >= InfoTab::Info && tab <= InfoTab::Library) sstInfo_->setCurrentIndex(tab);
    if (id <= 0) return;
    if (sstInfo_->currentIndex() == InfoTab::Info) items_->showItem(id);
    if (sstInfo_->currentIndex() == InfoTab::Announcements) talks_->showTalk(id);
}

void InfoWindow::copyDetails() {
    std::string text;
    switch (sstInfo_->currentIndex()) {
    case InfoTab::Info:
        text = items_->detailsText();
        break;
    case InfoTab::Announcements:
        text = talks_->detailsText();
        break;
    default:
        // Any other tab, i.e. the About page, copies the library's comment.
        text = ss(about_->comment());
        break;
    }
    putOnClipboard(text);
}

void InfoWindow::copyList() {
    if (sstInfo_->currentIndex() != InfoTab::Announcements) return;
    putOnClipboard(talks_->listText());
}

void InfoWindow::keyPressEvent(QKeyEvent* event) {
    // Same as the Alt+F7 shortcut; any other key goes to the base class.
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::AltModifier &&
        sstInfo_->currentIndex() == InfoTab::Library) {
        about_->showMaintainerPanel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InfoWindow::closeEvent(QCloseEvent* event) {
    // Each tab's pending edits are written; their results are ignored and the close is always
    // accepted.
    items_->saveCurrent();
    talks_->apply();
    about_->saveComment();
    event->accept();
}

// The frame keeps the size it opened with (fixed border) and has no
// maximise button; minimise and close stay.
void InfoWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs once; framed_ keeps later shows from setting the frame flags again.
    if (framed_) return;
    framed_ = true;
    // Only when hosted in an MDI subwindow. Changing window flags hides a widget, which is why
    // show() is called again.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frameOf(this))) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint);
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
        // Fixing the current size, with rubber-band resizing off, leaves the frame at the size it
        // opened with.
        sub->setFixedSize(sub->size());
        sub->show();
    }
}

} // namespace gv
