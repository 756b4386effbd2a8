// gv-bench-pictures DIR: times the picture box and the Information window
// on data it makes in the empty folder DIR: a 4000x3000 JPEG shown fitted
// in the box, stepping through 100 pictures of one date, and opening the
// Information window on 1,000 items and 5,000 announcements.
#include "app/PictureBox.h"
#include "app/StatusPanel.h"
#include "concerts/ConcertAdd.h"
#include "concerts/ui/InfoTalkTab.h"
#include "concerts/ui/InfoWindow.h"
#include "store/LibraryFiles.h"
#include "support/WindowBenchHost.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>

#include <filesystem>

using namespace gv;
using namespace gv::bench;

namespace {

// A photograph-like picture (gradients and shapes, so the JPEG is not trivial).
void writePhoto(const QString& path, int w, int h, int seed) {
    // A diagonal gradient whose two colours depend on the seed, plus 40 ellipses at alpha 120,
    // gives each seed its own picture with enough detail to compress at quality 85.
    QImage img(w, h, QImage::Format_RGB32);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 200));
    g.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 90));
    QPainter p(&img);
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((seed + i) * 53 % 360, 120, 230, 120));
        // Centres are taken modulo the width and height so every one lies inside the picture. The
        // radii are w/12 and h/10, which is 333 by 300 for the 4000x3000 picture.
        p.drawEllipse(QPoint((i * 7919 + seed) % w, (i * 104729 + seed) % h), w / 12, h / 10);
    }
    p.end();
    img.save(path, "JPG", 85);
}

// Returns false only when the program folder or library file cannot be made. On success, bigDate
// and stepDate hold the ids of the two picture dates.
bool makeData(const std::string& dir, int64_t& bigDate, int64_t& stepDate) {
    if (!PrepareProgramDir(dir) || !CreateLibraryFile(dir, "Bench.mdb", "Bench")) return false;
    auto db = Database::open(dir + "Bench.mdb");
    const QString pictures = QString::fromStdString(dir) + "Pictures/";
    QDir().mkpath(pictures);
    // All rows go in one transaction committed at the end. The JPEG files are written to disk
    // outside it.
    Transaction tx(*db);
    ConcertRows rows(*db);
    NewDateRow d{};
    d.dateId = 880212;
    d.day = 12;
    d.month = "Feb";
    d.year = 1988;
    d.details = "Big photo";
    bigDate = *rows.addDate(d);
    // The second date reuses every field of the first except details.
    d.details = "Many photos";
    stepDate = *rows.addDate(d);
    writePhoto(pictures + "big.jpg", 4000, 3000, 1);
    rows.addDatePicture(bigDate, "big.jpg", Value("Big #1"));
    for (int i = 0; i < 100; ++i) {
        // Zero-padded to three digits: p000.jpg to p099.jpg.
        const QString name = QString("p%1.jpg").arg(i, 3, 10, QChar('0'));
        // Seeds start at 2 so none repeats the big picture's seed 1.
        writePhoto(pictures + name, 1600, 1200, i + 2);
        rows.addDatePicture(stepDate, name.toStdString(), Value("#"));
    }
    std::vector<int64_t> dates;
    for (int i = 0; i < 500; ++i) {
        // Date ids 900101 to 900600, one per venue.
        d.dateId = 900101 + i;
        d.details = "Venue " + std::to_string(i);
        dates.push_back(*rows.addDate(d));
    }
    for (int i = 0; i < 1000; ++i)
        rows.addInfo(Value("Item " + std::to_string(i)), Value(std::string(400, 'n')));
    for (int i = 0; i < 5000; ++i)
        rows.addStagetalk(dates[size_t(i) % dates.size()],
                          Value("Thank you, good night " + std::to_string(i)));
    tx.commit();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gv-bench-pictures EMPTY-DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    // An absolute path with a trailing slash, so file names can be appended.
    const std::string dir = std::filesystem::absolute(argv[1]).string() + "/";
    int64_t bigDate = 0, stepDate = 0;
    if (!makeData(dir, bigDate, stepDate)) {
        std::fprintf(stderr, "could not make the library in %s\n", dir.c_str());
        return 1;
    }
    WindowBenchHost host;
    if (!host.open((dir + "Bench.mdb").c_str())) return 1;
    AppContext& ctx = *host.ctx;
    ctx.loadLibrarySettings();

    PanelStatusBar bar(1);
    EditLock lock(&bar, &ctx.dialogs());
    PictureBoxLayout layout;
    // 3540 x 3 = 2655 x 4, so the box has the same 4:3 shape as every picture made here.
    layout.boxWidth = 3540;
    layout.boxHeight = 2655;
    PictureBox box(ctx, lock, kDatePictures, AddDatePicture, layout);
    box.show();

    std::vector<double> big;
    // The owner is cleared after each run, so every one of the 10 runs loads the big picture into
    // an empty box.
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        box.setOwner(bigDate);
        QApplication::processEvents();
        big.push_back(ms(Clock::now() - start));
        box.setOwner(std::nullopt);
    }
    report("4000x3000 JPEG shown fitted", big);

    box.setOwner(stepDate);
    std::vector<double> steps;
    // Each round refills the list and takes count() - 1 steps: 99 per round, 198 samples in all
    // for 100 pictures.
    for (int round = 0; round < 2; ++round) {
        box.FillPictures();
        for (int i = 1; i < box.count(); ++i) {
            const auto start = Clock::now();
            box.stepForward();
            QApplication::processEvents();
            steps.push_back(ms(Clock::now() - start));
        }
    }
    report("one step through 100 1600x1200 JPEGs", steps);

    std::vector<double> open, talks;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        auto* w = new InfoWindow(ctx);
        w->show();
        QApplication::processEvents();
        open.push_back(ms(Clock::now() - start));
        start = Clock::now();
        // The tab is found by object name, and switching to it is timed apart from opening the
        // window.
        w->findChild<QTabWidget*>("sstInfo")->setCurrentIndex(InfoTab::Announcements);
        QApplication::processEvents();
        talks.push_back(ms(Clock::now() - start));
        // A wrong row count is only reported; the timings are still kept.
        if (w->talks().grid()->model()->rowCount() != 5000) std::fprintf(stderr, "rows!\n");
        // Each window is deleted, so every one of the five opens builds a new window.
        delete w;
    }
    report("Information window opened (1,000 items)", open);
    report("Announcements tab shown (5,000 rows)", talks);
    // Any message raised through the host's dialogs during the run makes the exit status 1.
    return host.dialogs.messages == 0 ? 0 : 1;
}
