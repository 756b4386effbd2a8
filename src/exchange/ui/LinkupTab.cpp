/*
 * Finds the picture or sound files that no library refers to, and links them to records. build
 * lists the files from FindUnlinkedFiles in a sorted list, and each item keeps its folder.
 * listTargets fills the table with the chosen library's records of the chosen kind, and remembers
 * that library and kind in listedLibrary_ and listedKind_. link joins the selected file with the
 * selected record of that remembered listing, so a later change to the combo boxes does not
 * redirect it, and removes the file from the list when the link works. The library box is filled
 * by activated and is enabled only after the first build.
 */
#include "exchange/ui/LinkupTab.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/RowModel.h"
#include "app/Widgets.h"
#include "app/WindowGeometry.h"
#include "exchange/ui/ImportWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace gv {

namespace {
// The order must match chosenKind: index 0 is covers, 1 is date pictures and 2 is info pictures.
const char* const kPictureKinds[] = {"Covers", "Date Pictures", "Info Pictures"};
// Each list item keeps the folder of its file under this role, for link.
constexpr int kFolderRole = Qt::UserRole;
} // namespace

// The records a file can be linked to: the text (column 0, its header
// naming the kind), the key (column 1) and the title base (column 2).
class LinkTargetModel : public RowModel<LinkTarget> {
public:
    // Column 1 is given as a qlonglong, so the view sorts and shows the id as a number.
    explicit LinkTargetModel(QObject* parent)
        : RowModel<LinkTarget>(
              {"", "ID", "Base"},
              [](const LinkTarget& t, int c) -> QVariant {
                  if (c == 0) return qs(t.text);
                  if (c == 1) return QVariant::fromValue<qlonglong>(t.id);
                  return qs(t.base);
              },
              parent) {}
    void setHeader(const QString& h) {
        header_ = h;
        // Tells the view that section 0 changed, so the new header is repainted.
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Only the horizontal display text of column 0 is replaced; every other header is left to
        // the base model.
        if (o == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return header_;
        return RowModel<LinkTarget>::headerData(section, o, role);
    }

private:
    QString header_;
};

LinkupTab::LinkupTab(ImportWindow& window) : window_(window) {
    setObjectName("tabLinkup");
    setAutoFillBackground(true); // progress steps repaint only their own controls
    auto* grid = new QGridLayout(this);

    auto* frame = new QGroupBox("Check for unlinked:", this);
    frame->setObjectName("fraUnlinked");
    auto* fl = new QVBoxLayout(frame);
    optSounds_ = new QRadioButton("&Sounds", frame);
    optSounds_->setObjectName("optSounds");
    optSounds_->setChecked(true);
    optPictures_ = new QRadioButton("&Pictures", frame);
    optPictures_->setObjectName("optPictures");
    fl->addWidget(optSounds_);
    fl->addWidget(optPictures_);
    grid->addWidget(frame, 0, 0);
    cmdBegin_ =
        namedButton(this, "cmdBegin", "&Build", "Build list of unlinked pictures or sounds");
    grid->addWidget(cmdBegin_, 1, 0);
    lstUnlinked_ = new QListWidget(this);
    lstUnlinked_->setObjectName("lstUnlinked");
    lstUnlinked_->setSortingEnabled(true);
    grid->addWidget(lstUnlinked_, 2, 0, 3, 1);

    auto* right = new QGridLayout;
    right->addWidget(new QLabel("Database:", this), 0, 0);
    cmbDatabase_ = new QComboBox(this);
    cmbDatabase_->setObjectName("cmbDatabase");
    // The library box stays off until a build has finished.
    cmbDatabase_->setEnabled(false);
    right->addWidget(cmbDatabase_, 0, 1);
    lblPictures_ = new QLabel("Pictures:", this);
    lblPictures_->hide();
    right->addWidget(lblPictures_, 1, 0);
    cmbPictures_ = new QComboBox(this);
    cmbPictures_->setObjectName("cmbPictures");
    cmbPictures_->hide();
    cmbPictures_->setEnabled(false);
    right->addWidget(cmbPictures_, 1, 1);
    right->setColumnStretch(1, 1);
    grid->addLayout(right, 0, 1, 2, 2);

    cmdLink_ = namedButton(this, "cmdLink", "<=  &Link", "Link picture/sound and remove from list");
    grid->addWidget(cmdLink_, 2, 1, Qt::AlignTop);
    flxListing_ = new QTableView(this);
    flxListing_->setObjectName("flxListing");
    listing_ = new LinkTargetModel(this);
    setupGrid(flxListing_, listing_, {1, 2}, {3500}, 0);
    flxListing_->verticalHeader()->hide();
    flxListing_->setMinimumWidth(twipsToPixels(3500) + 24);
    flxListing_->hide();
    grid->addWidget(flxListing_, 2, 2, 3, 1);
    prgLinkup_ = hiddenProgressBar(this, "prgLinkup");
    grid->addWidget(prgLinkup_, 5, 0, 1, 3);
    cmdClose_ = namedButton(this, "cmdClose", "&Close");
    grid->addWidget(cmdClose_, 6, 2, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(cmdBegin_, &QPushButton::clicked, this, &LinkupTab::build);
    connect(cmdLink_, &QPushButton::clicked, this, &LinkupTab::link);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { window_.closeWindow(); });
    connect(cmbDatabase_, &QComboBox::activated, this, &LinkupTab::listTargets);
    connect(cmbPictures_, &QComboBox::activated, this, [this] {
        // Choosing a kind lists the targets only when a known library is already chosen; otherwise
        // listTargets would beep.
        if (chosenLibrary() >= 0) listTargets();
    });
}

void LinkupTab::activated() {
    const QString chosen = cmbDatabase_->currentText();
    cmbDatabase_->clear();
    for (const std::string& name : window_.ctx().libraries.sortedNames())
        cmbDatabase_->addItem(qs(name));
    // Keeps the library chosen before, matched by name. If that library is gone, findText gives -1
    // and the box is left with no choice.
    cmbDatabase_->setCurrentIndex(cmbDatabase_->findText(chosen));
    if (cmbPictures_->count() == 0) {
        for (const char* k : kPictureKinds)
            cmbPictures_->addItem(k);
        // The kinds are filled only once and start with no choice, so the user has to pick one
        // before pictures can be listed.
        cmbPictures_->setCurrentIndex(-1);
    }
}

bool LinkupTab::pictures() const {
    return optPictures_->isChecked();
}

int LinkupTab::chosenLibrary() const {
    if (cmbDatabase_->currentIndex() < 0) return -1;
    // Matches the library by name rather than by the box index, because the box holds sorted names
    // and its order can differ from the library list.
    return window_.ctx().libraries.indexOfName(ss(cmbDatabase_->currentText()));
}

LinkKind LinkupTab::chosenKind() const {
    if (!pictures()) return LinkKind::Sound;
    // Any index other than 0 or 1, including -1 for no choice, gives InfoPicture. The callers
    // check that a kind is chosen first.
    switch (cmbPictures_->currentIndex()) {
    case 0:
        return LinkKind::Cover;
    case 1:
        return LinkKind::DatePicture;
    default:
        return LinkKind::InfoPicture;
    }
}

void LinkupTab::build() {
    AppContext& ctx = window_.ctx();
    // Clears any Esc from earlier work before the new build starts.
    stop_ = false;
    cmdClose_->setEnabled(false);
    lstUnlinked_->clear();
    flxListing_->hide();
    window_.setWorking(ImportWindow::Linkup, true);
    // Shows a full bar of 1 until the first paced progress call sets the real range.
    prgLinkup_->setRange(0, 1);
    prgLinkup_->setValue(1);
    prgLinkup_->show();
    const bool pics = pictures();
    lblPictures_->setVisible(pics);
    cmbPictures_->setVisible(pics);
    cmbPictures_->setEnabled(pics);
    window_.setStatus(pics ? "Checking for unlinked pictures ..."
                           : "Checking for unlinked sounds ...");
    UnlinkedResult r;
    {
        // The operation lives only in this block, so it has ended before the results are shown and
        // the controls are turned back on.
        LongOperation op(ctx, &window_);
        UnlinkedHost host;
        host.progress = pacedProgress(prgLinkup_, op);
        // The search stops either on Esc, through stop_, or on the operation's own stop request.
        host.stopRequested = [this, &op] { return stop_ || op.stopRequested(); };
        r = FindUnlinkedFiles(ctx.libraries.libraries,
                              pics ? UnlinkedKind::Pictures : UnlinkedKind::Sounds, host);
    }
    for (const UnlinkedFile& f : r.files) {
        auto* item = new QListWidgetItem(qs(f.name), lstUnlinked_);
        item->setData(kFolderRole, qs(f.folder));
    }
    prgLinkup_->hide();
    window_.setStatus({});
    window_.setWorking(ImportWindow::Linkup, false);
    cmbDatabase_->setEnabled(true);
    cmdClose_->setEnabled(true);
    ctx.session().report(r.status);
    // When a library and, for pictures, a kind are already chosen, the matching targets are listed
    // at once.
    if (chosenLibrary() >= 0 && (!pics || cmbPictures_->currentIndex() >= 0)) listTargets();
}

void LinkupTab::listTargets() {
    AppContext& ctx = window_.ctx();
    const bool pics = pictures();
    // Beeps until a library and, for pictures, a kind are chosen. A library name that is not known
    // returns silently instead.
    if (cmbDatabase_->currentIndex() < 0 || (pics && cmbPictures_->currentIndex() < 0)) {
        ctx.dialogs().beep();
        return;
    }
    const int lib = chosenLibrary();
    if (lib < 0) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor on every return path, including the failure return.
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const LinkKind kind = chosenKind();
    auto rows = ListLinkTargets(ctx.libraries.libraries[size_t(lib)].file, kind);
    // On failure the table keeps its last listing, and listedLibrary_ and listedKind_ stay as they
    // were.
    if (!rows) {
        ctx.session().report(rows);
        return;
    }
    // kHeaders is indexed by the numeric value of kind, so its order has to follow LinkKind.
    static const char* const kHeaders[] = {"Song Title", "Recording", "Date", "Information"};
    listing_->setHeader(kHeaders[int(kind)]);
    listing_->setRows(std::move(*rows));
    listedLibrary_ = lib;
    listedKind_ = kind;
    flxListing_->show();
}

void LinkupTab::link() {
    AppContext& ctx = window_.ctx();
    // Returns silently when there is nothing to link or no listing is shown. It beeps when no
    // record row, or no selected file, is picked.
    if (lstUnlinked_->count() == 0 || !flxListing_->isVisible()) return;
    const int row = currentRow(flxListing_);
    QListWidgetItem* item = lstUnlinked_->currentItem();
    if (row < 0 || !item || !item->isSelected()) {
        ctx.dialogs().beep();
        return;
    }
    // The list of libraries may have changed since the listing was made, so the remembered index
    // is checked again.
    if (listedLibrary_ < 0 || listedLibrary_ >= ctx.libraries.count()) return;
    const UnlinkedFile file{ss(item->text()), ss(item->data(kFolderRole).toString())};
    Status s = LinkUnlinkedFile(ctx.libraries.libraries[size_t(listedLibrary_)].file,
                                ctx.libraries.programDir, listedKind_, listing_->row(row), file);
    if (!s) {
        ctx.session().report(s);
        return;
    }
    // takeItem removes the item from the list and delete frees it. This happens only after the
    // link succeeded, so a failed file stays for another try.
    delete lstUnlinked_->takeItem(lstUnlinked_->row(item));
}

} // namespace gv
