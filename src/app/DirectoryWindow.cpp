/*
 * Builds the modal folder chooser: a combo box of mounted volumes, a list of the current folder's
 * ancestors and sub-folders, and a list of its files. Picking a volume or activating a folder item
 * moves current_ and refills both lists through setCurrentDir. Ok copies current_ into chosen_, or
 * empties it when the box is ticked, and records which case happened in choice_. The start folder
 * is settled in the constructor from the requested folder, its volume or the program folder.
 */
#include "app/DirectoryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace gv {

namespace {

QString cleanDir(const QString& dir) {
    // cleanPath normalises separators and drops ".", ".." and trailing slashes; an empty result
    // becomes "/" so that later steps have a folder to work from.
    QString d = QDir::cleanPath(dir);
    return d.isEmpty() ? QStringLiteral("/") : d;
}

// The mounted volume that holds the path (or would hold it: a folder that
// does not exist lies on the volume of its nearest existing parent).
QString driveOf(const QString& path) {
    QString p = cleanDir(path);
    // Climbs one parent at a time until an existing path or "/" is reached. Example:
    // "/media/usb/a/b", with "/media" existing but not "/media/usb", stops at "/media", and that
    // volume is reported.
    while (!QFileInfo::exists(p) && p != "/")
        p = cleanDir(QFileInfo(p).path());
    QStorageInfo info(p);
    // An invalid storage info yields an empty string, which the constructor treats as no drive.
    return info.isValid() ? info.rootPath() : QString();
}

} // namespace

DirectoryWindow::DirectoryWindow(const QString& chosenDir, const QString& programDir,
                                 QWidget* parent)
    : QDialog(parent), chosen_(chosenDir) {
    setObjectName("frmDirectory");
    setWindowTitle("Select drive/directory");
    setModal(true);

    drv1_ = new QComboBox(this);
    drv1_->setObjectName("drv1");
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid()) drv1_->addItem(v.rootPath());
    dir1_ = new QListWidget(this);
    dir1_->setObjectName("dir1");
    file1_ = new QListWidget(this);
    file1_->setObjectName("file1");
    // The file list only shows what the folder holds; none of its items can be selected.
    file1_->setSelectionMode(QAbstractItemView::NoSelection);
    chkClear_ = new QCheckBox("Set no drive/directory", this);
    chkClear_->setObjectName("chkClear");
    cmdOK_ = new QPushButton("&Ok", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton("&Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");

    auto* lists = new QHBoxLayout;
    lists->addWidget(dir1_, 1);
    lists->addWidget(file1_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkClear_);
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drv1_);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(drv1_, &QComboBox::activated, this, [this](int i) { setDrive(drv1_->itemText(i)); });
    connect(dir1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setCurrentDir(item->data(Qt::UserRole).toString()); });
    connect(cmdOK_, &QPushButton::clicked, this, [this]() {
        if (chkClear_->isChecked()) {
            choice_ = Cleared;
            // The tick wins over whatever folder is shown: chosen_ is emptied.
            chosen_.clear();
        } else {
            choice_ = Chosen;
            chosen_ = current_;
        }
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this]() {
        // Esc or the close box also reject, leaving choice_ at its initial Cancelled.
        choice_ = Cancelled;
        reject();
    });

    // Where it opens: the chosen folder when its drive is there, else the
    // library folder.
    const QString home = cleanDir(programDir);
    QString start = home;
    // Example: a requested folder that exists on a found volume opens there. If the folder is gone
    // but its volume root is a folder, the root opens. Otherwise the program folder opens.
    if (!chosenDir.isEmpty()) {
        QString drive = driveOf(chosenDir);
        if (!drive.isEmpty() && QFileInfo(chosenDir).isDir())
            start = cleanDir(chosenDir);
        else if (!drive.isEmpty() && QFileInfo(drive).isDir())
            start = drive;
    }
    // When the start folder's volume is not in the list, findText gives -1 and the first entry is
    // selected instead.
    drv1_->setCurrentIndex(qMax(0, drv1_->findText(driveOf(start))));
    setCurrentDir(start);
}

void DirectoryWindow::setDrive(const QString& root) {
    // A volume counts as ready only when QStorageInfo says so and its root is a folder. Otherwise
    // both lists are hidden and current_ keeps the previous folder, which Ok would then return.
    const bool ready = QStorageInfo(root).isReady() && QFileInfo(root).isDir();
    dir1_->setVisible(ready);
    file1_->setVisible(ready);
    if (ready) setCurrentDir(root);
}

void DirectoryWindow::setCurrentDir(const QString& dir) {
    // Every navigation passes through here, so current_ is cleaned before both lists are filled
    // from it.
    current_ = cleanDir(dir);
    fillDirs();
    fillFiles();
}

void DirectoryWindow::fillDirs() {
    dir1_->clear();
    // The folder's ancestors, the folder itself (selected), then its sub-folders.
    QStringList chain;
    // Walks up with cdUp until the root, prepending each path so the chain runs root first;
    // "/home/a" gives "/", "/home", "/home/a".
    for (QDir d(current_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        auto* item = new QListWidgetItem(
            QString(depth * 2, ' ') + (depth == 0 ? p : QDir(p).dirName()), dir1_);
        item->setData(Qt::UserRole, p);
        if (p == current_) dir1_->setCurrentItem(item);
        ++depth;
    }
    const QStringList subs =
        QDir(current_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + s, dir1_);
        item->setData(Qt::UserRole, QDir(current_).filePath(s));
    }
}

void DirectoryWindow::fillFiles() {
    file1_->clear();
    // Only plain files are listed, sorted the same way; hidden files are left out by QDir's
    // filter.
    file1_->addItems(QDir(current_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

} // namespace gv
