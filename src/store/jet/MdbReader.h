// A Jet database file (.mdb, Jet 3 and Jet 4) read through MDB Tools'
// libmdb. Texts arrive in UTF-8: libmdb decodes Jet 3's Windows code-page
// text and Jet 4's compressed UCS-2.
#pragma once

#include "store/jet/JetSource.h"

namespace gv::jet {

// Opens `path` for reading; fails when it is not a Jet database or its
// catalogue cannot be read.
Result<std::unique_ptr<JetSource>> OpenJetFile(const std::string& path);

} // namespace gv::jet
