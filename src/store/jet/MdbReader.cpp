// The reading child: a fork of this process that opens the Jet file through
// libmdb and answers two requests over a socket, "list the tables" and
// "send the rows of table i", until the socket closes. The parent decodes
// the answers into the JetSource interface; it never calls libmdb.
//
// fork() without exec needs no helper program beside the executable and
// works in every program that links this library (the CLI, the desktop
// program, tests, benchmarks). The child only runs libmdb, GLib's
// containers and the C library (whose malloc and stdio locks glibc resets
// in a forked child); it never touches Qt, SQLite or a lock another thread
// of the parent may hold, and leaves with _exit so no atexit handler or
// inherited buffer runs twice. Should it still block, the wall-clock bound
// ends it like any other hung read.
#include "store/jet/MdbReader.h"

#include "store/jet/MdbDirect.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define GV_JET_NO_AS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GV_JET_NO_AS_LIMIT 1
#endif
#endif

namespace gv::jet {

namespace {

// Frames of the child's answers.
enum Frame : char {
    Opened = 'O',
    Failed = 'E',    // u32 code, message, title
    TableList = 'T', // u32 count; per table: name, i64 rows, u32 columns; per column: name, u8
                     // type, i32 size
    Row = 'W',       // u32 count; per value a tag and its value
    RowsEnd = 'K',
};
// Requests of the parent.
enum Request : char { ListTables = 'L', ReadRows = 'R' };
enum Tag : uint8_t { Null = 0, Int = 1, Real = 2, Text = 3 };

// The libmdb complaint that shows a file cut short: a page past its end.
constexpr const char* kPastTheEnd = "beyond EOF";
// Complaints written to the log whole; the rest are counted.
constexpr size_t kLoggedLines = 20;

// ------------------------------------------------------------------ child

class Writer {
public:
    explicit Writer(int fd) : fd_(fd) {}
    void u8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    void u32(uint32_t v) { raw(&v, sizeof v); }
    void i64(int64_t v) { raw(&v, sizeof v); }
    void f64(double v) { raw(&v, sizeof v); }
    void str(const std::string& s) {
        u32(static_cast<uint32_t>(s.size()));
        buf_.append(s);
    }
    void failure(const Status& s) {
        u8(Failed);
        u32(static_cast<uint32_t>(s.code));
        str(s.message);
        str(s.title);
    }
    void flushIfFull() {
        if (buf_.size() >= 64 * 1024) flush();
    }
    void flush() {
        size_t done = 0;
        while (done < buf_.size()) {
            ssize_t n = ::send(fd_, buf_.data() + done, buf_.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(0); // the parent has gone
            done += static_cast<size_t>(n);
        }
        buf_.clear();
    }

private:
    void raw(const void* p, size_t n) { buf_.append(static_cast<const char*>(p), n); }
    int fd_;
    std::string buf_;
};

bool readFull(int fd, void* p, size_t n) {
    auto* out = static_cast<char*>(p);
    while (n > 0) {
        ssize_t r = ::read(fd, out, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        out += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

void setLimit(int resource, rlim_t soft, rlim_t hard) {
    rlimit l{soft, hard};
    ::setrlimit(resource, &l);
}

void writeValue(Writer& w, const Value& v) {
    if (v.isInt()) {
        w.u8(Int);
        w.i64(v.toInt());
    } else if (v.isReal()) {
        w.u8(Real);
        w.f64(v.toReal());
    } else if (v.isText()) {
        w.u8(Text);
        w.str(v.toText());
    } else {
        w.u8(Null);
    }
}

[[noreturn]] void childMain(int sock, int messages, const std::string& path,
                            const JetReadLimits& limits, size_t addressSpace) {
    // What libmdb prints goes to the parent's log, and nothing the parent
    // had buffered is written a second time.
    __fpurge(stdout);
    __fpurge(stderr);
    ::dup2(messages, STDOUT_FILENO);
    ::dup2(messages, STDERR_FILENO);
    ::close(messages);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // A fault or an overrun ends the child at once, whatever handlers the
    // program installed (crash reporters, test frameworks).
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGXCPU, SIGPIPE, SIGTERM})
        ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
    setLimit(RLIMIT_CPU, cpu, cpu + 1);
    setLimit(RLIMIT_CORE, 0, 0);
    setLimit(RLIMIT_FSIZE, 0, 0); // it only reads
#ifndef GV_JET_NO_AS_LIMIT
    const rlim_t as = addressSpace + limits.memoryMiB * 1024 * 1024;
    setLimit(RLIMIT_AS, as, as);
#else
    (void)addressSpace;
#endif

    Writer w(sock);
    Result<std::unique_ptr<JetSource>> source = OpenMdbDirect(path);
    if (!source) {
        w.failure(source.status());
        w.flush();
        std::fflush(stdout);
        ::_exit(0);
    }
    w.u8(Opened);
    w.flush();

    std::vector<JetTable> tables;
    char op = 0;
    while (readFull(sock, &op, 1)) {
        if (op == ListTables) {
            Result<std::vector<JetTable>> list = (*source)->tables();
            if (!list) {
                w.failure(list.status());
            } else {
                tables = *list;
                w.u8(TableList);
                w.u32(static_cast<uint32_t>(tables.size()));
                for (const auto& t : tables) {
                    w.str(t.name);
                    w.i64(t.rows);
                    w.u32(static_cast<uint32_t>(t.columns.size()));
                    for (const auto& c : t.columns) {
                        w.str(c.name);
                        w.u8(static_cast<uint8_t>(c.type));
                        w.u32(static_cast<uint32_t>(c.size));
                    }
                }
            }
        } else if (op == ReadRows) {
            uint32_t i = 0;
            if (!readFull(sock, &i, sizeof i)) break;
            if (i >= tables.size()) {
                w.failure(Status::failure("no such table"));
            } else {
                Status read = (*source)->readRows(tables[i], [&](const JetRow& row) {
                    w.u8(Row);
                    w.u32(static_cast<uint32_t>(row.size()));
                    for (const auto& v : row)
                        writeValue(w, v);
                    w.flushIfFull();
                });
                if (read)
                    w.u8(RowsEnd);
                else
                    w.failure(read);
            }
        } else {
            break;
        }
        std::fflush(stdout);
        w.flush();
    }
    std::fflush(stdout);
    ::_exit(0);
}

// The program's address space now, which the child's limit is counted from.
size_t addressSpaceNow() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// ----------------------------------------------------------------- parent

class ChildReader : public JetSource {
public:
    ChildReader(std::string path, JetReadLimits limits, JetLogFn log)
        : path_(std::move(path)), limits_(limits), log_(std::move(log)) {}
    ~ChildReader() override { stop(); }
    ChildReader(const ChildReader&) = delete;
    ChildReader& operator=(const ChildReader&) = delete;

    Status start() {
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            return Status::failure(std::string("Cannot start the Jet reader: ") +
                                   std::strerror(errno) + ".");
        int mp[2];
        if (::pipe2(mp, O_CLOEXEC) != 0) {
            int err = errno;
            ::close(sv[0]);
            ::close(sv[1]);
            return Status::failure(std::string("Cannot start the Jet reader: ") +
                                   std::strerror(err) + ".");
        }
        const size_t as = addressSpaceNow();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(sv[0]);
            ::close(mp[0]);
            childMain(sv[1], mp[1], path_, limits_, as);
        }
        ::close(sv[1]);
        ::close(mp[1]);
        if (pid_ < 0) {
            int err = errno;
            ::close(sv[0]);
            ::close(mp[0]);
            return Status::failure(std::string("Cannot start the Jet reader: ") +
                                   std::strerror(err) + ".");
        }
        sock_ = sv[0];
        messages_ = mp[0];
        ::fcntl(messages_, F_SETFL, ::fcntl(messages_, F_GETFL) | O_NONBLOCK);
        uint8_t frame = 0;
        if (!u8(frame)) return failure_;
        if (frame == Failed) return readFailure();
        if (frame != Opened) return fail(JetDamaged(path_, "the reader gave no answer"));
        return Status::success();
    }

    Result<std::vector<JetTable>> tables() override {
        if (listed_) return tables_;
        if (!send(ListTables)) return failure_;
        uint8_t frame = 0;
        if (!u8(frame)) return failure_;
        if (frame == Failed) return readFailure();
        uint32_t n = 0;
        if (frame != TableList || !u32(n)) return protocolFault();
        std::vector<JetTable> out;
        for (uint32_t i = 0; i < n; ++i) {
            JetTable t;
            uint32_t cols = 0;
            if (!str(t.name) || !i64(t.rows) || !u32(cols)) return failure_;
            for (uint32_t c = 0; c < cols; ++c) {
                JetColumn col;
                uint8_t type = 0;
                uint32_t size = 0;
                if (!str(col.name) || !u8(type) || !u32(size)) return failure_;
                if (type > static_cast<uint8_t>(JetType::Binary)) return protocolFault();
                col.type = static_cast<JetType>(type);
                col.size = static_cast<int>(size);
                t.columns.push_back(std::move(col));
            }
            out.push_back(std::move(t));
        }
        drainMessages();
        if (!failure_.ok) return failure_;
        tables_ = out;
        listed_ = true;
        return out;
    }

    Status readRows(const JetTable& table, const JetRowFn& row) override {
        if (!listed_) {
            Result<std::vector<JetTable>> t = tables();
            if (!t) return t.status();
        }
        uint32_t index = 0;
        while (index < tables_.size() && tables_[index].name != table.name)
            ++index;
        if (index == tables_.size()) return Status::failure("no table " + table.name);
        if (!send(ReadRows, index)) return failure_;
        JetRow values;
        try {
            for (;;) {
                uint8_t frame = 0;
                if (!u8(frame)) return failure_;
                if (frame == RowsEnd) break;
                if (frame == Failed) return readFailure();
                uint32_t n = 0;
                if (frame != Row || !u32(n)) return protocolFault();
                values.resize(n);
                for (auto& v : values)
                    if (!value(v)) return failure_;
                row(values);
            }
        } catch (...) {
            // The answer is left half read: the reader cannot go on.
            fail(Status::failure("The reading of " + path_ + " was broken off."));
            throw;
        }
        drainMessages();
        return failure_;
    }

private:
    using Clock = std::chrono::steady_clock;

    Status fail(Status s) {
        if (failure_.ok) failure_ = std::move(s);
        stop();
        return failure_;
    }

    Status protocolFault() { return fail(JetDamaged(path_, "the reader gave a garbled answer")); }

    // The failure the child sent; the child has nothing more to say.
    Status readFailure() {
        uint32_t code = 0;
        Status s = Status::failure("", "", 0);
        if (!u32(code) || !str(s.message) || !str(s.title)) return failure_;
        s.code = static_cast<int>(code);
        drainMessages();
        return fail(failure_.ok ? s : failure_);
    }

    bool send(char op, uint32_t arg = 0) {
        if (!failure_.ok) return false;
        char buf[5] = {op};
        std::memcpy(buf + 1, &arg, sizeof arg);
        const size_t size = op == ReadRows ? 5 : 1;
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::send(sock_, buf + done, size - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                childEnded();
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Makes `n` bytes of the answer ready, taking in what libmdb prints
    // meanwhile; false (with failure_ set) when the child fails its bounds.
    bool need(size_t n) {
        if (!failure_.ok) return false;
        // Only the time spent waiting counts, not the caller's work on rows.
        const auto idle = std::chrono::seconds(limits_.idleSeconds);
        auto deadline = Clock::now() + idle;
        while (buf_.size() - pos_ < n) {
            if (pos_ > 0) {
                buf_.erase(0, pos_);
                pos_ = 0;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                fail(JetDamaged(path_, "reading it took more than " +
                                           std::to_string(limits_.idleSeconds) + " s"));
                return false;
            }
            pollfd fds[2] = {{sock_, POLLIN, 0}, {messages_, POLLIN, 0}};
            const nfds_t count = messages_ >= 0 ? 2 : 1;
            int r = ::poll(fds, count, static_cast<int>(left.count()));
            if (r < 0 && errno != EINTR) {
                fail(Status::failure(std::string("Reading the Jet file failed: ") +
                                     std::strerror(errno) + "."));
                return false;
            }
            if (count == 2 && fds[1].revents) drainMessages();
            if (!failure_.ok) return false;
            if (fds[0].revents) {
                char chunk[64 * 1024];
                ssize_t got = ::read(sock_, chunk, sizeof chunk);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    childEnded();
                    return false;
                }
                buf_.append(chunk, static_cast<size_t>(got));
                deadline = Clock::now() + idle;
            }
        }
        return true;
    }

    template <typename T> bool raw(T& v) {
        if (!need(sizeof v)) return false;
        std::memcpy(&v, buf_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool u8(uint8_t& v) { return raw(v); }
    bool u32(uint32_t& v) { return raw(v); }
    bool i64(int64_t& v) { return raw(v); }
    bool str(std::string& s) {
        uint32_t n = 0;
        if (!u32(n) || !need(n)) return false;
        s.assign(buf_, pos_, n);
        pos_ += n;
        return true;
    }
    bool value(Value& v) {
        uint8_t tag = 0;
        if (!u8(tag)) return false;
        switch (tag) {
        case Null:
            v = Value();
            return true;
        case Int: {
            int64_t i = 0;
            if (!i64(i)) return false;
            v = Value(static_cast<long long>(i));
            return true;
        }
        case Real: {
            double d = 0;
            if (!raw(d)) return false;
            v = Value(d);
            return true;
        }
        case Text: {
            std::string s;
            if (!str(s)) return false;
            v = Value(std::move(s));
            return true;
        }
        default:
            protocolFault();
            return false;
        }
    }

    // Takes in what libmdb printed so far: to the log, and a sign of
    // damage when it reads past the end or complains without end.
    void drainMessages() {
        if (messages_ < 0 || draining_) return;
        draining_ = true;
        char chunk[16 * 1024];
        for (;;) {
            ssize_t got = ::read(messages_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got == 0) {
                ::close(messages_);
                messages_ = -1;
            }
            if (got <= 0) break;
            lines_.append(chunk, static_cast<size_t>(got));
            size_t nl;
            while ((nl = lines_.find('\n')) != std::string::npos) {
                takeLine(lines_.substr(0, nl));
                lines_.erase(0, nl + 1);
            }
            if (lines_.size() > 4096) { // a line without end
                takeLine(lines_);
                lines_.clear();
            }
        }
        draining_ = false;
    }

    void takeLine(std::string line) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) return; // libmdb's stray blank lines
        ++messageCount_;
        if (messageCount_ <= kLoggedLines && log_) log_(path_ + ": libmdb: " + line);
        if (!failure_.ok) return; // already given up on
        if (line.find(kPastTheEnd) != std::string::npos)
            fail(JetDamaged(path_, "it ends before its last page (the file is cut off)"));
        else if (messageCount_ > limits_.messageLines)
            fail(JetDamaged(path_, "libmdb reported more than " +
                                       std::to_string(limits_.messageLines) +
                                       " errors reading it"));
    }

    // The child closed its end: it crashed, overran a limit, or ended
    // without an answer.
    void childEnded() {
        drainMessages();
        int status = 0;
        pid_t pid = pid_;
        pid_ = -1;
        if (pid > 0) {
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        drainMessages();
        std::string why = "the reader ended without an answer";
        if (WIFSIGNALED(status)) {
            const int sig = WTERMSIG(status);
            why = sig == SIGXCPU || sig == SIGKILL
                      ? "reading it took more than " + std::to_string(limits_.cpuSeconds) +
                            " s of processor time"
                      : std::string("the reader stopped on it (") + ::strsignal(sig) + ")";
        }
        fail(JetDamaged(path_, why));
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        drainMessages();
        if (!draining_ && !lines_.empty()) { // a last line without its newline
            takeLine(lines_);
            lines_.clear();
        }
        if (messageCount_ > kLoggedLines && log_ && !summaryLogged_) {
            summaryLogged_ = true;
            log_(path_ + ": libmdb: " + std::to_string(messageCount_ - kLoggedLines) +
                 " more messages");
        }
        for (int* fd : {&sock_, &messages_})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    std::string path_;
    JetReadLimits limits_;
    JetLogFn log_;
    pid_t pid_ = -1;
    int sock_ = -1;
    int messages_ = -1;
    std::string buf_;
    size_t pos_ = 0;
    std::string lines_;
    size_t messageCount_ = 0;
    bool summaryLogged_ = false;
    bool draining_ = false;
    Status failure_;
    bool listed_ = false;
    std::vector<JetTable> tables_;
};

} // namespace

JetReadLimits ScanReadLimits() {
    JetReadLimits l;
    l.idleSeconds = 5;
    l.cpuSeconds = 5;
    l.memoryMiB = 512;
    return l;
}

Status CheckJetFileShape(const std::string& path) {
    struct stat st {};
    const bool plain = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    std::ifstream in;
    if (plain) in.open(path, std::ios::binary); // a FIFO would block the read
    unsigned char head[0x18] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (!plain || !in)
        return Status::failure("The file " + path + " is not a Jet database or is damaged.",
                               kJetDamagedTitle, dberr::UnrecognisedFormat);
    // Jet 3 keeps 2 KB pages; Jet 4 and later 4 KB.
    const int64_t page = head[0x14] == 0 ? 2048 : 4096;
    const auto size = static_cast<int64_t>(st.st_size);
    if (size % page != 0)
        return JetDamaged(path, "it ends in the middle of a page (the file is cut off)");
    if (size < 3 * page) return JetDamaged(path, "it is too short to hold its catalogue");
    return Status::success();
}

Result<std::unique_ptr<JetSource>> OpenJetFile(const std::string& path, const JetReadLimits& limits,
                                               JetLogFn log) {
    Status shape = CheckJetFileShape(path);
    if (!shape) return shape;
    auto reader = std::make_unique<ChildReader>(path, limits, std::move(log));
    Status started = reader->start();
    if (!started) return started;
    return std::unique_ptr<JetSource>(std::move(reader));
}

} // namespace gv::jet
