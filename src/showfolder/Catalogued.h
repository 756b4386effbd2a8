// Which show folders the library already holds: a folder is catalogued when
// a recording's MP3 source is that folder (or one of its disc sub-folders),
// the way a scan of a music tree leaves it.
#pragma once

#include "showfolder/ShowPlan.h"
#include "store/Database.h"
#include "store/Status.h"

#include <set>
#include <string>

namespace gv {

// Every MP3 source directory of the library in its stored form, upper-cased
// (stored directories are compared ignoring case).
Result<std::set<std::string>> CataloguedMp3Paths(Database& db);

// True when the plan's folder, or a sub-folder of it, is already a
// recording's MP3 source.
bool PlanCatalogued(const ShowPlan& plan, const std::set<std::string>& catalogued);

} // namespace gv
