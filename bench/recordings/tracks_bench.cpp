// Times the Recordings window's Tracks tab on a library (run offscreen):
//
//   QT_QPA_PLATFORM=offscreen gv-bench-tracks LIBRARY.mdb [ROUNDS]
//
// 1. moving to a recording with 40 tracks (recordings of the library topped
//    up to 40), the Tracks tab in front (its tracks and concerts shown);
// 2. renumbering its tracks (Renumber, with the grid shown again);
// 3. linking all its tracks to one concert (the link routine the Link
//    button runs once the questions are answered, with the concert marks
//    set again).
// The library is changed (numbers closed up, links replaced): use a copy.
// Make it with gv-genlib (--recordings 8000 --tracks 120000 ...).
#include "app/AppContext.h"
#include "app/Session.h"
#include "concerts/RecordingFlags.h"
#include "recordings/RecordingAdd.h"
#include "recordings/TrackLinks.h"
#include "recordings/ui/RecordingTracksTab.h"
#include "recordings/ui/RecordingsWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "../support/WindowBenchHost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace gv;
using namespace gv::bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gv-bench-tracks LIBRARY.mdb [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    bench::WindowBenchHost host;
    if (!host.open(argv[1])) return 1;
    AppContext& ctx = *host.ctx;
    Database* db = ctx.session().db();
    if (!db) return 1;

    // The recordings with the most tracks (those with concerts first),
    // topped up to 40 tracks each where they have fewer.
    constexpr int64_t kTracks = 40;
    std::vector<int64_t> recs;
    {
        auto q = db->query(
            "SELECT rs.[ID rec], COUNT(*) FROM [Rec-Song] rs GROUP BY rs.[ID rec] ORDER BY "
            "EXISTS (SELECT 1 FROM [Rec-Dates] d WHERE d.[ID rec] = rs.[ID rec]) DESC, "
            "COUNT(*) DESC, rs.[ID rec] LIMIT ?",
            rounds + 1);
        std::vector<std::pair<int64_t, int64_t>> found;
        while (q.step())
            found.push_back({q.getInt(0), q.getInt(1)});
        Transaction tx(*db);
        RecordingRows writer(*db);
        const int64_t song = db->scalar("SELECT MIN([ID song]) FROM Songs").toInt();
        for (auto [rec, n] : found) {
            for (int64_t t = n + 1; t <= kTracks; ++t)
                if (!writer.addTrack({rec, song, 100 + t, "", "3:00"})) return 1;
            recs.push_back(rec);
        }
        tx.commit();
    }
    if (recs.size() < 2) {
        std::fprintf(stderr, "the library has fewer than two recordings with tracks\n");
        return 1;
    }
    auto* w = qobject_cast<RecordingsWindow*>(ctx.ShowChildWindow(kRecordingsWindow));
    auto* tab = w ? w->findChild<RecordingTracksTab*>() : nullptr;
    if (!tab) {
        std::fprintf(stderr, "the Recordings window has no Tracks tab\n");
        return 1;
    }
    w->findChild<QTabWidget*>("sstRecordings")->setCurrentIndex(RecordingsWindow::TabTracks);
    auto* dates = w->findChild<QListWidget*>("dbcDateRec");
    auto* renumber = w->findChild<QPushButton*>("cmdTRenum");
    QApplication::processEvents();

    std::vector<double> moves, renumbers, links;
    size_t shownTracks = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
        auto t0 = Clock::now();
        if (!w->goToRecording(recs[i])) continue;
        QApplication::processEvents();
        moves.push_back(ms(Clock::now() - t0));
        shownTracks += tab->tracks().size();

        t0 = Clock::now();
        renumber->click();
        QApplication::processEvents();
        renumbers.push_back(ms(Clock::now() - t0));

        // A concert of the recording, else any concert.
        int64_t date = dates->count() > 0 ? dates->item(0)->data(Qt::UserRole).toLongLong()
                                          : db->scalar("SELECT MIN([ID date]) FROM Dates").toInt();
        std::vector<int64_t> ids;
        for (const TrackRow& r : tab->tracks())
            ids.push_back(r.idRs);
        t0 = Clock::now();
        auto touched = LinkTracks(*db, ids, date);
        if (touched) UpdateRecordingFlags(*db, *touched);
        links.push_back(ms(Clock::now() - t0));
        if (!touched) {
            std::fprintf(stderr, "link failed: %s\n", touched.status().message.c_str());
            return 1;
        }
    }
    std::printf("library %s: %zu recordings, %.1f tracks each on average\n", argv[1], moves.size(),
                moves.empty() ? 0.0 : double(shownTracks) / double(moves.size()));
    report("move to a recording (Tracks tab: tracks and concerts)", moves);
    report("renumber its tracks", renumbers);
    report("link all its tracks to a concert", links);
    w->close();
    return host.dialogs.messages == 0 ? 0 : 1;
}
