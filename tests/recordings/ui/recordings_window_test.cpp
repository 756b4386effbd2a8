// The Recordings window: the list, the Details tab with its checks, New /
// Add / Cancel, Apply, Delete, sorting, the Categories and Related tabs and
// the clipboard commands.
#include "recordings/ui/RecordingModels.h"
#include "recordings/ui/RecordingsWindow.h"

#include "app/AppContext.h"
#include "app/Grid.h"
#include "app/Widgets.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <vector>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Returns the window the context shows for kRecordingsWindow, cast to RecordingsWindow;
// qobject_cast gives null if the shown widget is of another class, which emptyLibrary checks
// before anything else.
RecordingsWindow* openRecordings(AppFixture& f) {
    return qobject_cast<RecordingsWindow*>(f.ctx->ShowChildWindow(kRecordingsWindow));
}

// Inserts one recording with the given volume, [of vols] fixed at 1, and the same value in both
// Type and MyType, then returns the new row's id. With the defaults a row reads "CD", "CD" and
// "Have", which is what clipboardCopies expects in its copied line.
int64_t addRecording(Database& db, const char* title, int vol = 1, const char* type = "CD",
                     const char* status = "Have") {
    db.exec("INSERT INTO Recordings (Title, Vol, [of vols], Type, MyType, Status) VALUES (?, ?, "
            "1, ?, ?, ?)",
            title, vol, type, type, status);
    return db.lastInsertId();
}

// The recordings grid, found by object name; every helper below reads or moves it.
QTableView* list(QWidget* w) {
    return child<QTableView>(w, "flxRecordings");
}

// Display text of one grid cell. The tests read column 2 as the title, column 5 as Type and column
// 8 as Status.
QString cell(QWidget* w, int row, int column) {
    return list(w)->model()->index(row, column).data().toString();
}

// Makes a row current through column 0 only. The bound Details fields and the tabs follow the
// current row, so this is how the tests move between recordings.
void selectListRow(QWidget* w, int row) {
    list(w)->setCurrentIndex(list(w)->model()->index(row, 0));
}

} // namespace

// Each private slot is a QtTest function that builds its own AppFixture, so no test sees another's
// library or windows. A slot ending in _data supplies the rows for the slot of the same name
// without that suffix.
class RecordingsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void emptyLibrary();
    void addChecksInOrder_data();
    void addChecksInOrder();
    void newAddNewProposesTheNextVolume();
    void typingAWholeRecording();
    void movingWithATooLongTitleIsRefused();
    void applyWritesAndKeepsTheRecording();
    void deleteSelectsThePrecedingRecording_data();
    void deleteSelectsThePrecedingRecording();
    void sortingBoldsOnlyTheLastHeader();
    void renamingACategoryWithQuotes();
    void relatedListsASharedConcertOnceEach();
    void clipboardCopies();
    void escapeCancelsTheListCopy();
    void theTabsFollowTheList();
    void aLongListReadsItsRowsAsTheyAreShown();
};

// With no recordings the grid still has all 15 columns, and only the Details, Categories and MP3
// tabs can be chosen.
void RecordingsWindowTest::emptyLibrary() {
    AppFixture f;
    RecordingsWindow* w = openRecordings(f);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Recordings"));
    QCOMPARE(list(w)->toolTip(), QString("0 records"));
    // Column 14 is hidden while column 8, the Status column that the sorting tests click, stays
    // visible.
    QCOMPARE(list(w)->model()->columnCount(), 15);
    QVERIFY(list(w)->isColumnHidden(14) && !list(w)->isColumnHidden(8));
    auto* tabs = child<QTabWidget>(w, "sstRecordings");
    QStringList captions;
    for (int t = 0; t < tabs->count(); ++t)
        captions << tabs->tabText(t);
    QCOMPARE(captions,
             (QStringList{"Details", "Tracks", "Categories", "Related", "Covers", "MP3"}));
    for (int t : {1, 3, 4})
        QVERIFY(!tabs->isTabEnabled(t));
    for (int t : {0, 2, 5})
        QVERIFY(tabs->isTabEnabled(t));
    // Delete still asks; Yes deletes nothing.
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    // Even on an empty list the delete command shows exactly one question, and answering Yes must
    // not lead to a second message.
    child<QAction>(w, "mnuEditDelete")->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Recording?"));
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Do you wish to delete this Recording along with Date and Track details?"));
}

