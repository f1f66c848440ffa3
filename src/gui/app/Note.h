#pragma once

#include <QLabel>
#include <QTimer>

// A short on-screen note that a write went through: a rounded strip near
// the bottom of the window that goes away by itself. One at a time; a new
// note replaces the one shown. Failures use the message dialog instead.
class TNote : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;

    // Shows text (already translated) over parent and returns at once.
    static TNote *Show(QWidget *parent, const QString &text);
    // The note shown over parent, if any.
    static TNote *Current(QWidget *parent);

private:
    explicit TNote(QWidget *parent);
    void place();

    QTimer m_hide;
};
