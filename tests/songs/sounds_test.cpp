/*
 * Checks how sound clips are stored for a song and how a clip is planned for playing. The first
 * two tests use the database fixture: AddSound, DelSound and the SongRows writer change the Sounds
 * rows. The clips helper then reads them back through FillSounds as one "ctr:file," string, so
 * each expected numbering is a single comparison. The SoundPlanning tests need no database. They
 * call PlanLoadSound, SoundFilePath and FormatSoundSeconds directly, and pass WaveLengthMs and
 * MidiLengthMs files that are built byte by byte in a temporary directory.
 */
#include "songs/SongAdd.h"
#include "songs/Sounds.h"

#include "SongsFixture.h"

using namespace gv;

namespace {
class SoundsTest : public test::SongsFixture {
protected:
    // A failed read is reported by the EXPECT, but the loop then runs over an empty list. The
    // caller's string comparison therefore fails as well, and the test is not stopped here.
    std::string clips(int64_t song) {
        std::string s;
        auto rows = FillSounds(*db, song);
        EXPECT_TRUE(rows.ok()) << rows.status().message;
        for (const auto& r : rows.valueOr({}))
            s += std::to_string(r.ctr) + ":" + r.soundFile + ",";
        return s;
    }
};
} // namespace

TEST_F(SoundsTest, ClipsAreNumberedOnAddAndRenumberedAfterADelete) {
    int64_t song = addSong("Song"), other = addSong("Other");
    std::vector<int64_t> ids;
    // The three names are a Unix path, a bare name and a Windows path. The expected list below
    // holds only the file names, so the directory is stripped at either kind of separator.
    for (const char* f : {"/home/me/clips/intro.wav", "solo.mid", "C:\\Sounds\\live.mp3"}) {
        AddSoundResult r = AddSound(*db, song, f);
        ASSERT_TRUE(r.status) << r.status.message;
        ids.push_back(r.idSound);
    }
    // A clip on a second song shows that numbering is kept per song. Its clip stays number 1
    // through both deletes on the first song.
    ASSERT_TRUE(AddSound(*db, other, "x.wav").status);
    EXPECT_EQ(clips(song), "1:intro.wav,2:solo.mid,3:live.mp3,");

    // Deleting clip 2 of 3 closes the gap, so live.mp3 moves from 3 to 2. The next add takes 3,
    // one past the count of two.
    ASSERT_TRUE(DelSound(*db, song, ids[1]));
    EXPECT_EQ(clips(song), "1:intro.wav,2:live.mp3,");
    EXPECT_EQ(clips(other), "1:x.wav,");
    ASSERT_TRUE(AddSound(*db, song, "encore.wav").status);
    EXPECT_EQ(clips(song), "1:intro.wav,2:live.mp3,3:encore.wav,");
    ASSERT_TRUE(DelSound(*db, song, ids[0]));
    EXPECT_EQ(clips(song), "1:live.mp3,2:encore.wav,");
}

// Over a gap in the numbers (a library written elsewhere), the window's add
// numbers by count and the row writer goes after the highest; a failure
// keeps the sound message.
TEST_F(SoundsTest, AddNumbersByCountTheWriterAfterTheHighest) {
    int64_t song = addSong("Song");
    SongRows rows(*db);
    // addSoundAt writes a chosen number and leaves a gap at 2. With two rows present, AddSound
    // numbers by count and gives c.wav the number 3, the same as b.wav, stored without its
    // directory. addSound then goes one past the highest number, 3, and gives d.wav the number 4.
    ASSERT_TRUE(rows.addSoundAt(song, "a.wav", 1));
    ASSERT_TRUE(rows.addSoundAt(song, "b.wav", 3));
    ASSERT_TRUE(AddSound(*db, song, "dir/c.wav").status);
    ASSERT_TRUE(rows.addSound(song, "d.wav"));
    EXPECT_EQ(clips(song), "1:a.wav,3:b.wav,3:c.wav,4:d.wav,");

    // Dropping the table makes the next add fail in the database. The test then expects a status
    // that converts to false and a message that starts with the sound prefix (rfind at position 0
    // is a starts-with test). It also expects the fixed title and an id of 0.
    db->exec("DROP TABLE Sounds");
    AddSoundResult r = AddSound(*db, song, "e.wav");
    EXPECT_FALSE(r.status);
    EXPECT_EQ(r.status.message.rfind("Sound error - ", 0), 0u) << r.status.message;
    EXPECT_EQ(r.status.title, "Sound Error!");
    EXPECT_EQ(r.idSound, 0);
}

