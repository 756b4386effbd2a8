// The pieces the show-folder preview and the music-folder scan share: the
// track grid's model (titles and songs editable in place), the song chooser
// of its Song column, and the texts that say why a plan cannot be added.
#pragma once

#include "concerts/SetList.h"
#include "showfolder/ShowPlan.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <string>
#include <vector>

namespace gv {

// "YYYY-MM-DD" of today, for the checksum summary in the notes.
std::string TodayIso();

// The checks that stop a folder: anything but ok, except files that no
// checksum file lists.
std::vector<FileCheck> FailedChecks(const ChecksumReport& report);

// The concert the tracks link to, as the grid's Link column shows it.
std::string PlanConcertText(const ShowPlan& plan);

// Why the plan cannot be added as it stands (empty: it can): no tracks, no
// concert, titles without a song while new songs are not allowed.
// Checksum failures are left to the caller (the preview asks, a scan refuses).
std::string PlanRefusal(const ShowPlan& plan, bool newSongs);

// The tracks of a plan in the preview's grid. Title and Song are edited in
// place: a title edited is matched again (exactly) against the library's
// songs; the Song column takes an ID song (0: a new song of the title).
class ShowTrackModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColTrack, ColFile, ColTitle, ColSong, ColTime, ColLink, ColCheck, ColCount };

    ShowTrackModel(ShowPlan& plan, std::vector<SongChoice> songs, QObject* parent = nullptr);
    ~ShowTrackModel() override;

    const std::vector<SongChoice>& songs() const { return songs_; }
    // The plan changed as a whole (numbering, concert, checks).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A title or song changed (the count of new songs may have).
    void tracksEdited();

private:
    QString checkText(const PlanTrack& t, bool* failed) const;

    ShowPlan& plan_;
    std::vector<SongChoice> songs_;
};

// The Song column's editor: "new song" (a song of the track's title) and
// every song of the library, the matched one current.
class SongChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

} // namespace gv
