// Live monitoring: the start and the periodic read against a simulated
// controller, the views and their arrows, the front-panel keys, and the
// screens fed from a live block set by hand.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "monitor/MonitorScreens.h"
#include "registers/Controller.h"
#include "widgets/NeoArc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One request as the simulator recorded it; start stays -1 when the record has none.
struct TRequest {
    int f = 0, start = -1, count = 0;
    QList<int> values;
};

// Parses each recorded line as a JSON object. A missing field reads as 0, start as -1 and values
// as empty, so a line that is not JSON gives an all-default request.
QList<TRequest> Requests(const SimProcess &sim)
{
    QList<TRequest> out;
    for (const QString &line : sim.recorded()) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        TRequest r{o.value(QStringLiteral("f")).toInt(), o.value(QStringLiteral("start")).toInt(-1),
                   o.value(QStringLiteral("count")).toInt(), {}};
        for (const QJsonValue &v : o.value(QStringLiteral("values")).toArray())
            r.values << v.toInt();
        out << r;
    }
    return out;
}

// The panel keys the controller received: writes of 1..10 to 19108.
QList<int> PanelKeyWrites(const SimProcess &sim)
{
    // Keeps, in the order sent, each request with f 6, start 19108 and a first value from 1 to 10;
    // any other write there is left out.
    QList<int> keys;
    for (const TRequest &r : Requests(sim))
        if (r.f == 6 && r.start == 19108 && !r.values.isEmpty() && r.values[0] >= 1 && r.values[0] <= 10)
            keys << r.values[0];
    return keys;
}

// Starts the main window with settings in a temporary directory. ports stays empty, so a plain
// test has no port to find and feeds Registro by hand.
class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", ports.toLocal8Bit()); // none unless a test names one
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    TTesselSuite &open()
    {
        window = std::make_unique<TTesselSuite>();
        window->show();
        // Processes events briefly so the window finishes starting before the test goes on.
        Pump(20);
        return *window;
    }
    // A live block set by hand, decoded and shown as a reply would be.
    void feed(TTesselSuite &w)
    {
        // Decodes whatever Registro holds, then emits the same signal a read emits, so the screens
        // refresh as they would after a reply.
        w.controller().DecodeLive();
        emit w.controller().liveDataRead();
    }
    void identifyAs(TTesselSuite &w, quint16 model)
    {
        // Hold[0] carries the model code; IdentifyModel then shows and hides what that model has.
        w.controller().Hold[0] = model;
        w.controller().IdentifyModel();
    }

    QTemporaryDir config;
    QString ports;
    std::unique_ptr<TTesselSuite> window;
};

// Adds a simulator. It starts before MonitorTest::SetUp, so ports already holds its port when the
// base writes the environment variable.
class MonitorWithController : public MonitorTest {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(sim.start(sim.recordOption() + simOptions()));
        ports = sim.port();
        MonitorTest::SetUp();
    }
    // Extra simulator options for a subclass; there are none by default.
    virtual QStringList simOptions() const { return {}; }
    void waitIdentified()
    {
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5080")); }, 30000));
        Pump(50);
    }
    SimProcess sim;
};

// One digit after the comma, as in "380,2"; kHundredths needs two, as in "0,07".
const QRegularExpression kTenths(QStringLiteral("^\\d+,\\d$"));
const QRegularExpression kHundredths(QStringLiteral("^\\d+,\\d\\d$"));

} // namespace

