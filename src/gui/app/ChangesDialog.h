#pragma once

#include "catalogue/ChangeList.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

// The list of what a write would change, over the window: page, title, the
// value the controller holds and the new one, as the pages show them. The
// technician goes on or cancels, and may keep the list as a text or CSV file.
// Like the message dialogs it dims the window and keeps every input to itself.
class TChangesDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 920;
    static constexpr int kBoxHeight = 560;

    // Shows the list over parent and returns at once; onClose gets true for
    // the proceed button, false for Cancel or Escape, and the dialog goes.
    // Texts are shown as given (translated by the caller).
    static TChangesDialog *Show(QWidget *parent, const QString &title, const catalogue::TChangeList &list,
                                const QString &newHeading, const QString &proceedText,
                                std::function<void(bool proceed)> onClose);

    // Where to save the list: the filter and the extension offered; empty
    // means cancelled. The window sets it; tests answer it.
    std::function<QString(const QString &filter, const QString &extension)> askSavePath;

    QTreeWidget *table() const { return m_table; }
    QPushButton *proceedButton() const { return m_proceed; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveTextButton() const { return m_saveText; }
    QPushButton *saveCsvButton() const { return m_saveCsv; }
    const catalogue::TChangeList &list() const { return m_list; }

    // Writes the list (csv or text) where askSavePath says and tells how it went.
    void SaveList(bool csv);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TChangesDialog(QWidget *parent, const QString &title, const catalogue::TChangeList &list,
                   const QString &newHeading, const QString &proceedText, std::function<void(bool)> onClose);
    void finish(bool proceed);
    void layoutBox();

    catalogue::TChangeList m_list;
    std::function<void(bool)> m_onClose;
    bool m_closing = false;
    QWidget *m_box = nullptr;
    QTreeWidget *m_table = nullptr;
    QPushButton *m_proceed = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_saveText = nullptr;
    QPushButton *m_saveCsv = nullptr;
};
