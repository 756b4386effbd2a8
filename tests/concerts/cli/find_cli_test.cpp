// gigvault-cli find.
#include "../find_library.h"
#include "support/RunCli.h"

#include <gtest/gtest.h>

using namespace gv;
using test::runCli;

// Searches every table for "city" and expects one tab-separated line per hit: table, key, text.
// The hits come table by table in the fixed order shown.
TEST(FindCli, PrintsEveryHitInSearchOrder) {
    test::FindLibrary lib;
    // The fixture's handle is released so that the CLI has the library file to itself.
    lib.db.reset();
    const std::string d = lib.dir.path();
    auto r = runCli({"--dir", d, "find", "Find Artist", "city"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto line = [](const char* table, int64_t key, const std::string& text) {
        return std::string(table) + "\t" + std::to_string(key) + "\t" + text + "\n";
    };
    EXPECT_EQ(r.out,
              line("Dates", lib.earlier, "2 Feb 1971  Town Hall") +
                  line("Dates", lib.hall, "15 Mar 1972  City Hall") +
                  line("Recordings", lib.cityRec, "Live at the City Hall - Vol 2") +
                  line("Recordings", lib.zebra, "Zebra City - Vol 1") +
                  line("Performance", lib.jam, "Echoes - 15 Mar 1972  City Hall") +
                  line("Track details", lib.fade, "O'Brien Tapes - track 3 - Time") +
                  line("Tours", lib.tour, "Dark Side Tour") +
                  line("About Database", 1, "Find Artist") + line("Info", lib.info, "Venues") +
                  line("Announcements", lib.talk, "15 Mar 1972  City Hall - Good evening city!"));

    // --tables by name or number; a quote in the text is ordinary.
    r = runCli({"--dir", d, "find", lib.path, "o'brien", "--tables", "songs, Track details,1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The library is named here by its path instead of its name. The lower-case "o'brien" matches
    // "O'Brien", and of the tables listed only the Recordings hit comes out.
    EXPECT_EQ(r.out, line("Recordings", lib.brien, "O'Brien Tapes - Vol 1"));
}

// Every failure leaves stdout empty. "Not found" and an unknown library give 1; a missing or empty
// search text, an invalid pattern or an unknown table give 2.
TEST(FindCli, ExitCodes) {
    test::FindLibrary lib;
    lib.db.reset();
    const std::string d = lib.dir.path();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err; // the start of what stderr says, or nullptr
    };
    const std::vector<Case> cases = {
        {{"find", "Find Artist", "nowhere"}, 1, "Search text not found!\n"},
        {{"find", "Find Artist", "city", "--tables", "Lyrics"}, 1, "Search text not found!\n"},
        {{"find", "Find Artist", "["}, 2, "Text string to be searched for is invalid"},
        {{"find", "Find Artist", "city", "--tables", "Nope"}, 2, "Unknown table"},
        {{"find", "Find Artist"}, 2, nullptr},
        {{"find", "Find Artist", ""}, 2, nullptr},
        {{"find", "No Such Library", "city"}, 1, "No library named"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--dir", d};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = runCli(args);
        // The last argument is printed so a failing case can be told apart.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        if (c.err) {
            // rfind with position 0 returns 0 only when stderr starts with the expected text.
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        }
    }
}

// A library's text reaches the terminal with every control character
// escaped as tabs and newlines are: nothing in it can clear the screen,
// set the window title or start a C1 control sequence.
TEST(FindCli, ControlCharactersArePrintedEscaped) {
    // Stores escape sequences in the hall's Details: a screen clear, a title set ended by BEL, a
    // tab, a backslash, CR and LF, DEL, and U+009B in UTF-8. It also stores "é". The literal is
    // split after "\xc2\x9b" because otherwise the hex escape would take in the following "1".
    test::FindLibrary lib;
    lib.db->exec("UPDATE Dates SET Details = ? WHERE [ID date] = ?",
                 "City\x1b[2J\x1b]0;owned\x07 Hall\t\\ \r\n\x7f \xc2\x9b"
                 "1m \xc3\xa9",
                 lib.hall);
    lib.db.reset();
    // In "city*hall" the star matches everything between City and Hall, including the control
    // bytes.
    auto r =
        runCli({"--dir", lib.dir.path(), "find", "Find Artist", "city*hall", "--tables", "Dates"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Dates\t" + std::to_string(lib.hall) +
                         "\t15 Mar 1972  City\\x1b[2J\\x1b]0;owned\\x07 Hall\\t\\\\ \\r\\n\\x7f "
                         "\\u009b1m \xc3\xa9\n");
}
