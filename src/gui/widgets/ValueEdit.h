#pragma once

#include "ValueFormat.h"

#include <QLineEdit>

// The field that takes a typed value in place of a value text: only
// "0123456789.,:" get in, and after every keystroke the text is laid out
// again for its display kind. Enter or leaving the field asks to commit,
// Escape to cancel.
class TValueEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TValueEdit(QWidget *parent = nullptr);

    TDisplayKind kind() const { return m_kind; }
    // Starts an edit: the text laid out for the kind, all of it selected.
    void open(const QString &text, TDisplayKind kind);

signals:
    void commitRequested();
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reformat(const QString &typed);

    TDisplayKind m_kind = TDisplayKind::Whole;
};
