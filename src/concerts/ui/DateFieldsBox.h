// One set of date fields of the Details tab (fraDate_0 shows the current
// date, fraDate_1 takes a new one): day, month, year, the hidden key box,
// details, notes, tour, the studio, interview and wanted flags and the two
// user fields with the library's captions; the tour combo's list and choice.
#pragma once

#include "concerts/DateChecks.h"
#include "concerts/Tours.h"

#include <QGroupBox>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace gv {

class AppContext;

class DateFieldsBox : public QGroupBox {
    Q_OBJECT
public:
    // `index` names the controls (txtDay_0 ...).
    DateFieldsBox(int index, AppContext& ctx, const QString& user1Caption,
                  const QString& user2Caption);

    // The texts of the boxes as typed.
    DatePanel texts() const;
    void setUserCaptions(const QString& user1, const QString& user2);
    // Refills the tour combo, keeping its choice; an empty entry first.
    void fillTours(const std::vector<TourListEntry>& list);
    void setTour(std::optional<int64_t> idTour);
    std::optional<int64_t> tourChosen() const;

    QLineEdit* day = nullptr;
    QLineEdit* month = nullptr;
    QLineEdit* year = nullptr;
    QLineEdit* dateId = nullptr; // hidden key box
    QLineEdit* details = nullptr;
    QPlainTextEdit* notes = nullptr;
    QComboBox* tour = nullptr;
    QCheckBox* studio = nullptr;
    QCheckBox* interview = nullptr;
    QCheckBox* wanted = nullptr;
    QLabel* user1Label = nullptr;
    QLabel* user2Label = nullptr;
    QLineEdit* user1 = nullptr;
    QLineEdit* user2 = nullptr;
};

} // namespace gv
