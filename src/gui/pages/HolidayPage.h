#pragma once

#include <QColor>
#include <QObject>

#include <array>

class QLabel;
class TCheckBoxFrame;
class TClickLabel;
class TController;
class TParameterScreen;

// The holiday calendar, the fixed page TabFer: one month at a time between
// "<" and ">", the days 1..31 in a fixed grid (holidays in red), and the
// three holiday options. Every change goes to the controller's calendar in
// the store; the calendar is sent with the parameters.
class THolidayPage : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kDayColor = 0xFF000000u;
    static constexpr QRgb kHolidayColor = 0xFFFE0101u;
    static constexpr QRgb kArrowColor = 0xFFFDFBFBu;

    // Fills the static page TabFer of the screen.
    THolidayPage(TParameterScreen &screen, TController &controller);

    // The builder of the tree entry: January, options from the store.
    void Open();
    // ">" and "<".
    void MonthStep(bool forward);
    // A click on the label of a day of the month on screen.
    void DayClicked(int day);

    int mes() const { return m_mes; }
    QWidget *page() const { return m_page; }
    QLabel *monthLabel() const { return m_month; }
    TClickLabel *priorArrow() const { return m_prior; }
    TClickLabel *nextArrow() const { return m_next; }
    // day 1..31.
    TClickLabel *dayLabel(int day) const { return m_days.at(size_t(day - 1)); }
    QColor dayColor(int day) const;
    // bit 0 hpFer, 1 ppFer, 2 hsFer.
    TCheckBoxFrame *optionBox(int bit) const { return m_options.at(size_t(bit)); }
    // Shown when a date is refused because the list is full.
    QLabel *limitNote() const { return m_limit; }

private:
    void showMonth();
    void paint(QLabel *label, QRgb colour);

    TParameterScreen &m_screen;
    TController &m_controller;
    QWidget *m_page;
    QLabel *m_month;
    TClickLabel *m_prior;
    TClickLabel *m_next;
    std::array<TClickLabel *, 31> m_days{};
    std::array<TCheckBoxFrame *, 3> m_options{};
    QLabel *m_limit;
    int m_mes = 0;
};
