/*
 * Shows the pictures of one owner at a time in a fixed box. PictureImage only turns drops and
 * double clicks into signals, and PictureBox handles them. PictureBox loads the owner's rows into
 * rows_ and tracks the shown one in current_ (-1 when none). It reads that row's file scaled into
 * a box fitted for it. A title edit is marked in titleDirty_ and written by saveTitle, which runs
 * before any reload, owner change or row change. Adding goes through the add_ function and
 * deleting through DeletePicture; both reload the rows and emit picturesChanged.
 */
#include "app/PictureBox.h"

#include "app/AppContext.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace gv {

namespace {

// Endings a drop takes; other files (metafiles included) are passed over.
bool droppable(const QString& path) {
    // Only the ending is checked, in lower case so ".JPG" matches too; whether the file really is
    // an image is decided later by addFile's scaled read.
    const QString l = path.toLower();
    return l.endsWith(".bmp") || l.endsWith(".gif") || l.endsWith(".jpg") || l.endsWith("jpeg") ||
           l.endsWith(".png");
}

// True when `path` (resolved, links followed) lies directly in `folder`.
bool insideFolder(const QString& path, const QString& folder) {
    // canonicalFilePath resolves links and ".." and is empty for a path that does not exist, so a
    // missing folder or file gives false; a file in a subfolder of `folder` also gives false.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !dir.isEmpty() && !file.isEmpty() && QFileInfo(file).absolutePath() == dir;
}

// Twips (fractions kept by the sizing rule) to whole pixels.
int px(double twips) {
    // 15 twips make one pixel, rounded half up: 1500 twips give 100 px, 1507.5 give 101.
    return int(twips / 15.0 + 0.5);
}

// Shows the wait cursor for the life of a scope and restores it on every exit, early returns
// included.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// For id "Date" the names are "cmdDateBack", "lblDaterec", "cmdDateDelete" and so on; captions,
// tips and the title name stay empty, so such a layout has no title box.
PictureBoxLayout pictureBoxNames(const QString& image, const QString& id, double w, double h) {
    PictureBoxLayout s;
    s.image = image;
    s.back = "cmd" + id + "Back";
    s.forward = "cmd" + id + "Forward";
    s.number = "lbl" + id + "rec";
    s.count = "lbl" + id + "max";
    s.add = "cmd" + id + "New";
    s.remove = "cmd" + id + "Delete";
    s.copy = "cmd" + id + "Copy";
    s.boxWidth = w;
    s.boxHeight = h;
    return s;
}

// --- PictureImage ---------------------------------------------------------------

void PictureImage::dragEnterEvent(QDragEnterEvent* event) {
    // Every drag is accepted here so the drop reaches dropEvent; the real checks happen in
    // PictureBox::dropData.
    event->acceptProposedAction();
}

void PictureImage::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void PictureImage::dropEvent(QDropEvent* event) {
    bool accepted = false;
    // The receiver answers through the pointer; PictureBox's lambda runs in this thread, so the
    // flag is set before emit returns.
    emit dropped(event->mimeData(), &accepted);
    if (accepted) {
        // A copy action, so the dragged file stays where it is.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PictureImage::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

// --- PictureBox -----------------------------------------------------------------------

PictureBox::PictureBox(AppContext& ctx, EditLock& lock, const PictureTable& table, AddFn add,
                       PictureBoxLayout layout, QWidget* parent)
    : QWidget(parent), ctx_(ctx), lock_(lock), table_(table), add_(std::move(add)),
      layout_(std::move(layout)) {
    // Created with the box as parent; layoutControls moves it into its holder.
    image_ = new PictureImage(this);
    image_->setObjectName(layout_.image);
    image_->setToolTip(layout_.imageTip);
    image_->setAcceptDrops(true);
    image_->setFrameShape(QFrame::StyledPanel);
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Starts at the nominal box size; showPicture shrinks it to the fitted size of each picture.
    image_->setFixedSize(boxSize());
    // Every later use of the title box checks title_ for null first.
    if (!layout_.title.isEmpty()) {
        title_ = new QLineEdit(this);
        title_->setObjectName(layout_.title);
        titleLabel_ = new QLabel(layout_.titleCaption, this);
        // textEdited fires only on user typing, not on setText, so showRow filling the box does
        // not mark it dirty.
        connect(title_, &QLineEdit::textEdited, this, [this] { titleDirty_ = true; });
        connect(title_, &QLineEdit::editingFinished, this, [this] { saveTitle(); });
    }
    auto label = [this](const QString& name, const QString& tip = {}) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setToolTip(tip);
        return l;
    };
    fileName_ = label(layout_.fileName);
    fileSize_ = label(layout_.fileSize);
    number_ = label(layout_.number, layout_.numberTip);
    count_ = label(layout_.count, layout_.countTip);
    back_ = namedButton(this, layout_.back.toUtf8().constData(), "<<", "Step back");
    forward_ = namedButton(this, layout_.forward.toUtf8().constData(), ">>", "Step forward");
    addButton_ =
        namedButton(this, layout_.add.toUtf8().constData(), layout_.addCaption, layout_.addTip);
    remove_ = namedButton(this, layout_.remove.toUtf8().constData(), layout_.removeCaption,
                          layout_.removeTip);
    copy_ =
        namedButton(this, layout_.copy.toUtf8().constData(), "Co&py", "Copy picture to clipboard");
    // Needs every control created above, since it only places them.
    layoutControls();

    connect(back_, &QPushButton::clicked, this, &PictureBox::stepBack);
    connect(forward_, &QPushButton::clicked, this, &PictureBox::stepForward);
    connect(addButton_, &QPushButton::clicked, this, &PictureBox::newPicture);
    connect(remove_, &QPushButton::clicked, this, &PictureBox::deletePicture);
    connect(copy_, &QPushButton::clicked, this, &PictureBox::copyPicture);
    connect(image_, &PictureImage::doubleClicked, this, &PictureBox::viewPicture);
    connect(image_, &PictureImage::dropped, this,
            [this](const QMimeData* data, bool* accepted) { *accepted = dropData(data); });
    // No owner yet: the box is empty and New, Delete and Copy start disabled.
    clearPicture();
    updateButtons();
}

void PictureBox::layoutControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    int row = 0;
    if (title_) {
        grid->addWidget(titleLabel_, row, 0);
        grid->addWidget(title_, row++, 1, 1, 2);
    }
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel("Filename:", this));
    file->addWidget(fileName_, 1);
    file->addWidget(new QLabel("File size:", this));
    file->addWidget(fileSize_);
    grid->addLayout(file, row++, 0, 1, 3);
    // The box keeps the room of its nominal size; the picture takes its top left.
    auto* holder = new QWidget(this);
    // The holder keeps a few pixels more than the nominal box, e.g. 3000 x 2250 twips give at
    // least 204 x 154 px.
    holder->setMinimumSize(px(layout_.boxWidth) + 4, px(layout_.boxHeight) + 4);
    // The holder has no layout, so the image stays at the holder's origin whatever its fitted
    // size.
    image_->setParent(holder);
    grid->addWidget(holder, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    auto* side = new QVBoxLayout;
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(back_);
    stepRow->addWidget(number_);
    stepRow->addWidget(new QLabel("of", this));
    stepRow->addWidget(count_);
    stepRow->addWidget(forward_);
    side->addLayout(stepRow);
    side->addWidget(addButton_);
    side->addWidget(remove_);
    side->addWidget(copy_);
    for (const QString& note : layout_.notes) {
        auto* n = new QLabel(note, this);
        n->setWordWrap(true);
        side->addWidget(n);
    }
    side->addStretch(1);
    grid->addLayout(side, row, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    // Both step buttons get the width of "<<<<" plus 12 px.
    for (QPushButton* b : {back_, forward_})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance("<<<<") + 12);
}

QSize PictureBox::boxSize() const {
    return {px(layout_.boxWidth), px(layout_.boxHeight)};
}

// The pending title edit goes to the old owner's row before the owner and rows change.
void PictureBox::setOwner(std::optional<int64_t> owner, const QString& ownerTitle) {
    saveTitle();
    owner_ = owner;
    ownerTitle_ = ownerTitle;
    FillPictures();
}

void PictureBox::FillPictures(int64_t selectId) {
    // Must run before rows_ is cleared and current_ reset, or the edit would be lost.
    saveTitle();
    rows_.clear();
    current_ = -1;
    // Without an owner the database is not asked and no error is shown; the box stays empty.
    Database* db = owner_ ? ctx_.session().db() : nullptr;
    if (db) {
        WaitCursor wait;
        // The qualified name calls the core loader, not this member of the same name.
        auto loaded = gv::FillPictures(*db, table_, *owner_);
        if (loaded)
            rows_ = std::move(*loaded);
        else
            ctx_.session().report(loaded);
    }
    // After a failed load the count reads 0.
    count_->setText(QString::number(rows_.size()));
    updateButtons();
    if (rows_.empty()) {
        clearPicture();
        number_->clear();
        fileName_->clear();
        return;
    }
    // When no id matches, including the default -1, the first row is shown; ids [7, 9, 12] with
    // selectId 9 give index 1.
    int index = 0;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == selectId) index = int(i);
    showRow(index);
}

