#pragma once

#include "ParamFrame.h"

class QButtonGroup;
class QRadioButton;

// Two exclusive options under a title. Value: 1 the first, 2 the second, 0
// neither. Each widget is a group of its own; GroupName is kept for the
// pages ("GrpParam" and the parameter number).
class TRadioBtn : public TParamFrame {
    Q_OBJECT
    Q_PROPERTY(QString Text1 READ Text1 WRITE setText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QString GroupName READ GroupName WRITE setGroupName)
public:
    static constexpr int kHeight = 64;

    explicit TRadioBtn(QWidget *parent = nullptr);

    QString Text1() const;
    void setText1(const QString &t);
    QString Text2() const;
    void setText2(const QString &t);
    int Value() const { return m_value; }
    // 1 or 2 selects that option, anything else clears both; OnChange only
    // when the value changed.
    void setValue(int v);
    QString GroupName() const { return m_groupName; }
    void setGroupName(const QString &name);

    QRadioButton *option1() const { return m_option1; }
    QRadioButton *option2() const { return m_option2; }

signals:
    // From a click that changes the option, and from setValue when it changes.
    void OnChange(TRadioBtn *sender);

private:
    int selected() const;
    void optionToggled();

    QRadioButton *m_option1;
    QRadioButton *m_option2;
    QButtonGroup *m_group;
    QString m_groupName;
    int m_value = 0;
    bool m_settingButtons = false;
};
