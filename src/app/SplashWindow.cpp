/*
 * Builds one dialog that serves both as the start-up splash and as the About window, as chosen by
 * the constructor's startingUp flag. Both forms show a picture, the product name, the version and
 * platform lines and a description. The About form adds the Ok button and the database line, and
 * it deletes itself on close. The picture starts as a painted built-in pixmap and is replaced by
 * the first SplashPic.* found in the program folder (start-up) or in the library's picture path
 * (About). startTimer arms a timer whose only effect is to turn waiting() false; it never closes
 * the window.
 */
#include "app/SplashWindow.h"

#include "app/AppContext.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

#ifndef GV_VERSION
// Used only when the build defines no version.
#define GV_VERSION "0.0.0"
#endif

namespace gv {

namespace {

// These work out to 180 x 142 pixels. They set the built-in picture, the label's fixed size and
// the box that loaded pictures are scaled into.
constexpr int kPictureWidth = 2700 / 15;
constexpr int kPictureHeight = 2130 / 15;

// The built-in picture: a record with the program's initials.
QPixmap builtInPicture() {
    QPixmap pm(kPictureWidth, kPictureHeight);
    pm.fill(QColor(32, 40, 64));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint c(kPictureWidth / 2, kPictureHeight / 2);
    p.setBrush(QColor(15, 15, 15));
    p.setPen(Qt::NoPen);
    // The dark disc of radius 62 fits the 142-pixel height: the centre is at y 71, so it leaves 9
    // pixels above and below.
    p.drawEllipse(c, 62, 62);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // Draws six rings, at radii 30, 35, 40, 45, 50 and 55, between the red centre and the disc's
    // edge.
    for (int r = 30; r < 60; r += 5)
        p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    p.drawEllipse(c, 22, 22);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(12);
    p.setFont(f);
    // The 44 x 44 text box is centred on c, matching the red centre's diameter of 22 * 2.
    p.drawText(QRect(c.x() - 22, c.y() - 22, 44, 44), Qt::AlignCenter, "GV");
    return pm;
}

// The build date as "13 December 2026, 08:30".
QString buildDateText() {
    // __DATE__ pads a one-digit day with a space, giving two spaces after the month. simplified()
    // collapses them so "MMM d yyyy" parses. The C locale makes the English month names parse
    // whatever the user's locale.
    QDate d = QLocale::c().toDate(QString(__DATE__).simplified(), "MMM d yyyy");
    // __TIME__ is "hh:mm:ss"; the first five characters keep hours and minutes.
    QString time = QString(__TIME__).left(5);
    // If the date does not parse, the raw __DATE__ text is shown instead.
    if (!d.isValid()) return QString(__DATE__) + ", " + time;
    return QLocale::c().toString(d, "d MMMM yyyy") + ", " + time;
}

} // namespace

QString SplashWindow::versionLine() {
    return "Gigvault Version " + QString(GV_VERSION) + " - " + buildDateText();
}

QString SplashWindow::findSplashPicture(const QString& dir) {
    if (dir.isEmpty()) return {};
    // Directories are excluded, and the name sort makes the first match the same on every call.
    QStringList hits = QDir(dir).entryList({"SplashPic.*"}, QDir::Files, QDir::Name);
    return hits.isEmpty() ? QString() : QDir(dir).filePath(hits.first());
}

SplashWindow::SplashWindow(AppContext& ctx, bool startingUp, QWidget* parent)
    : QDialog(parent, startingUp ? (Qt::SplashScreen | Qt::FramelessWindowHint)
                                 : (Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)) {
    setObjectName("frmSplash");
    setWindowTitle("About Gigvault");
    setModal(false);
    // Only the About form is deleted on close, which is what lets ShowAbout's guarded pointer
    // reset. The start-up splash survives its close.
    setAttribute(Qt::WA_DeleteOnClose, !startingUp);

    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::Box);
    imgSplash_ = new QLabel(frame);
    imgSplash_->setObjectName("imgSplash");
    imgSplash_->setFixedSize(kPictureWidth, kPictureHeight);
    imgSplash_->setAlignment(Qt::AlignCenter);
    imgSplash_->setPixmap(builtInPicture());

