/*
 * Holds the rules for custom resistive sensor curves as free functions in curves, and the editor
 * state that uses them in TCurveEditor. kCurves ties each custom type (2, 4, 6) to its family,
 * first controller register, units and file extension. OpenEditor looks up the ticked type's entry
 * and loads that curve in ohms from the controller's anCurve copy. Edits go through SetPoint,
 * Pick, NewSensor or OpenFile, which either keep the curve monotonic or replace it whole, and then
 * emit pointsChanged or curveReset. Send converts the curve to tenths, updates anCurve and, while
 * the controller is active, writes the 25 registers. OnWriteReply matches the reply by request id
 * and emits curveSent.
 */
#include "Curves.h"

#include "CurveFile.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "registers/Controller.h"
#include "registers/ParameterStore.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace curves {

namespace {

// Entries are in family order (temperature, pressure, level), which CurveOfFamily relies on by
// indexing with the family value. First registers 4000, 4025 and 4050 are 25 apart, one per point.
const TCustomCurve kCurves[3] = {
    {2, fmTemperature, 4000, "°C", "°C", ".tsr", TextoFixo("Sensor de Temperatura"), "a temperatura"},
    {4, fmPressure, 4025, "bar", "Bar", ".psr", TextoFixo("Sensor de Pressão"), "a pressão"},
    {6, fmLevel, 4050, "%", "%", ".fsr", TextoFixo("Sensor de Nível de Combustível"), "o nível"},
};

// Numbers as the technician types them: no thousands separators, so "1,5"
// is never read as fifteen.
std::optional<double> parseWith(QLocale locale, const QString &text)
{
    // With group separators rejected, text in which "," is the group separator fails instead of
    // being read as thousands. ParseOhms can then try the next format.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

const TCustomCurve *CustomCurve(int sensorType)
{
    for (const TCustomCurve &c : kCurves) {
        if (c.sensorType == sensorType)
            return &c;
    }
    return nullptr;
}

const TCustomCurve &CurveOfFamily(TFamily family)
{
    // fmNone and any out-of-range family fall back to the temperature entry, so the returned
    // reference is never dangling.
    return kCurves[family >= fmTemperature && family <= fmLevel ? int(family) : 0];
}

TFamily FamilyOf(int sensorType)
{
    // Types pair up by family: 1 and 2 are temperature, 3 and 4 pressure, 5 and 6 level. For
    // example, type 4 gives (4 - 1) / 2 = 1, which is pressure.
    return sensorType >= 1 && sensorType <= 6 ? TFamily((sensorType - 1) / 2) : fmNone;
}

TFamily FamilyOfInput4(int use)
{
    return use >= 1 && use <= 3 ? TFamily(use - 1) : fmNone;
}

QString XValueText(TFamily family, int point)
{
    // Pressure points step by 0.5 (point 3 gives "1.5"). The other families step by 5 (point 3
    // gives "15").
    if (family == fmPressure)
        return QString::number(0.5 * point, 'f', 1);
    return QString::number(5 * point);
}

QString AxisLabelText(TFamily family, int point)
{
    return XValueText(family, point);
}

float FullScaleOhms(bool blackModel, int anInput)
{
    if (!blackModel)
        return 900.0f;
    // The full scale depends on the input only for the dark model. Every input of the other models
    // uses 900.
    return anInput == 1 ? 1800.0f : 600.0f;
}

quint16 ToTenths(float ohms)
{
    // NaN, infinities, zero and negative ohms all become 0.
    if (!std::isfinite(ohms) || ohms <= 0)
        return 0;
    // Rounds to the nearest tenth, then saturates: 12.3 ohms gives 123, and 7000 ohms (70000
    // tenths) gives 65535.
    const double v = std::round(double(ohms) * 10.0);
    return v >= 65535.0 ? quint16(65535) : quint16(v);
}

TCurve FromTenths(const TCurveWords &words)
{
    TCurve c{};
    for (int i = 0; i < kPoints; ++i)
        c[size_t(i)] = float(words[size_t(i)]) / 10.0f;
    return c;
}

bool IsInverse(const TCurve &curve)
{
    // Only the end points decide the direction. A flat curve, with first equal to last, counts as
    // not inverse.
    return curve[kPoints - 1] < curve[0];
}

QList<int> ApplyMonotonic(TCurve &c, int a, bool inverse)
{
    QList<int> moved;
    if (a < 0 || a >= kPoints)
        return moved;
    // Left of the point: nothing may lie on the wrong side of its right neighbour.
    for (int j = a - 1; j >= 0; --j) {
        const float right = c[size_t(j + 1)];
        if (inverse ? c[size_t(j)] < right : c[size_t(j)] > right) {
            c[size_t(j)] = right;
            moved << j;
        }
    }
    // Same walk on the right: on a rising curve, any point below its left neighbour is raised to
    // it. Point 6 at 250 after point 5 became 300 becomes 300.
    for (int j = a + 1; j < kPoints; ++j) {
        const float left = c[size_t(j - 1)];
        if (inverse ? c[size_t(j)] > left : c[size_t(j)] < left) {
            c[size_t(j)] = left;
            moved << j;
        }
    }
    return moved;
}

QList<int> Interpolate(TCurve &c, int s, int e)
{
    QList<int> moved;
    // Invalid spans, including e <= s, return an empty list and leave the curve untouched.
    if (s < 0 || e >= kPoints || e <= s)
        return moved;
    const float first = c[size_t(s)];
    const float last = c[size_t(e)];
    for (int r = s + 1; r < e; ++r) {
        // Spaced evenly by index. With s = 0 at 100 ohms and e = 4 at 500, points 1 to 3 become
        // 200, 300 and 400. The end points themselves are not listed as moved.
        c[size_t(r)] = first + float(r - s) * (last - first) / float(e - s);
        moved << r;
    }
    return moved;
}

std::optional<double> ParseOhms(const QString &text)
{
    // The order matters. In a comma-decimal locale, "12,5" is read locally as 12.5. If the local
    // reading fails, "12.5" is read by the C locale, and "1,5" becomes "1.5" on the last try.
    if (auto v = parseWith(QLocale(), text))
        return v;
    if (auto v = parseWith(QLocale::c(), text))
        return v;
    QString dotted = text;
    dotted.replace(u',', u'.');
    return parseWith(QLocale::c(), dotted);
}

QString OhmsText(float ohms)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(ohms), 'f', 1);
}

