/*
 * Reads a Jet database through libmdb and presents it as a JetSource. OpenMdbDirect stats the file
 * and opens a handle, which the MdbReader then owns and closes. tables() reads the catalogue and,
 * for each user table, loads its definition through TableDef to list its columns and declared row
 * count. readRows loads the definition again by name, fetches rows one by one and decodes each
 * column from the page buffer libmdb holds for the row just fetched. Row counts are checked
 * against the file size and against the rows actually read, so a damaged file fails with
 * JetDamaged's message rather than looping or giving a short copy.
 */
#include "store/jet/MdbDirect.h"

#include <mdbtools.h>

#include <cstdlib>
#include <sys/stat.h>

namespace gv::jet {

namespace {

// Frees a string libmdb allocated when the holder goes out of scope, on every return path.
struct GFreeText {
    char* p;
    ~GFreeText() { g_free(p); }
};

// Takes ownership of libmdb's decimal text and parses it with strtod; a null pointer gives 0.0.
double parsedNumber(char* text) {
    GFreeText t{text};
    return t.p ? std::strtod(t.p, nullptr) : 0.0;
}

JetType jetType(const MdbColumn& c) {
    switch (c.col_type) {
    case MDB_BOOL:
        return JetType::Boolean;
    case MDB_BYTE:
        return JetType::Byte;
    case MDB_INT:
        return JetType::Integer;
    case MDB_LONGINT:
        // A long integer marked as auto-numbered is the Counter type.
        return c.is_long_auto ? JetType::Counter : JetType::Long;
    case MDB_MONEY:
        return JetType::Currency;
    case MDB_FLOAT:
        return JetType::Single;
    case MDB_DOUBLE:
        return JetType::Double;
    case MDB_NUMERIC:
        return JetType::Numeric;
    case MDB_DATETIME:
        return JetType::DateTime;
    case MDB_TEXT:
        return JetType::Text;
    case MDB_MEMO:
        return JetType::Memo;
    case MDB_REPID:
        return JetType::Guid;
    default:
        // Any column type not listed above, such as OLE objects, becomes Binary, which the
        // converter leaves out.
        return JetType::Binary;
    }
}

// A table definition with its columns, freed with the object.
class TableDef {
public:
    // A null entry, or a definition whose columns cannot be read, leaves t_ null, which callers
    // test through get().
    explicit TableDef(MdbCatalogEntry* entry) : t_(entry ? mdb_read_table(entry) : nullptr) {
        if (t_ && !mdb_read_columns(t_)) {
            mdb_free_tabledef(t_);
            t_ = nullptr;
        }
    }
    ~TableDef() {
        if (t_) mdb_free_tabledef(t_);
    }
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
    MdbTableDef* get() const { return t_; }
    // Callers keep i below num_cols of the same definition.
    MdbColumn* column(unsigned i) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(t_->columns, i));
    }

private:
    MdbTableDef* t_;
};

class MdbReader : public JetSource {
public:
    MdbReader(MdbHandle* mdb, std::string path, int64_t fileSize)
        : mdb_(mdb), path_(std::move(path)), fileSize_(fileSize) {}
    ~MdbReader() override { mdb_close(mdb_); }

    Result<std::vector<JetTable>> tables() override {
        // Loads the catalogue of table objects into mdb_->catalog before it is walked.
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) return damaged("its catalogue cannot be read");
        std::vector<JetTable> out;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            // System tables are passed over; only user tables reach the converter.
            if (!mdb_is_user_table(entry)) continue;
            TableDef def(entry);
            if (!def.get())
                return damaged("the table " + std::string(entry->object_name) + " cannot be read");
            // Every row takes more than a byte of the file: a larger count
            // is damage, and must not become a bound for the reads.
            if (static_cast<int64_t>(def.get()->num_rows) > fileSize_)
                return damaged("the table " + std::string(entry->object_name) +
                               " claims more rows than the file can hold");
            JetTable t{entry->object_name, {}, def.get()->num_rows};
            for (unsigned c = 0; c < def.get()->num_cols; ++c) {
                const MdbColumn& col = *def.column(c);
                JetColumn jc{col.name, jetType(col), 0};
                // Jet 3 stores one byte per character and later versions two, so col_size 100 is
                // 100 characters in Jet 3 and 50 after it.
                if (jc.type == JetType::Text)
                    jc.size =
                        mdb_->f->jet_version == MDB_VER_JET3 ? col.col_size : col.col_size / 2;
                t.columns.push_back(std::move(jc));
            }
            out.push_back(std::move(t));
        }
        return out;
    }

    Status readRows(const JetTable& table, const JetRowFn& row) override {
        // The definition is looked up again by name because tables() kept none; a name no longer
        // found fails as damage.
        TableDef def(mdb_get_catalogentry_by_name(mdb_, table.name.c_str()));
        MdbTableDef* t = def.get();
        if (!t) return damaged("the table " + table.name + " cannot be read");
        // The column count must match the list tables() gave, because the converter's column
        // indexes refer to that list.
        if (t->num_cols != table.columns.size())
            return damaged("the columns of " + table.name + " changed while it was read");
        mdb_rewind_table(t);
        // One row vector is reused and overwritten on each fetch; the callback sees its values
        // only for the duration of the call.
        JetRow values(t->num_cols);
        int64_t count = 0;
        // declared bounds the loop from both sides: no more rows than declared are delivered, and
        // tables() has already refused counts above the file size.
        const auto declared = static_cast<int64_t>(t->num_rows);
        while (mdb_fetch_row(t)) {
            // A damaged page chain can give rows for ever.
            if (count == declared)
                return damaged("the table " + table.name + " gives more rows than its " +
                               std::to_string(declared));
            for (unsigned c = 0; c < t->num_cols; ++c)
                values[c] = value(*def.column(c));
            row(values);
            ++count;
        }
        // libmdb passes over pages it cannot read; a short count shows them.
        if (count != declared)
            return damaged("the table " + table.name + " holds " + std::to_string(t->num_rows) +
                           " rows but only " + std::to_string(count) + " could be read");
        return Status::success();
    }

