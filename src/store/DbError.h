// The engine's exception and the error codes it carries. Kept apart from
// Database.h so that Status.h can turn a DbError into a Status without
// pulling in the engine.
#pragma once

#include <stdexcept>
#include <string>

namespace gv {

// Error codes the program tests; they keep the numbers the catalogue has
// always used so that log lines and messages read the same.
namespace dberr {
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int NoCurrentRecord = 3021;
constexpr int NoSuchTable = 3011;
constexpr int NoSuchColumn = 3018;
constexpr int UnrecognisedFormat = 3049;
constexpr int LockedElsewhere = 3051;
constexpr int RowDeleted = 3167;
constexpr int RowLocked = 3188;
constexpr int Constraint = 3022;
constexpr int ReadOnly = 3027;
constexpr int DiskFull = 3035;
constexpr int Other = 3000;
} // namespace dberr

class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace gv