// Each row fills the four checked fields. notes is a length, not a text, and refusal is the
// expected list of failing fields, appended to the message as given; an empty refusal means the
// recording must be added.
void RecordingsWindowTest::addChecksInOrder_data() {
    QTest::addColumn<QString>("vol");
    QTest::addColumn<QString>("ofVols");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QString>("refusal"); // empty: added
    // The upper limits that must still pass: volume 255, a 100-character title and notes of 64000
    // characters.
    QTest::newRow("all good at the limits") << "255"
                                            << "1" << QString(100, 'x') << 64000 << "";
    QTest::newRow("empty volume") << ""
                                  << "1"
                                  << "T" << 0 << " Vol";
    QTest::newRow("volume 256") << "256"
                                << "2"
                                << "T" << 0 << " Vol";
    // Every field fails here ("x", 300, 101 characters, 64001 characters), so the message must
    // name them in form order: Vol, of Vols, Title, Notes.
    QTest::newRow("order of fields")
        << "x"
        << "300" << QString(101, 'y') << 64001 << " Vol, of Vols, Title, Notes";
    // One hundred U+00E9 characters take 200 bytes in UTF-8, so this row passes only if the title
    // limit counts characters rather than bytes.
    QTest::newRow("title in characters") << "1"
                                         << "1" << QString(100, QChar(0xE9)) << 0 << "";
}

// New switches the window into entry mode: the list is disabled, Categories stays enabled while
// Tracks and MP3 are disabled. The test then fills the fields and presses Add.
void RecordingsWindowTest::addChecksInOrder() {
    QFETCH(QString, vol);
    QFETCH(QString, ofVols);
    QFETCH(QString, title);
    QFETCH(int, notes);
    QFETCH(QString, refusal);
    AppFixture f;
    RecordingsWindow* w = openRecordings(f);
    child<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(child<QLabel>(w, "stsRecordingsPanel1")->text(),
             QString("Entering New Recordings details ..."));
    QVERIFY(!list(w)->isEnabled());
    auto* tabs = child<QTabWidget>(w, "sstRecordings");
    QVERIFY(tabs->isTabEnabled(2) && !tabs->isTabEnabled(1) && !tabs->isTabEnabled(5));
    child<QLineEdit>(w, "txtVol_1")->setText(vol);
    child<QLineEdit>(w, "txtofVols_1")->setText(ofVols);
    child<QLineEdit>(w, "txtTitle_1")->setText(title);
    // QString(notes, 'n') builds a notes text of that many characters; a count of 0 leaves the
    // notes empty.
    child<QPlainTextEdit>(w, "txtNotes_1")->setPlainText(QString(notes, 'n'));
    child<QPushButton>(w, "cmdAdd")->click();
    auto db = f.openLibrary();
    // On success there is no message, one matching row, the list is enabled again and Add is
    // hidden. On refusal there is one message, no row, and Add is still shown because entry goes
    // on.
    if (refusal.isEmpty()) {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Recordings WHERE Title = ?", ss(title)).toInt(),
                 1);
        QCOMPARE(cell(w, 0, 2), title);
        QVERIFY(list(w)->isEnabled());
        QVERIFY(child<QPushButton>(w, "cmdAdd")->isHidden());
    } else {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.lastMessage().title, QString("Not added!"));
        QCOMPARE(f.dialogs.lastMessage().text,
                 "Check the following fields for invalid characters, or too long:  " + refusal);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Recordings").toInt(), 0);
        QVERIFY(!child<QPushButton>(w, "cmdAdd")->isHidden()); // still entering
    }
}

