/*
 * Keeps a song's sound clips in the Sounds table and decides how a clip is played. The table calls
 * run inside guardedWith, so a database error comes back as a "Sound error - <code>: <text>"
 * status. Adding and deleting also hold a transaction, so a song's clips keep the numbers 1, 2,
 * ... in ctr. PlanLoadSound first checks the stored name through SoundFilePath, then picks the
 * player by SoundKindOf. WaveLengthMs and MidiLengthMs read a length from the file's own headers,
 * and FormatSoundSeconds shows such a length as seconds.
 */
#include "songs/Sounds.h"

#include "songs/SongAdd.h"
#include "store/Unguarded.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gv {

namespace {

// The error's code goes both into the text and into the status, so callers can still tell errors
// apart by number.
Status soundFailure(const DbError& e) {
    return Status::failure("Sound error - " + std::to_string(e.code()) + ": " + e.what(),
                           "Sound Error!", e.code());
}

// Keeps what follows the last slash or backslash, so both separators count: "C:\clips\a.mid" gives
// "a.mid", and a name with neither comes back whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Ordering by ctr and then by ID sound gives a fixed order even when two clips share a number;
// DelSound renumbers in this order.
std::vector<SoundRow> readSounds(Database& db, int64_t idSong) {
    std::vector<SoundRow> rows;
    auto s =
        db.query("SELECT SoundFile, ctr, [ID song], [ID sound] FROM Sounds WHERE [ID song] = ? "
                 "ORDER BY ctr, [ID sound]",
                 idSong);
    while (s.step())
        rows.push_back({s.getText(0), static_cast<int>(s.getInt(1)), s.getInt(2), s.getInt(3)});
    return rows;
}

} // namespace

Result<std::vector<SoundRow>> FillSounds(Database& db, int64_t idSong) {
    return guardedWith(soundFailure,
                       [&]() -> Result<std::vector<SoundRow>> { return readSounds(db, idSong); });
}

// On a database error the handler fills the status and sets idSound back to 0.
AddSoundResult AddSound(Database& db, int64_t idSong, const std::string& chosenFile) {
    AddSoundResult out;
    guardedWith(
        [&](const DbError& e) {
            out.status = soundFailure(e);
            out.idSound = 0;
        },
        [&] {
            // The count and the insert share the transaction, so the new clip's number is the
            // count plus one at the moment it is written: with 3 clips it gets ctr 4.
            Transaction tx(db);
            int64_t n =
                db.scalar("SELECT COUNT(*) FROM Sounds WHERE [ID song] = ?", idSong).toInt();
            out.idSound = unguarded(SongRows(db).addSoundAt(idSong, baseName(chosenFile), n + 1));
            tx.commit();
        });
    return out;
}

Status DelSound(Database& db, int64_t idSong, int64_t idSound) {
    return guardedWith(soundFailure, [&] {
        Transaction tx(db);
        // Matching ID song as well means a sound belonging to another song is never deleted from
        // here.
        db.exec("DELETE FROM Sounds WHERE [ID sound] = ? AND [ID song] = ?", idSound, idSong);
        int ctr = 0;
        // Walks the remaining clips in order with a running count: clips 1, 2, 3 with 2 deleted
        // leave 1 and 3, and only the row numbered 3 is rewritten, as 2.
        for (const auto& r : readSounds(db, idSong))
            if (r.ctr != ++ctr)
                db.exec("UPDATE Sounds SET ctr = ? WHERE [ID sound] = ?", ctr, r.idSound);
        tx.commit();
        return Status::success();
    });
}

SoundKind SoundKindOf(const std::string& fileName) {
    // A name under three characters is compared whole; case is folded, so "Take.Mp3" gives "MP3".
    // ".RA" keeps its dot because that extension has only two letters.
    std::string tail = fileName.size() >= 3 ? fileName.substr(fileName.size() - 3) : fileName;
    for (auto& c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == "MID") return SoundKind::Midi;
    if (tail == "WAV") return SoundKind::Wave;
    if (tail == ".RA") return SoundKind::RealAudio;
    if (tail == "MP3") return SoundKind::Mp3;
    return SoundKind::Unrecognised;
}

