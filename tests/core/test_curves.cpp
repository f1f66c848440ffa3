// Custom sensor curves: the model's rules, the curve files and the write of
// a curve to the controller.
#include "ControllerFixture.h"

#include "curves/CurveFile.h"
#include "curves/Curves.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace curves;

namespace {

// An unreadable path yields an empty array rather than failing.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails the current test if the file cannot be created.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString fixture(const char *name)
{
    // TESSEL_TEST_DATA_DIR must be a string literal, since it is joined to the slash by literal
    // concatenation.
    return QStringLiteral(TESSEL_TEST_DATA_DIR "/") + QLatin1String(name);
}

// A file of the given point lines and box, CRLF.
QByteArray curveBytes(const QList<QPair<int, QByteArray>> &points, const QByteArray &box = "0")
{
    QByteArray b = "[ANsenderPar]\r\n";
    for (const auto &[i, v] : points)
        b += "ANsender" + QByteArray::number(i) + "=" + v + "\r\n";
    // A null box omits the [Inverse] section entirely; the default "0" writes InvBox=0.
    if (!box.isNull())
        b += "\r\n[Inverse]\r\nInvBox=" + box + "\r\n";
    return b;
}

// All 25 points in tenths of an ohm: first, first + step, ...
QList<QPair<int, QByteArray>> ramp(int first, int step)
{
    QList<QPair<int, QByteArray>> points;
    // For example, ramp(100, 10) gives 100, 110, ..., 340 tenths, that is 10.0 to 34.0 ohms.
    for (int i = 0; i < 25; ++i)
        points.append({i, QByteArray::number(first + i * step)});
    return points;
}

QList<QPair<int, QByteArray>> with(QList<QPair<int, QByteArray>> points, int i, const QByteArray &v)
{
    points[i].second = v;
    return points;
}

// Fills every point with rest, then overwrites the first ones with head: curveOf({100, 200}, 300)
// is 100, 200, 300, 300, ...
TCurve curveOf(std::initializer_list<float> head, float rest)
{
    TCurve c;
    c.fill(rest);
    int i = 0;
    for (float v : head)
        c[size_t(i++)] = v;
    return c;
}

} // namespace

class Curves : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The grid's texts are checked with a decimal point.
        QLocale::setDefault(QLocale::c());
        editor = std::make_unique<TCurveEditor>(*controller);
    }
    void TearDown() override
    {
        editor.reset();
        ControllerFixture::TearDown();
    }
    // Input n shows a custom sensor of `type`, its curve in the editor.
    void edit(int n, int type)
    {
        // Parameters 91 to 93 hold the sensor type of inputs 1 to 3.
        controller->Parametro[size_t(90 + n)] = quint16(type);
        editor->OpenInput(n);
        ASSERT_TRUE(editor->OpenEditor());
    }
    QStringList writes() const
    {
        QStringList out;
        for (const auto &r : fake->requests) {
            // Only function-16 multi-register writes are listed, as start:count.
            if (r.function == 16)
                out << QStringLiteral("%1:%2").arg(r.start).arg(r.count);
        }
        return out;
    }

    std::unique_ptr<TCurveEditor> editor;
    QTemporaryDir dir;
};

// ---- model -----------------------------------------------------------------

TEST_F(Curves, InputsUseTheirOwnAndTheOtherTypeParameters)
{
    struct Case {
        int n, base, base2, base3;
    };
    // Each input edits its own type parameter and sees the other two. Input 2 uses 92 as Base with
    // 91 and 93 as the others, and input 3 takes them in reverse order; Base4 is 135 for every
    // input.
    for (const Case &c : {Case{1, 91, 92, 93}, Case{2, 91 + 1, 91, 93}, Case{3, 93, 92, 91}}) {
        editor->OpenInput(c.n);
        EXPECT_EQ(editor->anInput, c.n);
        EXPECT_EQ(editor->Base, c.base);
        EXPECT_EQ(editor->base2, c.base2);
        EXPECT_EQ(editor->base3, c.base3);
        EXPECT_EQ(editor->Base4, 135);
    }
}