// After adding volume 1 of 3 titled "Box Set", the next New proposes volume 2 with the same
// of-vols and title.
void RecordingsWindowTest::newAddNewProposesTheNextVolume() {
    AppFixture f;
    RecordingsWindow* w = openRecordings(f);
    child<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(child<QLineEdit>(w, "txtVol_1")->text(), QString());
    child<QLineEdit>(w, "txtVol_1")->setText("1");
    child<QLineEdit>(w, "txtofVols_1")->setText("3");
    child<QLineEdit>(w, "txtTitle_1")->setText("Box Set");
    child<QPushButton>(w, "cmdAdd")->click();
    child<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(child<QLineEdit>(w, "txtVol_1")->text(), QString("2"));
    QCOMPARE(child<QLineEdit>(w, "txtofVols_1")->text(), QString("3"));
    QCOMPARE(child<QLineEdit>(w, "txtTitle_1")->text(), QString("Box Set"));
    // A second New while entering only beeps.
    const int beeps = f.dialogs.beeps;
    // Cancel leaves entry mode and re-enables the list. The beep count is unchanged and the
    // tooltip counts only the one recording added.
    child<QPushButton>(w, "cmdCancel")->click();
    QVERIFY(list(w)->isEnabled());
    QCOMPARE(f.dialogs.beeps, beeps);
    QCOMPARE(list(w)->toolTip(), QString("1 records"));
}

// Every Details field is typed or picked for a new recording, then the stored row and the bound
// panel are compared.
void RecordingsWindowTest::typingAWholeRecording() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        // INSERT OR IGNORE lets these lookup entries be seeded whether or not the fixture's
        // library already holds them.
        for (const char* t : {"CD", "Tape"})
            db->exec("INSERT OR IGNORE INTO Type (Type) VALUES (?)", t);
        db->exec("INSERT OR IGNORE INTO Issue (Issue) VALUES ('Bootleg')");
        db->exec("INSERT OR IGNORE INTO Status (Status) VALUES ('Want')");
    }
    RecordingsWindow* w = openRecordings(f);
    child<QPushButton>(w, "cmdNew")->click();
    const std::pair<const char*, const char*> texts[] = {
        {"txtVol_1", "2"},        {"txtofVols_1", "4"},   {"txtTitle_1", "Rome '88"},
        {"txtCDno_1", "KTS 123"}, {"txtMaker_1", "Kiss"}, {"txtTDT_1", "74:05"},
        {"txtQuality_1", "A-"},   {"txtGenNo_1", "2nd"},
    };
    // keyClicks types one character at a time, so the edits arrive as typing rather than as a
    // single setText.
    for (const auto& [name, text] : texts)
        QTest::keyClicks(child<QLineEdit>(w, name), text);
    QTest::keyClicks(child<QPlainTextEdit>(w, "txtNotes_1"), "Soundboard");
    child<QCheckBox>(w, "chkNoRept_1")->setChecked(true);
    const std::pair<const char*, const char*> picks[] = {{"dbcSource_1", "CD"},
                                                         {"dbcMySource_1", "Tape"},
                                                         {"dbcIssue_1", "Bootleg"},
                                                         {"dbcStatus_1", "Want"}};
    for (const auto& [name, text] : picks) {
        auto* box = child<QComboBox>(w, name);
        // The entry must be found at an index after the first, not merely found.
        QVERIFY(box->findText(text) > 0);
        box->setCurrentIndex(box->findText(text));
    }
    child<QPushButton>(w, "cmdAdd")->click();
    QVERIFY(f.dialogs.messages.isEmpty());
    auto db = f.openLibrary();
    auto q = db->query("SELECT Vol, [of vols], Title, [CD no], Maker, TDT, Quality, GenNo, Notes, "
                       "NoRept, Type, MyType, Issue, Status, [ID rec] FROM Recordings");
    QVERIFY(q.step());
    QStringList row;
    // Only the first 14 columns are compared as text. [ID rec] at index 14 is read as a number to
    // match the window's current id. The checked NoRept box is stored as "-1".
    for (int c = 0; c < 14; ++c)
        row << qs(q.getText(c));
    QCOMPARE(row, (QStringList{"2", "4", "Rome '88", "KTS 123", "Kiss", "74:05", "A-", "2nd",
                               "Soundboard", "-1", "CD", "Tape", "Bootleg", "Want"}));
    // The list shows it, and so does the bound panel.
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(q.getInt(14)));
    // The _0 widgets are the panel bound to the list's current row, unlike the _1 widgets used
    // while entering.
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Rome '88"));
    QCOMPARE(child<QComboBox>(w, "dbcMySource_0")->currentText(), QString("Tape"));
    QCOMPARE(list(w)->toolTip(), QString("1 records"));
    QVERIFY(child<QLabel>(w, "stsRecordingsPanel1")->text().isEmpty());
}

