// setlist.fm on the Import tab: files chosen by the collector, a setlist
// fetched from a small HTTP server on 127.0.0.1 standing in for the site,
// and the API key in Options.
#include "exchange/ui/ImportTab.h"
#include "exchange/ui/ImportWindow.h"
#include "exchange/ui/SetlistFmButtons.h"
#include "exchange/ui/SetlistFmFetch.h"

#include "app/AppContext.h"
#include "app/OptionsWindow.h"
#include "app/SecretStore.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include "app/LogView.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

const QString kKey = "k3y-not-for-logs";

// Builds a path under the folder the build passes in as GV_TEST_DATA_DIR. The file is not checked
// here; fixtureBytes, or the code that is given the path, opens it.
QString fixture(const char* name) {
    return QString(GV_TEST_DATA_DIR) + "/setlistfm/" + name;
}

// A missing or unreadable fixture stops the whole run through qFatal, instead of returning empty
// bytes that a test would then use as a body.
QByteArray fixtureBytes(const char* name) {
    QFile f(fixture(name));
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture");
    return f.readAll();
}

// Answers every request with one status and body, and keeps the requests.
class FakeSite : public QObject {
public:
    // status and body are read only when a request's headers are complete. A test can change them
    // between fetches, and the next answer uses the new values.
    int status = 200;
    QByteArray body;
    // Holds each complete header block in the order it arrived. fetchThroughTheWindow counts these
    // to show that a rejected id sends no request.
    QList<QByteArray> requests;

    FakeSite() {
        // Port 0 lets the system pick a free port; base() reads the chosen port back.
        if (!server_.listen(QHostAddress::LocalHost, 0)) qFatal("cannot listen on 127.0.0.1");
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection in a loop, because one newConnection signal can stand
            // for more than one connection.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // The buffer is shared by the lambda's copies. It lives across readyRead calls and
                // goes away with the socket's connections.
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    // A request may arrive in pieces, so nothing is answered until the blank line
                    // that ends the headers. Any request body after that line is not waited for.
                    if (!buffer->contains("\r\n\r\n")) return;
                    // The request is stored before the answer is written. The count then includes
                    // requests whose answer the client turns into an error, such as the 429 case.
                    requests << *buffer;
                    // Content-Length and Connection: close tell the client where the body ends and
                    // that the connection will not be reused.
                    s->write("HTTP/1.1 " + QByteArray::number(status) +
                             " Answer\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                             body);
                    // Each connection carries one answer. A later fetch opens a new connection,
                    // and that connection gets its own fresh buffer.
                    s->disconnectFromHost();
                });
                // The socket deletes itself once disconnected. Its readyRead lambda uses the
                // socket as context, so the lambda is dropped along with the socket.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString base() const {
        // Mirrors the site's REST root. fetchAnswers shows the fetch appending /setlist/<id> to
        // it: the request line is GET /rest/1.0/setlist/3bd6a8f4.
        return QString("http://127.0.0.1:%1/rest/1.0").arg(server_.serverPort());
    }

private:
    QTcpServer server_;
};

// An address on which nothing listens.
QString closedBase() {
    // Listening and then closing gives a port that was free a moment ago. Connecting to it gives
    // the offline case, checked by the "could not be reached" message.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return QString("http://127.0.0.1:%1/rest/1.0").arg(port);
}

ImportWindow* openImportTab(AppFixture& f) {
    // The cast yields null, and the run stops, if the window shown for kImportWindow is not an
    // ImportWindow.
    auto* w = qobject_cast<ImportWindow*>(f.ctx->ShowChildWindow(kImportWindow));
    if (!w) qFatal("the Import/Export window did not open");
    // Switches the tab widget to index 1, the page that holds the buttons these tests click.
    child<QTabWidget>(w, "sstImport")->setCurrentIndex(1);
    // Points the log file into the fixture's own folder.
    child<QLineEdit>(w, "txtFileName")->setText(QString::fromStdString(f.dir.file("log.txt")));
    return w;
}

// The concerts' Details in date order, joined by "|".
QString concerts(AppFixture& f) {
    // The inner ORDER BY DateID fixes the order that GROUP_CONCAT sees, so the joined text lists
    // the concerts in the order they were added.
    return QString::fromStdString(
        f.openLibrary()
            ->scalar("SELECT GROUP_CONCAT(Details, '|') FROM (SELECT Details FROM Dates ORDER BY "
                     "DateID)")
            .toText());
}

} // namespace

class SetlistFmWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode makes the standard locations point at test folders, not the user's own.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    // fetchThroughTheWindow points this setting at a fake site that is gone afterwards. Removing
    // the setting after every test keeps a later test from using that dead port.
    void cleanup() { QSettings().remove(kSetlistFmBaseUrlSetting); }
    void setlistIds();
    void fetchAnswers();
    void importChosenFiles();
    void fetchThroughTheWindow();
    void keyInOptions();
};

void SetlistFmWindowTest::setlistIds() {
    // Each pair is the typed text and the id expected from it. An empty id means the text is
    // refused: another host, a page that is not one setlist, words, or extra text after the id.
    // Surrounding spaces are trimmed, and letter case is kept.
    const QList<QPair<QString, QString>> cases = {
        {"3bd6a8f4", "3bd6a8f4"},
        {"  63DE4613 ", "63DE4613"},
        {"https://www.setlist.fm/setlist/northern-lanterns/2019/"
         "cafe-de-la-danse-paris-france-3bd6a8f4.html",
         "3bd6a8f4"},
        {"https://example.com/setlist/x-3bd6a8f4.html", ""},
        {"https://www.setlist.fm/setlists/northern-lanterns.html", ""},
        {"not an id", ""},
        {"3bd6a8f4; rm", ""},
    };
    for (const auto& [typed, id] : cases)
        QCOMPARE(setlistIdOf(typed), id);
}

void SetlistFmWindowTest::fetchAnswers() {
    FakeSite site;
    site.body = fixtureBytes("one-setlist.json");
    FetchedSetlist ok = FetchSetlist(site.base(), "3bd6a8f4", kKey);
    QVERIFY2(ok.status.ok, ok.status.message.c_str());
    QCOMPARE(ok.body, site.body);
    QCOMPARE(site.requests.size(), 1);
    // HTTP header names are case-insensitive. Lowercasing the request, and the key with it, lets
    // the checks hold whatever case the client writes.
    const QByteArray request = site.requests[0].toLower();
    QVERIFY2(request.startsWith("get /rest/1.0/setlist/3bd6a8f4 http/1.1\r\n"), request.data());
    QVERIFY(request.contains("\r\nx-api-key: " + kKey.toLower().toUtf8() + "\r\n"));
    QVERIFY(request.contains("\r\naccept: application/json\r\n"));

    struct Case {
        int status;
        const char* says;
    };
    // Each failing status must produce its own phrase, except 401 and 403, which share one. Any
    // other status, 500 here, is reported by its number.
    const Case cases[] = {{401, "refused the API key"},
                          {403, "refused the API key"},
                          {404, "no setlist with the id 3bd6a8f4"},
                          {429, "limits how often"},
                          {500, "(HTTP 500)"}};
    for (const Case& c : cases) {
        site.status = c.status;
        // Sends a JSON error body, which must not be passed through: a failed fetch returns an
        // empty body.
        site.body = "{\"code\": " + QByteArray::number(c.status) + "}";
        FetchedSetlist r = FetchSetlist(site.base(), "3bd6a8f4", kKey);
        QVERIFY(!r.status.ok);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(QString::fromStdString(r.status.title), QString("Fetch setlist"));
        QVERIFY2(r.status.message.find(c.says) != std::string::npos, r.status.message.c_str());
        // Even when the site refuses the key, the message must not contain it.
        QVERIFY(r.status.message.find(kKey.toStdString()) == std::string::npos);
    }
    // A refused connection, not an HTTP status, must give its own message.
    FetchedSetlist offline = FetchSetlist(closedBase(), "3bd6a8f4", kKey);
    QVERIFY(!offline.status.ok);
    QVERIFY2(offline.status.message.find("could not be reached") != std::string::npos,
             offline.status.message.c_str());
}

