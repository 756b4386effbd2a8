/*
 * Builds the modal library chooser: a toolbar (Open, New, Compact), a list of library names with
 * old-format ones marked, Ok and Exit buttons and a one-panel status bar. Opening looks up the
 * index from the item's stored plain name and calls OpenLibrary. The result sets ctx_.libraryOpen
 * and decides whether the dialog accepts or rejects. New and Compact work through the context's
 * dialog service and library list, then refresh the list or the status. decided_ and finished_ let
 * cancelled() tell an Esc or close-box exit apart from Ok, Open or Exit.
 */
#include "app/OpenLibraryWindow.h"

#include "app/AppContext.h"
#include "app/LibrarySwitch.h"
#include "app/StatusPanel.h"
#include "store/LibraryFiles.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace gv {

OpenLibraryWindow::OpenLibraryWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
    setObjectName("frmOpen");
    setWindowTitle("Open Library");
    setModal(true);

    tlbOpen_ = new QToolBar(this);
    tlbOpen_->setObjectName("tlbOpen");
    struct Button {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    // Each action's text and object name are its key, and toolbarClicked dispatches on that same
    // string.
    for (const Button& b : {Button{"Open", "Open database", QStyle::SP_DialogOpenButton},
                            Button{"New", "Create new library", QStyle::SP_FileIcon},
                            Button{"Compact", "Compact all databases", QStyle::SP_DriveHDIcon}}) {
        QAction* a = tlbOpen_->addAction(style()->standardIcon(b.icon), b.key);
        a->setObjectName(b.key);
        a->setToolTip(b.tip);
        const QString key = b.key;
        // The key is captured by value, so each action passes its own key.
        connect(a, &QAction::triggered, this, [this, key]() { toolbarClicked(key); });
    }

    lstLibBox_ = new QListWidget(this);
    lstLibBox_->setObjectName("lstLibBox");
    connect(lstLibBox_, &QListWidget::itemDoubleClicked, this, [this]() { openSelected(); });
    // A click on an item clears any message left in the status bar.
    connect(lstLibBox_, &QListWidget::itemClicked, this, [this]() { setStatus(QString()); });
    // Lets eventFilter catch Return and Enter in the list.
    lstLibBox_->installEventFilter(this);

    cmdOK_ = new QPushButton("&Ok", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setToolTip("Open library");
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &OpenLibraryWindow::openSelected);

    cmdClose_ = new QPushButton("&Exit", this);
    cmdClose_->setObjectName("cmdClose");
    cmdClose_->setToolTip("Close program");
    connect(cmdClose_, &QPushButton::clicked, this, [this]() {
        // Marked as decided before reject, so cancelled() is false; the dialog service then ends
        // the program with code 0.
        decided_ = true;
        reject();
        ctx_.dialogs().endProgram(0);
    });

    stsOpen_ = new PanelStatusBar(1, this);
    stsOpen_->setObjectName("stsOpen");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tlbOpen_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addWidget(lstLibBox_);
    body->addLayout(buttons);
    layout->addLayout(body);
    layout->addWidget(stsOpen_);
    // The width is fixed at 4875 / 15 = 325 pixels; only the height can grow from 280.
    setFixedWidth(4875 / 15);
    setMinimumHeight(280);

    // finished_ records that the dialog has closed by any route, which cancelled() needs.
    connect(this, &QDialog::finished, this, [this]() { finished_ = true; });
    // No library counts as open until openSelected succeeds.
    ctx_.libraryOpen = false;
    fillList();
}

void OpenLibraryWindow::setStatus(const QString& text) {
    stsOpen_->setStatus(text);
}

void OpenLibraryWindow::fillList() {
    lstLibBox_->clear();
    // With no libraries, Ok and the list are disabled, which also makes openSelected do nothing.
    if (ctx_.libraries.count() == 0) {
        cmdOK_->setEnabled(false);
        lstLibBox_->setEnabled(false);
        setStatus("No databases found");
        return;
    }
    cmdOK_->setEnabled(true);
    lstLibBox_->setEnabled(true);
    // A library in the old format carries a mark; the item keeps its name.
    for (const auto& name : ctx_.libraries.sortedNames()) {
        // Each sorted name is looked up again to reach its entry's oldFormat flag.
        const int i = ctx_.libraries.indexOfName(name);
        const bool old = ctx_.libraries.libraries[static_cast<size_t>(i)].oldFormat;
        auto* item = new QListWidgetItem(QString::fromStdString(name) +
                                         (old ? QString(kOldFormatMark) : QString()));
        // The plain name goes in UserRole because the shown text may carry kOldFormatMark;
        // openSelected looks the library up by this name.
        item->setData(Qt::UserRole, QString::fromStdString(name));
        if (old) item->setToolTip("In the old format: converted when opened");
        lstLibBox_->addItem(item);
    }
    // Row 0 is made current, so Ok and Enter have a selection at once.
    lstLibBox_->setCurrentRow(0);
    setStatus(QString());
}

