#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

// In-window message box: dims its parent, shows a title, a message and one
// "OK" button. It covers the whole parent and swallows mouse and keyboard
// input meant for anything behind it; OK (clicked, or Enter or Escape) is the
// only way out. Texts are shown
// as given (callers translate the message first).
class TNeoDialog : public QWidget {
    Q_OBJECT
public:
    // Box size and fade-in time.
    static constexpr int kBoxWidth = 320;
    static constexpr int kBoxHeight = 180;
    static constexpr int kFadeInMs = 200;

    // Shows a dialog over parent (which must not be null) and returns at once.
    // onClose, if any, runs when OK is pressed; the dialog then deletes itself
    // with deleteLater. Dialogs shown later lie on top of earlier ones.
    static TNeoDialog *Show(QWidget *parent, const QString &title, const QString &message,
                            std::function<void()> onClose = {});
    // The same box asking a question: one button per choice (texts already
    // translated), side by side; onChoice gets the index of the one pressed.
    static TNeoDialog *Ask(QWidget *parent, const QString &title, const QString &message,
                           const QStringList &choices, std::function<void(int choice)> onChoice);
    // The choice buttons, left to right (the single "OK" of Show included).
    QList<QAbstractButton *> buttons() const { return m_buttons; }

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    // The box, in the dialog's coordinates.
    QRect boxGeometry() const;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    TNeoDialog(QWidget *parent, const QString &title, const QString &message,
               std::function<void()> onClose, const QStringList &choices = {},
               std::function<void(int)> onChoice = {});

    static TNeoDialog *Present(TNeoDialog *dialog, QWidget *parent);
    void buildBox();
    void choiceClicked(int choice);
    void startFadeIn();
    void layoutBox();
    void okClicked();
    void keepDialogsOnTop();

    QString m_title;
    QString m_message;
    std::function<void()> m_onClose;
    bool m_closing = false;
    QPointer<QWidget> m_previousFocus;

    QWidget *m_box = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QAbstractButton *m_ok = nullptr;
    QStringList m_choices;
    std::function<void(int)> m_onChoice;
    QList<QAbstractButton *> m_buttons;
    int m_boxWidth = kBoxWidth;
    int m_boxHeight = kBoxHeight;
};
