// Fuzz entry for the Jet reader and the converter behind it: any file must
// end in a title, a conversion or a report of damage, never a crash, a hang
// or an exception; a conversion that succeeds has copied at least a table.
//
// Built as a libFuzzer target (GV_FUZZ=ON with clang) and, with a small
// main of its own, as a replay of fuzz/jet-corpus in the normal test run.
#include "store/OldFormat.h"
#include "store/jet/JetConvert.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace gv::fuzzjet {

struct Workspace {
    std::string dir, input, output;
    Workspace() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gvjetfuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir = tmpl + "/";
        input = dir + "INPUT.MDB";
        output = dir + "OUTPUT.MDB";
    }
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline int runOne(const uint8_t* data, size_t size) {
    static Workspace ws;
    {
        std::ofstream out(ws.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!HasJetHeader(ws.input)) return 0; // the scan and convert pass such files by

    // the scan's title read
    std::vector<std::string> log;
    Result<LibraryTitle> title = jet::ReadJetLibraryTitle(ws.input, log);
    if (!title && title.status().message.empty()) std::abort();

    // a conversion of whatever it holds
    ::unlink(ws.output.c_str());
    jet::ConvertOptions any;
    any.anyDatabase = true;
    Result<jet::ConvertReport> r = jet::ConvertJetFile(ws.input, ws.output, any);
    if (r && r->tables <= 0) std::abort(); // "0 tables converted" is no conversion
    if (!r && r.status().message.empty()) std::abort();
    ::unlink(ws.output.c_str());
    return 0;
}

} // namespace gv::fuzzjet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return gv::fuzzjet::runOne(data, size);
}