TAxisSteps AxisSteps(float fullScale)
{
    // Fixes the spacing of the resistance axis's grid lines: up to 1000 ohms, major lines every
    // 100 and minor lines every 50. Larger scales use 200 and 100.
    return fullScale <= 1000.0f ? TAxisSteps{100, 50} : TAxisSteps{200, 100};
}

TGraphGeometry::TGraphGeometry(QSizeF box, float max)
    : plot(QPointF(kLeft, kTop), QPointF(box.width() - kRight, box.height() - kBottom)), ohmsMax(max)
{
}

double TGraphGeometry::X(int point) const
{
    // Points are spread evenly: point 0 lies on the left edge and point 24 on the right edge of
    // the plot.
    return plot.left() + plot.width() * point / (kPoints - 1);
}

double TGraphGeometry::Y(float ohms) const
{
    // A non-positive or NaN full scale puts every point on the bottom line instead of dividing by
    // it.
    if (!(ohmsMax > 0))
        return plot.bottom();
    // Values are held inside 0..ohmsMax, so a point above full scale is drawn on the top edge.
    return plot.bottom() - plot.height() * double(std::min(std::max(ohms, 0.0f), ohmsMax)) / ohmsMax;
}

float TGraphGeometry::OhmsAt(double y) const
{
    // OhmsAt is the inverse of Y. A degenerate plot or scale gives 0 instead of dividing by zero.
    if (!(plot.height() > 0) || !(ohmsMax > 0))
        return 0.0f;
    const double v = ohmsMax * (plot.bottom() - y) / plot.height();
    return float(std::clamp(v, 0.0, double(ohmsMax)));
}

