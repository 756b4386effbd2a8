/*
 * Each record of the Songs, Lyrics and Sounds sections becomes a row written through the importer.
 * Every writer takes its fields from the update reader in a fixed order and refuses control
 * characters. It then fits the fields to their columns, looks up the song or concert, and skips
 * rows that already exist. When the target already holds data, it asks before adding. Every write
 * sits between a RecordWrite and its commit, and only then is it logged and counted in the
 * outcome.
 */
#include "exchange/ImportSongs.h"

namespace gv::importer {

// Any section other than Songs and Lyrics is handled as Sounds.
void SongSections::record(Section s, int n, SectionOutcome& out) {
    switch (s) {
    case Section::Songs:
        return songRecord(n, out);
    case Section::Lyrics:
        return lyricsRecord(n, out);
    default:
        return soundRecord(n, out);
    }
}

// ---------------------------------------------------------------- Songs

void SongSections::songRecord(int n, SectionOutcome& out) {
    // All four fields are taken before any early return, so every path consumes the same fields.
    Field title = in_.next(), writers = in_.next(), notes = in_.next(), lyrics = in_.next();
    if (read_.refuseControl(n, {&title, &writers, &notes, &lyrics})) return;
    read_.fit(n, title, "Songs", "Song Title");
    read_.fit(n, writers, "Songs", "Writers");
    // Into an empty Songs table, every song is added without a look-up or a question. Otherwise,
    // an existing title is skipped silently.
    if (!imp_.empty(Section::Songs)) {
        if (match_.findSong(title.text) >= 0) return;
        if (!imp_.askAdd(title.text + " ... not found.  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Song added:  " + title.text);
            return;
        }
    }
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.songs.addSong(
        {title.asStored(), writers.asStored(), notes.asStored(), lyrics.asStored()}));
    // The log line and count come only after the commit.
    w.commit();
    imp_.log(std::to_string(n) + "  Song added:  " + title.text, true);
    imp_.added(out);
}

// ---------------------------------------------------------------- Lyrics

void SongSections::lyricsRecord(int n, SectionOutcome& out) {
    Field title = in_.next(), numF = in_.next(), details = in_.next(), notes = in_.next(),
          lyrics = in_.next();
    if (read_.refuseControl(n, {&title, &numF, &details, &notes, &lyrics})) return;
    read_.fitKey(title, "Songs", "Song Title");
    read_.fitKey(details, "Dates", "Details");
    // The range runs from -2 to kMaxStoredDateID. -1 is refused, and -2 selects the original
    // artist's lyrics, for which date stays -2.
    auto which = RecordReader::number(numF, -2, kMaxStoredDateID, false);
    if (!which || which->toInt() == -1) return read_.logBadNumber(n, "DateID", numF);
    int64_t song = -1, date = -2;
    std::string addedLine, refused, question;
    if (which->toInt() == -2) {
        song = match_.findSong(title.text);
        if (song < 0) {
            imp_.log(std::to_string(n) + "  " + title.text + ": not found in Song table!");
            return;
        }
        question =
            "Additional Original Artist lyrics for Song " + title.text + ".  Select Add or Skip.";
        addedLine = std::to_string(n) + "  Lyrics added: Original Artist for " + title.text;
        refused = std::to_string(n) + "  No Lyrics added: Original Artist for " + title.text;
    } else {
        // Both look-ups are made and both misses are logged before returning, so one record can
        // log two lines.
        date = match_.findConcert(*which, details.text);
        song = match_.findSong(title.text);
        std::string where = numF.text + " " + details.text;
        if (date < 0) imp_.log(std::to_string(n) + "  " + where + ": not found in Date table!");
        if (song < 0)
            imp_.log(std::to_string(n) + "  " + title.text + ": not found in Song table!");
        if (date < 0 || song < 0) return;
        question = "Additional lyrics for Song " + title.text + ", on date " + where +
                   ".  Select Add or Skip.";
        addedLine = std::to_string(n) + "  Lyrics added: " + title.text + " for " + where;
        refused = std::to_string(n) + "  No Lyrics added: " + title.text + " for " + where;
    }
    // By the song's index: the original artist's sets all share one ID Date.
    if (imp_.exists("SELECT 1 FROM Lyrics WHERE +[ID Date] = ? AND [ID Song] = ? LIMIT 1", date,
                    song))
        return;
    // If the library had no songs when the import began, lyrics are added without asking.
    if (!imp_.session.libraryHadNoSongs && !imp_.askAdd(question)) {
        imp_.log(refused);
        return;
    }
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.songs.addLyrics(date, song, notes.asStored(), lyrics.asStored()));
    w.commit();
    imp_.log(addedLine, true);
    imp_.added(out);
}

// ---------------------------------------------------------------- Sounds

void SongSections::soundRecord(int n, SectionOutcome& out) {
    Field title = in_.next(), file = in_.next();
    if (read_.refuseControl(n, {&title, &file})) return;
    // A name with a folder part is refused before its length is checked.
    if (!IsBareFileName(file.text)) return imp_.log(RecordReader::refusedName(n, file));
    if (read_.fileNameTooLong(n, file, "Sounds", "SoundFile")) return;
    read_.fitKey(title, "Songs", "Song Title");
    int64_t song = match_.findSong(title.text);
    if (song < 0) {
        imp_.log(std::to_string(n) + "  " + title.text + ": not found in Song table!");
        return;
    }
    // Into an empty Sounds table, clips are added without a check or a question.
    if (!imp_.empty(Section::Sounds)) {
        if (imp_.exists("SELECT 1 FROM Sounds WHERE [ID song] = ? AND SoundFile = ? LIMIT 1", song,
                        file.text))
            return;
        if (!imp_.askAdd(file.text + " ... sound not found.  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Sound added:  " + file.text);
            return;
        }
    }
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.songs.addSound(song, file.text));
    w.commit();
    imp_.log(std::to_string(n) + "  Sound added:  " + file.text, true);
    imp_.added(out);
}

} // namespace gv::importer
