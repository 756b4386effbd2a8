// The picture area every picture owner shares (a concert's pictures, an
// information item's pictures, a recording's covers): the image box fitted
// by the sizing rule and read scaled, the number and count labels, the
// file name and size, stepping, New from the file chooser, dropping files,
// deleting with the shared-file rule, viewing and copying. The owner's
// window gives the control names and texts (PictureBoxLayout), the table and
// its add routine, and tells the box which owner is current.
#pragma once

#include "concerts/Pictures.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QMimeData;
class QPushButton;

namespace gv {

class AppContext;
class EditLock;

struct PictureBoxLayout {
    QString image, imageTip;          // image box name and tip
    QString title, titleCaption;      // title box (empty: none)
    QString fileName = "lblPicture";  // file-name label
    QString fileSize = "lblFileSize"; // size label
    QString back, forward;            // "<<", ">>"
    QString number, numberTip, count, countTip;
    QString add, addCaption, addTip;
    QString remove, removeCaption, removeTip;
    QString copy;
    QStringList notes;
    double boxWidth = 0, boxHeight = 0; // nominal box, twips
    QString lockText;                   // "Entering New Date Picture ..."
    QString chooserErrorTitle;          // "Pictures Error!"
    QString deleteFirstLine;            // "Delete Date picture and delete from hard disk (Yes)"
    QString deleteTitle;
    bool stepOnlyWithRows = false; // "<<" and ">>" disabled without pictures
};

// A layout with the control names of a picture area: image box `image`,
// "cmd<id>Back", "cmd<id>Forward", "lbl<id>rec", "lbl<id>max", "cmd<id>New",
// "cmd<id>Delete", "cmd<id>Copy"; the nominal box `w` x `h` twips.
PictureBoxLayout pictureBoxNames(const QString& image, const QString& id, double w, double h);

// The image box: a label that takes dropped files and double clicks.
class PictureImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void dropped(const QMimeData* data, bool* accepted);
    void doubleClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // Adds a picture row through the table's own writer.
    using AddFn = std::function<Result<PictureAdd>(Database&, PictureAddRequest)>;

    PictureBox(AppContext& ctx, EditLock& lock, const PictureTable& table, AddFn add,
               PictureBoxLayout layout, QWidget* parent = nullptr);

    // Another owner (nullopt: none); `ownerTitle` starts new pictures' titles.
    void setOwner(std::optional<int64_t> owner, const QString& ownerTitle = {});
    // Reloads the owner's pictures and shows the first (or `selectId`).
    void FillPictures(int64_t selectId = -1);
    // Writes an edited title; false when it could not be written.
    bool saveTitle();

    int count() const { return int(rows_.size()); }
    int current() const { return current_; }
    const std::vector<PictureRow>& rows() const { return rows_; }
    // The picture shown (null when none).
    const QImage& shownImage() const { return shown_; }
    QSize boxSize() const;

    // The commands, as the buttons run them.
    void stepForward();
    void stepBack();
    void newPicture();
    void deletePicture();
    void viewPicture();
    void copyPicture();
    // Adds the image files of a drop; false when the drop is refused.
    bool dropData(const QMimeData* data);

signals:
    // A New runs (true) or ended (false): the window locks its navigation.
    void busyChanged(bool busy);
    // Pictures were added or deleted.
    void picturesChanged();

private:
    void showRow(int index);
    void showPicture();
    void clearPicture();
    // Reads a picture scaled into the box fitted for it; null on failure.
    QImage readFitted(const QString& path, QSize* box);
    // The row's file inside the picture folder, or empty.
    QString rowFile(const PictureRow& row) const;
    // Adds one file; false when it is no image that can be read.
    bool addFile(const QString& path);
    void layoutControls();
    void updateButtons();

    AppContext& ctx_;
    EditLock& lock_;
    const PictureTable& table_;
    AddFn add_;
    PictureBoxLayout layout_;
    std::optional<int64_t> owner_;
    QString ownerTitle_;
    std::vector<PictureRow> rows_;
    int current_ = -1;
    QImage shown_;
    QString lastFolder_;
    bool titleDirty_ = false;

    PictureImage* image_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* fileName_ = nullptr;
    QLabel* fileSize_ = nullptr;
    QLabel* number_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* copy_ = nullptr;
};

} // namespace gv