TEST_F(Curves, EachQuantityIsMeasuredByOneInputOnly)
{
    struct Case {
        const char *what;
        int type, other1, other2, input4;
        std::array<bool, 7> radios;
        std::array<bool, 3> input4Buttons;
        bool editCurve;
    };
    // Radios 1-2, 3-4 and 5-6 share a quantity, and a type taken by another input disables both
    // radios of its pair. Input 4's value 1, 2 or 3 disables a pair too, and so does the matching
    // input-4 button. Types 2, 4 and 6 open the curve editor, while types above 6 tick nothing and
    // block nothing.
    const Case cases[] = {
        {"all free", 0, 0, 0, 0, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1}, false},
        {"own custom temperature", 2, 0, 0, 0, {1, 1, 1, 1, 1, 1, 1}, {0, 1, 1}, true},
        {"another input on pressure", 0, 4, 0, 0, {1, 1, 1, 0, 0, 1, 1}, {1, 0, 1}, false},
        {"the other two on temperature and level", 3, 1, 6, 0, {1, 0, 0, 1, 1, 0, 0}, {0, 0, 0}, false},
        {"input 4 on fuel level", 6, 0, 0, 3, {1, 1, 1, 1, 1, 0, 0}, {1, 1, 0}, true},
        {"unknown types", 9, 7, 0, 4, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TSensorChoice s = SensorChoice(c.type, c.other1, c.other2, c.input4);
        EXPECT_EQ(s.radioEnabled, c.radios);
        EXPECT_EQ(s.input4Enabled, c.input4Buttons);
        EXPECT_EQ(s.editCurve, c.editCurve);
        EXPECT_EQ(s.ticked, c.type <= 6 ? c.type : -1);
    }
}

TEST_F(Curves, ChoosingATypeStoresItAndPicksTheCurve)
{
    editor->OpenInput(3);
    // Type 4 on input 3 is stored in parameter 93 and points the editor at the pressure block at
    // 4025 with .psr files. Type 5 is not editable, so OpenEditor refuses.
    editor->SelectSensor(4);
    EXPECT_EQ(controller->Parametro[93], 4);
    EXPECT_EQ(editor->baseControlador, 4025);
    EXPECT_EQ(editor->extension, QStringLiteral(".psr"));
    EXPECT_EQ(editor->unidadeMedida, QStringLiteral("a pressão"));
    EXPECT_TRUE(editor->choice.editCurve);
    editor->SelectSensor(5);
    EXPECT_EQ(controller->Parametro[93], 5);
    EXPECT_FALSE(editor->choice.editCurve);
    EXPECT_FALSE(editor->OpenEditor());
}

TEST_F(Curves, TheEditorShowsTheControllersCurveInOhms)
{
    // anCurve mirrors the curve registers from 4000 in tenths of an ohm, and the block follows the
    // type: type 2 reads from 4000, type 6 from 4050, so anCurve[50] = 7 shows as 0.7 ohms. The
    // falling temperature curve, 350.5 down to 10.0, is taken as inverse.
    controller->anCurve[0] = 3505;
    controller->anCurve[24] = 100;
    controller->anCurve[50] = 7;
    controller->anCurve[74] = 900;
    edit(1, 2);
    EXPECT_FLOAT_EQ(editor->FCurve[0], 350.5f);
    EXPECT_EQ(OhmsText(editor->FCurve[0]), QStringLiteral("350.5"));
    EXPECT_TRUE(editor->invertSensor);
    EXPECT_EQ(editor->FOhmsMax, 900.0f);
    edit(2, 6);
    EXPECT_EQ(editor->baseControlador, 4050);
    EXPECT_FLOAT_EQ(editor->FCurve[0], 0.7f);
    EXPECT_FALSE(editor->invertSensor);
    // Sample axis labels: level row 24 reads 120, pressure rows 1 and 24 read 0.5 and 12.0, and
    // temperature row 3 reads 15.
    EXPECT_EQ(XValueText(fmLevel, 24), QStringLiteral("120"));
    EXPECT_EQ(XValueText(fmPressure, 1), QStringLiteral("0.5"));
    EXPECT_EQ(XValueText(fmPressure, 24), QStringLiteral("12.0"));
    EXPECT_EQ(XValueText(fmTemperature, 3), QStringLiteral("15"));
}

