// Runs gigvault-cli as a separate process and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace gv::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell); `input` is fed to its stdin.
CliRun runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = {});

#ifdef GV_CLI_PATH
inline CliRun runCli(const std::vector<std::string>& args, const std::string& input = {}) {
    return runProgram(GV_CLI_PATH, args, input);
}
#endif

} // namespace gv::test
