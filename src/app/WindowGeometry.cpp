/*
 * Keeps a window's place per library. Its rectangle, in twips, goes through the session's
 * connection into the library's placement row. Its maximised mark and list splitter state go into
 * QSettings. restoreWindowGeometry reads both back and saveWindowGeometry writes both; each acts
 * on the frame that frameOf gives and does nothing without a library.
 */
#include "app/WindowGeometry.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "store/Database.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace gv {

int childHeightTwips() {
    QScreen* screen = QGuiApplication::primaryScreen();
    int heightTwips = screen ? pixelsToTwips(screen->geometry().height()) : 0;
    // A 1080-pixel screen is 16200 twips, above 9500, so it gets 8200; without a screen the height
    // counts as 0 and gets 7100.
    return heightTwips > 9500 ? 8200 : 7100;
}

std::optional<TwipsRect> readWindowGeometry(AppContext& ctx, const std::string& key) {
    Result<Database*> db = ctx.session().connection();
    if (!db) return std::nullopt;
    return ReadWindowPlacement(**db, key).valueOr(std::nullopt);
}

bool writeWindowGeometry(AppContext& ctx, const std::string& key, const TwipsRect& r) {
    Result<Database*> db = ctx.session().connection();
    return db && WriteWindowPlacement(**db, key, r).ok;
}

namespace {

// What the Defaults row cannot hold (the maximised mark, the splitter) is
// kept in the program's settings, per library file and window.
QString stateKey(AppContext& ctx, const QString& key, const char* what) {
    QString file = QFileInfo(ctx.libraryFile()).absoluteFilePath();
    // The absolute path with its slashes turned to bars stays one key segment per library file,
    // since QSettings reads slashes as groups.
    file.replace(QLatin1Char('/'), QLatin1Char('|'));
    return QStringLiteral("Windows/%1/%2/%3").arg(file, key, QString::fromLatin1(what));
}

} // namespace

void restoreWindowGeometry(AppContext& ctx, QWidget* window, const QString& key,
                           int defaultHeightTwips) {
    QWidget* frame = frameOf(window);
    if (!ctx.hasLibrary()) return;
    auto r = readWindowGeometry(ctx, key.toStdString());
    // A stored row with a zero or negative size is treated like no row.
    if (r && r->width > 0 && r->height > 0) {
        frame->setGeometry(twipsToPixels(r->left), twipsToPixels(r->top), twipsToPixels(r->width),
                           twipsToPixels(r->height));
    } else if (defaultHeightTwips > 0) {
        // At least the default height, more when the window asks for it
        // (as far as the room it opens in allows).
        int wanted = frame->sizeHint().height();
        // The room caps the hint and the default height is the floor: a hint of 900 in a 700-pixel
        // room with 7100 twips gives max(473, 700) = 700.
        if (QWidget* room = frame->parentWidget(); room && room->height() > 0)
            wanted = std::min(wanted, room->height());
        frame->resize(frame->sizeHint().width(),
                      std::max(twipsToPixels(defaultHeightTwips), wanted));
    }
    QSettings settings;
    frame->setProperty(kShowMaximisedProperty,
                       settings.value(stateKey(ctx, key, "maximised"), false).toBool());
    if (auto* splitter = window->findChild<QSplitter*>(QStringLiteral("splList"))) {
        const QByteArray state = settings.value(stateKey(ctx, key, "splitter")).toByteArray();
        if (!state.isEmpty()) splitter->restoreState(state);
    }
}

void saveWindowGeometry(AppContext& ctx, QWidget* window, const QString& key, QRect normal) {
    QWidget* frame = frameOf(window);
    // A minimised frame's geometry is not its place, so nothing is saved then.
    if (!ctx.hasLibrary() || frame->isMinimized()) return;
    const bool maximised = frame->isMaximized();
    // A maximised frame's own geometry fills the room, so the normal rectangle is stored when it
    // was given.
    QRect g = maximised && normal.isValid() ? normal : frame->geometry();
    writeWindowGeometry(ctx, key.toStdString(),
                        {pixelsToTwips(g.top()), pixelsToTwips(g.left()), pixelsToTwips(g.height()),
                         pixelsToTwips(g.width())});
    QSettings settings;
    settings.setValue(stateKey(ctx, key, "maximised"), maximised);
    if (auto* splitter = window->findChild<QSplitter*>(QStringLiteral("splList")))
        settings.setValue(stateKey(ctx, key, "splitter"), splitter->saveState());
}

} // namespace gv
