/*
 * Converts between stored integers and their display texts for five scales. FormatDisplayValue
 * writes a value, ReformatTypedText puts typed text into the same shape, and ParseDisplayText
 * reads it back; RoundHalfEven and ParseNumber keep results within ±kSaturation. The tag functions
 * map widget tags to kinds and back.
 */
#include "ValueFormat.h"

#include <QLocale>

#include <cmath>

namespace {
// 2^53 is the largest magnitude up to which a double holds every integer exactly.
constexpr qint64 kSaturation = qint64(1) << 53;

QString TwoDigits(qint64 n)
{
    // Values above 99 keep all their digits, so 125 gives "125".
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// A string of digits read as an integer with `decimals` implied places.
QString DigitsWithPoint(QString digits, int decimals)
{
    // Leading zeros are stripped down to one digit, then padded to decimals+1 digits so a digit
    // always precedes the point: "5" with 2 places gives "0.05", and "1234" with 1 gives "123.4"
    // (with the locale's separator).
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    return digits.left(digits.size() - decimals) + QLocale().decimalPoint() + digits.right(decimals);
}

QString OnlyDigits(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

bool AllDigits(const QString &text)
{
    return !text.isEmpty() && OnlyDigits(text).size() == text.size();
}

// A locale number; a run of digits too long for a double saturates.
double ParseNumber(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    double d = QLocale().toDouble(t, ok);
    // A failed or infinite parse is still accepted when the text is all digits, such as a digit
    // run too long for a double, and it then saturates to 2^53.
    if (!*ok || !std::isfinite(d)) {
        *ok = AllDigits(t);
        d = *ok ? double(kSaturation) : 0.0;
    }
    return d;
}

// Fields of a clock text at fixed places: "HH:MM:SS" or "HH:MM".
qint64 ParseClock(const QString &text, int fields)
{
    // Needs 3×fields−1 characters: 5 for "HH:MM" and 8 for "HH:MM:SS"; the separators themselves
    // are not checked.
    if (text.size() < fields * 3 - 1)
        return 0;
    qint64 total = 0;
    for (int i = 0; i < fields; ++i) {
        bool ok = false;
        const int part = text.mid(i * 3, 2).toInt(&ok);
        if (!ok)
            return 0;
        // "01:02:03" gives (1×60+2)×60+3 = 3723.
        total = total * 60 + part;
    }
    return total;
}
} // namespace

// Tags 1, 4 and 5 map to tenths, 2 to hundredths, 3 to seconds, and any other tag to whole
// numbers.
TDisplayKind SliderDisplayKind(int tag)
{
    switch (tag) {
    case 1:
    case 4:
    case 5: return TDisplayKind::Tenths;
    case 2: return TDisplayKind::Hundredths;
    case 3: return TDisplayKind::Seconds;
    default: return TDisplayKind::Whole;
    }
}

// Unlike sliders, a range maps tag 4 to whole numbers and tag 6 to minutes.
TDisplayKind RangeDisplayKind(int tag)
{
    switch (tag) {
    case 1:
    case 5: return TDisplayKind::Tenths;
    case 2: return TDisplayKind::Hundredths;
    case 3: return TDisplayKind::Seconds;
    case 6: return TDisplayKind::Minutes;
    default: return TDisplayKind::Whole;
    }
}

// Tenths always comes back as tag 1, even for a slider that started with tag 4 or 5.
int DisplayTag(TDisplayKind kind)
{
    switch (kind) {
    case TDisplayKind::Whole: return 0;
    case TDisplayKind::Tenths: return 1;
    case TDisplayKind::Hundredths: return 2;
    case TDisplayKind::Seconds: return 3;
    case TDisplayKind::Minutes: return 6;
    }
    return 0;
}

QString FormatDisplayValue(qint64 value, TDisplayKind kind)
{
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // The magnitude is taken in unsigned arithmetic, so negating the smallest qint64 does not
    // overflow.
    const quint64 a = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const auto n = qint64(a);
    switch (kind) {
    case TDisplayKind::Whole: return sign + QString::number(a);
    case TDisplayKind::Tenths: return sign + DigitsWithPoint(QString::number(a), 1);
    case TDisplayKind::Hundredths: return sign + DigitsWithPoint(QString::number(a), 2);
    case TDisplayKind::Seconds:
        // 3723 gives "01:02:03"; hours are not wrapped at 24.
        return sign + TwoDigits(n / 3600) + u':' + TwoDigits(n / 60 % 60) + u':' + TwoDigits(n % 60);
    case TDisplayKind::Minutes: return sign + TwoDigits(n / 60) + u':' + TwoDigits(n % 60);
    }
    return QString();
}

QString ReformatTypedText(const QString &typed, TDisplayKind kind)
{
    const QString digits = OnlyDigits(typed);
    switch (kind) {
    case TDisplayKind::Whole: return typed;
    // Any separator typed is dropped and the point is placed by count: "12,5" gives digits "125"
    // and then "12.5".
    case TDisplayKind::Tenths: return DigitsWithPoint(digits, 1);
    case TDisplayKind::Hundredths: return DigitsWithPoint(digits, 2);
    case TDisplayKind::Seconds: {
        // Keeps the last six digits, padded on the left, so typing fills from the right: "1:2:3"
        // gives "00:01:23".
        const QString d = digits.right(6).rightJustified(6, QLatin1Char('0'));
        return d.left(2) + u':' + d.mid(2, 2) + u':' + d.right(2);
    }
    case TDisplayKind::Minutes: {
        const QString d = digits.right(4).rightJustified(4, QLatin1Char('0'));
        return d.left(2) + u':' + d.right(2);
    }
    }
    return typed;
}

qint64 ParseDisplayText(const QString &text, TDisplayKind kind)
{
    bool ok = false;
    switch (kind) {
    case TDisplayKind::Whole: {
        // An integer is tried first so that exact large values skip the double; otherwise the text
        // is parsed as a locale number and rounded.
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (ok)
            return n;
        const double d = ParseNumber(text, &ok);
        return ok ? RoundHalfEven(d) : 0;
    }
    case TDisplayKind::Tenths:
    case TDisplayKind::Hundredths: {
        const double d = ParseNumber(text, &ok);
        // "1.25" in hundredths gives 125; values on .5 boundaries round to even.
        return ok ? RoundHalfEven(d * (kind == TDisplayKind::Tenths ? 10 : 100)) : 0;
    }
    case TDisplayKind::Seconds: return ParseClock(text, 3);
    case TDisplayKind::Minutes: return ParseClock(text, 2);
    }
    return 0;
}

qint64 RoundHalfEven(double x)
{
    // NaN gives 0. nearbyint uses the current rounding mode, which by default rounds ties to even:
    // 2.5 gives 2 and 3.5 gives 4.
    if (std::isnan(x))
        return 0;
    const double r = std::nearbyint(x);
    // Results clamp to ±2^53, matching the saturation used in ParseNumber.
    if (r >= double(kSaturation))
        return kSaturation;
    if (r <= -double(kSaturation))
        return -kSaturation;
    return qint64(r);
}