TEST_F(MonitorWithController, OpeningMonitoringReadsTheEngineTypeThenTheLiveBlockEveryTick)
{
    TTesselSuite &w = open();
    waitIdentified();
    // Only requests after this index count, so reads made during identification are left out.
    const int before = int(Requests(sim).size());
    QTest::mouseClick(w.LayMon, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabMon);
    EXPECT_EQ(w.TabLeitura->currentWidget(), w.TabRede); // TesselA opens on the mains
    EXPECT_FALSE(w.laySend->isEnabled());

    // 5029 x 1, then 14000 x 77, repeated by the monitoring ticks.
    ASSERT_TRUE(WaitUntil([&] {
        // Counts the live-block reads since the click; two of them show that the tick repeats.
        int live = 0;
        for (const TRequest &r : Requests(sim).mid(before))
            live += r.f == 3 && r.start == 14000;
        return live >= 2;
    }, 30000));
    const QList<TRequest> after = Requests(sim).mid(before);
    // Positions among the later requests of the first read at 5029 and the first read at 14000.
    qsizetype engineType = -1, firstLive = -1;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i].f == 3 && after[i].start == 5029 && engineType < 0)
            engineType = i;
        if (after[i].f == 3 && after[i].start == 14000 && firstLive < 0)
            firstLive = i;
    }
    ASSERT_GE(engineType, 0);
    EXPECT_EQ(after[engineType].count, 1);
    // The engine type is read before the first live block.
    EXPECT_GT(firstLive, engineType);
    EXPECT_EQ(after[firstLive].count, 77);
    EXPECT_TRUE(w.link().lendo);

    // The simulated genset is on load with the mains present.
    TMonitorScreens &m = *w.monitor;
    EXPECT_TRUE(kTenths.match(m.rede.phasePhase[0]->text()).hasMatch()) << m.rede.phasePhase[0]->text().toStdString();
    // The simulated voltage varies, so only its first two digits are fixed.
    EXPECT_TRUE(m.rede.phasePhase[0]->text().startsWith(QStringLiteral("37")) ||
                m.rede.phasePhase[0]->text().startsWith(QStringLiteral("38")));
    EXPECT_TRUE(kTenths.match(m.gmg.frequency->text()).hasMatch()) << m.gmg.frequency->text().toStdString();
    EXPECT_TRUE(kTenths.match(m.gmg.current[0]->text()).hasMatch());
    EXPECT_NE(m.gmg.current[0]->text(), QStringLiteral("0,0")); // the generator breaker is closed
    EXPECT_EQ(m.rede.current[0]->text(), QStringLiteral("0,0"));
    EXPECT_TRUE(kHundredths.match(m.gmg.powerFactor[0]->text()).hasMatch());
    // Zero-padded fields: hours to five digits, litres to six, and KWH_H eight characters.
    EXPECT_EQ(m.lblHoras->text(), QStringLiteral("01234"));
    EXPECT_EQ(m.lblConsLitros->text(), QStringLiteral("012345"));
    EXPECT_EQ(m.KWH_H->text().size(), 8);

    // The lamps and engine gauges follow on the next refresh.
    m.timerLedTimer();
    EXPECT_EQ(m.gRpm->arc->Max(), 2200);
    EXPECT_GT(m.gRpm->arc->Value(), 1700);
    EXPECT_TRUE(kTenths.match(m.gBat->value->text()).hasMatch());
    EXPECT_EQ(m.ledAuto->colour(), lamp::kGreenOn);
    // The simulated generator breaker is closed, so its band sits at kBreakerClosedOffset, while
    // the open mains breaker stays at 0.
    EXPECT_EQ(m.cgr->bandOffset(), kBreakerClosedOffset);
    EXPECT_EQ(m.crd->bandOffset(), 0);
    EXPECT_TRUE(w.controller().FisEngineRunning);
    // A maintenance warning is active: the ticker shows it.
    EXPECT_EQ(m.txtAlarms->text(), Traduzir(QStringLiteral("Manutenção Periódica Vencida")));
}