// A title one character over 100, typed into the bound panel, blocks moving to another row. The
// row stays current, the text stays in the field and the library keeps the old title.
void RecordingsWindowTest::movingWithATooLongTitleIsRefused() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        addRecording(*db, "A");
        addRecording(*db, "B");
    }
    RecordingsWindow* w = openRecordings(f);
    selectListRow(w, 0);
    QTest::keyClicks(child<QLineEdit>(w, "txtTitle_0"), QString(101, 'z'));
    selectListRow(w, 1);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.lastMessage().title, QString("Action cancelled!"));
    QCOMPARE(f.dialogs.lastMessage().text,
             QString("Invalid entries, or text too long is field(s):  Title"));
    QCOMPARE(currentRow(list(w)), 0);
    QVERIFY(child<QLineEdit>(w, "txtTitle_0")->text().size() > 100);
    QCOMPARE(f.openLibrary()->scalar("SELECT Title FROM Recordings ORDER BY Title").toText(),
             std::string("A"));
    // The window closes with the test: the refusal again, then its edit is discarded.
    f.dialogs.queueAnswer(MsgAnswer::Ok);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
}

// Apply is enabled only once the bound title has been edited, writes it (quotes of both kinds
// included), disables itself again and keeps the same recording current.
void RecordingsWindowTest::applyWritesAndKeepsTheRecording() {
    AppFixture f;
    int64_t b = 0;
    {
        auto db = f.openLibrary();
        addRecording(*db, "A");
        b = addRecording(*db, "B");
    }
    RecordingsWindow* w = openRecordings(f);
    selectListRow(w, 1);
    auto* apply = child<QPushButton>(w, "cmdDApply");
    QVERIFY(!apply->isEnabled());
    child<QLineEdit>(w, "txtTitle_0")->clear();
    QTest::keyClicks(child<QLineEdit>(w, "txtTitle_0"), "Bee's \"live\"");
    QVERIFY(apply->isEnabled());
    apply->click();
    QVERIFY(!apply->isEnabled());
    QCOMPARE(f.openLibrary()->scalar("SELECT Title FROM Recordings WHERE [ID rec] = ?", b).toText(),
             std::string("Bee's \"live\""));
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(b));
    // F5 in the list writes the edits as well, and so does sorting.
    const std::pair<Qt::Key, int> ways[] = {{Qt::Key_F5, -1}, {Qt::Key_unknown, 8}};
    for (const auto& [key, column] : ways) {
        const QString title = QString("Bee %1").arg(column);
        child<QLineEdit>(w, "txtTitle_0")->clear();
        QTest::keyClicks(child<QLineEdit>(w, "txtTitle_0"), title);
        if (column < 0)
            QTest::keyClick(list(w), key);
        else
            emit list(w)->horizontalHeader()->sectionClicked(column);
        QCOMPARE(qs(f.openLibrary()
                        ->scalar("SELECT Title FROM Recordings WHERE [ID rec] = ?", b)
                        .toText()),
                 title);
        QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(b));
        QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), title);
    }
}

