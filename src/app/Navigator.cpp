/*
 * Opens a window by its tag through the context and hands the record to that window's view
 * interface. open returns nullptr when the tag is not registered, or when the window shown does
 * not implement the requested view. Each show call returns whether a view received the request.
 * The static helpers let menu entries for an unregistered window be disabled, with a tool tip
 * saying why.
 */
#include "app/Navigator.h"

#include "app/AppContext.h"

#include <QAction>

namespace gv {

// The navigator is parented to the context, which owns it.
Navigator::Navigator(AppContext& ctx) : QObject(&ctx), ctx_(ctx) {}

bool Navigator::canShow(const char* tag) {
    return isChildWindowRegistered(QString::fromLatin1(tag));
}

QString Navigator::missingWindowTip(const char* tag) {
    QString name = QString::fromLatin1(tag);
    // "frmDates" becomes "Dates" in the tip. A tag without the "frm" prefix is used as it is.
    if (name.startsWith(QLatin1String("frm"))) name = name.mid(3);
    return QStringLiteral("Not available yet: this version has no %1 window.").arg(name);
}

void Navigator::enableLink(QAction* action, const char* tag, bool enabled) {
    const bool exists = canShow(tag);
    action->setEnabled(enabled && exists);
    // The tool tip is cleared when the window exists, so a tip from an earlier state does not
    // stay.
    action->setToolTip(exists ? QString() : missingWindowTip(tag));
}

template <typename View> View* Navigator::open(const char* tag) {
    if (!canShow(tag)) return nullptr;
    // dynamic_cast yields nullptr when the shown window is not a View, or when no window was
    // returned.
    return dynamic_cast<View*>(ctx_.ShowChildWindow(QString::fromLatin1(tag)));
}

bool Navigator::showConcert(qint64 idDate, int tab, qint64 idSong) {
    auto* v = open<ConcertView>(kDatesWindow);
    if (v) v->showConcert(idDate, tab, idSong);
    // False means the request reached no window.
    return v != nullptr;
}

bool Navigator::showTour(qint64 idTour) {
    auto* v = open<ConcertView>(kDatesWindow);
    if (v) v->showTour(idTour);
    return v != nullptr;
}

bool Navigator::showSong(qint64 idSong, int tab, qint64 idDate) {
    auto* v = open<SongView>(kSongsWindow);
    if (v) v->showSong(idSong, tab, idDate);
    return v != nullptr;
}

bool Navigator::showRecording(qint64 idRec, int tab, qint64 idSong, qint64 idTrack) {
    auto* v = open<RecordingView>(kRecordingsWindow);
    if (v) v->showRecording(idRec, tab, idSong, idTrack);
    return v != nullptr;
}

bool Navigator::showRecordingSongs(qint64 idRec, qint64 idDate) {
    auto* v = open<RecordingView>(kRecordingsWindow);
    if (v) v->showRecordingSongs(idRec, idDate);
    return v != nullptr;
}

bool Navigator::showInfo(int tab, qint64 id) {
    auto* v = open<InfoView>(kInfoWindow);
    if (v) v->showInfo(tab, id);
    return v != nullptr;
}

} // namespace gv
