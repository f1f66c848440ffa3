/*
 * Two radio buttons sit side by side under the title in their own exclusive QButtonGroup. The
 * value 1, 2 or 0 comes from which button is checked and is mirrored in m_value. m_value is the
 * reference for raising OnChange once per real change, whether the change comes from a click or
 * from setValue.
 */
#include "RadioBtn.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kOptionHeight = 26;
} // namespace

TRadioBtn::TRadioBtn(QWidget *parent)
    : TParamFrame(QStringLiteral("Ação"), kHeight, parent),
      m_option1(new QRadioButton(QStringLiteral("Opção 1"), this)),
      m_option2(new QRadioButton(QStringLiteral("Opção 2"), this)), m_group(new QButtonGroup(this))
{
    body()->addWidget(titleLabel());
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton *option : {m_option1, m_option2}) {
        option->setStyleSheet(paramlook::IndicatorStyle());
        option->setFixedHeight(kOptionHeight);
        m_group->addButton(option);
        row->addWidget(option, 1);
        connect(option, &QRadioButton::toggled, this, &TRadioBtn::optionToggled);
    }
    body()->addLayout(row);
}

QString TRadioBtn::Text1() const
{
    return m_option1->text();
}

void TRadioBtn::setText1(const QString &t)
{
    m_option1->setText(t);
}

QString TRadioBtn::Text2() const
{
    return m_option2->text();
}

void TRadioBtn::setText2(const QString &t)
{
    m_option2->setText(t);
}

void TRadioBtn::setGroupName(const QString &name)
{
    if (name != m_groupName)
        m_groupName = name;
}

int TRadioBtn::selected() const
{
    if (m_option1->isChecked())
        return 1;
    if (m_option2->isChecked())
        return 2;
    return 0;
}

void TRadioBtn::setValue(int v)
{
    // While the flag is set, optionToggled ignores the toggles below, so a switch from 1 to 2
    // raises one OnChange, not one per button.
    m_settingButtons = true;
    // An exclusive group keeps one button checked; let go for the clearing.
    m_group->setExclusive(false);
    m_option1->setChecked(v == 1);
    m_option2->setChecked(v == 2);
    m_group->setExclusive(true);
    m_settingButtons = false;
    const int now = selected();
    if (now != m_value) {
        m_value = now;
        emit OnChange(this);
    }
}

void TRadioBtn::optionToggled()
{
    if (m_settingButtons)
        return;
    // A click fires toggled for the button going off and for the one going on; comparing with
    // m_value lets only a changed result emit.
    const int now = selected();
    if (now != m_value) {
        m_value = now;
        emit OnChange(this);
    }
}
