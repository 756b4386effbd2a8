// The keys of an entry panel: Tab walks its fields in the order they are
// read on screen, and Escape cancels the entry being typed, as the panel's
// Cancel (or Close) button does.
#pragma once

#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace gv {

// While `cancel` is shown, Escape pressed with the focus anywhere inside
// `scope` clicks it (when it is enabled). While it is hidden the key goes
// on as before (to a copy's cancel request, a pop-up list ...).
void cancelOnEscape(QWidget* scope, QAbstractButton* cancel);

// Tab goes from each field to the next one in this order.
void tabInOrder(std::initializer_list<QWidget*> fields);

} // namespace gv
