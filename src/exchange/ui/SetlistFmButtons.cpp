/*
 * Adds two buttons to the Import tab that both feed files into the tab's runImport through
 * importPaths. importFiles takes the JSON files chosen in a file dialog. fetch downloads one
 * setlist with FetchSetlist, writes it into a temporary folder and imports that file. The Fetch
 * button is visible only while the secret store holds a setlist.fm key. The buttons check this
 * again each time they are shown and each time the window becomes active.
 */
#include "exchange/ui/SetlistFmButtons.h"

#include "app/AppContext.h"
#include "app/SecretStore.h"
#include "app/Widgets.h"
#include "exchange/SetlistFm.h"
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/SetlistFmFetch.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace gv {

SetlistFmButtons::SetlistFmButtons(ImportTab& tab, AppContext& ctx) : tab_(tab), ctx_(ctx) {
    setObjectName("fraSetlistFm");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    cmdSetlistFm_ = namedButton(this, "cmdSetlistFm", "Import from setlist.fm...");
    cmdFetchSetlist_ = namedButton(this, "cmdFetchSetlist", "Fetch setlist...");
    row->addWidget(cmdSetlistFm_);
    row->addWidget(cmdFetchSetlist_);
    row->addStretch(1);
    connect(cmdSetlistFm_, &QPushButton::clicked, this, &SetlistFmButtons::importFiles);
    connect(cmdFetchSetlist_, &QPushButton::clicked, this, &SetlistFmButtons::fetch);
    // Hidden until refresh finds a key.
    cmdFetchSetlist_->hide();
}

void SetlistFmButtons::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// The key may be entered in Options while this window is open.
void SetlistFmButtons::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refresh();
}

void SetlistFmButtons::refresh() {
    cmdFetchSetlist_->setVisible(!secretStore().read(kSetlistFmKeyName).isEmpty());
}

void SetlistFmButtons::importPaths(const QString& label, const std::vector<std::string>& files) {
    // The library path is read here, when the import is started.
    const std::string library = ctx_.libraryPath();
    tab_.runImport(label, [&](const ImportOptions& opt, ImportHost& host, ImportSession& s) {
        return ImportSetlistFmFiles(library, files, opt, host, s);
    });
}

void SetlistFmButtons::importFiles() {
    auto& d = ctx_.dialogs();
    // Beeps instead of opening the dialog when no library is open or an import is already running.
    if (!ctx_.hasLibrary() || tab_.importing()) return d.beep();
    auto chosen = d.openFiles({"Select setlist.fm Files", QString(), "*.json",
                               "setlist.fm (*.json)|*.json|All Files|*.*", 0, true});
    if (!chosen || chosen->isEmpty()) return;
    std::vector<std::string> files;
    for (const QString& f : *chosen)
        files.push_back(ss(f));
    // The chosen paths joined with "; " are the import's label.
    importPaths(chosen->join("; "), files);
}

void SetlistFmButtons::fetch() {
    auto& d = ctx_.dialogs();
    if (!ctx_.hasLibrary() || tab_.importing()) return d.beep();
    const QString key = secretStore().read(kSetlistFmKeyName);
    if (key.isEmpty()) {
        // Hides the Fetch button again, because the key is gone.
        refresh();
        d.fail("Please enter your setlist.fm API key in Options first.", kFetchTitle,
               MsgIcon::Information);
        return;
    }
    auto typed = d.input("The setlist's id or the address of its page on setlist.fm:", kFetchTitle);
    if (!typed || typed->trimmed().isEmpty()) return;
    // An empty id means the text was neither a bare id nor a setlist page on setlist.fm.
    const QString id = setlistIdOf(*typed);
    if (id.isEmpty()) {
        d.fail("That is neither a setlist id nor the address of a setlist on setlist.fm.",
               kFetchTitle, MsgIcon::Warning);
        return;
    }
    // FetchSetlist runs a local event loop, so the window can be closed while it waits; the guard
    // detects that.
    QPointer<SetlistFmButtons> alive(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FetchedSetlist got = FetchSetlist(setlistFmBaseUrl(), id, key);
    QApplication::restoreOverrideCursor();
    if (!alive) return; // the window was closed meanwhile
    if (!got.status) {
        d.fail(qs(got.status.message), qs(got.status.title), MsgIcon::Warning);
        return;
    }
    // The answer is imported as a file of its own, gone when done.
    QTemporaryDir dir;
    // The file name contains the id, which setlistIdOf limited to hex digits.
    const QString file = dir.path() + "/setlist-" + id + ".json";
    QFile out(file);
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(got.body) != got.body.size() || !out.flush()) {
        d.fail("The setlist could not be saved for the import: " + out.errorString(), kFetchTitle);
        return;
    }
    // The file is closed before the import reads it. The temporary folder and its file are removed
    // when dir goes out of scope, after importPaths returns.
    out.close();
    importPaths("setlist.fm " + id, {ss(file)});
}

} // namespace gv
