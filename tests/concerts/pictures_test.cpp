/*
 * Tests pictures at three levels: fitting a picture into a box from its file header, deciding
 * which names stand for a file in the pictures folder, and adding and deleting picture rows
 * together with the files they name. The sizing cases write headers built by the header helpers
 * and compare the box with exact numbers. The PictureRows fixture opens a new library, makes a
 * pictures folder and a separate source folder, and adds one date that owns the pictures. Each add
 * call takes a request built by request.
 */
#include "concerts/PictureHeaders.h"
#include "concerts/Pictures.h"
#include "recordings/Covers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace gv;
using namespace gv::test;

namespace {

// The box the sizing cases fit into. Cases that cannot be sized get exactly this width and height.
constexpr double kDatesW = 3540, kDatesH = 2655;

struct FitCase {
    const char* name;
    std::string bytes;
    double width, height;
};

TEST(PictureSizing, FilesFitTheDatesBoxByTheirKindAndProportions) {
    TempDir dir;
    // For JPEG and PNG, the picture's ratio is set against the box's 3540/2655. wide.jpg at
    // 4000x1000 has ratio 4, which is wider than the box, so its width stays 3540 and its height
    // is 3540/4 = 885. tall.jpg at 1000x4000 keeps the height of 2655 and gets a width of 2655/4 =
    // 663.75.
    const FitCase cases[] = {
        {"wide.jpg", jpegHeader(4000, 1000), 3540, 885},
        {"tall.jpg", jpegHeader(1000, 4000), 663.75, 2655},
        {"progressive.jpg", jpegHeader(4000, 1000, 0xC2), 3540, 885},
        {"wide.png", pngHeader(4000, 1000), 3540, 885},
        // BMP, GIF and WMF compare the ratio with 1, not with the box.
        {"scan.bmp", bmpHeader(1200, 1000), 3540, 2950},
        {"tall.gif", gifHeader(1000, 1200), 2212.5, 2655},
        {"old.gif", gifHeader(1200, 1000, "GIF87a"), 3540, 2950},
        {"plan.wmf", wmfHeader(2000, 1000), 3540, 1770},
        // Extreme, zero and unreadable sizes keep the nominal box.
        {"strip.jpg", jpegHeader(6000, 100), kDatesW, kDatesH},
        {"zero.bmp", bmpHeader(0, 500), kDatesW, kDatesH},
        {"flat.png", pngHeader(500, 0), kDatesW, kDatesH},
        {"text.jpg", "not a picture at all", kDatesW, kDatesH},
        {"cut.jpg", std::string("\xFF\xD8\xFF\xE0", 4), kDatesW, kDatesH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file(c.name), c.bytes);
        // For BMP, GIF and WMF the ratio is set against 1. scan.bmp at 1200x1000 is wider than
        // square, so it gets a width of 3540 and a height of 3540/1.2 = 2950, taller than the box.
        // tall.gif at 1000x1200 gets a height of 2655 and a width of 2655/1.2 = 2212.5.
        BoxSize box = FitPictureFile(dir.file(c.name), kDatesW, kDatesH);
        EXPECT_DOUBLE_EQ(box.width, c.width);
        EXPECT_DOUBLE_EQ(box.height, c.height);
    }
    // A file that does not exist gives the box as passed in, not an error.
    BoxSize missing = FitPictureFile(dir.file("missing.jpg"), kDatesW, kDatesH);
    EXPECT_DOUBLE_EQ(missing.width, kDatesW);
    EXPECT_DOUBLE_EQ(missing.height, kDatesH);
}

TEST(PictureSizing, ThePureRuleNeverDividesByZero) {
    for (auto kind : {PictureKind::Jpeg, PictureKind::Bmp})
        for (auto [w, h] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}, {-5.0, 10.0}}) {
            // A zero or negative side gives back the box as passed in, under both rules.
            BoxSize box = FitPictureBox(kind, w, h, 2745, 2055);
            EXPECT_EQ(box.width, 2745);
            EXPECT_EQ(box.height, 2055);
        }
    // PictureKind::None keeps the box height as given.
    EXPECT_EQ(FitPictureBox(PictureKind::None, 4000, 1000, 3135, 3135).height, 3135);
}

