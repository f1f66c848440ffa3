#include "NeoDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWheelEvent>

namespace {

const QColor kOverlayColour(0, 0, 0, 153); // black at opacity 0.6
const QColor kBoxFill(0x1A, 0x1D, 0x26);
const QColor kBoxOutline(0x2D, 0x32, 0x3E);
const QColor kButtonFill(0x00, 0xFF, 0xFF);
const QColor kButtonDown(0x00, 0xD6, 0xD6);
constexpr qreal kBoxRadius = 10;
constexpr qreal kButtonRadius = 5;

// Geometry inside the box: the title docked at the top, the button at the
// bottom, the message in between.
constexpr int kTitleTop = 10;
constexpr int kTitleHeight = 40;
constexpr int kTitleSide = 10;
constexpr int kMessageSide = 20;
constexpr int kButtonHeight = 35;
constexpr int kButtonLeft = 80;
constexpr int kButtonTop = 10;
constexpr int kButtonRight = 80;
constexpr int kButtonBottom = 15;
// A message or question that needs more room than the usual box.
constexpr int kWideBoxWidth = 460;

// Labels and button are styled by object name, so that an application-wide
// style sheet cannot recolour them.
const char *const kStyleSheet =
    "#FLblTitle { color: #FFFFFF; background: transparent; font-size: 16pt; font-weight: bold; }"
    "#FLblMsg { color: #C0C0C0; background: transparent; font-size: 14pt; font-weight: normal; }"
    "#FBtnOK { font-size: 12pt; font-weight: bold; }";

// The rounded box holding the texts and the button.
class TNeoBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kBoxOutline, 1));
        p.setBrush(kBoxFill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
    }
};

// The flat cyan "OK" button. It never takes the keyboard focus, so no key
// can press it.
class TNeoOkButton : public QAbstractButton {
public:
    explicit TNeoOkButton(QWidget *parent, const QString &text = QStringLiteral("OK")) : QAbstractButton(parent)
    {
        setText(text);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? kButtonDown : kButtonFill);
        p.drawRoundedRect(QRectF(rect()), kButtonRadius, kButtonRadius);
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

TNeoDialog *TNeoDialog::Show(QWidget *parent, const QString &title, const QString &message,
                             std::function<void()> onClose)
{
    if (!parent) {
        qWarning("TNeoDialog::Show needs a parent widget");
        return nullptr;
    }
    return Present(new TNeoDialog(parent, title, message, std::move(onClose)), parent);
}

TNeoDialog *TNeoDialog::Ask(QWidget *parent, const QString &title, const QString &message,
                            const QStringList &choices, std::function<void(int)> onChoice)
{
    if (!parent || choices.isEmpty()) {
        qWarning("TNeoDialog::Ask needs a parent widget and a choice");
        return nullptr;
    }
    return Present(new TNeoDialog(parent, title, message, {}, choices, std::move(onChoice)), parent);
}

TNeoDialog *TNeoDialog::Present(TNeoDialog *dialog, QWidget *parent)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() == parent->window())
        dialog->m_previousFocus = focused;
    dialog->setGeometry(QRect(QPoint(0, 0), parent->size()));
    dialog->show();
    dialog->raise();
    dialog->setFocus(Qt::OtherFocusReason);
    dialog->startFadeIn();
    return dialog;
}