SoundPlan PlanLoadSound(const std::string& fileName, const std::string& raProgram,
                        const std::string& mp3Program) {
    SoundPlan p;
    p.kind = SoundKindOf(fileName);
    // With an empty directory SoundFilePath returns the name itself unless it is empty, "." or
    // ".." or holds a separator, so such names are refused before any player is chosen.
    if (SoundFilePath("", fileName).empty()) {
        p.refusal =
            Status::failure("The sound file name \"" + fileName + "\" is not a plain file name.",
                            "Cannot load sound file!");
        p.warning = true;
        return p;
    }
    switch (p.kind) {
    case SoundKind::Midi:
    case SoundKind::Wave:
        p.inside = true;
        break;
    case SoundKind::RealAudio:
        if (raProgram.empty()) {
            p.refusal = Status::failure("No RA player has been installed - check Options",
                                        "Cannot play RA file!");
            p.warning = true;
        } else {
            p.external = true;
            p.player = raProgram;
            p.launchCaption = "&Launch RealAudio player";
        }
        break;
    case SoundKind::Mp3:
        if (mp3Program.empty()) {
            p.refusal = Status::failure("No MP3 player has been installed - check Options",
                                        "Cannot play MP3 file!");
        } else {
            p.external = true;
            p.player = mp3Program;
            p.launchCaption = "&Launch MPEG3 player";
        }
        break;
    case SoundKind::Unrecognised:
        p.refusal = Status::failure("Unrecognised sound file format!", "Cannot load sound file!");
        p.warning = true;
        break;
    }
    return p;
}

// The directory is joined as given, so it has to end with its own separator.
std::string SoundFilePath(const std::string& soundDir, const std::string& fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of("/\\") != std::string::npos)
        return {};
    return soundDir + fileName;
}

