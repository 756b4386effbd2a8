/*
 * Runs a program in a forked child whose stdin, stdout and stderr are files in a private temporary
 * folder. It waits for the child and returns its exit code or ending signal, together with the
 * captured output. RunSetup can send stdout to another path and set a file-size limit that applies
 * only in the child.
 */
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gv::test {

CliRun runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input, const RunSetup& setup) {
    TempDir io;
    const std::string in = io.file("in"), out = io.file("out"), err = io.file("err");
    writeFile(in, input);
    CliRun r;
    pid_t pid = ::fork();
    if (pid == 0) {
        int fi = ::open(in.c_str(), O_RDONLY);
        const std::string& to = setup.stdoutPath.empty() ? out : setup.stdoutPath;
        int fo = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fi, 0);
        ::dup2(fo, 1);
        ::dup2(fe, 2);
        // The limits are set after the fork, so only the child is restricted and the test process
        // keeps its own limits.
        if (setup.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, setup.ignoreSizeSignal ? SIG_IGN : SIG_DFL);
            rlimit l{};
            ::getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = static_cast<rlim_t>(setup.fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &l);
            rlimit noCore{0, 0}; // ended by the signal: no core file
            ::setrlimit(RLIMIT_CORE, &noCore);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv needs a null-terminated argv. If it returns, the child exits with 127.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child ended by a signal gets exitCode -1 and the signal number instead.
    r.exitCode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    // The files are read only after waitpid, so all output is in them. When stdoutPath was set,
    // `out` is never written and reads back empty.
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

} // namespace gv::test
