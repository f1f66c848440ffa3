/*
 * Paints the window's chrome by hand: key-cap header buttons showing an SVG icon or one flag cut
 * from a strip, a red close circle, a gradient top bar that hands left presses to a callback, and
 * an SVG picture that ignores the mouse. The widgets keep a few plain fields (icon path, strip or
 * band offset, opacity, margin). Setters and mouse events change those fields and call update(),
 * so the next paintEvent redraws from them. Each paintEvent builds a fresh QSvgRenderer from the
 * stored path, so a new path shows on the next repaint.
 */
#include "ShellWidgets.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>
#include <QSvgRenderer>
#include <QWindow>

namespace {
// Rim colour of a checked header button, drawn twice as wide as the idle rim.
const QColor kAqua(0x00, 0xFF, 0xFF);
}

// With no focus policy the button is reached only by the pointer; keyboard focus never lands on
// it.
THeaderButton::THeaderButton(const QString &iconPath, QWidget *parent)
    : QAbstractButton(parent), m_icon(iconPath)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void THeaderButton::setIconPath(const QString &path)
{
    m_icon = path;
    update();
}

// Any negative value, as the default -1 is, draws the whole icon; zero or more switches paintEvent
// to cutting one flag out of the strip at that x.
void THeaderButton::setStripOffset(int x)
{
    m_stripX = x;
    update();
}

qreal THeaderButton::feedbackOpacity() const
{
    return m_opacity;
}

void THeaderButton::setFeedback(qreal opacity)
{
    m_opacity = opacity;
    update();
}

// Feedback cycle: entering and releasing show full opacity, pressing and leaving dim to 0.7, so a
// held press reads as dimmed until release.
void THeaderButton::enterEvent(QEnterEvent *e)
{
    setFeedback(1.0);
    QAbstractButton::enterEvent(e);
}

void THeaderButton::leaveEvent(QEvent *e)
{
    setFeedback(0.7);
    QAbstractButton::leaveEvent(e);
}

void THeaderButton::mousePressEvent(QMouseEvent *e)
{
    setFeedback(0.7);
    QAbstractButton::mousePressEvent(e);
}

void THeaderButton::mouseReleaseEvent(QMouseEvent *e)
{
    setFeedback(1.0);
    QAbstractButton::mouseReleaseEvent(e);
}

void THeaderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    const bool hot = underMouse() && on;
    // A disabled button is drawn at 0.3 whatever feedback it last had, and never looks hot.
    p.setOpacity(on ? m_opacity : 0.3);
    // The 2.5-pixel inset keeps the 1- or 2-pixel rim fully inside the widget instead of clipped
    // at its edges.
    const QRectF box = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    // A key cap: darker when idle, lit rim when pointed at or when it is the chosen one.
    QColor rim = hot ? QColor(0x00, 0xFF, 0xFF, 0x70) : QColor(0x2A, 0x2D, 0x35);
    qreal rimWidth = 1.0;
    if (isChecked()) {
        rim = kAqua;
        rimWidth = 2.0;
    }
    p.setPen(QPen(rim, rimWidth));
    p.setBrush(hot ? QColor(0x22, 0x25, 0x2C) : QColor(0x17, 0x18, 0x1C));
    p.drawRoundedRect(box, 8, 8);
    QSvgRenderer svg(m_icon);
    if (!svg.isValid())
        return;
    // The picture keeps its proportions and leaves a margin inside the cap.
    const QSizeF room = box.size() * 0.7;
    // At the 54x46 size hint the box is 49x41 and room is 34.3x28.7. A 56x36 flag fits by width:
    // shown is 34.3x22.05 and scale is 0.6125. With an offset of 112, the strip is drawn 68.6
    // pixels left of target, so the third flag lands in target. The clip hides its neighbours.
    if (m_stripX >= 0) {
        // One flag of the strip: 56 x 36 bands side by side.
        const QSizeF flag(56, 36);
        const QSizeF shown = flag.scaled(room, Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        const qreal scale = shown.width() / flag.width();
        const QSizeF whole = svg.defaultSize() * scale;
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(target, 2.5, 2.5);
        p.setClipPath(clip);
        // The strip keeps its own proportions (its default size times scale); only its left edge
        // moves, by the offset in scaled units.
        svg.render(&p, QRectF(target.left() - m_stripX * scale, target.top(), whole.width(), whole.height()));
        p.restore();
        return;
    }
    // An ordinary icon keeps its aspect ratio within 70% of the cap and is centred in it.
    const QSizeF shown = QSizeF(svg.defaultSize()).scaled(room, Qt::KeepAspectRatio);
    svg.render(&p, QRectF(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                          shown.width(), shown.height()));
}