// Truncates rather than rounds: 12,399 ms gives 123 tenths and "12.3"; a negative time shows as
// "0.0".
std::string FormatSoundSeconds(int64_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    int64_t tenths = milliseconds / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

namespace {

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

std::optional<int64_t> WaveLengthMs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t byteRate = 0;
    // At most 64 chunks are stepped over before giving up.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[12];
            if (size < 12 || !in.read(reinterpret_cast<char*>(fmt), 12)) return std::nullopt;
            // The byte rate sits at offset 8 of the fmt chunk, after format, channel count and
            // sample rate; the rest of the chunk, plus a pad byte when its size is odd, is
            // skipped.
            byteRate = le32(fmt + 8);
            in.seekg(static_cast<std::streamoff>(size - 12 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            // Data bytes over bytes a second: 1,764,000 bytes at 176,400 a second give 10,000 ms.
            // The product is taken in 64 bits so a large chunk cannot overflow it.
            return static_cast<int64_t>(static_cast<uint64_t>(size) * 1000 / byteRate);
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!in) return std::nullopt;
    }
    return std::nullopt;
}

namespace {

uint32_t be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// Reads a variable-length quantity; false past the end.
bool readVarLen(const std::string& d, size_t& i, size_t end, uint32_t& out) {
    out = 0;
    // Seven bits per byte, the high bit meaning another byte follows, at most four bytes: 0x81
    // 0x00 reads as 128. A fifth continuation byte or reaching the end gives false.
    for (int n = 0; n < 4; ++n) {
        if (i >= end) return false;
        unsigned char c = static_cast<unsigned char>(d[i++]);
        out = (out << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

} // namespace

std::optional<int64_t> MidiLengthMs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u = [&](size_t i) { return reinterpret_cast<const unsigned char*>(d.data()) + i; };
    // Header: "MThd", a length of at least 6, then the big-endian track count at offset 10 and
    // time division at 12.
    if (d.size() < 14 || d.compare(0, 4, "MThd") != 0 || be32(u(4)) < 6) return std::nullopt;
    const int tracks = (*u(10) << 8) | *u(11);
    const int division = (*u(12) << 8) | *u(13);
    if (division == 0) return std::nullopt;

    std::vector<std::pair<uint64_t, uint32_t>> tempos; // tick, microseconds per beat
    uint64_t lastTick = 0;
    size_t pos = 8 + be32(u(4));
    for (int t = 0; t < tracks; ++t) {
        if (pos + 8 > d.size()) return std::nullopt;
        const uint32_t len = be32(u(pos + 4));
        if (d.compare(pos, 4, "MTrk") != 0 || pos + 8 + len > d.size()) return std::nullopt;
        size_t i = pos + 8;
        const size_t end = i + len;
        uint64_t tick = 0;
        unsigned char status = 0;
        // Each event starts with a delta time; tick sums the deltas, so after the loop it is the
        // time of the track's last event.
        while (i < end) {
            uint32_t delta = 0;
            if (!readVarLen(d, i, end, delta) || i >= end) return std::nullopt;
            tick += delta;
            unsigned char c = *u(i);
            if (c == 0xFF) { // meta event
                if (i + 2 > end) return std::nullopt;
                const unsigned char type = *u(i + 1);
                i += 2;
                uint32_t n = 0;
                if (!readVarLen(d, i, end, n) || i + n > end) return std::nullopt;
                // Set-tempo meta events (type 0x51, three bytes) are kept with their tick; an
                // end-of-track meta event (0x2F) ends this track.
                if (type == 0x51 && n == 3)
                    tempos.push_back({tick, (*u(i) << 16) | (*u(i + 1) << 8) | *u(i + 2)});
                i += n;
                if (type == 0x2F) break;
            } else if (c == 0xF0 || c == 0xF7) { // system exclusive
                ++i;
                uint32_t n = 0;
                if (!readVarLen(d, i, end, n) || i + n > end) return std::nullopt;
                i += n;
            } else {
                // A byte without the high bit reuses the last status. Program change and channel
                // pressure carry one data byte, every other channel message two.
                if (c & 0x80) {
                    status = c;
                    ++i;
                } else if (!status) {
                    return std::nullopt; // running status without a status
                }
                const unsigned char kind = status & 0xF0;
                i += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                if (i > end) return std::nullopt;
            }
        }
        lastTick = std::max(lastTick, tick);
        pos = end;
    }

    // The high byte holds the frame rate as a negative number: 0xE728 gives 256 - 231 = 25 frames
    // of 40 ticks, so 1,000 ticks are 1,000 × 1,000 / 1,000 = 1,000 ms.
    if (division & 0x8000) { // SMPTE: frames a second and ticks a frame
        const int fps = 256 - (division >> 8);
        const int perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) return std::nullopt;
        return static_cast<int64_t>(lastTick * 1000 / static_cast<uint64_t>(fps * perFrame));
    }
    // Tempo events of all tracks are merged and sorted by tick; stable_sort keeps file order among
    // equal ticks, so the later one sets the tempo.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double us = 0;
    uint64_t at = 0;
    double tempo = 500000; // 120 beats a minute
    // Each stretch is timed at the tempo in force before it: at division 480 and the starting
    // 500,000 µs a beat, 960 ticks are 960 × 500,000 / 480 = 1,000,000 µs, that is 1,000 ms.
    // Changes at or after the last tick are ignored.
    for (const auto& [tick, value] : tempos) {
        if (tick >= lastTick) break;
        us += static_cast<double>(tick - at) * tempo / division;
        at = tick;
        tempo = value;
    }
    us += static_cast<double>(lastTick - at) * tempo / division;
    return static_cast<int64_t>(us / 1000);
}

} // namespace gv