TEST_F(Curves, FullScaleFollowsTheDisplayVariantAndInput)
{
    // Only the display variant with input 1 doubles the scale to 1800; that variant's other inputs
    // get 600. AxisSteps gives major gridlines of 100 for 900, and of 200 with minor 100 for 1800.
    EXPECT_EQ(FullScaleOhms(false, 1), 900.0f);
    EXPECT_EQ(FullScaleOhms(false, 3), 900.0f);
    EXPECT_EQ(FullScaleOhms(true, 1), 1800.0f);
    EXPECT_EQ(FullScaleOhms(true, 2), 600.0f);
    EXPECT_EQ(FullScaleOhms(true, 3), 600.0f);
    EXPECT_EQ(AxisSteps(900).major, 100);
    EXPECT_EQ(AxisSteps(1800).major, 200);
    EXPECT_EQ(AxisSteps(1800).minor, 100);
}

TEST_F(Curves, TypedValuesAreParsedHeldAndKeptMonotonic)
{
    edit(1, 2);
    struct Case {
        const char *what;
        TCurve before;
        bool inverse;
        int row;
        const char *typed;
        std::vector<float> after; // rows 0..
    };
    // Typed values are clamped to 0 and FOhmsMax, then neighbours are pulled along to keep the
    // curve monotonic in its direction. Lowering row 2 of 100, 200, 300 to 50 drags rows 0 and 1
    // down to 50, and raising row 1 to 350 drags the lower rows to its right up to 350. A comma
    // counts as the decimal separator and surrounding spaces are ignored.
    const Case cases[] = {
        {"above the scale", curveOf({}, 0), false, 3, "2000", {0, 0, 0, 900, 900, 900}},
        {"below zero", curveOf({}, 500), false, 0, "-20", {0, 500}},
        {"not inverse, lowered", curveOf({100, 200, 300}, 300), false, 2, "50", {50, 50, 50, 300}},
        {"inverse, raised", curveOf({300, 200, 100}, 100), true, 2, "400", {400, 400, 400, 100}},
        {"not inverse, raised drags the right side", curveOf({100, 200, 300}, 300), false, 1, "350",
         {100, 350, 350, 350}},
        {"decimal comma", curveOf({}, 0), false, 0, "12,5", {12.5f, 12.5f}},
        {"spaces", curveOf({}, 0), false, 0, " 7.25 ", {7.25f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editor->FCurve = c.before;
        editor->invertSensor = c.inverse;
        ASSERT_TRUE(editor->EnterText(c.row, QString::fromLatin1(c.typed)).has_value());
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_FLOAT_EQ(editor->FCurve[i], c.after[i]) << "row " << i;
    }
}

TEST_F(Curves, TextThatIsNoNumberChangesNothing)
{
    edit(1, 2);
    editor->FCurve = curveOf({100, 200}, 300);
    QSignalSpy spy(editor.get(), &TCurveEditor::pointsChanged);
    // Empty text, trailing garbage, nan, inf and two commas are refused, and row 25 lies past the
    // 25 points; none of them emits pointsChanged.
    for (const char *typed : {"", "abc", "12x", "nan", "inf", "1,5,0"})
        EXPECT_FALSE(editor->EnterText(1, QString::fromLatin1(typed)).has_value()) << typed;
    EXPECT_FALSE(editor->EnterText(25, QStringLiteral("10")).has_value());
    EXPECT_EQ(editor->FCurve, curveOf({100, 200}, 300));
    EXPECT_EQ(spy.count(), 0);
    // A thousands separator is never taken for grouping: "1,500" is 1.5.
    EXPECT_DOUBLE_EQ(*ParseOhms(QStringLiteral("1,500")), 1.5);
}

TEST_F(Curves, InterpolationDrawsALineBetweenTwoPicks)
{
    edit(1, 2);
    // Points 4 and 8 hold 100 and 300, so picking them fills rows 5, 6 and 7 with 150, 200 and
    // 250, in steps of (300 - 100) / 4, and returns those rows.
    const TCurve base = curveOf({0, 0, 0, 0, 100, 0, 0, 0, 300}, 300);
    editor->FCurve = base;
    editor->SetLinearInterpol(true);
    EXPECT_TRUE(editor->Pick(4).isEmpty());
    EXPECT_EQ(editor->Ponto1, 4);
    EXPECT_TRUE(editor->Pick(4).isEmpty()); // the same point stays the first pick
    EXPECT_EQ(editor->Ponto1, 4);
    EXPECT_EQ(editor->Pick(8), (QList<int>{5, 6, 7}));
    EXPECT_FLOAT_EQ(editor->FCurve[5], 150);
    EXPECT_FLOAT_EQ(editor->FCurve[6], 200);
    EXPECT_FLOAT_EQ(editor->FCurve[7], 250);
    EXPECT_FALSE(editor->linearInterpol);
    EXPECT_EQ(editor->Ponto1, -1);
    EXPECT_EQ(editor->Ponto2, -1);

    // Backwards picks change nothing but still end the mode.
    editor->FCurve = base;
    editor->SetLinearInterpol(true);
    editor->Pick(8);
    EXPECT_TRUE(editor->Pick(4).isEmpty());
    EXPECT_EQ(editor->FCurve, base);
    EXPECT_FALSE(editor->linearInterpol);

    // Without the mode a pick only clears the picks.
    editor->Pick(3);
    EXPECT_EQ(editor->Ponto1, -1);
}

TEST_F(Curves, ANewSensorStartsFlatInTheChosenDirection)
{
    edit(1, 4);
    EXPECT_EQ(editor->Sentence(false), QStringLiteral("Aumentando a resistência aumenta a pressão"));
    EXPECT_EQ(editor->Sentence(true), QStringLiteral("Aumentando a resistência diminui a pressão"));
    editor->NewSensor(true);
    EXPECT_TRUE(editor->invertSensor);
    for (float v : editor->FCurve)
        EXPECT_EQ(v, 400.0f);
}

TEST_F(Curves, GraphGeometryPlacesPointsAndReadsHeights)
{
    // A 400 by 300 widget gives the plot from (52, 30) to (360, 268). x spans 308 pixels over 24
    // steps, so point 12 sits at 52 + 154 = 206, and 450 of 900 ohms sits halfway up the 238-pixel
    // height, at 149. Values past full scale are drawn at the top, and heights above or below the
    // plot read as full scale or zero. With a zero full scale, Y still returns the bottom edge.
    const TGraphGeometry g(QSizeF(400, 300), 900);
    EXPECT_EQ(g.plot, QRectF(QPointF(52, 30), QPointF(360, 268)));
    TCurve c = curveOf({0}, 900);
    c[12] = 450;
    c[5] = 2000; // drawn at full scale
    EXPECT_EQ(g.Point(c, 0), QPointF(52, 268));
    EXPECT_EQ(g.Point(c, 24), QPointF(360, 30));
    EXPECT_EQ(g.Point(c, 12), QPointF(206, 149));
    EXPECT_DOUBLE_EQ(g.Point(c, 5).y(), 30);
    EXPECT_FLOAT_EQ(g.OhmsAt(149), 450);
    EXPECT_FLOAT_EQ(g.OhmsAt(0), 900);   // above the plot: full scale
    EXPECT_FLOAT_EQ(g.OhmsAt(299), 0);   // below: zero
    // PointNear finds point 12 from 5 pixels away (4 across, 3 down) within radius 8, but not from
    // 9 pixels to its right.
    EXPECT_EQ(g.PointNear(c, QPointF(210, 152), 8), 12);
    EXPECT_EQ(g.PointNear(c, QPointF(215, 149), 8), -1);
    EXPECT_DOUBLE_EQ(TGraphGeometry(QSizeF(400, 300), 0).Y(300), 268);
}

// ---- files -----------------------------------------------------------------

TEST_F(Curves, EachFileKindRoundTripsByteForByte)
{
    struct Case {
        const char *file;
        int type;
        float first, last;
        bool inverse;
    };
    // Each fixture is read, opened into the editor and saved again; the copy gains the fixture's
    // extension and must match it byte for byte.
    const Case cases[] = {
        {"curve_temperature.tsr", 2, 350.5f, 62.5f, true},
        {"curve_pressure.psr", 4, 10.0f, 406.0f, false},
        {"curve_level.fsr", 6, 3.0f, 219.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TCurveFileData data;
        QString error;
        ASSERT_TRUE(ReadCurveFile(fixture(c.file), data, &error)) << error.toStdString();
        EXPECT_EQ(data.InvBox, c.inverse);

        edit(1, c.type);
        ASSERT_TRUE(editor->OpenFile(fixture(c.file), &error)) << error.toStdString();
        EXPECT_FLOAT_EQ(editor->FCurve[0], c.first);
        EXPECT_FLOAT_EQ(editor->FCurve[24], c.last);
        EXPECT_EQ(editor->invertSensor, c.inverse);
        EXPECT_EQ(editor->ANsender, data.ANsender);

        QString written;
        ASSERT_TRUE(editor->SaveFile(dir.filePath(QStringLiteral("copy")), &written, &error))
            << error.toStdString();
        EXPECT_EQ(written, dir.filePath(QStringLiteral("copy")) + QString::fromLatin1(c.file).right(4));
        EXPECT_EQ(readBytes(written), readBytes(fixture(c.file)));
    }
}

TEST_F(Curves, SavingWritesTheTenthsOfTheCurve)
{
    // Saving rounds each point to tenths, so 12.34 becomes 123 and 12.35 becomes 124, and ANsender
    // is refreshed with the saved values.
    controller->anCurve[0] = 3505;
    edit(1, 2);
    editor->FCurve[1] = 12.34f;
    editor->FCurve[2] = 12.35f;
    QString written, error;
    ASSERT_TRUE(editor->SaveFile(dir.filePath(QStringLiteral("curva")), &written, &error));
    const QByteArray bytes = readBytes(written);
    EXPECT_TRUE(bytes.startsWith("[ANsenderPar]\r\nANsender0=3505\r\nANsender1=123\r\nANsender2=124\r\n"))
        << bytes.left(80).toStdString();
    // The falling points make it inverse.
    EXPECT_TRUE(bytes.endsWith("ANsender24=0\r\n\r\n[Inverse]\r\nInvBox=1\r\n"));
    EXPECT_EQ(editor->ANsender[0], 3505);
}

TEST_F(Curves, TheExtensionIsAppendedUnlessExactlyPresent)
{
    // The extension is appended unless the name already ends in it with the same letter case.
    EXPECT_EQ(CurveFileName(QStringLiteral("curva"), QStringLiteral(".tsr")), QStringLiteral("curva.tsr"));
    EXPECT_EQ(CurveFileName(QStringLiteral("curva.tsr"), QStringLiteral(".tsr")), QStringLiteral("curva.tsr"));
    EXPECT_EQ(CurveFileName(QStringLiteral("curva.TSR"), QStringLiteral(".tsr")),
              QStringLiteral("curva.TSR.tsr"));
    EXPECT_EQ(CurveFileName(QStringLiteral("curva.tsr"), QStringLiteral(".psr")),
              QStringLiteral("curva.tsr.psr"));
}

TEST_F(Curves, SavingOntoAFileKeepsItsOtherKeys)
{
    const QString path = dir.filePath(QStringLiteral("mine.tsr"));
    // The existing file has a [Notes] section with a Latin-1 byte. Saving keeps that section as it
    // was and rewrites ANsender0 from the curve, 1.0 ohm as 10.
    writeBytes(path, "[Notes]\r\nBy=T\xE9" "cnico\r\n\r\n[ANsenderPar]\r\nANsender0=1\r\n");
    edit(1, 2);
    editor->FCurve.fill(1.0f);
    ASSERT_TRUE(editor->SaveFile(path));
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("[Notes]\r\nBy=T\xE9" "cnico\r\n\r\n[ANsenderPar]\r\nANsender0=10\r\n"))
        << bytes.left(60).toStdString();
}

TEST_F(Curves, BadFilesGiveAnErrorAndChangeNothing)
{
    struct Case {
        const char *what;
        QByteArray bytes; // null: no file at all
        bool fileAlone = true; // refused by the file reader, not only by the editor's input
    };
    // ReadCurveFile itself refuses the first cases. The last two parse as a file but OpenFile
    // refuses them, since a curve that is not monotonic or passes input 1's 900-ohm full scale
    // could not have come from the editor.
    const Case cases[] = {
        {"missing", QByteArray()},
        {"not INI", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"cut inside a line", "[ANsenderPar]\r\nANsender0=100\r\nANsend"},
        {"no points at all", "[HoldPar]\r\nHold0=26625\r\n"},
        {"above 16 bits", curveBytes({{0, "100"}, {1, "65536"}})},
        {"negative", curveBytes({{0, "-1"}})},
        {"not a number", curveBytes({{0, "12.5"}})},
        {"empty value", curveBytes({{0, ""}})},
        {"box neither 1 nor 0", curveBytes(ramp(100, 10), "maybe")},
        // What the editor could never have drawn for this input (900 ohms full scale).
        {"two points", curveBytes({{0, "100"}, {1, "200"}})},
        {"one point missing", curveBytes(with(ramp(100, 10), 7, QByteArray()).mid(0, 7) + ramp(100, 10).mid(8))},
        {"not monotonic", curveBytes(with(ramp(100, 10), 12, "150")), false},
        {"above the full scale", curveBytes(with(ramp(100, 10), 24, "65535")), false},
    };
    edit(1, 2);
    const TCurve before = curveOf({5, 6, 7}, 8);
    editor->FCurve = before;
    editor->invertSensor = true;
    editor->ANsender.fill(77);
    QSignalSpy spy(editor.get(), &TCurveEditor::curveReset);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".tsr"));
        if (!c.bytes.isNull())
            writeBytes(path, c.bytes);
        QString error;
        TCurveFileData data;
        EXPECT_EQ(ReadCurveFile(path, data, &error), !c.fileAlone);
        EXPECT_EQ(error.isEmpty(), !c.fileAlone);
        error.clear();
        EXPECT_FALSE(editor->OpenFile(path, &error));
        EXPECT_FALSE(error.isEmpty());
        // Every refusal leaves the curve, direction and ANsender untouched and emits no
        // curveReset.
        EXPECT_EQ(editor->FCurve, before);
        EXPECT_TRUE(editor->invertSensor);
        EXPECT_EQ(editor->ANsender[0], 77);
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Curves, ThePointsDecideTheDirection)
{
    const QString path = dir.filePath(QStringLiteral("falling.tsr"));
    // Falling points, the box says not inverse.
    writeBytes(path, curveBytes(ramp(5000, -200), "0"));
    edit(1, 2);
    ASSERT_TRUE(editor->OpenFile(path));
    EXPECT_FLOAT_EQ(editor->FCurve[0], 500);
    EXPECT_FLOAT_EQ(editor->FCurve[24], 20);
    EXPECT_TRUE(editor->invertSensor);

    // No box at all: not inverse when the points rise; keys in any letter case.
    QByteArray lower = "[ansenderpar]\r\n";
    for (int i = 0; i < 25; ++i)
        lower += "ansender" + QByteArray::number(i) + "=" + QByteArray::number(1 + i) + "\r\n";
    writeBytes(path, lower);
    ASSERT_TRUE(editor->OpenFile(path));
    EXPECT_FALSE(editor->invertSensor);
    EXPECT_FLOAT_EQ(editor->FCurve[24], 2.5f);
}