    auto* lblProductName = new QLabel(QStringLiteral("Gigvault"), frame);
    lblProductName->setObjectName("lblProductName");
    QFont big = lblProductName->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lblProductName->setFont(big);
    auto* lblVersion = new QLabel(versionLine(), frame);
    lblVersion->setObjectName("lblVersion");
    // Keeps only the first two dot-separated parts, for example "6.8.0-45-generic" becomes "6.8".
    const QString kernel = QSysInfo::kernelVersion().section('.', 0, 1);
    QString system = QSysInfo::kernelType();
    // Capitalises the first letter, so "linux" shows as "Linux".
    if (!system.isEmpty()) system[0] = system[0].toUpper();
    auto* lblPlatform = new QLabel(system + ":  V" + kernel, frame);
    lblPlatform->setObjectName("lblPlatform");
    lblDatabase_ = new QLabel(frame);
    lblDatabase_->setObjectName("lblDatabase");
    // Hidden by default; only the About branch shows it, even when it stays empty.
    lblDatabase_->hide();
    auto* lblCopyright =
        new QLabel("A catalogue of one artist's live concerts and recordings.", frame);
    lblCopyright->setObjectName("lblDescription");
    cmdOK_ = new QPushButton("&Ok", frame);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setToolTip("Click to close screen");
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::close);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblProductName);
    texts->addWidget(lblVersion);
    texts->addWidget(lblPlatform);
    texts->addWidget(lblDatabase_);
    texts->addWidget(lblCopyright);
    texts->addStretch();
    auto* ok = new QHBoxLayout;
    ok->addStretch();
    ok->addWidget(cmdOK_);
    texts->addLayout(ok);
    auto* inner = new QHBoxLayout(frame);
    inner->addWidget(imgSplash_, 0, Qt::AlignTop);
    inner->addLayout(texts, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    tmrSplash_ = new QTimer(this);
    tmrSplash_->setObjectName("tmrSplash");
    tmrSplash_->setInterval(1500);
    // The timer is stopped in its own slot, so it fires once per startTimer call.
    connect(tmrSplash_, &QTimer::timeout, this, [this]() {
        waiting_ = false;
        tmrSplash_->stop();
    });

    if (startingUp) {
        cmdOK_->hide();
        loadPicture(ctx.programDir());
    } else {
        cmdOK_->show();
        lblDatabase_->show();
        if (ctx.hasLibrary()) {
            // Without readable settings: the built-in picture and no database line.
            if (auto v = ctx.session().variables()) {
                // Without hasVersion the database line is shown empty.
                if (v->hasVersion)
                    lblDatabase_->setText("Database Version " +
                                          QString::fromStdString(v->dbVersion) + " updated to " +
                                          QString::fromStdString(v->dbUpdates));
                // An empty or missing picture path keeps the built-in picture.
                if (v->picturePath && !v->picturePath->empty())
                    loadPicture(QString::fromStdString(NormalisePath(*v->picturePath)));
            }
        }
    }
    // The size is fixed before centring, so rect() already has the final size when the window is
    // moved.
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

bool SplashWindow::loadPicture(const QString& dir) {
    const QString path = findSplashPicture(dir);
    if (path.isEmpty()) return false;
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) return false; // the built-in picture stays
    // The image is scaled to fit inside 180 x 142 and keeps its proportions. For example, 900 x
    // 600 becomes 180 x 120.
    imgSplash_->setPixmap(QPixmap::fromImage(
        img.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

void SplashWindow::startTimer() {
    // The flag is set before the timer starts, so waiting() is true from this call until the
    // timeout.
    waiting_ = true;
    tmrSplash_->start();
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    // Ok is visible only in the About form, so the start-up splash stays open when clicked.
    if (cmdOK_->isVisible()) close(); // a click on the About window's frame closes it
}

} // namespace gv
