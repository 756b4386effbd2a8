/*
 * Turns a show-folder plan into the texts and grid behind the preview. Free functions give today's
 * date, the failing checksum results, the concert link text and the reason a plan cannot be added.
 * ShowTrackModel shows the plan's tracks in seven columns and reads the plan it holds by reference
 * on every call. SongChoiceDelegate edits the Song column with a combo box. An edit goes through
 * setData, which changes the PlanTrack in place, emits dataChanged for the whole row and then
 * tracksEdited. A change made to the plan from outside needs reload. The song list given at
 * construction feeds both the title rematch and the chooser.
 */
#include "recordings/ui/ShowFolderTracks.h"

#include "app/Widgets.h"
#include "concerts/SetList.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFont>

#include <algorithm>
#include <ctime>

namespace gv {

// localtime_r fills a tm the caller owns, so the date is in local time without the shared buffer
// of std::localtime; the 16-byte buffer holds the ten characters of YYYY-MM-DD and the terminator.
std::string TodayIso() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// Results keep the report's order, and a file with several failing entries appears once for each
// of them.
std::vector<FileCheck> FailedChecks(const ChecksumReport& report) {
    std::vector<FileCheck> failed;
    for (const FileCheck& c : report.checks)
        if (c.outcome != CheckOutcome::Ok && c.outcome != CheckOutcome::NotListed)
            failed.push_back(c);
    return failed;
}

std::string PlanConcertText(const ShowPlan& plan) {
    // The day is empty when the plan has no date, so a chosen concert without a date shows only
    // its details after a leading space.
    const std::string day = plan.date ? plan.date->text() : "";
    // A concert the collector chose wins over what the search found; a date whose text is T with
    // details Cornell gives "T Cornell".
    if (plan.chosen) return day + (plan.chosen->details.empty() ? "" : " " + plan.chosen->details);
    switch (plan.concert) {
    case ConcertFound::New:
        return "new: " + day + (plan.newDetails.empty() ? "" : " " + plan.newDetails);
    case ConcertFound::Several:
        return "choose the concert";
    case ConcertFound::NoDate:
        return "no date";
    // A single found concert falls through to the bare day after the switch.
    case ConcertFound::One:
        break;
    }
    return day;
}

// The tests run in a fixed order and the first that applies is returned: no tracks comes before a
// missing date, and new songs are tested last.
std::string PlanRefusal(const ShowPlan& plan, bool newSongs) {
    if (plan.tracks.empty()) return "no audio files to add";
    // A chosen concert lifts both concert refusals, whatever the search found.
    if (!plan.chosen && plan.concert == ConcertFound::NoDate)
        return "no concert date in the text file or the folder's name";
    if (!plan.chosen && plan.concert == ConcertFound::Several)
        return "several concerts on " + (plan.date ? plan.date->text() : "that day") +
               ": choose one";
    if (!newSongs && plan.hasNewSongs()) {
        std::string titles;
        int n = 0;
        // n counts every new title but only the first five are named; seven new titles give five
        // names followed by " and 2 more", while exactly five add no tail.
        for (const PlanTrack& t : plan.tracks) {
            if (t.match != SongMatch::New) continue;
            if (++n <= 5) titles += (titles.empty() ? "" : ", ") + t.title;
        }
        if (n > 5) titles += " and " + std::to_string(n - 5) + " more";
        return "titles without a song in the library: " + titles;
    }
    return {};
}

// ------------------------------------------------------------ the model

ShowTrackModel::ShowTrackModel(ShowPlan& plan, std::vector<SongChoice> songs, QObject* parent)
    : QAbstractTableModel(parent), plan_(plan), songs_(std::move(songs)) {}

ShowTrackModel::~ShowTrackModel() = default;

// The reset is empty because rows are read from the plan by reference, so it is enough to make
// views fetch every row again after the plan changed outside setData.
void ShowTrackModel::reload() {
    beginResetModel();
    endResetModel();
}

// The table is flat: only the invisible root has rows.
int ShowTrackModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(plan_.tracks.size());
}

int ShowTrackModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

