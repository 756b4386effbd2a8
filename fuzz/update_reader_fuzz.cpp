// Fuzz entry for the update-file reader and the import behind it: any file
// must end in an end-of-file or error report, never a crash, a hang or an
// exception escaping the import.
//
// Built as a libFuzzer target (GV_FUZZ=ON with clang) and, with a small
// main of its own, as a replay of the corpus in the normal test run.
#include "exchange/Import.h"
#include "exchange/UpdateFile.h"
#include "store/LibraryFiles.h"
#include "store/Schema.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace gv::fuzz {

class AddEverything : public ImportHost {
public:
    Answer ask(const std::string&, int) override { return Answer::Add; }
    bool waitsForAnswers() const override { return false; }
};

// A library folder made once: the model and an empty library to copy.
struct Workspace {
    std::string dir, empty, work, input, log;
    Workspace() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gvfuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir = tmpl + "/";
        if (!PrepareProgramDir(dir)) throw std::runtime_error("cannot prepare " + dir);
        if (!CreateLibraryFile(dir, "GV_EMPTY.MDB", "Fuzz"))
            throw std::runtime_error("cannot create the library");
        empty = dir + "GV_EMPTY.MDB";
        work = dir + "GV_WORK.MDB";
        input = dir + "input.txt";
        log = dir + "log.txt";
    }
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline int runOne(const uint8_t* data, size_t size) {
    static Workspace ws;
    writeBytes(ws.input, data, size);

    // the reader alone, value by value
    UpdateReader reader;
    if (reader.open(ws.input)) {
        try {
            for (size_t i = 0; i < size + 1; ++i)
                reader.next();
            std::abort(); // more values than bytes: the reader is not moving on
        } catch (const EndOfFile&) {
        } catch (const MalformedFile&) {
        }
    }

    // the import, first into an empty library, then again into the result
    std::filesystem::copy_file(ws.empty, ws.work,
                               std::filesystem::copy_options::overwrite_existing);
    ImportOptions opt;
    opt.logPath = ws.log;
    ImportSession session;
    AddEverything host;
    for (int pass = 0; pass < 2; ++pass) {
        ImportResult r = ImportUpdateFile(ws.work, ws.input, opt, host, session);
        // Only a UTF-16 file may be refused before it is read.
        if (!r.status.ok && r.status.message != kUtf16Message) std::abort();
        if (r.total < 0) std::abort();
    }
    return 0;
}

} // namespace gv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return gv::fuzz::runOne(data, size);
}
