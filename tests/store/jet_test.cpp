// Libraries kept in the old Jet format: the libmdb reader against what
// mdb-export prints of the same files, the converter through the in-memory
// source, the library rule, the scan's listing, and damaged input.
#include "store/Database.h"
#include "store/Libraries.h"
#include "store/OldFormat.h"
#include "store/Schema.h"
#include "store/jet/JetConvert.h"
#include "store/jet/MdbReader.h"
#include "store/jet/MemorySource.h"
#include "support/DamagedJet.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace gv;
using namespace gv::jet;

namespace {

// The folder of the Jet test files, ending in a slash so file names can be appended directly.
const std::string kJetData = std::string(GV_TEST_DATA_DIR) + "/jet/";

// lstat does not follow symbolic links, so a link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// mdb-export's CSV: fields by commas, texts in double quotes (a quote
// doubled inside), rows by newlines outside quotes. An unquoted empty field
// is Null, given here as "".
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    // Starts with one empty row. Each newline outside quotes closes the current row and opens the
    // next, while a newline inside quotes stays in the field. For example, the text a,"b""c"
    // followed by a newline gives the single row {a, b"c}. Carriage returns outside quotes are
    // kept as field text.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, fieldStarted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // A last line without a newline still yields its pending field. Otherwise the empty row opened
    // by the final newline is dropped, so "x\n" and "x" both give the single row {x}.
    if (!rows.back().empty() || !field.empty())
        rows.back().push_back(field);
    else
        rows.pop_back();
    (void)fieldStarted;
    return rows;
}

// A field as both sides are compared: numbers to four places, a date at
// midnight without its time, a boolean as 1/0.
std::string normalised(const std::string& field, bool boolean) {
    // Any boolean value other than "0" or empty counts as true, so -1 and 1 both become "1".
    if (boolean) return field == "0" || field.empty() ? "0" : "1";
    if (!field.empty()) {
        char* end = nullptr;
        double d = std::strtod(field.c_str(), &end);
        // strtod must consume the whole field, and the field may hold only digits, point and
        // minus. So "21.35" becomes "21.3500", while "1994-08-04" stops strtod at its first minus
        // and is left as text, and "1e5" fails the character check.
        if (*end == '\0' && field.find_first_not_of("0123456789.-") == std::string::npos) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.4f", d);
            return buf;
        }
    }
    const std::string midnight = " 00:00:00";
    // A 19-character value ending in a midnight time loses that time, so "1994-08-04 00:00:00"
    // becomes "1994-08-04". Any other time of day is kept.
    if (field.size() == 19 && field.compare(10, 9, midnight) == 0) return field.substr(0, 10);
    return field;
}

// libmdb prints dates outside 1900 to about 2700 as the impossible day
// "1900-01-00"; such a value is compared as an edge date on both sides (the
// edge values themselves are checked on their own).
std::string edgeMarked(const std::string& field, bool fromExport) {
    if (fromExport) return field == "1900-01-00" ? "edge date" : field;
    // On the converted side, only a date-shaped text with a minus at positions 4 and 7 is
    // examined.
    bool isDate = field.size() >= 10 && field[4] == '-' && field[7] == '-' &&
                  field.find_first_not_of("0123456789- :") == std::string::npos;
    if (!isDate) return field;
    int year = std::stoi(field.substr(0, 4));
    // Years before 1900 or after 2700 are marked, so "0100-01-01" becomes "edge date" and
    // "2000-01-01" stays as it is.
    return year < 1900 || year > 2700 ? "edge date" : field;
}