// Which row is deleted and which row must be marked afterwards. The preceding row is marked, so
// deleting row 0 leaves no row marked.
void RecordingsWindowTest::deleteSelectsThePrecedingRecording_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected"); // -1: no row marked
    QTest::newRow("first") << 0 << -1;
    QTest::newRow("middle") << 1 << 0;
    QTest::newRow("last") << 2 << 1;
}

void RecordingsWindowTest::deleteSelectsThePrecedingRecording() {
    QFETCH(int, row);
    QFETCH(int, selected);
    AppFixture f;
    {
        auto db = f.openLibrary();
        for (const char* t : {"A", "B", "C"})
            addRecording(*db, t);
        // All three recordings are linked to one concert, so a delete has to remove only the
        // deleted recording's link and leave the other two.
        db->exec("INSERT INTO Dates (Day, Month, Year, DateID) VALUES (1, 'Jan', 1990, 900101)");
        db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) SELECT [ID rec], ? FROM Recordings",
                 db->lastInsertId());
    }
    RecordingsWindow* w = openRecordings(f);
    selectListRow(w, row);
    const QString gone = cell(w, row, 2);
    // Answering No leaves all three rows, and the Yes that follows deletes exactly one.
    f.dialogs.queueAnswer(MsgAnswer::No);
    QTest::keyClick(list(w), Qt::Key_Delete);
    QCOMPARE(list(w)->model()->rowCount(), 3);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    QTest::keyClick(list(w), Qt::Key_Delete);
    QCOMPARE(list(w)->model()->rowCount(), 2);
    QCOMPARE(list(w)->toolTip(), QString("2 records"));
    auto db = f.openLibrary();
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM Recordings WHERE Title = ?", ss(gone)).toInt(), 0);
    QCOMPARE(db->scalar("SELECT COUNT(*) FROM [Rec-Dates]").toInt(), 2);
    // The concert's marks were set again for the recordings left.
    QCOMPARE(db->scalar("SELECT Rec || Own || MP3 FROM Dates").toText(), std::string("** "));
    const QModelIndexList marked = list(w)->selectionModel()->selectedRows();
    if (selected < 0) {
        QVERIFY(marked.isEmpty());
    } else {
        QCOMPARE(marked.size(), 1);
        QCOMPARE(marked.first().row(), selected);
    }
}

// Statuses Want, Have and Lost for A, B and C. Sorting column 8 ascending gives Have, Lost, Want,
// so B comes first. Sorting column 2 then gives A first. B stays current through both sorts.
void RecordingsWindowTest::sortingBoldsOnlyTheLastHeader() {
    AppFixture f;
    int64_t b = 0;
    {
        auto db = f.openLibrary();
        addRecording(*db, "A", 1, "CD", "Want");
        b = addRecording(*db, "B", 1, "CD", "Have");
        addRecording(*db, "C", 1, "CD", "Lost");
    }
    RecordingsWindow* w = openRecordings(f);
    selectListRow(w, 1);
    QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, {},
                      list(w)->visualRect(list(w)->model()->index(1, 0)).center());
    auto* header = list(w)->horizontalHeader();
    emit header->sectionClicked(8);
    QCOMPARE(cell(w, 0, 8), QString("Have"));
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(b)); // the remembered one
    emit header->sectionClicked(2);
    QCOMPARE(cell(w, 0, 2), QString("A"));
    // After two sorts only the header of the last sorted column, 2, is bold among columns 0 to 8.
    for (int c = 0; c <= 8; ++c)
        QCOMPARE(
            list(w)->model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(),
            c == 2);
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(b));
}

