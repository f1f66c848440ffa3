// The analog-input page and the sensor curve editor on the parameter
// screen: the type choice, grid and graph editing, the new-sensor dialog,
// curve files through the page's dialog hooks and the send of a curve.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "curves/CurvePages.h"
#include "curves/Curves.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(TESSEL_TEST_DATA_DIR "/") + QLatin1String(name);
}

} // namespace

class CurvePages : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        // Fixes number formatting to the C locale, so cell texts such as "100.0" can be compared
        // exactly whatever the test machine's locale is.
        QLocale::setDefault(QLocale::c());
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        screen->resize(1100, 700);
        RegisterCurvePages(*screen, *controller);
        // The curve editor lives inside the static "TabAnalog" page; it is looked up there after
        // RegisterCurvePages has built it.
        pages = screen->staticPages.value(QStringLiteral("TabAnalog"))->findChild<TCurvePages *>();
        ASSERT_NE(pages, nullptr);
        // The dialog hooks are replaced so that no real dialog opens: each call records its filter
        // and returns whatever path the test set, and an empty path behaves as a cancelled dialog.
        pages->askOpenPath = [this](const QString &filter) {
            filters << filter;
            return openPath;
        };
        pages->askSavePath = [this](const QString &filter) {
            filters << filter;
            return savePath;
        };
        // Message boxes are collected instead of shown, so a test can count the failures reported.
        pages->showMessageBox = [this](const QString &m) { messages << m; };
        screen->show();
    }
    void TearDown() override
    {
        // The screen is destroyed before the fixture's teardown, because it was built on the
        // fixture's controller.
        screen.reset();
        ControllerFixture::TearDown();
    }

    // A rising temperature curve in the controller, input 1 customized,
    // and the editor open on it.
    void openTemperatureEditor()
    {
        // The stored values are tenths of an ohm, so row i shows 100.0 + 10·i: row 0 is 100.0, row
        // 12 is 220.0 and row 24 is 340.0.
        for (int i = 0; i < 25; ++i)
            controller->anCurve[size_t(i)] = quint16(1000 + 100 * i);
        // Type 2 is the custom temperature sensor, which is what lets Button14 open the editor.
        controller->Parametro[91] = 2;
        screen->OpenEntry(QStringLiteral("TreeAn1"));
        ASSERT_TRUE(pages->Button14->isEnabled());
        pages->Button14->click();
        ASSERT_EQ(screen->tabParam->currentWidget(), pages->mapPage());
        // A known graph box: the plot is (52, 30)..(360, 268).
        pages->graph->setFixedSize(400, 300);
    }
    QString cell(int row, int column = 1) const { return pages->Grid->item(row, column)->text(); }
    // A move event carries NoButton as its own button but still reports the held buttons, so a
    // drag can be tested with a move that holds LeftButton.
    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pages->graph->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(pages->graph, &event);
    }
    // Uses the same geometry the graph draws with, from its size and FOhmsMax, so a click at this
    // point lands exactly on curve point i.
    QPointF pointAt(int i) const
    {
        const curves::TGraphGeometry g(pages->graph->size(), pages->editor().FOhmsMax);
        return g.Point(pages->editor().FCurve, i);
    }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
    TCurvePages *pages = nullptr;
    // Each filter passed to either dialog hook, in call order.
    QStringList filters;
    QStringList messages;
    // Returned by the open and save hooks; an empty value stands for a cancelled dialog.
    QString openPath;
    QString savePath;
    // Holds the files the tests write and removes them when the fixture ends.
    QTemporaryDir dir;
};

