// The "Categories" tab of the Recordings window: the lookup lists Type
// (Source and My source), Issue and Status with New, Change and Delete.
#pragma once

#include "recordings/LookupLists.h"
#include "recordings/ui/RecordingsTabPage.h"

#include <optional>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace gv {

class RecordingCategoriesTab : public RecordingsTabPage {
    Q_OBJECT
public:
    explicit RecordingCategoriesTab(RecordingsWindow& window);
    RecordingTabHooks hooks() override;

    // The lookup lists were reloaded.
    void fillLists();
    LookupList currentList() const { return current_; }

private:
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
