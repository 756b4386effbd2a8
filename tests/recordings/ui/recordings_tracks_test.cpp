// The Recordings window's Tracks tab: typing a recording's tracks from a
// concert's set list and linking them, the bound track's check, the
// warning for tracks without a concert, the concert list's refusals and
// the link check that asks before it changes anything.
#include "concerts/ui/DatesWindow.h"
#include "recordings/ui/RecordingTracksTab.h"
#include "recordings/ui/RecordingsWindow.h"
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;
using gv::test::ScriptedDialogs;

namespace {

// One concert with a set list of three songs (the middle one a medley of
// two), an empty recording "Live" and a recording "Other".
struct Seeded {
    int64_t hall = 0, club = 0, live = 0, other = 0;
    std::vector<int64_t> songs;
};

Seeded seed(Database& db) {
    Seeded s;
    for (const char* details : {"Hall", "Club"}) {
        db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Mar', 1972, ?, "
                "720305)",
                details);
        (s.hall ? s.club : s.hall) = db.lastInsertId();
    }
    for (const char* title : {"Echoes", "Money's \"Time\"", "Breathe"}) {
        db.exec("INSERT INTO Songs ([Song Title]) VALUES (?)", title);
        s.songs.push_back(db.lastInsertId());
    }
    const struct {
        int number;
        const char* medley;
    } live[] = {{1, ""}, {2, "a"}, {2, "b"}};
    for (size_t i = 0; i < 3; ++i)
        db.exec("INSERT INTO Live ([ID date], [ID song], [Concert no], [Medley no]) VALUES (?, ?, "
                "?, ?)",
                s.hall, s.songs[i], live[i].number, live[i].medley);
    for (const char* title : {"Live", "Other"}) {
        db.exec("INSERT INTO Recordings (Title, Vol, [of vols], MyType) VALUES (?, 1, 1, 'CD-R')",
                title);
        (s.live ? s.other : s.live) = db.lastInsertId();
    }
    return s;
}

// Tracks 1 to n of a song on a recording, each linked to the concert when
// one is given, the concert in the recording's list; their ID rs in order.
std::vector<int64_t> addTracks(Database& db, int64_t rec, int64_t song, int n,
                               std::optional<int64_t> concert = std::nullopt) {
    if (concert)
        db.exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", rec, *concert);
    std::vector<int64_t> rs;
    for (int i = 1; i <= n; ++i) {
        db.exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, ?)", rec, song,
                i);
        rs.push_back(db.lastInsertId());
        if (concert)
            db.exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)", rs.back(),
                    *concert);
    }
    return rs;
}

struct Window {
    RecordingsWindow* w = nullptr;
    RecordingTracksTab* tab = nullptr;
    QTableView* grid = nullptr;
    QListWidget* dates = nullptr;
};

// The Recordings window on a recording, with the Tracks tab in front.
Window openTracks(AppFixture& f, int64_t idRec) {
    Window t;
    t.w = qobject_cast<RecordingsWindow*>(f.ctx->ShowChildWindow(kRecordingsWindow));
    if (!t.w || !t.w->goToRecording(idRec)) qFatal("recording not shown");
    child<QTabWidget>(t.w, "sstRecordings")->setCurrentIndex(RecordingsWindow::TabTracks);
    t.tab = t.w->findChild<RecordingTracksTab*>();
    if (!t.tab) qFatal("no tracks tab");
    t.grid = child<QTableView>(t.w, "flxTracks");
    t.dates = child<QListWidget>(t.w, "dbcDateRec");
    return t;
}

// "1 2a 2b" from the grid.
QString layout(const Window& t) {
    QStringList out;
    for (const TrackRow& r : t.tab->tracks())
        out << QString::number(r.track) + QString::fromStdString(r.medley);
    return out.join(' ');
}

void selectRows(const Window& t, int from, int to) {
    t.grid->setCurrentIndex(t.grid->model()->index(from, 0));
    t.grid->selectionModel()->select(QItemSelection(t.grid->model()->index(std::min(from, to), 0),
                                                    t.grid->model()->index(std::max(from, to), 3)),
                                     QItemSelectionModel::ClearAndSelect);
}

void selectConcert(const Window& t, int64_t idDate) {
    for (int i = 0; i < t.dates->count(); ++i)
        if (t.dates->item(i)->data(Qt::UserRole).toLongLong() == idDate) {
            t.dates->setCurrentRow(i);
            emit t.dates->itemClicked(t.dates->item(i));
            return;
        }
    qFatal("concert not listed");
}

