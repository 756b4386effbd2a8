/*
 * Talks to the setlist.fm API. setlistFmBaseUrl takes the base address from the settings, or uses
 * the default. setlistIdOf takes a setlist id out of what the user typed. FetchSetlist makes one
 * blocking GET: it waits in a local event loop, aborts an answer above kMaxSetlistFileBytes, and
 * turns each kind of failure into its own message.
 */
#include "exchange/ui/SetlistFmFetch.h"

#include "exchange/SetlistFm.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace gv {

QString setlistFmBaseUrl() {
    QString url = QSettings().value(kSetlistFmBaseUrlSetting).toString().trimmed();
    if (url.isEmpty()) url = kSetlistFmDefaultBaseUrl;
    // Trailing slashes are removed, so that appending "/setlist/" gives exactly one slash. For
    // example, ".../rest/1.0//" becomes ".../rest/1.0".
    while (url.endsWith('/'))
        url.chop(1);
    return url;
}

QString setlistIdOf(const QString& text) {
    static const QRegularExpression bare("^[0-9a-fA-F]{4,12}$");
    static const QRegularExpression page("[-/]([0-9a-fA-F]{4,12})\\.html$");
    const QString t = text.trimmed();
    // The bare form must be the whole trimmed text: 4 to 12 hex digits, returned as typed.
    if (bare.match(t).hasMatch()) return t;
    QUrl url(t);
    // Any host ending in setlist.fm is accepted. A path ending in "-1234abcd.html" or
    // "/1234abcd.html" gives "1234abcd".
    if (url.isValid() && url.host().endsWith("setlist.fm")) {
        auto m = page.match(url.path());
        if (m.hasMatch()) return m.captured(1);
    }
    return {};
}

namespace {

Status fetchFailure(const QString& text) {
    return Status::failure(text.toStdString(), kFetchTitle);
}

} // namespace

FetchedSetlist FetchSetlist(const QString& baseUrl, const QString& id, const QString& apiKey,
                            int timeoutMs) {
    FetchedSetlist out;
    QNetworkAccessManager net;
    // The id is percent-encoded before it goes into the path.
    QNetworkRequest request(QUrl(baseUrl + "/setlist/" + QUrl::toPercentEncoding(id)));
    request.setRawHeader("x-api-key", apiKey.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = net.get(request);
    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The download is aborted once more than kMaxSetlistFileBytes have arrived.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64) {
        if (got > static_cast<qint64>(kMaxSetlistFileBytes)) {
            tooLarge = true;
            reply->abort();
        }
    });
    // The reply may have finished already. Its finished signal would then never reach the loop, so
    // the loop runs only when the reply is still pending.
    if (!reply->isFinished()) loop.exec();

    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    // The size check comes first, because the abort also leaves OperationCanceledError, which
    // would otherwise read as "could not be reached". A transfer timeout aborts with the same
    // error, so it does get that message.
    if (tooLarge) {
        out.status = fetchFailure("setlist.fm sent more than a setlist - nothing was imported.");
    } else if (http == 401 || http == 403) {
        out.status = fetchFailure("setlist.fm refused the API key - please check the key in "
                                  "Options.");
    } else if (http == 404) {
        out.status = fetchFailure("setlist.fm has no setlist with the id " + id + ".");
    } else if (http == 429) {
        out.status = fetchFailure("setlist.fm limits how often it may be asked - please wait a "
                                  "minute and try again.");
    } else if (http == 0 || error == QNetworkReply::OperationCanceledError) {
        out.status = fetchFailure("setlist.fm could not be reached - please check the internet "
                                  "connection and try again.");
    } else if (http != 200 || error != QNetworkReply::NoError) {
        out.status = fetchFailure("setlist.fm answered with an error (HTTP " +
                                  QString::number(http) + ") - please try again later.");
    } else {
        out.body = reply->readAll();
        // The size is checked again on the whole body, because the last progress report may not
        // have passed the limit.
        if (out.body.size() > static_cast<qsizetype>(kMaxSetlistFileBytes)) {
            out.body.clear();
            out.status =
                fetchFailure("setlist.fm sent more than a setlist - nothing was imported.");
        }
    }
    // The reply is freed before net, the manager it came from, goes out of scope.
    delete reply;
    return out;
}

} // namespace gv