TEST_F(MonitorWithController, PanelKeysWriteTheirNumberToTheCommandRegister)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayMon, Qt::LeftButton);
    TMonitorScreens &m = *w.monitor;
    QStringList asked;
    // Records each question and confirms it.
    m.askConfirmation = [&](const QString &question) {
        asked << question;
        return true;
    };
    // aut, man, ini and Rectangle12 (Reset) send 1 to 4 in that order.
    for (TPanelKey *k : {m.aut, m.man, m.ini, m.Rectangle12})
        QTest::mouseClick(k, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return PanelKeyWrites(sim).size() >= 4; }, 30000));
    EXPECT_EQ(PanelKeyWrites(sim), (QList<int>{1, 2, 3, 4}));
    // Each mode was confirmed first, naming the mode; Reset goes without asking.
    ASSERT_EQ(asked.size(), 3);
    // The second question belongs to man.
    EXPECT_TRUE(asked[1].endsWith(Traduzir(QStringLiteral("Manual"))));

    // The manual commands answer only in manual mode.
    w.controller().Registro[7] = 0;
    m.timerLedTimer();
    EXPECT_FALSE(m.ptButton->isEnabled());
    QTest::mouseClick(m.ptButton, Qt::LeftButton);
    // Bit 1 of Registro[7] is manual mode; after the refresh every cmdMan key is enabled.
    w.controller().Registro[7] = 1u << 1;
    m.timerLedTimer();
    for (TPanelKey *k : m.cmdMan)
        EXPECT_TRUE(k->isEnabled()) << k->objectName().toStdString();
    // These six send 5 to 10 in this order.
    for (TPanelKey *k : {m.ptButton, m.prButton, m.lgButton, m.dgButton, m.lrButton, m.drButton})
        QTest::mouseClick(k, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return PanelKeyWrites(sim).size() >= 10; }, 30000));
    EXPECT_EQ(PanelKeyWrites(sim), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The four breaker keys asked too, the engine keys did not.
    EXPECT_EQ(asked.size(), 7);
    // drButton is the last key to ask.
    EXPECT_TRUE(asked.last().endsWith(Traduzir(QStringLiteral("Abrir CRD"))));
}

TEST_F(MonitorWithController, ADeclinedModeOrBreakerCommandIsNotSent)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayMon, Qt::LeftButton);
    TMonitorScreens &m = *w.monitor;
    // Declines every question.
    m.askConfirmation = [](const QString &) { return false; };
    w.controller().Registro[7] = 1u << 1; // manual: the breaker keys answer
    m.timerLedTimer();
    for (TPanelKey *k : {m.aut, m.lgButton, m.drButton})
        QTest::mouseClick(k, Qt::LeftButton);
    // Reset is sent; had a declined command gone out it would come before it.
    QTest::mouseClick(m.Rectangle12, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !PanelKeyWrites(sim).isEmpty(); }, 10000));
    // Only Reset's 4 arrived.
    EXPECT_EQ(PanelKeyWrites(sim), (QList<int>{4}));
}

TEST_F(MonitorWithController, ArrowsWalkTheViews)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayMon, Qt::LeftButton);
    // TesselA opens on view 1, where the left arrow is hidden.
    ASSERT_EQ(w.telaAtual, 1);
    EXPECT_FALSE(w.sbLeft->isVisibleTo(w.TabMon));
    QTest::mouseClick(w.sbRight, Qt::LeftButton);
    EXPECT_EQ(w.TabLeitura->currentWidget(), w.TabGMG);
    EXPECT_EQ(w.lblCenter->text(), Traduzir(QStringLiteral("Gerador")));
    QTest::mouseClick(w.sbRight, Qt::LeftButton);
    EXPECT_EQ(w.TabLeitura->currentWidget(), w.TabMotor);
    EXPECT_FALSE(w.sbRight->isVisibleTo(w.TabMon));
    QTest::mouseClick(w.sbLeft, Qt::LeftButton);
    // telaAtual numbers the view: 1 is the mains, 2 the generator and 3 the engine.
    EXPECT_EQ(w.telaAtual, 2);
    // Monitoring re-opens on the view last used.
    w.ShowPage(w.TabLogo);
    QTest::mouseClick(w.LayMon, Qt::LeftButton);
    EXPECT_EQ(w.TabLeitura->currentWidget(), w.TabGMG);
}

class MonitorWithEngineController : public MonitorWithController {
    // The simulator plays a CorvelF, which has only the engine view.
    QStringList simOptions() const override { return {QStringLiteral("--model"), QStringLiteral("CorvelF")}; }
};

