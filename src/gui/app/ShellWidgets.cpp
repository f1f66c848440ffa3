#include "ShellWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QWindow>

namespace {
const QColor kAqua(0x00, 0xFF, 0xFF);
}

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
    p.setOpacity(on ? m_opacity : 0.28);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() && on ? QColor(0x23, 0x24, 0x29) : QColor(0x16, 0x16, 0x19));
    p.drawRoundedRect(box, 8, 8);
    QSvgRenderer svg(m_icon);
    if (!svg.isValid())
        return;
    const qreal side = std::min(box.width(), box.height()) - 14;
    QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    if (m_stripX >= 0) {
        // One flag of the strip: 56 x 36 bands side by side.
        const QSizeF flag(56, 36);
        const qreal h = side * flag.height() / flag.width();
        target = QRectF(box.center().x() - side / 2, box.center().y() - h / 2, side, h);
        p.save();
        p.setClipRect(target);
        const qreal scale = side / flag.width();
        const QSizeF whole = svg.defaultSize() * scale;
        svg.render(&p, QRectF(target.left() - m_stripX * scale, target.top(), whole.width(), whole.height()));
        p.restore();
        return;
    }
    svg.render(&p, target);
}

TCloseCircle::TCloseCircle(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TCloseCircle::mousePressEvent(QMouseEvent *e)
{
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
    const qreal side = std::min(width(), height()) - 2 * m;
    const QRectF c(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() ? QColor(0xFF, 0x45, 0x45) : QColor(0xE0, 0x2B, 0x2B));
    p.drawEllipse(c);
}

TTopBar::TTopBar(QWidget *parent) : QWidget(parent) {}

void TTopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x10, 0x12));
    p.setPen(QColor(0x23, 0x24, 0x29));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void TTopBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && onDrag)
        onDrag();
    QWidget::mousePressEvent(e);
}

TPicture::TPicture(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
{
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
    if (m_band > 0) {
        // Scale one band to the widget's width and move the strip up.
        const qreal scale = width() / size.width();
        p.setClipRect(rect());
        svg.render(&p, QRectF(0, m_offset * scale, size.width() * scale, size.height() * scale));
        return;
    }
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    svg.render(&p, QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}