TEST(PictureFiles, OnlyBareImageNamesNameAFileInTheFolder) {
    // Only a plain name with an image ending, in any case, is accepted. A directory part, a drive
    // path, a line break, a bare ending, an empty name, ".." and other endings are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"gig.jpg", true},
        {"Ticket 1975.JPEG", true},
        {"it's \"live\".gif", true},
        {"scan.bmp", true},
        {"poster.png", true},
        {"plan.wmf", true},
        {"../x.jpg", false},
        {"sub/x.jpg", false},
        {"c:\\pics\\x.jpg", false},
        {"/etc/x.jpg", false},
        {"notes.txt", false},
        {"", false},
        {"..", false},
        {"jpg", false},
        {"line\nbreak.jpg", false},
    };
    for (const auto& [name, ok] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsBarePictureName(name), ok);
        // PictureFilePath gives a path exactly when the name is bare.
        EXPECT_EQ(PictureFilePath("/lib/Pictures/", name).has_value(), ok);
    }
    // A folder given without a trailing "/" gets one before the name.
    EXPECT_EQ(*PictureFilePath("/lib/Pictures", "a.jpg"), "/lib/Pictures/a.jpg");
    std::string folder = "keep";
    // A path ending in "/" has no file part. SplitPath then returns "*.*" and leaves folder as it
    // was. Otherwise folder becomes the directory without its trailing "/".
    EXPECT_EQ(SplitPath("/home/me/", folder), "*.*");
    EXPECT_EQ(folder, "keep");
    EXPECT_EQ(SplitPath("/home/me/gig.jpg", folder), "gig.jpg");
    EXPECT_EQ(folder, "/home/me");
}

class PictureRows : public ::testing::Test {
protected:
    void SetUp() override {
        lib = makeLibrary(dir.path(), "Pink Floyd");
        db = Database::open(lib);
        // The pictures folder sits in the library's folder. outside holds source files, so that a
        // copy into the pictures folder can be observed.
        pictures = dir.path() + "Pictures/";
        fs::create_directories(pictures);
        fs::create_directories(outside.path() + "other");
        db->exec("INSERT INTO Dates (Day, Month, Year, Details, DateID) VALUES "
                 "(4, 'Jul', 1975, 'Knebworth', 750704)");
        idDate = db->lastInsertId();
    }
    // count is the number of pictures the owner already has. The new row gets ctr count+1 and the
    // title "Knebworth #" followed by that same number.
    PictureAddRequest request(const std::string& source, int64_t count) {
        PictureAddRequest r;
        r.owner = idDate;
        r.count = count;
        r.sourcePath = source;
        r.title = "Knebworth";
        r.pictureDir = pictures;
        r.programDir = dir.path();
        return r;
    }
    std::string source(const std::string& name, const std::string& content) {
        writeFile(outside.file(name), content);
        return outside.file(name);
    }
    // Lists the owner's rows as "ctr:picture" strings.
    std::vector<std::string> names(int64_t owner, const PictureTable& t = kDatePictures) {
        std::vector<std::string> out;
        auto rows = FillPictures(*db, t, owner); // kept: the loop runs over its value
        for (const auto& r : *rows)
            out.push_back(std::to_string(r.ctr) + ":" + r.picture);
        return out;
    }

    TempDir dir, outside;
    std::string lib, pictures;
    std::unique_ptr<Database> db;
    int64_t idDate = 0;
};

