/*
 * Builds the Sounds tab: a list of the current song's sound files beside a panel that either plays
 * the chosen file inside the application through the DialogService (Play, Pause, Stop, elapsed and
 * total seconds) or offers a button that starts an external player. load fills sounds_ and the
 * list from the database and always ends in LoadSound, which closes any sound in progress and asks
 * PlanLoadSound how the chosen file is handled. Three flags hold playback state: soundOpen_ once
 * an in-app file is ready, plus soundPlaying_ and soundPaused_, which play, pause, stop and
 * closeSound never leave both true. Adding or deleting a sound writes to the database and then
 * reloads the whole list.
 */
#include "songs/ui/SongsSoundsTab.h"

#include "app/AppContext.h"
#include "app/StatusPanel.h"
#include "app/Widgets.h"
#include "songs/ui/SongsWindow.h"
#include "store/Settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace gv {

SongsSoundsTab::SongsSoundsTab(SongsWindow& window)
    : TabPage("tabSounds", &window), window_(window), ctx_(window.context()) {
    QWidget* tab = this;
    auto* row = new QHBoxLayout(tab);
    dblSoundFile_ = new QListWidget(tab);
    dblSoundFile_->setObjectName("dblSoundFile");
    row->addWidget(dblSoundFile_, 1);

    auto* right = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    cmdSndNew_ = namedButton(tab, "cmdSndNew", "&New", "Add a new Sound file");
    cmdSndDelete_ = namedButton(tab, "cmdSndDelete", "&Delete", "Delete this sound");
    cmdSndDelete_->setEnabled(false);
    buttons->addWidget(cmdSndNew_);
    buttons->addWidget(cmdSndDelete_);
    buttons->addStretch();
    right->addLayout(buttons);

    mmcSong_ = new QWidget(tab);
    mmcSong_->setObjectName("mmcSong");
    mmcSong_->setToolTip("Play / Pause / Stop");
    auto* media = new QHBoxLayout(mmcSong_);
    media->setContentsMargins(0, 0, 0, 0);
    auto* cmdPlay = namedButton(mmcSong_, "cmdPlay", QString::fromUtf8("\u25B6"), "Play");
    auto* cmdPause = namedButton(mmcSong_, "cmdPause", QString::fromUtf8("\u2016"), "Pause");
    auto* cmdStop = namedButton(mmcSong_, "cmdStop", QString::fromUtf8("\u25A0"), "Stop");
    for (QPushButton* b : {cmdPlay, cmdPause, cmdStop})
        media->addWidget(b);
    media->addStretch();
    right->addWidget(mmcSong_);
    cmdLaunch_ =
        namedButton(tab, "cmdLaunch", "&Launch RealAudio player", "Launch external sound player");
    // Hidden until LoadSound finds that the chosen file needs an external player.
    cmdLaunch_->hide();
    right->addWidget(cmdLaunch_);

    auto* times = new QGridLayout;
    lblElapsedTime_ = new QLabel(tab);
    lblElapsedTime_->setObjectName("lblElapsedTime");
    lblSoundLength_ = new QLabel(tab);
    lblSoundLength_->setObjectName("lblSoundLength");
    times->addWidget(new QLabel("Elapsed time:", tab), 0, 0);
    times->addWidget(lblElapsedTime_, 0, 1);
    times->addWidget(new QLabel("seconds", tab), 0, 2);
    times->addWidget(new QLabel("Total length:", tab), 1, 0);
    times->addWidget(lblSoundLength_, 1, 1);
    times->addWidget(new QLabel("seconds", tab), 1, 2);
    right->addLayout(times);
    auto* note =
        new QLabel("Sounds may be Midi files (*.mid) or wave files (*.wav)  RealAudio and MP3 are "
                   "supported via external players",
                   tab);
    note->setObjectName("lblSoundNote");
    note->setWordWrap(true);
    right->addWidget(note);
    right->addStretch();
    row->addLayout(right, 1);

    connect(cmdSndNew_, &QPushButton::clicked, this, &SongsSoundsTab::AddSound);
    connect(cmdSndDelete_, &QPushButton::clicked, this, &SongsSoundsTab::DelSound);
    connect(cmdLaunch_, &QPushButton::clicked, this, &SongsSoundsTab::launchSound);
    connect(cmdPlay, &QPushButton::clicked, this, &SongsSoundsTab::playSound);
    connect(cmdPause, &QPushButton::clicked, this, &SongsSoundsTab::pauseSound);
    connect(cmdStop, &QPushButton::clicked, this, &SongsSoundsTab::stopSound);
    // Only a click on an item prepares that file for playing; load and AddSound call LoadSound
    // themselves.
    connect(dblSoundFile_, &QListWidget::itemClicked, this, [this] { LoadSound(); });

    DialogService* dialogs = &ctx_.dialogs();
    // Reports that arrive while this tab is not playing are ignored. The total length is taken
    // from the reported duration only when LoadSound could not measure the file and left the label
    // empty.
    connect(dialogs, &DialogService::soundPosition, this, [this](qint64 pos, qint64 duration) {
        if (!soundPlaying_) return;
        lblElapsedTime_->setText(qs(FormatSoundSeconds(pos)));
        if (lblSoundLength_->text().isEmpty() && duration > 0)
            lblSoundLength_->setText(qs(FormatSoundSeconds(duration)));
    });
    connect(dialogs, &DialogService::soundFinished, this, [this] {
        if (!soundPlaying_) return;
        // Played to the end: back to the start, ready to play again.
        soundPlaying_ = false;
        lblElapsedTime_->setText("0.0");
    });
}