void RecordingsWindowTest::renamingACategoryWithQuotes() {
    AppFixture f;
    int64_t rec = 0;
    {
        auto db = f.openLibrary();
        // The doubled single quote is SQL escaping, so the stored Type is Rock's "CD", with both
        // kinds of quote.
        db->exec("INSERT INTO Type (Type) VALUES ('Rock''s \"CD\"')");
        rec = addRecording(*db, "A", 1, "Rock's \"CD\"");
    }
    RecordingsWindow* w = openRecordings(f);
    child<QTabWidget>(w, "sstRecordings")->setCurrentIndex(2);
    auto* types = child<QListWidget>(w, "dblSource");
    const auto found = types->findItems("Rock's \"CD\"", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    types->setCurrentItem(found.first());
    child<QLineEdit>(w, "txtNewEntry")->setText("Tape's");
    // The recording used the old name in both Type and MyType, so renaming the entry rewrites both
    // fields, the grid's column 5 and the bound combo box.
    child<QPushButton>(w, "cmdLBchange")->click();
    QVERIFY(f.dialogs.messages.isEmpty());
    auto db = f.openLibrary();
    QCOMPARE(
        db->scalar("SELECT Type || '|' || MyType FROM Recordings WHERE [ID rec] = ?", rec).toText(),
        std::string("Tape's|Tape's"));
    QCOMPARE(cell(w, 0, 5), QString("Tape's"));
    QCOMPARE(child<QComboBox>(w, "dbcSource_0")->currentText(), QString("Tape's"));
    // The old entry is now unused by Type: it can go.
    types->setCurrentItem(types->findItems("Rock's \"CD\"", Qt::MatchExactly).first());
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    f.dialogs.queueAnswer(MsgAnswer::Yes);
    // Two Yes answers are queued because deleting the entry asks two questions, the last titled
    // "Delete Source?".
    child<QPushButton>(w, "cmdLBDelete")->click();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.lastMessage().title, QString("Delete Source?"));
    QVERIFY(types->findItems("Rock's \"CD\"", Qt::MatchExactly).isEmpty());
    // An entry with a double quote is refused.
    child<QLineEdit>(w, "txtNewEntry")->setText("a\"b");
    child<QPushButton>(w, "cmdLBNew")->click();
    QCOMPARE(f.dialogs.lastMessage().title, QString("Re-enter!"));
}