std::string mdbExport(const std::string& file, const std::string& table) {
    // -T gives the date format that the comparison expects, and -b strip is passed for binary
    // columns. A non-zero exit fails the test but still returns whatever was printed.
    auto r = test::runProgram("/usr/bin/mdb-export",
                              {"-T", "%Y-%m-%d %H:%M:%S", "-b", "strip", file, table});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

std::vector<std::string> mdbTables(const std::string& file) {
    // -1 prints one table name per line. Only the first field of each parsed line is used, and
    // empty lines are skipped.
    auto r = test::runProgram("/usr/bin/mdb-tables", {"-1", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> out;
    for (const auto& row : parseCsv(r.out))
        if (!row.empty() && !row[0].empty()) out.push_back(row[0]);
    return out;
}

// Every table of `jetFile` arrives in `converted` with the rows mdb-export
// gives (compared as sorted sets of rows, over the columns copied).
void expectSameAsMdbExport(const std::string& jetFile, const std::string& converted) {
    // Boolean columns are found from the Jet reader's own table list, because the exported text
    // alone cannot tell them apart from numbers.
    auto source = OpenJetFile(jetFile);
    ASSERT_TRUE(source.ok()) << source.status().message;
    auto jetTables = (*source)->tables();
    ASSERT_TRUE(jetTables.ok());
    std::map<std::string, std::set<std::string>> booleans;
    for (const auto& t : *jetTables)
        for (const auto& c : t.columns)
            if (c.type == JetType::Boolean) booleans[t.name].insert(c.name);

    auto db = Database::open(converted, Database::Mode::ReadOnly);
    auto names = mdbTables(jetFile);
    ASSERT_FALSE(names.empty());
    // The table names come from mdb-tables, not from the converter, so a table the converter
    // dropped fails hasTable.
    for (const auto& table : names) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(db->hasTable(table));
        auto csv = parseCsv(mdbExport(jetFile, table));
        ASSERT_FALSE(csv.empty());
        const auto header = csv.front();
        std::vector<size_t> kept;
        std::string select;
        // Only header columns that exist in the converted table are compared; columns the
        // converter left out drop from both sides. kept maps select column k to CSV column
        // kept[k].
        for (size_t i = 0; i < header.size(); ++i)
            if (db->hasColumn(table, header[i])) {
                kept.push_back(i);
                select += (select.empty() ? "" : ", ") + quoteIdent(header[i]);
            }
        std::multiset<std::string> expected, actual;
        // Each row becomes one string of normalised, edge-marked fields, each followed by a
        // separator byte. Multisets keep duplicate rows, so row order is ignored but counts
        // matter.
        for (size_t r = 1; r < csv.size(); ++r) {
            std::string line;
            for (size_t i : kept)
                line +=
                    edgeMarked(normalised(csv[r][i], booleans[table].count(header[i]) > 0), true) +
                    "\x1f";
            expected.insert(line);
        }
        auto s = db->prepare("SELECT " + select + " FROM " + quoteIdent(table));
        while (s.step()) {
            std::string line;
            for (size_t k = 0; k < kept.size(); ++k)
                line += edgeMarked(normalised(s.getText(static_cast<int>(k)),
                                              booleans[table].count(header[kept[k]]) > 0),
                                   false) +
                        "\x1f";
            actual.insert(line);
        }
        // The converted row count must match the exported one, and the two row sets must be equal.
        EXPECT_EQ(actual.size(), csv.size() - 1);
        EXPECT_EQ(actual, expected);
    }
}

// A Jet date counts days from 1899-12-30, with the time as the fraction. For negative days the
// fraction still adds forward time: -1.25 is one day back plus a quarter day, giving 1899-12-29
// 06:00:00. A value within rounding of the next midnight rounds up to that day, and a whole day
// prints without a time.
TEST(JetDate, DayNumbersBecomeTheHouseDateText) {
    struct Case {
        double day;
        const char* text;
    } cases[] = {
        {0, "1899-12-30"},
        {1, "1899-12-31"},
        {2, "1900-01-01"},
        {25569, "1970-01-01"},
        {36526, "2000-01-01"},
        {2958465, "9999-12-31"},
        {-657434, "0100-01-01"},
        {0.5, "1899-12-30 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {36526.999999999, "2000-01-02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JetDateText(c.day), c.text) << c.day;
}

TEST(JetFiles, EveryTableArrivesAsMdbExportGivesIt) {
    test::TempDir dir;
    for (const char* name : {"nwind.mdb", "DateTest.mdb"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.file(std::string("copy-") + name);
        ConvertOptions any;
        any.anyDatabase = true;
        // anyDatabase lets a file without library settings convert, and the result then reports
        // library as false.
        auto r = ConvertJetFile(kJetData + name, out, any);
        ASSERT_TRUE(r.ok()) << r.status().message;
        EXPECT_FALSE(r->library);
        expectSameAsMdbExport(kJetData + name, out);
    }
}

TEST(JetFiles, TextsTypesAndDatesOfTheOldFiles) {
    test::TempDir dir;
    ConvertOptions any;
    any.anyDatabase = true;
    ASSERT_TRUE(ConvertJetFile(kJetData + "nwind.mdb", dir.file("n.mdb"), any).ok());
    ASSERT_TRUE(ConvertJetFile(kJetData + "DateTest.mdb", dir.file("d.mdb"), any).ok());
    auto n = Database::open(dir.file("n.mdb"));
    // Windows code-page text of Jet 3 arrives as UTF-8, names kept exactly.
    EXPECT_EQ(
        n->scalar("SELECT Address FROM Customers WHERE CompanyName = 'Folk och fä HB'").toText(),
        "Åkergatan 24");
    EXPECT_EQ(
        n->scalar("SELECT count(*) FROM Customers WHERE CompanyName = 'Comércio Mineiro'").toInt(),
        1);
    EXPECT_TRUE(n->hasTable("Umsätze"));
    EXPECT_EQ(n->scalar("SELECT count(*) FROM Customers").toInt(), 91);
    // House types: text sizes from the Jet sizes, booleans -1/0, dates as text.
    EXPECT_EQ(n->columnSize("Products", "ProductName"), 40);
    EXPECT_EQ(n->scalar("SELECT Discontinued FROM Products WHERE ProductID = 5").toInt(), -1);
    EXPECT_EQ(n->scalar("SELECT Discontinued FROM Products WHERE ProductID = 1").toInt(), 0);
    // EXPECT_EQ on doubles asks for exactly 21.35 after conversion.
    EXPECT_EQ(n->scalar("SELECT UnitPrice FROM Products WHERE ProductID = 5").toReal(), 21.35);
    EXPECT_EQ(n->scalar("SELECT OrderDate FROM Orders WHERE OrderID = 10248").toText(),
              "1994-08-04");
    EXPECT_FALSE(n->hasColumn("Employees", "Photo")); // binary, left out

    // Jet 4: compressed UCS-2 texts, a memo with a line break, edge dates
    // that mdb-export itself cannot print.
    auto d = Database::open(dir.file("d.mdb"));
    EXPECT_EQ(d->columnSize("DateTest", "ShortTextCol"), 255);
    EXPECT_EQ(d->scalar("SELECT LongTextCol FROM DateTest WHERE IDCol = 6").toText(),
              "New line\r\nin field"); // as typed in Access: CR LF
    // These rows hold dates that mdb-export cannot print, so only the year range and the date
    // shape are checked. For example, row 3 must fall between the years 100 and 1899.
    struct Edge {
        int id;
        int minYear, maxYear;
    } edges[] = {{2, 9999, 9999}, {3, 100, 1899}, {4, 100, 999}};
    for (const auto& e : edges) {
        std::string date =
            d->scalar("SELECT DateTimeCol FROM DateTest WHERE IDCol = ?", e.id).toText();
        ASSERT_GE(date.size(), 10u) << e.id;
        int year = std::stoi(date.substr(0, 4));
        EXPECT_GE(year, e.minYear) << date;
        EXPECT_LE(year, e.maxYear) << date;
        EXPECT_EQ(date[4], '-');
    }
}

// Without anyDatabase, the converter refuses a file that has no library settings and leaves
// neither the target nor its work file behind.
TEST(JetFiles, AForeignDatabaseIsRefusedAsALibrary) {
    test::TempDir dir;
    const std::string out = dir.file("NWIND.MDB");
    auto r = ConvertJetFile(kJetData + "nwind.mdb", out);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.status().message.find("has no library settings"), std::string::npos)
        << r.status().message;
    EXPECT_FALSE(exists(out));
    EXPECT_FALSE(exists(dir.file(kConvertWorkFile)));

    // Copied with --any, the scan's rule refuses it all the same.
    ConvertOptions any;
    any.anyDatabase = true;
    auto copied = ConvertJetFile(kJetData + "nwind.mdb", out, any);
    ASSERT_TRUE(copied.ok());
    // With anyDatabase the copy is made, but notLibrary carries the same reason. The title lookup
    // then fails with NoSuchTable, and the scan of the folder lists no library.
    EXPECT_EQ(copied->notLibrary.find("has no library settings") != std::string::npos, true);
    auto db = Database::open(out, Database::Mode::ReadOnly);
    auto name = LibraryNameOf(ReadLibraryTitle(*db), out);
    EXPECT_FALSE(name.ok());
    EXPECT_EQ(name.status().code, dberr::NoSuchTable);
    EXPECT_TRUE(ScanLibraries(dir.path()).libraries.empty());
}

TEST(JetFiles, DamagedOrForeignInputFailsCleanly) {
    test::TempDir dir;
    // Half a file, a 3000-byte head and plain text must each fail both ways. Each must leave the
    // input byte for byte as written and leave no output, kept original or work file.
    const std::string whole = test::readFile(kJetData + "nwind.mdb");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"HALF.MDB", whole.substr(0, whole.size() / 2)},
        {"HEAD.MDB", whole.substr(0, 3000)},
        {"TEXT.MDB", "just some text, not a database\n"},
    };
    ConvertOptions any;
    any.anyDatabase = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        test::writeFile(path, c.bytes);
        auto r = ConvertJetFile(path, dir.file("out.mdb"), any);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.status().message.empty());
        auto inPlace = ConvertJetInPlace(path, any);
        EXPECT_FALSE(inPlace.ok());
        EXPECT_EQ(test::readFile(path), c.bytes);
        EXPECT_FALSE(exists(dir.file("out.mdb")));
        EXPECT_FALSE(exists(KeptOriginalPath(path)));
        EXPECT_FALSE(exists(dir.file(kConvertWorkFile)));
    }
}