void PictureBox::updateButtons() {
    // New depends only on having an owner, the other commands on having rows.
    const bool any = !rows_.empty();
    if (title_) {
        title_->setVisible(any);
        titleLabel_->setVisible(any);
    } else {
        fileName_->setVisible(any);
    }
    remove_->setEnabled(any);
    copy_->setEnabled(any);
    addButton_->setEnabled(owner_.has_value());
    // Otherwise the step buttons stay enabled, and stepBack and stepForward guard against no rows.
    if (layout_.stepOnlyWithRows) {
        back_->setEnabled(any);
        forward_->setEnabled(any);
    }
}

bool PictureBox::saveTitle() {
    // True when there is nothing to write: no title box, no edit, or no row shown.
    if (!title_ || !titleDirty_ || current_ < 0) return true;
    titleDirty_ = false;
    Database* db = ctx_.session().db();
    if (!db) return false;
    PictureRow& row = rows_[size_t(current_)];
    // The in-memory title changes only after the database write succeeds; a failure is shown by
    // report.
    if (!ctx_.session().report(SavePictureTitle(*db, table_, row.id, ss(title_->text()))))
        return false;
    row.title = ss(title_->text());
    return true;
}

void PictureBox::showRow(int index) {
    // Writes the previous row's edit before current_ moves; callers pass a valid index.
    saveTitle();
    current_ = index;
    const PictureRow& row = rows_[size_t(index)];
    number_->setText(QString::number(row.ctr));
    fileName_->setText(qs(row.picture));
    if (title_) title_->setText(qs(row.title));
    titleDirty_ = false;
    showPicture();
}

