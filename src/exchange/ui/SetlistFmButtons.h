// "Import from setlist.fm..." and "Fetch setlist..." on the Import tab:
// setlist.fm files the collector chooses, or one setlist fetched from the
// site with the API key entered in Options, go through the tab's import
// (its progress, questions and log).
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QPushButton;

namespace gv {

class AppContext;
class ImportTab;

class SetlistFmButtons : public QWidget {
    Q_OBJECT
public:
    SetlistFmButtons(ImportTab& tab, AppContext& ctx);

    void importFiles();
    void fetch();
    // Fetch is offered only while an API key is entered.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void importPaths(const QString& label, const std::vector<std::string>& files);

    ImportTab& tab_;
    AppContext& ctx_;
    QPushButton* cmdSetlistFm_;
    QPushButton* cmdFetchSetlist_;
};

} // namespace gv