TEST_F(MonitorWithEngineController, AnEngineControllerOpensOnTheEngineWithoutArrows)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayMon, Qt::LeftButton);
    EXPECT_EQ(w.telaAtual, 3);
    EXPECT_EQ(w.TabLeitura->currentWidget(), w.TabMotor);
    EXPECT_FALSE(w.sbLeft->isVisibleTo(w.TabMon));
    EXPECT_FALSE(w.sbRight->isVisibleTo(w.TabMon));
    // No generator breaker band on this model.
    EXPECT_TRUE(w.monitor->cgr->isHidden());
    // The filled hours label shows that the live block is read on this model too.
    ASSERT_TRUE(WaitUntil([&] { return !w.monitor->lblHoras->text().isEmpty(); }, 30000));
}

// ---------------------------------------------------------------- screens fed by hand

TEST_F(MonitorTest, LabelsWriteTheBlockWithDecimalCommas)
{
    TTesselSuite &w = open();
    identifyAs(w, mcTesselA);
    auto &r = w.controller().Registro;
    // Zeroes the whole block, so only the values set below count.
    r = {};
    r[2] = 3725;             // 1 h 2 min
    r[7] = 1u << 3;          // the mains carry the load
    r[11] = 3802;
    r[14] = 600;
    r[43] = 2195;
    r[18] = 7;
    r[19] = 1502;
    r[62] = 7;
    r[69] = 1000;
    r[70] = 1000;
    r[71] = 1000;
    r[73] = 1;               // FKWh 6553
    r[35] = 1;               // 123456 hundredths of a litre
    r[36] = 57920;
    w.controller().Parametro[87] = 150;
    feed(w);
    const TMonitorScreens &m = *w.monitor;
    struct Case {
        QLabel *label;
        const char *text;
    };
    // r[11] gives 380,2 and r[43] gives 219,5 in tenths; r[18] = 7 gives 0,7. The 150,2 of r[19]
    // lands on the mains side because bit 3 puts the load there. The litres 1 * 65536 + 57920 =
    // 123456 split into 001234 and 56; the kWh 6553 split into 00000065 and 53.
    const Case cases[] = {
        {m.rede.phasePhase[0], "380,2"}, {m.rede.phaseNeutral[0], "219,5"}, {m.rede.frequency, "60,0"},
        {m.gmg.frequency, "0,7"},        {m.rede.current[0], "150,2"},      {m.gmg.current[0], "0,0"},
        {m.rede.powerFactor[0], "0,07"}, {m.gmg.powerFactor[0], "0,00"},   {m.rede.apparent[1], "100,0"},
        {m.lblHoras, "00001"},           {m.lblMinutos, "02"},              {m.KWH_H, "00000065"},
        {m.KWH_L, "53"},                 {m.lblConsLitros, "001234"},       {m.lblConsFrac, "56"},
        {m.rede.load->value, "40"},      {m.gmg.load->value, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.text)) << c.label->objectName().toStdString();
    // The load arc carries the label's value on a range up to 100.
    EXPECT_EQ(m.rede.load->arc->Value(), 40);
    EXPECT_EQ(m.rede.load->arc->Max(), 100);

    // Neither breaker closed: every load row reads zero on both sides.
    r[7] = 0;
    feed(w);
    // Both sides read zero when no breaker is closed.
    for (const auto *side : {&m.rede, &m.gmg}) {
        EXPECT_EQ(side->current[2]->text(), QStringLiteral("0,0"));
        EXPECT_EQ(side->active[0]->text(), QStringLiteral("0,0"));
        EXPECT_EQ(side->load->value->text(), QStringLiteral("0"));
    }
}

