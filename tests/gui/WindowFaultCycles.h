#pragma once
// The window against a controller that keeps going away: its line falls
// silent and comes back, or the controller restarts on the same port. Shared
// by the test and the bench of the window under faults.

#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "link/ControllerConnection.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

class TWindowFaultCycles {
public:
    // Generous: a loaded machine may take a while to notice and to find again.
    static constexpr int kEventMs = 30000;

    bool start(QString *why)
    {
        EnsureGuiApp();
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        m_link = m_lines.filePath(QStringLiteral("tty0"));
        qputenv("TESSEL_SERIAL_PORTS", m_link.toLocal8Bit());
        if (!startSim(why))
            return false;
        window = std::make_unique<TTesselSuite>();
        window->show();
        m_lost = std::make_unique<QSignalSpy>(&window->link(), &TControllerConnection::lost);
        return waitFound(why);
    }

    // Cycle n: every third one restarts the controller, the others silence
    // it until the window notices and then let it answer again. True when
    // the window has found the controller again.
    bool cycle(int n, QString *why)
    {
        const qsizetype lostBefore = m_lost->count();
        if (n % 3 == 2) {
            sim->stop();
            if (!startSim(why))
                return false;
            if (!WaitUntil([&] { return m_lost->count() > lostBefore; }, kEventMs)) {
                *why = QStringLiteral("the window never noticed the restart of cycle %1").arg(n);
                return false;
            }
        } else {
            sim->signal(SIGUSR1);
            const bool noticed = WaitUntil([&] { return m_lost->count() > lostBefore; }, kEventMs);
            sim->signal(SIGUSR1);
            if (!noticed) {
                *why = QStringLiteral("the window never noticed the silence of cycle %1").arg(n);
                return false;
            }
        }
        return waitFound(why);
    }

    ~TWindowFaultCycles()
    {
        window.reset();
        if (sim)
            sim->stop();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TTesselSuite> window;

private:
    bool startSim(QString *why)
    {
        sim = std::make_unique<SimProcess>();
        if (!sim->startAt({}, m_link)) {
            *why = sim->error();
            return false;
        }
        return true;
    }
    bool waitFound(QString *why)
    {
        const bool found = WaitUntil(
            [&] { return window->link().orvaneFound && window->link().phase() == TLinkPhase::Connected; }, kEventMs);
        if (!found)
            *why = QStringLiteral("the window did not find the controller again");
        return found;
    }

    QTemporaryDir m_config;
    QTemporaryDir m_lines;
    QString m_link;
    std::unique_ptr<QSignalSpy> m_lost;
};
