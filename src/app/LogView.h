// A read-only view of a log file's lines (the import log shown when an
// import has ended). A list with one uniform row per line instead of a text
// document: a log of a hundred thousand lines shows at once, where laying it
// out as a text document takes longer than the import itself. Lines can be
// selected and copied (Ctrl+C or the context menu).
#pragma once

#include <QListView>
#include <QString>

class QStringListModel;

namespace gv {

class LogView : public QListView {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    // The text of the log, its lines ended by LF or CR LF.
    void setPlainText(const QString& text);
    // The lines joined with LF.
    QString toPlainText() const;
    void clear();
    int lineCount() const;

    // Shown while the view holds no line.
    void setPlaceholderText(const QString& text);

    // The selected lines (all when none is selected) onto the clipboard.
    void copy() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringListModel* lines_;
    QString placeholder_;
};

} // namespace gv