TEST_F(MonitorTest, TheTickerAlternatesAndEmptiesAtOnce)
{
    TTesselSuite &w = open();
    auto &r = w.controller().Registro;
    r = {};
    r[6] = 1u << 2;  // bit 2
    r[4] = 1u << 8;  // bit 40
    feed(w);
    const TMonitorScreens &m = *w.monitor;
    // Two active alarms, so the cycle timer runs.
    EXPECT_TRUE(w.tmrAlarmCycle.isActive());
    // The ticker starts on bit 2 in orange, and each timer call moves to the next active alarm,
    // wrapping round after the last.
    const struct {
        const char *text;
        const char *colour;
    } turns[] = {{"Erro no Pick-up", "#ffa500"}, {"Sobrecarga", "#ff0000"}, {"Erro no Pick-up", "#ffa500"}};
    for (const auto &turn : turns) {
        EXPECT_EQ(m.txtAlarms->text(), Traduzir(QString::fromUtf8(turn.text)));
        EXPECT_TRUE(m.txtAlarms->styleSheet().contains(QLatin1String(turn.colour))) << m.txtAlarms->styleSheet().toStdString();
        w.tmrAlarmCycleTimer();
    }
    // Three advances from bit 2 leave the ticker on bit 40.
    EXPECT_EQ(w.FLastBitIndex, 40);
    // The same alarms on the next reply leave the ticker where it is.
    feed(w);
    // A reply with the same alarms keeps the index rather than restarting the cycle.
    EXPECT_EQ(w.FLastBitIndex, 40);
    r[4] = 0;
    r[6] = 0;
    feed(w);
    EXPECT_EQ(m.txtAlarms->text(), QString());
    // With no alarm the text empties at once and the timer stops.
    EXPECT_FALSE(w.tmrAlarmCycle.isActive());
    EXPECT_EQ(w.FLastBitIndex, -1);
}

TEST_F(MonitorTest, LampsGaugesAndManualKeysFollowTheLastCopy)
{
    TTesselSuite &w = open();
    auto &r = w.controller().Registro;
    r = {};
    // Bits 1, 4 and 5 of Registro[7], where bit 1 is manual mode.
    r[7] = (1u << 1) | (1u << 4) | (1u << 5);
    r[28] = 120;
    r[29] = 1199;
    r[30] = 119;
    r[33] = 245;
    TMonitorScreens &m = *w.monitor;
    // Two refreshes, so that the blinking lamp is seen in both of its states.
    m.timerLedTimer();
    const quint32 amber = m.ledAmb->colour();
    m.timerLedTimer();
    EXPECT_NE(m.ledAmb->colour(), amber); // a blinking lamp toggles on each refresh
    // One of the two states is amber.
    EXPECT_TRUE(amber == lamp::kAmber || m.ledAmb->colour() == lamp::kAmber);
    EXPECT_EQ(m.ledMan->colour(), lamp::kModeOn);
    EXPECT_EQ(m.ledAuto->colour(), lamp::kGreenOff);
    EXPECT_EQ(m.cgr->bandOffset(), -36);
    EXPECT_EQ(m.crd->bandOffset(), 0);
    EXPECT_TRUE(m.lgButton->isEnabled());
    // r[28] = 120 shows *** with the arc at 0; r[29] = 1199 shows 11,99 and r[33] = 245 shows 24,5
    // on a range up to 320.
    EXPECT_EQ(m.gTemp->value->text(), QStringLiteral("***"));
    EXPECT_EQ(m.gTemp->arc->Value(), 0);
    EXPECT_EQ(m.gPres->value->text(), QStringLiteral("11,99"));
    EXPECT_EQ(m.gLevel->value->text(), QStringLiteral("119"));
    EXPECT_EQ(m.gBat->value->text(), QStringLiteral("24,5"));
    EXPECT_EQ(m.gBat->arc->Max(), 320);
    // With 55 the battery reads 0,0 and the arc's range drops to 160.
    r[33] = 55;
    m.timerLedTimer();
    EXPECT_EQ(m.gBat->value->text(), QStringLiteral("0,0"));
    EXPECT_EQ(m.gBat->arc->Value(), 0);
    EXPECT_EQ(m.gBat->arc->Max(), 160);
}