// ---- send ------------------------------------------------------------------

TEST_F(Curves, SendingWritesTheCurveBlockWhileLinked)
{
    identify();
    // Registers 4025 to 4049 rise as 1234, 1334, ..., and readAll copies them into anCurve[25] to
    // anCurve[49], the pressure block.
    for (int i = 0; i < 25; ++i)
        regs[4025 + i] = quint16(1234 + 100 * i); // a rising pressure sensor
    readAll();
    edit(2, 4);
    EXPECT_FLOAT_EQ(editor->FCurve[0], 123.4f);
    // 456.78 rounds to 4568 tenths. Send writes all 25 points at 4025 as one function-16 request
    // and sets the link's writeFrom to kWriteCurve until the reply.
    editor->SetPoint(24, 456.78);
    QSignalSpy sent(editor.get(), &TCurveEditor::curveSent);
    ASSERT_NE(editor->Send(), 0u);
    EXPECT_EQ(link->writeFrom, kWriteCurve);
    EXPECT_EQ(controller->_start, 4025);
    EXPECT_EQ(controller->_end, 25);
    ASSERT_EQ(writes(), QStringList{QStringLiteral("4025:25")});
    const TRegisterValues values = fake->requests.last().values;
    EXPECT_EQ(values[0], 1234);
    EXPECT_EQ(values[24], 4568);
    EXPECT_EQ(controller->anCurve[25], 1234);
    EXPECT_EQ(controller->anCurve[49], 4568);
    EXPECT_EQ(controller->anCurve[0], 0); // the other curves stay as read
    EXPECT_EQ(editor->ANsender[24], 4568);
    // Once answered, the fake register store holds the new value, writeFrom returns to kWriteNone
    // and curveSent reports success.
    answerAll();
    EXPECT_EQ(regs[4049], 4568);
    EXPECT_EQ(link->writeFrom, store::kWriteNone);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_TRUE(sent.at(0).at(0).toBool());
}