QVariant ShowTrackModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The header texts follow the Column enum order, so ColCount bounds the array; other roles and
    // vertical headers get no text.
    static const char* const kHeaders[] = {"Track", "File", "Title", "Song",
                                           "Time",  "Link", "Check"};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= ColCount) return {};
    return QString(kHeaders[section]);
}

Qt::ItemFlags ShowTrackModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only Title and Song can be edited; every other column is derived from the plan.
    if (index.column() == ColTitle || index.column() == ColSong) f |= Qt::ItemIsEditable;
    return f;
}

// The first failing entry for the file returns at once with failed set. Otherwise the passing
// kinds are joined, so entries of kinds k1 and k2 give "ok (k1, k2)". "not listed" shows only when
// no entry passed, and a file with no entries gives an empty text.
QString ShowTrackModel::checkText(const PlanTrack& t, bool* failed) const {
    *failed = false;
    QString ok, notListed;
    for (const FileCheck& c : plan_.checks.checks) {
        if (c.file != t.file) continue;
        if (c.outcome == CheckOutcome::NotListed) {
            notListed = "not listed";
        } else if (c.outcome != CheckOutcome::Ok) {
            *failed = true;
            return QString::fromLatin1(CheckOutcomeText(c.outcome)) + " (" + qs(c.kind) + ")";
        } else {
            ok = ok.isEmpty() ? qs(c.kind) : ok + ", " + qs(c.kind);
        }
    }
    if (!ok.isEmpty()) return "ok (" + ok + ")";
    return notListed;
}

