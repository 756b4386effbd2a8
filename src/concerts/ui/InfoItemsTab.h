// The Information window's "Info" tab: the information items (title, notes)
// with their pictures in the shared picture box.
#pragma once

#include "concerts/Information.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gv {

class AppContext;
class InfoWindow;
class PictureBox;

class InfoItemsTab : public QWidget {
    Q_OBJECT
public:
    explicit InfoItemsTab(InfoWindow& window);

    // Reloads the items (saving the shown one's edits first) and shows the
    // item `id` (-1: the current one, -2: the first).
    void RefreshInfoList(int64_t id);
    // Shows the item of that key; false when it is not listed.
    bool showItem(int64_t idInfo);
    void FillInfoPictures();
    // Writes the shown item's edits; false when that failed.
    bool saveCurrent();
    // "&Copy Details to Clipboard" on this tab.
    std::string detailsText() const;

    int64_t currentId() const;
    bool entering() const { return entering_; }
    // True while a new item is typed or the shown one has unsaved edits.
    bool editing() const { return entering_ || dirty_; }
    PictureBox& pictures() { return *pictures_; }

    void newInfo();
    void AddInfo();
    void EndNewInfo();
    void DeleteInfo();
    void step(int by);

private:
    void showIndex(int index);
    void setPictureBusy(bool busy);
    void setEntering(bool on);

    InfoWindow& window_;
    AppContext& ctx_;
    std::vector<InfoItem> items_;
    int current_ = -1;
    bool entering_ = false;
    bool dirty_ = false;
    bool filling_ = false;

    QComboBox* dbcInfo_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdForward_ = nullptr;
    QLineEdit* txtTitle_ = nullptr;
    QPlainTextEdit* txtNotes_ = nullptr;
    QLineEdit* txtNewTitle_ = nullptr;
    QPlainTextEdit* txtNewNotes_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    PictureBox* pictures_ = nullptr;
};

} // namespace gv