// Picks the concert from dbcDateList and presses Add.
void addConcert(const Window& t, int64_t idDate) {
    auto* list = child<QComboBox>(t.w, "dbcDateList");
    list->setCurrentIndex(list->findData(qlonglong(idDate)));
    child<QPushButton>(t.w, "cmdAddDate")->click();
}

// Types a new track (New mode must be on) and presses Add.
void typeTrack(const Window& t, const QString& number, const QString& song, const QString& tt) {
    child<QLineEdit>(t.w, "txtTrack_1")->setText(number);
    auto* songs = child<QComboBox>(t.w, "dbcSongListU");
    songs->setEditText(song);
    child<QLineEdit>(t.w, "txtTT_1")->setText(tt);
    child<QPushButton>(t.w, "cmdAddTrack")->click();
}

int64_t scalar(AppFixture& f, const std::string& sql, int64_t arg) {
    return f.openLibrary()->scalar(sql, arg).toInt();
}

// The warning window's answer: the option chosen, then Ok.
ScriptedDialogs::DialogScript warnAnswer(int option) {
    return [option](QDialog* d) {
        child<QRadioButton>(d, QString("optWarn_%1").arg(option).toLatin1().constData())
            ->setChecked(true);
        child<QPushButton>(d, "cmdOk")->click();
        return int(QDialog::Accepted);
    };
}

} // namespace

class RecordingsTracksTest : public QObject {
    Q_OBJECT
private slots:
    void typingTracksFromTheSetListAndLinkingThem();
    void boundTrackIsCheckedBeforeTheGridMoves();
    void newTrackWithoutAConcertWarns();
    void concertListRefusals();
    void linkCheckAsksFirstAndCancelChangesNothing();
    void unlinkAsksOnlyForSeveralTracks();
    void copiedTracksArePastedAfterTheLastOne();
    void deletingLeavesGapsUntilRenumber();
};

void RecordingsTracksTest::typingTracksFromTheSetListAndLinkingThem() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    Window t = openTracks(f, s.live);
    auto* picTrack1 = child<QWidget>(t.w, "picTrack1");
    QVERIFY(!picTrack1->isVisibleTo(t.w));

    // The concert joins the recording and is current: its set list fills it.
    addConcert(t, s.hall);
    QCOMPARE(t.dates->count(), 1);
    // Import says what it will append first; No adds nothing.
    f.dialogs.queueAnswer(MsgAnswer::No);
    child<QPushButton>(t.w, "cmdTImp")->click();
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Append the 3 songs of 5 Mar 1972 (Hall) as tracks 1-2b?"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Live Import?"));
    QCOMPARE(layout(t), QString());
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QPushButton>(t.w, "cmdTImp")->click();
    QCOMPARE(layout(t), QString("1 2a 2b"));
    QVERIFY(picTrack1->isVisibleTo(t.w));

    // Two more tracks typed after them, linked to the one concert unasked;
    // the song is typed, not picked, in another case.
    child<QPushButton>(t.w, "cmdTNew")->click();
    QCOMPARE(child<QLabel>(t.w, "stsRecordingsPanel1")->text(),
             QString("Entering New Track data ..."));
    typeTrack(t, "3", "money's \"time\"", "4:05");
    QCOMPARE(child<QLineEdit>(t.w, "txtTrack_1")->text(), QString("4"));
    typeTrack(t, "4", "Breathe", "live");
    typeTrack(t, "1", "Echoes", "3:55"); // in front of the old track 1
    // Ctrl+Z ends a medley being entered: the next plain number follows.
    child<QLineEdit>(t.w, "txtTrack_1")->setText("5");
    child<QLineEdit>(t.w, "txtMedley_1")->setText("c");
    QTest::keyClick(child<QLineEdit>(t.w, "txtTT_1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(child<QLineEdit>(t.w, "txtTrack_1")->text(), QString("6"));
    QCOMPARE(child<QLineEdit>(t.w, "txtMedley_1")->text(), QString());
    child<QPushButton>(t.w, "cmdTCancel")->click();
    QVERIFY(f.dialogs.dialogsShown.isEmpty());
    QVERIFY(f.dialogs.unscripted().isEmpty());
    QCOMPARE(layout(t), QString("1 2 3a 3b 4 5"));
    QCOMPARE(scalar(f,
                    "SELECT COUNT(*) FROM [Rec-Date-Song] d JOIN [Rec-Song] r ON r.[ID rs] = "
                    "d.[ID rds] WHERE r.[ID rec] = ?",
                    s.live),
             6);
    // The concert's marks follow, and the Dates window lists the recording.
    QCOMPARE(f.openLibrary()->scalar("SELECT Rec FROM Dates WHERE [ID date] = ?", s.hall).toText(),
             std::string("*"));

    // The sum of 4:05, 3:55 and "live" goes into the empty TDT.
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QAction>(t.w, "mnuSumTracks")->trigger();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Total Playing Time"));
    QCOMPARE(
        f.openLibrary()->scalar("SELECT TDT FROM Recordings WHERE [ID rec] = ?", s.live).toText(),
        std::string("8:00"));

    // On this tab the Edit menu copies the details with the concert's tracks.
    child<QAction>(t.w, "mnuEditCopy")->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith("Live\r\n"));
    QVERIFY(copied.contains("\r\n   3a  Money's \"Time\""));

    // Page Down moves one track; GoTo lyrics shows the track's song.
    t.grid->setCurrentIndex(t.grid->model()->index(0, 0));
    QTest::keyClick(t.grid, Qt::Key_PageDown);
    QCOMPARE(currentRow(t.grid), 1);
    child<QAction>(t.w, "mnuGoToLyrics")->trigger();
    auto* songs = qobject_cast<SongsWindow*>(f.ctx->windows().find(kSongsWindow));
    QVERIFY(songs);
    QCOMPARE(songs->currentSongId(), std::optional<int64_t>(t.tab->tracks()[1].idSong));

    // GoTo Live shows the concert's set list in the Dates window.
    selectConcert(t, s.hall);
    child<QAction>(t.w, "mnuGoToLive")->trigger();
    auto* dates = qobject_cast<DatesWindow*>(f.ctx->windows().find(kDatesWindow));
    QVERIFY(dates);
    QCOMPARE(currentKey(child<QTableView>(dates, "flxDates"), 9).toLongLong(), s.hall);
    QCOMPARE(child<QTabWidget>(dates, "sstDates")->currentIndex(), int(DatesTab::Performances));
}