TCloseCircle::TCloseCircle(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// The hot look comes from underMouse() at paint time, so entering and leaving only need a repaint.
void TCloseCircle::enterEvent(QEnterEvent *e)
{
    update();
    QAbstractButton::enterEvent(e);
}

void TCloseCircle::leaveEvent(QEvent *e)
{
    update();
    QAbstractButton::leaveEvent(e);
}

void TCloseCircle::mousePressEvent(QMouseEvent *e)
{
    // A margin of 7 instead of 6 shrinks the circle by two pixels across while held: at 28x28 the
    // side goes from 16 to 14.
    m_margin = 7;
    update();
    QAbstractButton::mousePressEvent(e);
}

void TCloseCircle::mouseReleaseEvent(QMouseEvent *e)
{
    m_margin = 6;
    update();
    QAbstractButton::mouseReleaseEvent(e);
}

void TCloseCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = m_margin;
    // The circle is the largest square that fits the shorter side minus both margins, centred in
    // the widget.
    const qreal side = std::min(width(), height()) - 2 * m;
    const QRectF c(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    const bool hot = underMouse();
    p.setPen(QPen(QColor(0x8A, 0x1A, 0x1A), 1.0));
    p.setBrush(hot ? QColor(0xFF, 0x4D, 0x4D) : QColor(0xE0, 0x2B, 0x2B));
    p.drawEllipse(c);
    if (hot) {
        // The cross shows what the circle does once the pointer is on it.
        const qreal k = side * 0.2;
        p.setPen(QPen(QColor(0x4A, 0x08, 0x08), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c.center() + QPointF(-k, -k), c.center() + QPointF(k, k));
        p.drawLine(c.center() + QPointF(-k, k), c.center() + QPointF(k, -k));
    }
}

TTopBar::TTopBar(QWidget *parent) : QWidget(parent) {}

void TTopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(0x17, 0x18, 0x1C));
    fill.setColorAt(1, QColor(0x0E, 0x0E, 0x11));
    p.fillRect(rect(), fill);
    p.setPen(QColor(0x23, 0x24, 0x29));
    // Drawn at height - 1 so the bottom rule lies on the last visible row rather than just outside
    // the widget.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void TTopBar::mousePressEvent(QMouseEvent *e)
{
    // Only a left press calls the callback, and only when one is set. The event still goes to
    // QWidget afterwards.
    if (e->button() == Qt::LeftButton && onDrag)
        onDrag();
    QWidget::mousePressEvent(e);
}

TPicture::TPicture(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
    // Clicks and hovers pass through the picture to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPicture::setPath(const QString &path)
{
    m_path = path;
    update();
}

void TPicture::setBand(int offset, int band)
{
    m_offset = offset;
    m_band = band;
    update();
}

void TPicture::paintEvent(QPaintEvent *)
{
    QSvgRenderer svg(m_path);
    if (!svg.isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF size = svg.defaultSize();
    // Band mode is chosen by a positive band height alone. Drawing uses only the offset: a strip
    // of default size 100x400 in a widget 50 wide gets scale 0.5. With offset -100 it is drawn at
    // y = -50 as 50x200, and the clip keeps only what falls inside the widget.
    if (m_band > 0) {
        // Scale one band to the widget's width and move the strip up.
        const qreal scale = width() / size.width();
        p.setClipRect(rect());
        svg.render(&p, QRectF(0, m_offset * scale, size.width() * scale, size.height() * scale));
        return;
    }
    // Without a band the whole SVG is fitted into the widget with its aspect ratio kept and
    // centred on both axes.
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    svg.render(&p, QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}
