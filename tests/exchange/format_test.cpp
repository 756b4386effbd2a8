// The update-file reader and writer on their own.
#include "ExchangeTestUtil.h"
#include "exchange/UpdateFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gv;
using namespace gv::test;

namespace {

// Every value of a file: "text", [bare], or <NULL>; stops at the end.
std::vector<std::string> values(const std::string& content, bool* utf8 = nullptr) {
    TempDir d;
    writeFile(d.file("u.txt"), content);
    UpdateReader r;
    EXPECT_TRUE(r.open(d.file("u.txt")).ok);
    if (utf8) *utf8 = r.utf8();
    std::vector<std::string> out;
    try {
        // Reads until next() throws EndOfFile, which is the normal way the loop ends.
        for (;;) {
            Field f = r.next();
            // Marks each field's kind as well as its text: <NULL>, "quoted" or [bare].
            out.push_back(f.null ? "<NULL>" : f.quoted ? "\"" + f.text + "\"" : "[" + f.text + "]");
        }
    } catch (const EndOfFile&) {
    }
    return out;
}

} // namespace

TEST(UpdateReader, SplitsValuesLikeTheFormatSays) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"date line", "720315,15,\"Mar\",1972\r\n", {"[720315]", "[15]", "\"Mar\"", "[1972]"}},
        {"quoted comma and apostrophe", "\"Bob's, Place\"\r\n", {"\"Bob's, Place\""}},
        {"value spanning lines",
         "\"line one\r\nline two\"\r\n[Songs]\r\n",
         {"\"line one\r\nline two\"", "[[Songs]]"}},
        {"null marker", "#NULL#\r\n\"#NULL#\"\r\n", {"<NULL>", "\"#NULL#\""}},
        {"empty line and empty text", "\r\n\"\"\r\n", {"[]", "\"\""}},
        {"two adjacent separators", "1,,2\r\n", {"[1]", "[]", "[2]"}},
        {"bare and quoted markers", "<r>\r\n\"<d>\"\r\n", {"[<r>]", "\"<d>\""}},
        {"LF-only lines", "[Dates]\n0\n", {"[[Dates]]", "[0]"}},
        {"blanks around bare values", "  12  ,\t\"x\"  \r\n", {"[12]", "\"x\""}},
        {"junk after closing quote dropped", "\"a\"junk,\"b\"\r\n", {"\"a\"", "\"b\""}},
        {"no line end at the end", "\"last\"", {"\"last\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(values(c.content), c.expected) << c.name;
}

TEST(UpdateReader, UnterminatedQuoteIsTheEndOfTheFile) {
    // A quote that never closes swallows the rest of the file, and no value is returned, not even
    // a partial one.
    EXPECT_EQ(values("\"open\r\n[Songs]\r\n0\r\n"), std::vector<std::string>{});
}

TEST(UpdateReader, ValueLongerThanAnyColumnIsMalformed) {
    TempDir d;
    std::string big(kMaxValueChars + 1, 'x');
    // One character over kMaxValueChars throws MalformedFile in quoted, bare and unterminated form
    // alike. Unlike the previous test, the unterminated case is not treated as the end of the
    // file.
    for (const std::string& content : {"\"" + big + "\"\r\n", big + "\r\n", "\"" + big}) {
        writeFile(d.file("u.txt"), content);
        UpdateReader r;
        ASSERT_TRUE(r.open(d.file("u.txt")).ok);
        EXPECT_THROW(r.next(), MalformedFile);
    }
    // exactly the limit is fine
    writeFile(d.file("u.txt"), "\"" + std::string(kMaxValueChars, 'y') + "\"\r\n");
    UpdateReader r;
    ASSERT_TRUE(r.open(d.file("u.txt")).ok);
    EXPECT_EQ(r.next().text.size(), static_cast<size_t>(kMaxValueChars));
}

TEST(UpdateReader, ReadsWindows1252AndUtf8Files) {
    // Starts true, so the first check proves the reader cleared it.
    bool utf8 = true;
    // "Café €5" in Windows-1252: e-acute 0xE9, euro 0x80
    EXPECT_EQ(values("\"Caf\xE9 \x80"
                     "5\"\r\n",
                     &utf8),
              std::vector<std::string>{"\"Café €5\""});
    EXPECT_FALSE(utf8);
    // the same with a byte-order mark in UTF-8
    EXPECT_EQ(values("\xEF\xBB\xBF\"Café €5\"\r\n", &utf8),
              std::vector<std::string>{"\"Café €5\""});
    EXPECT_TRUE(utf8);
    // UTF-8 without a mark, as a modern editor saves it
    EXPECT_EQ(values("\"Große Freiheit\"\r\n", &utf8),
              std::vector<std::string>{"\"Große Freiheit\""});
    EXPECT_TRUE(utf8);
    // a broken sequence behind a mark does not reach the library as such
    EXPECT_EQ(values("\xEF\xBB\xBF\"a\xFF"
                     "b\"\r\n"),
              std::vector<std::string>{"\"a\xEF\xBF\xBD"
                                       "b\""});
}

// seek moves to a header, position and restore make a bookmark, and seeking a header that is
// absent throws EndOfFile.
TEST(UpdateReader, SeekPassesOverRecordsAndRestoreGoesBack) {
    TempDir d;
    writeFile(d.file("u.txt"), crlf({"[Dates]", "1", "720315,15,\"Mar\",1972", "\"X\"", "\"\"", "",
                                     "[Songs]", "2"}));
    UpdateReader r;
    ASSERT_TRUE(r.open(d.file("u.txt")).ok);
    r.seek("[Dates]");
    auto at = r.position();
    r.seek("[Songs]");
    // After seeking to a header, next() returns that section's count line.
    EXPECT_EQ(r.next().text, "2");
    r.restore(at);
    EXPECT_EQ(r.next().text, "1");
    EXPECT_THROW(r.seek("[Lyrics]"), EndOfFile);
}

TEST(UpdateText, QuotesAndApostrophes) {
    // The two functions swap the marks in opposite directions, double quotes to apostrophes and
    // back.
    EXPECT_EQ(ReplaceQuotes("The \"Old\" Vic"), "The 'Old' Vic");
    EXPECT_EQ(EscapeApostrophes("The 'Old' Vic"), "The \"Old\" Vic");
    EXPECT_EQ(ReplaceQuotes("plain"), "plain");
}

TEST(UpdateText, StrictIntegers) {
    struct Case {
        const char* text;
        int64_t lo, hi;
        std::optional<int64_t> expected;
    };
    // Only an optional minus and digits, with nothing else around them, within lo to hi inclusive
    // are accepted. "0" with range 0..0 shows both ends count. Empty text, a lone minus, a leading
    // blank and a value beyond 64 bits all give nullopt.
    const Case cases[] = {
        {"720315", 0, 1991231, 720315},
        {"-2", -2, 10, -2},
        {"256", 0, 255, std::nullopt},
        {"-1", 0, 255, std::nullopt},
        {"1.5", 0, 9, std::nullopt},
        {"12a", 0, 99, std::nullopt},
        {"", 0, 9, std::nullopt},
        {"-", -9, 9, std::nullopt},
        {"99999999999999999999", 0, 9, std::nullopt},
        {" 1", 0, 9, std::nullopt},
        {"0", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text, c.lo, c.hi), c.expected) << c.text;
}

TEST(UpdateText, BareFileNames) {
    // ".." inside a name is allowed; ".", "..", separators of either kind, drive prefixes, empty
    // names and line breaks are not.
    for (const char* ok : {"cover.jpg", "Paradiso 1988.JPG", "a..b.jpg", "Café.wav"})
        EXPECT_TRUE(IsBareFileName(ok)) << ok;
    for (const char* bad :
         {"", ".", "..", "../x.jpg", "..\\x.jpg", "/etc/passwd", "\\\\server\\x.jpg", "C:x.jpg",
          "c:\\pics\\x.jpg", "sub/x.jpg", "x\r\n.jpg"})
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
}

TEST(UpdateText, Windows1252RoundTrip) {
    // Every byte from 0x20 to 0xFF except 0x7F.
    std::string all;
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F) all += static_cast<char>(b);
    std::string utf8 = windows1252ToUtf8(all);
    // The converted text must count as fitting Windows-1252 and convert back to the very same
    // bytes.
    EXPECT_TRUE(fitsWindows1252(utf8));
    EXPECT_EQ(utf8ToWindows1252(utf8), all);
    EXPECT_FALSE(fitsWindows1252("Ω"));
    EXPECT_FALSE(fitsWindows1252("日本"));
}

