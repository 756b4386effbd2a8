// The one base of every tab of a window. A window builds its tabs in its
// own constructor, in tab order, and adds them to its tab strip; the frame
// then asks the tab in front through these calls, each with a default that
// does nothing, so a tab overrides only what it has.
//
//   class ToursTab : public TabPage {
//       void reload(std::optional<int64_t> id) override;   // another record
//       bool editCopyList() override;                      // Edit > Copy List
//   };
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

namespace gv {

class TabPage : public QWidget {
    Q_OBJECT
public:
    // `name`: the tab's object name (tabDetails, tabTours ...).
    explicit TabPage(const char* name = nullptr, QWidget* parent = nullptr);

    // The list shows another record while the tab is in front, or the tab
    // came to the front: show that record (nullopt: the list is empty).
    virtual void reload(std::optional<int64_t> id) { (void)id; }
    // The tab came to the front (called after reload()).
    virtual void entered() {}
    // The list is about to leave the current record while the tab is in
    // front: true keeps the list on it (the tab has said why).
    virtual bool refusesLeave() { return false; }
    // True while the tab holds unsaved edits of its own or runs an entry;
    // the window is then not refreshed from elsewhere.
    virtual bool editing() const { return false; }
    // The Edit menu's "Copy details" and "Copy List" while the tab is in
    // front; false: the tab has no such copy (the window decides).
    virtual bool editCopyDetails() { return false; }
    virtual bool editCopyList() { return false; }
    // The window closes: anything the tab keeps running stops.
    virtual void closing() {}
};

} // namespace gv