TEST_F(PictureRows, AddingCopiesOnceAndNeverOverwrites) {
    // A source outside the pictures folder is copied into it under the same name.
    auto added = AddDatePicture(*db, request(source("gig.jpg", "first"), 0));
    ASSERT_TRUE(added.ok());
    EXPECT_GT(added->id, 0);
    EXPECT_TRUE(added->refusal.ok && added->copyFailure.ok);
    EXPECT_EQ(readFile(pictures + "gig.jpg"), "first");
    auto rows = *FillPictures(*db, kDatePictures, idDate);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, "Knebworth #1");
    EXPECT_EQ(rows[0].ctr, 1);

    // Same name from another folder: refused, the folder's file untouched.
    writeFile(outside.file("other/gig.jpg"), "second");
    // A different file with a name already in the folder is refused with id -1. The result is
    // still ok, because the refusal is carried inside the value.
    auto clash = AddDatePicture(*db, request(outside.file("other/gig.jpg"), 1));
    ASSERT_TRUE(clash.ok());
    EXPECT_EQ(clash->id, -1);
    EXPECT_EQ(clash->refusal.message, "This filename already exists in \\Pictures directory.  "
                                      "Please rename this file before adding!");
    EXPECT_EQ(clash->refusal.title, "Not added!");
    EXPECT_EQ(readFile(pictures + "gig.jpg"), "first");

    // A file already in the folder: a row, no copy, no refusal.
    writeFile(pictures + "ticket.bmp", "ticket");
    // A source already inside the pictures folder gets a row but is not copied.
    auto inFolder = AddDatePicture(*db, request(pictures + "ticket.bmp", 1));
    ASSERT_TRUE(inFolder.ok());
    EXPECT_GT(inFolder->id, 0);
    EXPECT_TRUE(inFolder->refusal.ok);
    EXPECT_EQ(names(idDate), (std::vector<std::string>{"1:gig.jpg", "2:ticket.bmp"}));
    EXPECT_EQ((*FillPictures(*db, kDatePictures, idDate))[1].title, "Knebworth #2");

    // Not an image ending: refused before anything is copied.
    auto text = AddDatePicture(*db, request(source("notes.txt", "x"), 2));
    EXPECT_EQ(text->id, -1);
    EXPECT_FALSE(fs::exists(pictures + "notes.txt"));
}

TEST_F(PictureRows, AFailedCopyStillAddsTheRow) {
    auto r = request(source("gig.jpg", "x"), 0);
    // A plain file takes the pictures folder's name, so the copy cannot be made.
    r.pictureDir = dir.path() + "blocked/";
    writeFile(dir.path() + "blocked", "a file where the folder should be");
    auto added = AddDatePicture(*db, r);
    ASSERT_TRUE(added.ok());
    // The row is still added. copyFailure carries the title and a message that includes " ,App="
    // followed by the program folder.
    EXPECT_GT(added->id, 0);
    EXPECT_FALSE(added->copyFailure.ok);
    EXPECT_EQ(added->copyFailure.title, "Bad copy DatPic!");
    EXPECT_NE(added->copyFailure.message.find(" ,App=" + dir.path()), std::string::npos);
}

TEST_F(PictureRows, DeletingRenumbersAndKeepsOrDeletesTheFile) {
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        writeFile(pictures + n, n);
        // Each add passes the current picture count, so the four rows get ctr 1 to 4.
        ASSERT_GT(AddDatePicture(*db, request(pictures + n, int64_t(names(idDate).size())))->id, 0);
    }
    auto rows = *FillPictures(*db, kDatePictures, idDate);
    // Deleting the second row with file deletion asked removes b.jpg and renumbers the rest as 1
    // to 3, with no gap.
    auto gone = DeletePicture(*db, kDatePictures, rows[1].id, true, pictures, dir.path());
    ASSERT_TRUE(gone.ok());
    EXPECT_TRUE(gone->fileDeleted);
    EXPECT_FALSE(fs::exists(pictures + "b.jpg"));
    EXPECT_EQ(names(idDate), (std::vector<std::string>{"1:a.jpg", "2:c.jpg", "3:d.jpg"}));

    // "No": the row goes, the file stays.
    auto link = DeletePicture(*db, kDatePictures, rows[0].id, false, pictures, dir.path());
    EXPECT_FALSE(link->fileDeleted);
    EXPECT_TRUE(fs::exists(pictures + "a.jpg"));
    EXPECT_EQ(names(idDate), (std::vector<std::string>{"1:c.jpg", "2:d.jpg"}));
}

