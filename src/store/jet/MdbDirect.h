// The libmdb reader itself, in the calling process. Only the reading child
// of OpenJetFile calls it.
#pragma once

#include "store/jet/JetSource.h"

namespace gv::jet {

inline constexpr const char* kJetDamagedTitle = "Cannot read the old library!";

// The failure of a damaged Jet file, as every reader reports it.
Status JetDamaged(const std::string& path, const std::string& why);

// Opens `path` through libmdb in this process.
Result<std::unique_ptr<JetSource>> OpenMdbDirect(const std::string& path);

} // namespace gv::jet
