// gigvault-cli: command registry and helpers shared by the command files.
// Each cmd_*.cpp registers its commands with a static CliRegistrar.
#pragma once

#include "store/Libraries.h"
#include "store/Status.h"
#include "store/WriteLock.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace gv::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Context {
    std::string programDir;        // ends in '/'
    std::vector<std::string> args; // the command's own arguments
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    const char* name;
    const char* usage; // argument synopsis shown in the help text
    int (*run)(Context&);
};

struct Registrar {
    explicit Registrar(Command c);
};

const std::vector<Command>& commands();

// Scans the folder and finds LIB, a display name or a library file path.
// A path to a library outside the folder is accepted as it is. Prints the
// reason and returns false when there is no such library. Changes nothing,
// so commands that only read use it as it is.
bool findLibrary(Context& ctx, const std::string& lib, LibraryTable& table, std::string& file);

// findLibrary for a command that writes the library: takes the write lock
// of the library's folder for `command` and gives a read-only library file
// back its write permission. Prints the reason and returns false when the
// library is missing or another program holds the folder.
bool findLibraryForWork(Context& ctx, const std::string& lib, const std::string& command,
                        LibraryTable& table, std::string& file, WriteLock& lock);

// Takes the write lock of `folder` for `command`; prints why not and
// returns false when another program holds it.
bool lockFolder(Context& ctx, const std::string& folder, const std::string& command,
                WriteLock& lock);

// Prints a failure on a library and returns kExitFailure; a library the
// engine found locked is explained (who holds it, what to do).
int failOn(Context& ctx, const Status& s, const std::string& libraryFile = {});

// A name or path for a listing line: tabs, newlines and backslashes escaped
// as \t, \n and \\ so that one entry stays one line of tab-separated fields,
// and every other control character as \xHH (a C1 control as \u00HH), so
// that a library's text never reaches the terminal as a command to it.
std::string listingText(const std::string& text);
// The control characters of `text` escaped as listingText does, except
// tabs and line breaks, which a format that quotes them (CSV) keeps.
std::string controlsEscaped(const std::string& text);

// Takes "--name VALUE" out of args; returns true when present.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
bool takeFlag(std::vector<std::string>& args, const std::string& name);

} // namespace gv::cli
