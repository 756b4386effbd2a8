// The maintainer panel's password: chosen by the collector the first time
// the panel opens and kept as a salted, iterated SHA-256 hash in the
// library folder's settings file (gigvault.ini), never in the program.
#pragma once

#include <QString>

namespace gv {

// The settings file of the library folder `programDir` (ends in '/').
QString maintainerSettingsFile(const QString& programDir);
bool hasMaintainerCode(const QString& programDir);
// Stores the hash of `password` under a fresh salt; false for an empty one
// or when the file cannot be written.
bool setMaintainerCode(const QString& programDir, const QString& password);
bool checkMaintainerCode(const QString& programDir, const QString& password);

} // namespace gv
