// Runs gigvault-cli as a separate process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace gv::test {

struct CliRun {
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;    // the signal that ended it
    std::string out;
    std::string err;
};

// How the program is run, as a full disk or a shell's `ulimit -f` would
// meet it: its output sent to a file of the caller's (such as /dev/full;
// `out` then stays empty), and the largest file it may write (0: no
// limit). Past the limit a write fails with EFBIG when the size signal is
// ignored; otherwise the signal ends the program, as in a shell.
struct RunSetup {
    std::string stdoutPath;
    long fileSizeLimit = 0;
    bool ignoreSizeSignal = true;
};

// Runs `program` with `args` (no shell); `input` is fed to its stdin.
CliRun runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = {}, const RunSetup& setup = {});

#ifdef GV_CLI_PATH
inline CliRun runCli(const std::vector<std::string>& args, const std::string& input = {}) {
    return runProgram(GV_CLI_PATH, args, input);
}
inline CliRun runCli(const std::vector<std::string>& args, const RunSetup& setup) {
    return runProgram(GV_CLI_PATH, args, {}, setup);
}
#endif

} // namespace gv::test
