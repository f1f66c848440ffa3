/*
 * Wraps one check box in a parameter frame with its title hidden; the ticked state reads as 1 or
 * 0, and only user clicks raise OnChange.
 */
#include "CheckBoxFrame.h"

#include <QCheckBox>
#include <QVBoxLayout>

TCheckBoxFrame::TCheckBoxFrame(QWidget *parent)
    : TParamFrame(QString(), kHeight, parent), m_check(new QCheckBox(QStringLiteral("CheckBox"), this))
{
    titleLabel()->hide();
    m_check->setStyleSheet(paramlook::IndicatorStyle());
    body()->addWidget(m_check);
    connect(m_check, &QCheckBox::clicked, this, [this] { emit OnChange(this); });
}

QString TCheckBoxFrame::Text() const
{
    return m_check->text();
}

void TCheckBoxFrame::setText(const QString &t)
{
    m_check->setText(t);
}

int TCheckBoxFrame::Value() const
{
    return m_check->isChecked() ? 1 : 0;
}

void TCheckBoxFrame::setValue(int v)
{
    // Any value but 1, such as 2, clears the box; setChecked emits no clicked signal.
    m_check->setChecked(v == 1);
}