int TGraphGeometry::PointNear(const TCurve &curve, QPointF pos, double radius) const
{
    for (int i = 0; i < kPoints; ++i) {
        const QPointF d = Point(curve, i) - pos;
        // Compares squared distances, so no square root is needed. When circles overlap, the
        // lowest index wins.
        if (d.x() * d.x() + d.y() * d.y() <= radius * radius)
            return i;
    }
    return -1;
}

TSensorChoice SensorChoice(int type, int otherType1, int otherType2, int input4Use)
{
    TSensorChoice c;
    // A type outside 0..6 ticks no radio button.
    c.ticked = type >= 0 && type < kTypes ? type : -1;
    c.radioEnabled.fill(true);
    c.input4Enabled.fill(true);
    // Disables both radio buttons of a family (types 2f+1 and 2f+2).
    const auto offFamily = [&c](TFamily f) {
        c.radioEnabled[size_t(FirstTypeOf(f))] = false;
        c.radioEnabled[size_t(FirstTypeOf(f) + 1)] = false;
    };
    // Input 4 cannot measure the quantity this input already measures.
    if (const TFamily own = FamilyOf(type); own != fmNone)
        c.input4Enabled[size_t(own)] = false;
    // A family used by another input disables both its radios here and input 4's matching button.
    // For example, other types 1 and 0 disable radios 1 and 2 and input 4's temperature button.
    for (int other : {otherType1, otherType2}) {
        if (const TFamily f = FamilyOf(other); f != fmNone) {
            offFamily(f);
            c.input4Enabled[size_t(f)] = false;
        }
    }
    // Input 4's use only disables radios: its own buttons stay as the other inputs left them.
    if (const TFamily f = FamilyOfInput4(input4Use); f != fmNone)
        offFamily(f);
    c.editCurve = CustomCurve(type) != nullptr;
    return c;
}

} // namespace curves

using namespace curves;

TCurveEditor::TCurveEditor(TController &controller, QObject *parent) : QObject(parent), m_controller(controller)
{
    connect(&controller.master(), &ModbusMaster::multipleRegistersWrite, this, &TCurveEditor::OnWriteReply);
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, &TCurveEditor::Reset);
}

void TCurveEditor::OpenInput(int n)
{
    if (n < 1 || n > 3)
        return;
    anInput = quint16(n);
    // Input n's type parameter is 90 + n. base2 and base3 are the type parameters of the other two
    // inputs, so that SensorChoice can block the families they already use.
    Base = 90 + n;
    switch (n) {
    case 1: base2 = 92; base3 = 93; break;
    case 2: base2 = 91; base3 = 93; break;
    default: base2 = 92; base3 = 91; break;
    }
    Base4 = kInput4Use;
    ApplySensorChoice();
}

void TCurveEditor::ApplySensorChoice()
{
    const auto &p = m_controller.Parametro;
    // Reads all four parameters from the controller's Parametro copy, so the page reflects the
    // store, not the editor's last choice.
    const int type = p[size_t(Base)];
    choice = SensorChoice(type, p[size_t(base2)], p[size_t(base3)], p[size_t(Base4)]);
    selectedSensor = quint16(type);
    // extension and baseControlador are updated only for custom types. For other types they keep
    // the previous custom curve's values.
    if (const TCustomCurve *c = CustomCurve(type)) {
        extension = QString::fromLatin1(c->extension);
        baseControlador = c->baseControlador;
    }
    emit choiceChanged();
}

void TCurveEditor::SelectSensor(int type)
{
    if (type < 0 || type >= kTypes)
        return;
    // Writes the new type to the controller's copy first, so that ApplySensorChoice reads it back.
    m_controller.SetParametro(Base, type);
    ApplySensorChoice();
    if (const TCustomCurve *c = CustomCurve(type))
        unidadeMedida = QString::fromUtf8(c->unidadeMedida);
}