QString PictureBox::rowFile(const PictureRow& row) const {
    // Empty when the core cannot build a path or the file does not lie directly in the picture
    // folder, so callers treat it as unreadable.
    auto path = PictureFilePath(ss(ctx_.pictureDir), row.picture);
    if (!path) return {};
    const QString file = qs(*path);
    return insideFolder(file, ctx_.pictureDir) ? file : QString();
}

QImage PictureBox::readFitted(const QString& path, QSize* box) {
    const BoxSize fit = FitPictureFile(ss(path), layout_.boxWidth, layout_.boxHeight);
    // Each side is at least 1 px, so the reader is never asked for a zero size.
    const QSize size(std::max(1, px(fit.width)), std::max(1, px(fit.height)));
    QImageReader reader(path);
    // The image is decoded as stored, without turning it by its orientation tag.
    reader.setAutoTransform(false);
    // A scaled read: large photographs decode at (about) the box's size.
    reader.setScaledSize(size);
    QImage img = reader.read();
    // The box is set even when the read fails; callers check the image for null.
    if (box) *box = size;
    return img;
}

void PictureBox::clearPicture() {
    // A null shown_ makes copyPicture do nothing.
    shown_ = QImage();
    image_->clear();
    image_->setFixedSize(boxSize());
    fileSize_->clear();
}

