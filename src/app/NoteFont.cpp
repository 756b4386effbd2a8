/*
 * Adds a key filter to note boxes that, when Ctrl+Alt+F is released, flips the box's font between
 * the application font and the context's note font. The note font is read from the context at each
 * key, and the box itself carries whichever font it ends on.
 */
#include "app/NoteFont.h"

#include "app/AppContext.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace gv {

namespace {

class NoteFontFilter : public QObject {
public:
    // Parented to the box, so the filter is deleted along with it.
    NoteFontFilter(QWidget* box, AppContext& ctx) : QObject(box), ctx_(&ctx) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The key is acted on only while the context still exists.
        if (event->type() == QEvent::KeyRelease && ctx_ &&
            isNoteFontToggleKey(static_cast<QKeyEvent*>(event)))
            toggleNoteFont(static_cast<QWidget*>(watched), ctx_->noteFont);
        // Always false, so the key release still reaches the box.
        return false;
    }

private:
    // QPointer turns null if the context is deleted; the check in eventFilter relies on that.
    QPointer<AppContext> ctx_;
};

} // namespace

void installNoteFontToggle(QWidget* box, AppContext& ctx) {
    box->installEventFilter(new NoteFontFilter(box, ctx));
}

bool isNoteFontToggleKey(const QKeyEvent* e) {
    // Shift is masked out, so Ctrl+Shift+Alt+F matches too; Meta must be up.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return e->key() == Qt::Key_F && mods == (Qt::ControlModifier | Qt::AltModifier);
}

bool toggleNoteFont(QWidget* box, const QString& noteFont) {
    if (noteFont.isEmpty() || !box) return false;
    const QFont dialogFont = QApplication::font();
    QFont f = box->font();
    // Only the family is compared. A box in the dialog family, at any size, gets the note family;
    // any other box goes back to the whole dialog font.
    if (f.family() == dialogFont.family()) {
        f.setFamily(noteFont); // the size stays
        box->setFont(f);
    } else {
        box->setFont(dialogFont);
    }
    return true;
}

} // namespace gv