void SetlistFmWindowTest::importChosenFiles() {
    AppFixture f;
    ImportWindow* w = openImportTab(f);
    // No key: nothing to fetch with.
    QVERIFY(!child<QPushButton>(w, "cmdFetchSetlist")->isVisibleTo(w));
    // The scripted dialogs answer the next file prompt with this fixture.
    f.dialogs.queueFile(fixture("page.json"));
    child<QPushButton>(w, "cmdSetlistFm")->click();
    // An empty library takes everything without asking.
    QVERIFY2(f.dialogs.lastMessage().text.startsWith("11 items added.  Import successfully"),
             qPrintable(f.dialogs.lastMessage().text));
    QCOMPARE(concerts(f), QString("Tivoli Vredenburg, Utrecht|Ancienne Belgique, "
                                  "Brussels|Gröna Lund, Stockholm"));
    const QString log = child<LogView>(w, "txtLog")->toPlainText();
    QVERIFY2(log.contains("Tour added: Winter Lights Tour"), qPrintable(log));
}

void SetlistFmWindowTest::fetchThroughTheWindow() {
    AppFixture f;
    // The key is written to the secret store before the window opens. refresh() below then shows
    // the fetch button for it.
    secretStore().write(kSetlistFmKeyName, kKey);
    FakeSite site;
    site.body = fixtureBytes("one-setlist.json");
    // The base is given with a trailing slash, and the fetch through it must still reach the fake
    // site, since the import below succeeds.
    QSettings().setValue(kSetlistFmBaseUrlSetting, site.base() + "/");
    ImportWindow* w = openImportTab(f);
    auto* fetch = child<QPushButton>(w, "cmdFetchSetlist");
    w->findChild<SetlistFmButtons*>()->refresh();
    QVERIFY(fetch->isVisibleTo(w));

    // Whole page address: only the id at its end is fetched.
    f.dialogs.queueInput("https://www.setlist.fm/setlist/northern-lanterns/2019/"
                         "cafe-de-la-danse-paris-france-3bd6a8f4.html");
    fetch->click();
    QVERIFY2(f.dialogs.lastMessage().text.startsWith("8 items added."),
             qPrintable(f.dialogs.lastMessage().text));
    QCOMPARE(concerts(f), QString("Café de la Danse, Paris"));
    QVERIFY(!child<LogView>(w, "txtLog")->toPlainText().contains(kKey));

    // The site refuses: said so, nothing imported, the key shown nowhere.
    site.status = 429;
    f.dialogs.queueInput("3bd6a8f5");
    fetch->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Fetch setlist"));
    QVERIFY(f.dialogs.lastMessage().text.contains("limits how often"));
    QVERIFY(!f.dialogs.lastMessage().text.contains(kKey));
    QCOMPARE(concerts(f), QString("Café de la Danse, Paris"));
    f.dialogs.queueInput("no id here");
    fetch->click();
    QVERIFY(f.dialogs.lastMessage().text.startsWith("That is neither a setlist id"));
    // Two requests: the page fetch and the refused one. The text with no id never reached the
    // site.
    QCOMPARE(site.requests.size(), 2);
}

void SetlistFmWindowTest::keyInOptions() {
    AppFixture f;
    {
        // The dialog lives in its own scope, so it is gone before the store is read.
        OptionsWindow o(*f.ctx);
        auto* key = child<QLineEdit>(&o, "txtSetlistFmKey");
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QVERIFY(key->text().isEmpty());
        // The tests' store keeps secrets for the run only, and says so.
        QVERIFY(child<QLabel>(&o, "lblKeyStore")->text().contains("No credential store"));
        // Spaces around the key are trimmed on accept: the store then holds exactly kKey.
        key->setText(" " + kKey + " ");
        // Accepting is what saves the key; the read after this scope checks that it did.
        o.done(QDialog::Accepted);
    }
    QCOMPARE(secretStore().read(kSetlistFmKeyName), kKey);
    {
        OptionsWindow o(*f.ctx);
        QCOMPARE(child<QLineEdit>(&o, "txtSetlistFmKey")->text(), kKey);
        // Clearing the field and accepting removes the key, so the read below comes back empty.
        child<QLineEdit>(&o, "txtSetlistFmKey")->clear();
        o.done(QDialog::Accepted);
    }
    QVERIFY(secretStore().read(kSetlistFmKeyName).isEmpty());
    // Never in the program's settings.
    QSettings settings;
    // Scans every settings value, so the key cannot be kept there under any name.
    for (const QString& k : settings.allKeys())
        QVERIFY(!settings.value(k).toString().contains(kKey));
}

QTEST_MAIN(SetlistFmWindowTest)
#include "setlistfm_window_test.moc"
