#include "songs/Sounds.h"

#include <cctype>
#include <cstring>
#include <fstream>

namespace gv {

namespace {

Status soundFailure(const DbError& e) {
    return Status::failure("Sound error - " + std::to_string(e.code()) + ": " + e.what(), "Sound Error!", e.code());
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<SoundRow> readSounds(Database& db, int64_t idSong) {
    std::vector<SoundRow> rows;
    auto s = db.query("SELECT SoundFile, ctr, [ID song], [ID sound] FROM Sounds WHERE [ID song] = ? "
                      "ORDER BY ctr, [ID sound]",
                      idSong);
    while (s.step()) rows.push_back({s.getText(0), static_cast<int>(s.getInt(1)), s.getInt(2), s.getInt(3)});
    return rows;
}

} // namespace

std::vector<SoundRow> FillSounds(Database& db, int64_t idSong, Status* error) {
    try {
        return readSounds(db, idSong);
    } catch (const DbError& e) {
        if (error) *error = soundFailure(e);
        return {};
    }
}

AddSoundResult AddSound(Database& db, int64_t idSong, const std::string& chosenFile) {
    AddSoundResult out;
    try {
        Transaction tx(db);
        int64_t n = db.scalar("SELECT COUNT(*) FROM Sounds WHERE [ID song] = ?", idSong).toInt();
        db.exec("INSERT INTO Sounds ([ID song], ctr, SoundFile) VALUES (?, ?, ?)", idSong, n + 1,
                baseName(chosenFile));
        out.idSound = db.lastInsertId();
        tx.commit();
    } catch (const DbError& e) {
        out.status = soundFailure(e);
        out.idSound = 0;
    }
    return out;
}

Status DelSound(Database& db, int64_t idSong, int64_t idSound) {
    try {
        Transaction tx(db);
        db.exec("DELETE FROM Sounds WHERE [ID sound] = ? AND [ID song] = ?", idSound, idSong);
        int ctr = 0;
        for (const auto& r : readSounds(db, idSong))
            if (r.ctr != ++ctr) db.exec("UPDATE Sounds SET ctr = ? WHERE [ID sound] = ?", ctr, r.idSound);
        tx.commit();
    } catch (const DbError& e) {
        return soundFailure(e);
    }
    return Status::success();
}

SoundKind SoundKindOf(const std::string& fileName) {
    std::string tail = fileName.size() >= 3 ? fileName.substr(fileName.size() - 3) : fileName;
    for (auto& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == "MID") return SoundKind::Midi;
    if (tail == "WAV") return SoundKind::Wave;
    if (tail == ".RA") return SoundKind::RealAudio;
    if (tail == "MP3") return SoundKind::Mp3;
    return SoundKind::Unrecognised;
}

SoundPlan PlanLoadSound(const std::string& fileName, const std::string& raProgram, const std::string& mp3Program) {
    SoundPlan p;
    p.kind = SoundKindOf(fileName);
    if (SoundFilePath("", fileName).empty()) {
        p.refusal = Status::failure("The sound file name \"" + fileName + "\" is not a plain file name.",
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
            p.refusal = Status::failure("No RA player has been installed - check Options", "Cannot play RA file!");
            p.warning = true;
        } else {
            p.external = true;
            p.player = raProgram;
            p.launchCaption = "&Launch RealAudio player";
        }
        break;
    case SoundKind::Mp3:
        if (mp3Program.empty()) {
            p.refusal = Status::failure("No MP3 player has been installed - check Options", "Cannot play MP3 file!");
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

std::string SoundFilePath(const std::string& soundDir, const std::string& fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of("/\\") != std::string::npos)
        return {};
    return soundDir + fileName;
}

std::string FormatSoundSeconds(int64_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    int64_t tenths = milliseconds / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

namespace {

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

std::optional<int64_t> WaveLengthMs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;
    uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[12];
            if (size < 12 || !in.read(reinterpret_cast<char*>(fmt), 12)) return std::nullopt;
            byteRate = le32(fmt + 8);
            in.seekg(static_cast<std::streamoff>(size - 12 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            return static_cast<int64_t>(static_cast<uint64_t>(size) * 1000 / byteRate);
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!in) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace gv
