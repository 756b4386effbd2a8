// Playing times and titles read from MP3 files the test writes itself
// (MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz, with or without an
// ID3v2 title), and "Fill track times from files" on the MP3 tab.
#include "recordings/ui/Mp3TagReader.h"
#include "recordings/ui/RecordingMp3Tab.h"

#include "app/AppContext.h"
#include "recordings/ui/RecordingsWindow.h"
#include "support/TempDir.h"
#include "support/ui/AppFixture.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace gv;
using gv::test::AppFixture;

namespace {

// An ID3v2.3 tag holding one TIT2 frame.
std::string id3Title(const std::string& title) {
    // A TIT2 frame is a 4-byte ID, a 4-byte big-endian size, two flag bytes, then one encoding
    // byte and the text. The size counts the encoding byte, so "Echoes" gives 7 and the frame is 4
    // + 4 + 3 + 6 = 17 bytes.
    std::string frame = "TIT2";
    const uint32_t size = uint32_t(title.size() + 1);
    for (int shift : {24, 16, 8, 0})
        frame += char((size >> shift) & 0xFF);
    frame += std::string("\0\0\0", 3) + title;
    // The tag header is "ID3", version 3 revision 0, no flags, then the frame length as four 7-bit
    // bytes. For "Echoes" these are 0, 0, 0, 17.
    std::string tag = "ID3";
    tag += std::string("\3\0\0", 3);
    for (int shift : {21, 14, 7, 0}) // sync-safe
        tag += char((frame.size() >> shift) & 0x7F);
    return tag + frame;
}

// `seconds` of silent frames: 417 bytes each, 1152 samples at 44.1 kHz.
void writeMp3(const std::string& path, double seconds, const std::string& title = {}) {
    std::ofstream out(path, std::ios::binary);
    // No tag is written for an empty title.
    if (!title.empty()) out << id3Title(title);
    // The frame count is rounded. 5 s gives 220500 / 1152 = 191.4, so 191 frames; 75.2 s gives
    // 2878.75, so 2879 frames.
    const int frames = int(seconds * 44100 / 1152 + 0.5);
    // Each frame is the four header bytes followed by zero bytes up to 417.
    std::string frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    for (int i = 0; i < frames; ++i)
        out << frame;
}

} // namespace

class Mp3TagsTest : public QObject {
    Q_OBJECT
private slots:
    void readsPlayingTimeAndTitle();
    void fillTrackTimesFromFiles();
};

void Mp3TagsTest::readsPlayingTimeAndTitle() {
    gv::test::TempDir dir;
    // An empty title writes no tag, and the reader's title is then expected to be empty.
    struct Case {
        const char* name;
        double seconds;
        const char* title;
    } cases[] = {{"five.mp3", 5, ""}, {"titled.mp3", 12, "Echoes"}, {"long.mp3", 75.2, "Time"}};
    for (const Case& c : cases) {
        writeMp3(dir.file(c.name), c.seconds, c.title);
        const Mp3FileTags tags = ReadMp3Tags(dir.file(c.name));
        QVERIFY2(tags.seconds.has_value(), c.name);
        // Seconds are compared rounded to whole seconds, so 75.2 s is expected as 75.
        QCOMPARE(*tags.seconds, int(c.seconds + 0.5));
        QCOMPARE(tags.title, std::string(c.title));
    }
    // A file without frames and a missing file both give no duration.
    gv::test::writeFile(dir.file("text.mp3"), "not a sound");
    QVERIFY(!ReadMp3Duration(dir.file("text.mp3")));
    QVERIFY(!ReadMp3Duration(dir.file("missing.mp3")));
}

void Mp3TagsTest::fillTrackTimesFromFiles() {
    AppFixture f;
    const std::string base = f.dir.file("base");
    std::filesystem::create_directories(base + "/live");
    writeMp3(base + "/live/a.mp3", 65);
    writeMp3(base + "/live/b.mp3", 130);
    int64_t rec = 0;
    {
        auto db = f.openLibrary();
        db->exec("UPDATE Variables SET MP3Base = ?", base);
        db->exec("INSERT INTO Songs ([Song Title]) VALUES ('Echoes')");
        const int64_t song = db->lastInsertId();
        // TDT starts with a value that the fill must replace.
        db->exec(
            "INSERT INTO Recordings (Title, Vol, [of vols], TDT) VALUES ('Live', 1, 1, '9:99')");
        rec = db->lastInsertId();
        db->exec("INSERT INTO [MP3 src] ([ID rec], Path, CDFlag) VALUES (?, '\\live\\', 0)", rec);
        const int64_t mp3 = db->lastInsertId();
        // Track 1 has a file and no time, track 2 has a file and a time already set, and track 3
        // has no file. An empty name inserts NULL for both the source and the file name.
        const char* rows[][3] = {{"1", "a.mp3", ""}, {"2", "b.mp3", "1:00"}, {"3", "", ""}};
        for (auto& r : rows)
            db->exec("INSERT INTO [Rec-Song] ([ID rec], [ID song], Track, [ID mp3], MP3name, TT) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     rec, song, r[0], *r[1] ? Value(mp3) : Value(), *r[1] ? Value(r[1]) : Value(),
                     r[2]);
    }
    // The window is opened before the navigator jumps to the recording.
    f.ctx->ShowChildWindow(kRecordingsWindow);
    f.ctx->navigator().showRecording(rec, RecordingsTab::Mp3);
    auto* w = qobject_cast<RecordingsWindow*>(f.ctx->windows().find(kRecordingsWindow));
    QVERIFY(w && w->findChild<RecordingMp3Tab*>());
    // Only track 1 is filled, with 65 s shown as 1:05. Track 2 keeps 1:00 although its file lasts
    // 130 s.
    w->findChild<QPushButton*>("cmdMPFillTimes")->click();
    QCOMPARE(f.dialogs.lastMessage().text, QString("1 track time(s) filled from the files."));
    auto db = f.openLibrary();
    QCOMPARE(db->scalar("SELECT TT FROM [Rec-Song] WHERE Track = 1").toText(), std::string("1:05"));
    QCOMPARE(db->scalar("SELECT TT FROM [Rec-Song] WHERE Track = 2").toText(), std::string("1:00"));
    // The recording's total is recomputed from the track times: 1:05 + 1:00 = 2:05.
    QCOMPARE(db->scalar("SELECT TDT FROM Recordings").toText(), std::string("2:05"));
    auto* grid = w->findChild<QTableView*>("flxMPTracks");
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QString("1:05"));
}

QTEST_MAIN(Mp3TagsTest)
#include "mp3_tags_test.moc"
