#include "exchange/ui/UndoImportCommand.h"

#include "app/AppContext.h"
#include "app/Navigator.h"
#include "app/Widgets.h"
#include "exchange/ImportSnapshot.h"

namespace gv {

void UndoLastImport(AppContext& ctx) {
    auto& d = ctx.dialogs();
    if (!ctx.hasLibrary()) return d.beep();
    auto plan = PlanUndoImport(ctx.libraryPath());
    if (!plan) {
        if (plan.status().message == kNothingToUndoMessage)
            d.inform(qs(plan.status().message), qs(plan.status().title));
        else
            ctx.session().report(plan);
        return;
    }
    if (d.ask(qs(UndoQuestion(*plan)), kUndoTitle, MsgButtons::YesNo, MsgAnswer::No,
              plan->changedSince.empty() && plan->importEnded ? MsgIcon::Question
                                                              : MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    // The windows close first (writing what they hold) and let go of the
    // library; the same ones open again on the library put back.
    ctx.longWork().whenIdle([&ctx, plan = *plan]() {
        const QStringList tags = ctx.windows().openTags();
        if (!ctx.windows().closeAll()) return;
        ctx.session().close();
        Status s = UndoImport(plan);
        ctx.loadLibrarySettings();
        for (const QString& tag : tags)
            ctx.ShowChildWindow(tag);
        // Every kind of record changed, as after an import.
        ctx.navigator().notifyAllChanged();
        if (!ctx.session().report(s)) return;
        ctx.dialogs().inform(qs(UndoneMessage(plan)), kUndoneTitle);
    });
}

} // namespace gv
