// The note-box font toggle: Ctrl+Alt+F (Shift or not) in a note box switches
// it between the dialog font and the note font (NoteFont of the context,
// usually "Courier New"), so texts laid out in columns line up. Nothing is
// stored; the box keeps its font until its window closes.
#pragma once

#include <QString>

class QWidget;
class QKeyEvent;

namespace gv {

class AppContext;

// Gives the box the toggle; the note font is read from the context at each
// key press, so a choice in the Options window applies at once.
void installNoteFontToggle(QWidget* box, AppContext& ctx);
// True for Ctrl+Alt+F with or without Shift.
bool isNoteFontToggleKey(const QKeyEvent* event);
// One toggle of the box's font; false (nothing changed) when noteFont is empty.
bool toggleNoteFont(QWidget* box, const QString& noteFont);

} // namespace gv