private:
    Status damaged(const std::string& why) const { return JetDamaged(path_, why); }

    // The value of a column of the row just fetched, read from the row's
    // page at the place libmdb found it.
    Value value(const MdbColumn& c) const {
        // cur_value_start and cur_value_len locate the value in mdb_->pg_buf, which holds the row
        // just fetched until the next fetch.
        const int start = c.cur_value_start;
        const int len = c.cur_value_len;
        if (c.col_type == MDB_BOOL) return Value(len ? 0 : 1); // libmdb: length = "is null"
        // For every other type, a zero length is Null.
        if (len == 0) return Value();
        void* page = mdb_->pg_buf;
        switch (c.col_type) {
        case MDB_BYTE:
            return Value(static_cast<int>(mdb_get_byte(page, start)));
        case MDB_INT:
            // The casts to int16_t and int32_t keep the sign, so a stored 0xFFFF reads as -1.
            return Value(static_cast<int>(static_cast<int16_t>(mdb_get_int16(page, start))));
        case MDB_LONGINT:
            return Value(static_cast<long long>(static_cast<int32_t>(mdb_get_int32(page, start))));
        case MDB_FLOAT:
            return Value(static_cast<double>(mdb_get_single(page, start)));
        case MDB_DOUBLE:
        // A DateTime is passed on as the raw Jet day number; the converter turns it into text.
        case MDB_DATETIME:
            return Value(mdb_get_double(page, start));
        case MDB_MONEY:
            // Currency and Numeric pass through libmdb's decimal text and strtod to become reals.
            return Value(parsedNumber(mdb_money_to_string(mdb_, start)));
        case MDB_NUMERIC:
            return Value(parsedNumber(mdb_numeric_to_string(mdb_, start, c.col_scale, c.col_prec)));
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID: {
            // Text, Memo and replication IDs arrive as libmdb strings, which are copied into the
            // Value before the holder frees them; a null result gives Null.
            GFreeText t{mdb_col_to_string(mdb_, page, start, c.col_type, len)};
            return t.p ? Value(std::string(t.p)) : Value();
        }
        default:
            return Value();
        }
    }

    MdbHandle* mdb_;
    std::string path_;
    int64_t fileSize_;
};

} // namespace

// Carries dberr::UnrecognisedFormat, the same code OpenMdbDirect gives a file libmdb cannot open.
Status JetDamaged(const std::string& path, const std::string& why) {
    return Status::failure("The old library " + path + " is damaged: " + why + ".",
                           kJetDamagedTitle, dberr::UnrecognisedFormat);
}

Result<std::unique_ptr<JetSource>> OpenMdbDirect(const std::string& path) {
    struct stat st {};
    // The file size from stat later bounds each table's declared row count; when stat fails,
    // libmdb is not asked at all and the same failure is returned.
    MdbHandle* mdb = ::stat(path.c_str(), &st) == 0 ? mdb_open(path.c_str(), MDB_NOFLAGS) : nullptr;
    if (!mdb)
        return Status::failure("The file " + path + " is not a Jet database or is damaged.",
                               kJetDamagedTitle, dberr::UnrecognisedFormat);
    // From here MdbReader owns the handle and closes it when destroyed.
    return std::unique_ptr<JetSource>(std::make_unique<MdbReader>(mdb, path, st.st_size));
}

} // namespace gv::jet