TEST(SoundPlanning, KindByTheLastThreeCharacters) {
    // Each case gives a file name, the RA and MP3 player settings, and the expected plan: inside,
    // external, the launch caption, and the refusal text, where nullptr means no refusal. Case
    // does not matter for the extension (INTRO.WAV, track.Mp3). A .ra file plays externally only
    // with an RA player set, and .mp3 only with an MP3 player; with just the other player set, the
    // result is the not-installed refusal. The last three characters include the dot, so a bare
    // "ram" is unrecognised. Names with ".." or a Windows path are refused whatever their
    // extension.
    struct Case {
        const char* file;
        const char* ra;
        const char* mp3;
        bool inside, external;
        const char* caption;
        const char* refusal;
    } cases[] = {
        {"solo.mid", "", "", true, false, "", nullptr},
        {"INTRO.WAV", "", "", true, false, "", nullptr},
        {"show.ra", "/usr/bin/ra", "", false, true, "&Launch RealAudio player", nullptr},
        {"show.ra", "", "/usr/bin/mp3", false, false, "",
         "No RA player has been installed - check Options"},
        {"track.Mp3", "", "/usr/bin/mp3", false, true, "&Launch MPEG3 player", nullptr},
        {"track.mp3", "/usr/bin/ra", "", false, false, "",
         "No MP3 player has been installed - check Options"},
        {"voice.au", "/usr/bin/ra", "/usr/bin/mp3", false, false, "",
         "Unrecognised sound file format!"},
        {"ram", "/usr/bin/ra", "", false, false, "", "Unrecognised sound file format!"},
        {"../secret.wav", "", "", false, false, "",
         "The sound file name \"../secret.wav\" is not a plain file name."},
        {"C:\\x\\a.wav", "", "", false, false, "",
         "The sound file name \"C:\\x\\a.wav\" is not a plain file name."},
    };
    for (const auto& c : cases) {
        SoundPlan p = PlanLoadSound(c.file, c.ra, c.mp3);
        EXPECT_EQ(p.inside, c.inside) << c.file;
        EXPECT_EQ(p.external, c.external) << c.file;
        EXPECT_EQ(p.launchCaption, c.caption) << c.file;
        // refusal converts to true when nothing was refused, so the else branch checks that the
        // plan was accepted.
        if (c.refusal)
            EXPECT_EQ(p.refusal.message, c.refusal) << c.file;
        else
            EXPECT_TRUE(p.refusal) << c.file;
    }
    // The player path comes back whole, with its space, and is not split into words.
    EXPECT_EQ(PlanLoadSound("show.ra", "/opt/ra player/ra", "").player, "/opt/ra player/ra");
}

