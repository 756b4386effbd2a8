// Schema upgrade: brings a library of an older structure up to "2.4".
#pragma once

#include "store/Database.h"
#include "store/Status.h"

#include <string>
#include <vector>

namespace gv {

struct UpgradeStep {
    std::string from; // the version the step starts from ("2.2" also covers "2.3")
    std::string to;
    // (table, column) pairs the step adds; a column's index comes with it.
    std::vector<std::pair<std::string, std::string>> addColumns;
    std::vector<std::string> createTables;
};

// The ladder, in the order the steps run.
const std::vector<UpgradeStep>& upgradeLadder();

struct UpgradeResult {
    Status status;
    std::string startVersion; // empty when the library had no version
    std::string version;      // version reached
    bool changed = false;
};

// Climbs the ladder from the library's version. Each step (structure and
// version together) is one transaction, so an interrupted upgrade resumes at
// the last finished step. `programDir` ends in '/'; it fills the picture and
// sound paths of the "2.0" step. `stopAt` ends the climb once that version is
// reached (used to build libraries of an older structure).
UpgradeResult UpgradeLibrary(const std::string& path, const std::string& programDir,
                             const StatusTextFn& status = {}, const std::string& stopAt = {});

} // namespace gv