// Converting in place moves the Jet file to KeptOriginalPath and puts the converted database at
// the original path.
TEST(JetFiles, InPlaceKeepsTheOriginalBeside) {
    test::TempDir dir;
    const std::string path = dir.file("NWIND.MDB");
    const std::string original = test::readFile(kJetData + "nwind.mdb");
    test::writeFile(path, original);
    ConvertOptions any;
    any.anyDatabase = true;
    auto r = ConvertJetInPlace(path, any);
    ASSERT_TRUE(r.ok()) << r.status().message;
    EXPECT_EQ(test::readFile(KeptOriginalPath(path)), original);
    EXPECT_EQ(Database::open(path)->scalar("SELECT count(*) FROM Customers").toInt(), 91);
    EXPECT_FALSE(exists(dir.file(kConvertWorkFile)));

    // A second conversion would lose the kept original: refused.
    test::writeFile(path, original);
    auto again = ConvertJetInPlace(path, any);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(test::readFile(path), original);
}

// ------------------------------------------------------------ damaged files

// Cut copies of the test files: inside a page (the first 1,500,000 bytes of
// nwind.mdb, which kept libmdb spinning for minutes) and at page boundaries
// where the catalogue or a table reaches past the end.
struct Cut {
    // The file name written in the test folder.
    const char* name;
    // The test file that is cut; pages and extra are passed to test::cutJet with its bytes.
    const char* source;
    size_t pages;
    size_t extra;
} const kCuts[] = {
    {"MIDPAGE.MDB", "nwind.mdb", 732, 928},   {"ATPAGE.MDB", "nwind.mdb", 732, 0},
    {"EARLY.MDB", "nwind.mdb", 8, 0},         {"JET4AT.MDB", "DateTest.mdb", 10, 0},
    {"JET4MID.MDB", "DateTest.mdb", 10, 100},
};

