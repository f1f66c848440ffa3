#include "ElidedCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TElidedCheckBox::TElidedCheckBox(QWidget *parent) : QCheckBox(parent)
{
    // Its whole caption's width when there is room, down to a few letters when not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int TElidedCheckBox::textRoom() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    return std::max(0, contents.width() - 2);
}

QString TElidedCheckBox::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRoom());
}

QSize TElidedCheckBox::minimumSizeHint() const
{
    const QSize full = QCheckBox::minimumSizeHint();
    const int letters = fontMetrics().horizontalAdvance(QStringLiteral("Abcd…"));
    return {std::min(full.width(), full.width() - fontMetrics().horizontalAdvance(text()) + letters), full.height()};
}

void TElidedCheckBox::syncToolTip()
{
    const QString tip = isElided() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void TElidedCheckBox::resizeEvent(QResizeEvent *e)
{
    QCheckBox::resizeEvent(e);
    syncToolTip();
}

void TElidedCheckBox::paintEvent(QPaintEvent *)
{
    // A new language may have changed the caption since the last resize.
    syncToolTip();
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = shownText();
    p.drawControl(QStyle::CE_CheckBox, opt);
}