TEST(UpdateWriter, PicksTheEncodingByTheTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::string expectedBytes; // of the quoted line
    };
    // Texts that fit Windows-1252 are written as single bytes without a mark. Any other text makes
    // the file UTF-8 with a byte-order mark. Double quotes become apostrophes, since a double
    // quote would end the value.
    const Case cases[] = {
        {"ascii", "City Hall", "\"City Hall\"\r\n"},
        {"fits 1252", "Café €", "\"Caf\xE9 \x80\"\r\n"},
        {"needs utf-8", "Zürich Ωmega", "\xEF\xBB\xBF\"Zürich Ωmega\"\r\n"},
        {"double quote becomes apostrophe", "The \"Old\" Vic", "\"The 'Old' Vic\"\r\n"},
    };
    for (const auto& c : cases) {
        TempDir d;
        UpdateWriter w;
        ASSERT_TRUE(w.open(d.file("u.txt")).ok);
        w.text(c.text);
        ASSERT_TRUE(w.finish().ok) << c.name;
        EXPECT_EQ(readFile(d.file("u.txt")), c.expectedBytes) << c.name;
        // and it reads back to the same text (quotes excepted)
        UpdateReader r;
        ASSERT_TRUE(r.open(d.file("u.txt")).ok);
        // Reads back as ReplaceQuotes of the input, because the writer turned the double quotes
        // into apostrophes.
        EXPECT_EQ(r.next().text, ReplaceQuotes(c.text)) << c.name;
    }
}

