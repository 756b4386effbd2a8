// "Undo last import" of the Import tab: shows what the last import added
// (and whether later work goes too), asks, puts the library's copy from
// before the import back, and reopens the windows that were open.
#pragma once

namespace gv {

class AppContext;

void UndoLastImport(AppContext& ctx);

} // namespace gv