// Builds the same bytes on every call, so a test can compare a file against a fresh cut
// afterwards.
std::string cutFile(const Cut& c) {
    return test::cutJet(test::readFile(kJetData + c.source), c.pages, c.extra);
}

// True when some single line holds both texts, which ties a message to its file.
bool holds(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
}

TEST(JetDamage, TheScanMarksCutFilesDamagedAndLogsWhatLibmdbSaid) {
    test::TempDir dir;
    test::makeLibrary(dir.path(), "New Band");
    for (const auto& c : kCuts)
        test::writeFile(dir.file(c.name), cutFile(c));
    // The old-format reader lets the scan open Jet files. It is cleared straight after the scan,
    // so later tests see a scan without it.
    InstallOldFormatReader(); // as the program's start and the CLI do
    const auto t0 = std::chrono::steady_clock::now();
    ScanResult r = ScanLibraries(dir.path());
    const auto took = std::chrono::steady_clock::now() - t0;
    SetOldFormatTitleReader({});
    // A guard against a hang, not a speed goal (bench/jet measures that).
    EXPECT_LT(took, std::chrono::seconds(60));

    // Only the real library is listed. Each cut file counts as an error and is logged as damaged
    // together with its path.
    ASSERT_EQ(r.libraries.size(), 1u);
    EXPECT_EQ(r.libraries[0].name, "New Band");
    EXPECT_TRUE(r.errors);
    for (const auto& c : kCuts)
        EXPECT_TRUE(holds(r.log, dir.file(c.name), "is damaged")) << c.name;
    EXPECT_TRUE(holds(r.log, dir.file("MIDPAGE.MDB"), "in the middle of a page"));
    // libmdb's complaints are in the log, each with its file.
    EXPECT_TRUE(holds(r.log, dir.file("ATPAGE.MDB") + ": libmdb: ", "beyond EOF"));
}