TEST_F(Curves, WithoutALinkOnlyTheLocalCopiesChange)
{
    // Unlinked, the level curve from anCurve[50] and ANsender still take 123 tenths, but Send
    // returns 0.
    edit(3, 6);
    editor->SetPoint(0, 12.3);
    EXPECT_EQ(editor->Send(), 0u);
    EXPECT_TRUE(fake->requests.isEmpty());
    EXPECT_EQ(controller->anCurve[50], 123);
    EXPECT_EQ(editor->ANsender[0], 123);
}

TEST_F(Curves, ACurveSentDuringTheParameterSendLeavesTheChainWhole)
{
    identify();
    readAll();
    controller->Parametro[10] = 999;
    controller->Parametro[120] = 777;
    QSignalSpy finished(controller.get(), &TController::sendFinished);
    // The curve is sent while the parameter send is in flight. writeFrom stays on the first
    // parameter block, and the curve write goes out between that block and the rest.
    ASSERT_TRUE(controller->SendAll());
    edit(1, 2);
    ASSERT_NE(editor->Send(), 0u);
    EXPECT_EQ(link->writeFrom, store::kWriteBlock1);
    answerAll();
    // The sensor type (parameter 91) travels with the parameters.
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("5001:54"), QStringLiteral("4000:25"),
                                     QStringLiteral("5055:50"), QStringLiteral("5105:35")}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(controller->oldPar[10], 999);
    EXPECT_EQ(controller->oldPar[120], 777);
    EXPECT_EQ(controller->oldPar[91], 2);
}

TEST_F(Curves, AFailedCurveWriteEndsItsSequence)
{
    identify();
    readAll();
    edit(1, 2);
    QSignalSpy sent(editor.get(), &TCurveEditor::curveSent);
    ASSERT_NE(editor->Send(), 0u);
    // An exception reply to the curve write clears writeFrom and reports failure through
    // curveSent.
    ASSERT_TRUE(fake->completeNext(srExceptionReply));
    EXPECT_EQ(link->writeFrom, store::kWriteNone);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_FALSE(sent.at(0).at(0).toBool());
}
