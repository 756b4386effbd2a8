// The MP3 tab's source of the current recording: where its MP3 files lie
// (a folder below the library's base directory, or a CD found by its
// label), with the source's quality and notes. Shows and writes the source
// fields, enters a new source (New, Apply, Cancel) with the directory
// window, deletes it, and sets the CD-ROM flag of every source.
#pragma once

#include "recordings/Mp3Sources.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace gv {

class RecordingMp3Tab;

class RecordingMp3Source : public QObject {
    Q_OBJECT
public:
    // Makes the fields and the source buttons as children of the tab.
    explicit RecordingMp3Source(RecordingMp3Tab& tab);
    // The fields with their labels.
    QLayout* buildFieldLayout();
    // New, Apply, Cancel, Delete.
    std::vector<QPushButton*> buttons() const;

    // Loads the recording's source (the shown one's edits are written first).
    void load(std::optional<int64_t> idRec);
    // Enables the fields and buttons for a recording with a source or without.
    void setShown(bool hasSource);
    // Writes edits of the shown source; false (after the message) when refused.
    bool saveBound();

    std::optional<int64_t> recording() const { return idRec_; }
    const std::optional<Mp3Source>& source() const { return source_; }
    bool entering() const { return entering_; }
    // Where the source's files are, by the fields shown.
    Mp3Directory locate();
    std::string cdVol() const;
    // The CD volume box is for a source on CD-ROM.
    void enableCdVol();

private:
    Mp3SourceFields fieldsShown() const;
    void showFields(const Mp3SourceFields& f);
    void newSource();
    void applyNew();
    void cancelNew();
    void endEntry();
    void deleteSource();
    void chooseDirectory();
    void cdFlagClicked();
    void setAllCdFlags(bool on);
    std::optional<std::string> mp3Base();
    std::vector<MountedVolume> volumes() const;

    RecordingMp3Tab& tab_;
    std::optional<int64_t> idRec_;
    std::optional<Mp3Source> source_;
    bool entering_ = false;
    bool loading_ = false;
    bool dirty_ = false;

    QLineEdit* txtMPDirectory_ = nullptr;
    QPushButton* cmdMPPath_ = nullptr;
    QLineEdit* txtMPCDvol_ = nullptr;
    QCheckBox* chkCDFlag_ = nullptr;
    QLineEdit* txtMPSource_ = nullptr;
    QLineEdit* txtMPSample_ = nullptr;
    QPlainTextEdit* txtMPNotes_ = nullptr;
    QPushButton* cmdMPNew_ = nullptr;
    QPushButton* cmdMPApply_ = nullptr;
    QPushButton* cmdMPCancel_ = nullptr;
    QPushButton* cmdMPDelete_ = nullptr;
    QMenu* mnuCdFlag_ = nullptr;
};

} // namespace gv