void RecordingsTracksTest::boundTrackIsCheckedBeforeTheGridMoves() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    addTracks(*f.openLibrary(), s.live, s.songs[0], 3);
    Window t = openTracks(f, s.live);
    auto* track = child<QLineEdit>(t.w, "txtTrack_0");
    QCOMPARE(track->text(), QString("1"));
    struct {
        const char* number;
        const char* message;
    } cases[] = {{"256", "Track must be a number, up to 255!"},
                 {"1.5", "Track must be a number, up to 255!"}};
    for (const auto& c : cases) {
        track->setText(c.number);
        emit track->textEdited(c.number);
        t.grid->setCurrentIndex(t.grid->model()->index(2, 0));
        QCOMPARE(f.dialogs.lastMessage().text, QString(c.message));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Operation cancelled!"));
        QCOMPARE(currentRow(t.grid), 0);
        QCOMPARE(track->text(), QString(c.number));
    }
    // A good number is written when the grid moves, and the grid follows.
    track->setText("9");
    emit track->textEdited("9");
    t.grid->setCurrentIndex(t.grid->model()->index(1, 0));
    QTRY_COMPARE(layout(t), QString("2 3 9"));
    QCOMPARE(scalar(f, "SELECT COUNT(*) FROM [Rec-Song] WHERE Track = ?", 9), 1);
}