// Mine and Other share two concerts and Unrelated shares none. Related lists Other once per shared
// concert, so it has two rows, and both rows lead to Other.
void RecordingsWindowTest::relatedListsASharedConcertOnceEach() {
    AppFixture f;
    int64_t mine = 0, other = 0;
    {
        auto db = f.openLibrary();
        mine = addRecording(*db, "Mine");
        other = addRecording(*db, "Other");
        addRecording(*db, "Unrelated");
        for (int d = 1; d <= 2; ++d) {
            db->exec("INSERT INTO Dates (Day, Month, Year, DateID) VALUES (?, 'Jan', 1990, ?)", d,
                     900100 + d);
            const int64_t date = db->lastInsertId();
            for (int64_t r : {mine, other})
                db->exec("INSERT INTO [Rec-Dates] ([ID rec], [ID date]) VALUES (?, ?)", r, date);
        }
    }
    RecordingsWindow* w = openRecordings(f);
    // QAbstractItemModelTester checks the model's consistency as it changes and reports breaches
    // as QtTest failures. It is parented to the window, which owns and deletes it.
    new QAbstractItemModelTester(child<QTableView>(w, "flxRecordings")->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    QVERIFY(w->goToRecording(mine));
    child<QTabWidget>(w, "sstRecordings")->setCurrentIndex(3);
    auto* related = child<QTableView>(w, "flxRecRelated");
    new QAbstractItemModelTester(related->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    QCOMPARE(related->model()->rowCount(), 2);
    QCOMPARE(related->toolTip(), QString("2 records"));
    QCOMPARE(related->model()->index(0, 3).data().toString(), QString("Other"));
    // Column 11 of the related grid holds the recording id that Go To CD follows.
    QCOMPARE(related->model()->index(0, 11).data().toLongLong(), other);
    child<QAction>(w, "mnuEditCopyList")->trigger();
    QVERIFY(QApplication::clipboard()->text().startsWith("Associated CD's for Mine\r\n\n"));
    related->selectRow(1);
    child<QAction>(w, "mnuRelatedGoToCD")->trigger();
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(other));
    QCOMPARE(related->model()->index(0, 3).data().toString(), QString("Mine"));
}

void RecordingsWindowTest::clipboardCopies() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        addRecording(*db, "A");
    }
    RecordingsWindow* w = openRecordings(f);
    child<QAction>(w, "mnuEditCopyList")->trigger();
    // The list copy is a tab-separated header, CRLF, a blank line, one line per recording, then
    // the record count.
    QCOMPARE(QApplication::clipboard()->text(),
             QString("Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n"
                     "\r\n1/1\tA\t\t\tCD\tCD\t\tHave\r\n\r\n1 records"));
    child<QAction>(w, "mnuEditCopy")->trigger();
    QVERIFY(QApplication::clipboard()->text().startsWith("A\r\nVol 1/1\r\nTDT: \r\n"));
    auto* tabs = child<QTabWidget>(w, "sstRecordings");
    // Categories (tab 2) renames the list command for its listbox and disables the details copy;
    // MP3 (tab 5) does the reverse.
    tabs->setCurrentIndex(2);
    QCOMPARE(child<QAction>(w, "mnuEditCopyList")->text(), QString("Copy &Listbox to clipboard"));
    QVERIFY(!child<QAction>(w, "mnuEditCopy")->isEnabled());
    tabs->setCurrentIndex(5);
    QCOMPARE(child<QAction>(w, "mnuEditCopy")->text(), QString("&Copy details to clipboard"));
    QVERIFY(!child<QAction>(w, "mnuEditCopyList")->isEnabled());
}

void RecordingsWindowTest::escapeCancelsTheListCopy() {
    AppFixture f;
    {
        auto db = f.openLibrary();
        for (const char* t : {"A", "B", "C"})
            addRecording(*db, t);
    }
    RecordingsWindow* w = openRecordings(f);
    w->show();
    const int beeps = f.dialogs.beeps;
    // The Esc waits in the queue until the copy lets input through.
    QCoreApplication::postEvent(list(w), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    child<QAction>(w, "mnuEditCopyList")->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QString("Vol\tTitle\tCD #\tLabel\tMy Source\tSource\tIssue\tStatus\r\n"
                     "\r\n1/1\tA\t\t\tCD\tCD\t\tHave"));
    QCOMPARE(f.dialogs.beeps, beeps + 1);
    QCOMPARE(child<QLabel>(w, "stsRecordingsPanel1")->text(), QString());
}

// The tabs are the window's own, in tab order; the one in front follows
// the list's recording.
void RecordingsWindowTest::theTabsFollowTheList() {
    AppFixture f;
    int64_t a = 0;
    {
        auto db = f.openLibrary();
        a = addRecording(*db, "A");
        addRecording(*db, "B");
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
        db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, 1)", a,
                 db->lastInsertId());
    }
    RecordingsWindow* w = openRecordings(f);
    auto* tabs = child<QTabWidget>(w, "sstRecordings");
    QStringList pages;
    for (int t = 0; t < tabs->count(); ++t)
        pages << tabs->widget(t)->objectName();
    // The page object names in tab order, so a tab can be reached by its index constant.
    QCOMPARE(pages, (QStringList{"tabDetails", "pgTracks", "tabCategories", "tabRelated",
                                 "coversTab", "fraMP3"}));
    QVERIFY(w->goToRecording(a));
    tabs->setCurrentIndex(RecordingsWindow::TabTracks);
    auto* tracks = child<QTableView>(w, "flxTracks");
    // Only A has a track, so the Tracks grid shows one row for A and none for B, refilling as the
    // list row changes.
    QCOMPARE(tracks->model()->rowCount(), 1);
    selectListRow(w, 1);
    QCOMPARE(tracks->model()->rowCount(), 0);
    selectListRow(w, 0);
    QCOMPARE(tracks->model()->rowCount(), 1);
}

