// The list-window frame: the tab in front follows the list's record, may
// keep the list on it, takes the Edit menu's copies under the captions of
// its place, and Esc in the window ends a list copy.
#include "app/AppContext.h"
#include "app/BoundPanel.h"
#include "app/ListWindow.h"
#include "app/RowModel.h"
#include "app/StatusPanel.h"
#include "concerts/DateClipboard.h"
#include "support/ui/AppFixture.h"
#include "support/ui/FindChild.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace gv;
using gv::test::AppFixture;

namespace {

struct Row {
    int64_t id = 0;
    std::string name;
};

class FakeTab : public TabPage {
public:
    explicit FakeTab(const char* name) : TabPage(name) {}
    void reload(std::optional<int64_t> id) override { reloads << id; }
    bool refusesLeave() override { return refuse; }
    bool editCopyList() override { return ++copies, true; }

    QList<std::optional<int64_t>> reloads;
    bool refuse = false;
    int copies = 0;
};

class FakeWindow : public ListWindow {
public:
    explicit FakeWindow(AppContext& ctx) : ListWindow(ctx, "Fake", 1, nullptr) {
        model_ = new RowModel<Row>(
            {"Name", "ID"},
            [](const Row& r, int c) -> QVariant {
                return c == 0 ? QVariant(QString::fromStdString(r.name))
                              : QVariant(qlonglong(r.id));
            },
            this);
        model_->setRows({{11, "A"}, {12, "B"}});
        setListModel(model_, {1}, {2000}, 0);
        QMenu* edit = addEditMenu();
        // As the real windows do: the list copy is the tab in front's.
        QAction* copyList = edit->addAction("Copy list");
        connect(copyList, &QAction::triggered, this, [this] { currentTab()->editCopyList(); });
        setCopyActions(
            edit->addAction("Copy details"), copyList,
            {{nullptr, false, "Copy &List", true}, {nullptr, false, "Copy B &List", true}});
        addTab(a, "A");
        addTab(b, "B");
        finishFrame();
        listGrid()->setCurrentIndex(model_->index(0, 0));
    }
    std::optional<int64_t> currentRecordId() const override {
        const int row = panel().row();
        if (row < 0) return std::nullopt;
        return model_->row(row).id;
    }
    using ListWindow::copyListAction;
    using ListWindow::runListCopy;

    FakeTab* a = new FakeTab("tabA");
    FakeTab* b = new FakeTab("tabB");

private:
    RowModel<Row>* model_ = nullptr;
};

} // namespace

class ListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theTabInFrontFollowsTheList() {
        AppFixture f;
        FakeWindow w(*f.ctx);
        // Only the tab in front reads the current record; a tab behind it
        // reads it when it comes to the front.
        QCOMPARE(w.a->reloads, QList<std::optional<int64_t>>{11});
        QVERIFY(w.b->reloads.isEmpty());
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.b->reloads, QList<std::optional<int64_t>>{11});
        QCOMPARE(w.a->reloads.size(), 1);
        QCOMPARE(w.copyListAction()->text(), QString("Copy B &List"));
        w.copyListAction()->trigger();
        QCOMPARE(w.b->copies, 1);
        QCOMPARE(w.a->copies, 0);

        // The tab refuses: the list stays on the record, nothing is said.
        w.b->refuse = true;
        w.listGrid()->setCurrentIndex(w.listGrid()->model()->index(1, 0));
        QCOMPARE(w.currentRecordId(), std::optional<int64_t>(11));
        QCOMPARE(w.listGrid()->currentIndex().row(), 0);
        QCOMPARE(w.b->reloads.size(), 1);
        QVERIFY(f.dialogs.messages.isEmpty());

        w.b->refuse = false;
        w.listGrid()->setCurrentIndex(w.listGrid()->model()->index(1, 0));
        QCOMPARE(w.currentRecordId(), std::optional<int64_t>(12));
        QCOMPARE(w.b->reloads.last(), std::optional<int64_t>(12));
        QCOMPARE(w.a->reloads.size(), 1); // behind: not read again
    }

    // Esc anywhere in the window ends a list copy (with a beep); the part
    // copied goes to the clipboard.
    void escEndsAListCopy() {
        AppFixture f;
        FakeWindow w(*f.ctx);
        const int beeps = f.dialogs.beeps;
        QCoreApplication::postEvent(w.listGrid(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        int steps = 0;
        w.runListCopy(
            [&](const StatusTextFn& status, const std::function<bool()>& keepGoing) {
                ListCopy copy;
                status("Copying");
                for (; steps < 1000 && keepGoing(); ++steps)
                    copy.text += "x";
                copy.cancelled = steps < 1000;
                return copy;
            },
            Status::failure("limit", "Limit reached!"));
        QVERIFY(steps < 1000);
        QCOMPARE(f.dialogs.beeps, beeps + 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(steps, 'x'));
        QVERIFY(f.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(ListWindowTest)
#include "list_window_test.moc"