bool TCurveEditor::OpenEditor()
{
    const TCustomCurve *c = CustomCurve(selectedSensor);
    if (!c)
        return false;
    sensorType = c->family;
    baseControlador = c->baseControlador;
    extension = QString::fromLatin1(c->extension);
    // The new-sensor sentence names the quantity of the curve on screen,
    // however the type was chosen.
    unidadeMedida = QString::fromUtf8(c->unidadeMedida);
    for (int i = 0; i < kPoints; ++i)
        FCurve[size_t(i)] = float(m_controller.anCurve[size_t(baseControlador - kCurveStart + i)]) / 10.0f;
    // The full scale is set before the direction is read, so later SetPoint calls clamp to this
    // input's range.
    FOhmsMax = FullScaleOhms(m_controller.blackModel(), anInput);
    invertSensor = IsInverse(FCurve);
    emit curveReset();
    return true;
}

QList<int> TCurveEditor::SetPoint(int row, double ohms)
{
    QList<int> moved;
    if (row < 0 || row >= kPoints || !std::isfinite(ohms))
        return moved;
    // A negative FOhmsMax is treated as 0, so std::clamp never gets a low bound above its high
    // bound.
    FCurve[size_t(row)] = float(std::clamp(ohms, 0.0, double(std::max(FOhmsMax, 0.0f))));
    // The edited row comes first, followed by the neighbours that ApplyMonotonic moved.
    moved << row << ApplyMonotonic(FCurve, row, invertSensor);
    emit pointsChanged(moved);
    return moved;
}

std::optional<QList<int>> TCurveEditor::EnterText(int row, const QString &text)
{
    const std::optional<double> v = ParseOhms(text);
    // The row is checked here too, so a bad row gives nullopt and is not mistaken for an accepted
    // value.
    if (!v || row < 0 || row >= kPoints)
        return std::nullopt;
    return SetPoint(row, *v);
}

void TCurveEditor::SetLinearInterpol(bool on)
{
    linearInterpol = on;
    if (!on) {
        Ponto1 = -1;
        Ponto2 = -1;
    }
    emit picksChanged();
}

QList<int> TCurveEditor::Pick(int point)
{
    QList<int> moved;
    // A pick outside interpolation mode only clears any stale picks.
    if (!linearInterpol) {
        Ponto1 = -1;
        Ponto2 = -1;
        emit picksChanged();
        return moved;
    }
    if (point < 0 || point >= kPoints)
        return moved;
    // If the second pick is the same point as the first, nothing changes and the mode stays on.
    if (Ponto1 < 0) {
        Ponto1 = point;
    } else if (point != Ponto1) {
        Ponto2 = point;
        // The mode ends after any second pick. A second pick left of the first gives an empty list
        // because Interpolate needs s < e.
        moved = Interpolate(FCurve, Ponto1, Ponto2);
        linearInterpol = false;
        Ponto1 = -1;
        Ponto2 = -1;
        if (!moved.isEmpty())
            emit pointsChanged(moved);
    }
    emit picksChanged();
    return moved;
}

QString TCurveEditor::Sentence(bool inverted) const
{
    return (inverted ? QStringLiteral("Aumentando a resistência diminui ")
                     : QStringLiteral("Aumentando a resistência aumenta ")) +
           unidadeMedida;
}

void TCurveEditor::NewSensor(bool inverted)
{
    sensorInverted = inverted;
    invertSensor = inverted;
    // A flat curve has equal end points, so IsInverse would say rising. That is why the chosen
    // direction is stored directly.
    FCurve.fill(kNewSensorOhms);
    Ponto1 = -1;
    Ponto2 = -1;
    emit curveReset();
}

