// A library and show folders for the "Add from folder..." and "Scan a music
// folder..." window tests: real FLAC files made with the flac tool (see
// tests/showfolder/ShowFixture.h), a text file and both checksum files, in a
// music folder that is the library's MP3 base.
#pragma once

#include "showfolder/ShowFixture.h"
#include "support/ui/AppFixture.h"

#include <string>
#include <vector>

namespace gv::test {

struct ShowFolderLibrary {
    AppFixture f{QStringList{"Marigold Vance"}};
    std::string music = f.dir.path() + "music";
    int64_t paradiso = 0;

    ShowFolderLibrary() {
        auto db = f.openLibrary();
        db->exec("UPDATE Variables SET MP3Base = ?", music);
        for (const char* song : {"Lantern Road", "Glass Harbour", "Northbound", "Salt and Ember"})
            db->exec("INSERT INTO Songs ([Song Title]) VALUES (?)", song);
        db->exec("INSERT INTO Type (Type) VALUES ('FM')");
        db->exec("INSERT INTO Dates (DateID, Day, Month, Year, Details) "
                 "VALUES (880212, 12, 'Feb', 1988, 'Paradiso, Amsterdam')");
        paradiso = db->lastInsertId();
    }

    // A show folder below the music folder: one untagged FLAC file per
    // title (d1t01.flac ...), the text file naming date, venue, source and
    // the track list, an .md5 and an .ffp file listing every file.
    std::string makeShow(const std::string& name, const std::string& date,
                         const std::vector<std::string>& titles) {
        const std::string show = music + "/" + name;
        std::string text = "Marigold Vance\n" + date + "\nParadiso\nAmsterdam\n\n" +
                           "Source: FM broadcast > CD-R\n\n";
        std::string md5, ffp;
        for (size_t i = 0; i < titles.size(); ++i) {
            const std::string file = "d1t0" + std::to_string(i + 1) + ".flac";
            if (!makeFlac(show + "/" + file, 1, 330 + 110 * double(i))) return {};
            text += "d1t0" + std::to_string(i + 1) + " - " + titles[i] + "\n";
            md5 += md5Of(readFile(show + "/" + file)) + " *" + file + "\n";
            ffp += file + ":" + flacAudioMd5(show + "/" + file) + "\n";
        }
        // The text and checksum files are named after the folder itself.
        const std::string base = name.substr(name.find_last_of('/') + 1);
        writeFile(show + "/" + base + ".txt", text);
        writeFile(show + "/" + base + ".md5", md5);
        writeFile(show + "/" + base + ".ffp", ffp);
        return show;
    }

    int64_t count(const std::string& sql) const {
        auto db = f.openLibrary();
        auto q = db->prepare(sql);
        q.step();
        return q.getInt(0);
    }
};

inline bool haveFlacTools() {
    return !toolPath("flac").empty() && !toolPath("metaflac").empty();
}

} // namespace gv::test