QVariant ShowTrackModel::data(const QModelIndex& index, int role) const {
    // Rows past the end of the plan's tracks give no data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PlanTrack& t = plan_.tracks[size_t(index.row())];
    const int c = index.column();
    if (role == Qt::EditRole) {
        if (c == ColTitle) return qs(t.title);
        if (c == ColSong)
            return QVariant::fromValue<qint64>(t.match == SongMatch::New ? 0 : t.idSong);
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (c) {
        case ColTrack: {
            QString n = QString::number(t.track) + qs(t.medley);
            // Volumes are shown from 1 although the recording index starts at 0, and volumes take
            // precedence over discs; track 3 with medley "a" on recording index 1 shows "vol 2:
            // 3a".
            if (plan_.recordings > 1) return QString("vol %1: %2").arg(t.recording + 1).arg(n);
            if (plan_.discs > 1) return QString("d%1: %2").arg(t.disc).arg(n);
            return n;
        }
        case ColFile:
            return qs(t.file);
        case ColTitle:
            return qs(t.title) + (t.segue ? " >" : "");
        case ColSong:
            if (t.match == SongMatch::New) return QString("new");
            if (t.match == SongMatch::Close) return "close: " + qs(t.songTitle);
            return qs(t.songTitle);
        case ColTime:
            // A negative time gives an empty cell.
            return t.seconds < 0 ? QString() : qs(TrackTimeText(t.seconds));
        case ColLink:
            // Every row shows the same text because the concert link belongs to the whole plan.
            return qs(PlanConcertText(plan_));
        case ColCheck: {
            bool failed = false;
            return checkText(t, &failed);
        }
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole) {
        if (c == ColCheck) {
            bool failed = false;
            checkText(t, &failed);
            // White text goes with the red background that BackgroundRole gives a failing check.
            if (failed) return QBrush(Qt::white);
        }
        if (c == ColSong && t.match == SongMatch::New) return QBrush(QColor(0xB0, 0x50, 0x00));
        if (c == ColSong && t.match == SongMatch::Close) return QBrush(QColor(0x00, 0x50, 0xA0));
        return {};
    }
    if (role == Qt::BackgroundRole && c == ColCheck) {
        bool failed = false;
        checkText(t, &failed);
        if (failed) return QBrush(QColor(0xC0, 0x10, 0x10));
        return {};
    }
    if (role == Qt::FontRole && c == ColCheck) {
        bool failed = false;
        checkText(t, &failed);
        if (!failed) return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::ToolTipRole) {
        if (c == ColSong && t.match == SongMatch::New)
            return QString("No song of this title in the library: it is added as a new song "
                           "only when \"Add titles without a song as new songs\" is ticked. "
                           "Double-click to choose a song.");
        if (c == ColSong && t.match == SongMatch::Close)
            return QString("A close match for the title; double-click to choose another song.");
        if (c == ColCheck) {
            // One line for each non-ok entry of the file, "not listed" included, as "kind:
            // outcome" followed by ", detail" only when there is a detail.
            QString tip;
            for (const FileCheck& k : plan_.checks.checks)
                if (k.file == t.file && k.outcome != CheckOutcome::Ok)
                    tip += (tip.isEmpty() ? "" : "\n") + qs(k.kind) + ": " +
                           CheckOutcomeText(k.outcome) + (k.detail.empty() ? "" : ", ") +
                           qs(k.detail);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        if (c == ColTitle) return qs("title from the " + t.titleFrom);
        return {};
    }
    return {};
}

bool ShowTrackModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Other roles and rows outside the plan are refused, and the track and views stay as they
    // were.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
    PlanTrack& t = plan_.tracks[size_t(index.row())];
    if (index.column() == ColTitle) {
        // A title that trims to nothing is refused, so a track keeps a title.
        const std::string title = TrimText(ss(value.toString()));
        if (title.empty()) return false;
        t.title = title;
        t.titleFrom = "collector";
        // The edited title is matched again against the library's songs.
        const std::string key = SongMatchKey(title);
        // The track starts as a new song of the edited title and becomes an exact match at the
        // first library song with the same match key; this path never gives a close match.
        t.match = SongMatch::New;
        t.idSong = 0;
        t.songTitle = title;
        for (const SongChoice& s : songs_)
            if (SongMatchKey(s.title) == key) {
                t.match = SongMatch::Exact;
                t.idSong = s.idSong;
                t.songTitle = s.title;
                break;
            }
    } else if (index.column() == ColSong) {
        // 0 makes the track a new song of its own title; any other id must be in the model's song
        // list or the edit is refused.
        const qint64 id = value.toLongLong();
        if (id == 0) {
            t.match = SongMatch::New;
            t.idSong = 0;
            t.songTitle = t.title;
        } else {
            auto it = std::find_if(songs_.begin(), songs_.end(),
                                   [id](const SongChoice& s) { return s.idSong == id; });
            if (it == songs_.end()) return false;
            t.match = SongMatch::Exact;
            t.idSong = id;
            t.songTitle = it->title;
        }
    } else {
        return false;
    }
    // The whole row is announced because an edited title also changes the Song cell's text, colour
    // and tooltip.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColCount - 1));
    // tracksEdited comes after dataChanged, so listeners see the updated row; it fires for every
    // accepted edit.
    emit tracksEdited();
    return true;
}

// ------------------------------------------------------------ the chooser

QWidget* SongChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    // No editor is made for other columns, and none when the index belongs to a model that is not
    // a ShowTrackModel, since songs() is needed.
    if (index.column() != ShowTrackModel::ColSong) return nullptr;
    auto* model = qobject_cast<const ShowTrackModel*>(index.model());
    if (!model) return nullptr;
    auto* box = new QComboBox(parent);
    box->setObjectName("cmbSong");
    // The title is read through EditRole so that the first item names the song that id 0 would
    // create.
    const QString title =
        index.sibling(index.row(), ShowTrackModel::ColTitle).data(Qt::EditRole).toString();
    box->addItem("new song: " + title, QVariant::fromValue<qint64>(0));
    for (const SongChoice& s : model->songs())
        box->addItem(qs(s.title), QVariant::fromValue<qint64>(s.idSong));
    box->setMaxVisibleItems(20);
    // Choosing an item commits and closes at once instead of waiting for focus to leave;
    // const_cast is needed because createEditor is const while emitting the signals is not.
    connect(box, &QComboBox::activated, this, [this, box] {
        auto* self = const_cast<SongChoiceDelegate*>(this);
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    return box;
}

void SongChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) return;
    // The match is made on the EditRole id, 0 for a new song; an id not in the list gives -1 and
    // falls back to item 0, the new song.
    const int at = box->findData(index.data(Qt::EditRole));
    box->setCurrentIndex(std::max(0, at));
}

void SongChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (box) model->setData(index, box->currentData(), Qt::EditRole);
}

} // namespace gv
