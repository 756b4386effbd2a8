// The keys of every entry mode: Tab walks the entry's fields in the order
// they are read on screen (and leaves a notes box rather than typing a
// tab), and Escape cancels the entry being typed as its Cancel button does.
#include "concerts/ui/DatesWindow.h"
#include "concerts/ui/InfoWindow.h"
#include "recordings/ui/RecordingTracksTab.h"
#include "recordings/ui/RecordingsWindow.h"
#include "songs/ui/SongsWindow.h"

#include "app/AppContext.h"
#include "app/StatusPanel.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;
using gv::test::child;

namespace {

// Gives each window something to show: a concert with one performance of a song, a recording with
// that song as track 1, and one information row.
void seed(Database& db) {
    db.exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES (5, 'Mar', 1972, 'Hall', "
            "720305)");
    const int64_t date = db.lastInsertId();
    db.exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
    const int64_t song = db.lastInsertId();
    db.exec("INSERT INTO Live ([ID date], [ID song], [Concert no]) VALUES (?, ?, 1)", date, song);
    db.exec("INSERT INTO Recordings (Title, Vol, [of vols]) VALUES ('Live', 1, 1)");
    db.exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track) VALUES (?, ?, 1)",
            db.lastInsertId(), song);
    db.exec("INSERT INTO Info (Title, Notes) VALUES ('Halls', 'Notes')");
}

// The input fields of `panel` in the order Tab reaches them (an editable
// combo box and its line edit count once).
QList<QWidget*> tabChain(QWidget* panel) {
    QList<QWidget*> out;
    QWidget* top = panel->window();
    // Starts after panel and walks until the chain returns to it. The guard ends the loop after
    // 5000 steps if it never does.
    QWidget* w = panel->nextInFocusChain();
    for (int guard = 0; w != panel && guard < 5000; ++guard, w = w->nextInFocusChain()) {
        // Skips widgets outside the panel, ones Tab cannot reach, ones hidden within the window
        // and disabled ones.
        if (!panel->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(top) ||
            !w->isEnabled())
            continue;
        QWidget* field = w;
        // The line edit inside an editable combo box stands for the combo itself.
        if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget())) field = combo;
        const bool input = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                           qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QCheckBox*>(field);
        // Only line edit, combo, notes and check box fields count. A combo reached twice in a row,
        // once through itself and once through its line edit, is listed once.
        if (input && (out.isEmpty() || out.last() != field)) out << field;
    }
    return out;
}

// Lists each field as name(x,y), measured from the panel's top left, joined by arrows. This is the
// failure text when the order check fails.
QString describe(const QList<QWidget*>& chain, QWidget* panel) {
    QStringList parts;
    for (QWidget* w : chain) {
        const QPoint at = w->mapTo(panel, QPoint(0, 0));
        parts << QString("%1(%2,%3)").arg(w->objectName()).arg(at.x()).arg(at.y());
    }
    return parts.join(" -> ");
}

// Each field after the first lies below the one before, or on its line to
// the right of it.
bool inReadingOrder(const QList<QWidget*>& chain, QWidget* panel) {
    // Fields whose tops differ by up to 6 pixels share a line. A field at (80,24) after one at
    // (10,20) is to the right on the same line and passes. One at (5,24) is neither to the right
    // nor below, so it fails.
    constexpr int kSameLine = 6;
    for (int i = 1; i < chain.size(); ++i) {
        const QPoint a = chain[i - 1]->mapTo(panel, QPoint(0, 0));
        const QPoint b = chain[i]->mapTo(panel, QPoint(0, 0));
        const bool below = b.y() > a.y() + kSameLine;
        const bool rightOnLine = std::abs(b.y() - a.y()) <= kSameLine && b.x() > a.x();
        if (!below && !rightOnLine) return false;
    }
    return true;
}

// Panel 1 of the window's status bar is non-empty while an entry is open and empty once it ends,
// as the checks below rely on.
QString lockText(QWidget* window) {
    auto* bar = window->findChild<PanelStatusBar*>();
    return bar ? bar->panelText(1) : QString("(no status bar)");
}

} // namespace

class EntryKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Naming the windows and the Tracks tab links their files, and with
        // them their registrations.
        if (qEnvironmentVariableIsSet("GV_NEVER_SET")) {
            AppFixture f;
            delete new DatesWindow(*f.ctx);
            delete new SongsWindow(*f.ctx);
            delete new InfoWindow(*f.ctx);
            auto* w = new RecordingsWindow(*f.ctx);
            (void)w->findChild<RecordingTracksTab*>()->tracks();
            delete w;
        }
    }

    void tabFollowsTheFieldsAndEscapeCancels_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("newButton");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("fields"); // how many Tab reaches (0: not counted)
        // Each row names the window tag, its tab strip and tab index, the New button, the Cancel
        // button and the entry panel.
        auto row = [](const char* name, const char* tag, const char* strip, int tab,
                      const char* add, const char* cancel, const char* panel, int fields) {
            QTest::newRow(name) << tag << strip << tab << add << cancel << panel << fields;
        };
        row("new date", kDatesWindow, "sstDates", DatesTab::Details, "cmdNew", "cmdCancel",
            "fraDate_1", 0);
        row("new performance", kDatesWindow, "sstDates", DatesTab::Performances, "cmdLiveNew",
            "cmdLiveClose", "picLive_1", 0);
        row("new tour", kDatesWindow, "sstDates", DatesTab::Tours, "cmdTourNew", "cmdTourCancel",
            "fraTour_1", 0);
        row("new recording", kRecordingsWindow, "sstRecordings", RecordingsTab::Details, "cmdNew",
            "cmdCancel", "picRec2", 0);
        row("new track", kRecordingsWindow, "sstRecordings", RecordingsTab::Tracks, "cmdTNew",
            "cmdTCancel", "picTrack2", 5);
        row("new song", kSongsWindow, "sstSongs", SongsTab::Details, "cmdDNew", "cmdDCancel",
            "picDetails2", 0);
        row("new information", kInfoWindow, "sstInfo", InfoTab::Info, "cmdNew", "cmdCancel",
            "tabInfo", 0);
        row("new announcement", kInfoWindow, "sstInfo", InfoTab::Announcements, "cmdTalkNew",
            "cmdTalkCancel", "fraNewTalk", 0);
    }

    void tabFollowsTheFieldsAndEscapeCancels() {
        QFETCH(QString, tag);
        QFETCH(QString, strip);
        QFETCH(int, tab);
        QFETCH(QString, newButton);
        QFETCH(QString, cancel);
        QFETCH(QString, panel);
        QFETCH(int, fields);
        AppFixture f;
        seed(*f.openLibrary());
        QWidget* w = f.ctx->ShowChildWindow(tag);
        QVERIFY(w);
        // Activates the main window so that setFocus below gives a widget real focus and the key
        // click reaches it.
        QApplication::setActiveWindow(f.main.get());
        child<QTabWidget>(w, qPrintable(strip))->setCurrentIndex(tab);
        child<QPushButton>(w, qPrintable(newButton))->click();
        QVERIFY2(!lockText(w).isEmpty(), "no entry mode");
        auto* cancelButton = child<QAbstractButton>(w, qPrintable(cancel));
        QVERIFY(cancelButton->isVisible());

        auto* entry = child<QWidget>(w, qPrintable(panel));
        // Tab must reach at least one field in the panel, and the fields must come in reading
        // order.
        const QList<QWidget*> chain = tabChain(entry);
        QVERIFY(!chain.isEmpty());
        if (fields > 0) QCOMPARE(chain.size(), fields);
        QVERIFY2(inReadingOrder(chain, entry), qPrintable(describe(chain, entry)));
        for (QWidget* field : chain)
            if (auto* notes = qobject_cast<QPlainTextEdit*>(field))
                QVERIFY2(notes->tabChangesFocus(), qPrintable(notes->objectName()));

        // Escape in the first field ends the entry, as Cancel does.
        chain.first()->setFocus();
        // Focus may land on a child of the first field, such as a combo's line edit, and may
        // arrive only after events are processed, so the check retries.
        QTRY_VERIFY(chain.first()->hasFocus() || chain.first()->isAncestorOf(qApp->focusWidget()));
        // The key goes to whichever widget actually holds focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // An empty lock text and a hidden Cancel button show the entry ended. No dialog outside
        // the script may have appeared.
        QCOMPARE(lockText(w), QString());
        QVERIFY(!cancelButton->isVisible());
        QVERIFY(f.dialogs.unscripted().isEmpty());
    }
};

QTEST_MAIN(EntryKeysTest)
#include "entry_keys_test.moc"
