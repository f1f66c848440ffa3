#pragma once

#include "ParamFrame.h"

class QCheckBox;

// One check box in a frame; Value 1 ticked, 0 not.
class TCheckBoxFrame : public TParamFrame {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int Value READ Value WRITE setValue)
public:
    static constexpr int kHeight = 42;

    explicit TCheckBoxFrame(QWidget *parent = nullptr);

    QString Text() const;
    void setText(const QString &t);
    int Value() const;
    // Ticks only for exactly 1. Never raises OnChange.
    void setValue(int v);

    QCheckBox *checkBox() const { return m_check; }

signals:
    // The user ticked or cleared the box.
    void OnChange(TCheckBoxFrame *sender);

private:
    QCheckBox *m_check;
};