TEST_F(CurvePages, AnInputShowsItsTypeAndOnlyTheFreeQuantities)
{
    controller->Parametro[91] = 2; // input 1: custom temperature
    controller->Parametro[92] = 4; // input 2: custom pressure
    controller->Parametro[93] = 0;
    // With inputs 1 and 2 holding the custom types, only a few sensor types remain free for the
    // other inputs.
    controller->Parametro[135] = 3; // input 4: fuel level
    screen->OpenEntry(QStringLiteral("TreeAn1"));
    EXPECT_EQ(screen->tabParam->currentWidget(), pages->analogPage());
    EXPECT_EQ(pages->titleAnalog->text(), QStringLiteral("Analog Input 1"));
    EXPECT_EQ(pages->Rb[2]->text(), QStringLiteral("Custom Temperature Sensor"));
    const bool enabled[7] = {true, true, true, false, false, false, false};
    for (int type = 0; type < 7; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(pages->Rb[size_t(type)]->isChecked(), type == 2);
        EXPECT_EQ(pages->Rb[size_t(type)]->isEnabled(), enabled[type]);
    }
    // The input-4 flags list three types; only the last stays allowed because the two custom ones
    // are already in use.
    EXPECT_TRUE(pages->Button14->isEnabled());
    // Analog input 4 may no longer take temperature nor pressure.
    EXPECT_EQ(pages->editor().choice.input4Enabled, (std::array<bool, 3>{false, false, true}));

    // Input 3 sees inputs 1 and 2 taken.
    screen->OpenEntry(QStringLiteral("TreeAn3"));
    // Input 3 has type 0, so it cannot open a curve and every other type is locked.
    EXPECT_EQ(pages->titleAnalog->text(), QStringLiteral("Analog Input 3"));
    EXPECT_TRUE(pages->Rb[0]->isChecked());
    for (int type = 1; type < 7; ++type)
        EXPECT_FALSE(pages->Rb[size_t(type)]->isEnabled()) << type;
    EXPECT_FALSE(pages->Button14->isEnabled());
}

TEST_F(CurvePages, ClickingATypeStoresItAndTheEditLockHoldsThePanel)
{
    screen->OpenEntry(QStringLiteral("TreeAn2"));
    pages->Rb[6]->click();
    EXPECT_EQ(controller->Parametro[92], 6);
    EXPECT_TRUE(pages->Rb[6]->isChecked());
    EXPECT_TRUE(pages->Button14->isEnabled());
    pages->Rb[1]->click();
    EXPECT_EQ(controller->Parametro[92], 1);
    EXPECT_FALSE(pages->Rb[6]->isChecked());
    EXPECT_TRUE(pages->Rb[1]->isChecked());
    // Type 1 has no editable curve, so choosing it disables the editor button that type 6 had
    // enabled.
    EXPECT_FALSE(pages->Button14->isEnabled());

    // With editing off, reopening the entry disables the whole analog panel, not only single
    // buttons.
    controller->editEnabled = false;
    screen->OpenEntry(QStringLiteral("TreeAn2"));
    EXPECT_FALSE(pages->LayAnalog->isEnabled());
}

