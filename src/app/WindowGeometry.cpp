#include "app/WindowGeometry.h"

#include "app/AppContext.h"
#include "app/ChildWindows.h"
#include "store/Database.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gv {

int childHeightTwips() {
    QScreen* screen = QGuiApplication::primaryScreen();
    int heightTwips = screen ? pixelsToTwips(screen->geometry().height()) : 0;
    return heightTwips > 9500 ? 8200 : 7100;
}

std::optional<TwipsRect> readWindowGeometry(const std::string& libraryFile,
                                            const std::string& key) {
    try {
        auto db = Database::open(libraryFile, Database::Mode::ReadOnly);
        auto q =
            db->query("SELECT Top, [Left], Height, Width FROM Defaults WHERE TableName = ?", key);
        if (!q.step()) return std::nullopt;
        TwipsRect r;
        r.top = static_cast<int>(q.getInt(0));
        r.left = static_cast<int>(q.getInt(1));
        r.height = static_cast<int>(q.getInt(2));
        r.width = static_cast<int>(q.getInt(3));
        return r;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

bool writeWindowGeometry(const std::string& libraryFile, const std::string& key,
                         const TwipsRect& r) {
    try {
        auto db = Database::open(libraryFile);
        Transaction tx(*db);
        int changed = db->exec("UPDATE Defaults SET Top = ?, [Left] = ?, Height = ?, Width = ? "
                               "WHERE TableName = ?",
                               r.top, r.left, r.height, r.width, key);
        if (changed == 0)
            db->exec("INSERT INTO Defaults (TableName, Top, [Left], Height, Width) "
                     "VALUES (?, ?, ?, ?, ?)",
                     key, r.top, r.left, r.height, r.width);
        tx.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void restoreWindowGeometry(AppContext& ctx, QWidget* window, const QString& key,
                           int defaultHeightTwips) {
    QWidget* frame = frameOf(window);
    if (!ctx.hasLibrary()) return;
    auto r = readWindowGeometry(ctx.libraryPath(), key.toStdString());
    if (r && r->width > 0 && r->height > 0) {
        frame->setGeometry(twipsToPixels(r->left), twipsToPixels(r->top), twipsToPixels(r->width),
                           twipsToPixels(r->height));
    } else if (defaultHeightTwips > 0) {
        frame->resize(frame->sizeHint().width(), twipsToPixels(defaultHeightTwips));
    }
}

void saveWindowGeometry(AppContext& ctx, QWidget* window, const QString& key) {
    QWidget* frame = frameOf(window);
    if (!ctx.hasLibrary() || frame->isMinimized()) return;
    QRect g = frame->geometry();
    writeWindowGeometry(ctx.libraryPath(), key.toStdString(),
                        {pixelsToTwips(g.top()), pixelsToTwips(g.left()), pixelsToTwips(g.height()),
                         pixelsToTwips(g.width())});
}

} // namespace gv
