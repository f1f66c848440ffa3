#pragma once

#include "Slider.h"

class QCheckBox;

// TSlider with a check box below it for one bit of another parameter:
// bit BitNumber of parameter ParBool. OnCBChange comes from the user's tick.
class TSliderExt : public TSlider {
    Q_OBJECT
    Q_PROPERTY(int ParBool READ ParBool WRITE setParBool)
    Q_PROPERTY(int BitNumber READ BitNumber WRITE setBitNumber)
    Q_PROPERTY(bool ExtChecked READ ExtChecked WRITE setExtChecked)
    Q_PROPERTY(QString CheckText READ CheckText WRITE setCheckText)
public:
    static constexpr int kHeight = 116;

    explicit TSliderExt(QWidget *parent = nullptr);

    int ParBool() const { return m_parBool; }
    void setParBool(int k) { m_parBool = k; }
    int BitNumber() const { return m_bitNumber; }
    void setBitNumber(int n) { m_bitNumber = n; }
    bool ExtChecked() const { return m_checked; }
    void setExtChecked(bool on);
    QString CheckText() const;
    void setCheckText(const QString &t);

    QCheckBox *checkBox() const { return m_check; }

signals:
    void OnCBChange(TSliderExt *sender);

private:
    QCheckBox *m_check;
    int m_parBool = 0;
    int m_bitNumber = 0;
    bool m_checked = false;
};
