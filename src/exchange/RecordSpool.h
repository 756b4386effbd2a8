// Records kept in an unnamed temporary file, one per key, read back one at a
// time in any order. Export and import read child rows (set lists, tracks,
// links) in one pass in key order into one, then use them record by record
// in the order of the update file: once the library outgrows the page cache,
// looking the rows up record by record in that order reads pages again and
// again. Memory holds the key index and the record being read.
#pragma once

#include "store/Database.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace gv {

class RecordSpool {
public:
    RecordSpool() : f_(std::tmpfile()) {
        if (!f_) fail();
        std::setvbuf(f_, nullptr, _IOFBF, 1 << 16);
    }
    ~RecordSpool() { std::fclose(f_); }
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // Adds the record of `key`; keys come in ascending order.
    void append(int64_t key, std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) fail();
        index_.push_back({key, size_, bytes.size()});
        size_ += bytes.size();
    }
    bool has(int64_t key) const { return entry(key) != nullptr; }

    // The record of `key` into `out`; false when there is none.
    bool read(int64_t key, std::string& out) {
        const Entry* e = entry(key);
        if (!e) return false;
        if (!flushed_ && std::fflush(f_) != 0) fail();
        flushed_ = true;
        out.resize(e->size);
        size_t got = 0;
        while (got < e->size) {
            ssize_t n = ::pread(fileno(f_), out.data() + got, e->size - got,
                                static_cast<off_t>(e->offset + got));
            if (n <= 0) fail();
            got += static_cast<size_t>(n);
        }
        return true;
    }

private:
    struct Entry {
        int64_t key;
        uint64_t offset;
        size_t size;
    };

    [[noreturn]] static void fail() {
        throw std::runtime_error(std::string("Cannot use a temporary work file: ") +
                                 std::strerror(errno));
    }
    const Entry* entry(int64_t key) const {
        auto it = std::lower_bound(index_.begin(), index_.end(), key,
                                   [](const Entry& e, int64_t k) { return e.key < k; });
        return it != index_.end() && it->key == key ? &*it : nullptr;
    }

    std::FILE* f_;
    std::vector<Entry> index_;
    uint64_t size_ = 0;
    bool flushed_ = false;
};

// Building and reading a record: numbers and texts one after another.
class RecordBytes {
public:
    std::string bytes;

    void putInt(int64_t n) { bytes.append(reinterpret_cast<const char*>(&n), sizeof n); }
    void putText(std::string_view t) {
        putInt(static_cast<int64_t>(t.size()));
        bytes.append(t);
    }
    void putChar(char c) { bytes += c; }
    void putValue(const Value& v) {
        if (v.isNull())
            putChar('N');
        else if (v.isInt()) {
            putChar('I');
            putInt(v.toInt());
        } else if (v.isReal()) {
            double d = v.toReal();
            int64_t bits;
            std::memcpy(&bits, &d, sizeof d);
            putChar('R');
            putInt(bits);
        } else {
            putChar('S');
            putText(v.toText());
        }
    }

    bool done() const { return at_ >= bytes.size(); }
    char takeChar() { return bytes[at_++]; }
    int64_t takeInt() {
        int64_t n;
        std::memcpy(&n, bytes.data() + at_, sizeof n);
        at_ += sizeof n;
        return n;
    }
    std::string_view takeText() {
        size_t n = static_cast<size_t>(takeInt());
        std::string_view t(bytes.data() + at_, n);
        at_ += n;
        return t;
    }
    Value takeValue() {
        switch (takeChar()) {
        case 'N':
            return Value();
        case 'I':
            return Value(takeInt());
        case 'R': {
            int64_t bits = takeInt();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return Value(d);
        }
        default:
            return Value(takeText());
        }
    }
    void clear() {
        bytes.clear();
        at_ = 0;
    }
    void rewind() { at_ = 0; }

private:
    size_t at_ = 0;
};

} // namespace gv
