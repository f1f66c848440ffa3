#include "ValueEdit.h"

#include "ParamFrame.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

TValueEdit::TValueEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,:]*")), this));
    setFont(paramlook::ValueFont(15));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("QLineEdit { background: #26272C; color: #E08327;"
                                 " border: 1px solid #00FFFF; border-radius: 3px; padding: 0 2px; }"));
    connect(this, &QLineEdit::textEdited, this, &TValueEdit::reformat);
    hide();
}

void TValueEdit::open(const QString &text, TDisplayKind kind)
{
    m_kind = kind;
    setText(ReformatTypedText(text, kind));
    selectAll();
}

void TValueEdit::reformat(const QString &typed)
{
    const QString laid = ReformatTypedText(typed, m_kind);
    if (laid != typed) {
        setText(laid);
        setCursorPosition(int(laid.size()));
    }
}

void TValueEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit commitRequested();
        return;
    case Qt::Key_Escape:
        event->accept();
        emit cancelRequested();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TValueEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu takes the focus only for a moment. A field that loses
    // the focus because its widget was disabled (edit mode left) is dropped
    // by the widget, not committed.
    if (event->reason() != Qt::PopupFocusReason && isVisible() && isEnabled())
        emit commitRequested();
}
