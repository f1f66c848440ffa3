#pragma once

#include "link/ModbusTypes.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class TController;

// Custom resistive sensors of analog inputs 1 to 3: the sensor types, the
// three curves the controller keeps (25 points each, tenths of an ohm) and
// the rules the editor keeps them by.
namespace curves {

inline constexpr int kPoints = 25;
inline constexpr quint16 kCurveStart = 4000;
// Code of the curve write in progress; its reply only ends the sequence.
inline constexpr int kWriteCurve = 1406;
// Parameters: sensor type of input n at 90 + n; use of analog input 4.
inline constexpr int kFirstTypeParam = 91;
inline constexpr int kInput4Use = 135;
inline constexpr int kTypes = 7; // 0 disabled .. 6 custom level
// Every point of a new sensor starts here.
inline constexpr float kNewSensorOhms = 400.0f;

enum TFamily { fmNone = -1, fmTemperature = 0, fmPressure = 1, fmLevel = 2 };

using TCurve = std::array<float, kPoints>;
using TCurveWords = std::array<quint16, kPoints>;

// One custom curve the controller keeps.
struct TCustomCurve {
    int sensorType;          // 2, 4 or 6
    TFamily family;
    quint16 baseControlador; // first register
    const char *unit;        // first grid column header
    const char *graphUnit;   // beside the graph
    const char *extension;   // of its files
    const char *filterName;  // the file dialogs' description
    const char *unidadeMedida;
};

// The curve of a custom type (2, 4, 6); null for any other type.
const TCustomCurve *CustomCurve(int sensorType);
const TCustomCurve &CurveOfFamily(TFamily family);
// Family of a sensor type 1..6 (fmNone for 0 and unknown types).
TFamily FamilyOf(int sensorType);
// Family of analog input 4's use (1 temperature, 2 pressure, 3 level).
TFamily FamilyOfInput4(int use);
// The two radio buttons of a family (types 2f+1 and 2f+2).
inline int FirstTypeOf(TFamily f) { return 2 * int(f) + 1; }

// The texts of the X axis: point i as the grid shows it ("0", "5" ...;
// pressure "0.0", "0.5" ...) and the graph's labels under every fourth point.
QString XValueText(TFamily family, int point);
QString AxisLabelText(TFamily family, int point);
// Full scale of the resistance axis: the dark display's input 1 reads up to
// 1800 ohms and its inputs 2 and 3 up to 600; other variants 900.
float FullScaleOhms(bool blackModel, int anInput);

// Ohms to the tenths the controller keeps, rounded and held to 16 bits.
quint16 ToTenths(float ohms);
TCurve FromTenths(const TCurveWords &words);
// The curve is inverse when its last point lies below its first.
bool IsInverse(const TCurve &curve);

// Keeps the curve monotonic after point `changed` moved: non-decreasing, or
// non-increasing when inverse. Returns the other points it moved.
QList<int> ApplyMonotonic(TCurve &curve, int changed, bool inverse);
// Straight line between points s and e (s < e); returns the points moved.
QList<int> Interpolate(TCurve &curve, int s, int e);

// A typed resistance: the local number format, then the invariant one, then
// the invariant one with "," read as "."; nothing for anything else.
std::optional<double> ParseOhms(const QString &text);
// A resistance with one decimal in the local format.
QString OhmsText(float ohms);

// Grid lines of the resistance axis.
struct TAxisSteps {
    int major;
    int minor;
};
TAxisSteps AxisSteps(float fullScale);

// Where the points lie in a graph box of the given size.
struct TGraphGeometry {
    static constexpr double kLeft = 52, kTop = 30, kRight = 40, kBottom = 32;
    static constexpr double kPickRadius = 8;
    static constexpr double kInterpolPickRadius = 10;

    TGraphGeometry(QSizeF box, float ohmsMax);
    QRectF plot;
    float ohmsMax;

