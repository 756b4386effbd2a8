/*
 * Converts one listed library from the old Jet format in place, after the user answers Yes.
 * Progress shows in the main status bar under a wait cursor. The converter's log lines are
 * collected for the folder log. On success the entry's old-format flag is cleared.
 */
#include "app/OldLibrary.h"

#include "app/AppContext.h"
#include "app/LongWork.h"
#include "store/OldFormat.h"
#include "store/jet/JetConvert.h"

#include <QApplication>

namespace gv {

bool ConvertOldLibrary(AppContext& ctx, int i) {
    // at() throws for an index outside the list.
    LibraryEntry& entry = ctx.libraries.libraries.at(static_cast<size_t>(i));
    DialogService& d = ctx.dialogs();
    if (d.ask(QString::fromStdString(ConvertOldFormatQuestion(entry.file)),
              QString::fromUtf8(kConvertOldFormatTitle), MsgButtons::YesNo, MsgAnswer::Yes,
              MsgIcon::Question) != MsgAnswer::Yes)
        return false;

    const QString name = QString::fromStdString(entry.name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> log; // what libmdb printed, for the folder's log
    // The lambda bounds the LongOperation's life, so it ends before the log is written and the
    // cursor restored.
    Result<jet::ConvertReport> r = [&] {
        LongOperation op(ctx, nullptr);
        jet::ConvertOptions options;
        options.programDir = ctx.libraries.programDir;
        options.progress = [&](int64_t done, int64_t total) {
            // Integer percent: 3 of 7 done gives 42, and a total of 0 reports 100.
            const int64_t percent = total > 0 ? done * 100 / total : 100;
            ctx.setMainStatus(QString("Converting %1 ... %2%").arg(name).arg(percent));
            op.step();
            // The callback's return value is whether a stop was asked for on the long operation.
            return op.stopRequested();
        };
        options.status = [&](const std::string& text) {
            ctx.setMainStatus(QString::fromStdString(text));
            // Events other than user input are processed, so the new status text repaints during
            // the conversion.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        options.log = [&](const std::string& line) { log.push_back(line); };
        return jet::ConvertJetInPlace(entry.file, options);
    }();
    // The log is appended whether or not the conversion succeeded.
    jet::AppendToFolderLog(ctx.libraries.programDir, log);
    QApplication::restoreOverrideCursor();
    // The status bar is cleared before any failure message is shown.
    ctx.setMainStatus(QString());
    if (!r) {
        d.fail(QString::fromStdString(r.status().message),
               QString::fromStdString(r.status().title));
        return false;
    }
    entry.oldFormat = false;
    return true;
}

} // namespace gv