void SongsSoundsTab::load() {
    sounds_.clear();
    dblSoundFile_->clear();
    auto song = window_.currentSongId();
    Database* d = window_.db();
    // Without a song or a database both buttons are disabled, and LoadSound, finding no sounds,
    // clears the elapsed label.
    if (!song || !d) {
        cmdSndNew_->setEnabled(false);
        cmdSndDelete_->setEnabled(false);
        LoadSound();
        return;
    }
    auto read = FillSounds(*d, *song);
    // A failed read is reported but leaves an empty list with "&New" still enabled.
    if (read)
        sounds_ = std::move(*read);
    else
        window_.fail(read.status());
    for (const auto& s : sounds_)
        dblSoundFile_->addItem(qs(s.soundFile));
    cmdSndNew_->setEnabled(true);
    if (!sounds_.empty()) {
        cmdSndDelete_->setEnabled(true);
        // The first sound becomes current so that LoadSound prepares it. With none, the length
        // label is cleared here, because LoadSound's early return clears only the elapsed time.
        dblSoundFile_->setCurrentRow(0);
    } else {
        cmdSndDelete_->setEnabled(false);
        lblSoundLength_->clear();
    }
    LoadSound();
}

void SongsSoundsTab::closing() {
    closeSound();
}

void SongsSoundsTab::closeSound() {
    // The service is asked to stop only when something is playing or paused. All three flags are
    // reset, so Play refuses until LoadSound opens a file again.
    if (soundPlaying_ || soundPaused_) ctx_.dialogs().stopSound();
    soundPlaying_ = false;
    soundPaused_ = false;
    soundOpen_ = false;
}

void SongsSoundsTab::LoadSound() {
    // The previous sound is closed first, so switching entries never leaves the old one playing.
    closeSound();
    const int i = dblSoundFile_->currentRow();
    if (sounds_.empty() || i < 0 || i >= static_cast<int>(sounds_.size())) {
        lblElapsedTime_->clear();
        return;
    }
    const std::string name = sounds_[static_cast<size_t>(i)].soundFile;
    std::string ra, mp3;
    // Player programs come from the session variables when they exist; otherwise empty strings go
    // to PlanLoadSound.
    if (auto vars = ctx_.session().variables()) {
        ra = vars->raProgram;
        mp3 = vars->mp3Program;
    }
    soundPlan_ = PlanLoadSound(name, ra, mp3);
    // The plan has three outcomes: play inside (media buttons), external (launch button), or
    // neither, in which case its refusal is reported.
    if (soundPlan_.inside) {
        mmcSong_->show();
        cmdLaunch_->hide();
        soundPath_ = qs(SoundFilePath(ctx_.soundDir.toStdString(), name));
        soundOpen_ = true;
        const std::string file = soundPath_.toStdString();
        // The length is read by the wave or the MIDI reader according to the plan's kind; if it
        // can't be measured the label stays empty for soundPosition to fill.
        auto length = soundPlan_.kind == SoundKind::Wave ? WaveLengthMs(file) : MidiLengthMs(file);
        lblSoundLength_->setText(length ? qs(FormatSoundSeconds(*length)) : QString());
        lblElapsedTime_->setText("0.0");
        return;
    }
    lblElapsedTime_->clear();
    lblSoundLength_->clear();
    if (soundPlan_.external) {
        mmcSong_->hide();
        cmdLaunch_->setText(qs(soundPlan_.launchCaption));
        cmdLaunch_->show();
        // soundOpen_ stays false here, so Play and Stop do nothing for externally played files.
        soundPath_ = qs(SoundFilePath(ctx_.soundDir.toStdString(), name));
        return;
    }
    mmcSong_->hide();
    cmdLaunch_->hide();
    window_.fail(soundPlan_.refusal, soundPlan_.warning ? MsgIcon::Warning : MsgIcon::None);
}