bool TCurveEditor::OpenFile(const QString &path, QString *error)
{
    TCurveFileData data;
    if (!ReadCurveFile(path, data, error))
        return false;
    // The points must be what the editor itself could have drawn for this
    // input: within its full scale and monotonic in one direction.
    const TCurve points = FromTenths(data.ANsender);
    for (int i = 0; i < kPoints; ++i) {
        // The file is checked against this input's current FOhmsMax, so the same file can be
        // accepted on one input and rejected on another.
        if (points[size_t(i)] > FOhmsMax) {
            if (error)
                *error = Traduzir(QStringLiteral("Ponto acima do fundo de escala da entrada: ")) +
                         QStringLiteral("%1 = %2 Ω > %3 Ω").arg(i).arg(double(points[size_t(i)]), 0, 'f', 1).arg(double(FOhmsMax));
            return false;
        }
    }
    const bool inverse = IsInverse(points);
    bool monotonic = true;
    // Equal neighbours pass in either direction, so only a true reversal fails the check.
    for (int i = 1; i < kPoints; ++i)
        monotonic = monotonic && (inverse ? points[size_t(i)] <= points[size_t(i - 1)]
                                          : points[size_t(i)] >= points[size_t(i - 1)]);
    if (!monotonic) {
        if (error)
            *error = Traduzir(QStringLiteral("Os pontos da curva não seguem uma única direção."));
        return false;
    }
    // ANsender keeps the tenths as they came from the file.
    ANsender = data.ANsender;
    FCurve = FromTenths(data.ANsender);
    // The points decide the direction; the box in the file only shows it.
    invertSensor = data.InvBox;
    invertSensor = IsInverse(FCurve);
    Ponto1 = -1;
    Ponto2 = -1;
    emit curveReset();
    return true;
}

bool TCurveEditor::SaveFile(const QString &chosenName, QString *writtenPath, QString *error)
{
    TCurveFileData data;
    // The file holds the curve as the controller would receive it, rounded to tenths.
    for (int i = 0; i < kPoints; ++i)
        data.ANsender[size_t(i)] = ToTenths(FCurve[size_t(i)]);
    data.InvBox = invertSensor;
    const QString path = CurveFileName(chosenName, extension);
    if (!WriteCurveFile(path, data, error))
        return false;
    // ANsender is updated only after a successful write.
    ANsender = data.ANsender;
    if (writtenPath)
        *writtenPath = path;
    return true;
}

quint32 TCurveEditor::Send()
{
    TRegisterValues values(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const quint16 v = ToTenths(FCurve[size_t(i)]);
        ANsender[size_t(i)] = v;
        // The controller's copy is updated even when offline, so a later OpenEditor shows the sent
        // curve.
        m_controller.anCurve[size_t(baseControlador - kCurveStart + i)] = v;
        values[i] = v;
    }
    // A parameter send in flight keeps its own sequence: marking it as the
    // curve's would end that chain and lose the blocks still to go.
    if (!m_controller.sending()) {
        m_controller.link().writeFrom = kWriteCurve;
        m_controller._start = baseControlador;
        // _end holds the count of registers (25), not a last register.
        m_controller._end = kPoints;
    }
    // No request goes out while the controller is inactive, and 0 is returned.
    if (!m_controller.Active())
        return 0;
    m_sendId = m_controller.master().WriteMultipleRegisters(baseControlador, values);
    return m_sendId;
}

void TCurveEditor::OnWriteReply(const TTransactionInfo &info, quint16, quint16, const TRegisterValues &)
{
    // Id 0 is never matched, so replies that arrive when no curve write is pending are ignored.
    if (info.ID == 0 || info.ID != m_sendId)
        return;
    m_sendId = 0;
    // writeFrom is cleared only if it still marks the curve write, leaving a parameter send's
    // marker alone.
    if (m_controller.link().writeFrom == kWriteCurve)
        m_controller.link().writeFrom = store::kWriteNone;
    emit curveSent(info.Reply == srNormalReply);
}

void TCurveEditor::Reset()
{
    sensorType = fmTemperature;
    // Goes back to the temperature curve's register, extension and family, matching
    // CurveOfFamily's default.
    baseControlador = kCurveStart;
    extension = QStringLiteral(".tsr");
    linearInterpol = false;
    Ponto1 = -1;
    Ponto2 = -1;
    emit curveReset();
}
