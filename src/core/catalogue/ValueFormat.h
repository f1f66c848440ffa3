#pragma once

#include <QString>
#include <QtGlobal>

// How a slider widget writes its number, chosen by the widget's Tag.
enum class TDisplayKind {
    Whole,      // 1234
    Tenths,     // 123.4
    Hundredths, // 12.34
    Seconds,    // HH:MM:SS from seconds
    Minutes,    // HH:MM from minutes
};

// Tag of TSlider / TSliderExt: 1, 4, 5 tenths; 2 hundredths; 3 seconds.
TDisplayKind SliderDisplayKind(int tag);
// Tag of TSliderRange: 1, 5 tenths; 2 hundredths; 3 seconds; 6 minutes.
TDisplayKind RangeDisplayKind(int tag);

// The Tag that gives a widget the kind (0, 1, 2, 3, 6).
int DisplayTag(TDisplayKind kind);

// Clock times carry no unit.
constexpr bool KindShowsUnit(TDisplayKind kind) { return kind != TDisplayKind::Seconds; }

// The number in the kind's format, with the decimal separator of QLocale().
// Hours are not cut to two digits.
QString FormatDisplayValue(qint64 value, TDisplayKind kind);

// The edit field after a keystroke: separators dropped and the digits laid
// out again so that they enter from the right (tenths: "125" -> "12.5";
// seconds: the last six digits as HH:MM:SS; minutes: the last four as HH:MM).
// Whole numbers stay as typed.
QString ReformatTypedText(const QString &typed, TDisplayKind kind);

// The committed text back to a number; anything unreadable is 0. Clock
// texts are read at fixed places (HH:MM:SS, HH:MM).
qint64 ParseDisplayText(const QString &text, TDisplayKind kind);

// Round half to even, saturated well inside qint64; NaN gives 0.
qint64 RoundHalfEven(double x);
