// The "Categories" tab of the Recordings window: the lookup lists Type
// (Source and My source), Issue and Status with New, Change and Delete.
#pragma once

#include "recordings/LookupLists.h"
#include "recordings/ui/RecordingsWindow.h"

#include <optional>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace gv {

class RecordingCategoriesTab : public TabPage {
    Q_OBJECT
public:
    explicit RecordingCategoriesTab(RecordingsWindow& window);
    bool editCopyList() override;

    // The lookup lists were reloaded.
    void fillLists();
    LookupList currentList() const { return current_; }

private:
    RecordingsWindow& window_;
    AppContext& ctx_;
    void chooseList(LookupList list);
    std::optional<std::string> selectedEntry() const;
    void newEntry();
    void changeEntry();
    void deleteEntry();
    void report(const Status& s);

    QRadioButton* optList_[3] = {};
    QListWidget* lists_[3] = {};
    QLineEdit* txtNewEntry_ = nullptr;
    QPushButton* cmdLBNew_ = nullptr;
    QPushButton* cmdLBchange_ = nullptr;
    QPushButton* cmdLBDelete_ = nullptr;
    LookupList current_ = LookupList::Source;
};

} // namespace gv
