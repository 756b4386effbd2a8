#include "cli/Cli.h"
#include "store/Database.h"
#include "store/LibraryFiles.h"
#include "store/jet/JetConvert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GV_VERSION
#define GV_VERSION "0.0.0"
#endif

namespace gv::cli {

static std::vector<Command>& registry() {
    static std::vector<Command> r;
    return r;
}

Registrar::Registrar(Command c) {
    registry().push_back(c);
}

const std::vector<Command>& commands() {
    return registry();
}

bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) return false;
    value = *(it + 1);
    args.erase(it, it + 2);
    return true;
}

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

bool findLibrary(Context& ctx, const std::string& lib, LibraryTable& table, std::string& file) {
    table.programDir = ctx.programDir;
    ScanResult scanned = table.rescan();
    int i = table.resolve(lib);
    if (i >= 0) {
        table.current = i;
        file = table.libraries[static_cast<size_t>(i)].file;
        return true;
    }
    struct stat st {};
    if (::stat(lib.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        file = lib;
        return true;
    }
    ctx.err << "No library named or found at '" << lib << "' in " << ctx.programDir << "\n";
    // A library that is locked or damaged is not listed by its name.
    if (scanned.errors) ctx.err << kScanErrorsMessage << "\n";
    return false;
}

bool lockFolder(Context& ctx, const std::string& folder, const std::string& command,
                WriteLock& lock) {
    auto taken = AcquireWriteLock(folder, "gigvault-cli " + command);
    if (!taken) {
        ctx.err << taken.status().message << "\n";
        return false;
    }
    lock = std::move(*taken);
    return true;
}

bool findLibraryForWork(Context& ctx, const std::string& lib, const std::string& command,
                        LibraryTable& table, std::string& file, WriteLock& lock) {
    if (!findLibrary(ctx, lib, table, file)) return false;
    if (!lockFolder(ctx, FolderOfFile(file), command, lock)) return false;
    ResetReadOnly(file);
    return true;
}

int failOn(Context& ctx, const Status& s, const std::string& libraryFile) {
    if (s.code == dberr::LockedElsewhere && !libraryFile.empty())
        ctx.err << s.message << "\n" << LockedLibraryMessage(libraryFile) << "\n";
    else
        ctx.err << s.message << "\n";
    return kExitFailure;
}

namespace {

// Every control character as a printable escape (\x1b; \u009b for a C1
// control written in UTF-8), so that no text of a library can drive the
// terminal. With `listing` tabs, line breaks and backslashes are escaped
// too (\t, \n, \r, \\); without it they stay for the format to quote.
std::string escaped(const std::string& text, bool listing) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool lineBreakOrTab = c == '\t' || c == '\n' || c == '\r';
        if (listing && c == '\t')
            out += "\\t";
        else if (listing && c == '\n')
            out += "\\n";
        else if (listing && c == '\r')
            out += "\\r";
        else if (listing && c == '\\')
            out += "\\\\";
        else if ((c < 0x20 && !lineBreakOrTab) || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto c1 = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += hex[c1 >> 4];
            out += hex[c1 & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string listingText(const std::string& text) {
    return escaped(text, true);
}

std::string controlsEscaped(const std::string& text) {
    return escaped(text, false);
}

static void usage(std::ostream& os) {
    os << "usage: gigvault-cli [--dir DIR] COMMAND [ARGS]\n\ncommands:\n";
    for (const auto& c : commands())
        os << "  " << c.name << (*c.usage ? " " : "") << c.usage << "\n";
    os << "\nThe library folder is DIR, else $GIGVAULT_DIR, else ~/.local/share/gigvault.\n"
          "LIB is a library's display name or the path of its file.\n";
}

namespace {

// The standard output, buffered, remembering why a write to it failed: the
// first failure puts the stream in error, so the rest is not attempted.
class OutputBuffer : public std::streambuf {
public:
    OutputBuffer() { setp(buf_, buf_ + sizeof buf_); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        if (error_) return false;
        for (const char* p = pbase(); p < pptr();) {
            ssize_t n = ::write(STDOUT_FILENO, p, static_cast<size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                return false;
            }
            p += n;
        }
        setp(buf_, buf_ + sizeof buf_);
        return true;
    }

    char buf_[1 << 16];
    int error_ = 0;
};

// The exit status once everything printed has reached the output: a full
// disk, a file size limit or a closed pipe turns success into failure with
// a message, so that a script never takes a cut listing for a whole one.
int outputWritten(std::ostream& out, const OutputBuffer& buf, int rc) {
    out.flush();
    if (out && !buf.error()) return rc;
    std::cerr << "gigvault-cli: could not write the output"
              << (buf.error() ? std::string(": ") + std::strerror(buf.error()) : std::string())
              << "\n";
    return rc == kExitOk ? kExitFailure : rc;
}

} // namespace

} // namespace gv::cli

int main(int argc, char** argv) {
    using namespace gv::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    OutputBuffer outBuf;
    std::ostream out(&outBuf);
    // As with std::cout: what was printed shows before a message on stderr
    // or a question read from stdin, and at once on a terminal.
    std::cerr.tie(&out);
    std::cin.tie(&out);
    struct Untie { // `out` ends with main; the standard streams outlive it
        ~Untie() {
            std::cerr.tie(&std::cout);
            std::cin.tie(&std::cout);
        }
    } untie;
    if (::isatty(STDOUT_FILENO)) out.setf(std::ios::unitbuf);
    if (!args.empty() && args[0] == "--version") {
        out << "gigvault-cli " << GV_VERSION << "\n";
        return outputWritten(out, outBuf, kExitOk);
    }
    if (takeFlag(args, "--help") || takeFlag(args, "-h")) {
        usage(out);
        return outputWritten(out, outBuf, kExitOk);
    }
    std::string dir;
    if (!args.empty() && args[0] == "--dir") {
        if (args.size() < 2 || args[1].empty()) {
            usage(std::cerr);
            return kExitUsage;
        }
        dir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        usage(std::cerr);
        return kExitUsage;
    }
    std::string name = args.front();
    args.erase(args.begin());
    gv::jet::InstallOldFormatReader(); // the scan lists libraries in the old format too
    for (const auto& c : commands()) {
        if (name != c.name) continue;
        Context ctx{gv::ResolveProgramDir(dir), args, out, std::cerr};
        int rc = c.run(ctx);
        if (rc == kExitUsage)
            std::cerr << "usage: gigvault-cli [--dir DIR] " << c.name << " " << c.usage << "\n";
        return outputWritten(out, outBuf, rc);
    }
    std::cerr << "gigvault-cli: unknown command '" << name << "'\n";
    usage(std::cerr);
    return kExitUsage;
}
