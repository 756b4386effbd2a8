/*
 * Checks that SQL errors from the database layer reach callers as DbError carrying the program's
 * own codes, with one case for an unknown table and one for an unknown column.
 */
#include "store/Database.h"
#include "store/Schema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace gv;

TEST(Engine, ErrorsMapOntoProgramCodes) {
    test::TempDir dir;
    std::string lib = test::makeLibrary(dir.path(), "Engine");
    auto db = Database::open(lib);
    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"SELECT * FROM NoSuchTable", dberr::NoSuchTable},
        {"SELECT [No such col] FROM Dates", dberr::NoSuchColumn},
    };
    for (const auto& c : cases) {
        try {
            db->query(c.sql).step();
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql;
        }
    }
}