void SongsSoundsTab::playSound() {
    if (!soundOpen_ || soundPlaying_) return;
    // A paused sound is resumed if the service allows it; if resuming fails, the file is started
    // again from the beginning.
    if (soundPaused_ && ctx_.dialogs().resumeSound()) {
        soundPaused_ = false;
        soundPlaying_ = true;
        return;
    }
    soundPaused_ = false;
    LaunchResult r = ctx_.dialogs().playSound(soundPath_);
    if (!r.ok) {
        // The failure message carries the service's error code and text; soundPlaying_ stays
        // false, so Play can be tried again.
        window_.fail(Status::failure("Sound error - " + std::to_string(r.code) + ": " +
                                         r.error.toStdString(),
                                     "Sound Error!"));
        return;
    }
    soundPlaying_ = true;
}

void SongsSoundsTab::pauseSound() {
    // Pausing only applies while playing; it moves the state from playing to paused.
    if (!soundPlaying_) return;
    ctx_.dialogs().pauseSound();
    soundPlaying_ = false;
    soundPaused_ = true;
}

void SongsSoundsTab::stopSound() {
    // Stop does nothing without an open file; otherwise it stops any playback and resets the
    // elapsed time to 0.0.
    if (!soundOpen_) return;
    if (soundPlaying_ || soundPaused_) ctx_.dialogs().stopSound();
    soundPlaying_ = false;
    soundPaused_ = false;
    lblElapsedTime_->setText("0.0");
}

void SongsSoundsTab::launchSound() {
    // Launching is refused with a beep unless the current plan names an external player; the file
    // path is the program's only argument.
    if (!soundPlan_.external) {
        ctx_.dialogs().beep();
        return;
    }
    LaunchResult r = ctx_.dialogs().startProgram(qs(soundPlan_.player), {soundPath_});
    if (!r.ok)
        window_.fail(Status::failure("Error " + std::to_string(r.code) + " occurred, reason - " +
                                         r.error.toStdString(),
                                     "Launch failed!"),
                     MsgIcon::Warning);
}

void SongsSoundsTab::AddSound() {
    // While the window's lock is held the request is refused with a beep. The lock is entered only
    // after the song and database checks, and it is released on every path that follows.
    if (window_.lock().locked()) {
        ctx_.dialogs().beep();
        return;
    }
    auto song = window_.currentSongId();
    Database* d = window_.db();
    if (!song || !d) return;
    window_.lock().enter("Entering New Sound ...");
    FileRequest req;
    req.title = "Open";
    req.directory = ctx_.soundDir;
    req.fileName = "*.*";
    req.filter = "All Files (*.*)|*.*|Midi Files (*.mid)|*.mid|Wave Files (*.wav)|*.wav";
    req.filterIndex = 0;
    req.mustExist = true;
    auto file = ctx_.dialogs().openFile(req);
    // A cancelled or failed file dialog only beeps.
    if (!file) {
        ctx_.dialogs().beep();
    } else {
        AddSoundResult r = gv::AddSound(*d, *song, file->toStdString());
        if (!r.status) {
            window_.fail(r.status, MsgIcon::Critical);
        } else {
            // load refills the list and makes the first row current; the loop then selects the new
            // sound by its id, and LoadSound prepares it for playing.
            load();
            for (size_t i = 0; i < sounds_.size(); ++i)
                if (sounds_[i].idSound == r.idSound)
                    dblSoundFile_->setCurrentRow(static_cast<int>(i));
            LoadSound();
        }
    }
    window_.lock().release();
}

void SongsSoundsTab::DelSound() {
    const int i = dblSoundFile_->currentRow();
    auto song = window_.currentSongId();
    // Delete needs a selected row and a current song; otherwise it beeps.
    if (sounds_.empty() || i < 0 || !song) {
        ctx_.dialogs().beep();
        return;
    }
    // The question defaults to No; any answer but Yes leaves the sound in place.
    if (ctx_.dialogs().ask("Do you wish to remove this sound?", "Delete Sound?", MsgButtons::YesNo,
                           MsgAnswer::No, MsgIcon::Question) != MsgAnswer::Yes)
        return;
    Database* d = window_.db();
    if (!d) return;
    // Playback is closed before the database delete, so the removed sound is not left playing.
    closeSound();
    Status s = gv::DelSound(*d, *song, sounds_[static_cast<size_t>(i)].idSound);
    if (!s) window_.fail(s, MsgIcon::Critical);
    // The list is reloaded even when the delete failed, so it shows what the database holds.
    load();
}

} // namespace gv
