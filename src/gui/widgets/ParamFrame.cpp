/*
 * Builds the shared look of the parameter widgets: a label that reports clicks, a monospace value
 * font, palette and check/radio styling helpers, and TParamFrame, the fixed-height base panel.
 * TParamFrame owns a vertical body layout whose margins line up with the painted rounded panel.
 * Subclasses fill that layout, starting with the title label, and get tagChanged when Tag takes a
 * new value. Painting draws the panel in BackgroundColor and, while highlighted, an aqua outline
 * on top of it.
 */
#include "ParamFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kInnerPadding = 8;
constexpr int kTopPadding = 4;
} // namespace

TClickLabel::TClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    // The press is accepted for every button, so it does not travel on to the parent; only the
    // left button reports a click.
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

QFont paramlook::ValueFont(int pointSize)
{
    QFont f(QStringLiteral("Lucida Console"), pointSize);
    // Families are tried in order, so the first one installed wins; the TypeWriter hint covers
    // systems that have none of them.
    f.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                   QStringLiteral("monospace")});
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

void paramlook::SetTextColor(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    // Both roles are set because labels draw with WindowText and editable fields draw with Text.
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

QString paramlook::IndicatorStyle()
{
    return QStringLiteral(
        "QCheckBox, QRadioButton { color: #FFFFFF; spacing: 6px; }"
        "QCheckBox:disabled, QRadioButton:disabled { color: rgba(255, 255, 255, 128); }"
        "QCheckBox::indicator { width: 12px; height: 12px; border: 2px solid #00FFFF;"
        " border-radius: 3px; background: transparent; }"
        "QCheckBox::indicator:checked { background: #00FFFF; }"
        "QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid #00FFFF;"
        " border-radius: 8px; background: transparent; }"
        "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5,"
        " radius:0.5, fx:0.5, fy:0.5, stop:0 #00FFFF, stop:0.5 #00FFFF, stop:0.6 transparent); }"
        "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: rgba(0, 255, 255, 64); }");
}

TParamFrame::TParamFrame(const QString &title, int height, QWidget *parent)
    : QWidget(parent), m_title(title), m_titleLabel(new QLabel(title, this)), m_body(new QVBoxLayout(this))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The body sits 8 pixels inside the panel at the sides and 4 at top and bottom: with the outer
    // margins, left and right are 12, top is 4 and bottom is 10.
    m_body->setContentsMargins(paramlook::kMarginLeft + kInnerPadding, kTopPadding,
                               paramlook::kMarginRight + kInnerPadding,
                               paramlook::kMarginBottom + kTopPadding);
    m_body->setSpacing(0);
    paramlook::SetTextColor(m_titleLabel, QColor(paramlook::kTitle));
}

void TParamFrame::setTitle(const QString &t)
{
    if (t == m_title)
        return;
    m_title = t;
    m_titleLabel->setText(t);
}

void TParamFrame::setTag(int tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    tagChanged();
}

void TParamFrame::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

QRect TParamFrame::panelRect() const
{
    return rect().adjusted(paramlook::kMarginLeft, 0, -paramlook::kMarginRight, -paramlook::kMarginBottom);
}

void TParamFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(panelRect()), paramlook::kRadius, paramlook::kRadius);
    if (m_highlighted) {
        p.setPen(QPen(QColor::fromRgba(paramlook::kAqua), 2));
        p.setBrush(Qt::NoBrush);
        // The outline is inset by one pixel, so the 2-pixel pen, centred on the path, stays inside
        // the filled panel.
        p.drawRoundedRect(QRectF(panelRect()).adjusted(1, 1, -1, -1), paramlook::kRadius, paramlook::kRadius);
    }
}

void TParamFrame::setHighlighted(bool on)
{
    m_highlighted = on;
    update();
}
