/*
 * Builds one grid of date fields and turns it into plain data: texts collects the typed strings as
 * a DatePanel, and the tour helpers map between the combo and tour IDs. Every control's object
 * name gets the suffix _index, so panel 1 yields txtDay_1, fraDate_1 and so on. The tour combo's
 * first entry is blank with no data, so no chosen tour reads back as none, and fillTours and
 * setTour change the choice with the combo's signals blocked.
 */
#include "concerts/ui/DateFieldsBox.h"

#include "app/NoteFont.h"
#include "app/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace gv {

DateFieldsBox::DateFieldsBox(int index, AppContext& ctx, const QString& user1Caption,
                             const QString& user2Caption) {
    const QString n = QString("_%1").arg(index);
    // Appends the _index suffix and returns the same widget: txtDay with index 1 becomes txtDay_1.
    auto named = [&](QWidget* w, const char* base) {
        w->setObjectName(base + n);
        return w;
    };
    named(this, "fraDate");
    auto* g = new QGridLayout(this);
    day = new QLineEdit;
    month = new QLineEdit;
    year = new QLineEdit;
    dateId = new QLineEdit;
    details = new QLineEdit;
    notes = new QPlainTextEdit;
    // A few lines of notes; the list above gets the window's height, and the
    // box grows when the split is moved up.
    notes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    notes->setMinimumHeight(notes->fontMetrics().lineSpacing() * 4 + 8);
    tour = new QComboBox;
    studio = new QCheckBox("&Studio session");
    interview = new QCheckBox("&Interview");
    wanted = new QCheckBox("Date &Wanted");
    user1 = new QLineEdit;
    user2 = new QLineEdit;
    user1Label = new QLabel(user1Caption);
    user2Label = new QLabel(user2Caption);
    named(day, "txtDay");
    named(month, "txtMonth");
    named(year, "txtYear");
    named(dateId, "txtDateID");
    named(details, "txtDetails");
    named(notes, "txtNotes");
    named(tour, "dbcTour");
    named(studio, "chkStudio");
    named(interview, "chkInterview");
    named(wanted, "chkWanted");
    named(user1, "txtUser1");
    named(user2, "txtUser2");
    named(user1Label, "lblUser1");
    named(user2Label, "lblUser2");
    // The key box is a child of the group but never placed in the layout, so it stays out of sight
    // while still holding the date key text.
    dateId->setParent(this);
    dateId->hide();
    day->setMaximumWidth(40);
    month->setMaximumWidth(50);
    year->setMaximumWidth(60);
    user1->setMaximumWidth(60);
    user2->setMaximumWidth(60);
    user1Label->setBuddy(user1);
    user2Label->setBuddy(user2);
    notes->setTabChangesFocus(true);
    // These later calls are the ones in effect: a minimum of three lines plus 12 pixels, and an
    // ignored vertical size hint.
    notes->setMinimumHeight(notes->fontMetrics().lineSpacing() * 3 + 12);
    notes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    g->addWidget(new QLabel("dd"), 0, 0);
    g->addWidget(new QLabel("mmm"), 0, 1);
    g->addWidget(new QLabel("yyyy"), 0, 2);
    g->addWidget(day, 1, 0);
    g->addWidget(month, 1, 1);
    g->addWidget(year, 1, 2);
    auto* detailsLabel = new QLabel("Details:");
    g->addWidget(detailsLabel, 0, 3);
    g->addWidget(details, 1, 3, 1, 3);
    auto* tourLabel = new QLabel("To&ur:");
    tourLabel->setBuddy(tour);
    g->addWidget(tourLabel, 2, 0);
    g->addWidget(tour, 2, 1, 1, 5);
    g->addWidget(studio, 3, 0, 1, 2);
    g->addWidget(interview, 3, 2, 1, 2);
    g->addWidget(wanted, 3, 4, 1, 2);
    g->addWidget(user1Label, 4, 0);
    g->addWidget(user1, 4, 1);
    g->addWidget(user2Label, 4, 2);
    g->addWidget(user2, 4, 3);
    g->addWidget(new QLabel("Notes:"), 5, 0);
    g->addWidget(notes, 6, 0, 1, 6);
    // Column 5 and the notes row take the spare width and height.
    g->setColumnStretch(5, 1);
    g->setRowStretch(6, 1);
    installNoteFontToggle(notes, ctx);
}

DatePanel DateFieldsBox::texts() const {
    DatePanel t;
    t.parts = {ss(day->text()), ss(month->text()), ss(year->text())};
    t.details = ss(details->text());
    t.notes = ss(notes->toPlainText());
    t.user1 = ss(user1->text());
    t.user2 = ss(user2->text());
    return t;
}

void DateFieldsBox::setUserCaptions(const QString& caption1, const QString& caption2) {
    user1Label->setText(caption1);
    user2Label->setText(caption2);
}

void DateFieldsBox::fillTours(const std::vector<TourListEntry>& list) {
    // The choice is remembered by its data, not its index, because the refill can shift positions;
    // an empty combo or the blank entry gives an invalid QVariant and falls to index 0.
    const QVariant keep = tour->currentData();
    const QSignalBlocker block(tour);
    tour->clear();
    tour->addItem(QString());
    for (const auto& e : list)
        tour->addItem(qs(e.text), QVariant::fromValue<qlonglong>(e.idTour));
    int i = keep.isValid() ? tour->findData(keep) : 0;
    // A kept tour no longer in the list also falls back to the blank entry.
    tour->setCurrentIndex(i < 0 ? 0 : i);
}

void DateFieldsBox::setTour(std::optional<int64_t> idTour) {
    // No ID, or an ID not in the list, selects the blank entry.
    int i = idTour ? tour->findData(QVariant::fromValue<qlonglong>(*idTour)) : 0;
    const QSignalBlocker block(tour);
    tour->setCurrentIndex(i < 0 ? 0 : i);
}

std::optional<int64_t> DateFieldsBox::tourChosen() const {
    QVariant v = tour->currentData();
    // The blank entry carries no data, so it reads as no tour, as does an empty combo.
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

} // namespace gv

#include "moc_DateFieldsBox.cpp"