TEST(UpdateWriter, TurnsToUtf8WhenALaterTextDoesNotFit) {
    TempDir d;
    UpdateWriter w;
    ASSERT_TRUE(w.open(d.file("u.txt")).ok);
    w.text("Café");
    w.dateLine(Value(1040603), Value(3), Value("Jün"), Value(2004)); // fits, stays in the line
    w.storedLine({Value("Zürich"), Value("Ωmega \"1\"")});
    w.text("Große");
    ASSERT_TRUE(w.finish().ok);
    // One text that does not fit moves the whole file to UTF-8 with the mark at its start,
    // including "Café", which was written before the need arose.
    EXPECT_EQ(readFile(d.file("u.txt")),
              "\xEF\xBB\xBF" + crlf({"\"Café\"", "1040603,3,\"Jün\",2004",
                                     "\"Zürich\",\"Ωmega '1'\"", "\"Große\""}));
}

// header() writes only the section name, with no count line. A blank line separates the sections,
// a Null number becomes #NULL#, and a Null month becomes "".
TEST(UpdateWriter, StoredValuesAndLines) {
    TempDir d;
    UpdateWriter w;
    ASSERT_TRUE(w.open(d.file("u.txt")).ok);
    w.header(Section::Dates);
    w.dateLine(Value(720315), Value(15), Value("Mar"), Value(1972));
    w.dateLine(Value(), Value(0), Value(), Value(1972));
    w.header(Section::Songs);
    w.storedLine({Value(1), Value()});
    w.stored(Value("a.jpg"));
    ASSERT_TRUE(w.finish().ok);
    EXPECT_EQ(readFile(d.file("u.txt")),
              crlf({"[Dates]", "720315,15,\"Mar\",1972", "#NULL#,0,\"\",1972", "", "[Songs]",
                    "1,#NULL#", "\"a.jpg\""}));
}

TEST(UpdateWriter, FailedWriteIsAFailureAndKeepsTheOldFile) {
    TempDir d;
    writeFile(d.file("u.txt"), "old");
    // a folder that is gone
    UpdateWriter gone;
    // Opening in a folder that does not exist fails at once.
    EXPECT_FALSE(gone.open(d.file("missing/u.txt")).ok);
    // a disk that fills up: a file-size limit makes writes fail the same way
    {
        FileSizeLimit limit(8192);
        UpdateWriter w;
        ASSERT_TRUE(w.open(d.file("u.txt")).ok);
        // 2000 texts of about 40 characters is roughly 80000 bytes, far past the 8192-byte limit,
        // so finish must report the failure.
        for (int i = 0; i < 2000; ++i)
            w.text("some text that will not fit on the disk");
        Status s = w.finish();
        EXPECT_FALSE(s.ok);
        EXPECT_NE(s.message.find("Could not write"), std::string::npos) << s.message;
    }
    EXPECT_EQ(readFile(d.file("u.txt")), "old");
    // The failure leaves no u.txt.gvpart behind next to the untouched file.
    EXPECT_FALSE(std::filesystem::exists(d.file("u.txt.gvpart")));
}
