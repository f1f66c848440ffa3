/*
 * Base of the slider widgets: the constructor builds the header row with the title. Each subclass
 * constructor then adds its value labels to headerRow and calls installBar, which styles the bar,
 * adds the limit row and wires each label's click to beginEdit with its side. A clicked label is
 * hidden and a TValueEdit is laid over the same spot. A commit parses the text by the display kind
 * and hands the number to the subclass's commitTyped; a cancel, or disabling the frame, just
 * restores the label.
 */
#include "SliderFrame.h"

#include "NeoThumbBar.h"
#include "ValueEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderHeight = 26;
constexpr int kLimitsHeight = 14;
constexpr int kValueMinWidth = 96;
} // namespace

TSliderFrame::TSliderFrame(const QString &title, int height, QWidget *parent)
    : TParamFrame(title, height, parent), m_header(new QHBoxLayout), m_minLabel(new QLabel(this)),
      m_maxLabel(new QLabel(this)), m_edit(new TValueEdit(this))
{
    m_header->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 pushes the value labels that subclasses add after the title to the right.
    m_header->addWidget(titleLabel(), 1);
    body()->addLayout(m_header);

    QFont small = font();
    small.setPointSize(8);
    m_minLabel->setFont(small);
    m_maxLabel->setFont(small);
    m_maxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setLimitsColor(m_limitsColor);

    connect(m_edit, &TValueEdit::commitRequested, this, &TSliderFrame::commitEdit);
    connect(m_edit, &TValueEdit::cancelRequested, this, &TSliderFrame::cancelEdit);
}

void TSliderFrame::installBar(TNeoThumbBar *bar, const QList<TClickLabel *> &valueLabels)
{
    // Colour setters called before this only store the colour; the bar receives the colours here.
    m_bar = bar;
    m_valueLabels = valueLabels;
    bar->setFixedHeight(kBarHeight);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->setThumbSize(15);
    bar->setThickness(4);
    bar->setRadius(4);
    bar->setThumbColor(Qt::black);
    bar->setThumbStrokeColor(m_sliderColor);
    bar->setFillColor(m_sliderColor);
    bar->setTrackColor(m_trackColor);
    body()->addWidget(bar);

    auto *limits = new QHBoxLayout;
    limits->setContentsMargins(0, 0, 0, 0);
    limits->addWidget(m_minLabel);
    limits->addStretch(1);
    limits->addWidget(m_maxLabel);
    m_minLabel->setFixedHeight(kLimitsHeight);
    m_maxLabel->setFixedHeight(kLimitsHeight);
    body()->addLayout(limits);

    for (int side = 0; side < valueLabels.size(); ++side) {
        TClickLabel *label = valueLabels[side];
        label->setFont(paramlook::ValueFont());
        label->setFixedHeight(kHeaderHeight);
        label->setMinimumWidth(kValueMinWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setCursor(Qt::IBeamCursor);
        QSizePolicy keep = label->sizePolicy();
        // A hidden label keeps its space, so opening the edit field over it does not shift the
        // header.
        keep.setRetainSizeWhenHidden(true);
        label->setSizePolicy(keep);
        paramlook::SetTextColor(label, m_valueColor);
        // side is captured by value: index 0 is the first label, 1 is the second label of a range.
        connect(label, &TClickLabel::clicked, this, [this, side] { beginEdit(side); });
    }
}

void TSliderFrame::setMinValue(int v)
{
    m_minValue = v;
    applyLimits();
    render();
}

void TSliderFrame::setMaxValue(int v)
{
    m_maxValue = v;
    applyLimits();
    render();
}

void TSliderFrame::setUnitText(const QString &u)
{
    m_unit = u;
    render();
}

void TSliderFrame::setValueColor(const QColor &c)
{
    m_valueColor = c;
    for (TClickLabel *label : std::as_const(m_valueLabels))
        paramlook::SetTextColor(label, c);
}

void TSliderFrame::setTrackColor(const QColor &c)
{
    m_trackColor = c;
    if (m_bar)
        m_bar->setTrackColor(c);
}

void TSliderFrame::setSliderColor(const QColor &c)
{
    m_sliderColor = c;
    if (m_bar) {
        m_bar->setFillColor(c);
        m_bar->setThumbStrokeColor(c);
    }
}

void TSliderFrame::setLimitsColor(const QColor &c)
{
    m_limitsColor = c;
    QColor dim = c;
    // The limit labels show at half the alpha, so opaque white becomes half transparent.
    dim.setAlphaF(c.alphaF() * 0.5f);
    paramlook::SetTextColor(m_minLabel, dim);
    paramlook::SetTextColor(m_maxLabel, dim);
}

QString TSliderFrame::minText() const
{
    return m_minLabel->text();
}

QString TSliderFrame::maxText() const
{
    return m_maxLabel->text();
}

void TSliderFrame::setLimitTexts(const QString &min, const QString &max)
{
    m_minLabel->setText(min);
    m_maxLabel->setText(max);
}

void TSliderFrame::beginEdit(int side)
{
    if (!isEnabled() || side < 0 || side >= m_valueLabels.size())
        return;
    // One field at a time: a field already open is dropped.
    if (m_editing)
        endEdit();
    m_editing = true;
    m_editSide = side;
    TClickLabel *label = m_valueLabels[side];
    // The field takes the label's rectangle in frame coordinates, so it covers the text exactly.
    m_edit->setGeometry(QRect(label->mapTo(this, QPoint(0, 0)), label->size()));
    m_edit->open(editText(side), displayKind());
    label->hide();
    m_edit->show();
    m_edit->raise();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TSliderFrame::commitEdit()
{
    if (!m_editing)
        return;
    // Text and side are read before endEdit, which hides the field and ends the editing state.
    const QString text = m_edit->text();
    const int side = m_editSide;
    endEdit();
    // commitTyped can raise the subclass's change signals through the bar, and by then the label
    // is already shown again.
    commitTyped(side, ParseDisplayText(text, displayKind()));
}

void TSliderFrame::cancelEdit()
{
    if (m_editing)
        endEdit();
}

void TSliderFrame::endEdit()
{
    m_editing = false;
    m_edit->hide();
    m_valueLabels[m_editSide]->show();
}

void TSliderFrame::changeEvent(QEvent *event)
{
    // Disabling the frame drops an open field without committing its text.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelEdit();
    TParamFrame::changeEvent(event);
}
