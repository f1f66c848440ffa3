/*
 * Adds a check box under the inherited slider. A user click updates m_checked and emits
 * OnCBChange, while setExtChecked uses setChecked, which does not emit clicked, so setting the
 * property raises nothing.
 */
#include "SliderExt.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {
constexpr int kCheckHeight = 22;
} // namespace

TSliderExt::TSliderExt(QWidget *parent)
    : TSlider(kHeight, parent), m_check(new QCheckBox(this))
{
    m_check->setStyleSheet(paramlook::IndicatorStyle());
    m_check->setFixedHeight(kCheckHeight);
    body()->addWidget(m_check);
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) {
        m_checked = on;
        emit OnCBChange(this);
    });
}

void TSliderExt::setExtChecked(bool on)
{
    m_checked = on;
    m_check->setChecked(on);
}

QString TSliderExt::CheckText() const
{
    return m_check->text();
}

void TSliderExt::setCheckText(const QString &t)
{
    m_check->setText(t);
}
