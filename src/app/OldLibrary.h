// Libraries kept in the old Jet format: converted in place, once the user
// agrees, before one is opened.
#pragma once

namespace gv {

class AppContext;

// Asks whether library i (in the old format) is to be converted now and,
// on Yes, converts it in place with its progress in the main window's
// status bar; the original is kept beside it. True when library i is now a
// library of the current format; on No or a failure nothing changes.
bool ConvertOldLibrary(AppContext& ctx, int i);

} // namespace gv
