// The Find window (frmFind, "Find facility"): a small separate window that
// stays on top of the others, searches the open library for a text (see
// concerts/Find.h) and shows each hit in the window that owns it. "&Find"
// shows the first hit, "Find&Next" the next one; "Find &all" lists every hit
// below the buttons, grouped by table, and shows the one chosen there.
#pragma once

#include "concerts/Find.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gv {

class AppContext;
class ChangeFollower;
class LongOperation;
class PanelStatusBar;

class FindWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~FindWindow() override;

    // Shows a hit in its window, as Find and Find Next do.
    void showHit(const FindHit& hit);
    // The hits "Find &all" listed, in search order.
    const std::vector<FindHit>& listedHits() const { return listed_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void find();
    void findNext();
    // Find (from the first table) or Find Next, and the hit shown.
    void search(bool next);
    void findAll();
    // Lists every hit of `text` in `tables`; quiet: no message when there is
    // none (a list read again after a change elsewhere).
    void listHits(const std::string& text, const FindTableSet& tables, bool quiet);
    // Records changed elsewhere: a list shown is read again, the chosen hit
    // kept, once the user is back in this window.
    void relist();
    void textEdited();
    FindTableSet checkedTables() const;
    // Tells the user how a search ended; database errors as every window does.
    void tell(const Status& s);
    // Puts the hits found since the last call into the list.
    void showListed();
    void listedChosen(QTreeWidgetItem* item);
    void placeOnScreen();

    AppContext& ctx_;
    QLineEdit* txtSearch_ = nullptr;
    std::array<QCheckBox*, kFindTableCount> chk01_{};
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdAll_ = nullptr;
    QTreeWidget* tvwHits_ = nullptr;
    PanelStatusBar* stsFind_ = nullptr;

    FindSearch search_;
    bool placed_ = false;
    std::vector<FindHit> listed_;
    size_t shownListed_ = 0; // of listed_, how many the list shows
    std::array<QTreeWidgetItem*, kFindTableCount> groups_{};
    LongOperation* listing_ = nullptr; // the running "Find &all"
    std::string listedText_;           // what the list shows the hits of
    FindTableSet listedTables_{};
    ChangeFollower* follower_ = nullptr;
};

} // namespace gv