    double X(int point) const;
    double Y(float ohms) const;
    QPointF Point(const TCurve &curve, int point) const { return {X(point), Y(curve[size_t(point)])}; }
    // The resistance at a height of the box, held to 0..ohmsMax.
    float OhmsAt(double y) const;
    // The first point (in index order) within `radius` of `pos`, else -1.
    int PointNear(const TCurve &curve, QPointF pos, double radius) const;
};

// Which choices the analog-input page offers: each quantity can be measured
// by one analog input only.
struct TSensorChoice {
    int ticked = -1;                    // radio of the type, -1 none
    std::array<bool, kTypes> radioEnabled{};
    std::array<bool, 3> input4Enabled{}; // Ean41 temperature, Ean42 pressure, Ean43 level
    bool editCurve = false;             // "Editar Curva"
};
TSensorChoice SensorChoice(int type, int otherType1, int otherType2, int input4Use);

} // namespace curves

// The analog-input page and the curve editor as state: which input is on
// screen, its sensor type, and the curve being edited. Everything it
// changes goes to the controller's copies (Parametro, anCurve).
class TCurveEditor : public QObject {
    Q_OBJECT
public:
    explicit TCurveEditor(TController &controller, QObject *parent = nullptr);

    TController &controller() const { return m_controller; }

    // Editor state.
    quint16 anInput = 1;
    int Base = 91;
    int base2 = 92;
    int base3 = 93;
    int Base4 = curves::kInput4Use;
    quint16 selectedSensor = 0;
    int sensorType = curves::fmTemperature;
    quint16 baseControlador = curves::kCurveStart;
    curves::TCurve FCurve{};
    curves::TCurveWords ANsender{};
    float FOhmsMax = 900.0f;
    int Ponto1 = -1;
    int Ponto2 = -1;
    bool linearInterpol = false;
    bool sensorInverted = false;
    bool invertSensor = false;
    QString unidadeMedida;
    QString extension = QStringLiteral(".tsr");
    // The choice offered after the page was last applied; analog input 4's
    // buttons keep it until this page is applied again.
    curves::TSensorChoice choice;

    const curves::TCustomCurve &curve() const
    {
        return curves::CurveOfFamily(curves::TFamily(sensorType));
    }

    // Opens analog input n (1..3).
    void OpenInput(int n);
    // Re-applies the choice from the store.
    void ApplySensorChoice();
    // A radio button of the page: the input's type becomes `type`.
    void SelectSensor(int type);
    // "Editar Curva": loads the custom curve of the ticked type; false
    // (nothing changes) when no custom type is ticked.
    bool OpenEditor();

    // A new value for one point, as the grid or a drag gives it: held to
    // 0..FOhmsMax, then the curve kept monotonic. Returns every point moved
    // (the point itself first); empty for a row out of range.
    QList<int> SetPoint(int row, double ohms);
    // A value typed into the grid; nothing when it is no number.
    std::optional<QList<int>> EnterText(int row, const QString &text);

    // Interpolation mode and the picks made in it.
    void SetLinearInterpol(bool on);
    // A point picked while the mode is on: the first pick is kept, a
    // different second one draws the line and ends the mode. Returns the
    // points moved.
    QList<int> Pick(int point);

    // The new-sensor dialog's sentence for a direction (Portuguese, whole).
    QString Sentence(bool inverted) const;
    // "OK" of the new-sensor dialog: every point at 400 ohms.
    void NewSensor(bool inverted);

    // Curve files of the custom type on screen. A file that cannot be read
    // changes nothing and says why.
    bool OpenFile(const QString &path, QString *error = nullptr);
    bool SaveFile(const QString &chosenName, QString *writtenPath = nullptr, QString *error = nullptr);

    // The curve to the controller's copy and, while linked, to the
    // controller (4000 + base, 25 registers). Returns the request id, 0
    // when nothing went out.
    quint32 Send();

    // Back to the state without a controller: temperature curve, no picks.
    void Reset();

signals:
    // Points whose value changed (grid cells and the graph follow).
    void pointsChanged(const QList<int> &points);
    // The whole curve, its axis and direction were replaced.
    void curveReset();
    void choiceChanged();
    void picksChanged();
    // The reply to the curve write.
    void curveSent(bool ok);

private:
    void OnWriteReply(const TTransactionInfo &info, quint16 start, quint16 count,
                      const TRegisterValues &values);

    TController &m_controller;
    quint32 m_sendId = 0;
};