// The log callback gathers the converter's lines across all the cuts, and the libmdb message is
// checked once at the end.
TEST(JetDamage, ConversionRefusesCutFilesAndLogsWhatLibmdbSaid) {
    test::TempDir dir;
    ConvertOptions any;
    any.anyDatabase = true;
    std::vector<std::string> log;
    any.log = [&](const std::string& line) { log.push_back(line); };
    for (const auto& c : kCuts) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        test::writeFile(path, cutFile(c));
        auto r = ConvertJetFile(path, dir.file("OUT.MDB"), any);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.status().message.find(path + " is damaged"), std::string::npos)
            << r.status().message;
        EXPECT_FALSE(exists(dir.file("OUT.MDB")));
        EXPECT_FALSE(ConvertJetInPlace(path, any).ok());
        // Comparing against a fresh cut shows that both failed conversions left the input
        // untouched.
        EXPECT_EQ(test::readFile(path), cutFile(c));
        EXPECT_FALSE(exists(KeptOriginalPath(path)));
    }
    EXPECT_TRUE(holds(log, dir.file("ATPAGE.MDB") + ": libmdb: ", "beyond EOF"));
}

// hideCatalogue yields a file whose catalogue lists no table. Conversion must refuse it for that
// reason instead of producing an empty database.
TEST(JetDamage, ACatalogueThatListsNoTableIsRefused) {
    test::TempDir dir;
    ConvertOptions any;
    any.anyDatabase = true;
    for (const char* name : {"nwind.mdb", "DateTest.mdb"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        test::writeFile(path, test::hideCatalogue(test::readFile(kJetData + name)));
        auto r = ConvertJetFile(path, dir.file("OUT.MDB"), any);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.status().message.find("lists no tables"), std::string::npos)
            << r.status().message;
        EXPECT_FALSE(exists(dir.file("OUT.MDB")));
        EXPECT_FALSE(exists(dir.file(kConvertWorkFile)));
    }
}

// ---------------------------------------------------------------- libraries