void PictureBox::showPicture() {
    if (current_ < 0) return;
    const PictureRow& row = rows_[size_t(current_)];
    // A row without a file name is cleared quietly, without the warning below.
    if (row.picture.empty()) {
        clearPicture();
        return;
    }
    const QString path = rowFile(row);
    QSize box;
    QImage img = path.isEmpty() ? QImage() : readFitted(path, &box);
    if (img.isNull()) {
        clearPicture();
        Status e = imageLoadError();
        ctx_.dialogs().fail(qs(e.message), qs(e.title), MsgIcon::Warning);
        return;
    }
    shown_ = img;
    image_->setFixedSize(box);
    image_->setPixmap(QPixmap::fromImage(img));
    // Size in KiB with one decimal: 153600 bytes give "150.0 kB".
    fileSize_->setText(QString::number(double(QFileInfo(path).size()) / 1024.0, 'f', 1) + " kB");
}

void PictureBox::stepForward() {
    // At either end it beeps instead of wrapping.
    if (rows_.empty()) return;
    if (current_ + 1 < count())
        showRow(current_ + 1);
    else
        ctx_.dialogs().beep();
}

void PictureBox::stepBack() {
    if (rows_.empty()) return;
    if (current_ > 0)
        showRow(current_ - 1);
    else
        ctx_.dialogs().beep();
}

// The scaled read only checks that the file is an image; its result is dropped.
bool PictureBox::addFile(const QString& path) {
    QSize box;
    if (readFitted(path, &box).isNull()) {
        Status e = notAnImageRefusal();
        ctx_.dialogs().fail(qs(e.message), qs(e.title), MsgIcon::Warning);
        if (current_ >= 0)
            showPicture();
        else
            clearPicture();
        return false;
    }
    Database* db = ctx_.session().db();
    // Returns true here and after a refusal or failed write too, since the file was an image;
    // false only tells newPicture not to remember the folder.
    if (!db || !owner_) return true;
    PictureAddRequest r;
    r.owner = *owner_;
    // The core gets the owner's current number of pictures.
    r.count = count();
    r.sourcePath = ss(path);
    r.title = ss(ownerTitle_);
    r.pictureDir = ss(ctx_.pictureDir);
    r.programDir = ctx_.libraries.programDir;
    auto added = add_(*db, r);
    if (!ctx_.session().report(added)) return true;
    if (!added->refusal.ok) {
        ctx_.dialogs().fail(qs(added->refusal.message), qs(added->refusal.title), MsgIcon::Warning);
        if (current_ >= 0)
            showPicture();
        else
            clearPicture();
        return true;
    }
    // The row was added even though the copy failed, so the rows are still reloaded.
    if (!added->copyFailure.ok)
        ctx_.dialogs().fail(qs(added->copyFailure.message), qs(added->copyFailure.title));
    // Reloads with the new row shown and tells the window.
    FillPictures(added->id);
    emit picturesChanged();
    return true;
}

