// The Linkup tab: lists the picture or sound files no library names, and
// links a chosen one to a song, recording, concert or information item of
// any known library.
#pragma once

#include "exchange/Unlinked.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QLabel;

namespace gv {

class ImportWindow;
class LinkTargetModel;

class LinkupTab : public QWidget {
    Q_OBJECT
public:
    explicit LinkupTab(ImportWindow& window);

    // The tab came to the front: the library and kind lists are filled.
    void activated();
    // Esc: ends a running build with what it has listed.
    void stopWork() { stop_ = true; }

private:
    void build();
    void listTargets();
    void link();
    // The library chosen in cmbDatabase; -1 when none or unknown.
    int chosenLibrary() const;
    LinkKind chosenKind() const;
    bool pictures() const;

    ImportWindow& window_;
    QRadioButton* optSounds_ = nullptr;
    QRadioButton* optPictures_ = nullptr;
    QPushButton* cmdBegin_ = nullptr;
    QListWidget* lstUnlinked_ = nullptr;
    QComboBox* cmbDatabase_ = nullptr;
    QLabel* lblPictures_ = nullptr;
    QComboBox* cmbPictures_ = nullptr;
    QTableView* flxListing_ = nullptr;
    LinkTargetModel* listing_ = nullptr;
    QPushButton* cmdLink_ = nullptr;
    QProgressBar* prgLinkup_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    // What the shown listing is of.
    int listedLibrary_ = -1;
    bool stop_ = false;
    LinkKind listedKind_ = LinkKind::Sound;
};

} // namespace gv