TEST_F(PictureRows, AFileOtherEntriesNameIsKeptAcrossLibraries) {
    auto other = Database::open(makeLibrary(dir.path(), "Genesis"));
    // A cover row in a second library, made in the same folder, names shared.jpg.
    other->exec("INSERT INTO Covers ([ID rec], ctr, Title, Picture) VALUES (7, 1, 'x', "
                "'shared.jpg')");
    const int64_t cover = other->lastInsertId();
    db->exec("INSERT INTO Info (Title) VALUES ('History')");
    const int64_t info = db->lastInsertId();
    writeFile(pictures + "shared.jpg", "x");
    writeFile(pictures + "own.jpg", "x");
    // In this library, a date picture and an info picture both name shared.jpg.
    const int64_t pic = AddDatePicture(*db, request(pictures + "shared.jpg", 0))->id;
    PictureAddRequest r = request(pictures + "shared.jpg", 0);
    r.owner = info;
    const int64_t infoPic = AddInfoPicture(*db, r)->id;

    // Named by an InfoPic row of this library and a cover of the other.
    auto kept = DeletePicture(*db, kDatePictures, pic, true, pictures, dir.path());
    EXPECT_TRUE(kept->fileKept);
    EXPECT_TRUE(fs::exists(pictures + "shared.jpg"));
    EXPECT_TRUE(names(idDate).empty());
    kept = DeletePicture(*db, kInfoPictures, infoPic, true, pictures, dir.path());
    EXPECT_TRUE(kept->fileKept);
    EXPECT_TRUE(fs::exists(pictures + "shared.jpg"));

    // The last entry naming it takes the file along.
    auto last = DeleteCoverPicture(*other, cover, true, pictures, dir.path());
    EXPECT_TRUE(last->fileDeleted);
    EXPECT_FALSE(fs::exists(pictures + "shared.jpg"));
    EXPECT_TRUE(fs::exists(pictures + "own.jpg"));
}

TEST_F(PictureRows, ARowNamingAPathNeverTouchesAFileOutsideTheFolder) {
    writeFile(dir.path() + "x.jpg", "outside");
    for (const char* name : {"../x.jpg", "/tmp/../x.jpg", "..\\x.jpg"}) {
        // The rows are inserted directly in SQL, so they name paths that the add checks would
        // refuse.
        db->exec("INSERT INTO DatePic ([ID date], ctr, Picture) VALUES (?, 1, ?)", idDate, name);
        const int64_t id = db->lastInsertId();
        // Delete removes the row but leaves the file outside the folder in place, and reports that
        // no file was deleted.
        auto r = DeletePicture(*db, kDatePictures, id, true, pictures, dir.path());
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(r->fileDeleted);
        EXPECT_EQ(readFile(dir.path() + "x.jpg"), "outside");
    }
    EXPECT_TRUE(names(idDate).empty());
}

TEST_F(PictureRows, CoversAreTitledAfterTheRecording) {
    db->exec("INSERT INTO Recordings (Title) VALUES ('Live 1975')");
    const int64_t rec = db->lastInsertId();
    for (int i = 0; i < 3; ++i) {
        const std::string n = "cover" + std::to_string(i) + ".jpg";
        writeFile(pictures + n, n);
        PictureAddRequest r = request(pictures + n, i);
        r.owner = rec;
        r.title = "Live 1975";
        // Cover rows are owned by the recording and take their titles from the request title.
        ASSERT_GT(AddCoverPicture(*db, r)->id, 0);
    }
    auto covers = *FillCoverPictures(*db, rec);
    ASSERT_EQ(covers.size(), 3u);
    // The third cover, added with a count of 2, gets ctr 3 and the title "#3".
    EXPECT_EQ(covers[2].title, "Live 1975 #3");
    EXPECT_EQ(covers[2].ctr, 3);
    // Saving a title keeps both kinds of quote as typed.
    ASSERT_TRUE(SavePictureTitle(*db, kCoverPictures, covers[0].id, "Front 'inlay' \"A\""));
    EXPECT_EQ((*FillCoverPictures(*db, rec))[0].title, "Front 'inlay' \"A\"");
}

} // namespace
