// What the converter reads from a Jet database: its user tables, their
// columns with Jet types and sizes, and their rows. MdbReader reads a file
// through MDB Tools' libmdb; tests feed hand-made tables.
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gv::jet {

enum class JetType {
    Boolean,
    Byte,
    Integer,
    Long,
    Counter, // a Long numbered by the engine
    Currency,
    Single,
    Double,
    Numeric,
    DateTime,
    Text,
    Memo,
    Guid,
    Binary, // binary, OLE objects and other values without a text form
};

struct JetColumn {
    std::string name;
    JetType type = JetType::Long;
    int size = 0; // characters of a Text column
};

struct JetTable {
    std::string name;
    std::vector<JetColumn> columns;
    int64_t rows = -1; // the row count the database declares; -1 when unknown
};

// One row, a value per column: Null; Boolean, Byte, Integer, Long and
// Counter as integers (a Boolean is true when not 0); Currency, Single,
// Double and Numeric as reals; DateTime as the Jet day number (days since
// 1899-12-30, the fraction the time of day); Text, Memo and Guid as UTF-8
// text. Binary columns give Null.
using JetRow = std::vector<Value>;
using JetRowFn = std::function<void(const JetRow&)>;

// The Jet type a column of the house's structure had in the old format.
JetType JetTypeOfColumn(ColType type);

class JetSource {
public:
    virtual ~JetSource() = default;
    // The user tables, in catalogue order.
    virtual Result<std::vector<JetTable>> tables() = 0;
    // Calls `row` for every row of `table`; fails when the table cannot be
    // read whole.
    virtual Status readRows(const JetTable& table, const JetRowFn& row) = 0;
};

} // namespace gv::jet
