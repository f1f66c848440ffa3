#pragma once

#include <functional>

#include "monitor/LiveData.h"

#include <QAbstractButton>
#include <QObject>
#include <QWidget>

#include <array>

class QLabel;
class QTimer;
class TController;
class TNeoArc;
class TPicture;
class TTextRegistry;
struct TIdentity;

// A round lamp of the monitoring screen.
class TLamp : public QWidget {
    Q_OBJECT
public:
    explicit TLamp(QWidget *parent = nullptr);
    quint32 colour() const { return m_colour; }
    void setColour(quint32 argb);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    quint32 m_colour = 0xFF2F4F4F;
};

// A front-panel key: its Tag is the number written to the command register.
class TPanelKey : public QAbstractButton {
    Q_OBJECT
public:
    TPanelKey(int tag, quint32 accent, QWidget *parent = nullptr);
    int Tag() const { return m_tag; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_tag;
    quint32 m_accent;
};

// An arc gauge with its reading in the middle, a caption above and a unit.
class TGauge : public QWidget {
    Q_OBJECT
public:
    TGauge(const QString &arcName, const QString &labelName, const QString &unit, int diameter,
           quint32 colour, QWidget *parent = nullptr);
    TNeoArc *arc = nullptr;
    QLabel *value = nullptr;
    QLabel *caption = nullptr;
};

// The three monitoring views (mains, generator, engine), the lamps and
// breakers, the front-panel keys and the alarm ticker. Filled from the
// controller's decoded live block; the window owns the timers.
class TMonitorScreens : public QObject {
    Q_OBJECT
public:
    TMonitorScreens(TController &controller, TTextRegistry &texts, QTimer &tmrAlarmCycle,
                    QWidget *TabRede, QWidget *TabGMG, QWidget *TabMotor, QWidget *parent);

    // Below the views: lamps, breakers and keys; and the ticker line.
    QWidget *panel = nullptr;
    QWidget *alarmLine = nullptr;

    // One side's rows.
    struct TSideWidgets {
        std::array<QLabel *, 3> phaseNeutral{};
        std::array<QLabel *, 3> phasePhase{};
        QLabel *frequency = nullptr;
        std::array<QLabel *, 3> current{};
        std::array<QLabel *, 3> active{};
        std::array<QLabel *, 3> reactive{};
        std::array<QLabel *, 3> apparent{};
        std::array<QLabel *, 3> powerFactor{};
        // Whole rows, hidden where the model shows fewer.
        QList<QWidget *> neutralRow, powerRows;
        // The phase tags of the line voltage and current rows, and the places
        // a single-phase controller leaves empty (tag and value).
        std::array<QLabel *, 3> phaseTags{}, currentTags{};
        TGauge *load = nullptr; // arcRede / arcGmg, label Rload / gload
    };
    TSideWidgets rede, gmg;

    // Engine view.
    TGauge *gRpm = nullptr, *gTemp = nullptr, *gPres = nullptr, *gLevel = nullptr, *gCons = nullptr,
           *gBat = nullptr;
    QLabel *lblHoras = nullptr, *lblMinutos = nullptr;
    QLabel *lblConsLitros = nullptr, *lblConsFrac = nullptr;
    QWidget *Layout94 = nullptr; // consumption switch
    QLabel *lblConsumo = nullptr;
    // Readings an electronic engine's control unit gives: live for such an
    // engine, dimmed and off for a conventional one.
    QWidget *layEletronico = nullptr;
    void ShowEngineType(quint16 tipoMotor);
    QWidget *Layout18 = nullptr; // energy counter panel
    QLabel *KWH_H = nullptr, *KWH_L = nullptr;

    // Lamps, breaker pictures, keys and ticker.
    TLamp *ledAuto = nullptr, *ledMan = nullptr, *ledIni = nullptr, *ledAmb = nullptr, *ledRed = nullptr,
          *ledMot = nullptr, *ledGok = nullptr, *LedRok = nullptr, *ledBar = nullptr;
    TPicture *crd = nullptr, *cgr = nullptr;
    TPanelKey *aut = nullptr, *man = nullptr, *ini = nullptr, *Rectangle12 = nullptr, *ptButton = nullptr,
              *prButton = nullptr, *lgButton = nullptr, *dgButton = nullptr, *lrButton = nullptr,
              *drButton = nullptr;
    QList<TPanelKey *> cmdMan; // enabled only in manual mode
    QLabel *txtAlarms = nullptr;

    // The model decides what is shown.
    void ApplyIdentity(const TIdentity &id);
    // Reply at 14000: labels, counters and the alarm update.
    void OnLiveData();
    // timerLed (250 ms): lamps, breakers, manual keys and engine gauges.
    void timerLedTimer();
    // tmrAlarmCycle (2000 ms): the next alarm.
    void tmrAlarmCycleTimer();
    void Layout94Click();
    void PanelKeyClick(int tag);
    // Asks before a mode or breaker command reaches the controller; true to
    // send. Tests answer it; by default a dialog over the window.
    std::function<bool(const QString &question)> askConfirmation;
    bool blinkOn() const { return m_blink; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildSide(TSideWidgets &side, QWidget *page, bool mains);
    void BuildEngine(QWidget *page);
    void BuildPanel(QWidget *parent);
    void ShowSide(TSideWidgets &side, const TSideValues &values);
    void ShowAlarm();
    void ShowConsumptionCaption();

    TController &m_c;
    TTextRegistry &m_texts;
    QTimer &m_alarmTimer;
    bool m_blink = false;
    bool m_compact = false;
    QList<TPanelKey *> m_breakerKeysMains, m_breakerKeysGen;
};