TEST_F(CurvePages, TheGridShowsTheCurveAndTypedValuesChangeIt)
{
    openTemperatureEditor();
    // The first column runs from 0 to 120 °C in steps of 5 over the 25 rows.
    EXPECT_EQ(pages->Grid->horizontalHeaderItem(0)->text(), QStringLiteral("°C"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("0"));
    EXPECT_EQ(cell(24, 0), QStringLiteral("120"));
    EXPECT_EQ(cell(0), QStringLiteral("100.0"));
    EXPECT_EQ(cell(24), QStringLiteral("340.0"));
    EXPECT_FALSE(pages->invertSensor->isChecked());

    // Above the scale: held at 900, and the points to its right follow.
    pages->Grid->item(3, 1)->setText(QStringLiteral("2000"));
    // 900 is the top of the scale; the points after row 3 are raised to 900 as well, so the curve
    // keeps rising, while row 2 stays at 120.0.
    EXPECT_FLOAT_EQ(pages->editor().FCurve[3], 900);
    EXPECT_EQ(cell(3), QStringLiteral("900.0"));
    EXPECT_EQ(cell(4), QStringLiteral("900.0"));
    EXPECT_EQ(cell(24), QStringLiteral("900.0"));
    EXPECT_EQ(cell(2), QStringLiteral("120.0"));

    // Not a number: the curve stays, the cell keeps the text.
    pages->Grid->item(1, 1)->setText(QStringLiteral("abc"));
    // Text that does not parse leaves the stored point unchanged, but the cell is not rewritten.
    EXPECT_FLOAT_EQ(pages->editor().FCurve[1], 110);
    EXPECT_EQ(cell(1), QStringLiteral("abc"));

    // The first column cannot be edited.
    EXPECT_FALSE(pages->Grid->item(0, 0)->flags() & Qt::ItemIsEditable);
}

TEST_F(CurvePages, SendingWritesTheEditedCurveBlock)
{
    identify();
    readAll();
    openTemperatureEditor();
    // A comma is accepted as the decimal separator: "50,5" becomes 505 tenths.
    pages->Grid->item(0, 1)->setText(QStringLiteral("50,5"));
    pages->btnSend->click();
    // A single request is expected: a write of 25 registers starting at register 4000.
    ASSERT_EQ(log(), QStringList{QStringLiteral("16:4000:25")});
    const TRegisterValues values = fake->requests.last().values;
    EXPECT_EQ(values[0], 505);
    // Rows that were not edited are sent as they were stored: row 1 is 1100 and row 24 is 3400.
    EXPECT_EQ(values[1], 1100);
    EXPECT_EQ(values[24], 3400);
    EXPECT_EQ(controller->anCurve[0], 505);
    answerAll();
    // After the fake device answers, its register 4000 holds the sent value.
    EXPECT_EQ(regs[4000], 505);
}

TEST_F(CurvePages, DraggingAPointMovesItOnTheGraph)
{
    openTemperatureEditor();
    const QPointF start = pointAt(12); // 220 ohms
    // The press is 3 pixels off the point in each direction and still grabs it, so the hit area is
    // wider than the point.
    mouse(QEvent::MouseButtonPress, start + QPointF(3, 3), Qt::LeftButton);
    EXPECT_EQ(pages->graph->FDraggingIndex, 12);
    // Halfway up the plot is 450 ohms.
    mouse(QEvent::MouseMove, QPointF(start.x(), 149), Qt::LeftButton);
    // y = 149 lies halfway between the plot's top at 30 and its bottom at 268, which maps to half
    // of the 900 scale, 450 ohms.
    EXPECT_FLOAT_EQ(pages->editor().FCurve[12], 450);
    EXPECT_EQ(cell(12), QStringLiteral("450.0"));
    // Row 13 held 230 and is raised to 450, so the curve still rises.
    EXPECT_FLOAT_EQ(pages->editor().FCurve[13], 450); // kept rising
    mouse(QEvent::MouseButtonRelease, QPointF(start.x(), 149), Qt::NoButton);
    EXPECT_EQ(pages->graph->FDraggingIndex, -1);
    // Moving without a held point changes nothing.
    mouse(QEvent::MouseMove, QPointF(start.x(), 30), Qt::LeftButton);
    EXPECT_FLOAT_EQ(pages->editor().FCurve[12], 450);
}

TEST_F(CurvePages, TwoClicksInInterpolationModeDrawALine)
{
    openTemperatureEditor();
    // Rows 9 and later are raised to at least 300 to keep the curve rising.
    pages->Grid->item(8, 1)->setText(QStringLiteral("300")); // rows 8.. become 300 and up
    pages->cbInterpol->setChecked(true);
    mouse(QEvent::MouseButtonPress, pointAt(4), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pointAt(4), Qt::NoButton);
    // The first click only remembers its point; the line is drawn by the second click.
    EXPECT_EQ(pages->editor().Ponto1, 4);
    mouse(QEvent::MouseButtonPress, pointAt(8), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pointAt(8), Qt::NoButton);
    // 140 at row 4, 300 at row 8.
    EXPECT_EQ(cell(5), QStringLiteral("180.0"));
    // The line runs from 140 at row 4 to 300 at row 8, so each step adds 40: 180, 220 and 260.
    EXPECT_EQ(cell(6), QStringLiteral("220.0"));
    EXPECT_EQ(cell(7), QStringLiteral("260.0"));
    // The mode turns itself off after one line, and Ponto1 goes back to -1.
    EXPECT_FALSE(pages->cbInterpol->isChecked());
    EXPECT_EQ(pages->editor().Ponto1, -1);
}

TEST_F(CurvePages, ANewSensorAsksItsDirection)
{
    openTemperatureEditor();
    pages->btnNew->click();
    EXPECT_FALSE(pages->rectNew->isHidden());
    // OK stays disabled until a direction is picked.
    EXPECT_FALSE(pages->btnNewOk->isEnabled());
    pages->rbInverse->click();
    EXPECT_EQ(pages->lblSentence->text(), QStringLiteral("Increasing the resistance decreases the temperature"));
    ASSERT_TRUE(pages->btnNewOk->isEnabled());
    pages->btnNewOk->click();
    EXPECT_TRUE(pages->rectNew->isHidden());
    EXPECT_TRUE(pages->invertSensor->isChecked());
    // After confirming, every row of the new sensor shows 400.0.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(cell(i), QStringLiteral("400.0")) << i;

    // Cancel leaves the curve alone.
    pages->Grid->item(0, 1)->setText(QStringLiteral("500"));
    // Cancel closes the panel and leaves the curve alone, even though a direction was picked.
    pages->btnNew->click();
    pages->rbDirect->click();
    pages->btnNewCancel->click();
    EXPECT_TRUE(pages->rectNew->isHidden());
    EXPECT_EQ(cell(0), QStringLiteral("500.0"));
}

TEST_F(CurvePages, AFileOpenedReplacesTheCurve)
{
    openTemperatureEditor();
    openPath = fixture("curve_temperature.tsr");
    pages->btnOpen->click();
    EXPECT_EQ(filters, QStringList{QStringLiteral("Temperature Sensor (*.tsr)")});
    // The fixture's curve falls, from 350.5 down to 62.5, and the inverted box is checked after
    // loading it.
    EXPECT_EQ(cell(0), QStringLiteral("350.5"));
    EXPECT_EQ(cell(24), QStringLiteral("62.5"));
    EXPECT_TRUE(pages->invertSensor->isChecked());
    EXPECT_TRUE(messages.isEmpty());

    // A bad file says so and leaves the curve as it was.
    const QString bad = dir.filePath(QStringLiteral("bad.tsr"));
    // This file is written so that loading it fails.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ANsenderPar]\r\nANsender0=70000\r\n");
    f.close();
    openPath = bad;
    pages->btnOpen->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Error loading file\n"))) << messages.first().toStdString();
    EXPECT_EQ(cell(0), QStringLiteral("350.5"));

    // A cancelled dialog does nothing.
    openPath.clear();
    // The open hook returns an empty path here, so the click shows no message and changes nothing.
    pages->btnOpen->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(cell(0), QStringLiteral("350.5"));
}

TEST_F(CurvePages, SavingUsesTheCurvesExtension)
{
    // Type 4 is the custom pressure sensor, so the grid is labelled in bar, with 12.0 in the last
    // row.
    controller->Parametro[92] = 4;
    screen->OpenEntry(QStringLiteral("TreeAn2"));
    pages->Button14->click();
    EXPECT_EQ(pages->Grid->horizontalHeaderItem(0)->text(), QStringLiteral("bar"));
    EXPECT_EQ(cell(24, 0), QStringLiteral("12.0"));
    savePath = dir.filePath(QStringLiteral("oleo"));
    pages->btnSave->click();
    EXPECT_EQ(filters, QStringList{QStringLiteral("Pressure Sensor (*.psr)")});
    // A name without an extension gets the pressure curve's ".psr" appended.
    EXPECT_TRUE(QFile::exists(savePath + QStringLiteral(".psr")));
    EXPECT_TRUE(messages.isEmpty());

    // A folder in the way of the file: the failure is shown.
    savePath = dir.filePath(QStringLiteral("missing/oleo"));
    // Saving into a folder that does not exist fails, and exactly one message is reported.
    pages->btnSave->click();
    EXPECT_EQ(messages.size(), 1);
}