// The value row r of a column holds in the old library.
Value oldValue(const JetColumn& c, int r) {
    // Values are chosen per type and row so that each can be checked after conversion. Counters
    // run 1, 2, 3 and so on, booleans alternate 0 and 1, and dates run one day apart. Any other
    // type gets r times 7, except that row 2 is Null.
    switch (c.type) {
    case JetType::Counter:
        return Value(r + 1);
    case JetType::Boolean:
        return Value(r % 2);
    case JetType::DateTime:
        return Value(36526.0 + r); // 2000-01-01 onwards
    case JetType::Text:
        // The text is the first two characters of the column name, an accented letter and the row
        // number, so it also tests non-ASCII text.
        return Value(std::string(c.name).substr(0, 2) + "é" + std::to_string(r));
    case JetType::Memo:
        return Value("first line\r\nsecond " + std::to_string(r));
    default:
        return r == 2 ? Value() : Value(r * 7);
    }
}

// A library of structure version 1.00 (the structure before versions were
// kept, with the version columns) holding `rows` rows in every table.
MemorySource oldLibrary(int rows, const std::string& artist) {
    // Each base table keeps its columns with Jet types derived from the column types. Variables
    // also gets the two version columns, both set to 1.00.
    MemorySource src;
    for (const auto& t : baseTables()) {
        JetTable def{t.name, {}, -1};
        for (const auto& c : t.columns)
            def.columns.push_back({c.name, JetTypeOfColumn(c.type), c.size});
        if (t.name == "Variables") {
            def.columns.push_back({"Db version", JetType::Text, 6});
            def.columns.push_back({"Db updates", JetType::Text, 6});
        }
        auto& table = src.add(def);
        // Variables holds a single row carrying the artist; every other table holds rows rows.
        const int n = t.name == "Variables" ? 1 : rows;
        for (int r = 0; r < n; ++r) {
            JetRow row;
            for (const auto& c : def.columns)
                row.push_back(c.name == "Artist"       ? Value(artist)
                              : c.name == "Db version" ? Value("1.00")
                              : c.name == "Db updates" ? Value("1.00")
                                                       : oldValue(c, r));
            table.rows.push_back(row);
        }
    }
    return src;
}

// Converting the in-memory old library must raise it to kCurrentDbVersion and keep Db updates as
// found. PicturePath must be set to a Pictures folder beside the output.
TEST(JetLibraries, AnOldLibraryArrivesAtTheCurrentVersionWithEveryRow) {
    test::TempDir dir;
    MemorySource src = oldLibrary(5, "Old Band");
    const std::string out = dir.file("OLDBAND.MDB");
    std::vector<std::string> texts;
    ConvertOptions options;
    options.status = [&](const std::string& t) { texts.push_back(t); };
    auto r = ConvertJet(src, out, options);
    ASSERT_TRUE(r.ok()) << r.status().message;
    EXPECT_TRUE(r->library);
    EXPECT_EQ(r->version, kCurrentDbVersion);

    auto db = Database::open(out);
    EXPECT_EQ(db->scalar("SELECT [Db version] FROM Variables").toText(), kCurrentDbVersion);
    EXPECT_EQ(db->scalar("SELECT [Db updates] FROM Variables").toText(), "1.00");
    EXPECT_EQ(db->scalar("SELECT PicturePath FROM Variables").toText(), dir.path() + "Pictures/");
    // Every table and column of the current structure, with the indexes.
    for (const auto& t : libraryTables()) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(db->hasTable(t.name));
        for (const auto& c : t.columns)
            EXPECT_TRUE(db->hasColumn(t.name, c.name, false)) << c.name;
        auto have = db->indexNames(t.name);
        for (const auto& ix : t.indexes)
            EXPECT_NE(std::find(have.begin(), have.end(), ix.name), have.end()) << ix.name;
    }
    // Every row, every value in the house's form.
    for (const auto& t : src.data) {
        SCOPED_TRACE(t.def.name);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM " + quoteIdent(t.def.name)).toInt(),
                  static_cast<int64_t>(t.rows.size()));
        if (t.def.name == "Variables") continue;
        for (size_t c = 0; c < t.def.columns.size(); ++c) {
            const JetColumn& col = t.def.columns[c];
            auto s = db->prepare("SELECT " + quoteIdent(col.name) + " FROM " +
                                 quoteIdent(t.def.name) + " ORDER BY rowid");
            // Rows are read in rowid order and compared with the source row at the same position.
            // Boolean values become a bool Value and dates become text. Only rows 0 and 1 have
            // fixed date texts; later dates are compared with their own text as read.
            for (int r = 0; s.step(); ++r) {
                Value want = t.rows[static_cast<size_t>(r)][c];
                if (col.type == JetType::Boolean) want = Value(want.toInt() != 0);
                if (col.type == JetType::DateTime)
                    want = Value(r == 0 ? "2000-01-01" : r == 1 ? "2000-01-02" : s.getText(0));
                EXPECT_EQ(s.value(0), want) << col.name << " row " << r;
            }
        }
    }
    // The memo's CR LF survives conversion and sits at position 10, right after the text "first
    // line".
    EXPECT_EQ(db->scalar("SELECT Notes FROM Recordings LIMIT 1").toText().find("\r\n"),
              std::string("first line").size());
}