void OpenLibraryWindow::toolbarClicked(const QString& key) {
    if (key == "Open")
        openSelected();
    else if (key == "New")
        createLibrary();
    else if (key == "Compact")
        compactAll();
    else
        ctx_.dialogs().inform("Toolbar error", "Open Library", MsgIcon::Critical);
}

void OpenLibraryWindow::openSelected() {
    QListWidgetItem* item = lstLibBox_->currentItem();
    // Nothing happens without a current item, or while the list is disabled because there are no
    // libraries.
    if (!item || !lstLibBox_->isEnabled()) return;
    const int i = ctx_.libraries.indexOfName(item->data(Qt::UserRole).toString().toStdString());
    if (i < 0) {
        // A stored name not found among the libraries closes the window as decided but rejected.
        ProgrammingError(ctx_, "Did not match MDBTitle");
        decided_ = true;
        reject();
        return;
    }
    // libraryOpen takes OpenLibrary's result, so a failure leaves it false and the dialog rejects.
    ctx_.libraryOpen = OpenLibrary(ctx_, i);
    // The selector shows the library that is current now (the previous one
    // when this one could not be opened).
    emit ctx_.selectLibraryInSelector(ctx_.libraryName());
    decided_ = true;
    if (ctx_.libraryOpen)
        accept();
    else
        reject();
}

void OpenLibraryWindow::createLibrary() {
    DialogService& d = ctx_.dialogs();
    // Cancel or an empty name ends without creating anything.
    auto name = d.input(QString::fromUtf8(kCreatePrompt), QString::fromUtf8(kCreateTitle));
    if (!name || name->isEmpty()) return;
    std::string fileName = NewLibraryFileName(name->toStdString());
    // Repeats until the file name is free. Each round asks for another name. An invalid one shows
    // an error and asks again with the previous name. Cancel or an empty answer leaves.
    while (LibraryFileExists(ctx_.libraries.programDir, fileName)) {
        d.beep();
        auto typed = d.input(QString::fromStdString(FileExistsPrompt(fileName)),
                             QString::fromUtf8(kFileExistsTitle), QString::fromStdString(fileName));
        if (!typed || typed->isEmpty()) return;
        TypedFileName checked = CheckTypedFileName(typed->toStdString());
        if (!checked.ok) {
            d.fail(QString::fromStdString(checked.message), "Invalid filename!");
            continue;
        }
        fileName = checked.fileName;
    }
    // The file is created in the program folder with the typed text as the library name; a failure
    // shows the status's message and title.
    Status s = CreateLibraryFile(ctx_.libraries.programDir, fileName, name->toStdString());
    if (!s.ok) {
        d.fail(QString::fromStdString(s.message), QString::fromStdString(s.title));
        return;
    }
    d.inform(QString::fromStdString(CreatedMessage(name->toStdString())),
             QString::fromUtf8(kCreatedTitle));
    // The new file is found by a rescan, and the list is then rebuilt from it.
    RescanLibraries(ctx_);
    fillList();
}

void OpenLibraryWindow::compactAll() {
    DialogService& d = ctx_.dialogs();
    // Cancel is the default answer, and only Ok goes on.
    if (d.ask(QString::fromUtf8(kCompactQuestion), QString::fromUtf8(kCompactTitle),
              MsgButtons::OkCancel, MsgAnswer::Cancel, MsgIcon::Question) != MsgAnswer::Ok)
        return;
    // No format question: a library file has one format, so converting and
    // compacting are the same work here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The windows' connection must not hold a file that is being replaced.
    ctx_.session().close();
    // Each status line is shown, and pending events other than user input are processed so it
    // repaints while the compaction runs.
    Status s = CompactAllLibraries(ctx_.libraries, [this](const std::string& text) {
        setStatus(QString::fromStdString(text));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The wait cursor is restored before any message, on failure or on success.
    QApplication::restoreOverrideCursor();
    if (!s.ok) {
        d.fail(QString::fromStdString(s.message), QString::fromStdString(s.title));
        return;
    }
    setStatus(QString());
    d.beep();
    d.inform(QString::fromUtf8(kCompactDoneMessage), QString::fromUtf8(kCompactDoneTitle));
}

bool OpenLibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstLibBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSelected();
            // Returning true stops the key here, so it goes no further to the list or the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace gv