void RecordingsTracksTest::newTrackWithoutAConcertWarns() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    {
        Window t = openTracks(f, s.other);
        child<QPushButton>(t.w, "cmdTNew")->click();
        QCOMPARE(child<QLineEdit>(t.w, "txtTrack_1")->text(), QString("1"));
        QCOMPARE(child<QLineEdit>(t.w, "txtMedley_1")->text(), QString());
        // Closed with its close box: the track is not added.
        f.dialogs.queueDialog([](QDialog* d) {
            d->close();
            return int(QDialog::Rejected);
        });
        typeTrack(t, "1", "Echoes", "");
        QCOMPARE(f.dialogs.dialogsShown, QStringList{"frmWarn"});
        QCOMPARE(layout(t), QString());
        // "Yes, proceed without link" adds it and asks again next time.
        f.dialogs.queueDialog(warnAnswer(0));
        typeTrack(t, "1", "Echoes", "");
        QCOMPARE(layout(t), QString("1"));
        QVERIFY(t.tab->warnsUnlinked());
        // "don't display this box again" lasts while the window is open.
        f.dialogs.queueDialog(warnAnswer(1));
        typeTrack(t, "2", "Echoes", "");
        typeTrack(t, "3", "Echoes", "");
        QCOMPARE(f.dialogs.dialogsShown.size(), 3);
        QCOMPARE(layout(t), QString("1 2 3"));
        QVERIFY(!t.tab->warnsUnlinked());
        child<QPushButton>(t.w, "cmdTCancel")->click();
        t.w->close();
    }
    QTRY_VERIFY(!f.ctx->windows().find(kRecordingsWindow));
    Window t = openTracks(f, s.other);
    QVERIFY(t.tab->warnsUnlinked());
    QCOMPARE(scalar(f, "SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID date] > ?", 0), 0);
}

void RecordingsTracksTest::concertListRefusals() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    {
        auto db = f.openLibrary();
        addTracks(*db, s.live, s.songs[0], 2, s.hall);
        addTracks(*db, s.other, s.songs[0], 3, s.hall);
    }
    Window t = openTracks(f, s.live);
    // One concert: selected on arrival.
    QCOMPARE(t.dates->selectedItems().size(), 1);
    // Twice: refused, and still selected.
    addConcert(t, s.club);
    t.dates->clearSelection();
    addConcert(t, s.club);
    QCOMPARE(f.dialogs.lastMessage().text, QString("This date has already been added!"));
    QCOMPARE(f.dialogs.lastMessage().title, QString("Date not added!"));
    QCOMPARE(t.dates->count(), 2);
    QCOMPARE(t.dates->selectedItems().value(0)->data(Qt::UserRole).toLongLong(), s.club);
    // Only this recording's two linked tracks count.
    selectConcert(t, s.hall);
    child<QPushButton>(t.w, "cmdCDel")->click();
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("There are 2 tracks associated with this concert date.  You must remove the "
                     "link or change to another concert before it can be deleted."));
    QCOMPARE(f.dialogs.lastMessage().icon, MsgIcon::None);
    // The unused one goes after the question.
    selectConcert(t, s.club);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    child<QPushButton>(t.w, "cmdCDel")->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Remove Concert?"));
    QCOMPARE(t.dates->count(), 1);
    QCOMPARE(scalar(f, "SELECT COUNT(*) FROM [Rec-Dates] WHERE [ID rec] = ?", s.live), 1);
}

void RecordingsTracksTest::linkCheckAsksFirstAndCancelChangesNothing() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    std::vector<int64_t> rs;
    {
        auto db = f.openLibrary();
        for (int64_t date : {s.hall, s.club})
            db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", s.live, date);
        rs = addTracks(*db, s.live, s.songs[1], 5);
        // tracks 3 and 4 come from the club
        for (size_t i : {2u, 3u})
            db->exec("INSERT INTO [Rec-Date-Song] ([ID rds], [ID date]) VALUES (?, ?)", rs[i],
                     s.club);
    }
    auto linksOf = [&](int64_t date) {
        QString out;
        for (int64_t id : rs)
            out += scalar(f,
                          "SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID rds] = ? AND "
                          "[ID date] = " +
                              std::to_string(date),
                          id) > 0
                       ? "x"
                       : "-";
        return out;
    };
    Window t = openTracks(f, s.live);
    // Rows 5 up to 3 (selecting several rows clears the concert shown), then
    // the concert; the second question is cancelled: nothing changes.
    selectRows(t, 4, 2);
    QVERIFY(t.dates->selectedItems().isEmpty());
    selectConcert(t, s.hall);
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    f.dialogs.queueAnswer(MsgAnswer::Cancel);
    child<QPushButton>(t.w, "cmdTLink")->click();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[0].text,
             QString("A link already exists for track 3 Money's \"Time\".  Select 'OK' to remove "
                     "link and continue, or 'Cancel' to stop."));
    QCOMPARE(f.dialogs.messages[0].title, QString("Checking Tracks!"));
    QCOMPARE(linksOf(s.club), QString("--xx-"));
    QCOMPARE(linksOf(s.hall), QString("-----"));
    // Agreed twice: rows 3 to 5 end with one link each, to the hall.
    selectRows(t, 4, 2);
    selectConcert(t, s.hall);
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    child<QPushButton>(t.w, "cmdTLink")->click();
    QCOMPARE(f.dialogs.messages.size(), 4);
    QCOMPARE(linksOf(s.hall), QString("--xxx"));
    QCOMPARE(linksOf(s.club), QString("-----"));
    // Relinking to the same concert asks once and leaves one link.
    selectRows(t, 3, 3);
    selectConcert(t, s.hall);
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    child<QPushButton>(t.w, "cmdTLink")->click();
    QCOMPARE(f.dialogs.messages.size(), 5);
    QCOMPARE(scalar(f, "SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID rds] = ?", rs[3]), 1);
    // The shown track's concert is selected in the list.
    t.grid->setCurrentIndex(t.grid->model()->index(0, 0));
    QVERIFY(t.dates->selectedItems().isEmpty());
    t.grid->setCurrentIndex(t.grid->model()->index(4, 0));
    QCOMPARE(t.dates->selectedItems().value(0)->data(Qt::UserRole).toLongLong(), s.hall);
    // Filtered by the hall, the grid shows its three tracks.
    child<QAction>(t.w, "mnuShowDateTracks")->trigger();
    QCOMPARE(layout(t), QString("3 4 5"));
    child<QAction>(t.w, "mnuShowAllTracks")->trigger();
    QCOMPARE(layout(t), QString("1 2 3 4 5"));
}

