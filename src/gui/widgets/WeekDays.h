#pragma once

#include "ParamFrame.h"

#include <array>

// The days of the week as a bit set under a title: bit 0 Sunday ("DOM") up
// to bit 6 Saturday ("SAB"). A click on a day toggles its bit; days that
// are set are drawn in OnColor, the others in white.
class TWeekDays : public TParamFrame {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QColor OnColor READ OnColor WRITE setOnColor)
    Q_PROPERTY(QString SunText READ SunText WRITE setSunText)
    Q_PROPERTY(QString MonText READ MonText WRITE setMonText)
    Q_PROPERTY(QString TueText READ TueText WRITE setTueText)
    Q_PROPERTY(QString WedText READ WedText WRITE setWedText)
    Q_PROPERTY(QString ThuText READ ThuText WRITE setThuText)
    Q_PROPERTY(QString FriText READ FriText WRITE setFriText)
    Q_PROPERTY(QString SatText READ SatText WRITE setSatText)
public:
    static constexpr int kHeight = 64;
    static constexpr int kDays = 7;

    explicit TWeekDays(QWidget *parent = nullptr);

    int Value() const { return m_value; }
    // The same value again does nothing; another is drawn and raises OnChange.
    // Bits above Saturday are kept as they are.
    void setValue(int v);
    QColor OnColor() const { return m_onColor; }
    void setOnColor(const QColor &c);

    // day: 0 Sunday .. 6 Saturday.
    QString dayText(int day) const;
    void setDayText(int day, const QString &t);
    QString SunText() const { return dayText(0); }
    void setSunText(const QString &t) { setDayText(0, t); }
    QString MonText() const { return dayText(1); }
    void setMonText(const QString &t) { setDayText(1, t); }
    QString TueText() const { return dayText(2); }
    void setTueText(const QString &t) { setDayText(2, t); }
    QString WedText() const { return dayText(3); }
    void setWedText(const QString &t) { setDayText(3, t); }
    QString ThuText() const { return dayText(4); }
    void setThuText(const QString &t) { setDayText(4, t); }
    QString FriText() const { return dayText(5); }
    void setFriText(const QString &t) { setDayText(5, t); }
    QString SatText() const { return dayText(6); }
    void setSatText(const QString &t) { setDayText(6, t); }

    TClickLabel *dayLabel(int day) const { return m_days.at(size_t(day)); }
    // The colour the day is drawn in now.
    QColor dayColor(int day) const;

signals:
    void OnChange(TWeekDays *sender);

private:
    void recolour();

    std::array<TClickLabel *, kDays> m_days{};
    int m_value = 0;
    QColor m_onColor{0xFFE08327u};
};