void PictureBox::newPicture() {
    // Runs only with an owner and when the lock is taken; every path after that releases it and
    // ends busyChanged.
    if (!owner_ || !lock_.enter(layout_.lockText)) return;
    saveTitle();
    emit busyChanged(true);
    FileRequest req;
    req.title = "Select picture";
    // Starts in the folder of the last added image, else the picture folder.
    req.directory = lastFolder_.isEmpty() ? ctx_.pictureDir : lastFolder_;
    req.fileName = "*.jpg";
    req.filter = "All Files (*.*)|*.*|JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|"
                 "GIF Files (*.gif)|*.gif|Windows Metafile (*.wmf)|*.wmf";
    req.filterIndex = 1;
    if (auto file = ctx_.dialogs().openFile(req)) {
        if (addFile(*file)) lastFolder_ = QFileInfo(*file).absolutePath();
    }
    lock_.release();
    emit busyChanged(false);
}

bool PictureBox::dropData(const QMimeData* data) {
    // Refused while another edit holds the lock or with no owner; false makes PictureImage ignore
    // the drop.
    if (lock_.locked() || !owner_) {
        ctx_.dialogs().beep();
        return false;
    }
    // Only dropped files are taken; raw image data is refused with a message.
    if (!data->hasUrls()) {
        if (data->hasImage())
            ctx_.dialogs().fail("Cannot load drag-and-drop image in this format!",
                                "OLE Bitmap format", MsgIcon::Warning);
        else
            ctx_.dialogs().fail("Cannot drag-and-drop images of this format!",
                                "Unknown image format!", MsgIcon::Warning);
        return false;
    }
    // Written once before the loop; each added file reloads the rows.
    saveTitle();
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        // Non-local URLs and other endings are skipped quietly; the drop still counts as accepted.
        if (path.isEmpty() || !droppable(path)) continue;
        addFile(path);
    }
    return true;
}

void PictureBox::deletePicture() {
    if (rows_.empty() || current_ < 0) {
        ctx_.dialogs().beep();
        return;
    }
    // Yes deletes the file as well, No removes only the link; Cancel or closing the dialog
    // returns.
    const MsgAnswer a = ctx_.dialogs().ask(
        layout_.deleteFirstLine + "\ror just remove link but don't delete image (No)"
                                  "\ror Cancel?",
        layout_.deleteTitle, MsgButtons::YesNoCancel, MsgAnswer::Cancel);
    if (a != MsgAnswer::Yes && a != MsgAnswer::No) return;
    Database* db = ctx_.session().db();
    if (!db) return;
    // Keeps FillPictures from writing a title to the row being deleted.
    titleDirty_ = false;
    // Declared outside the block so the wait cursor is gone before report can show a dialog.
    Result<PictureDelete> done = Status::success();
    {
        WaitCursor wait;
        done = DeletePicture(*db, table_, rows_[size_t(current_)].id, a == MsgAnswer::Yes,
                             ss(ctx_.pictureDir), ctx_.libraries.programDir);
    }
    if (!ctx_.session().report(done)) return;
    FillPictures();
    emit picturesChanged();
    // The core kept the file; the notice comes after the reload.
    if (done->fileKept) {
        Status n = pictureFileKeptNotice();
        ctx_.dialogs().inform(qs(n.message), qs(n.title));
    }
}

void PictureBox::viewPicture() {
    if (rows_.empty() || current_ < 0) return;
    const PictureRow& row = rows_[size_t(current_)];
    if (row.picture.empty()) return;
    const QString path = rowFile(row);
    if (path.isEmpty()) {
        Status e = imageLoadError();
        ctx_.dialogs().fail(qs(e.message), qs(e.title), MsgIcon::Warning);
        return;
    }
    // The file URL goes to the system's handler; failing that, a warning is shown.
    if (!ctx_.dialogs().openUrl(QUrl::fromLocalFile(path).toString()).ok)
        ctx_.dialogs().fail("No image viewer (web browser) available!", "Viewer not found!",
                            MsgIcon::Warning);
}

void PictureBox::copyPicture() {
    if (shown_.isNull()) return;
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setImage(shown_);
}

} // namespace gv
