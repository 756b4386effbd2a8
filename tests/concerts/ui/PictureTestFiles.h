// Real, small image files for the picture window tests, written with Qt's
// image writers, and drops as the file manager makes them.
#pragma once

#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace gv::test {

// An image of w x h pixels in the format of the file's ending.
inline QString writeImage(const QString& path, int w, int h, QColor colour = Qt::darkCyan) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path);
    return path;
}

// Drops `files` on `target`; true when the drop was taken.
inline bool dropFiles(QWidget* target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered to the widget itself: outside a drag the application does not
    // route drop events.
    static_cast<QObject*>(target)->event(&drop);
    return drop.isAccepted();
}

} // namespace gv::test
