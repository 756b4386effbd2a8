/*
 * Collects the library's stored MP3 source paths, upper-cased and sorted, and answers whether a
 * show plan's folder is one of them or holds one by a prefix lookup in that sorted set.
 */
#include "showfolder/Catalogued.h"

#include "recordings/Mp3Paths.h"
#include "recordings/Mp3Sources.h"

namespace gv {

Result<std::set<std::string>> CataloguedMp3Paths(Database& db) {
    return guarded("Cannot read the library", [&]() -> Result<std::set<std::string>> {
        std::set<std::string> paths;
        auto q = db.prepare("SELECT Path FROM [MP3 src] WHERE Path IS NOT NULL");
        while (q.step())
            paths.insert(Mp3UpperName(q.getText(0)));
        return paths;
    });
}

bool PlanCatalogued(const ShowPlan& plan, const std::set<std::string>& catalogued) {
    if (plan.mp3Below.empty()) return false;
    // The folder itself, or one of its sub-folders (a recording per disc).
    const std::string key = Mp3UpperName(StoredMp3Path(plan.mp3Below));
    // lower_bound gives the first stored path not sorted before the key, and a stored sub-folder
    // sorts right after its folder: key "X/SHOW" with stored "X/SHOW/CD1" matches by prefix.
    auto it = catalogued.lower_bound(key);
    return it != catalogued.end() && it->compare(0, key.size(), key) == 0;
}

} // namespace gv