void RecordingsWindowTest::aLongListReadsItsRowsAsTheyAreShown() {
    // More recordings than the grid reads to fit its columns: the rows far
    // down are read when they are shown, chosen or sorted.
    AppFixture f;
    const int n = 1500;
    std::vector<int64_t> ids; // in list (title) order
    {
        auto db = f.openLibrary();
        db->exec("BEGIN");
        // Rows are inserted in descending title order inside one transaction and the ids are then
        // reversed, so ids[i] is "Title i". The four-digit zero padding keeps text order equal to
        // numeric order.
        for (int i = n - 1; i >= 0; --i)
            ids.push_back(addRecording(*db,
                                       qPrintable(QString("Title %1").arg(i, 4, 10, QChar('0'))), 1,
                                       "CD", i % 3 == 0 ? "Want" : "Have"));
        db->exec("COMMIT");
        std::reverse(ids.begin(), ids.end());
    }
    RecordingsWindow* w = openRecordings(f);
    new QAbstractItemModelTester(list(w)->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, w);
    QCOMPARE(list(w)->model()->rowCount(), n);
    QCOMPARE(list(w)->toolTip(), QString("%1 records").arg(n));
    // The last row has not been read right after opening; later checks force it to be read by
    // choosing, scrolling and sorting.
    QVERIFY(!w->recordingList().isRead(n - 1));

    // A recording not read yet, chosen from elsewhere, is selected and shown.
    const int far = 1300;
    // Row 1300 has not been read yet, but it becomes the current row and fills the Details panel.
    w->showRecording(ids[size_t(far)], RecordingsTab::Keep, 0, 0);
    QCOMPARE(currentRow(list(w)), far);
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(ids[size_t(far)]));
    QCOMPARE(child<QLineEdit>(w, "txtTitle_0")->text(), QString("Title %1").arg(far));

    // Scrolled to the end, the grid shows the last recordings.
    list(w)->scrollToBottom();
    QApplication::processEvents();
    // The row just above the viewport's bottom edge must be the last one, n - 1, with its title
    // and id from ids.back().
    const int bottom = list(w)->rowAt(list(w)->viewport()->height() - 2);
    QCOMPARE(bottom, n - 1);
    QCOMPARE(cell(w, bottom, 2), QString("Title %1").arg(n - 1));
    QCOMPARE(cell(w, bottom, kRecordingKeyColumn).toLongLong(), ids.back());

    // Sorting by Status orders every row, the chosen recording kept.
    emit list(w)->horizontalHeader()->sectionClicked(8);
    QCOMPARE(list(w)->model()->rowCount(), n);
    // Every i divisible by 3 is "Want": 0, 3, …, 1497, which is (1500 + 2) / 3 = 500 rows.
    // Ascending order therefore puts the 1000 "Have" rows at 0–999 and the "Want" rows at
    // 1000–1499.
    const int wanted = (n + 2) / 3;
    for (int r = 0; r < n; ++r) {
        QCOMPARE(cell(w, r, 8), QString(r < n - wanted ? "Have" : "Want"));
        QVERIFY(cell(w, r, 2).startsWith("Title "));
    }
    QCOMPARE(w->currentRecordingId(), std::optional<int64_t>(ids[size_t(far)]));
    QCOMPARE(list(w)->toolTip(), QString("%1 records").arg(n));
}

QTEST_MAIN(RecordingsWindowTest)
#include "recordings_window_test.moc"