TEST_F(MonitorTest, TheConsumptionSwitchTogglesInstantaneousAndAverage)
{
    TTesselSuite &w = open();
    auto &r = w.controller().Registro;
    // r[32] is the instantaneous value and r[34] the average; selCons holds the index being shown.
    r[32] = 2150;
    r[34] = 1980;
    w.ShowPage(w.TabMon);
    // The consumption gauge is on the engine view.
    w.EnterView(3);
    TMonitorScreens &m = *w.monitor;
    // The consumption comes from an electronic engine's control unit.
    emit w.controller().monitoringStarted(1);
    m.timerLedTimer();
    EXPECT_EQ(m.lblConsumo->text(), Traduzir(QStringLiteral("Consumo Instantâneo")));
    EXPECT_EQ(m.gCons->value->text(), QStringLiteral("21,50"));
    QTest::mouseClick(m.Layout94, Qt::LeftButton);
    EXPECT_EQ(w.controller().selCons, 34);
    EXPECT_EQ(m.lblConsumo->text(), Traduzir(QStringLiteral("Consumo Médio")));
    EXPECT_EQ(m.gCons->value->text(), QStringLiteral("19,80"));
    // A refresh keeps the average selected.
    m.timerLedTimer();
    EXPECT_EQ(m.gCons->value->text(), QStringLiteral("19,80"));
    QTest::mouseClick(m.Layout94, Qt::LeftButton);
    EXPECT_EQ(w.controller().selCons, 32);
    EXPECT_EQ(m.gCons->value->text(), QStringLiteral("21,50"));
}

TEST_F(MonitorTest, EachModelShowsWhatItHas)
{
    // telas lists the views a model has as digits: 123 is all three, 23 the generator and engine,
    // 12 the mains and generator, and 3 the engine only.
    struct Case {
        quint16 model;
        bool mainsSide, generatorSide, inhibitedKey, energy, powerRows;
        int telas;
    };
    const Case cases[] = {
        {mcTesselA, true, true, false, true, true, 123},
        {mcTesselB, false, true, true, true, true, 23},
        {mcTesselC, true, true, true, true, true, 12},
        {mcTesselD, true, true, true, false, false, 123},
        {mcCorvelF, false, false, false, true, true, 3},
    };
    // One window, re-identified for each model in turn.
    TTesselSuite &w = open();
    const TMonitorScreens &m = *w.monitor;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        identifyAs(w, c.model);
        EXPECT_EQ(w.telas, c.telas);
        EXPECT_EQ(!m.LedRok->isHidden(), c.mainsSide);
        EXPECT_EQ(!m.ledBar->isHidden(), c.mainsSide);
        EXPECT_EQ(!m.crd->isHidden(), c.mainsSide);
        EXPECT_EQ(!m.lrButton->isHidden(), c.mainsSide);
        EXPECT_EQ(!m.drButton->isHidden(), c.mainsSide);
        EXPECT_EQ(!m.ledGok->isHidden(), c.generatorSide);
        EXPECT_EQ(!m.cgr->isHidden(), c.generatorSide);
        EXPECT_EQ(!m.lgButton->isHidden(), c.generatorSide);
        EXPECT_EQ(!m.ini->isHidden(), c.inhibitedKey);
        EXPECT_EQ(!m.Layout18->isHidden(), c.energy);
        EXPECT_EQ(!m.gmg.powerRows.first()->isHidden(), c.powerRows);
        EXPECT_EQ(!m.rede.neutralRow.first()->isHidden(), c.powerRows);
        // Every model keeps the Auto key.
        EXPECT_FALSE(m.aut->isHidden());
    }
}

TEST_F(MonitorTest, TheArrowsFollowTheViewsTheModelHas)
{
    struct Case {
        int telas, view;
        bool left, right;
    };
    const Case cases[] = {
        {123, 1, false, true}, {123, 2, true, true}, {123, 3, true, false},
        {12, 1, false, true},  {12, 2, true, false},
        {23, 2, false, true},  {23, 3, true, false},
        {3, 3, false, false},
    };
    TTesselSuite &w = open();
    w.ShowPage(w.TabMon);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.telas << " view " << c.view);
        // telas is set directly, without identifying a model.
        w.telas = c.telas;
        w.EnterView(c.view);
        EXPECT_EQ(w.sbLeft->isVisibleTo(w.TabMon), c.left);
        EXPECT_EQ(w.sbRight->isVisibleTo(w.TabMon), c.right);
    }
}