TNeoDialog::TNeoDialog(QWidget *parent, const QString &title, const QString &message,
                       std::function<void()> onClose, const QStringList &choices,
                       std::function<void(int)> onChoice)
    : QWidget(parent), m_title(title), m_message(message), m_onClose(std::move(onClose)),
      m_choices(choices), m_onChoice(std::move(onChoice))
{
    if (!m_choices.isEmpty()) {
        // A question carries a longer text and a row of buttons.
        m_boxWidth = kWideBoxWidth;
        m_boxHeight = 240;
    }
    setObjectName(QStringLiteral("TNeoDialog"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    setStyleSheet(QString::fromLatin1(kStyleSheet));
    buildBox();
    parent->installEventFilter(this);
}

void TNeoDialog::buildBox()
{
    m_box = new TNeoBox(this);
    m_box->setObjectName(QStringLiteral("FRectBox"));
    m_box->resize(m_boxWidth, m_boxHeight);

    m_titleLabel = new QLabel(m_box);
    m_titleLabel->setObjectName(QStringLiteral("FLblTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(false);
    m_titleLabel->setGeometry(kTitleSide, kTitleTop, m_boxWidth - 2 * kTitleSide, kTitleHeight);
    m_titleLabel->ensurePolished();
    // One line only: line breaks become spaces and what does not fit is elided.
    QString oneLine = m_title;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = QFontMetrics(m_titleLabel->font())
                              .elidedText(oneLine, Qt::ElideRight, m_titleLabel->width());
    m_titleLabel->setText(shown);
    if (shown != oneLine)
        m_titleLabel->setToolTip(m_title);

    // The message decides the box's size: a text that does not fit the usual
    // box widens it, then makes it taller, as far as the window allows.
    const int messageTop = kTitleTop + kTitleHeight;
    m_messageLabel = new QLabel(m_message, m_box);
    m_messageLabel->setObjectName(QStringLiteral("FLblMsg"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->ensurePolished();
    const int below = kButtonTop + kButtonHeight + kButtonBottom;
    const auto needed = [&] { return m_messageLabel->heightForWidth(m_boxWidth - 2 * kMessageSide); };
    if (messageTop + needed() + below > m_boxHeight && m_boxWidth < kWideBoxWidth)
        m_boxWidth = kWideBoxWidth;
    const int room = parentWidget() ? parentWidget()->height() - 40 : m_boxHeight;
    m_boxHeight = std::max(m_boxHeight, std::min(messageTop + needed() + below, std::max(room, m_boxHeight)));
    m_box->resize(m_boxWidth, m_boxHeight);
    m_titleLabel->setGeometry(kTitleSide, kTitleTop, m_boxWidth - 2 * kTitleSide, kTitleHeight);

    const int buttonTop = m_boxHeight - kButtonBottom - kButtonHeight;
    if (m_choices.isEmpty()) {
        m_ok = new TNeoOkButton(m_box);
        m_ok->setObjectName(QStringLiteral("FBtnOK"));
        m_ok->setGeometry(kButtonLeft, buttonTop, m_boxWidth - kButtonLeft - kButtonRight, kButtonHeight);
        connect(m_ok, &QAbstractButton::clicked, this, &TNeoDialog::okClicked);
        m_buttons << m_ok;
    } else {
        constexpr int kGap = 10;
        const int n = int(m_choices.size());
        const int width = (m_boxWidth - 2 * kMessageSide - (n - 1) * kGap) / n;
        for (int i = 0; i < n; ++i) {
            auto *b = new TNeoOkButton(m_box, m_choices.at(i));
            b->setObjectName(QStringLiteral("FBtnOK"));
            b->setGeometry(kMessageSide + i * (width + kGap), buttonTop, width, kButtonHeight);
            connect(b, &QAbstractButton::clicked, this, [this, i] { choiceClicked(i); });
            m_buttons << b;
        }
    }
    m_messageLabel->setGeometry(kMessageSide, messageTop, m_boxWidth - 2 * kMessageSide,
                                buttonTop - kButtonTop - messageTop);
}

void TNeoDialog::startFadeIn()
{
    auto *effect = new QGraphicsOpacityEffect(m_box);
    effect->setOpacity(0.0);
    m_box->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Once fully shown the box is drawn directly again (sharper text).
    connect(fade, &QPropertyAnimation::finished, m_box,
            [box = m_box] { box->setGraphicsEffect(nullptr); }, Qt::QueuedConnection);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect TNeoDialog::boxGeometry() const
{
    return m_box->geometry();
}

void TNeoDialog::layoutBox()
{
    m_box->move((width() - m_boxWidth) / 2, (height() - m_boxHeight) / 2);
}

void TNeoDialog::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutBox();
}

void TNeoDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kOverlayColour);
}

bool TNeoDialog::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget()) {
        if (e->type() == QEvent::Resize) {
            setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
        } else if (e->type() == QEvent::ChildAdded) {
            // A widget added to the parent later would lie above the dialogs.
            QObject *child = static_cast<QChildEvent *>(e)->child();
            if (child->isWidgetType() && !qobject_cast<TNeoDialog *>(child))
                QMetaObject::invokeMethod(this, &TNeoDialog::keepDialogsOnTop, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TNeoDialog::keepDialogsOnTop()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // children() is in stacking order, so raising in that order keeps the
    // dialogs' own order and puts all of them above the other widgets.
    const QObjectList siblings = parent->children();
    for (QObject *sibling : siblings) {
        if (auto *dialog = qobject_cast<TNeoDialog *>(sibling))
            dialog->raise();
    }
}

void TNeoDialog::choiceClicked(int choice)
{
    if (m_closing)
        return;
    // Closes as OK does, then tells which button it was.
    std::function<void(int)> onChoice = std::move(m_onChoice);
    m_onChoice = nullptr;
    m_onClose = [onChoice, choice] {
        if (onChoice)
            onChoice(choice);
    };
    okClicked();
}

void TNeoDialog::okClicked()
{
    if (m_closing)
        return;
    m_closing = true;
    QPointer<TNeoDialog> self(this);
    // Hand the keyboard back first; the completion routine may move it again.
    if (m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else if (hasFocus())
        clearFocus();
    hide();
    const std::function<void()> onClose = std::move(m_onClose);
    m_onClose = nullptr;
    if (onClose)
        onClose();
    // The click is still being delivered to the button: free it afterwards.
    if (self)
        deleteLater();
}

bool TNeoDialog::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // Window shortcuts stay quiet while the dialog holds the keyboard.
        e->accept();
        return true;
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}

// The overlay takes every mouse and key event, so nothing behind reacts and
// no key (Enter and Escape included) closes the dialog.
void TNeoDialog::mousePressEvent(QMouseEvent *e)
{
    e->accept();
}

void TNeoDialog::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
}

void TNeoDialog::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
}

void TNeoDialog::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
}

void TNeoDialog::wheelEvent(QWheelEvent *e)
{
    e->accept();
}

void TNeoDialog::keyPressEvent(QKeyEvent *e)
{
    // Enter or Escape answer OK, for a technician without a mouse; no key
    // ever reaches the widgets behind.
    const int key = e->key();
    if (!e->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape))
        okClicked();
    e->accept();
}

void TNeoDialog::keyReleaseEvent(QKeyEvent *e)
{
    e->accept();
}

bool TNeoDialog::focusNextPrevChild(bool next)
{
    // Tab must not walk to the widgets behind; once closing, Qt may move the
    // focus as usual.
    if (m_closing)
        return QWidget::focusNextPrevChild(next);
    return true;
}
