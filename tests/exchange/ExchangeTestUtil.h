// Helpers for the update-file tests: a scripted import host, fixture and
// log reading, and a small library to work on.
#pragma once

#include "exchange/Import.h"
#include "store/Database.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <csignal>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace gv::test {

// Answers questions from a rule (default: Add), and records everything.
class ScriptedHost : public ImportHost {
public:
    std::function<Answer(const std::string&)> rule = [](const std::string&) { return Answer::Add; };
    std::vector<std::string> questions;
    std::vector<int> limits;
    std::vector<ImportMessage> reports;
    int stopAfterQuestions = -1; // request a stop once this many questions were asked
    int stopAtProgress = -1;     // request a stop at the n-th progress call
    int progressCalls = 0;

    Answer ask(const std::string& q, int limitSeconds) override {
        questions.push_back(q);
        limits.push_back(limitSeconds);
        return rule(q);
    }
    void report(const ImportMessage& m) override { reports.push_back(m); }
    void progress(int, int) override { ++progressCalls; }
    bool stopRequested() override {
        return (stopAfterQuestions >= 0 &&
                static_cast<int>(questions.size()) >= stopAfterQuestions) ||
               (stopAtProgress >= 0 && progressCalls >= stopAtProgress);
    }
};

inline std::string fixture(const std::string& name) {
    return std::string(GV_TEST_DATA_DIR) + "/exchange/" + name;
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// The log lines that are neither empty nor headings (nor the encoding line).
inline std::vector<std::string> decisionLines(const std::string& logPath) {
    std::vector<std::string> out;
    for (auto& l : readLines(logPath))
        if (!l.empty() && l.rfind("Checking for new ", 0) != 0 &&
            l.rfind("Update file read as ", 0) != 0)
            out.push_back(l);
    return out;
}

// A library in its own folder, with a log path beside it.
struct Lib {
    TempDir dir;
    std::string path = makeLibrary(dir.path(), "Test Artist");
    std::string log = dir.file("log.txt");

    std::unique_ptr<Database> open() { return Database::open(path); }

    ImportResult import(const std::string& file, ImportHost& host, ImportOptions opt = {}) {
        opt.logPath = log;
        ImportSession session;
        return ImportUpdateFile(path, file, opt, host, session);
    }

    int64_t count(const std::string& sql) { return open()->scalar(sql).toInt(); }
    std::string text(const std::string& sql) { return open()->scalar(sql).toText(); }
};

// Lines joined with CR LF, as update files are written.
inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

} // namespace gv::test