TEST(SoundPlanning, PathsAndTimes) {
    // The name is appended to the directory as it is, with apostrophe and space kept. A name that
    // climbs out with ".." gives an empty string.
    EXPECT_EQ(SoundFilePath("/lib/Sounds/", "it's here.wav"), "/lib/Sounds/it's here.wav");
    EXPECT_EQ(SoundFilePath("/lib/Sounds/", "../x.wav"), "");
    EXPECT_EQ(SoundFilePath("/lib/Sounds/", ".."), "");
    // Times are cut to tenths, not rounded: 99 ms gives 0.0 and 59999 gives 59.9, not 60.0. Large
    // values stay in seconds, so 600000 gives 600.0.
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {{0, "0.0"},      {99, "0.0"},     {100, "0.1"},
                 {12345, "12.3"}, {59999, "59.9"}, {600000, "600.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSoundSeconds(c.ms), c.text) << c.ms;
}

namespace {

// Little-endian byte strings, the order RIFF files use for sizes and fields.
std::string le32(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}
std::string le16(uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A wave file written by hand: RIFF header, an odd-sized chunk the reader
// must skip (with its pad byte), "fmt " for 8 kHz mono 8-bit (8000 bytes a
// second), then a "data" chunk of `dataBytes`.
std::string wave(uint32_t dataBytes) {
    // The fmt fields in order are format tag, channels, sample rate, byte rate, block align and
    // bits per sample. The byte rate of 8000 is what turns dataBytes into a length.
    std::string fmt = le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
    std::string body = "WAVE";
    // The LIST size of 3 is odd, so a pad byte follows the three bytes. A reader that skipped only
    // the declared size would land one byte short of "fmt ".
    body += "LIST" + le32(3) + "abc" + std::string(1, '\0');
    body += "fmt " + le32(static_cast<uint32_t>(fmt.size())) + fmt;
    body += "data" + le32(dataBytes) + std::string(dataBytes, '\x80');
    // The RIFF size counts everything after the size field itself, so it is taken from the
    // finished body.
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

} // namespace

TEST(SoundPlanning, WaveLengthFromTheHeader) {
    test::TempDir dir;
    test::writeFile(dir.file("a.wav"), wave(12000));
    test::writeFile(dir.file("b.wav"), wave(0));
    test::writeFile(dir.file("c.wav"), "RIFF\x04\0\0\0AVI ");
    test::writeFile(dir.file("d.wav"), wave(12000).substr(0, 30));
    // 12000 data bytes at 8000 bytes a second give 1500 ms. An empty data chunk gives 0, which is
    // a value and not a failure.
    EXPECT_EQ(WaveLengthMs(dir.file("a.wav")), 1500);
    EXPECT_EQ(WaveLengthMs(dir.file("b.wav")), 0);
    // Each of these is expected to give no value. c.wav is RIFF with another form type. d.wav
    // stops at byte 30, partway through the fmt chunk's size field (12 bytes of RIFF header plus
    // 12 for the padded LIST chunk come first). missing.wav does not exist.
    EXPECT_FALSE(WaveLengthMs(dir.file("c.wav")));
    EXPECT_FALSE(WaveLengthMs(dir.file("d.wav")));
    EXPECT_FALSE(WaveLengthMs(dir.file("missing.wav")));
}

namespace {

// Big-endian, the order MIDI files use for chunk lengths and header fields.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

std::string track(const std::string& events) {
    return "MTrk" + be32(static_cast<uint32_t>(events.size())) + events;
}

// Builds a header chunk of length 6: a two-byte format field, the track count and the division,
// all big-endian. One MTrk chunk per string follows.
std::string midi(uint16_t division, const std::vector<std::string>& tracks) {
    std::string out =
        "MThd" + be32(6) + std::string("\0\1", 2) +
        std::string{static_cast<char>(tracks.size() >> 8),
                    static_cast<char>(tracks.size() & 0xFF)} +
        std::string{static_cast<char>(division >> 8), static_cast<char>(division & 0xFF)};
    for (const auto& t : tracks)
        out += track(t);
    return out;
}

} // namespace

TEST(SoundPlanning, MidiLengthFromItsTracksAndTempo) {
    test::TempDir dir;
    // 96 ticks a beat. Track 0: tempo 1 s a beat from the start, 0.5 s a
    // beat from tick 192 (two beats = 2 s), end at tick 384 (two more beats
    // = 1 s): 3 s. Track 1: a note on, then (running status) off at tick 96,
    // a program change (one data byte) and a sysex, end at tick 300, within.
    const std::string tempoSlow = std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7);
    const std::string tempoFast = std::string("\x81\x40\xFF\x51\x03\x07\xA1\x20", 8); // delta 192
    const std::string end0 = std::string("\x81\x40\xFF\x2F\x00", 5);                  // delta 192
    const std::string notes =
        std::string("\x00\x90\x3C\x40\x60\x3C\x00\x00\xC0\x05\x00\xF0\x02\x7E\xF7", 15) +
        std::string("\x81\x4C\xFF\x2F\x00", 5); // delta 204: tick 300
    // Both tracks have to be walked to the end. Misreading the running status, the one-byte
    // program change or the sysex length would lose the track's place, and the file would fail or
    // give another length.
    test::writeFile(dir.file("song.mid"), midi(96, {tempoSlow + tempoFast + end0, notes}));
    EXPECT_EQ(MidiLengthMs(dir.file("song.mid")), 3000);
    // without tempo events: 120 beats a minute, 384 ticks = 4 beats = 2 s
    test::writeFile(dir.file("plain.mid"), midi(96, {std::string("\x83\x00\xFF\x2F\x00", 5)}));
    EXPECT_EQ(MidiLengthMs(dir.file("plain.mid")), 2000);
    // SMPTE: 25 frames of 40 ticks a second; 1500 ticks = 1.5 s
    test::writeFile(dir.file("smpte.mid"), midi(static_cast<uint16_t>((256 - 25) << 8 | 40),
                                                {std::string("\x8B\x5C\xFF\x2F\x00", 5)}));
    EXPECT_EQ(MidiLengthMs(dir.file("smpte.mid")), 1500);
    // cut short, or not a MIDI file
    std::string whole = midi(96, {tempoSlow + end0});
    // Dropping the last three bytes leaves the final track shorter than its declared length, so it
    // must be refused.
    test::writeFile(dir.file("short.mid"), whole.substr(0, whole.size() - 3));
    EXPECT_FALSE(MidiLengthMs(dir.file("short.mid")));
    test::writeFile(dir.file("text.mid"), "not a midi file at all");
    EXPECT_FALSE(MidiLengthMs(dir.file("text.mid")));
}
