/*
 * A panel of the Songs window for handling a song's lyric sets by concert: six radio options
 * decide what its one button does, and an editable combo lists the library's concerts. open()
 * stores the lyric set chosen in the window and shows its date. run() then calls the lyric-set
 * operation for the option with the current song, that set and the concert picked, and hands the
 * set to select to the changed callback when something changed. The concert list is reloaded
 * lazily, marked by dateListStale_.
 */
#include "songs/ui/SongsDatePanel.h"

#include "app/AppContext.h"
#include "app/Widgets.h"
#include "songs/ui/SongsWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gv {

namespace {

// Translates the core's notice icons to dialog icons; None gives no icon.
MsgIcon msgIcon(NoticeIcon i) {
    switch (i) {
    case NoticeIcon::Information:
        return MsgIcon::Information;
    case NoticeIcon::Warning:
        return MsgIcon::Warning;
    case NoticeIcon::Critical:
        return MsgIcon::Critical;
    case NoticeIcon::Question:
        return MsgIcon::Question;
    case NoticeIcon::None:
        break;
    }
    return MsgIcon::None;
}

struct DateOption {
    const char* caption;
    const char* button;
    const char* tip;
};
// Indexed by option number, which is also the case run() switches on, so the order here must match
// it.
const DateOption kDateOptions[6] = {
    {"&New Date", "&Set date", "Inserts new blank lyric set for given date"},
    {"New &Original artist", "&Set date", "Inserts new blank lyric set labelled Original Artist"},
    {"&Change current date", "C&hange date", "Change current date to selected date"},
    {"Change current to original &Artist", "C&hange date",
     "Change current date to Original Artist"},
    {"Reset to &Default", "&Reset to default", "Resets current date to Default"},
    {"&Remove date along with lyrics and notes", "D&elete date",
     "Deletes lyric and note set for current date"},
};

} // namespace

SongsDatePanel::SongsDatePanel(SongsWindow& window, QWidget* parent,
                               std::function<void(std::optional<int64_t>)> changed)
    : QWidget(parent), window_(window), changed_(std::move(changed)) {
    setObjectName("picDetails3");
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Select date function", this);
    frame->setObjectName("fraSDate");
    auto* options = new QVBoxLayout(frame);
    for (int i = 0; i < 6; ++i) {
        optSDate_[i] = new QRadioButton(kDateOptions[i].caption, frame);
        optSDate_[i]->setObjectName(QString("optSDate_%1").arg(i));
        options->addWidget(optSDate_[i]);
        // Only the button being switched on acts, since toggled also fires for the one switched
        // off.
        connect(optSDate_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optionChosen(i);
        });
    }
    layout->addWidget(frame);
    auto* label = new QLabel("Associate lyrics with a particular date:", this);
    label->setObjectName("lblSongDates");
    layout->addWidget(label);
    auto* line = new QHBoxLayout;
    dbcSongDates_ = new QComboBox(this);
    dbcSongDates_->setObjectName("dbcSongDates");
    dbcSongDates_->setEditable(true);
    dbcSongDates_->setInsertPolicy(QComboBox::NoInsert);
    line->addWidget(dbcSongDates_, 1);
    cmdDDNew_ = namedButton(this, "cmdDDNew", "", "");
    cmdDDNew_->setDefault(true);
    line->addWidget(cmdDDNew_);
    layout->addLayout(line);
    layout->addStretch();
    connect(cmdDDNew_, &QPushButton::clicked, this, &SongsDatePanel::run);
    optSDate_[0]->setChecked(true);
    optionChosen(0);
    hide();
}

void SongsDatePanel::refreshDateList() {
    // Every concert of the library: loaded when the panel needs it, so that
    // opening the window and changes to dates elsewhere stay quick.
    dateListStale_ = true;
    if (isVisibleTo(&window_)) loadDateList();
}

