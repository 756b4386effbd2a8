// The MP3 tab's list of the files no track uses yet (lstMPFiles); a drag
// carries the file's name and list row.
#pragma once

#include <QListWidget>

namespace gv {

class Mp3FileList : public QListWidget {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-gigvault-mp3-file";
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {kMimeType}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

} // namespace gv
