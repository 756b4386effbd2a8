// The pieces every window builds on: child-window registry, geometry in
// Defaults, grid and bound-panel helpers, edit lock, long-work guard.
#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/Grid.h"
#include "app/LogView.h"
#include "app/LongWork.h"
#include "app/RowModel.h"
#include "app/ShellCommands.h"
#include "app/StatusPanel.h"
#include "app/WindowGeometry.h"
#include "support/ui/AppFixture.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;

namespace {

// A child window that can refuse to close and records that it closed.
// A title and its key, as the core gives grid rows.
struct TitleRow {
    QString title;
    qlonglong id = 0;
};
// Column 0 gives the title and every other column gives the key, so a two-column RowModel shows
// title then key. For example, the row built with i = 31 in gridHidesKeyColumnsAndSelectsByKey
// reads "Song 131" in column 0 and 1031 in column 1.
QVariant titleCell(const TitleRow& r, int column) {
    return column == 0 ? QVariant(r.title) : QVariant(r.id);
}

// The tests below check that objectName() equals the registry tag, so each recorded name is the
// tag the window was opened under.
class ProbeWindow : public QWidget {
public:
    // closed may be null, in which case closes are not recorded. The 300 by 200 size gives the
    // frame a starting size to wrap.
    explicit ProbeWindow(QStringList* closed) : closed_(closed) { resize(300, 200); }
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        // An ignored close event leaves the window open. closeAll treats that as a refusal and
        // stops, as closeAllClosesNewestFirstAndStopsAtARefusal expects.
        if (refuseClose) {
            e->ignore();
            return;
        }
        // The name is appended just before accepting, so g_closed lists windows in the order they
        // actually closed.
        if (closed_) *closed_ << objectName();
        e->accept();
    }

private:
    QStringList* closed_;
};

// Every ProbeWindow made by registerProbes writes here. init() empties it before each test so
// close orders never mix.
QStringList g_closed;

// A window with a tall form of its own layout, as a tab's form is.
class FormProbe : public QWidget {
public:
    // Thirteen line edits give the form a minimum height well above the 120-pixel frame used in
    // aSmallFrameScrollsItsWindow, so that frame has to scroll. last is the bottom edit, the one
    // the test scrolls to.
    FormProbe() {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < 12; ++i)
            layout->addWidget(new QLineEdit(this));
        last = new QLineEdit(this);
        layout->addWidget(last);
        setWindowTitle("Form");
    }
    QLineEdit* last;
};

// A window with a fixed border and no maximise button, as the Import/Export
// window has.
class FixedProbe : public QWidget {
public:
    FixedProbe() { resize(240, 160); }

protected:
    // setWindowFlags hides a widget, so the frame is shown again after the change. placed_ makes
    // the change happen once, even if that show delivers another show event.
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (placed_) return;
        placed_ = true;
        // Only an MDI frame is changed. Dropping the maximise hint and fixing the frame at its
        // size hint leaves it unable to be maximised, which framesFollowAMaximisedFrameUnlessFixed
        // relies on.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frameOf(this))) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowMinimizeButtonHint);
            sub->setFixedSize(sub->sizeHint());
            sub->show();
        }
    }

private:
    bool placed_ = false;
};

// Each tag gets its own mix of options. frmProbeA has geometry key "Dates" and defaultHeightTwips
// -1, frmProbeB has a help page, and frmProbeC has neither. The factories ignore the context they
// are given.
void registerProbes() {
    registerChildWindow("frmProbeForm", [](AppContext&) { return new FormProbe; });
    registerChildWindow("frmProbeFixed", [](AppContext&) { return new FixedProbe; });
    for (const char* tag : {"frmProbeA", "frmProbeB", "frmProbeC"}) {
        ChildWindowOptions opt;
        opt.geometryKey = QString(tag) == "frmProbeA" ? "Dates" : "";
        opt.helpPage = QString(tag) == "frmProbeB" ? "Songs.htm" : "";
        // geometryIsKeptInDefaultsInTwips expects frmProbeA, with -1 here, to open first at
        // childHeightTwips() / 15 pixels high.
        opt.defaultHeightTwips = QString(tag) == "frmProbeA" ? -1 : 0;
        registerChildWindow(
            tag, [](AppContext&) { return new ProbeWindow(&g_closed); }, opt);
    }
}

} // namespace

class WindowHelpersTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations. The probes are registered once, before
    // any test asks for them by tag.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        registerProbes();
    }
    void init() { g_closed.clear(); }

    // A log's lines: CR LF and LF ends, every line kept, the longest line
    // reachable by scrolling, the selected lines copied in order.
    void logViewShowsAndCopiesLines() {
        // A log view is built without an AppFixture, so none of these checks depend on the
        // child-window registry.
        LogView v;
        v.resize(200, 120);
        const QString longLine = QString("Recording added: ") + QString(300, 'x');
        // The text has four lines. CR LF and LF both end a line, the empty third line is kept, and
        // the final LF adds no fifth line.
        v.setPlainText("Checking for new Dates ...\r\n1  Date added\r\n\r\n" + longLine + "\n");
        QCOMPARE(v.lineCount(), 4);
        // The view gives its lines back joined by LF, with no trailing newline.
        QCOMPARE(v.toPlainText(), "Checking for new Dates ...\n1  Date added\n\n" + longLine);
        // Even the short row 1 reports a width at least that of the 317-character line, so the
        // horizontal scroll range can reach the longest line.
        QVERIFY(v.sizeHintForIndex(v.model()->index(1, 0)).width() >=
                v.fontMetrics().horizontalAdvance(longLine));
        v.show();
        QCoreApplication::processEvents();
        QVERIFY(v.horizontalScrollBar()->maximum() > 0);

        // Row 3 is selected before row 0, yet the clipboard receives row 0 first: copying follows
        // row order, not selection order.
        v.selectionModel()->select(v.model()->index(3, 0), QItemSelectionModel::Select);
        v.selectionModel()->select(v.model()->index(0, 0), QItemSelectionModel::Select);
        QTest::keySequence(&v, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), "Checking for new Dates ...\n" + longLine);
        v.clearSelection();
        v.copy(); // nothing selected: the whole log
        QCOMPARE(QGuiApplication::clipboard()->text(), v.toPlainText());
        v.clear();
        QCOMPARE(v.lineCount(), 0);
    }

    // An unknown tag gives nullptr. A known tag gives a window named by its tag inside a
    // QMdiSubWindow. Showing the same tag again returns the existing window, restored and
    // activated.
    void showChildWindowCreatesOnceRestoresAndFocuses() {
        AppFixture f;
        QVERIFY(f.ctx->ShowChildWindow("frmNotRegistered") == nullptr);
        QWidget* a = f.ctx->ShowChildWindow("frmProbeA");
        QVERIFY(a);
        QCOMPARE(a->objectName(), QString("frmProbeA"));
        QVERIFY(f.ctx->IsWindowOpen("frmProbeA"));
        QVERIFY(qobject_cast<QMdiSubWindow*>(frameOf(a)));

        QWidget* b = f.ctx->ShowChildWindow("frmProbeB");
        // The window shown last becomes the active one.
        QCOMPARE(f.ctx->windows().active(), b);
        frameOf(a)->showMinimized();
        QVERIFY(frameOf(a)->isMinimized());
        QCOMPARE(f.ctx->ShowChildWindow("frmProbeA"), a); // the same window, not a second one
        QVERIFY(!frameOf(a)->isMinimized());
        QCOMPARE(f.ctx->windows().active(), a);
        // openTags keeps opening order; reactivating A does not move it after B.
        QCOMPARE(f.ctx->windows().openTags(), QStringList({"frmProbeA", "frmProbeB"}));

        // The Window menu lists them and brings one forward.
        a->setWindowTitle("Probe A");
        b->setWindowTitle("Probe B");
        QMenu menu;
        fillWindowMenu(&menu, *f.ctx);
        QStringList entries;
        for (QAction* act : menu.actions())
            if (!act->isSeparator()) entries << act->text();
        // Separators are skipped. The menu has two arrangement commands followed by one numbered
        // entry per open window, in opening order, each using the window's title.
        QCOMPARE(entries, QStringList({"&Arrange icons", "&Cascade", "&1 Probe A", "&2 Probe B"}));
        // The last entry is "&2 Probe B"; triggering it makes B active.
        menu.actions().last()->trigger();
        QCOMPARE(f.ctx->windows().active(), b);
    }

    // closeAll works newest first. C closes, B refuses, and the run stops at B, so A is never
    // asked and false comes back.
    void closeAllClosesNewestFirstAndStopsAtARefusal() {
        AppFixture f;
        f.ctx->ShowChildWindow("frmProbeA");
        auto* b = static_cast<ProbeWindow*>(f.ctx->ShowChildWindow("frmProbeB"));
        f.ctx->ShowChildWindow("frmProbeC");

        b->refuseClose = true;
        QVERIFY(!f.ctx->windows().closeAll());
        QCOMPARE(g_closed, QStringList({"frmProbeC"}));
        QCOMPARE(f.ctx->windows().openTags(), QStringList({"frmProbeA", "frmProbeB"}));

        b->refuseClose = false;
        QVERIFY(f.ctx->windows().closeAll());
        // On the second run C is already gone, so B and then A are appended after the earlier C.
        QCOMPARE(g_closed, QStringList({"frmProbeC", "frmProbeB", "frmProbeA"}));
        QVERIFY(f.ctx->windows().open().isEmpty());
    }

    // A frame smaller than its window's form scrolls the form instead of
    // cutting it off; the frame shows the window's title; a window that
    // closes itself takes its frame along.
    void aSmallFrameScrollsItsWindow() {
        // The frame takes the window's title and follows later changes to it. Closing the window
        // removes the frame.
        AppFixture f;
        auto* w = static_cast<FormProbe*>(f.ctx->ShowChildWindow("frmProbeForm"));
        QWidget* frame = frameOf(w);
        QCOMPARE(frame->windowTitle(), QString("Form"));
        w->setWindowTitle("Form 2");
        QCOMPARE(frame->windowTitle(), QString("Form 2"));
        // 200 by 120 is far less than the thirteen-edit form needs, so the form should scroll
        // rather than shrink.
        frame->resize(200, 120);
        QCoreApplication::processEvents();
        // The form keeps at least its minimum height instead of being squeezed into the frame.
        QVERIFY(w->height() >= w->minimumSizeHint().height());
        // The form's parent is the scroll area's viewport, so the scroll area is two levels up.
        auto* scroller = qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget());
        QVERIFY(scroller);
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
        scroller->ensureWidgetVisible(w->last);
        // seen is the viewport rectangle mapped into the form's coordinates. If it meets last's
        // geometry, the bottom edit is on screen after ensureWidgetVisible.
        const QRect seen(w->mapFrom(scroller->viewport(), QPoint(0, 0)),
                         scroller->viewport()->size());
        QVERIFY(seen.intersects(w->last->geometry()));

        // The QPointer becomes null if the frame is deleted. The check accepts a frame that is
        // either deleted or hidden, since closing may finish in a later event.
        QPointer<QWidget> frameLeft = frame;
        w->close();
        QTRY_VERIFY(!frameLeft || !frameLeft->isVisible());
        QTRY_VERIFY(!f.ctx->IsWindowOpen("frmProbeForm"));
    }

    // Over maximised frames another window opens maximised too, but one
    // that cannot be maximised opens framed over them, which stay maximised.
    void framesFollowAMaximisedFrameUnlessFixed() {
        // Once A is maximised, B opens maximised too. The fixed window opens framed and active
        // while B stays maximised, and showing B again leaves the fixed window framed.
        AppFixture f;
        QWidget* a = f.ctx->ShowChildWindow("frmProbeA");
        frameOf(a)->showMaximized();
        QWidget* b = f.ctx->ShowChildWindow("frmProbeB");
        QVERIFY(frameOf(b)->isMaximized());
        QWidget* fixed = f.ctx->ShowChildWindow("frmProbeFixed");
        // Processing events lets FixedProbe's showEvent rework its frame before the frame is
        // inspected.
        QCoreApplication::processEvents();
        QCOMPARE(f.ctx->windows().active(), fixed);
        QVERIFY(!frameOf(fixed)->isMaximized());
        QVERIFY(frameOf(fixed)->isVisible());
        // A frame taller than its contents means a title bar is drawn, so the frame is not
        // maximised.
        QVERIFY(frameOf(fixed)->height() > fixed->height()); // it has its title bar
        QVERIFY(frameOf(b)->isMaximized());
        f.ctx->ShowChildWindow("frmProbeB");
        QVERIFY(frameOf(b)->isMaximized());
        QVERIFY(!frameOf(fixed)->isMaximized());
    }

    // Each answer is queued before CloseAllWindows because the scripted dialogs reply in queue
    // order. No keeps every window; Yes closes them.
    void closeAllWindowsAsksFirst() {
        AppFixture f;
        f.ctx->ShowChildWindow("frmProbeA");
        f.dialogs.queueAnswer(MsgAnswer::No);
        f.ctx->CloseAllWindows();
        // The prompt is a Yes/No question with a beep.
        QCOMPARE(f.dialogs.lastMessage().text, QString("Close down all windows?"));
        QCOMPARE(f.dialogs.lastMessage().title, QString("Close?"));
        QCOMPARE(f.dialogs.lastMessage().buttons, MsgButtons::YesNo);
        QVERIFY(f.dialogs.lastMessage().beep);
        QVERIFY(f.ctx->IsWindowOpen("frmProbeA"));

        f.dialogs.queueAnswer(MsgAnswer::Yes);
        f.ctx->CloseAllWindows();
        QVERIFY(!f.ctx->IsWindowOpen("frmProbeA"));
    }

    // Windows without a kept position cascade: none opens exactly on top of
    // another.
    void windowsWithoutAPositionCascade() {
        // Three windows without kept positions must each open at a new point, the first at the
        // origin.
        AppFixture f;
        QList<QPoint> places;
        for (const char* tag : {"frmProbeA", "frmProbeB", "frmProbeC"}) {
            const QPoint at = frameOf(f.ctx->ShowChildWindow(tag))->pos();
            QVERIFY2(!places.contains(at), tag);
            places << at;
        }
        // The first window opens at the origin.
        QCOMPARE(places.first(), QPoint(0, 0));
    }

    // Geometry is stored in twips, 15 to a pixel. Closing frmProbeA at (20, 30, 400, 300) must
    // append one Defaults row under "Dates" with Top 450, Left 300, Height 4500 and Width 6000.
    void geometryIsKeptInDefaultsInTwips() {
        AppFixture f;
        {
            auto db = f.openLibrary();
            // The test starts from an empty Defaults table, so the first open finds no stored row.
            QCOMPARE(db->scalar("SELECT COUNT(*) FROM Defaults").toInt(), 0);
        }
        QWidget* a = f.ctx->ShowChildWindow("frmProbeA");
        // Without a row yet: the main window's ChildHeight.
        QCOMPARE(frameOf(a)->height(), childHeightTwips() / 15);
        QVERIFY(childHeightTwips() == 8200 || childHeightTwips() == 7100);
        frameOf(a)->setGeometry(20, 30, 400, 300);
        frameOf(a)->close();
        // Processing events lets the close finish, and with it the write to Defaults, before the
        // table is read.
        QCoreApplication::processEvents();
        {
            auto db = f.openLibrary();
            auto q = db->query(
                "SELECT Top, [Left], Height, Width FROM Defaults WHERE TableName = 'Dates'");
            // The columns come back in the order Top, Left, Height, Width; the second step()
            // confirms there is only one row.
            QVERIFY(q.step()); // the missing row was appended
            QCOMPARE(q.getInt(0), 30 * 15);
            QCOMPARE(q.getInt(1), 20 * 15);
            QCOMPARE(q.getInt(2), 300 * 15);
            QCOMPARE(q.getInt(3), 400 * 15);
            QVERIFY(!q.step());
        }
        // Reopened where it was left; a minimised window keeps the old row.
        a = f.ctx->ShowChildWindow("frmProbeA");
        QCOMPARE(frameOf(a)->geometry(), QRect(20, 30, 400, 300));
        // Closing while minimised must neither replace the kept size nor add a second row: Width
        // stays 6000 and the count stays 1.
        frameOf(a)->showMinimized();
        frameOf(a)->close();
        QCoreApplication::processEvents();
        auto r = readWindowGeometry(*f.ctx, "Dates");
        QVERIFY(r);
        QCOMPARE(r->width, 400 * 15);
        auto db = f.openLibrary();
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Defaults").toInt(), 1);
    }

    // Forty rows hold "Song 101" to "Song 140" with keys 1001 to 1040. setupGrid hides key column
    // 1 and sets column 0 to 1500 twips, which is 100 pixels.
    void gridHidesKeyColumnsAndSelectsByKey() {
        std::vector<TitleRow> rows;
        for (int i = 1; i <= 40; ++i)
            rows.push_back({QString("Song %1").arg(100 + i), 1000 + i});
        RowModel<TitleRow> model({"Song Title", "ID song"}, &titleCell);
        // The tester watches the model for consistency through setRows and the later sort.
        QAbstractItemModelTester tester(&model);
        model.setRows(rows);
        QCOMPARE(model.rowCount(), 40);
        QTableView view;
        view.resize(300, 150);
        setupGrid(&view, &model, {1}, {1500});
        view.show();
        QVERIFY(view.isColumnHidden(1));
        QCOMPARE(view.columnWidth(0), 100);

        // Row 30 holds key 1031. Selecting by that key makes row 30 current and scrolls it to the
        // top.
        const QVariant key = model.value(30, 1);
        QVERIFY(selectRowByKey(&view, 1, key));
        QCOMPARE(currentRow(&view), 30);
        QVERIFY(sameKey(currentKey(&view, 1), key));
        QCOMPARE(view.rowAt(0), 30); // scrolled to the top
        // A key that no row holds returns false and leaves the current row where it was.
        QVERIFY(!selectRowByKey(&view, 1, 999999));
        QCOMPARE(currentRow(&view), 30);

        // Sorting keeps the current record current.
        model.sort(0, Qt::DescendingOrder);
        QVERIFY(sameKey(currentKey(&view, 1), key));
        QCOMPARE(model.value(0, 0).toString(), QString("Song 140"));
    }

    // Ascending order puts the empty value first, then numbers by value whether stored as int or
    // numeric string, then other texts case-insensitively. "2a" counts as text, so it sorts after
    // 12 and before the letters.
    void gridSortsNumbersAsNumbersBeforeTexts() {
        RowModel<QVariant> model({"CD no"}, [](const QVariant& v, int) { return v; });
        model.setRows({QVariant("12"), QVariant("abc"), QVariant(), QVariant(9), QVariant("2a"),
                       QVariant("Abd"), QVariant("10")});
        model.sort(0, Qt::AscendingOrder);
        QStringList order;
        for (int r = 0; r < model.rowCount(); ++r)
            order << model.value(r, 0).toString();
        QCOMPARE(order, (QStringList{"", "9", "10", "12", "2a", "abc", "Abd"}));
        model.sort(0, Qt::DescendingOrder);
        // Descending order reverses this, so "Abd" comes first.
        QCOMPARE(model.value(0, 0).toString(), QString("Abd"));
    }

    // The panel shows a row on selection, marks itself dirty when a watched editor changes, and on
    // leaving a dirty row runs the check before the write. A check that returns true keeps the
    // selection and the edit.
    void boundPanelWritesOnMoveAndCheckCanRefuse() {
        RowModel<TitleRow> model({"Title", "ID"}, &titleCell);
        model.setRows({{"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}});
        QTableView view;
        setupGrid(&view, &model, {1});
        QLineEdit title;
        QMap<qlonglong, QString> written;
        bool refuse = false;
        int checks = 0;

        BoundPanel panel(&view);
        panel.setShow(
            [&](int row) { title.setText(row < 0 ? "" : model.value(row, 0).toString()); });
        panel.setCheck([&](int) {
            ++checks;
            // This lambda returns refuse, so true here blocks the move.
            return refuse;
        });
        panel.setWrite([&](int row) {
            written[model.value(row, 1).toLongLong()] = title.text();
            // The model row is replaced with the edited title and its unchanged key, so the grid
            // shows the written value.
            model.setRow(row, {title.text(), model.value(row, 1).toLongLong()});
            return true;
        });
        panel.watch(&title);

        view.selectRow(0);
        QCOMPARE(title.text(), QString("Alpha"));
        QVERIFY(!panel.dirty()); // showing a row is no edit

        // Moving without edits writes nothing and runs no check.
        view.selectRow(1);
        QCOMPARE(title.text(), QString("Beta"));
        QVERIFY(written.isEmpty());
        QCOMPARE(checks, 0);

        // An edit is written when the row changes.
        QTest::keyClicks(&title, "!");
        QVERIFY(panel.dirty());
        view.selectRow(2);
        // The written map is keyed by row key, so Beta's edit lands under 2 as "Beta!".
        QCOMPARE(written.value(2), QString("Beta!"));
        QCOMPARE(model.value(1, 0).toString(), QString("Beta!"));
        QCOMPARE(title.text(), QString("Gamma"));

        // A refusing check keeps the row and the edit.
        refuse = true;
        QTest::keyClicks(&title, "?");
        view.selectRow(0);
        // The refused move leaves row 2, Gamma, current with its unsaved edit.
        QCOMPARE(currentRow(&view), 2);
        QCOMPARE(title.text(), QString("Gamma?"));
        QVERIFY(!written.contains(3));
        // apply runs the same check, so it fails while the check refuses.
        QVERIFY(!panel.apply());

        // Apply writes once the check passes.
        refuse = false;
        QVERIFY(panel.apply());
        QCOMPARE(written.value(3), QString("Gamma?"));
        QVERIFY(!panel.dirty());
    }

    // The panel name is the bar's object name plus "Panel" and the index. A second enter while
    // locked beeps once and returns false, and the first mode's text stays.
    void editLockBeepsWhileAModeIsOn() {
        test::ScriptedDialogs dialogs;
        PanelStatusBar bar(2);
        bar.setObjectName("stsDates");
        QCOMPARE(bar.panel(1)->objectName(), QString("stsDatesPanel1"));
        EditLock lock(&bar, &dialogs);
        QVERIFY(!lock.locked());
        QVERIFY(lock.enter("Entering New Date"));
        QCOMPARE(bar.panelText(1), QString("Entering New Date"));
        QVERIFY(!lock.enter("Entering New Tour"));
        QCOMPARE(dialogs.beeps, 1);
        QCOMPARE(lock.text(), QString("Entering New Date"));
        lock.release();
        // Once released, refuseWhenLocked returns false without a beep; the count stays 1.
        QVERIFY(!lock.refuseWhenLocked());
        QCOMPARE(dialogs.beeps, 1);
    }

    // While a LongOperation runs in a window, closing that window only asks the loop to stop, and
    // whenIdle actions wait. Both happen once the operation ends.
    void longWorkDefersCloseAndActionsUntilItEnds() {
        AppFixture f;
        QWidget* a = f.ctx->ShowChildWindow("frmProbeA");
        QPointer<QWidget> guard = a;
        bool actionRan = false;
        int steps = 0;
        bool stoppedByClose = false;
        // A zero-delay timer fires only while events are processed, which here means inside
        // op.step().
        QTimer::singleShot(0, [&]() {
            // Closing the window and asking for an action while its work runs.
            frameOf(guard)->close();
            QVERIFY(guard && guard->isVisible());
            f.ctx->longWork().whenIdle([&]() { actionRan = true; });
            QVERIFY(!actionRan);
        });
        {
            LongOperation op(*f.ctx, a);
            QVERIFY(f.ctx->longWork().runningIn(a));
            // The 1000-step cap ends the loop if no stop ever comes. stoppedByClose is then false
            // and the test fails instead of hanging.
            while (!op.stopRequested() && steps < 1000) {
                ++steps;
                op.step();
            }
            stoppedByClose = op.stopRequested();
            // The window survives while its loop runs; it closes only after the operation is
            // destroyed.
            QVERIFY(guard); // still there while its loop runs
        }
        QVERIFY(stoppedByClose);
        QVERIFY(!f.ctx->longWork().running());
        QTRY_VERIFY(actionRan);
        QTRY_VERIFY(!f.ctx->IsWindowOpen("frmProbeA"));
        // With nothing running an action runs at once.
        bool now = false;
        // With nothing running, whenIdle runs the action before returning.
        f.ctx->longWork().whenIdle([&]() { now = true; });
        QVERIFY(now);
    }
};

QTEST_MAIN(WindowHelpersTest)
#include "window_helpers_test.moc"