// A stub title reader reports OLD.MDB as an old-format library named Old Band and passes every
// other path to the real Jet title reader. The real reader turns FOREIGN.MDB away without counting
// it as an error.
TEST(JetLibraries, TheScanListsOldLibrariesWithTheirMark) {
    test::TempDir dir;
    test::makeLibrary(dir.path(), "New Band");
    // A file with a Jet header whose title the installed reader gives.
    test::writeFile(dir.file("OLD.MDB"), test::readFile(kJetData + "DateTest.mdb"));
    test::writeFile(dir.file("FOREIGN.MDB"), test::readFile(kJetData + "nwind.mdb"));
    SetOldFormatTitleReader(
        [](const std::string& path, std::vector<std::string>& log) -> Result<LibraryTitle> {
            if (path.find("OLD.MDB") == std::string::npos) return ReadJetLibraryTitle(path, log);
            return LibraryTitle{true, true, true, std::string("Old Band")};
        });
    ScanResult r = ScanLibraries(dir.path());
    SetOldFormatTitleReader({});
    ASSERT_EQ(r.libraries.size(), 2u);
    std::map<std::string, bool> marks;
    for (const auto& l : r.libraries)
        marks[l.name] = l.oldFormat;
    EXPECT_EQ(marks, (std::map<std::string, bool>{{"New Band", false}, {"Old Band", true}}));
    EXPECT_FALSE(r.errors); // the foreign Jet file is passed over as a foreign database

    // Without the reader a Jet file stays an unrecognised one.
    ScanResult plain = ScanLibraries(dir.path());
    EXPECT_EQ(plain.libraries.size(), 1u);
    EXPECT_TRUE(plain.errors);
}

// With 1500 rows per table, the progress callback is called more than once. It returns true on its
// second call, which stops the conversion, and both the partly written output and the work file
// must be gone.
TEST(JetLibraries, AStoppedOrFailedConversionLeavesNothing) {
    test::TempDir dir;
    MemorySource big = oldLibrary(1500, "Old Band");
    const std::string out = dir.file("OLDBAND.MDB");
    int calls = 0;
    ConvertOptions stop;
    // In every call, done must not exceed total.
    stop.progress = [&](int64_t done, int64_t total) {
        EXPECT_LE(done, total);
        return ++calls == 2;
    };
    auto r = ConvertJet(big, out, stop);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(exists(out));
    EXPECT_FALSE(exists(dir.file(kConvertWorkFile)));

    // A library without a name, and a target that already exists.
    MemorySource unnamed = oldLibrary(1, "");
    for (auto& t : unnamed.data)
        if (t.def.name == "Variables") t.rows.front().front() = Value(); // Artist Null
    // A library whose Artist is Null must fail to convert and leave no output.
    EXPECT_FALSE(ConvertJet(unnamed, out).ok());
    EXPECT_FALSE(exists(out));
    // An existing target keeps its contents, because conversion refuses it rather than overwriting
    // it.
    test::writeFile(out, "keep me");
    MemorySource fine = oldLibrary(1, "Old Band");
    EXPECT_FALSE(ConvertJet(fine, out).ok());
    EXPECT_EQ(test::readFile(out), "keep me");
    EXPECT_FALSE(exists(dir.file(kConvertWorkFile)));
}

} // namespace