void SongsDatePanel::loadDateList() {
    dateListStale_ = false;
    Database* d = window_.db();
    if (!d) return;
    // The combo's text is kept across the reload and signals are blocked meanwhile, so refilling
    // neither loses what was typed nor reports changes.
    const QString text = dbcSongDates_->currentText();
    auto choices = ConcertChoices(*d);
    // On failure the error is shown and the combo is left empty.
    if (!choices) window_.fail(choices.status());
    dbcSongDates_->blockSignals(true);
    dbcSongDates_->clear();
    if (choices)
        for (const auto& c : *choices)
            dbcSongDates_->addItem(qs(c.text), qlonglong(c.idDate));
    dbcSongDates_->setCurrentIndex(-1);
    dbcSongDates_->setEditText(text);
    dbcSongDates_->blockSignals(false);
}

void SongsDatePanel::open(const std::optional<LyricSetEntry>& selected) {
    selected_ = selected;
    if (dateListStale_) loadDateList();
    show();
    if (!selected) return;
    // A number of 0 or more is a concert's ID date and is looked up in the list; one not in it
    // leaves the text empty. Other numbers are the Default and Original Artist sets, shown by
    // name.
    if (selected->number > -1) {
        int i = dbcSongDates_->findData(qlonglong(selected->number));
        dbcSongDates_->setCurrentIndex(i);
        if (i < 0) dbcSongDates_->setEditText(QString());
    } else {
        dbcSongDates_->setCurrentIndex(-1);
        dbcSongDates_->setEditText(selected->number == kDefaultLyricSet ? "Default"
                                                                        : "Original Artist");
    }
}

void SongsDatePanel::optionChosen(int option) {
    option_ = option;
    cmdDDNew_->setText(kDateOptions[option].button);
    cmdDDNew_->setToolTip(kDateOptions[option].tip);
}

void SongsDatePanel::run() {
    Database* d = window_.db();
    if (!d) return;
    auto song = window_.currentSongId();
    std::optional<int64_t> selected;
    std::string selectedText;
    if (selected_) {
        selected = selected_->number;
        selectedText = selected_->text;
    }
    // The chosen concert: the list entry whose text the combo shows.
    std::optional<int64_t> concert;
    // Only text matching a list entry exactly picks a concert; typed text matching none, or an
    // empty combo, leaves concert unset.
    int i = dbcSongDates_->findText(dbcSongDates_->currentText(), Qt::MatchExactly);
    if (i >= 0 && !dbcSongDates_->currentText().isEmpty())
        concert = dbcSongDates_->itemData(i).toLongLong();

    // Each question is Yes/No with No as the default, and only a Yes counts as consent.
    AskFn ask = [this](const std::string& m, const std::string& t, NoticeIcon icon) {
        return window_.context().dialogs().ask(qs(m), qs(t), MsgButtons::YesNo, MsgAnswer::No,
                                               msgIcon(icon), true) == MsgAnswer::Yes;
    };
    LyricSetChange c;
    switch (option_) {
    case 0:
        c = NewLyricSet(*d, song, concert);
        break;
    case 1:
        c = song ? NewArtistLyricSet(*d, *song, selected) : NewArtistLyricSet(*d, -1, std::nullopt);
        break;
    case 2:
        c = ChangeLyricSetDate(*d, song.value_or(-1), selected, concert);
        break;
    case 3:
        c = ChangeLyricSetDate(*d, song.value_or(-1), selected, kOriginalArtistLyricSet);
        break;
    case 4:
        if (song) c = ResetLyricSetToDefault(*d, *song, selected, ask);
        break;
    case 5:
        c = DeleteLyricSet(*d, song.value_or(-1), selected, selectedText, ask);
        break;
    default:
        break;
    }
    // A failure is shown with the icon the core chose, and the panel stays as it is.
    if (!c.status) {
        window_.fail(c.status, msgIcon(c.icon));
        return;
    }
    if (!c.changed) return; // declined: the panel stays open
    // The callback receives the lyric set the window should select after the change.
    changed_(c.select);
}

} // namespace gv