void RecordingsTracksTest::unlinkAsksOnlyForSeveralTracks() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    addTracks(*f.openLibrary(), s.live, s.songs[0], 3, s.hall);
    Window t = openTracks(f, s.live);
    const char* linked = "SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID date] = ?";
    selectRows(t, 0, 0);
    child<QPushButton>(t.w, "cmdTUnlink")->click();
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(scalar(f, linked, s.hall), 2);
    QVERIFY(t.dates->selectedItems().isEmpty());
    selectRows(t, 1, 2);
    f.dialogs.queueAnswer(MsgAnswer::Cancel);
    child<QPushButton>(t.w, "cmdTUnlink")->click();
    QCOMPARE(scalar(f, linked, s.hall), 2);
    selectRows(t, 1, 2);
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    child<QPushButton>(t.w, "cmdTUnlink")->click();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.lastMessage().title, QString("Confirm Unlink operation!"));
    QCOMPARE(scalar(f, linked, s.hall), 0);
}

void RecordingsTracksTest::copiedTracksArePastedAfterTheLastOne() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    {
        auto db = f.openLibrary();
        for (int i = 1; i <= 4; ++i)
            db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, TT) VALUES (?, ?, ?, "
                     "'1:00')",
                     s.live, s.songs[2], i);
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, 7)", s.other,
                 s.songs[0]);
    }
    Window t = openTracks(f, s.live);
    auto* paste = child<QPushButton>(t.w, "cmdTPaste");
    QVERIFY(!paste->isEnabled());
    selectRows(t, 3, 2);
    child<QAction>(t.w, "mnuCopyTracks")->trigger();
    QVERIFY(paste->isEnabled());
    QVERIFY(t.w->goToRecording(s.other));
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    paste->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Paste Tracks?"));
    QCOMPARE(layout(t), QString("7 10 11"));
}

void RecordingsTracksTest::deletingLeavesGapsUntilRenumber() {
    AppFixture f;
    Seeded s = seed(*f.openLibrary());
    addTracks(*f.openLibrary(), s.live, s.songs[0], 7, s.hall);
    Window t = openTracks(f, s.live);
    // No: nothing goes.
    selectRows(t, 4, 2);
    f.dialogs.queueAnswer(MsgAnswer::No);
    QTest::keyClick(t.grid, Qt::Key_Delete);
    QCOMPARE(f.dialogs.lastMessage().title, QString("Remove Track(s)?"));
    QCOMPARE(layout(t), QString("1 2 3 4 5 6 7"));
    selectRows(t, 4, 2);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    QTest::keyClick(t.grid, Qt::Key_Delete);
    QCOMPARE(layout(t), QString("1 2 6 7"));
    QCOMPARE(scalar(f, "SELECT COUNT(*) FROM [Rec-Date-Song] WHERE [ID date] = ?", s.hall), 4);
    child<QPushButton>(t.w, "cmdTRenum")->click();
    QCOMPARE(layout(t), QString("1 2 3 4"));
}

QTEST_MAIN(RecordingsTracksTest)
#include "recordings_tracks_test.moc"
